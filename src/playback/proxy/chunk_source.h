#pragma once
// Sources of byte chunks that answer proxy requests, and the broadcast of live download data.
//
// A ChunkSource delivers nothing before start(); then chunk() any number of times and at most
// one of failed() or finished(). pause()/resume() apply the reader's flow control; cancel()
// releases it and no signal follows. Sources are held in shared_ptr made by makeChunkSource,
// which deletes them later on the loop (never inside their own signal).

#include "playback/proxy/buffer_pool.h"
#include "playback/proxy/byte_range.h"
#include "playback/proxy/cache_config.h"
#include "playback/proxy/cache_errors.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ChunkSource : public QObject
{
    Q_OBJECT
public:
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void cancel() = 0;

Q_SIGNALS:
    void chunk(const QByteArray &bytes);
    void failed(const CacheErrorPtr &error);
    void finished();
};

template<class T, class... Args>
std::shared_ptr<T> makeChunkSource(Args &&...args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *p) { p->deleteLater(); });
}

// The live data of a running download: chunks are delivered synchronously to every listener
// at the time they arrive; a listener added later never sees earlier chunks.
class LiveBroadcast : public QObject
{
    Q_OBJECT
public:
    void add(const QByteArray &bytes)
    {
        m_position += bytes.size();
        Q_EMIT chunk(bytes);
    }
    // The source position the live data has reached (the download's start before any chunk).
    qint64 position() const { return m_position; }
    void setPosition(qint64 position) { m_position = position; }
    void addError(const CacheErrorPtr &error) { Q_EMIT failed(error); }
    void close();
    bool isClosed() const { return m_closed; }
    bool hasListener() const { return m_listeners > 0; }
    // Asks the download to write the bytes it holds to the partial file now.
    void requestFlush()
    {
        if (m_flusher)
            m_flusher();
    }
    void setFlusher(std::function<void()> flusher) { m_flusher = std::move(flusher); }
    // Whether each chunk is in the partial file by the time it is broadcast (else requestFlush()
    // puts it there).
    bool chunksAreStored() const { return m_stored; }
    void setChunksStored(bool stored) { m_stored = stored; }
    // A reader that follows the live data other than through a CombinedCacheStream.
    void addListener() { ++m_listeners; }
    void removeListener() { --m_listeners; }

Q_SIGNALS:
    void chunk(const QByteArray &bytes);
    void failed(const CacheErrorPtr &error);
    void closed();

private:
    friend class CombinedCacheStream;
    int m_listeners = 0;
    bool m_closed = false;
    bool m_stored = false;
    qint64 m_position = 0;
    std::function<void()> m_flusher;
};

// Passes at most `limit` bytes, then reports that the output is done.
struct ByteLimitSink
{
    qint64 limit = 0;
    qint64 count = 0;
    // The part of `bytes` to pass on; `done` is set once the limit is reached.
    QByteArray take(const QByteArray &bytes, bool *done);
};

// Reads a file from `start` up to an exclusive `end` (or its end) in chunks, as fast as the
// reader takes them.
class FileChunkSource : public ChunkSource
{
    Q_OBJECT
public:
    FileChunkSource(QString path, qint64 start, std::optional<qint64> end, qint64 chunkSize = 1 << 20);
    void start() override;
    void pause() override { m_paused = true; }
    void resume() override;
    void cancel() override;

private:
    void pump();
    QString m_path;
    qint64 m_pos;
    std::optional<qint64> m_end;
    qint64 m_chunkSize;
    qint64 m_nextRead = 64 * 1024;
    QFile m_file;
    BufferPool m_buffers;
    bool m_started = false, m_paused = false, m_done = false, m_pumping = false;
};

// The partial file up to the download position, then the live data of the download from that
// position on, without gap or overlap. Subscribes to the live data when built. Live bytes the
// reader has not taken yet are held in memory up to maxHeldBytes; beyond that they are dropped
// and read back from the partial file, which the download writes them to.
class CombinedCacheStream : public ChunkSource
{
    Q_OBJECT
public:
    static constexpr qint64 maxHeldBytes = 2 << 20;

    CombinedCacheStream(std::shared_ptr<FileChunkSource> filePart, QString partialFile, qint64 position,
                        LiveBroadcast *live, std::optional<qint64> liveLimit, QUrl sourceUrl);
    ~CombinedCacheStream() override;
    void start() override;
    void pause() override;
    void resume() override;
    void cancel() override;
    // Cancels with "Stream cancelled" (reported when a reader listens).
    void cancelWithError();
    // Live bytes held in memory for the reader now.
    qint64 heldBytes() const { return m_heldBytes; }

private:
    void onLive(const QByteArray &bytes);
    void onLiveEnded(const CacheErrorPtr &error);
    void drain();
    // The next bytes from m_next, read back from the partial file; empty when not there yet.
    QByteArray readBack(qint64 want, CacheErrorPtr *error);
    void closeOnce(const CacheErrorPtr &error);
    void release();
    void detachLive();

    std::shared_ptr<FileChunkSource> m_file;
    QString m_partialFile;
    QPointer<LiveBroadcast> m_live;
    std::optional<ByteLimitSink> m_limit;
    QUrl m_sourceUrl;
    QList<QByteArray> m_held;
    qint64 m_heldBytes = 0;
    qint64 m_next = 0;   // source position of the next live byte for the reader
    qint64 m_liveAt = 0; // source position the live data has reached
    bool m_spilled = false; // [m_next, m_liveAt) is read back from the file, not held
    QFile m_readBack;
    BufferPool m_buffers;
    bool m_started = false, m_fileDone = false, m_paused = false, m_closed = false, m_draining = false;
    bool m_liveEnded = false, m_limitReached = false;
    CacheErrorPtr m_liveError;
    QMetaObject::Connection m_c1, m_c2, m_c3;
};

// A separate ranged download for a far seek; its data is not cached. Each start() makes its
// own client and request; nothing is requested before.
class LiveDownloadStream : public ChunkSource
{
    Q_OBJECT
public:
    LiveDownloadStream(QUrl sourceUrl, IntRange range, std::shared_ptr<StreamCacheConfig> config);
    ~LiveDownloadStream() override;
    void start() override;
    void pause() override;
    void resume() override;
    void cancel() override;

private:
    void closeOnce();
    QUrl m_sourceUrl;
    IntRange m_range;
    std::shared_ptr<StreamCacheConfig> m_config;
    std::shared_ptr<class CustomHttpClientzq> m_client;
    std::shared_ptr<class HttpAnswer> m_answer;
    bool m_started = false, m_closed = false;
    int m_pauses = 0;
};
