#pragma once
// Downloader: fetches a source from a start position with retries after I/O errors and a stall
// watchdog, passing bytes on in chunks of more than minChunkSize.

#include "playback/proxy/cache_errors.h"
#include "playback/proxy/http_header_map.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class CustomHttpClientzq;
class HttpAnswer;
class OneShot;
class StreamCacheConfig;

class Downloader : public std::enable_shared_from_this<Downloader>
{
public:
    using DataFn = std::function<void(const QByteArray &)>;
    using ErrorFn = std::function<void(const CacheErrorPtr &)>;
    using ResponseFn = std::function<void(HttpAnswer &)>; // may throw

    Downloader(QUrl sourceUrl, qint64 start, std::optional<qint64> end, std::shared_ptr<StreamCacheConfig> config);
    ~Downloader();

    // Runs until the body ended (done), the downloader was closed, or a non-I/O error (thrown).
    QCoro::Task<void> download(DataFn onData, ErrorFn onError, ResponseFn onResponse);
    void pause();
    void resume();
    void close();
    bool isClosed() const;
    // Asked after a pause that follows an I/O error: false ends the download with that error
    // instead of another attempt (nobody reads the source any more). Unset: always tried again.
    void setWanted(std::function<bool()> wanted) { m_wanted = std::move(wanted); }

    qint64 start() const { return m_start; }
    qint64 received() const { return m_received; }
    bool isDone() const { return m_done; }

private:
    QCoro::Task<void> listenResponse(std::shared_ptr<HttpAnswer> answer, DataFn onData);

    QUrl m_sourceUrl;
    qint64 m_start;
    std::optional<qint64> m_end;
    std::shared_ptr<StreamCacheConfig> m_config;
    std::shared_ptr<CustomHttpClientzq> m_client;
    std::shared_ptr<HttpAnswer> m_answer;
    std::shared_ptr<OneShot> m_completion;
    std::function<bool()> m_wanted;
    int m_idleFailures = 0; // I/O errors in a row without a byte between them
    qint64 m_received = 0;
    bool m_done = false;
    int m_pauses = 0;
};
