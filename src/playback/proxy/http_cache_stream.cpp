/*
 * Serves byte ranges of one source from its cache files and shares a single running download among
 * all readers that have to wait. request() answers from a file when it can; otherwise it queues
 * the range and makes sure download() runs. runDownload() loops over CacheDownloader attempts,
 * whose callbacks feed headers, position, progress and errors back into the stream, and these
 * settle the queued requests and length waiters. The retain count keeps that loop going: at zero
 * it ends, and dispose() fails whatever still waits. Coroutines hold a shared pointer to the
 * stream, so it outlives their suspensions.
 */
#include "playback/proxy/http_cache_stream.h"

#include "playback/proxy/cache_config.h"
#include "playback/proxy/cache_downloader.h"
#include "playback/proxy/one_shot.h"
#include "playback/proxy/stream_response.h"

#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotimer.h>

#include <algorithm>

using namespace Qt::StringLiterals;

// ---- StreamRequest ----

StreamRequest::StreamRequest(IntRange r) : range(r), m_done(std::make_shared<OneShot>())
{
}

// The first answer wins: once the one-shot is complete, a later response is dropped and m_response
// stays as it was. The response is stored before the one-shot completes because result() reads it
// as soon as it wakes.
void StreamRequest::complete(std::shared_ptr<StreamResponse> response)
{
    if (m_done->isComplete())
        return;
    m_response = std::move(response);
    m_done->complete();
}

void StreamRequest::completeError(const CacheErrorPtr &error)
{
    m_done->completeError(error);
}

bool StreamRequest::isComplete() const
{
    return m_done->isComplete();
}

// Reads m_response after the suspension, so the caller must keep the request alive until then;
// HttpCacheStream::request() does so with its local shared pointer.
QCoro::Task<std::shared_ptr<StreamResponse>> StreamRequest::result()
{
    auto done = m_done;
    co_await done->wait();
    co_return std::shared_ptr<StreamResponse>(m_response); // a copy: QCoro moves from lvalues
}

// ---- HttpCacheStream ----

HttpCacheStream::HttpCacheStream(QUrl sourceUrl, QUrl cacheUrl, CacheFiles files, std::shared_ptr<StreamCacheConfig> config)
    : m_sourceUrl(std::move(sourceUrl)), m_cacheUrl(std::move(cacheUrl)), m_config(std::move(config))
    , m_metadata(CacheMetadata::construct(files, m_sourceUrl))
{
    if (keptLength())
        updateCacheProgress();
}

HttpCacheStream::~HttpCacheStream()
{
    if (m_downloader)
        m_downloader->cancel();
}

QString HttpCacheStream::toString() const
{
    return u"HttpCacheStream{sourceUrl: %1, cacheUrl: %2, cacheFile: %3}"_s.arg(m_sourceUrl.toString(),
                                                                                m_cacheUrl.toString(), m_metadata.files.complete);
}

// An empty file at the final path does not count as cached.
bool HttpCacheStream::isCached() const
{
    const QFileInfo info(m_metadata.files.complete);
    return info.isFile() && info.size() > 0;
}

void HttpCacheStream::updateCacheProgress()
{
    publishProgress(m_metadata.cacheProgress());
}

// A value of exactly 1.0 means the complete file is in place: every queued request is then
// answered from it. The signal goes out only when the value changes and the stream is not
// disposed.
void HttpCacheStream::publishProgress(std::optional<double> value)
{
    if (value && *value == 1.0) {
        // The queue is swapped out before anything is answered, so a request added meanwhile lands
        // in the new list and not in the one being iterated.
        const auto pending = std::exchange(m_pending, {});
        for (const auto &request : pending)
            request->complete(StreamResponse::fromFile(request->range, m_metadata.files.complete, keptLength()));
        settleLengthWaiters();
    }
    if (value != m_progress && !m_disposed) {
        m_progress = value;
        Q_EMIT progressChanged(value);
    }
}

void HttpCacheStream::failPending(const CacheErrorPtr &error)
{
    const auto pending = std::exchange(m_pending, {});
    for (const auto &request : pending)
        request->completeError(error);
    settleLengthWaiters(error);
}

