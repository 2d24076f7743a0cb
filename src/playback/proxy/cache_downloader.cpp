/*
 * Runs one download attempt and decides at its end whether the partial file holds the whole
 * source. The constructor picks the resume offset; download() then feeds arriving bytes to the
 * file and to the live data, and reports through the callbacks. Meanwhile processRequests()
 * answers readers from the file up to the current position and from live data after it, which
 * works only if the file is synced first. When the body ends, its length is established, if need
 * be by probing the source, and compared with the file size before the live data is closed.
 */
#include "playback/proxy/cache_downloader.h"

#include "playback/proxy/buffered_io_sink.h"
#include "playback/proxy/cache_config.h"
#include "playback/proxy/chunk_source.h"
#include "playback/proxy/custom_http_client.h"
#include "playback/proxy/downloader.h"
#include "playback/proxy/http_cache_stream.h"
#include "playback/proxy/one_shot.h"
#include "playback/proxy/stream_response.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include <unistd.h>

namespace {
// The writer thread gets the buffer at least this often, so a reader that reads the partial
// file back waits for little.
constexpr qint64 kHandOverBytes = 1 << 20;

// A missing partial file is created along with its directory. Kept bytes are resumed only if the
// source accepts ranges; otherwise the start is 0, which makes the sink truncate the file.
qint64 startPosition(const CacheMetadata &metadata)
{
    const QFileInfo info(metadata.files.partial);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        QFile f(metadata.files.partial);
        f.open(QIODevice::WriteOnly);
        return 0;
    }
    if (info.size() == 0)
        return 0;
    if (metadata.acceptsRangeRequests())
        return info.size();
    return 0;
}
} // namespace

CacheDownloader::CacheDownloader(CacheMetadata metadata, std::shared_ptr<StreamCacheConfig> config)
    : m_metadata(std::move(metadata)), m_config(std::move(config))
{
    // Downloader, sink and live data share this offset, so a byte's place in the file equals its
    // place in the source: with 4000 bytes kept, the next one requested is byte 4000.
    m_start = startPosition(m_metadata);
    m_downloader = std::make_shared<Downloader>(m_metadata.sourceUrl, m_start, std::nullopt, m_config);
    m_sink = std::make_unique<BufferedIOSink>(m_metadata.files.partial, m_start);
    m_live = new LiveBroadcast;
    m_live->setPosition(m_start);
    m_live->setFlusher([this] { flushForReaders(); });
    m_liveClosed = std::make_shared<OneShot>();
    m_nextFlush = m_start + flushStep();
    m_sourceLength = m_metadata.sourceLength();
}

CacheDownloader::~CacheDownloader()
{
    m_downloader->close();
    if (m_probe)
        m_probe->close();
    // The flusher holds a bare pointer to this object, and the live data survives until the event
    // loop deletes it, so the flusher has to go first.
    m_live->setFlusher(nullptr);
    m_live->close();
    m_live->deleteLater();
}

qint64 CacheDownloader::downloadPosition() const
{
    return m_start + m_downloader->received();
}

// A running probe counts as open, although the downloader has already ended by then.
bool CacheDownloader::isClosed() const
{
    return m_downloader->isClosed() && !m_probe;
}

bool CacheDownloader::updateProgress(qint64 position)
{
    std::optional<int> next;
    // Without a length, or with a length of 0, there is no percentage, which also avoids dividing
    // by zero. At 250 of 1000 bytes it is 25.
    if (m_sourceLength && *m_sourceLength >= 1)
        next = int(std::floor(double(position) / double(*m_sourceLength) * 100.0));
    const bool changed = next != m_percent;
    m_percent = next;
    return changed;
}

qint64 CacheDownloader::flushStep() const
{
    return std::min(m_config->maxBufferSize(), kHandOverBytes);
}

void CacheDownloader::flush()
{
    // The next mark counts from the current position: after a flush at 3 MiB with a step of 1 MiB,
    // onData flushes again once the position passes 4 MiB.
    m_nextFlush = downloadPosition() + flushStep();
    m_sink->flush();
}

void CacheDownloader::sync()
{
    m_nextFlush = downloadPosition() + flushStep();
    m_sink->sync();
}

void CacheDownloader::flushForReaders()
{
    // The live data calls this as a plain callback, so a write error is reported and ends the
    // download here instead of being thrown into the caller.
    try {
        sync();
    } catch (...) {
        if (m_onError)
            m_onError(currentCacheError());
        m_downloader->close();
    }
}

