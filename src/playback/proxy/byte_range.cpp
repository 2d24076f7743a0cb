/*
 * Turns the text of range headers into byte positions and back, and checks ranges against a
 * source's length. IntRange ends one past its last byte, while the HttpRange kinds end on it, so a
 * 1 is added or taken off where a value crosses between them. Two readers exist: HttpRange::parse
 * filters out junk and backs the content-range answers, whereas ByteRangeSpec::parse refuses
 * anything irregular and backs the range requests. Text that cannot be read yields missing values;
 * IntRange::make throws instead.
 */
#include "playback/proxy/byte_range.h"

#include "playback/proxy/cache_errors.h"
#include "playback/proxy/http_header_map.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {
QString optText(std::optional<qint64> v)
{
    return v ? QString::number(*v) : u"null"_s;
}
} // namespace

// Refuses signs, spaces and more than 18 characters. Eighteen nines still fit in a qint64, so the
// multiplication below cannot overflow and needs no check of its own.
std::optional<qint64> parseNonNegativeInt(QStringView text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

IntRange IntRange::make(std::optional<qint64> start, std::optional<qint64> end, std::optional<qint64> bound)
{
    const qint64 s = start.value_or(0);
    auto fail = [](const QString &name, qint64 value, qint64 lo, std::optional<qint64> hi) {
        throw CacheRangeError(u"RangeError (%1): Invalid value: Not in inclusive range %2..%3: %4"_s
                                  .arg(name).arg(lo).arg(optText(hi)).arg(value));
    };
    if (!end) {
        if (s < 0 || (bound && s > *bound))
            fail(u"start"_s, s, 0, bound);
        return IntRange{s, std::nullopt};
    }
    // The start is checked against the end before the end is checked against the bound, which
    // decides the value the error names: make(5, 3) complains about the start (0..3), make(0, 10,
    // 8) about the end (0..8).
    if (s < 0 || s > *end)
        fail(u"start"_s, s, 0, *end);
    const qint64 hi = bound.value_or(*end);
    if (*end < s || *end > hi)
        fail(u"end"_s, *end, s, hi);
    return IntRange{s, end};
}

bool IntRange::exceeds(qint64 length) const
{
    // A range that ends exactly at the length does not exceed it, because the end is exclusive: 0
    // to 100 fits a source of 100 bytes.
    return end.value_or(start) > length;
}

QString IntRange::toString() const
{
    return u"IntRange(%1, %2)"_s.arg(start).arg(optText(end));
}

std::optional<qint64> HttpRange::effectiveEnd() const
{
    // Inclusive to exclusive: "bytes 50-99/200" gives 100 here, and contentLength() then gives 100
    // - 50 = 50.
    if (end)
        return *end + 1;
    return sourceLength;
}

std::optional<qint64> HttpRange::contentLength() const
{
    const auto e = effectiveEnd();
    if (!e)
        return std::nullopt;
    return *e - start;
}

HttpRangeParts HttpRange::parse(const QString &text)
{
    HttpRangeParts out;
    if (!text.startsWith(u"bytes"_s))
        return out;
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'/' || c == u'-')
            kept.append(c);
    }
    const qsizetype slash = kept.indexOf(u'/');
    QStringView first = slash < 0 ? QStringView(kept) : QStringView(kept).left(slash);
    if (slash >= 0) {
        QStringView second = QStringView(kept).mid(slash + 1);
        const qsizetype next = second.indexOf(u'/');
        if (next >= 0)
            second = second.left(next);
        out.total = parseNonNegativeInt(second);
    }
    if (first.isEmpty())
        return out;
    if (first.startsWith(u'-')) {
        const auto n = parseNonNegativeInt(first.mid(1));
        // A suffix needs the total to become positions: "-50/200" gives 150 to 199. Without a
        // total, or with a suffix as long as the source or longer, start and end stay missing and
        // just the total is returned.
        if (n && *n >= 1 && out.total && *n < *out.total) {
            out.start = *out.total - *n;
            out.end = *out.total - 1;
        }
        return out;
    }
    const qsizetype dash = first.indexOf(u'-');
    out.start = parseNonNegativeInt(dash < 0 ? first : first.left(dash));
    if (!out.start)
        return out;
    if (dash >= 0) {
        QStringView rest = first.mid(dash + 1);
        const qsizetype next = rest.indexOf(u'-');
        if (next >= 0)
            rest = rest.left(next);
        out.end = parseNonNegativeInt(rest);
    }
    // An end that contradicts the start or the total is dropped, not the whole result: "10-5/100"
    // keeps start 10 and total 100, and reads as open-ended.
    if (out.end && (*out.end < *out.start || (out.total && *out.end >= *out.total)))
        out.end.reset();
    return out;
}

namespace {
// Reads 1*DIGIT; a value too big for qint64 saturates (it lies beyond any source).
std::optional<qint64> byteRangeNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Saturates one below the largest value, so that an inclusive last position + 1 stays in range.
    constexpr qint64 kMaxPosition = std::numeric_limits<qint64>::max() - 1;
    qint64 v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Compares by dividing, before multiplying, so the test itself cannot overflow. Once at
        // the limit the value stays there, but the loop still goes through the remaining
        // characters so that a later non-digit is refused.
        v = v > (kMaxPosition - digit) / 10 ? kMaxPosition : v * 10 + digit;
    }
    return v;
}
} // namespace

