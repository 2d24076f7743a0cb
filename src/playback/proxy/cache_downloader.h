#pragma once
// One download attempt of a caching stream: runs a Downloader from the resume position, writes
// what arrives to the partial file and passes the same bytes on as live data to the answers
// being served meanwhile.

#include "playback/proxy/cache_errors.h"
#include "playback/proxy/cache_metadata.h"

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BufferedIOSink;
class Downloader;
class LiveBroadcast;
class OneShot;
class StreamCacheConfig;
class StreamRequest;

struct CacheDownloaderCallbacks
{
    std::function<void()> onFinished;                      // the partial file holds the source
    std::function<void(const CacheErrorPtr &)> onError;
    std::function<void(const CachedResponseHeaders &)> onHeaders;
    std::function<void(qint64)> onPosition;
    std::function<void(std::optional<int>)> onProgress;
};

class CacheDownloader : public std::enable_shared_from_this<CacheDownloader>
{
public:
    CacheDownloader(CacheMetadata metadata, std::shared_ptr<StreamCacheConfig> config);
    ~CacheDownloader();

    // Runs one attempt; throws an InvalidCacheException kind when the cache must be reset.
    QCoro::Task<void> download(CacheDownloaderCallbacks callbacks);
    // Answers requests from the partial file plus the live data.
    void processRequests(const QList<std::shared_ptr<StreamRequest>> &requests);
    // Closes the downloader; wait() completes once the live data has ended.
    void cancel();
    QCoro::Task<void> waitClosed();
    bool isClosed() const;
    bool wasCancelled() const { return m_cancelled; }

    qint64 downloadPosition() const;
    bool acceptsRangeRequests() const { return m_acceptsRanges; }
    std::optional<qint64> sourceLength() const { return m_sourceLength; }
    LiveBroadcast *live() const { return m_live; }

private:
    bool updateProgress(qint64 position);
    void flush();

    CacheMetadata m_metadata;
    std::shared_ptr<StreamCacheConfig> m_config;
    qint64 m_start = 0;
    std::shared_ptr<Downloader> m_downloader;
    std::unique_ptr<BufferedIOSink> m_sink;
    LiveBroadcast *m_live = nullptr;
    std::shared_ptr<OneShot> m_liveClosed;
    bool m_acceptsRanges = false;
    std::optional<int> m_percent;
    std::optional<qint64> m_sourceLength;
    qint64 m_nextFlush = 0;
    bool m_cancelled = false;
};
