#pragma once
// Settings of the caching streams: one GlobalCacheConfig per manager, shared by every stream,
// and one LocalCacheConfig per stream; StreamCacheConfig joins them (local values win).

#include "playback/proxy/http_header_map.h"

#include <chrono>
#include <memory>
#include <optional>

class CacheConfig
{
public:
    static constexpr qint64 defaultMaxBufferSize = 26214400; // 25 MiB
    static constexpr qint64 defaultMinChunkSize = 65536;     // 64 KiB
    // The range split threshold the program sets on its manager (5 MiB).
    static constexpr qint64 programRangeRequestSplitThreshold = 5242880;

    HttpHeaderMap requestHeaders;
    HttpHeaderMap responseHeaders;
    qint64 maxBufferSize = defaultMaxBufferSize;
    qint64 minChunkSize = defaultMinChunkSize;

    std::optional<qint64> rangeRequestSplitThreshold() const { return m_splitThreshold; }
    // Throws CacheRangeError for a negative value.
    void setRangeRequestSplitThreshold(std::optional<qint64> bytes);

private:
    std::optional<qint64> m_splitThreshold;
};

class GlobalCacheConfig : public CacheConfig
{
public:
    // Durations of the downloads; tests shorten them.
    std::chrono::milliseconds stallTimeout{15000};   // no new bytes for this long: timed out
    std::chrono::milliseconds retryDelay{5000};      // pause before a failed download is retried
    std::chrono::milliseconds connectTimeout{16000}; // no answer headers for this long: failed
};

class LocalCacheConfig : public CacheConfig
{
};

class StreamCacheConfig
{
public:
    explicit StreamCacheConfig(std::shared_ptr<GlobalCacheConfig> global) : m_global(std::move(global)) {}

    // Replaces the headers taken from the last proxy request.
    void setRequestHeaders(const HttpHeaderMap &headers) { m_local.requestHeaders = headers; }
    // Headers given by the owner of the stream (the source type's headers); they are sent with
    // every upstream request and win over those of proxy requests, so a reader that sends none
    // (ffprobe) still gets the source.
    void setSourceHeaders(const HttpHeaderMap &headers) { m_sourceHeaders = headers; }
    const HttpHeaderMap &sourceHeaders() const { return m_sourceHeaders; }
    LocalCacheConfig &local() { return m_local; }

    HttpHeaderMap combinedRequestHeaders() const;
    HttpHeaderMap combinedResponseHeaders() const;

    std::optional<qint64> rangeRequestSplitThreshold() const { return m_global->rangeRequestSplitThreshold(); }
    qint64 maxBufferSize() const { return m_global->maxBufferSize; }
    qint64 minChunkSize() const { return m_global->minChunkSize; }
    const GlobalCacheConfig &global() const { return *m_global; }

private:
    std::shared_ptr<GlobalCacheConfig> m_global;
    LocalCacheConfig m_local;
    HttpHeaderMap m_sourceHeaders;
};
