// The join of the partial file and the live download for readers slower than the source: every
// byte once and in order, at most a bounded amount held in memory, the rest read back from the
// partial file (also after the finished file was renamed).

#include "proxy_fixture.h"
#include "trickle_server.h"

#include "playback/proxy/chunk_source.h"

#include <QFile>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// The partial file and the live data of a download, written the way the downloader does:
// bytes go out live at once and reach the file only when flushed.
struct CombinedFakeDownload
{
    CombinedFakeDownload(const QString &path, QByteArray bytes, qint64 position) : data(std::move(bytes))
    {
        file.setFileName(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(data.left(position));
        file.flush();
        written = sent = position;
        live.setFlusher([this] { flushTo(sent); });
    }
    void flushTo(qint64 end)
    {
        file.write(data.mid(written, end - written));
        file.flush();
        written = end;
    }
    void send(qint64 n)
    {
        const QByteArray part = data.mid(sent, n);
        sent += part.size();
        live.add(part);
    }

    QByteArray data;
    QFile file;
    LiveBroadcast live;
    qint64 written = 0, sent = 0;
};

struct CombinedReader
{
    QByteArray out;
    bool finished = false;
    CacheErrorPtr error;
    void listen(ChunkSource *source)
    {
        QObject::connect(source, &ChunkSource::chunk, source, [this](const QByteArray &b) { out += b; });
        QObject::connect(source, &ChunkSource::finished, source, [this] { finished = true; });
        QObject::connect(source, &ChunkSource::failed, source, [this](const CacheErrorPtr &e) { error = e; });
    }
};

// One GET through a raw socket that takes nothing until told to, so the proxy has to hold or
// drop what the download brings meanwhile.
struct CombinedSlowReader
{
    QTcpSocket socket;
    QByteArray received;

    void get(const QUrl &url, const QByteArray &range = {})
    {
        socket.setReadBufferSize(64 * 1024);
        socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
        socket.waitForConnected(3000);
        QByteArray request = "GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!range.isEmpty())
            request += "Range: " + range + "\r\n";
        socket.write(request + "\r\n");
    }
    // Reads until the announced length arrived; the body.
    QByteArray readAll()
    {
        qint64 expected = -1;
        qsizetype bodyAt = -1;
        waitUntil([&] {
            received += socket.readAll();
            if (bodyAt < 0 && (bodyAt = received.indexOf("\r\n\r\n")) >= 0) {
                bodyAt += 4;
                const QByteArray head = received.left(bodyAt).toLower();
                const qsizetype cl = head.indexOf("content-length:");
                expected = cl < 0 ? -1 : head.mid(cl + 15, head.indexOf('\r', cl) - cl - 15).trimmed().toLongLong();
            }
            return (bodyAt >= 0 && received.size() - bodyAt >= expected) || socket.state() != QAbstractSocket::ConnectedState;
        }, 30000);
        return bodyAt < 0 ? QByteArray() : received.mid(bodyAt);
    }
};

} // namespace

