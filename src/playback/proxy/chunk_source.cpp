/*
 * Delivers bytes as chunk signals from a file, from a file followed by a running download, or from
 * a direct HTTP request. A source is started once, can be paused, and reports its end through
 * finished or failed, while cancel ends it without either. The combined stream sends its file part
 * first and meanwhile holds the live bytes, switching to reading them back from the partial file
 * when the reader falls too far behind. A handler may pause, cancel or delete a stream during a
 * signal, so flags are set before signals go out and the loops check that their object still
 * exists.
 */
#include "playback/proxy/chunk_source.h"

#include "playback/proxy/custom_http_client.h"

#include <QTimer>

using namespace Qt::StringLiterals;

// ---- LiveBroadcast / LiveSubscription ----

void LiveBroadcast::close()
{
    if (m_closed)
        return;
    // Set before the signal, so a listener asking isClosed gets true and a nested close does
    // nothing.
    m_closed = true;
    Q_EMIT closed();
}

// ---- ByteLimitSink ----

QByteArray ByteLimitSink::take(const QByteArray &bytes, bool *done)
{
    *done = false;
    // Strictly less, so the chunk that exactly reaches the limit already reports done. With limit
    // 100 and count 90, 5 bytes pass with count 95; 20 bytes would be cut to 10 and end the
    // stream.
    if (count + bytes.size() < limit) {
        count += bytes.size();
        return bytes;
    }
    const qint64 rest = limit - count;
    count = limit;
    *done = true;
    return rest > 0 ? bytes.left(rest) : QByteArray();
}

// ---- FileChunkSource ----

FileChunkSource::FileChunkSource(QString path, qint64 start, std::optional<qint64> end, qint64 chunkSize)
    : m_path(std::move(path)), m_pos(start), m_end(end), m_chunkSize(chunkSize)
{
}

void FileChunkSource::start()
{
    if (m_started)
        return;
    m_started = true;
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_pos)) {
        m_done = true;
        auto error = std::make_shared<CacheStreamError>(u"FileSystemException: Cannot open file, path = '%1'"_s.arg(m_path));
        // Posted to the event loop so that failed arrives after start has returned; with this as
        // context, it is dropped if the source is deleted first. Since m_done is already set, a
        // resume in between reads nothing.
        QTimer::singleShot(0, this, [this, error] { Q_EMIT failed(error); });
        return;
    }
    pump();
}

void FileChunkSource::resume()
{
    // Before start this only clears the flag, and start then begins reading.
    m_paused = false;
    if (m_started)
        pump();
}

void FileChunkSource::cancel()
{
    // Stops a pump loop that is running further up the stack when a chunk handler cancels.
    m_done = true;
    m_file.close();
}

void FileChunkSource::pump()
{
    // A chunk handler may call resume, which leads back here; the outer loop then simply carries
    // on, and chunks stay in order.
    if (m_pumping)
        return;
    m_pumping = true;
    QPointer<FileChunkSource> self(this);
    // self is tested first because the members must not be touched once a handler has deleted the
    // source.
    while (self && !m_paused && !m_done) {
        // Small first reads get the first bytes out at once; later ones grow to the chunk size.
        qint64 want = std::min(m_chunkSize, m_nextRead);
        // The wish grows fourfold per round until it meets m_chunkSize.
        m_nextRead = std::min(m_chunkSize, m_nextRead * 4);
        // m_end is exclusive: at position 90 with end 100, at most 10 bytes are read, and the next
        // round finds nothing left and finishes.
        if (m_end)
            want = std::min(want, *m_end - m_pos);
        if (want <= 0) {
            m_done = true;
            m_file.close();
            Q_EMIT finished();
            break;
        }
        qint64 n = 0;
        // n keeps the raw result of QFile::read, which tells an error (-1) from the end of the
        // file (0); the returned bytes alone would not.
        const QByteArray bytes = m_buffers.read(want, [this, &n](char *to, qint64 max) { return n = m_file.read(to, max); });
        if (n < 0) {
            m_done = true;
            Q_EMIT failed(std::make_shared<CacheStreamError>(u"FileSystemException: "_s + m_file.errorString()));
            break;
        }
        if (n == 0) {
            m_done = true;
            m_file.close();
            Q_EMIT finished();
            break;
        }
        // Advanced by what was really read, which may be less than want.
        m_pos += n;
        Q_EMIT chunk(bytes);
    }
    if (self)
        m_pumping = false;
}

