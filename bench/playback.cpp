// Playback benchmarks on the real libmpv (ao=null):
//   BM_ResetSourceToPlay  time from resetSource of a local file to the first Play state; the first
//                         wait-to-play check runs when the engine has the file loaded
//                         (target <= 40 ms); the player's engine already made
//   BM_FirstOpenToPlay    the same for the first open of a process (a fresh child process each
//                         time, so nothing else in it has loaded libmpv or made an engine); its
//                         parts from a second fresh child each time, one after the other:
//                         load_ms (loading libmpv and its libraries), engine_ms (making and
//                         starting the engine), open_ms (the open to Play on the made engine)
//   BM_IdlePlayerMemory   resident memory of the process with one idle player and its engine
//                         (target <= 60 MB)

#include "data/src_infos.h"
#include "playback/mpv_api.h"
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
#include <cstdio>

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


// Opens the song and waits for Play; the milliseconds it took (-1: it did not play). `openedMs`
// gets the part until resetSource handed the file to the engine.
double openToPlay(MyPlayerMpvlink_c &player, double *openedMs = nullptr)
{
    QElapsedTimer t;
    t.start();
    const bool ok = QCoro::waitFor(
        player.resetSource(1, {localSrc(g_song)}, QString(), QString(), std::nullopt, u"bench"_s, {}, MyAudioQuality_e::Upper));
    if (openedMs)
        *openedMs += double(t.nsecsElapsed()) / 1e6;
    player.doPlay();
    if (!ok || !waitFor([&] { return player.state.value() == SnvPlayState_e::Play; }, 5000))
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ResetSourceToPlay(benchmark::State &state)
{
    MyPlayerMpvlink_c player(false, {{u"ao"_s, u"null"_s}});
    player.initPlayer();
    player.ensureEngine();
    double openedMs = 0;
    for (auto _ : state) {
        const double ms = openToPlay(player, &openedMs);
        if (ms < 0) {
            state.SkipWithError("did not reach Play");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        QCoro::waitFor(player.stop());
    }
    // Of the time to Play: until resetSource has handed the file to the engine.
    state.counters["opened_ms"] = openedMs / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_ResetSourceToPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr const char *kFirstOpenChild = "--first-open-child";
constexpr const char *kFirstOpenPartsChild = "--first-open-parts-child";

// The numbers a child printed on its one line; empty when it did not reach Play.
QList<double> childFigures(const char *mode)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), g_song});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return {};
    QList<double> out;
    for (const QString &f : QString::fromLatin1(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts))
        out << f.toDouble();
    return out;
}

void BM_FirstOpenToPlay(benchmark::State &state)
{
    double load = 0, engine = 0, open = 0;
    for (auto _ : state) {
        const QList<double> ms = childFigures(kFirstOpenChild);
        const QList<double> parts = childFigures(kFirstOpenPartsChild);
        if (ms.size() != 1 || parts.size() != 3) {
            state.SkipWithError("the child did not reach Play");
            break;
        }
        state.SetIterationTime(ms[0] / 1000.0);
        load += parts[0];
        engine += parts[1];
        open += parts[2];
    }
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["load_ms"] = load / n;
    state.counters["engine_ms"] = engine / n;
    state.counters["open_ms"] = open / n;
}
BENCHMARK(BM_FirstOpenToPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first open of a process, alone in it: prints its milliseconds.
    if (argc == 3 && qstrcmp(argv[1], kFirstOpenChild) == 0) {
        g_song = QString::fromLocal8Bit(argv[2]);
        MyPlayerMpvlink_c player(false, {{u"ao"_s, u"null"_s}});
        player.initPlayer();
        const double ms = openToPlay(player);
        std::printf("%.3f\n", ms);
        return ms < 0 ? 1 : 0;
    }
    // The same first open in its parts: libmpv loaded, the engine made, then the open.
    if (argc == 3 && qstrcmp(argv[1], kFirstOpenPartsChild) == 0) {
        g_song = QString::fromLocal8Bit(argv[2]);
        QElapsedTimer t;
        t.start();
        if (!SnvMpvApi_c::get())
            return 1;
        const double load = double(t.nsecsElapsed()) / 1e6;
        MyPlayerMpvlink_c player(false, {{u"ao"_s, u"null"_s}});
        player.initPlayer();
        t.restart();
        if (!player.ensureEngine())
            return 1;
        const double engine = double(t.nsecsElapsed()) / 1e6;
        const double open = openToPlay(player);
        std::printf("%.3f %.3f %.3f\n", load, engine, open);
        return open < 0 ? 1 : 0;
    }
    QTemporaryDir dir;
    g_song = makeTone(dir.path());
    if (g_song.isEmpty())
        return 1;
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