QCoro::Task<CacheDownloader::BodyEnd> CacheDownloader::probeBodyEnd(qint64 position, std::optional<CachedResponseHeaders> *found)
{
    auto self = shared_from_this();
    auto client = std::make_shared<CustomHttpClientzq>(m_config->global().connectTimeout);
    // Kept in a member so that cancel() can close the request while this coroutine is suspended.
    m_probe = client;
    // Stays unknown unless an answer proves something; a failed request or another status ends up
    // here too.
    BodyEnd end = BodyEnd::unknown;
    try {
        auto answer = co_await client->probeFrom(m_metadata.sourceUrl, position, m_config->combinedRequestHeaders());
        answer->cancel();
        const auto range = HttpRangeResponse::parse(answer->headers);
        if (answer->status == 416) {
            // Nothing from there on: the source ends where the body ended.
            if (range && range->sourceLength == position)
                end = BodyEnd::whole;
        } else if (answer->status == 206) {
            // The part must begin exactly at the position asked for, and a stated total must lie
            // beyond it. After 5000 bytes, "bytes 5000-7999/8000" shows that 3000 are still to
            // come.
            if (range && range->start == position && (!range->sourceLength || *range->sourceLength > position)) {
                end = BodyEnd::cutShort;
                HttpHeaderMap headers = CachedResponseHeaders::fromHttpResponse(answer->headers).headers();
                if (!headers.contains("accept-ranges"))
                    headers.set("accept-ranges", "bytes"); // it just answered one
                if (range->sourceLength)
                    *found = CachedResponseHeaders(headers);
            }
        } else if (answer->status == 200) {
            // The whole source again: a length of its own settles it.
            const CachedResponseHeaders headers = CachedResponseHeaders::fromHttpResponse(answer->headers);
            if (const auto length = headers.sourceLength()) {
                end = *length == position ? BodyEnd::whole : BodyEnd::cutShort;
                if (end == BodyEnd::cutShort)
                    *found = headers;
            }
        }
    } catch (...) {
    }
    client->close();
    if (m_probe == client)
        m_probe.reset();
    co_return end;
}