// ---- CombinedCacheStream ----

namespace {
// 1 << 20 is 1048576 bytes, the most that one read-back asks for; a pause or cancel takes effect
// between such pieces.
constexpr qint64 kCombinedReadBackChunk = 1 << 20;
} // namespace

// m_next is the position of the next live byte to deliver and m_liveAt the end of the live bytes
// received. Both begin at position, and their difference is what the reader is still owed.
CombinedCacheStream::CombinedCacheStream(std::shared_ptr<FileChunkSource> filePart, QString partialFile, qint64 position,
                                         LiveBroadcast *live, std::optional<qint64> liveLimit, QUrl sourceUrl)
    : m_file(std::move(filePart)), m_partialFile(std::move(partialFile)), m_live(live), m_sourceUrl(std::move(sourceUrl))
    , m_next(position), m_liveAt(position)
{
    if (liveLimit)
        m_limit = ByteLimitSink{*liveLimit, 0};
    // The file part covers the whole request, so the stream never listens to the download and ends
    // without an error.
    if (m_limit && m_limit->limit <= 0) {
        m_liveEnded = true;
        m_limitReached = true;
    } else if (!m_live || m_live->isClosed()) {
        // The file part is still delivered; the error follows after it.
        m_liveEnded = true;
        m_liveError = std::make_shared<DownloadStoppedException>(m_sourceUrl);
    } else {
        // Listening begins at construction, not at start, so bytes broadcast before the file part
        // is through are not missed. The count is taken back in detachLive.
        ++m_live->m_listeners;
        m_c1 = connect(m_live, &LiveBroadcast::chunk, this, &CombinedCacheStream::onLive);
        m_c2 = connect(m_live, &LiveBroadcast::failed, this, [this](const CacheErrorPtr &e) { onLiveEnded(e); });
        m_c3 = connect(m_live, &LiveBroadcast::closed, this, [this] { onLiveEnded(nullptr); });
    }
    connect(m_file.get(), &ChunkSource::chunk, this, [this](const QByteArray &b) {
        if (!m_closed)
            Q_EMIT chunk(b);
    });
    connect(m_file.get(), &ChunkSource::failed, this, [this](const CacheErrorPtr &e) { closeOnce(e); });
    connect(m_file.get(), &ChunkSource::finished, this, [this] {
        m_fileDone = true;
        drain();
    });
}

CombinedCacheStream::~CombinedCacheStream()
{
    detachLive();
}

void CombinedCacheStream::detachLive()
{
    // The connections double as the mark of being counted: clearing them makes a second call
    // harmless, so m_listeners drops once per stream.
    if (m_c1 || m_c2 || m_c3) {
        disconnect(m_c1);
        disconnect(m_c2);
        disconnect(m_c3);
        m_c1 = m_c2 = m_c3 = {};
        if (m_live)
            --m_live->m_listeners;
    }
}

void CombinedCacheStream::onLiveEnded(const CacheErrorPtr &error)
{
    if (error && !m_liveError)
        m_liveError = error;
    m_liveEnded = true;
    detachLive();
    // Bytes already received still go out first, because drain closes only when nothing is owed.
    drain();
}

