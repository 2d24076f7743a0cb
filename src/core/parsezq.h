#pragma once
// Parsing of loosely typed input (decoded JSON, settings-row texts) and formatting of counts, sizes,
// durations, times and colours.

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

enum class FormatzqDurationType_e {
    hhMMSS, // [hh:]mm:ss, hours only when at least 1
    MMSS,   // total minutes (at least two digits):ss
    AutoHM, // [h:][m], unpadded, no seconds
};

enum class SeparatorzqType_e {
    Symbol, // parts joined by ":"
    Char,   // each part followed by 小时 / 分钟 / 秒
};

// A time of day without wrap-around (hour may exceed 23 for minute counts past a day).
struct TimeOfDayzq_c
{
    int hour = 0;
    int minute = 0;
    bool operator==(const TimeOfDayzq_c &) const = default;
};

class Parsezq_c
{
public:
    // Each element that already holds a T is kept; any other goes through `convert` and is kept
    // when it gives a value. Order kept.
    template<typename T>
    static QList<T> parseListDynamicToT(const QVariantList &list,
                                        const std::function<std::optional<T>(const QVariant &)> &convert)
    {
        QList<T> out;
        out.reserve(list.size());
        for (const auto &e : list) {
            if (e.metaType() == QMetaType::fromType<T>()) {
                out.append(e.value<T>());
                continue;
            }
            if (convert) {
                if (auto v = convert(e))
                    out.append(std::move(*v));
            }
        }
        return out;
    }

    // Integers kept; other elements parsed from their text (a text itself, else its text form) as
    // decimal integers; the rest dropped. A real such as 3.0 is not an integer.
    static QList<qint64> parseListDynamicToInt(const QVariantList &list);
    // The text as a JSON list, then parseListDynamicToInt; nothing (and a severe record) when it is
    // not a JSON list.
    static std::optional<QList<qint64>> tryParseStringToListInt(const QString &text);

    // A JSON text (parsed first) or an already decoded value: a list goes to parseListDynamicToT,
    // anything else (and the empty text) gives nothing. A JSON parse failure is logged.
    template<typename T>
    static std::optional<QList<T>> parseListToT(const QVariant &value,
                                                const std::function<std::optional<T>(const QVariant &)> &convert)
    {
        QVariant decoded = value;
        if (value.metaType() == QMetaType::fromType<QString>()) {
            const QString text = value.toString();
            if (text.isEmpty())
                return std::nullopt;
            auto parsed = decodeJson(text, "Parsezq_c.parseListToT.json", true);
            if (!parsed)
                return std::nullopt;
            decoded = *parsed;
        }
        if (decoded.metaType() != QMetaType::fromType<QVariantList>() &&
            decoded.metaType() != QMetaType::fromType<QStringList>())
            return std::nullopt;
        return parseListDynamicToT<T>(decoded.toList(), convert);
    }

    template<typename T>
    static std::optional<T> parseIntStr2Enum(const std::optional<QString> &text,
                                             const std::function<std::optional<T>(qint64)> &convert)
    {
        if (!text)
            return std::nullopt;
        const auto n = parseDecimal(*text);
        if (!n)
            return std::nullopt;
        return convert(*n);
    }

    template<typename T>
    static QList<qint64> parseListItemToInt(const QList<T> &list, const std::function<qint64(const T &)> &convert)
    {
        QList<qint64> out;
        out.reserve(list.size());
        for (const auto &e : list)
            out.append(convert(e));
        return out;
    }

    template<typename T>
    static QList<T> parseListIntToEnum(const QList<qint64> &list,
                                       const std::function<std::optional<T>(qint64)> &convert)
    {
        QList<T> out;
        for (auto n : list) {
            if (auto v = convert(n))
                out.append(*v);
        }
        return out;
    }

    // 9999 -> "9999", 123456 -> "12.3万", 100000000 -> "1.0亿".
    static QString formatNumStr(qint64 count);
    // "0 B", "1023 B", "1.5 KB", "1 MB", "1.25 GB" (units up to PB).
    static QString formatFileSizeToStr(qint64 bytes);
    static std::optional<QString> tryFormatFileSizeToStr(std::optional<qint64> bytes);
    // Negative durations count as zero.
    static QString formatDurationToStr(std::chrono::milliseconds duration,
                                       FormatzqDurationType_e type = FormatzqDurationType_e::hhMMSS,
                                       SeparatorzqType_e separator = SeparatorzqType_e::Symbol);
    static std::optional<QString> tryFormatDurationToStr(std::optional<std::chrono::milliseconds> duration);
    // "07:05:09"
    static QString formatTimeToStr(const QDateTime &time);

    // A number with at most two decimals: 1.5 -> "1.5", 1.25 -> "1.25", 1.996 -> "2.00", 2.0 -> "2".
    static QString formatTwoDecimals(double number);
    // Optional sign and decimal digits, blanks around allowed.
    static std::optional<qint64> parseDecimal(QStringView text);
    // Text form of a decoded value as the integer parser reads it (a real keeps its ".0").
    static QString dynamicText(const QVariant &value);

private:
    // Decodes any JSON value (also a bare number or text); logs failures under `prefix`.
    static std::optional<QVariant> decodeJson(const QString &text, const char *prefix, bool withStack);
};

// Colours as 32-bit ARGB values (0xAARRGGBB); the kit turns them into QColor.
class VistraParsezq_c
{
public:
    // "#aarrggbb" in lower-case hex; nothing for nothing.
    static std::optional<QString> parseColor2String(std::optional<quint32> argb);
    // "#80ff0000", "ff0000" (opaque when at most six digits); nothing when absent or not hex.
    static std::optional<quint32> parseString2Color(const std::optional<QString> &text);
    static TimeOfDayzq_c parseMinute2TimeOfDay(int minutes);
};

class MyJsonObj_c
{
public:
    static QVariantMap toJson_Offset(const QPointF &offset);
    static QVariantMap toJson_Size(const QSizeF &size);
    // Nothing when a key is missing or its value is not a number. Integers are accepted: Qt's JSON
    // reader turns a stored 10.0 into the integer 10.
    static std::optional<QPointF> fromJson_Offset(const QVariantMap &map);
    static std::optional<QSizeF> fromJson_Size(const QVariantMap &map);
};
