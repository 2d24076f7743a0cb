/*
 * Fetches a source from a fixed start position and asks again from the first byte it has not
 * received until the body ends, the client is closed or a failure that is not a retried I/O error
 * occurs. download() runs the attempts; listenResponse() turns the signals of one answer into a
 * result that can be awaited, while m_received grows with the bytes handed on. m_pauses, m_answer
 * and m_completion let pause(), resume() and close() act on the answer in progress. The object has
 * to be held by a shared_ptr, because both coroutines keep it alive through shared_from_this().
 */
#include "playback/proxy/downloader.h"

#include "playback/proxy/cache_config.h"
#include "playback/proxy/custom_http_client.h"
#include "playback/proxy/one_shot.h"

#include <QTimer>

#include <algorithm>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

Downloader::Downloader(QUrl sourceUrl, qint64 start, std::optional<qint64> end, std::shared_ptr<StreamCacheConfig> config)
    : m_sourceUrl(std::move(sourceUrl)), m_start(start), m_end(end), m_config(std::move(config))
    , m_client(std::make_shared<CustomHttpClientzq>(m_config->global().connectTimeout))
{
}

Downloader::~Downloader()
{
    m_client->close();
}

bool Downloader::isClosed() const
{
    return m_client->isClosed();
}

void Downloader::pause()
{
    // Surplus resume() calls can leave the count at or below zero; it restarts at 1 then, so this
    // pause still takes hold.
    m_pauses = m_pauses <= 0 ? 1 : m_pauses + 1;
    if (m_answer)
        m_answer->pause();
}

void Downloader::resume()
{
    --m_pauses;
    if (m_pauses <= 0 && m_answer)
        m_answer->resume();
}

void Downloader::close()
{
    // Wakes listenResponse(), which would otherwise stay suspended on a body that sends nothing
    // more.
    if (m_completion && !m_completion->isComplete())
        m_completion->completeError(std::make_shared<DownloadStoppedException>(m_sourceUrl));
    m_client->close();
}

QCoro::Task<void> Downloader::download(DataFn onData, ErrorFn onError, ResponseFn onResponse)
{
    auto self = shared_from_this();
    CacheErrorPtr fatal;
    while (!m_client->isClosed() && !m_done) {
        CacheErrorPtr failure;
        const qint64 receivedBefore = m_received;
        try {
            std::optional<qint64> end = m_end;
            // With m_start 1000 and 500 bytes received, the next attempt asks from 1500.
            auto answer = co_await m_client->getUrl(m_sourceUrl, IntRange{m_start + m_received, end},
                                                    m_config->combinedRequestHeaders());
            // The client may have been closed while the head was awaited; nobody will read this
            // body, so it is cancelled here.
            if (m_client->isClosed() || m_done) {
                answer->cancel();
                break;
            }
            try {
                onResponse(*answer);
            } catch (...) {
                answer->cancel();
                throw;
            }
            co_await listenResponse(answer, onData);
        } catch (...) {
            failure = currentCacheError();
        }
        if (!failure)
            continue;
        if (m_client->isClosed() || m_done)
            break;
        if (failure->isIoError()) {
            onError(failure);
            // An attempt that brought bytes puts the count back to 1, a wait of one delay. After
            // four more without a byte it is 5, and 1 << 4 gives 16 delays, the longest wait.
            m_idleFailures = m_received > receivedBefore ? 1 : m_idleFailures + 1;
            // A source that keeps failing is asked less and less often: 1, 2, 4, 8, then 16
            // times the retry delay.
            co_await QCoro::sleepFor(m_config->global().retryDelay * (1 << std::min(m_idleFailures - 1, 4)));
            if (m_client->isClosed() || m_done)
                break;
            if (m_wanted && !m_wanted()) {
                fatal = failure;
                break;
            }
            continue;
        }
        fatal = failure;
        break;
    }
    close();
    if (fatal)
        fatal->raise();
}

QCoro::Task<void> Downloader::listenResponse(std::shared_ptr<HttpAnswer> answer, DataFn onData)
{
    auto self = shared_from_this();
    auto completion = std::make_shared<OneShot>();
    m_completion = completion;
    auto buffer = std::make_shared<QByteArray>();
    const qint64 minChunk = m_config->minChunkSize();
    auto pass = [this, buffer, onData] {
        if (buffer->isEmpty())
            return;
        // The buffer is emptied and the bytes are counted before onData runs, so a callback that
        // reads received() finds this chunk included.
        const QByteArray bytes = std::move(*buffer);
        buffer->clear();
        m_received += bytes.size();
        onData(bytes);
    };
    QObject context;
    QObject::connect(answer.get(), &ChunkSource::chunk, &context, [buffer, minChunk, pass](const QByteArray &b) {
        buffer->append(b);
        if (buffer->size() > minChunk)
            pass();
    });
    QObject::connect(answer.get(), &ChunkSource::finished, &context, [this, pass, completion] {
        pass();
        m_done = true;
        completion->complete();
    });
    QObject::connect(answer.get(), &ChunkSource::failed, &context, [this, pass, completion](const CacheErrorPtr &e) {
        pass();
        completion->completeError(std::make_shared<DownloadException>(e->toString().remove(u"Download Exception: "_s), m_sourceUrl));
    });
    m_answer = answer;
    // A pause() between two attempts found no answer to stop and only raised the count, so it is
    // applied to the new answer before the body starts.
    if (m_pauses > 0)
        answer->pause();
    answer->start();

    // Stall watchdog: fails the body when no bytes came between two ticks.
    QTimer watchdog;
    qint64 lastReceived = m_received;
    const auto timeout = m_config->global().stallTimeout;
    QObject::connect(&watchdog, &QTimer::timeout, &context, [&, completion, pass] {
        if (m_received != lastReceived) {
            lastReceived = m_received;
            return;
        }
        // A paused body is expected to be silent, so the tick is not held against it.
        if (m_pauses > 0)
            return;
        if (!buffer->isEmpty()) {
            // Bytes held back below the chunk size count as progress once; a body that then
            // stays silent is timed out at the next tick instead of waiting forever.
            pass();
            lastReceived = m_received;
            return;
        }
        watchdog.stop();
        completion->completeError(std::make_shared<DownloadTimedOutException>(timeout.count(), m_sourceUrl));
    });
    watchdog.start(timeout);

    CacheErrorPtr error;
    try {
        co_await completion->wait();
    } catch (...) {
        error = currentCacheError();
    }
    watchdog.stop();
    // Cut off before cancel(), so nothing the answer emits while ending reaches the buffer or the
    // completion.
    QObject::disconnect(answer.get(), nullptr, &context, nullptr);
    m_answer.reset();
    if (m_completion == completion)
        m_completion.reset();
    answer->cancel();
    // Bytes left below the chunk size are handed on even after a failure. That counts them in
    // m_received, and the next attempt does not fetch them twice.
    pass();
    if (error)
        error->raise();
}