void CombinedCacheStream::onLive(const QByteArray &bytes)
{
    if (m_closed || m_limitReached)
        return;
    QByteArray pass = bytes;
    if (m_limit) {
        bool done = false;
        pass = m_limit->take(bytes, &done);
        if (done) {
            m_limitReached = true;
            m_liveEnded = true;
            detachLive();
        }
    }
    // Counts the bytes even if they are not held below, so drain knows how far to read back.
    m_liveAt += pass.size();
    if (!m_spilled && m_heldBytes + pass.size() > maxHeldBytes) {
        // The reader is behind: drop what is held and read it back from the partial file, which
        // the download writes the same bytes to. The file stays open, so a rename of the
        // finished file does not matter.
        if (!m_readBack.isOpen()) {
            m_readBack.setFileName(m_partialFile);
            // Unbuffered, so that reads go to the file itself and see what the download has added
            // since.
            if (!m_readBack.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                closeOnce(std::make_shared<CacheStreamError>(u"FileSystemException: Cannot open file, path = '%1'"_s.arg(m_partialFile)));
                return;
            }
        }
        // The present chunk is not held either: the next block skips it, and the read-back covers
        // it because m_liveAt already includes it.
        m_spilled = true;
        m_held.clear();
        m_heldBytes = 0;
    }
    if (!m_spilled && !pass.isEmpty()) {
        m_held.append(pass);
        m_heldBytes += pass.size();
    }
    drain();
}

// Reads up to want bytes at m_next in two attempts. If 100 are wanted and the file yields 60, a
// flush is requested and the second attempt asks for the other 40. A short result is fine; an
// empty one makes drain give up.
QByteArray CombinedCacheStream::readBack(qint64 want, CacheErrorPtr *error)
{
    return m_buffers.read(want, [this, error](char *to, qint64 max) -> qint64 {
        qint64 got = 0;
        for (int attempt = 0; attempt < 2 && got < max; ++attempt) {
            if (attempt == 1) {
                // Not written yet: the download writes what it holds now.
                if (!m_live)
                    break;
                m_live->requestFlush();
            }
            const qint64 n = m_readBack.seek(m_next + got) ? m_readBack.read(to + got, max - got) : -1;
            if (n < 0) {
                *error = std::make_shared<CacheStreamError>(u"FileSystemException: "_s + m_readBack.errorString());
                return -1;
            }
            got += n;
        }
        return got;
    });
}

void CombinedCacheStream::drain()
{
    // Live bytes wait until the file part is finished, which keeps the order. m_draining stops a
    // handler or a live chunk arriving during a signal from starting a second loop.
    if (m_closed || !m_started || !m_fileDone || m_draining)
        return;
    m_draining = true;
    QPointer<CombinedCacheStream> self(this);
    while (!m_paused && !m_closed && m_next < m_liveAt) {
        QByteArray bytes;
        if (m_spilled) {
            CacheErrorPtr error;
            bytes = readBack(std::min(kCombinedReadBackChunk, m_liveAt - m_next), &error);
            if (bytes.isEmpty()) {
                // Neither held nor written: the download lost them.
                m_draining = false;
                // The most specific cause wins: the read error, then the download's own error,
                // then a plain stop. The return matters, as a handler may have deleted the stream.
                closeOnce(error ? error : m_liveError ? m_liveError : std::make_shared<DownloadStoppedException>(m_sourceUrl));
                return;
            }
            // Decided before the chunk goes out, so live bytes arriving during the signal are
            // held. With m_next 300 and m_liveAt 500, a read of 200 bytes catches up.
            if (m_next + bytes.size() >= m_liveAt)
                m_spilled = false; // caught up: live bytes are held again
        } else {
            // Never empty here: while not spilled, the held bytes are exactly those between m_next
            // and m_liveAt.
            bytes = m_held.takeFirst();
            m_heldBytes -= bytes.size();
        }
        m_next += bytes.size();
        Q_EMIT chunk(bytes);
        if (!self)
            return;
    }
    m_draining = false;
    // Reaching the limit is a normal end even if the download failed.
    if (!m_closed && m_next >= m_liveAt && m_liveEnded)
        closeOnce(m_limitReached ? nullptr : m_liveError);
}

void CombinedCacheStream::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    m_file->start();
}

void CombinedCacheStream::pause()
{
    m_paused = true;
    // After the file part the flag alone suffices: drain stops, and live bytes go on being held or
    // spilled.
    if (!m_fileDone)
        m_file->pause();
}

void CombinedCacheStream::resume()
{
    m_paused = false;
    if (!m_started)
        return;
    if (!m_fileDone)
        m_file->resume();
    else
        drain();
}

void CombinedCacheStream::release()
{
    // Set first, so signals caused by the clean-up below are ignored.
    m_closed = true;
    detachLive();
    m_file->cancel();
    m_held = {};
    m_heldBytes = 0;
    m_readBack.close();
}

