// Cold start of the program to its first painted frame, with an empty database and with 10,000
// songs in it: each run starts the real program (offscreen) in a fresh home and waits for its
// first paint; the resident memory at that moment is reported as a counter.
// BM_OpenLibrary20000, BM_OpenLibrary100000: the program started on a home of 20,000 (100,000)
// songs opens the local library page (a click on the home tab's 本地歌曲 entry); the time from the
// click until the page's list holds every row and until its window is painted as it ends (read
// from the display), the longest gap between answers to a question sent to the event loop every
// 10 ms meanwhile (a stall of the loop), and the resident memory with the page shown (`rss_mb`).
// Against Strawberry where it is installed: launched on a collection of the same files, until its
// collection pane is painted, and its resident memory then (`strawberry_rss_mb`).
// SONVIA_BENCH_HEAPTRACK=<folder> attaches heaptrack to the program before each click.
// BM_ScanLoopGap2000, BM_ScanLoopGap20000: the program scans a folder of 2,000 (20,000) songs,
// hard links of six small files, through the scan sheet a user fills and starts with the pointer
// and the keyboard (from the click on its 扫描 button); the
// longest gap and the 95th percentile of the gaps between answers to a question sent to the event
// loop every 10 ms, until the scan has ended and the library is saved. Each run prints its own
// figures (and when in the scan its longest gap came); the counters are the worst run's and the
// median run's longest gap. SONVIA_BENCH_GAPS=<ms> also prints each gap at least that long with
// the monotonic clock's time of its end (to match a profile recorded with -k CLOCK_MONOTONIC), in
// the openings of the page as well.
// BM_SongGivenAtLaunch: the program launched with a song on its command line: until the first
// frame, until the song plays, and between the two.
// Every program the benches start has the network shim preloaded.

#include "app/app_process.h"
#include "bench_hand.h"
#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/snv_database.h"
#include "data/song_entity.h"
#include "data/src_infos.h"
#include "library_home.h"
#include "shim_main.h"
#include "strawberry_home.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"
#include "window_frames.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString sonviaExe()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates{QString(dir + u"/../src/app/sonvia"_s), QString(dir + u"/src/app/sonvia"_s)};
    for (const QString &p : candidates)
        if (QFile::exists(p))
            return p;
    return QString();
}

// A home whose database holds `songs` local songs.
void prepareHome(const QString &home, int songs)
{
    QDir().mkpath(home + u"/Documents"_s);
    if (songs <= 0)
        return;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    QList<LocalSongEntityDB> rows;
    rows.reserve(songs);
    for (int i = 0; i < songs; ++i)
        rows << LocalSongEntityDB::fromSong(sonvia::bench::librarySong(i));
    LocalSongEntityDB::replaceAllSync(rows);
    SnvDataBase::closeForTests();
}

