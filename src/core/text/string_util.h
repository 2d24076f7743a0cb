#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

// A text prepared once for the natural order of StringUtilzq_c::compareExtend, so that sorting
// compares integers instead of looking characters up again.
class ExtendSortKey
{
public:
    ExtendSortKey() = default;
    explicit ExtendSortKey(QString text);

    const QString &text() const { return m_text; }

    // Same sign as StringUtilzq_c::compareExtend(a.text(), b.text()).
    static int compare(const ExtendSortKey &a, const ExtendSortKey &b);
    bool operator<(const ExtendSortKey &other) const { return compare(*this, other) < 0; }

    // One element of the order: a run of digits, a character without pinyin key or one with.
    struct Token
    {
        enum Kind : uint8_t { Number, Unkeyed, Keyed };
        Kind kind = Unkeyed;
        uint32_t value = 0;       // Unkeyed: lower-cased code unit; Keyed: rank of the key
        uint32_t digitsPos = 0;   // Number: significant digits (leading zeros skipped)
        uint32_t digitsLen = 0;
    };

private:
    QString m_text;
    std::vector<Token> m_tokens;
};

// Static helpers over texts and file paths. Paths may mix "/" and "\"; both are separators.
class StringUtilzq_c
{
public:
    // Natural order: digit runs by value (any length), then characters without a pinyin key by
    // code unit, then letters and Chinese characters by pinyin, case-insensitive; the first
    // character is keyed by its initial. A strict weak ordering: usable with std::sort.
    // Negative, 0 or positive; only the sign has a meaning.
    static int compareExtend(QStringView a, QStringView b);

    // Sorts by compareExtend, preparing every key once.
    static void sortExtend(QStringList &list);
    template <typename T, typename Proj>
    static void sortExtend(QList<T> &list, Proj textOf);

    // Index letter of a name: its first digit or letter (lower-cased), or the toneless pinyin
    // syllable of a leading Chinese character ("zhang"); absent otherwise. Leading blanks skipped.
    static std::optional<QString> getFirstCharPinyin(QStringView text);

    static bool isCode_AZaz(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

    static bool isIgnoreCaseEqual(QStringView a, QStringView b);
    // a contains b, ignoring case.
    static bool isIgnoreCaseContains(QStringView a, QStringView b);
    // The longer text contains the shorter, ignoring case.
    static bool isIgnoreCaseContainsAny(QStringView a, QStringView b);

    // Trims space, tab, CR and LF.
    static QString removeBetweenSpace(const QString &text, bool subLeft = true, bool subRight = true);
    static std::optional<QString> removeBetweenSpaceMayNull(const std::optional<QString> &text,
                                                            bool subLeft = true, bool subRight = true);
    // Removes every whitespace character (the ECMAScript \s set).
    static QString removeAllSpace(const QString &text);
    static std::optional<QString> removeAllSpaceMayNull(const std::optional<QString> &text);

    // text[start, end) within bounds; absent when start is past the end or end < start.
    static std::optional<QString> subString(const QString &text, qsizetype start = 0,
                                            std::optional<qsizetype> end = std::nullopt);
    // At most `maxChars` UTF-16 units of `text`, never ending inside a surrogate pair.
    static QString capLength(const QString &text, qsizetype maxChars);

    // Last element of a path; with removeEXT, without its extension.
    static QString getFileName(const QString &path, bool removeEXT = false);
    // Extension of a file name or path ("mp3"); absent for an empty path or none.
    static std::optional<QString> getFileNameEXT(QStringView path);
    // Parent folder ending in its separator ("/a/" for "/a/b").
    static std::optional<QString> getParentDirPath(const QString &path);
    // Collapses doubled separators ("\\" -> "\", "//" -> "/", mixed runs -> "\").
    static QString toStandardPath(const QString &path);
    // Every run of separators becomes one "/".
    static QString toUnixStandardPath(const QString &path);
};

template <typename T, typename Proj>
void StringUtilzq_c::sortExtend(QList<T> &list, Proj textOf)
{
    std::vector<ExtendSortKey> keys;
    keys.reserve(size_t(list.size()));
    for (const T &item : std::as_const(list))
        keys.emplace_back(QString(textOf(item)));
    std::vector<qsizetype> order(size_t(list.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype x, qsizetype y) {
        return ExtendSortKey::compare(keys[size_t(x)], keys[size_t(y)]) < 0;
    });
    QList<T> sorted;
    sorted.reserve(list.size());
    for (qsizetype i : order)
        sorted.append(std::move(list[i]));
    list = std::move(sorted);
}