TEST_F(ProxyTest, CombinedStreamHoldsABoundedAmountForAPausedReader)
{
    constexpr qint64 mib = 1024 * 1024;
    struct Case
    {
        const char *name;
        qint64 start, position;
        std::optional<qint64> end; // exclusive; none: to the end of the source
    };
    const Case cases[] = {
        {"whole source", 0, 1 * mib, std::nullopt},
        {"range with an end", 300000, 1 * mib, 9 * mib},
    };
    int serial = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data = patternBytes(12 * mib, 70 + serial);
        const QString path = dir.filePath(u"combined%1.part"_s.arg(serial++));
        CombinedFakeDownload download(path, data, c.position);
        const std::optional<qint64> limit = c.end ? std::optional<qint64>(*c.end - c.position) : std::nullopt;
        auto combined = makeChunkSource<CombinedCacheStream>(makeChunkSource<FileChunkSource>(path, c.start, c.position), path,
                                                             c.position, &download.live, limit, QUrl(u"http://127.0.0.1/x"_s));
        CombinedReader reader;
        reader.listen(combined.get());
        combined->start();
        combined->pause();

        qint64 maxHeld = 0;
        auto sendWhilePaused = [&](qint64 upTo) {
            while (download.sent < upTo) {
                download.send(256 * 1024);
                maxHeld = std::max(maxHeld, combined->heldBytes());
            }
        };
        sendWhilePaused(6 * mib);
        EXPECT_EQ(reader.out.size(), c.position - c.start) << "nothing live passes while paused";
        combined->resume(); // reads back what was dropped, asking the download to write it first
        EXPECT_EQ(reader.out, data.mid(c.start, download.sent - c.start));

        combined->pause();
        sendWhilePaused(data.size());
        // The download ends: everything written, the partial file renamed as complete.
        download.flushTo(data.size());
        ASSERT_TRUE(QFile::rename(path, path + u".done"_s));
        download.live.close();
        combined->resume();
        EXPECT_LE(maxHeld, CombinedCacheStream::maxHeldBytes);
        EXPECT_GT(maxHeld, 0);
        const qint64 end = c.end.value_or(data.size());
        EXPECT_TRUE(reader.out == data.mid(c.start, end - c.start)) << reader.out.size();
        EXPECT_TRUE(reader.finished);
        EXPECT_FALSE(reader.error);
        EXPECT_EQ(combined->heldBytes(), 0);
    }
}

TEST_F(ProxyTest, CombinedStreamFailsAfterTheWrittenBytesWhenTheDownloadLostTheRest)
{
    constexpr qint64 mib = 1024 * 1024;
    const QByteArray data = patternBytes(6 * mib, 77);
    const QString path = dir.filePath(u"lost.part"_s);
    CombinedFakeDownload download(path, data, 0);
    auto combined = makeChunkSource<CombinedCacheStream>(makeChunkSource<FileChunkSource>(path, 0, 0), path, 0,
                                                         &download.live, std::nullopt, QUrl(u"http://127.0.0.1/x"_s));
    CombinedReader reader;
    reader.listen(combined.get());
    combined->start();
    combined->pause();
    while (download.sent < 4 * mib)
        download.send(256 * 1024);
    // The download failed after writing 3 MiB; what it held is gone.
    download.flushTo(3 * mib);
    download.live.setFlusher(nullptr);
    download.live.addError(std::make_shared<DownloadStoppedException>(QUrl(u"http://127.0.0.1/x"_s)));
    combined->resume();
    EXPECT_TRUE(reader.out == data.left(3 * mib)) << reader.out.size();
    ASSERT_TRUE(reader.error);
    EXPECT_TRUE(reader.error->toString().contains(u"Download"_s)) << reader.error->toString().toStdString();
    EXPECT_FALSE(reader.finished);
}

TEST_F(ProxyTest, ReadersSlowerThanTheSourceGetEveryByte)
{
    // A fast source and readers that take nothing for a while: one catches up while the
    // download still runs, one only after it finished and the file was renamed.
    const QByteArray data = patternBytes(32 * 1024 * 1024, 78);
    TrickleServer up(data, {256 * 1024, 4, true, {}});
    auto stream = manager->createStream(up.url(), cacheFile());
    CombinedSlowReader whileRunning, afterwards, ranged;
    whileRunning.get(stream->cacheUrl());
    afterwards.get(stream->cacheUrl());
    ranged.get(stream->cacheUrl(), "bytes=1000000-");
    ASSERT_TRUE(waitUntil([&] { return stream->progress().value_or(0) >= 0.5; }, 20000));
    EXPECT_FALSE(stream->isCached());
    EXPECT_TRUE(whileRunning.readAll() == data);
    ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }, 20000));
    EXPECT_TRUE(afterwards.readAll() == data);
    EXPECT_TRUE(ranged.readAll() == data.mid(1000000));
    EXPECT_EQ(up.requestCount(), 1);
}