void BM_ColdStartToFirstFrame(benchmark::State &state)
{
    const QString exe = sonviaExe();
    if (exe.isEmpty()) {
        state.SkipWithError("sonvia not built");
        return;
    }
    const int songs = int(state.range(0));
    qint64 rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString home = dir.path() + u"/home"_s;
        const QString runtime = dir.path() + u"/run"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        prepareHome(home, songs);
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        env.remove(u"XDG_DATA_HOME"_s);
        env.remove(u"XDG_CONFIG_HOME"_s);
        env.remove(u"XDG_CACHE_HOME"_s);
        env.remove(u"XDG_DOCUMENTS_DIR"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
        app.setProcessEnvironment(env);
        state.ResumeTiming();

        app.start(exe, {});
        bool painted = false;
        QElapsedTimer t;
        t.start();
        while (!painted && t.elapsed() < 30000 && app.state() != QProcess::NotRunning) {
            app.waitForReadyRead(20);
            while (app.canReadLine())
                if (app.readLine().trimmed() == "painted")
                    painted = true;
        }

        state.PauseTiming();
        if (!painted) {
            state.SkipWithError("no first frame");
            app.kill();
            app.waitForFinished(5000);
            break;
        }
        rss = std::max(rss, sonvia::bench::residentKiBOf(app.processId()));
        // Quit as at logout.
        app.terminate();
        if (!app.waitForFinished(5000)) {
            app.kill();
            app.waitForFinished(5000);
        }
        state.ResumeTiming();
    }
    state.counters["rss_MiB"] = double(rss) / 1024.0;
    state.counters["songs"] = songs;
}
BENCHMARK(BM_ColdStartToFirstFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A song given on the command line, the first song of the process: from the launch until the
// window's first frame (`painted_ms`) and until the player is at Play (`play_ms`), and between the
// two (`frame_to_play_ms`: what a user waits for the song once the window shows; libmpv loads after
// the first frame). The player read every 5 ms through the automation line.
void BM_SongGivenAtLaunch(benchmark::State &state)
{
    QTemporaryDir shared;
    const QString song = sonvia::test::makeMedia(shared.path() + u"/music"_s, {.fileName = u"song.mp3"_s, .seconds = 20});
    if (song.isEmpty()) {
        state.SkipWithError("ffmpeg missing");
        return;
    }
    const QByteArray oldHome = qgetenv("HOME");
    QList<double> painted, play, between;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString home = sonvia::bench::useFirstRunHome(dir.path());
        QProcess app;
        state.ResumeTiming();

        QElapsedTimer launch;
        launch.start();
        if (!sonvia::test::appStartOnThisDisplay(app, home, {song})) {
            state.SkipWithError("the program did not start");
            break;
        }
        qint64 paintedMs = -1, playMs = -1, nextAsk = 0;
        while (playMs < 0 && launch.elapsed() < 30000 && app.state() == QProcess::Running) {
            if (launch.elapsed() >= nextAsk) {
                app.write("player\n");
                nextAsk = launch.elapsed() + 5;
            }
            app.waitForReadyRead(2);
            while (app.canReadLine()) {
                const QByteArray line = app.readLine();
                if (paintedMs < 0 && line.startsWith("painted"))
                    paintedMs = launch.elapsed();
                else if (playMs < 0 && line.startsWith("player state=Play"))
                    playMs = launch.elapsed();
            }
        }

        state.PauseTiming();
        sonvia::test::appQuit(app);
        if (paintedMs < 0 || playMs < 0) {
            state.SkipWithError("no first frame or the song did not play");
            break;
        }
        painted << double(paintedMs);
        play << double(playMs);
        between << double(playMs - paintedMs);
        std::fprintf(stderr, "song given at launch, run %lld: first frame %lld ms, Play %lld ms after launch (%lld ms after the first frame)\n",
                     qlonglong(painted.size()), qlonglong(paintedMs), qlonglong(playMs), qlonglong(playMs - paintedMs));
        state.ResumeTiming();
    }
    qputenv("HOME", oldHome);
    state.counters["painted_ms"] = sonvia::bench::medianOf(painted);
    state.counters["play_ms"] = sonvia::bench::medianOf(play);
    state.counters["frame_to_play_ms"] = sonvia::bench::medianOf(between);
}
BENCHMARK(BM_SongGivenAtLaunch)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(5))->UseRealTime();

using sonvia::bench::medianOf;

