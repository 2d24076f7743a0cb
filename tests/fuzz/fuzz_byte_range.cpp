// Range, content-range and HTTP-date texts from outside: never crash, never give a range whose
// end lies before its start.
#include "playback/proxy/byte_range.h"
#include "playback/proxy/cache_errors.h"
#include "playback/proxy/http_date.h"
#include "playback/proxy/http_header_map.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first newline separates two texts, so "bytes=0-4\n10" gives "bytes=0-4" and "10";
    // without one, second is null and the length read from it below is 0.
    const qsizetype split = bytes.indexOf('\n');
    const QString first = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString second = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    const HttpRangeParts p = HttpRange::parse(first);
    if (p.start && p.end && *p.end < *p.start)
        std::abort();
    if (p.start && *p.start < 0)
        std::abort();
    if (const auto req = HttpRangeRequest::parse(HttpHeaderMap{{"range", first.toUtf8()}})) {
        (void)req->header();
        try {
            // The request's end is the last byte included and IntRange's is one past it, so 0-4
            // becomes 0 to 5, while a missing end stays open. A CacheRangeError thrown here counts
            // as a proper refusal.
            const IntRange r = IntRange::make(req->start, req->end ? std::optional<qint64>(*req->end + 1) : std::nullopt, p.total);
            if (r.end && *r.end < r.start)
                std::abort();
        } catch (const CacheRangeError &) {
        }
    }
    // A request's range resolved against a length: inside the source and not empty, or none.
    const qint64 length = second.toLongLong();
    const ByteRangeSpec spec = ByteRangeSpec::parse(first);
    if (const auto r = spec.isRange() ? spec.resolve(length) : std::nullopt) {
        // The end is exclusive here, so an end equal to the start is an empty range and aborts,
        // unlike in the check on the parsed parts. With a length of zero or less, clamped to 0, no
        // range can pass, so resolve must give none.
        if (r->start < 0 || !r->end || *r->end <= r->start || *r->end > std::max<qint64>(length, 0))
            std::abort();
    }
    if (const auto resp = HttpRangeResponse::parseValues(first, second)) {
        (void)resp->header();
        (void)resp->toString();
        if (resp->end && *resp->end < resp->start)
            std::abort();
    }
    if (const auto date = HttpDate::parse(first)) {
        if (!date->isValid())
            std::abort();
        (void)HttpDate::format(*date);
    }
    return 0;
}
