// Throughput and time to first byte of the caching proxy: a 200 MB source read directly from a
// loopback upstream, through the proxy with a cold cache (downloading while serving) and with a
// warm cache (the complete file), with the program's own proxy configuration.

#include "playback/proxy/cache_config.h"
#include "playback/proxy/http_cache_manager.h"
#include "playback/proxy/http_cache_stream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kSize = 200LL * 1024 * 1024;

// A plain range-capable upstream on its own thread, writing with flow control.
class Upstream : public QObject
{
public:
    explicit Upstream(const QByteArray *data) : m_data(data) {}
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server->nextPendingConnection())
                serve(s);
        });
        return m_server->serverPort();
    }

private:
    void serve(QTcpSocket *s)
    {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        auto head = std::make_shared<QByteArray>();
        auto pos = std::make_shared<qint64>(-1), end = std::make_shared<qint64>(0);
        auto pump = [this, s, pos, end] {
            while (*pos >= 0 && *pos < *end && s->bytesToWrite() < (8 << 20)) {
                const qint64 n = std::min<qint64>(1 << 20, *end - *pos);
                s->write(m_data->constData() + *pos, n);
                *pos += n;
            }
        };
        connect(s, &QTcpSocket::bytesWritten, s, pump);
        connect(s, &QTcpSocket::readyRead, s, [this, s, head, pos, end, pump] {
            head->append(s->readAll());
            if (!head->contains("\r\n\r\n"))
                return;
            qint64 start = 0;
            static const QRegularExpression re(u"[Rr]ange: bytes=(\\d+)-"_s);
            const auto m = re.match(QString::fromLatin1(*head));
            head->clear();
            QByteArray reply;
            if (m.hasMatch()) {
                start = m.captured(1).toLongLong();
                reply = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(start) + '-'
                    + QByteArray::number(m_data->size() - 1) + '/' + QByteArray::number(m_data->size()) + "\r\n";
            } else {
                reply = "HTTP/1.1 200 OK\r\n";
            }
            reply += "Accept-Ranges: bytes\r\nContent-Type: audio/flac\r\nContent-Length: "
                + QByteArray::number(m_data->size() - start) + "\r\n\r\n";
            s->write(reply);
            *pos = start;
            *end = m_data->size();
            pump();
        });
    }
    const QByteArray *m_data;
    QTcpServer *m_server = nullptr;
};

struct World
{
    QByteArray data;
    QThread thread;
    Upstream *upstream = nullptr;
    quint16 port = 0;
    QTemporaryDir dir;
    std::unique_ptr<HttpCacheManager> manager;
    int serial = 0;

    World()
    {
        data = QByteArray(kSize, Qt::Uninitialized);
        for (qint64 i = 0; i < kSize; ++i)
            data[i] = char((i * 2654435761u) >> 13);
        upstream = new Upstream(&data);
        upstream->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(upstream, [this] { port = upstream->listen(); }, Qt::BlockingQueuedConnection);
        manager = std::make_unique<HttpCacheManager>();
        // The configuration the program runs with.
        manager->globalConfig().setRangeRequestSplitThreshold(CacheConfig::programRangeRequestSplitThreshold);
    }
    ~World()
    {
        QMetaObject::invokeMethod(upstream, [this] { delete upstream; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QUrl upstreamUrl(const QString &path) const { return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path)); }
};

World &world()
{
    static World w;
    return w;
}

struct ReadResult
{
    qint64 bytes = 0;
    qint64 firstByteNs = -1;
};

// Reads the whole answer of a GET with a raw socket on this thread (the proxy runs here too).
ReadResult readAll(const QUrl &url, qint64 stopAfter = -1)
{
    ReadResult r;
    QTcpSocket socket;
    QElapsedTimer clock;
    clock.start();
    socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    QByteArray head;
    qint64 expected = -1;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
        socket.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        QByteArray chunk = socket.readAll();
        if (expected < 0) {
            head += chunk;
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const qsizetype cl = head.toLower().indexOf("content-length:");
            expected = cl < 0 ? 0 : head.mid(cl + 15, head.indexOf('\r', cl) - cl - 15).trimmed().toLongLong();
            chunk = head.mid(end + 4);
            head.clear();
        }
        if (!chunk.isEmpty() && r.firstByteNs < 0)
            r.firstByteNs = clock.nsecsElapsed();
        r.bytes += chunk.size();
        if (r.bytes >= expected || (stopAfter >= 0 && r.bytes >= stopAfter))
            loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    socket.abort();
    return r;
}

std::shared_ptr<HttpCacheStream> freshStream(bool warm)
{
    World &w = world();
    const QString file = w.dir.filePath(warm ? u"warm/audio_hq"_s : u"cold%1/audio_hq"_s.arg(++w.serial));
    auto stream = w.manager->createStream(w.upstreamUrl(warm ? u"/warm.flac"_s : u"/cold%1.flac"_s.arg(w.serial)), file);
    return stream;
}

void disposeNow(const std::shared_ptr<HttpCacheStream> &stream)
{
    bool done = false;
    auto run = [](std::shared_ptr<HttpCacheStream> s, bool *flag) -> QCoro::Task<void> {
        co_await s->dispose();
        *flag = true;
    };
    run(stream, &done);
    QEventLoop loop;
    while (!done)
        loop.processEvents(QEventLoop::AllEvents, 10);
    QDir(QFileInfo(stream->files().complete).absolutePath()).removeRecursively();
}

void BM_DirectUpstream(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state) {
        const ReadResult r = readAll(w.upstreamUrl(u"/direct.flac"_s));
        if (r.bytes != kSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_ProxyColdCache(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto stream = freshStream(false);
        state.ResumeTiming();
        const ReadResult r = readAll(stream->cacheUrl());
        state.PauseTiming();
        if (r.bytes != kSize)
            state.SkipWithError("short read");
        disposeNow(stream);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_ProxyWarmCache(benchmark::State &state)
{
    auto stream = freshStream(true);
    if (readAll(stream->cacheUrl()).bytes != kSize) // fills the cache
        state.SkipWithError("short read");
    QEventLoop loop;
    while (!stream->isCached())
        loop.processEvents(QEventLoop::AllEvents, 10);
    for (auto _ : state) {
        const ReadResult r = readAll(stream->cacheUrl());
        if (r.bytes != kSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    stream->dispose();
}

void BM_FirstByte(benchmark::State &state)
{
    const bool warm = state.range(0) == 1;
    std::shared_ptr<HttpCacheStream> warmStream;
    if (warm) {
        warmStream = freshStream(true);
        QEventLoop loop;
        while (!warmStream->isCached()) {
            readAll(warmStream->cacheUrl());
            loop.processEvents(QEventLoop::AllEvents, 10);
        }
    }
    for (auto _ : state) {
        auto stream = warm ? warmStream : freshStream(false);
        const ReadResult r = readAll(stream->cacheUrl(), 1);
        state.SetIterationTime(double(r.firstByteNs) / 1e9);
        if (!warm)
            disposeNow(stream);
    }
    state.SetLabel(warm ? "warm" : "cold");
}

} // namespace

BENCHMARK(BM_DirectUpstream)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProxyColdCache)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProxyWarmCache)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstByte)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