void HttpCacheStream::settleLengthWaiters(const CacheErrorPtr &error)
{
    const auto waiters = std::exchange(m_lengthWaiters, {});
    for (const auto &waiter : waiters) {
        if (error)
            waiter->completeError(error);
        else
            waiter->complete();
    }
}

// Once m_unprovenLength is set, keptLength() falls back to it, and request() and download() use
// the partial file without starting another download. It lives in memory only and is cleared by
// resetCache().
void HttpCacheStream::endUnproven(qint64 length)
{
    m_unprovenLength = length;
    const auto pending = std::exchange(m_pending, {});
    for (const auto &request : pending) {
        if (request->range.exceeds(length)) {
            request->completeError(std::make_shared<CacheRangeError>(
                u"RangeError: Invalid value: Not in inclusive range 0..%1: %2"_s.arg(length).arg(request->range.end.value_or(request->range.start))));
        } else {
            request->complete(StreamResponse::fromFile(request->range, m_metadata.files.partial, length));
        }
    }
    settleLengthWaiters();
}

// Waiting readers fail in any case; the signal is only for a stream that is still retained and not
// disposed.
void HttpCacheStream::addError(const CacheErrorPtr &error)
{
    failPending(error);
    if (m_retainCount > 0 && !m_disposed)
        Q_EMIT errorAdded(error);
}

