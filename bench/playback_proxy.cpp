// Throughput and time to first byte of the caching proxy: a 200 MiB source read directly from a
// loopback upstream, through the proxy with a cold cache (downloading while serving) and with a
// warm cache (the complete file), with the program's own proxy configuration; every read runs on
// a thread of its own, as the player's does. Where nginx is
// installed (scripts/deps.sh --bench) it serves the same file on 127.0.0.1 as the proxy's upstream,
// and each proxy read is paired with a direct read from nginx: the counter x_nginx is the proxy's
// time over nginx's from the same iterations.

#include "playback/proxy/cache_config.h"
#include "playback/proxy/http_cache_manager.h"
#include "playback/proxy/http_cache_stream.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

#include <ctime>

#include <sys/resource.h>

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

bool listening(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(200);
}

// nginx in one process serving `root` on 127.0.0.1:<port> with sendfile, its configuration, pid
// and logs in `dir`; 0 when it is not installed or did not start.
quint16 startNginx(QProcess &nginx, const QString &dir, const QString &root)
{
    const QString exe = QStandardPaths::findExecutable(u"nginx"_s, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
    if (exe.isEmpty())
        return 0;
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    const QString conf = u"daemon off;\nmaster_process off;\nworker_processes 1;\npid %1/nginx.pid;\n"
                         "error_log %1/error.log;\nevents { worker_connections 64; }\n"
                         "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n"
                         "  default_type application/octet-stream;\n"
                         "  client_body_temp_path %1/body;\n  proxy_temp_path %1/proxy;\n"
                         "  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                         "  server {\n    listen 127.0.0.1:%2;\n    root %3;\n    location / { }\n  }\n}\n"_s
                             .arg(dir)
                             .arg(port)
                             .arg(root);
    QFile f(dir + u"/nginx.conf"_s);
    if (!f.open(QIODevice::WriteOnly) || f.write(conf.toUtf8()) < 0)
        return 0;
    f.close();
    nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    nginx.start(exe, {u"-p"_s, dir, u"-e"_s, dir + u"/error.log"_s, u"-c"_s, dir + u"/nginx.conf"_s});
    if (!nginx.waitForStarted())
        return 0;
    for (int i = 0; i < 100; ++i) {
        if (listening(port))
            return port;
        QThread::msleep(50);
    }
    return 0;
}

struct World
{
    QByteArray data;
    QThread thread;
    Upstream *upstream = nullptr;
    quint16 port = 0;
    QTemporaryDir dir;
    QProcess nginx;
    quint16 nginxPort = 0;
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
        // The same bytes as one file under nginx's root: every name below it is that file.
        const QString root = dir.filePath(u"www"_s);
        QDir().mkpath(root);
        QFile file(root + u"/source.flac"_s);
        if (file.open(QIODevice::WriteOnly) && file.write(data) == kSize) {
            file.close();
            nginxPort = startNginx(nginx, dir.path(), root);
        }
        manager = std::make_unique<HttpCacheManager>();
        // The configuration the program runs with.
        manager->globalConfig().setRangeRequestSplitThreshold(CacheConfig::programRangeRequestSplitThreshold);
    }
    ~World()
    {
        if (nginx.state() != QProcess::NotRunning) {
            nginx.terminate();
            if (!nginx.waitForFinished(5000))
                nginx.kill();
            nginx.waitForFinished();
        }
        QMetaObject::invokeMethod(upstream, [this] { delete upstream; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    QUrl upstreamUrl(const QString &path) const { return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port).arg(path)); }
    // The proxy's upstream: nginx where it runs, else the server above.
    QUrl sourceUrl(const QString &path) const
    {
        if (!nginxPort)
            return upstreamUrl(path);
        return QUrl(u"http://127.0.0.1:%1/source.flac?%2"_s.arg(nginxPort).arg(path.mid(1)));
    }
    QUrl nginxUrl() const { return QUrl(u"http://127.0.0.1:%1/source.flac"_s.arg(nginxPort)); }
};

World &world()
{
    static World w;
    return w;
}

