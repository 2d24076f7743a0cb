#pragma once
// One remote resource being cached behind the loopback proxy: its cache files, the requests
// waiting for data, at most one running download, a progress value and a reference count.

#include "playback/proxy/byte_range.h"
#include "playback/proxy/cache_errors.h"
#include "playback/proxy/cache_metadata.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class CacheDownloader;
class OneShot;
class StreamCacheConfig;
class StreamResponse;

// A byte range a reader waits for, and its one-shot answer.
class StreamRequest
{
public:
    explicit StreamRequest(IntRange range);
    IntRange range;
    void complete(std::shared_ptr<StreamResponse> response);
    void completeError(const CacheErrorPtr &error);
    bool isComplete() const;
    QCoro::Task<std::shared_ptr<StreamResponse>> result();

private:
    std::shared_ptr<OneShot> m_done;
    std::shared_ptr<StreamResponse> m_response;
};

class HttpCacheStream : public QObject, public std::enable_shared_from_this<HttpCacheStream>
{
    Q_OBJECT
public:
    // Throws when the metadata file holds no JSON object.
    HttpCacheStream(QUrl sourceUrl, QUrl cacheUrl, CacheFiles files, std::shared_ptr<StreamCacheConfig> config);
    ~HttpCacheStream() override;

    const QUrl &sourceUrl() const { return m_sourceUrl; }
    // The proxy URL readers open.
    const QUrl &cacheUrl() const { return m_cacheUrl; }
    const CacheFiles &files() const { return m_metadata.files; }
    const CacheMetadata &cacheMetadata() const { return m_metadata; }
    StreamCacheConfig &config() const { return *m_config; }
    std::shared_ptr<StreamCacheConfig> configPtr() const { return m_config; }

    // Answers the byte range [start, end) (end exclusive, none = to the end).
    QCoro::Task<std::shared_ptr<StreamResponse>> request(std::optional<qint64> start, std::optional<qint64> end);
    // Waits until the source's length is known (at once when it is); none when the download
    // ended without one. Fails like a waiting request.
    QCoro::Task<std::optional<qint64>> waitForLength();
    // Caches the whole source; the stream starts it itself when a request waits.
    QCoro::Task<QString> download();
    void retain();
    QCoro::Task<void> dispose();
    QCoro::Task<void> resetCache();

    bool isCached() const;
    bool isDisposed() const { return m_disposed; }
    int retainCount() const { return m_retainCount; }
    std::optional<double> progress() const { return m_progress; }
    std::optional<qint64> keptLength() const
    {
        const auto kept = m_metadata.sourceLength();
        return kept ? kept : m_unprovenLength;
    }
    QString toString() const;

Q_SIGNALS:
    void progressChanged(std::optional<double> progress);
    void errorAdded(const CacheErrorPtr &error);
    // The stream was finally disposed.
    void disposed();

private:
    void updateCacheProgress();
    void publishProgress(std::optional<double> value);
    void setCachedResponseHeaders(const CachedResponseHeaders &headers);
    void addError(const CacheErrorPtr &error);
    void failPending(const CacheErrorPtr &error);
    void settleLengthWaiters(const CacheErrorPtr &error = nullptr);
    void endUnproven(qint64 length);
    void onPosition(qint64 position);
    QCoro::Task<void> runDownload(std::shared_ptr<OneShot> result);
    // Waits before the next attempt after `failures` fruitless ones in a row; whether a reader
    // still waits for the source.
    QCoro::Task<bool> backOff(int failures);
    // A request or a length waiter waits for the source.
    bool readerWaits() const;

    QUrl m_sourceUrl;
    QUrl m_cacheUrl;
    std::shared_ptr<StreamCacheConfig> m_config;
    CacheMetadata m_metadata;
    QList<std::shared_ptr<StreamRequest>> m_pending;
    QList<std::shared_ptr<OneShot>> m_lengthWaiters;
    // Where a download without a length ended when nothing proved the body whole: this stream
    // serves the partial file up to there, but it is never kept as complete.
    std::optional<qint64> m_unprovenLength;
    std::optional<double> m_progress;
    bool m_disposed = false;
    std::shared_ptr<CacheDownloader> m_downloader;
    int m_retainCount = 1;
    std::shared_ptr<OneShot> m_running;
    int m_failures = 0; // attempts in a row that brought no byte, across downloads
};
