// Metadata files and upstream header sets from outside: unreadable ones are refused with an
// error, never a crash; what is kept survives a write and a read.
#include "playback/proxy/cache_errors.h"
#include "playback/proxy/cache_metadata.h"
#include "playback/proxy/cached_response_headers.h"

#include <QJsonValue>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (const auto headers = CacheMetadata::parseMetadataJson(bytes)) {
            (void)headers->acceptsRangeRequests();
            (void)headers->lastModified();
            (void)headers->validate(*headers);
            const auto length = headers->sourceLength();
            if (length && *length <= 0)
                std::abort();
            const auto again = CachedResponseHeaders::fromJson(QJsonValue(headers->toJson()));
            if (!again)
                std::abort();
            (void)headers->setSourceLength(length.value_or(1)).sourceLength();
        }
    } catch (const CacheStreamError &) {
    }

    // The same bytes read as "name: value" lines of an upstream answer.
    HttpHeaderMap answer;
    for (const QByteArray &line : bytes.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            answer.add(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    const CachedResponseHeaders kept = CachedResponseHeaders::fromHttpResponse(answer);
    if (kept.get("content-range") || kept.get("set-cookie"))
        std::abort();
    if (const auto length = kept.sourceLength(); length && *length <= 0)
        std::abort();
    return 0;
}
