#pragma once
// General helpers: the shared random generator, a stable merge sort, a strict URL parser, digests,
// time-stamp normalising, tests for unusable text, and the application's song-info, full-screen and
// device-information helpers.

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class Utilzq_c
{
public:
    // One process-wide generator for ordinary random numbers (shuffles, ids, picks).
    static QRandomGenerator &random();

    // Stable merge sort. 0 or 1 element: the list as it is; exactly 2: sorted in place (swapped when
    // compare(first, last) > 0) and returned; longer: a new sorted list, the input untouched.
    template<typename T, typename Compare>
    static QList<T> mergeSort(QList<T> &list, Compare compare)
    {
        if (list.size() <= 1)
            return list;
        if (list.size() == 2) {
            if (compare(list.first(), list.last()) > 0)
                list.swapItemsAt(0, 1);
            return list;
        }
        const qsizetype half = list.size() / 2;
        QList<T> left = list.mid(0, half);
        QList<T> right = list.mid(half);
        left = mergeSort(left, compare);
        right = mergeSort(right, compare);
        QList<T> out;
        out.reserve(list.size());
        qsizetype i = 0, j = 0;
        while (i < left.size() && j < right.size()) {
            if (compare(left[i], right[j]) <= 0)
                out.append(left[i++]);
            else
                out.append(right[j++]);
        }
        while (i < left.size())
            out.append(left[i++]);
        while (j < right.size())
            out.append(right[j++]);
        return out;
    }

    // The URI when the text parses and has a non-empty scheme; otherwise nothing.
    static std::optional<QUrl> tryParseFullUri(const QString &text);
};

class MyGlobalUtil_c
{
public:
    // Characters outside the basic plane (surrogate pairs), U+FFFC..U+FFFD, private use. The regex
    // works on code points; isUndefineString also catches lone surrogates.
    static const QRegularExpression &reg_undefine_str();

    static QString md5(const QByteArray &bytes);
    static QString sha1(const QByteArray &bytes);
    static QString bin2hex(const QByteArray &bytes);
    // Seconds: values below 10000000000 as they are, larger ones (milliseconds) divided by 1000.
    static std::optional<qint64> tryToUnixTime(std::optional<qint64> stamp);
    static bool isUndefineString(QStringView text);
    // The text when present, not empty and usable; otherwise nothing.
    static std::optional<QString> getAvailString(const std::optional<QString> &text);
    // True when some character is not whitespace, a digit or one of . - ? | / \ = : _ ： 、 ， 。 ？
    static bool isVaildString(QStringView text);
    // 64 characters from 0-9 and A-Y (35 symbols), drawn from a cryptographically secure source.
    static QString randString_AZ09();
};

// What the full-screen switch needs from the window and the theme store (installed by the shell).
struct SnvWindowHooks_c
{
    std::function<bool()> isFullScreen;
    std::function<QCoro::Task<>(bool fullScreen)> setFullScreen;
    std::function<QCoro::Task<>()> updateSystemStyle;
};

class SnvGlobalUtil_c
{
public:
    // Trimmed tag text; nothing when empty, "<unknown>", "kuwo" or unusable.
    static std::optional<QString> getAvailSongInfo(const std::optional<QString> &text);

    static bool isFullScreen();
    static void installWindowHooks(SnvWindowHooks_c hooks);
    // Records the flag, switches the window when it differs, refreshes the system bar style and
    // rebuilds the application (at once with immediatelyRebuild).
    static QCoro::Task<> setFullScreen(bool fullScreen, bool immediatelyRebuild = false);

    // Device information, set once at start-up (a second call throws std::logic_error).
    static QString deviceUA();
    static QString deviceViewName();
    static QCoro::Task<> initDeviceInfo();
    // The JSON text of the device object, from the given values (keys in the wire order).
    static QString buildDeviceUA(const QString &buildLab, qint64 buildNumber, qint64 platformId,
                                 const QString &releaseId, const QString &deviceId);

    static void resetForTest();
};