void BM_OpenLibrary(benchmark::State &state)
{
    const int songs = int(state.range(0));
    const QByteArray fullList = "list=PlaylistLocalSongs:" + QByteArray::number(songs);
    const QByteArray oldHome = qgetenv("HOME");
    QTemporaryDir shared;
    const QString music = shared.path() + u"/music"_s;
    QList<LocalSongEntityDB> rows;
    const QList<StrawberrySong> library = sonvia::bench::prepareLibrary(music, songs, rows);
    // The program asks its server at start: a loopback stand-in answers.
    sonvia::test::MakerServerStub maker;

    if (library.size() != songs) {
        state.SkipWithError("ffmpeg missing");
        return;
    }
    // Strawberry, where it is installed and there is a display: its collection of the same files.
    WindowFrames frames;
    StrawberryHome straw(shared.path() + u"/straw"_s);
    const bool anchor = frames.ok() && StrawberryHome::installed() && straw.fillCollection(library);
    if (!anchor)
        std::fprintf(stderr, "no Strawberry figure: %s\n",
                     !frames.ok() ? "no display" : StrawberryHome::installed() ? "its collection was not made" : "not installed");
    QList<double> listed, painted, gaps, strawShown, rss, strawRss;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString home = dir.path() + u"/home"_s;
        sonvia::bench::writeLibraryHome(home, rows, maker);
        qputenv("HOME", home.toUtf8());
        QProcess app;
        if (!sonvia::test::appStartOnThisDisplay(app, home)) {
            state.SkipWithError("the program did not start");
            break;
        }
        // Settled start: the first frames and the start-up work are done; the home tab shown and the
        // pointer on its 本地歌曲 entry, at rest.
        QThread::sleep(2);
        sonvia::bench::BenchHand hand(app);
        const std::optional<QPoint> entry =
            hand.click(u"主页"_s) ? hand.atRest(u"ui find 本地歌曲"_s) : std::nullopt;
        if (!entry || !hand.moveTo(*entry)) {
            state.SkipWithError("the home tab shows no 本地歌曲 entry");
            sonvia::test::appQuit(app);
            break;
        }
        // For profiling: heaptrack attached to the program for the open.
        QProcess heaptrack;
        if (!sonvia::bench::attachHeaptrackWhenAsked(heaptrack, app.processId(), u"open%1-run%2"_s.arg(songs).arg(listed.size() + 1))) {
            state.SkipWithError("heaptrack did not attach");
            sonvia::test::appQuit(app);
            break;
        }
        app.readAll();
        frames.clear();
        state.ResumeTiming();

        // From the click on the entry.
        QProcess click;
        sonvia::bench::BenchHand::startClick(click);
        QElapsedTimer t;
        t.start();
        // Frames are read on a thread of their own: reading a window takes a while, and pings
        // answered meanwhile would count as a stall of the program.
        std::atomic<bool> grabbing{true};
        const qint64 pid = app.processId();
        std::thread grabber([&frames, &grabbing, &t, pid] {
            while (grabbing.load()) {
                const qint64 next = t.elapsed() + 10;
                frames.grab(pid, t.elapsed());
                while (grabbing.load() && t.elapsed() < next)
                    QThread::msleep(1);
            }
        });
        qint64 nextPing = 0, nextPoll = 100, lastAnswer = 0, listedMs = -1, longestGap = 0, longestAt = 0;
        // Pinged and watched for a while after the rows are in the list: they are painted then.
        while ((listedMs < 0 || t.elapsed() < listedMs + 1500) && t.elapsed() < 60000 && app.state() != QProcess::NotRunning) {
            if (t.elapsed() >= nextPing) {
                app.write("route\n");
                nextPing += 10;
            }
            if (listedMs < 0 && t.elapsed() >= nextPoll) {
                app.write("localsongs\n");
                nextPoll += 100;
            }
            app.waitForReadyRead(2);
            while (app.canReadLine()) {
                const QByteArray line = app.readLine();
                if (line.startsWith("route ")) {
                    sonvia::bench::showLoopGap(t.elapsed() - lastAnswer, t.elapsed());
                    if (t.elapsed() - lastAnswer > longestGap) {
                        longestGap = t.elapsed() - lastAnswer;
                        longestAt = lastAnswer;
                    }
                    lastAnswer = t.elapsed();
                } else if (listedMs < 0 && line.startsWith("localsongs page=1") && line.contains(fullList)) {
                    listedMs = t.elapsed();
                }
            }
        }

        grabbing = false;
        grabber.join();
        state.PauseTiming();
        click.waitForFinished(5000);
        if (listedMs < 0)
            state.SkipWithError("the library rows were not shown");
        // The memory with the page shown, once it has settled.
        const qint64 shownKiB = sonvia::bench::residentKiBOf(app.processId());
        sonvia::test::appQuit(app);
        heaptrack.waitForFinished(120000);
        if (listedMs < 0)
            break;
        listed << double(listedMs);
        rss << double(shownKiB) / 1024.0;
        if (!frames.empty())
            painted << double(frames.firstAsLast());
        gaps << double(longestGap);
        std::fprintf(stderr, "open of %d songs, run %lld: rows in the list %lld ms, window as at the end from %lld ms, "
                     "longest gap %lld ms from %lld ms, RSS %.1f MiB\n",
                     songs, qlonglong(listed.size()), qlonglong(listedMs), qlonglong(frames.firstAsLast()), qlonglong(longestGap),
                     qlonglong(longestAt), rss.last());
        if (anchor) {
            // Launch to its collection pane painted: the first frame whose pane (the tree right of
            // its side tabs, at its 960x540 window) is as when it has settled.
            const QRect pane(90, 70, 140, 450);
            // A start that ends at once (it found the one before it still going) is tried again.
            for (int attempt = 0; attempt < 2; ++attempt) {
                frames.clear();
                QProcess p;
                if (!straw.start(p))
                    break;
                QElapsedTimer s;
                s.start();
                while (s.elapsed() < 30000 && p.state() != QProcess::NotRunning
                       && (frames.empty() || s.elapsed() < frames.lastChangeMs(pane) + 3000)) {
                    frames.grab(p.processId(), s.elapsed());
                    QThread::msleep(5);
                }
                const qint64 strawKiB = sonvia::bench::residentKiBOf(p.processId());
                StrawberryHome::stop(p);
                if (frames.empty())
                    continue;
                strawShown << double(frames.firstAsLast(pane));
                strawRss << double(strawKiB) / 1024.0;
                std::fprintf(stderr, "Strawberry, run %lld: collection painted %lld ms after launch, RSS %.1f MiB\n",
                             qlonglong(strawShown.size()), qlonglong(frames.firstAsLast(pane)), strawRss.last());
                break;
            }
        }
        state.ResumeTiming();
    }
    qputenv("HOME", oldHome);
    state.counters["rows_listed_ms"] = medianOf(listed);
    state.counters["rows_painted_ms"] = medianOf(painted);
    state.counters["longest_gap_ms"] = gaps.isEmpty() ? 0 : *std::max_element(gaps.cbegin(), gaps.cend());
    state.counters["rss_mb"] = medianOf(rss);
    if (!strawShown.isEmpty()) {
        state.counters["strawberry_ms"] = medianOf(strawShown);
        state.counters["strawberry_rss_mb"] = medianOf(strawRss);
        state.counters["x_strawberry"] = medianOf(painted) / medianOf(strawShown);
        std::fprintf(stderr, "rows painted %.0f ms (median), Strawberry's collection %.0f ms: %.2fx (bound 1.0x)\n",
                     medianOf(painted), medianOf(strawShown), medianOf(painted) / medianOf(strawShown));
    }
}