// CPU time nginx spent so far, in milliseconds (0 without it): what it costs to serve a read.
double nginxCpuMs()
{
    World &w = world();
    if (!w.nginxPort)
        return 0;
    QFile stat(u"/proc/%1/schedstat"_s.arg(w.nginx.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e6;
}

// CPU time of every thread of this process (reader, proxy, its workers), in milliseconds.
double processCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct ReadResult
{
    qint64 bytes = 0;
    qint64 firstByteNs = -1;
    double readerCpuMs = 0; // the reading thread's own CPU time
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Reads the whole answer of a GET with a raw socket on the calling thread.
ReadResult readHere(const QUrl &url, qint64 stopAfter)
{
    ReadResult r;
    const double cpu0 = threadCpuMs();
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
    r.readerCpuMs = threadCpuMs() - cpu0;
    return r;
}

// The same on a thread of its own, as the player reads (the proxy runs on this thread, which
// keeps serving until the read is done).
ReadResult readAll(const QUrl &url, qint64 stopAfter = -1)
{
    ReadResult r;
    std::unique_ptr<QThread> reader(QThread::create([&] { r = readHere(url, stopAfter); }));
    QEventLoop loop;
    QObject::connect(reader.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    reader->start();
    loop.exec();
    reader->wait();
    return r;
}

std::shared_ptr<HttpCacheStream> freshStream(bool warm)
{
    World &w = world();
    const QString file = w.dir.filePath(warm ? u"warm/audio_hq"_s : u"cold%1/audio_hq"_s.arg(++w.serial));
    auto stream = w.manager->createStream(w.sourceUrl(warm ? u"/warm.flac"_s : u"/cold%1.flac"_s.arg(w.serial)), file);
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

// One direct read from nginx, in milliseconds (0 without nginx); the reading thread's CPU and
// nginx's are added to the counts given.
double nginxReadMs(double *readerCpuMs = nullptr, double *nginxCpu = nullptr)
{
    World &w = world();
    if (!w.nginxPort)
        return 0;
    const double served = nginxCpuMs();
    QElapsedTimer t;
    t.start();
    const ReadResult r = readAll(w.nginxUrl());
    if (readerCpuMs)
        *readerCpuMs += r.readerCpuMs;
    if (nginxCpu)
        *nginxCpu += nginxCpuMs() - served;
    return r.bytes == kSize ? t.nsecsElapsed() / 1e6 : 0;
}

void BM_NginxDirect(benchmark::State &state)
{
    World &w = world();
    if (!w.nginxPort) {
        state.SkipWithError("nginx is not installed (scripts/deps.sh --bench)");
        return;
    }
    for (auto _ : state) {
        const ReadResult r = readAll(w.nginxUrl());
        if (r.bytes != kSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The ratio of the proxy's reads to nginx's direct reads paired with them.
void setNginxRatio(benchmark::State &state, double proxyMs, double nginxMs)
{
    if (nginxMs > 0) {
        state.counters["x_nginx"] = proxyMs / nginxMs;
        state.counters["nginx_ms"] = nginxMs / double(state.iterations());
    }
}

void BM_ProxyColdCache(benchmark::State &state)
{
    double proxyMs = 0, nginxMs = 0, proxyCpuMs = 0, readerCpuMs = 0, nginxReaderCpuMs = 0;
    double nginxCpu = 0, upstreamCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nginxMs += nginxReadMs(&nginxReaderCpuMs, &nginxCpu);
        auto stream = freshStream(false);
        QElapsedTimer t;
        const double cpu = processCpuMs();
        const double served = nginxCpuMs();
        t.start();
        state.ResumeTiming();
        const ReadResult r = readAll(stream->cacheUrl());
        state.PauseTiming();
        proxyMs += t.nsecsElapsed() / 1e6;
        proxyCpuMs += processCpuMs() - cpu;
        upstreamCpu += nginxCpuMs() - served;
        readerCpuMs += r.readerCpuMs;
        if (r.bytes != kSize)
            state.SkipWithError("short read");
        disposeNow(stream);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    setNginxRatio(state, proxyMs, nginxMs);
    // CPU per read: the proxy's threads (this process less the reader), and the reader's own
    // when it reads through the proxy and from nginx.
    const double n = double(state.iterations());
    state.counters["proxy_cpu_ms"] = (proxyCpuMs - readerCpuMs) / n;
    state.counters["reader_cpu_ms"] = readerCpuMs / n;
    state.counters["nginx_reader_cpu_ms"] = nginxReaderCpuMs / n;
    // nginx's own CPU serving the direct read and serving the proxy's upstream request: with the
    // two readers' it is what the cores carry in each read.
    if (world().nginxPort) {
        state.counters["nginx_cpu_ms"] = nginxCpu / n;
        state.counters["upstream_cpu_ms"] = upstreamCpu / n;
    }
}

void BM_ProxyWarmCache(benchmark::State &state)
{
    auto stream = freshStream(true);
    if (readAll(stream->cacheUrl()).bytes != kSize) // fills the cache
        state.SkipWithError("short read");
    QEventLoop loop;
    while (!stream->isCached())
        loop.processEvents(QEventLoop::AllEvents, 10);
    double proxyMs = 0, nginxMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        nginxMs += nginxReadMs();
        QElapsedTimer t;
        t.start();
        state.ResumeTiming();
        const ReadResult r = readAll(stream->cacheUrl());
        state.PauseTiming();
        proxyMs += t.nsecsElapsed() / 1e6;
        if (r.bytes != kSize)
            state.SkipWithError("short read");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    setNginxRatio(state, proxyMs, nginxMs);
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

BENCHMARK(BM_DirectUpstream)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_NginxDirect)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ProxyColdCache)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ProxyWarmCache)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_FirstByte)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