// When the length changes, queued ranges that no longer fit fail here. With a new length of 300,
// for example, a queued range ending at 500 gets a CacheRangeError naming 500, while the others
// stay queued.
void HttpCacheStream::setCachedResponseHeaders(const CachedResponseHeaders &headers)
{
    const auto oldLength = keptLength();
    const auto newLength = headers.sourceLength();
    if (!m_pending.isEmpty() && newLength && newLength != oldLength) {
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if ((*it)->range.exceeds(*newLength)) {
                const qint64 value = (*it)->range.end.value_or((*it)->range.start);
                (*it)->completeError(std::make_shared<CacheRangeError>(
                    u"RangeError: Invalid value: Not in inclusive range 0..%1: %2"_s.arg(*newLength).arg(value)));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_metadata = m_metadata.copyWith(headers);
    m_metadata.save();
    if (keptLength())
        settleLengthWaiters();
}

QCoro::Task<std::shared_ptr<StreamResponse>> HttpCacheStream::request(std::optional<qint64> start, std::optional<qint64> end)
{
    auto self = shared_from_this();
    if (m_disposed)
        throw CacheStreamDisposedException(m_sourceUrl);
    const IntRange range = IntRange::make(start, end, keptLength());
    // A complete file takes precedence, and its size on disk is used as the length, not the one in
    // the metadata.
    if (isCached())
        co_return StreamResponse::fromFile(range, m_metadata.files.complete, QFileInfo(m_metadata.files.complete).size());
    if (m_unprovenLength)
        co_return StreamResponse::fromFile(range, m_metadata.files.partial, m_unprovenLength);
    auto request = std::make_shared<StreamRequest>(range);
    m_pending.append(request);
    if (!m_running)
        download();
    co_return co_await request->result();
}

QCoro::Task<std::optional<qint64>> HttpCacheStream::waitForLength()
{
    auto self = shared_from_this();
    if (m_disposed)
        throw CacheStreamDisposedException(m_sourceUrl);
    if (!isCached() && !keptLength()) {
        auto waiter = std::make_shared<OneShot>();
        m_lengthWaiters.append(waiter);
        if (!m_running)
            download();
        co_await waiter->wait();
    }
    if (isCached())
        co_return std::optional<qint64>(QFileInfo(m_metadata.files.complete).size());
    co_return keptLength();
}

// Callers share one run: whoever comes while m_running is set waits on the same one-shot and gets
// the same outcome. The local copy is needed because runDownload() resets m_running when it ends.
QCoro::Task<QString> HttpCacheStream::download()
{
    auto self = shared_from_this();
    if (m_running) {
        auto running = m_running;
        co_await running->wait();
        co_return QString(m_metadata.files.complete); // a copy: QCoro moves from lvalues
    }
    if (m_disposed)
        throw CacheStreamDisposedException(m_sourceUrl);
    if (m_unprovenLength)
        co_return QString(m_metadata.files.partial);
    auto result = std::make_shared<OneShot>();
    // Set before runDownload() is called, since a QCoro task starts running at once. Set
    // afterwards, a run that ended without suspending would leave m_running pointing at a finished
    // run.
    m_running = result;
    runDownload(result);
    co_await result->wait();
    co_return QString(m_metadata.files.complete); // a copy: QCoro moves from lvalues
}

// Hands the downloader, in one call, each queued request that starts at or before the position. A
// request further ahead stays queued unless the gap is over the threshold and the source accepts
// ranges; then it gets a download of its own. At position 1000 with a threshold of 500, a start of
// 1400 waits and a start of 1600 is split off.
void HttpCacheStream::onPosition(qint64 position)
{
    if (m_pending.isEmpty() || !m_downloader)
        return;
    auto downloader = m_downloader;
    const auto threshold = downloader->acceptsRangeRequests() ? m_config->rangeRequestSplitThreshold() : std::nullopt;
    QList<std::shared_ptr<StreamRequest>> collected;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const auto &request = *it;
        if (request->range.start > position) {
            if (threshold && request->range.start - position > *threshold) {
                request->complete(StreamResponse::fromDownload(m_sourceUrl, request->range, keptLength(), m_config));
                it = m_pending.erase(it);
            } else {
                ++it;
            }
            continue;
        }
        collected.append(request);
        it = m_pending.erase(it);
    }
    if (!collected.isEmpty())
        downloader->processRequests(collected);
}

QCoro::Task<void> HttpCacheStream::runDownload(std::shared_ptr<OneShot> result)
{
    auto self = shared_from_this();
    while (m_retainCount > 0 && !result->isComplete()) {
        updateCacheProgress();
        if (m_progress == 1.0) {
            result->complete();
            break;
        }
        // Each attempt gets a new downloader built from the current metadata, so headers stored or
        // dropped by the previous attempt take effect.
        auto downloader = std::make_shared<CacheDownloader>(m_metadata, m_config);
        m_downloader = downloader;
        bool finished = false;
        CacheDownloaderCallbacks cb;
        cb.onFinished = [this, downloader, &finished] {
            const qint64 position = downloader->downloadPosition();
            const auto kept = keptLength();
            // The number of bytes received becomes the source length when it differs from the
            // known one, or when the source takes no range requests. If no length was known and
            // 5000 bytes arrived, 5000 is stored.
            if (kept != position || !downloader->acceptsRangeRequests()) {
                const CachedResponseHeaders base = m_metadata.headers.value_or(CachedResponseHeaders());
                setCachedResponseHeaders(base.setSourceLength(position));
            }
            // QFile::rename does not overwrite an existing file, so an old complete file has to go
            // first.
            QFile::remove(m_metadata.files.complete);
            QFile::rename(m_metadata.files.partial, m_metadata.files.complete);
            finished = true;
        };
        cb.onError = [this](const CacheErrorPtr &error) { addError(error); };
        cb.onHeaders = [this](const CachedResponseHeaders &headers) { setCachedResponseHeaders(headers); };
        cb.onUnprovenEnd = [this](qint64 length) { endUnproven(length); };
        cb.wanted = [this] { return readerWaits(); };
        cb.onPosition = [this, downloader](qint64 position) {
            // Ignores positions from a downloader that is no longer the current one.
            if (m_downloader == downloader)
                onPosition(position);
        };
        // Capped at 0.99 because 1.0 makes publishProgress() answer from the complete file, which
        // exists only after the rename. The loop's next pass publishes the final value through
        // updateCacheProgress().
        cb.onProgress = [this](std::optional<int> percent) {
            if (!percent)
                publishProgress(std::nullopt);
            else
                publishProgress(std::clamp(*percent / 100.0, 0.0, 0.99));
        };
        CacheErrorPtr failure;
        const qint64 startedAt = downloader->downloadPosition();
        try {
            co_await downloader->download(cb);
        } catch (...) {
            failure = currentCacheError();
        }
        // Compared with where this attempt began, not with zero, since a resumed download may
        // start part way in. Any new byte ends the row of failures.
        if (downloader->downloadPosition() > startedAt)
            m_failures = 0;
        bool keepOn = true;
        if (failure) {
            const bool invalid = failure->isInvalidCache();
            if (invalid)
                co_await resetCache();
            if (m_retainCount > 0) {
                // This empties both waiting lists, so backOff() below lets the loop go on only if
                // a reader has asked again by the end of the delay.
                addError(failure);
                // A cache found stale is fetched again from the start: the source answered.
                if (invalid)
                    co_await QCoro::sleepFor(m_config->global().retryDelay);
                else
                    keepOn = co_await backOff(++m_failures);
            }
        } else if (m_unprovenLength) {
            result->complete();
        } else if (!finished && m_retainCount > 0 && !downloader->wasCancelled() && !downloader->retryAtOnce()) {
            // The attempt failed without a retry of its own (no connection).
            keepOn = co_await backOff(++m_failures);
        }
        if (m_downloader == downloader)
            m_downloader.reset();
        if (!keepOn)
            break;
    }
    // Reached without a result when the stream was released or no reader was left after a
    // back-off. Callers of download() and remaining readers then get DownloadStoppedException.
    if (!result->isComplete()) {
        if (m_progress == 1.0) {
            result->complete();
        } else {
            auto stopped = std::make_shared<DownloadStoppedException>(m_sourceUrl);
            result->completeError(stopped);
            if (m_retainCount > 0)
                addError(stopped);
            else
                failPending(stopped);
        }
    }
    if (m_running == result)
        m_running.reset();
    // Waiters still left wake without an error, and waitForLength() returns none if no length is
    // known.
    settleLengthWaiters();
}

// Expects failures to be at least 1, as both callers increment before the call. Capping the shift
// at 4 keeps the delay from growing further in a long row of failures.
QCoro::Task<bool> HttpCacheStream::backOff(int failures)
{
    auto self = shared_from_this();
    // Instead of hammering the source: 1, 2, 4, 8, then 16 times the retry delay.
    const auto delay = m_config->global().retryDelay * (1 << std::min(failures - 1, 4));
    co_await QCoro::sleepFor(delay);
    // A source nothing reads any more (the player gave it up) is not fetched again until a
    // reader asks for it.
    co_return readerWaits();
}

bool HttpCacheStream::readerWaits() const
{
    return !m_pending.isEmpty() || !m_lengthWaiters.isEmpty();
}

// Drops headers, unproven length, progress and files together, so keptLength() no longer reports a
// length from the old content. A new download is started only when no run is active; an active
// runDownload() loop makes the next attempt itself.
QCoro::Task<void> HttpCacheStream::resetCache()
{
    auto self = shared_from_this();
    if (m_downloader && !m_downloader->isClosed())
        m_downloader->cancel();
    m_metadata = m_metadata.withoutHeaders();
    m_unprovenLength.reset();
    publishProgress(std::nullopt);
    m_metadata.files.deleteFiles();
    if (!m_running && !m_pending.isEmpty())
        download();
    co_return;
}

// Also revives a stream whose count has dropped to zero while dispose() still waits for the
// downloader to close.
void HttpCacheStream::retain()
{
    if (m_disposed)
        throw CacheStreamDisposedException(m_sourceUrl);
    m_retainCount = m_retainCount <= 0 ? 1 : m_retainCount + 1;
}

// Only the last holder disposes: a count of 3 just becomes 2.
QCoro::Task<void> HttpCacheStream::dispose()
{
    auto self = shared_from_this();
    if (m_disposed)
        co_return;
    if (m_retainCount > 1) {
        --m_retainCount;
        co_return;
    }
    m_retainCount = 0;
    if (auto downloader = m_downloader) {
        downloader->cancel();
        co_await downloader->waitClosed();
        // The wait above gives others a chance to run: a retain() in that time cancels the
        // disposal, and a second dispose() may already have finished it, which the next check
        // catches.
        if (m_retainCount > 0)
            co_return;
    }
    if (m_disposed)
        co_return;
    failPending(std::make_shared<CacheStreamDisposedException>(m_sourceUrl));
    m_disposed = true;
    Q_EMIT disposed();
}
