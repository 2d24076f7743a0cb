// Memory of the caching proxy when its reader is slower than the source: cold reads of a
// 200 MiB source from a fast loopback upstream by a reader that takes 50 MB/s. Prints the peak
// RSS during each read and the RSS between reads (after the stream was disposed).

#include "playback/proxy/http_cache_manager.h"
#include "playback/proxy/http_cache_stream.h"

#include "support/server_thread.h"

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

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// At kReaderBytesPerSecond these 209,715,200 bytes take about 4.2 s to read, so whatever the proxy
// fetches faster than that has to wait in memory or on disk.
constexpr qint64 kSourceSize = 200LL * 1024 * 1024;
constexpr qint64 kReaderBytesPerSecond = 50LL * 1000 * 1000;
constexpr int kReads = 20;

// The byte depends on its offset alone, so the upstream and the reader agree on the content
// without sharing a copy of it. Offset 0 gives 0; offset 1 gives 324027, whose low eight bits are
// 187.
char memBenchByte(qint64 i)
{
    return char((quint64(i) * 2654435761u) >> 13);
}

// A range-capable upstream on its own thread that makes its bytes as it sends them (so the
// source itself takes no memory of this process) and writes as fast as the socket takes them.
class MemBenchUpstream : public LoopbackWorker
{
protected:
    // The state of one connection lives in shared pointers held by the lambdas, since serve()
    // returns long before the body is sent. A pos of -1 means no request has been answered yet and
    // keeps pump idle.
    void serve(QTcpSocket *s) override
    {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        auto head = std::make_shared<QByteArray>();
        auto pos = std::make_shared<qint64>(-1);
        auto pump = [s, pos] {
            QByteArray block;
            // Refilling stops at 4 MiB pending and resumes on bytesWritten. The test comes before
            // a 1 MiB write, so just under 5 MiB can be queued; without it the whole source would
            // pile up in the socket's buffer and spoil the RSS figures.
            while (*pos >= 0 && *pos < kSourceSize && s->bytesToWrite() < (4 << 20)) {
                const qint64 n = std::min<qint64>(1 << 20, kSourceSize - *pos);
                block.resize(n);
                for (qint64 i = 0; i < n; ++i)
                    block[i] = memBenchByte(*pos + i);
                s->write(block);
                *pos += n;
            }
        };
        connect(s, &QTcpSocket::bytesWritten, s, pump);
        connect(s, &QTcpSocket::readyRead, s, [s, head, pos, pump] {
            head->append(s->readAll());
            // A request head may arrive in pieces; nothing is answered until its blank line is
            // there.
            if (!head->contains("\r\n\r\n"))
                return;
            qint64 start = 0;
            static const QRegularExpression re(u"[Rr]ange: bytes=(\\d+)-"_s);
            const auto m = re.match(QString::fromLatin1(*head));
            head->clear();
            QByteArray reply;
            // A range starting at 1048576 is answered with "bytes 1048576-209715199/209715200" and
            // a length of 208666624.
            if (m.hasMatch()) {
                start = m.captured(1).toLongLong();
                reply = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(start) + '-'
                    + QByteArray::number(kSourceSize - 1) + '/' + QByteArray::number(kSourceSize) + "\r\n";
            } else {
                reply = "HTTP/1.1 200 OK\r\n";
            }
            reply += "Accept-Ranges: bytes\r\nContent-Type: audio/flac\r\nContent-Length: "
                + QByteArray::number(kSourceSize - start) + "\r\n\r\n";
            // The head has to be queued before pump() runs, as the body follows it on the same
            // socket.
            s->write(reply);
            *pos = start;
            pump();
        });
    }
};

// `field` includes the colon: for "VmRSS:" a line "VmRSS:   20480 kB" gives 20480. Returns -1 when
// the file can't be opened or has no such line.
qint64 statusKiB(const char *field)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

double rssMiB()
{
    return double(statusKiB("VmRSS:")) / 1024.0;
}

// The peak is that of the whole process, so the buffers of the reader and the upstream are in it
// too.
double peakRssMiB()
{
    return double(statusKiB("VmHWM:")) / 1024.0;
}

