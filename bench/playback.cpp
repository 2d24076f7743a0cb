// Playback benchmarks on the real libmpv (ao=null):
//   BM_ResetSourceToPlay  time from resetSource of a local file to the first Play state; the first
//                         wait-to-play check runs when the engine has the file loaded
//                         (target <= 40 ms); first_ms: the first open, which loads libmpv and
//                         makes the engine
//   BM_IdlePlayerMemory   resident memory of the process with one idle player and its engine
//                         (target <= 60 MB)

#include "data/src_infos.h"
#include "playback/my_player_mpvlink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

QString g_song;

QString makeTone(const QString &folder)
{
    const QString out = QDir(folder).filePath(u"bench.mp3"_s);
    QProcess p;
    p.start(u"ffmpeg"_s, {u"-y"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:duration=5"_s, out});
    p.waitForFinished(60000);
    return QFile::exists(out) ? out : QString();
}

qint64 residentKb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

MySrc_c localSrc(const QString &path)
{
    return SongAudioSrcInfo_c::create(path, MySrcType_e::Local);
}

void BM_IdlePlayerMemory(benchmark::State &state)
{
    for (auto _ : state) {
        const qint64 before = residentKb();
        MyPlayerMpvlink_c player(false, {{u"ao"_s, u"null"_s}});
        player.initPlayer();
        player.ensureEngine();
        waitFor([] { return false; }, 500);
        const qint64 after = residentKb();
        state.counters["rss_MB"] = double(after) / 1024.0;
        state.counters["player_MB"] = double(after - before) / 1024.0;
    }
}
BENCHMARK(BM_IdlePlayerMemory)->Iterations(1)->Unit(benchmark::kMillisecond);


void BM_ResetSourceToPlay(benchmark::State &state)
{
    MyPlayerMpvlink_c player(false, {{u"ao"_s, u"null"_s}});
    player.initPlayer();
    double openedMs = 0;
    double firstMs = -1;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool ok = QCoro::waitFor(
            player.resetSource(1, {localSrc(g_song)}, QString(), QString(), std::nullopt, u"bench"_s, {}, MyAudioQuality_e::Upper));
        openedMs += double(t.nsecsElapsed()) / 1e6;
        player.doPlay();
        if (!ok || !waitFor([&] { return player.state.value() == SnvPlayState_e::Play; }, 5000)) {
            state.SkipWithError("did not reach Play");
            break;
        }
        if (firstMs < 0)
            firstMs = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        QCoro::waitFor(player.stop());
    }
    // Of the time to Play: until resetSource has handed the file to the engine.
    state.counters["opened_ms"] = openedMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["first_ms"] = firstMs;
}
BENCHMARK(BM_ResetSourceToPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_song = makeTone(dir.path());
    if (g_song.isEmpty())
        return 1;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
