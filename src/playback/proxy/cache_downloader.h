#pragma once
// One download attempt of a caching stream: runs a Downloader from the resume position, writes
// what arrives to the partial file (on a writer thread) and passes the same bytes on as live data to the answers
// being served meanwhile.

#include "playback/proxy/cache_errors.h"
#include "playback/proxy/cache_metadata.h"

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class BufferedIOSink;
class CustomHttpClientzq;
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
    // The body ended at this length without a length of its own, and nothing proved it whole.
    std::function<void(qint64)> onUnprovenEnd;
    // Whether a reader still waits for the source (none: always); asked before an attempt
    // after an I/O error.
    std::function<bool()> wanted;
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
    // The attempt found the body cut short; the next one may start at once.
    bool retryAtOnce() const { return m_retryAtOnce; }

    qint64 downloadPosition() const;
    bool acceptsRangeRequests() const { return m_acceptsRanges; }
    std::optional<qint64> sourceLength() const { return m_sourceLength; }
    LiveBroadcast *live() const { return m_live; }

private:
    enum class BodyEnd { whole, cutShort, unknown };

    bool updateProgress(qint64 position);
    qint64 flushStep() const;
    // Hands the buffered bytes to the file's writer; sync() also waits until they are written.
    void flush();
    void sync();
    // Flushes for a reader that reads live bytes back from the partial file.
    void flushForReaders();
    // Does the end of a body without a length of its own end the source? Asks the source for
    // the bytes from there on; headers that describe the whole source go to `found`.
    QCoro::Task<BodyEnd> probeBodyEnd(qint64 position, std::optional<CachedResponseHeaders> *found);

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
    // Whether the current answer's end is its own proof (chunked, or as long as announced).
    bool m_answerChunked = false;
    std::optional<qint64> m_answerLength;
    qint64 m_answerStart = 0;
    std::shared_ptr<CustomHttpClientzq> m_probe;
    bool m_retryAtOnce = false;
    std::function<void(const CacheErrorPtr &)> m_onError;
    // The answer's reader writes the body to the partial file itself (the sink gets nothing).
    bool m_bodyStored = false;
};
