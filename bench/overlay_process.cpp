// The overlay process: start to its first painted frame with the resident memory at that moment,
// and the CPU it takes while flying lines run at the highest animation level (offscreen). Each run
// starts the overlay's own executable (argument 0) or, for comparison, the whole program (1) as
// "overlayzq <port>" against a link held by this benchmark.

#include "lyrics/lyric_src_entity.h"
#include "overlay/barrage_init.h"
#include "overlay/barrage_msg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString overlayBenchExe(bool wholeProgram = false)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = wholeProgram ? u"sonvia"_s : u"sonvia-overlay"_s;
    for (const QString &p : {QString(dir + u"/../src/app/"_s + name), QString(dir + u"/src/app/"_s + name)})
        if (QFile::exists(p))
            return p;
    return QString();
}

qint64 overlayBenchRssKiB(qint64 pid)
{
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// User plus system CPU time of a process, in clock ticks.
qint64 overlayBenchCpuTicks(qint64 pid)
{
    QFile f(u"/proc/%1/stat"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = f.readAll();
    const QList<QByteArray> parts = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return parts.size() > 12 ? parts[11].toLongLong() + parts[12].toLongLong() : 0;
}

void overlayBenchSend(QTcpSocket &s, const BarrageMsg_c &m)
{
    const QByteArray body = m.toJsonStr().toUtf8();
    QByteArray frame(4, 0);
    const quint32 n = quint32(body.size());
    frame[0] = char(n >> 24);
    frame[1] = char(n >> 16);
    frame[2] = char(n >> 8);
    frame[3] = char(n);
    s.write(frame + body);
    s.waitForBytesWritten(1000);
}

struct OverlayBenchRun_c
{
    QTemporaryDir dir;
    QTcpServer server;
    QProcess app;

    bool start(const QString &exe)
    {
        const QString runtime = dir.path() + u"/run"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
        env.insert(u"SONVIA_OVERLAY_TOKEN"_s, u"bench"_s);
        app.setProcessEnvironment(env);
        app.start(exe, {u"overlayzq"_s, QString::number(server.serverPort())});
        return app.waitForStarted(10000);
    }
    bool waitLine(const QByteArray &line, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && app.state() != QProcess::NotRunning) {
            app.waitForReadyRead(10);
            while (app.canReadLine())
                if (app.readLine().trimmed() == line)
                    return true;
        }
        return false;
    }
    void stop()
    {
        app.kill();
        app.waitForFinished(5000);
    }
};

void BM_OverlayStartToFirstFrame(benchmark::State &state)
{
    const QString exe = overlayBenchExe(state.range(0) == 1);
    if (exe.isEmpty()) {
        state.SkipWithError("sonvia not built");
        return;
    }
    qint64 rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OverlayBenchRun_c run;
        state.ResumeTiming();
        if (!run.start(exe) || !run.waitLine("overlay painted", 30000)) {
            state.SkipWithError("no first frame");
            run.stop();
            break;
        }
        state.PauseTiming();
        rss = std::max(rss, overlayBenchRssKiB(run.app.processId()));
        run.stop();
        state.ResumeTiming();
    }
    state.counters["rss_MiB"] = double(rss) / 1024.0;
}
BENCHMARK(BM_OverlayStartToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_OverlayBarrageCpu(benchmark::State &state)
{
    const QString exe = overlayBenchExe();
    if (exe.isEmpty()) {
        state.SkipWithError("sonvia not built");
        return;
    }
    double cpuPercent = 0;
    qint64 rss = 0;
    for (auto _ : state) {
        OverlayBenchRun_c run;
        if (!run.start(exe) || !run.server.waitForNewConnection(10000)) {
            state.SkipWithError("no link");
            run.stop();
            break;
        }
        QTcpSocket *link = run.server.nextPendingConnection();
        BarrageInit_c init;
        init.useAnimatedLevel = MyAnimatedLevel_e::Max;
        LyricSrcEntity_c lyric;
        for (int i = 0; i < 60; ++i)
            lyric.lrc.append(LyricSrcItemEntity_c(u"第%1行 飞过屏幕的一句歌词 lyric line %1"_s.arg(i), i * 2.0));
        overlayBenchSend(*link, BarrageMsg_c::showLyric(true));
        overlayBenchSend(*link, BarrageMsg_c::init(init.toJson()));
        overlayBenchSend(*link, BarrageMsg_c::lyricSrc(&lyric, std::nullopt));
        run.waitLine("overlay cmd 104", 10000);
        QThread::msleep(1200); // the placeholder goes after 1 s
        const qint64 before = overlayBenchCpuTicks(run.app.processId());
        QElapsedTimer t;
        t.start();
        int i = 0;
        // Ten seconds of lines, one every 400 ms: a dozen or more fly at once.
        while (t.elapsed() < 10000) {
            overlayBenchSend(*link, BarrageMsg_c::lyricLine({BarrageLineId_c::make(i % 60, -1), i % 60, std::nullopt}));
            ++i;
            QThread::msleep(400);
            while (run.app.canReadLine())
                run.app.readLine();
            run.app.waitForReadyRead(0);
        }
        const qint64 ticks = overlayBenchCpuTicks(run.app.processId()) - before;
        cpuPercent = 100.0 * double(ticks) / double(sysconf(_SC_CLK_TCK)) / (double(t.elapsed()) / 1000.0);
        rss = std::max(rss, overlayBenchRssKiB(run.app.processId()));
        run.stop();
    }
    state.counters["cpu_percent"] = cpuPercent;
    state.counters["rss_MiB"] = double(rss) / 1024.0;
}
BENCHMARK(BM_OverlayBarrageCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