// Starts a new peak: VmHWM falls back to the current RSS.
void resetPeakRss()
{
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() leaves deleteLater() objects alone when no outer event loop runs, as
        // here; they would stay in the RSS without this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Reads the whole answer with a raw socket on this thread (the proxy runs here too), taking at
// most kReaderBytesPerSecond; false when the body was short or wrong.
bool readSlowly(const QUrl &url)
{
    QTcpSocket socket;
    // Bounds what Qt reads ahead. Unbounded, the socket would swallow the answer at full speed,
    // and the proxy would never see a slow reader.
    socket.setReadBufferSize(256 * 1024);
    QByteArray head;
    qint64 expected = -1, got = 0;
    bool same = true, done = false;
    QElapsedTimer clock;
    double allowance = 0;
    qint64 lastTick = 0;
    QTimer tick;
    auto take = [&] {
        if (done)
            return;
        const qint64 now = clock.nsecsElapsed();
        // Time earns bytes: a 5 ms tick adds 250,000. The cap of 1 MiB, about 21 ms' worth, keeps
        // a late tick from being made up for with a large burst.
        allowance = std::min(allowance + double(now - lastTick) * 1e-9 * double(kReaderBytesPerSecond), 1024.0 * 1024.0);
        lastTick = now;
        while (!done && socket.bytesAvailable() > 0) {
            if (expected < 0) {
                // The head's end isn't known beforehand, so this read ignores the allowance; body
                // bytes that came along are charged below, which may take it under zero and delay
                // the next read.
                head += socket.readAll();
                const qsizetype end = head.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const qsizetype cl = head.toLower().indexOf("content-length:");
                expected = cl < 0 ? 0 : head.mid(cl + 15, head.indexOf('\r', cl) - cl - 15).trimmed().toLongLong();
                const QByteArray rest = head.mid(end + 4);
                for (qsizetype i = 0; i < rest.size(); ++i)
                    same = same && rest[i] == memBenchByte(got + i);
                got += rest.size();
                allowance -= double(rest.size());
                continue;
            }
            if (allowance < 1)
                return;
            const QByteArray part = socket.read(qint64(allowance));
            for (qsizetype i = 0; i < part.size(); ++i)
                same = same && part[i] == memBenchByte(got + i);
            got += part.size();
            allowance -= double(part.size());
        }
        if (expected >= 0 && got >= expected)
            done = true;
    };
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
        socket.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    });
    // The timer alone paces the reading; readyRead is left unconnected on purpose of the
    // allowance.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        take();
        if (done)
            loop.quit();
    });
    // Bytes may still be buffered when the peer closes, hence one more take(); `done` then tells
    // whether the body was complete.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        take();
        loop.quit();
    });
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    clock.start();
    tick.start(5);
    socket.connectToHost(QHostAddress::LocalHost, quint16(url.port()));
    loop.exec();
    socket.abort();
    // `done` only compares with the announced Content-Length, so the size is checked against the
    // source as well.
    return done && same && got == kSourceSize;
}

void disposeAndWait(const std::shared_ptr<HttpCacheStream> &stream)
{
    bool disposed = false;
    // The stream is a by-value parameter, so the coroutine's frame keeps it alive across the
    // co_await; the flag outlives the coroutine because the loop below waits for it.
    auto run = [](std::shared_ptr<HttpCacheStream> s, bool *flag) -> QCoro::Task<void> {
        co_await s->dispose();
        *flag = true;
    };
    run(stream, &disposed);
    while (!disposed)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_SlowReaderColdReads(benchmark::State &state)
{
    ServerThread upstream(new MemBenchUpstream);
    const quint16 port = upstream.port();
    QTemporaryDir dir;
    auto manager = std::make_unique<HttpCacheManager>();
    settle(200);
    const double before = rssMiB();
    double peak = 0, firstBetween = 0, lastBetween = 0;
    int serial = 0;
    std::printf("RSS before the reads: %.1f MiB\n", before);
    for (auto _ : state) {
        ++serial;
        // A new folder and URL for each read keep it cold.
        const QString folder = dir.filePath(u"cold%1"_s.arg(serial));
        auto stream = manager->createStream(QUrl(u"http://127.0.0.1:%1/cold%2.flac"_s.arg(port).arg(serial)),
                                            folder + u"/audio_hq"_s);
        // Reset after the stream is created, so that the peak covers the read itself and no
        // earlier one.
        resetPeakRss();
        if (!readSlowly(stream->cacheUrl()))
            state.SkipWithError("short or wrong read");
        const double readPeak = peakRssMiB();
        // Let the download finish into the cache file, then give the stream up.
        QElapsedTimer wait;
        wait.start();
        while (!stream->isCached() && wait.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        disposeAndWait(stream);
        stream.reset();
        // The last reference held here is gone by now; a second of events lets deferred deletions
        // run before the RSS is taken.
        settle(1000);
        const double between = rssMiB();
        QDir(folder).removeRecursively();
        peak = std::max(peak, readPeak);
        // First against last shows whether memory builds up over the reads.
        if (serial == 1)
            firstBetween = between;
        lastBetween = between;
        std::printf("read %2d: peak RSS %.1f MiB, RSS after %.1f MiB\n", serial, readPeak, between);
        std::fflush(stdout);
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_rss_MiB"] = peak;
    state.counters["rss_between_first_MiB"] = firstBetween;
    state.counters["rss_between_last_MiB"] = lastBetween;
    manager.reset();
}

} // namespace

// The time reported includes the waits for the download, the disposal and the settling; the
// counters are the result.
BENCHMARK(BM_SlowReaderColdReads)->Unit(benchmark::kMillisecond)->Iterations(kReads);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