QCoro::Task<void> CacheDownloader::download(CacheDownloaderCallbacks cb)
{
    auto self = shared_from_this();
    m_onError = cb.onError;
    // Progress of a resumed file is reported before any byte arrives. The position goes with it
    // only above 20 percent: 300 of 1000 bytes reports both, 200 just the percentage.
    if (updateProgress(m_start)) {
        cb.onProgress(m_percent);
        if (m_percent && *m_percent > 20)
            cb.onPosition(m_start);
    }
    auto onData = [this, cb](const QByteArray &bytes) {
        if (!m_bodyStored)
            m_sink->add(bytes);
        m_live->add(bytes);
        const qint64 position = downloadPosition();
        cb.onPosition(position);
        if (updateProgress(position))
            cb.onProgress(m_percent);
        if (m_nextFlush < position) {
            try {
                flush();
            } catch (...) {
                cb.onError(currentCacheError());
                m_downloader->close();
            }
        }
    };
    auto onResponse = [this, cb](HttpAnswer &answer) {
        const CachedResponseHeaders headers = CachedResponseHeaders::fromHttpResponse(answer.headers);
        // Matters only when resuming: appending bytes of a changed source to the kept ones would
        // mix two contents in one file.
        if (m_start > 0 && m_metadata.headers && !m_metadata.headers->validate(headers))
            throw CacheSourceChangedException();
        m_sourceLength = headers.sourceLength();
        m_acceptsRanges = m_sourceLength.has_value() && headers.acceptsRangeRequests();
        m_answerChunked = answer.headers.value("transfer-encoding").toLower().contains("chunked");
        m_answerLength = parseNonNegativeInt(QString::fromLatin1(answer.headers.value("content-length")).trimmed());
        // Content-length covers this answer alone, so the end check subtracts this position:
        // resumed at 4000 with 1000 announced, the body is complete at 5000.
        m_answerStart = downloadPosition();
        cb.onHeaders(headers);
        // Where the answer's reader can, it writes the body to the file before passing it on:
        // what the sink holds goes first.
        m_sink->sync();
        m_bodyStored = answer.storeBodyAt(m_metadata.files.partial, downloadPosition(), [this, cb](const CacheErrorPtr &error) {
            cb.onError(error);
            m_downloader->close();
        });
        m_live->setChunksStored(m_bodyStored);
    };

    // An invalid cache is remembered and raised on the last line, so that the sink and the live
    // data are closed first. Other errors are reported at once, and the file is still checked, as
    // it may be complete.
    CacheErrorPtr invalid;
    bool finishStep = true;
    // A listener on the live data counts as a waiting reader, even if the owner's own check says
    // no.
    if (cb.wanted)
        m_downloader->setWanted([this, wanted = cb.wanted] { return wanted() || (m_live && m_live->hasListener()); });
    try {
        co_await m_downloader->download(onData, cb.onError, onResponse);
    } catch (...) {
        auto error = currentCacheError();
        if (error->isInvalidCache()) {
            invalid = error;
            finishStep = false;
        } else {
            cb.onError(error);
        }
    }
    // A stored body may have reached the file further than it was passed on.
    if (m_bodyStored)
        ::truncate(QFile::encodeName(m_metadata.files.partial).constData(), downloadPosition());
    bool cutShort = false, unproven = false;
    if (finishStep && !m_sourceLength && m_downloader->isDone()) {
        const qint64 position = downloadPosition();
        if (m_answerChunked || (m_answerLength && position - m_answerStart == *m_answerLength)) {
            m_sourceLength = position;
        } else {
            // Ended by closing the connection: a cut looks the same as the end.
            flushForReaders();
            std::optional<CachedResponseHeaders> found;
            const BodyEnd end = co_await probeBodyEnd(position, &found);
            // Has to be asked after the probe, because cancel() may have run while it was awaited;
            // the result then no longer counts.
            if (m_cancelled) {
                finishStep = false;
            } else if (end == BodyEnd::whole) {
                m_sourceLength = position;
            } else if (end == BodyEnd::cutShort) {
                cutShort = true;
                m_retryAtOnce = true;
                if (found)
                    cb.onHeaders(*found);
            } else {
                unproven = true;
            }
        }
    }
    if (finishStep) {
        try {
            // The size is meaningful only once the writer has caught up.
            m_sink->sync();
            const qint64 size = QFileInfo(m_metadata.files.partial).size();
            const qint64 position = downloadPosition();
            // A file as long as the source is finished. A size that differs from the counted
            // position means file and count disagree, so the cache is invalid. If they agree but
            // fall short of a known length, nothing is reported here and the bytes stay for a
            // later attempt to resume.
            if (m_sourceLength && size == *m_sourceLength)
                cb.onFinished();
            else if (size != position)
                invalid = std::make_shared<InvalidCacheLengthException>(size, position);
            else if (unproven)
                cb.onUnprovenEnd(position);
        } catch (...) {
            cb.onError(currentCacheError());
        }
    }
    // Listeners must get the error before the live data closes, so that they can tell a broken
    // download from a regular end.
    if ((!m_downloader->isDone() || cutShort || m_cancelled) && m_live->hasListener())
        m_live->addError(std::make_shared<DownloadStoppedException>(m_metadata.sourceUrl));
    m_sink->close();
    m_live->close();
    // Releases waitClosed(), so it comes after both closes.
    m_liveClosed->complete();
    if (invalid)
        invalid->raise();
}

void CacheDownloader::processRequests(const QList<std::shared_ptr<StreamRequest>> &requests)
{
    // Paused so that the position cannot move between the sync and the building of the responses:
    // each takes the file up to that position and live data from there, without gap or overlap.
    m_downloader->pause();
    try {
        sync();
        if (m_downloader->isClosed())
            throw DownloadStoppedException(m_metadata.sourceUrl);
        for (const auto &request : requests) {
            auto response = StreamResponse::fromCacheStream(request->range, m_metadata.files.partial, m_live,
                                                            downloadPosition(), m_sourceLength, m_metadata.sourceUrl);
            // A request that was completed elsewhere has no use for the new response, which is
            // cancelled so that it does not linger.
            if (!request->isComplete())
                request->complete(response);
            else
                response->cancel();
        }
    } catch (...) {
        const auto error = currentCacheError();
        // Requests answered before the failure keep their response; the rest get the error. As
        // everything is caught, resume() below is reached on this path too.
        for (const auto &request : requests) {
            if (!request->isComplete())
                request->completeError(error);
        }
    }
    m_downloader->resume();
}

void CacheDownloader::cancel()
{
    // Set before closing, so that download() finds it when the closed downloader or probe lets it
    // continue.
    m_cancelled = true;
    m_downloader->close();
    if (m_probe)
        m_probe->close();
}

// Completes only when download() reaches its closing steps, so an attempt that was never started
// must not be waited for.
QCoro::Task<void> CacheDownloader::waitClosed()
{
    auto self = shared_from_this();
    auto done = m_liveClosed;
    try {
        co_await done->wait();
    } catch (...) {
    }
}