void CombinedCacheStream::closeOnce(const CacheErrorPtr &error)
{
    if (m_closed)
        return;
    // Released before the signal, since its handler may delete the stream.
    release();
    if (error && m_started)
        Q_EMIT failed(error);
    else if (m_started)
        Q_EMIT finished();
}

void CombinedCacheStream::cancel()
{
    if (m_closed)
        return;
    release();
}

void CombinedCacheStream::cancelWithError()
{
    closeOnce(std::make_shared<CacheStreamError>(u"Stream cancelled"_s));
}

// ---- LiveDownloadStream ----

LiveDownloadStream::LiveDownloadStream(QUrl sourceUrl, IntRange range, std::shared_ptr<StreamCacheConfig> config)
    : m_sourceUrl(std::move(sourceUrl)), m_range(range), m_config(std::move(config))
{
}

LiveDownloadStream::~LiveDownloadStream()
{
    if (m_client)
        m_client->close();
}

namespace {
// The arguments are taken by value because the coroutine can outlive the call to start. Both
// callbacks use the raw stream pointer, so each runs only after the check that the stream still
// exists.
QCoro::Task<void> runLiveDownload(QPointer<LiveDownloadStream> stream, std::shared_ptr<CustomHttpClientzq> client,
                                  QUrl url, IntRange range, HttpHeaderMap headers,
                                  std::function<void(std::shared_ptr<HttpAnswer>)> onAnswer,
                                  std::function<void(CacheErrorPtr)> onError)
{
    try {
        auto answer = co_await client->getUrl(url, range, headers);
        if (!stream || client->isClosed()) {
            // The stream went away or was closed during the wait, so the answer has no reader.
            answer->cancel();
            co_return;
        }
        onAnswer(answer);
    } catch (...) {
        auto error = currentCacheError();
        // A closed client means the stream has ended already, so the resulting error is not
        // reported.
        if (stream && !client->isClosed())
            onError(error);
    }
}
} // namespace

void LiveDownloadStream::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    m_client = std::make_shared<CustomHttpClientzq>(m_config->global().connectTimeout);
    QPointer<LiveDownloadStream> self(this);
    runLiveDownload(self, m_client, m_sourceUrl, m_range, m_config->combinedRequestHeaders(),
        [this](std::shared_ptr<HttpAnswer> answer) {
            m_answer = std::move(answer);
            connect(m_answer.get(), &ChunkSource::chunk, this, [this](const QByteArray &b) {
                if (!m_closed)
                    Q_EMIT chunk(b);
            });
            connect(m_answer.get(), &ChunkSource::failed, this, [this](const CacheErrorPtr &e) {
                if (m_closed)
                    return;
                // Closing first blocks further signals from this answer, and nothing is touched
                // after failed, whose handler may delete the stream.
                closeOnce();
                Q_EMIT failed(e);
            });
            connect(m_answer.get(), &ChunkSource::finished, this, [this] {
                if (m_closed)
                    return;
                closeOnce();
                Q_EMIT finished();
            });
            // Pauses made before the answer arrived were only counted; they are applied now,
            // before it starts.
            if (m_pauses > 0)
                m_answer->pause();
            m_answer->start();
        },
        [this](const CacheErrorPtr &error) {
            if (m_closed)
                return;
            closeOnce();
            Q_EMIT failed(error);
        });
}

void LiveDownloadStream::pause()
{
    // Pauses are counted here, not flagged: two calls need two resumes before data flows again.
    ++m_pauses;
    if (m_answer)
        m_answer->pause();
}

void LiveDownloadStream::resume()
{
    // A resume without a pause is ignored, so it cannot cancel out a later one.
    if (m_pauses > 0)
        --m_pauses;
    if (m_pauses == 0 && m_answer)
        m_answer->resume();
}

void LiveDownloadStream::closeOnce()
{
    if (m_closed)
        return;
    m_closed = true;
    // Closing the client also makes a request still being awaited drop its result.
    if (m_client)
        m_client->close();
}

void LiveDownloadStream::cancel()
{
    if (m_answer)
        m_answer->cancel();
    closeOnce();
}