BENCHMARK(BM_OpenLibrary)->Name("BM_OpenLibrary20000")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(3))->UseRealTime();
BENCHMARK(BM_OpenLibrary)->Name("BM_OpenLibrary100000")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(3))->UseRealTime();

void BM_ScanLoopGap(benchmark::State &state)
{
    const int files = int(state.range(0));
    const QByteArray oldHome = qgetenv("HOME");
    double p95GapMs = 0, scanMs = 0;
    QList<double> runGaps;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString music = dir.path() + u"/music"_s;
        QStringList tones;
        for (int i = 0; i < 6; ++i)
            tones << sonvia::test::makeMedia(dir.path() + u"/tones"_s,
                                             {.fileName = u"tone%1.%2"_s.arg(i).arg(i % 2 ? u"flac"_s : u"mp3"_s),
                                              .seconds = 5,
                                              .frequency = 300 + 40 * i,
                                              .tags = {{u"title"_s, u"Song %1"_s.arg(i)}, {u"artist"_s, u"Ann"_s}}});
        if (tones.contains(QString())) {
            state.SkipWithError("ffmpeg missing");
            break;
        }
        for (int i = 0; i < files; ++i) {
            const QString folder = music + u"/album%1"_s.arg(i / 50);
            QDir().mkpath(folder);
            const QString &tone = tones[i % tones.size()];
            const QString target = folder + u"/track %1."_s.arg(i) + QFileInfo(tone).suffix();
            if (::link(QFile::encodeName(tone).constData(), QFile::encodeName(target).constData()) != 0)
                QFile::copy(tone, target);
        }
        const QString home = dir.path() + u"/home"_s;
        prepareHome(home, 0);
        // No size floor: the 5 s songs are small.
        SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
        SnvDataBase::setSingleSync(SnvSingleValue(u"{\"limitSize\":-1}"_s), 1100005);
        SnvDataBase::closeForTests();
        sonvia::test::appFirstRunDone(home);
        qputenv("HOME", home.toUtf8());
        QProcess app;
        if (!sonvia::test::appStartOnThisDisplay(app, home)) {
            state.SkipWithError("the program did not start");
            break;
        }
        // The local library page's scan sheet with the folder typed in, the pointer on its 扫描
        // button, as a user fills it.
        QThread::sleep(2);
        sonvia::bench::BenchHand hand(app);
        const std::optional<QPoint> scan = hand.openScanSheet(music) ? hand.atRest(u"ui role scanBtn"_s) : std::nullopt;
        if (!scan || !hand.moveTo(*scan)) {
            state.SkipWithError("the scan sheet did not take the folder");
            sonvia::test::appQuit(app);
            break;
        }
        app.readAll();
        state.ResumeTiming();

        // From the click on 扫描 until the program shows the scan's songs in and saved.
        QProcess click;
        sonvia::bench::BenchHand::startClick(click);
        QElapsedTimer t;
        t.start();
        const QByteArray ended = sonvia::bench::scanEndedLook(files).toUtf8() + '\n';
        qint64 nextPing = 0, nextLook = 100, lastAnswer = 0, longestAt = 0, endMs = 0;
        bool done = false;
        QList<double> gaps;
        // Pinged on for a moment after the scan's end: the saving at the end runs then.
        const qint64 after = std::max(500, files / 10);
        while ((!done || t.elapsed() < endMs + after) && t.elapsed() < 60 * files && app.state() != QProcess::NotRunning) {
            if (t.elapsed() >= nextPing) {
                app.write("route\n");
                nextPing += 10;
            }
            if (!done && t.elapsed() >= nextLook) {
                app.write(ended);
                nextLook += 100;
            }
            app.waitForReadyRead(2);
            while (app.canReadLine()) {
                const QByteArray line = app.readLine();
                if (line.startsWith("route ")) {
                    const double gap = double(t.elapsed() - lastAnswer);
                    if (gaps.isEmpty() || gap > *std::max_element(gaps.cbegin(), gaps.cend()))
                        longestAt = lastAnswer;
                    gaps << gap;
                    lastAnswer = t.elapsed();
                    sonvia::bench::showLoopGap(qint64(gap), lastAnswer);
                } else if (!done && line.startsWith("ui at ")) {
                    done = true;
                    endMs = t.elapsed();
                    scanMs = std::max(scanMs, double(endMs));
                }
            }
        }
        state.PauseTiming();
        click.waitForFinished(5000);
        if (!done) {
            state.SkipWithError("the scan did not end");
        } else if (const QString page = hand.ask(u"localsongs"_s, u"localsongs "_s);
                   !page.contains(u" library=%1 "_s.arg(files))) {
            std::fprintf(stderr, "scan of %d: the library page says \"%s\"\n", files, qPrintable(page));
            state.SkipWithError("the scan did not read every file");
            done = false;
        }
        std::sort(gaps.begin(), gaps.end());
        if (!gaps.isEmpty()) {
            runGaps << gaps.last();
            const double p95 = gaps[qsizetype(double(gaps.size() - 1) * 0.95)];
            p95GapMs = std::max(p95GapMs, p95);
            std::fprintf(stderr, "scan of %d, run %lld: longest gap %.0f ms from %lld ms (scan ended at %lld ms), p95 %.0f ms\n",
                         files, qlonglong(runGaps.size()), gaps.last(), qlonglong(longestAt), qlonglong(endMs), p95);
        }
        sonvia::test::appQuit(app);
        state.ResumeTiming();
        if (!done)
            break;
    }
    qputenv("HOME", oldHome);
    state.counters["scan_ms"] = scanMs;
    std::sort(runGaps.begin(), runGaps.end());
    state.counters["longest_gap_ms"] = runGaps.isEmpty() ? 0 : runGaps.last();
    state.counters["median_run_longest_gap_ms"] = runGaps.isEmpty() ? 0 : runGaps[runGaps.size() / 2];
    state.counters["p95_gap_ms"] = p95GapMs;
}
BENCHMARK(BM_ScanLoopGap)->Name("BM_ScanLoopGap2000")->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// A large library: hard links of the same few files under 20,000 names.
BENCHMARK(BM_ScanLoopGap)->Name("BM_ScanLoopGap20000")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(3))->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return sonvia::bench::runWithNetworkShim(argc, argv);
}
