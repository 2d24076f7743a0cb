/*
 * Writes a lyric as compact JSON by appending to one string. The info members come first in their
 * stored order, then the "lrc" array with each line's time, content and any word stamps. The
 * "timeType" value comes from the lyric itself, in the info's place for it or else at the end.
 * Plain strings and numbers are formatted here; strings that need escaping and the other info
 * values are left to the JSON node code.
 */
#include "lyrics/lyric_json_text.h"

#include "lyrics/lyric_src_entity.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Grows the string once, then widens each byte to one UTF-16 unit, which is right for ASCII only.
inline void jsonTextAppendAscii(QString &out, const char *s, qsizetype n)
{
    const qsizetype at = out.size();
    out.resize(at + n);
    QChar *d = out.data() + at;
    for (qsizetype i = 0; i < n; ++i)
        d[i] = QChar(char16_t(s[i]));
}

// A JSON string literal; plain runs are copied whole.
void jsonTextAppendString(QString &out, QStringView s)
{
    const QChar *p = s.data();
    const qsizetype n = s.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\' && (c < 0xD800 || c > 0xDFFF))
            continue;
        // Something to escape (or a surrogate to check): the general writer takes the rest.
        run = i;
        // The prefix goes out as it stands, and the tail's closing quote ends the literal. For
        // ab"c the run is 2: the opening quote and ab are written here, then \"c and the final
        // quote come from the tail.
        out += u'"';
        out.append(p, run);
        QString tail;
        JsonNode_c::appendString(tail, s.sliced(run));
        out.append(QStringView(tail).sliced(1)); // without its opening quote
        return;
    }
    out += u'"';
    out.append(p, n);
    out += u'"';
}

inline void jsonTextAppendInt(QString &out, qint64 v)
{
    // The longest qint64 takes 20 characters with its sign, so the conversion cannot run out of
    // room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    jsonTextAppendAscii(out, buf, r.ptr - buf);
}

} // namespace

void LyricJsonText_c::appendDouble(QString &out, double d)
{
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(d)) {
        out += u"null"_s;
        return;
    }
    if (d == 0) {
        out += std::signbit(d) ? u"-0.0"_s : u"0.0"_s;
        return;
    }
    // Shortest round-trip digits in scientific form: "-1.2345e+02".
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    const char *p = sci;
    const char *end = r.ptr;
    // The longest layout is 25 characters: a sign, "0.", five zeros and 17 digits.
    char tmp[48];
    qsizetype o = 0;
    if (*p == '-') {
        tmp[o++] = '-';
        ++p;
    }
    char digits[24];
    int k = 0;
    const char *e = p;
    // Collects the digits without their point: "-1.2345e+02" leaves 12345 with k = 5, and e stops
    // at the exponent mark.
    while (e < end && *e != 'e') {
        if (*e != '.')
            digits[k++] = *e;
        ++e;
    }
    // The exponent: its sign and digits up to the end (to_chars writes no terminator).
    int exp = 0;
    const char *x = e + 1;
    const bool negExp = x < end && *x == '-';
    if (x < end && (*x == '-' || *x == '+'))
        ++x;
    for (; x < end; ++x)
        exp = exp * 10 + (*x - '0');
    if (negExp)
        exp = -exp;
    // For 1.2345e+02 exp is 2, so n = 3 and the point falls after the third digit: 123.45.
    const int n = exp + 1; // position of the decimal point relative to the digits
    if (k <= n && n <= 21) {
        // Whole numbers: 1500 has digits 15 and n = 4, so two zeros are added, and ".0" keeps it a
        // floating-point literal.
        for (int i = 0; i < k; ++i)
            tmp[o++] = digits[i];
        for (int i = k; i < n; ++i)
            tmp[o++] = '0';
        tmp[o++] = '.';
        tmp[o++] = '0';
    } else if (0 < n && n <= 21) {
        for (int i = 0; i < n; ++i)
            tmp[o++] = digits[i];
        tmp[o++] = '.';
        for (int i = n; i < k; ++i)
            tmp[o++] = digits[i];
    } else if (-6 < n && n <= 0) {
        // Small fractions: 0.00012 is 1.2e-04, so n = -3 puts three zeros between the point and
        // the digits.
        tmp[o++] = '0';
        tmp[o++] = '.';
        for (int i = 0; i < -n; ++i)
            tmp[o++] = '0';
        for (int i = 0; i < k; ++i)
            tmp[o++] = digits[i];
    } else {
        // Everything else keeps an exponent, from 1e21 upwards and below 1e-6. A single digit gets
        // no point, and the exponent is not padded: 1e-07 becomes 1e-7.
        tmp[o++] = digits[0];
        if (k > 1) {
            tmp[o++] = '.';
            for (int i = 1; i < k; ++i)
                tmp[o++] = digits[i];
        }
        tmp[o++] = 'e';
        const int x = n - 1;
        tmp[o++] = x >= 0 ? '+' : '-';
        const auto xr = std::to_chars(tmp + o, tmp + sizeof tmp, std::abs(x));
        o = xr.ptr - tmp;
    }
    jsonTextAppendAscii(out, tmp, o);
}

QString LyricJsonText_c::of(const LyricSrcEntity_c &lyric)
{
    // Only an estimate to save reallocations; info members are not counted, and the string still
    // grows when needed.
    qsizetype size = 64;
    for (const LyricSrcItemEntity_c &line : lyric.lrc)
        size += line.content.size() + 32 + line.timelist.size() * 32;
    QString out;
    out.reserve(size);
    out += u'{';
    bool first = true;
    bool timeTypeWritten = false;
    const qint64 timeType = LyricTimeType_c::toCode(lyric.timeType);
    // The info members in order; a "timeType" among them holds the lyric's own value.
    for (const LyricInfoMap_c::Entry &e : lyric.info.entries()) {
        // The array written below owns this key, so an info entry of that name would duplicate it.
        if (e.first == u"lrc")
            continue;
        if (!first)
            out += u',';
        first = false;
        jsonTextAppendString(out, e.first);
        out += u':';
        if (e.first == u"timeType") {
            jsonTextAppendInt(out, timeType);
            timeTypeWritten = true;
        } else {
            out += e.second.toJsonText();
        }
    }
    // With no info member written, a comma here would directly follow the opening brace and break
    // the JSON.
    if (!first)
        out += u',';
    out += u"\"lrc\":["_s;
    bool firstLine = true;
    for (const LyricSrcItemEntity_c &line : lyric.lrc) {
        if (!firstLine)
            out += u',';
        firstLine = false;
        out += u"{\"time\":"_s;
        appendDouble(out, line.time);
        out += u",\"content\":"_s;
        jsonTextAppendString(out, line.content);
        // A line without word stamps omits the key instead of carrying an empty array.
        if (!line.timelist.isEmpty()) {
            out += u",\"timelist\":["_s;
            bool firstStamp = true;
            for (const LyricSrcTime_c &t : line.timelist) {
                out += firstStamp ? u"{\"time\":"_s : u",{\"time\":"_s;
                firstStamp = false;
                appendDouble(out, t.time);
                out += u",\"index\":"_s;
                jsonTextAppendInt(out, t.index);
                out += u'}';
            }
            out += u']';
        }
        out += u'}';
    }
    out += u']';
    if (!timeTypeWritten) {
        out += u",\"timeType\":"_s;
        jsonTextAppendInt(out, timeType);
    }
    out += u'}';
    return out;
}
