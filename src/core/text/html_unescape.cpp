/*
 * Replaces numeric and named character references in one pass from left to right. At each '&'
 * convert tries a number, then the entity table, and otherwise keeps the '&' as text. A number
 * that is no code point gives up the whole conversion, so the caller gets no value instead of a
 * partly converted text.
 */
#include "core/text/html_unescape.h"

#include <QStringView>

namespace {

// Letters count up to 35 and anything else is 99, so the caller's test against the base rejects
// both: 'g' is 16 and fails in base 16.
int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    return 99;
}

// Integer in the given base with an optional sign; no value when malformed or out of range.
std::optional<int64_t> parseInteger(QStringView s, int base)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    // A sign without digits, or an empty text, is malformed.
    if (i >= s.size())
        return std::nullopt;
    int64_t value = 0;
    // One more step from the limit in base 16 reaches about 2^60, which still fits.
    constexpr int64_t kLimit = int64_t(1) << 56; // far above any code point, far below overflow
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i].unicode());
        if (d >= base)
            return std::nullopt;
        value = value * base + d;
        if (value > kLimit)
            value = kLimit; // saturate: still not a code point
    }
    return negative ? -value : value;
}

} // namespace

std::optional<QString> HtmlUnescapeBase::convert(const QString &text) const
{
    qsizetype b = text.indexOf(u'&');
    if (b < 0)
        return text;
    QString out;
    out.reserve(text.size());
    // Everything before a has been written out or replaced; b is the next '&' at or after it.
    qsizetype a = 0;
    for (; b >= 0; b = text.indexOf(u'&', a)) {
        out.append(QStringView(text).mid(a, b - a));
        // Bounds the search for ';', so a lone '&' is not paired with a semicolon far away.
        const QStringView chunk = QStringView(text).mid(b, _chunkLength);

        if (chunk.size() > 4 && chunk[1] == u'#') {
            const qsizetype f = chunk.indexOf(u';');
            if (f >= 0) {
                const bool hex = chunk[2] == u'x';
                const qsizetype from = hex ? 3 : 2;
                const std::optional<int64_t> value =
                    f >= from ? parseInteger(chunk.mid(from, f - from), hex ? 16 : 10) : std::nullopt;
                // -1 is treated like a malformed number and stays as text, while "&#-2;" or
                // "&#1114112;" (0x110000) ends the conversion without a value.
                if (value && *value != -1) {
                    if (*value < 0 || *value > 0x10FFFF)
                        return std::nullopt;
                    char32_t cp = char32_t(*value);
                    // Half of a surrogate pair is no character by itself, so U+FFFD takes its
                    // place.
                    if (cp >= 0xD800 && cp <= 0xDFFF)
                        cp = 0xFFFD;
                    out.append(QChar::fromUcs4(cp));
                    // Goes on behind the ';', so what was produced is not read again: "&#38;lt;"
                    // becomes "&lt;" and stays so.
                    a = b + f + 1;
                    continue;
                }
            }
        }

        const Entity *found = nullptr;
        if (chunk.size() > 1) {
            const char16_t second = chunk[1].unicode();
            // The first matching entry wins, so table order decides where one name begins another.
            for (int k = 0; k < m_entityCount; ++k) {
                const Entity &e = m_entities[k];
                if (char16_t(uchar(e.name[1])) != second || e.nameLength > chunk.size())
                    continue;
                // The name is ASCII: compared character by character, '&' and the second known equal.
                int j = 2;
                while (j < e.nameLength && chunk[j].unicode() == char16_t(uchar(e.name[j])))
                    ++j;
                if (j == e.nameLength) {
                    found = &e;
                    break;
                }
            }
        }
        if (found) {
            out.append(QStringView(found->value, found->valueLength));
            a = b + found->nameLength;
        } else {
            out.append(QLatin1Char('&'));
            // Only the '&' is consumed; the text after it is searched as usual.
            a = b + 1;
        }
    }
    out.append(QStringView(text).mid(a));
    return out;
}
