#pragma once
// Byte ranges of the caching proxy: IntRange (end exclusive) for computing, HttpRange and its
// request/response kinds (end inclusive) for the "range" and "content-range" headers.

#include <QString>

#include <optional>

class HttpHeaderMap;

// A range of bytes of a source; `end` is exclusive, none means "to the end of the source".
class IntRange
{
public:
    qint64 start = 0;
    std::optional<qint64> end;

    // Validates and builds a range: a missing start is 0; without an end the start must lie in
    // 0 .. bound; with an end the start lies in 0 .. end and the end in start .. bound (bound
    // defaults to the end). Throws CacheRangeError for values outside.
    static IntRange make(std::optional<qint64> start, std::optional<qint64> end,
                         std::optional<qint64> bound = std::nullopt);
    // True when the end (or the start, without an end) lies beyond `length`.
    bool exceeds(qint64 length) const;

    bool operator==(const IntRange &o) const { return start == o.start && end == o.end; }
    QString toString() const; // IntRange(start, end)
};

// What a "range" or "content-range" text says; every part may be missing.
struct HttpRangeParts
{
    std::optional<qint64> start;
    std::optional<qint64> end; // inclusive
    std::optional<qint64> total;
};

class HttpRange
{
public:
    qint64 start = 0;
    std::optional<qint64> end; // inclusive
    std::optional<qint64> sourceLength;

    // end + 1, or the source length when there is no end.
    std::optional<qint64> effectiveEnd() const;
    std::optional<qint64> contentLength() const;

    // Reads "bytes=a-b", "bytes a-b/t", "bytes */t", "bytes -n/t"; tolerant of junk characters.
    static HttpRangeParts parse(const QString &text);

    bool operator==(const HttpRange &o) const
    {
        return start == o.start && end == o.end && sourceLength == o.sourceLength;
    }
};

// What a request's "range" header asks for, read strictly: exactly one range of the "bytes"
// unit ("bytes=N-", "bytes=N-M", "bytes=-N"). Anything else (another unit, several ranges, a last
// position below the first, junk) is no range, and the request is answered whole.
class ByteRangeSpec
{
public:
    enum class Kind { none, fromTo, suffix };
    Kind kind = Kind::none;
    qint64 first = 0;           // fromTo: the first position
    std::optional<qint64> last; // fromTo: the inclusive last position, none to the end
    qint64 suffixLength = 0;    // suffix: the number of final bytes

    static ByteRangeSpec parse(QStringView value);
    bool isRange() const { return kind != Kind::none; }
    // "bytes=0-": the whole source, answerable before its length is known.
    bool isFromStart() const { return kind == Kind::fromTo && first == 0 && !last; }
    // The bytes [start, end) asked for in a source of `length` bytes, a last position beyond the
    // end cut to it; none when the range is not satisfiable (answered 416).
    std::optional<IntRange> resolve(qint64 length) const;
};

// A "range" request header; never has a total.
class HttpRangeRequest : public HttpRange
{
public:
    static std::optional<HttpRangeRequest> parse(const HttpHeaderMap &requestHeaders);
    // A "bytes=N-" or "bytes=N-M" range (ByteRangeSpec::parse); none for anything else.
    static std::optional<HttpRangeRequest> parseValue(const QString &value);
    // From a start and an exclusive end.
    static HttpRangeRequest inclusive(qint64 start, std::optional<qint64> exclusiveEnd);
    QString header() const;   // bytes=start-end
    QString toString() const; // HttpRangeRequest: start-end}
};

// A "content-range" answer header.
class HttpRangeResponse : public HttpRange
{
public:
    static std::optional<HttpRangeResponse> parse(const HttpHeaderMap &responseHeaders);
    static std::optional<HttpRangeResponse> parseValues(const QString &contentRange,
                                                        const QString &contentLength);
    static HttpRangeResponse inclusive(qint64 start, std::optional<qint64> exclusiveEnd,
                                       std::optional<qint64> total);
    QString header() const;   // bytes start-end/total (or *)
    QString toString() const;
};

// Reads a non-negative decimal integer made only of digits; none when empty, not digits or too big.
std::optional<qint64> parseNonNegativeInt(QStringView text);