ByteRangeSpec ByteRangeSpec::parse(QStringView value)
{
    ByteRangeSpec out;
    value = value.trimmed();
    const qsizetype eq = value.indexOf(u'=');
    if (eq < 0 || value.left(eq).trimmed().compare(u"bytes", Qt::CaseInsensitive) != 0)
        return out;
    const QStringView set = value.mid(eq + 1).trimmed();
    const qsizetype dash = set.indexOf(u'-');
    if (dash < 0 || set.contains(u','))
        return out;
    // No number results both from "-N", where nothing precedes the dash, and from junk before it;
    // the position of the dash tells the two apart.
    const auto first = byteRangeNumber(set.left(dash));
    const QStringView rest = set.mid(dash + 1);
    if (!first) {
        // "-N": the last N bytes.
        if (dash != 0)
            return out;
        if (const auto n = byteRangeNumber(rest)) {
            out.kind = Kind::suffix;
            out.suffixLength = *n;
        }
        return out;
    }
    std::optional<qint64> last;
    if (!rest.isEmpty()) {
        last = byteRangeNumber(rest);
        if (!last || *last < *first)
            return out;
    }
    out.kind = Kind::fromTo;
    out.first = *first;
    out.last = last;
    return out;
}

// An absent range resolves to the whole source, even an empty one, while a fromTo or suffix range
// on an empty source is not satisfiable.
std::optional<IntRange> ByteRangeSpec::resolve(qint64 length) const
{
    switch (kind) {
    case Kind::none:
        return IntRange{0, length};
    case Kind::suffix:
        if (suffixLength <= 0 || length <= 0)
            return std::nullopt;
        // A suffix longer than the source is cut to it: the last 500 of 200 bytes are 0 to 200.
        return IntRange{std::max<qint64>(0, length - suffixLength), length};
    case Kind::fromTo:
        break;
    }
    if (first >= length)
        return std::nullopt;
    // In 1000 bytes, "0-99" resolves to 0 to 100 and "0-5000" to 0 to 1000. Since 1 is added only
    // to a position below the length, it cannot overflow.
    return IntRange{first, last && *last < length ? *last + 1 : length};
}

std::optional<HttpRangeRequest> HttpRangeRequest::parseValue(const QString &value)
{
    const ByteRangeSpec spec = ByteRangeSpec::parse(value);
    // A suffix is refused because its start depends on the source length, which a request does not
    // carry.
    if (spec.kind != ByteRangeSpec::Kind::fromTo)
        return std::nullopt;
    HttpRangeRequest r;
    r.start = spec.first;
    r.end = spec.last;
    return r;
}

std::optional<HttpRangeRequest> HttpRangeRequest::parse(const HttpHeaderMap &requestHeaders)
{
    return parseValue(QString::fromLatin1(requestHeaders.value("range")));
}

// Expects an exclusive end above the start, since an empty range cannot be written with an
// inclusive end. From 0 and 100 comes "bytes=0-99".
HttpRangeRequest HttpRangeRequest::inclusive(qint64 start, std::optional<qint64> exclusiveEnd)
{
    HttpRangeRequest r;
    r.start = start;
    if (exclusiveEnd)
        r.end = *exclusiveEnd - 1;
    return r;
}

QString HttpRangeRequest::header() const
{
    return u"bytes=%1-%2"_s.arg(start).arg(end ? QString::number(*end) : QString());
}

QString HttpRangeRequest::toString() const
{
    return u"HttpRangeRequest: %1-%2}"_s.arg(start).arg(end ? QString::number(*end) : QString());
}

std::optional<HttpRangeResponse> HttpRangeResponse::parseValues(const QString &contentRange, const QString &contentLength)
{
    if (contentRange.isEmpty())
        return std::nullopt;
    const HttpRangeParts p = HttpRange::parse(contentRange);
    if (!p.start && !p.end && !p.total)
        return std::nullopt;
    HttpRangeResponse r;
    r.start = p.start.value_or(0);
    r.end = p.end;
    r.sourceLength = p.total;
    // The content length counts just the bytes of this answer, so it stands in for the total only
    // when the answer starts at 0 and names no end.
    if (!r.sourceLength && r.start == 0 && !r.end) {
        const auto length = parseNonNegativeInt(contentLength.trimmed());
        if (length && *length > 0)
            r.sourceLength = length;
    }
    return r;
}

std::optional<HttpRangeResponse> HttpRangeResponse::parse(const HttpHeaderMap &responseHeaders)
{
    return parseValues(QString::fromLatin1(responseHeaders.value("content-range")),
                       QString::fromLatin1(responseHeaders.value("content-length")));
}

HttpRangeResponse HttpRangeResponse::inclusive(qint64 start, std::optional<qint64> exclusiveEnd, std::optional<qint64> total)
{
    HttpRangeResponse r;
    r.start = start;
    if (exclusiveEnd)
        r.end = *exclusiveEnd - 1;
    r.sourceLength = total;
    return r;
}

QString HttpRangeResponse::header() const
{
    return u"bytes %1-%2/%3"_s.arg(start)
        .arg(end ? QString::number(*end) : QString())
        .arg(sourceLength ? QString::number(*sourceLength) : u"*"_s);
}

QString HttpRangeResponse::toString() const
{
    return u"HttpRangeResponse: %1: %2, end: %3, sourceLength: %4"_s.arg(u"start"_s).arg(start)
        .arg(optText(end)).arg(optText(sourceLength));
}
