// Cold start of the program to its first painted frame, with an empty database and with 10,000
// songs in it: each run starts the real program (offscreen) in a fresh home and waits for its
// first paint; the resident memory at that moment is reported as a counter.
// BM_OpenLibrary20000, BM_OpenLibrary100000: the program started on a home of 20,000 (100,000)
// songs opens the local library page (a click on the home tab's 本地歌曲 entry); the time from the
// click until the page's list holds every row and until its window is painted as it ends (read
// from the display), the longest gap between answers to a question sent to the event loop every
// 10 ms meanwhile (a stall of the loop), and how much the resident memory grew. Against Strawberry
// where it is installed: launched on a collection of the same files, until its collection pane is
// painted, and its resident memory then.
// BM_SearchAtEnter20000/100000: the longest event-loop gap after Enter in the library's song
// search sheet. BM_WheelFlood20000: the longest gap and the memory left while the wheel spins at
// 500 notches a second over the library's list.
// BM_ScanLoopGap2000, BM_ScanLoopGap20000: the program scans a folder of 2,000 (20,000) songs,
// hard links of six small files, through the scan sheet a user fills and starts with the pointer
// and the keyboard (from the click on its 扫描 button); the
// longest gap and the 95th percentile of the gaps between answers to a question sent to the event
// loop every 10 ms, until the scan has ended and the library is saved. Each run prints its own
// figures (and when in the scan its longest gap came); the counters are the worst run's and the
// median run's longest gap. SONVIA_BENCH_GAPS=<ms> also prints each gap at least that long with
// the monotonic clock's time of its end (to match a profile recorded with -k CLOCK_MONOTONIC).
// Every program the benches start has the network shim preloaded.

#include "app/app_process.h"
#include "bench_hand.h"
#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/snv_database.h"
#include "data/song_entity.h"
#include "data/src_infos.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"
#include "strawberry_home.h"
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
#include <functional>
#include <cstdio>

#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QString sonviaExe()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates{QString(dir + u"/../src/app/sonvia"_s), QString(dir + u"/src/app/sonvia"_s)};
    for (const QString &p : candidates)
        if (QFile::exists(p))
            return p;
    return QString();
}

SongEntity_c makeSong(int i)
{
    SongEntity_c s(u"Song number %1"_s.arg(i), u"Artist %1"_s.arg(i % 97),
                   {SongAudioSrcInfo_c::create(u"/music/folder %1/track %2.flac"_s.arg(i % 50).arg(i), MySrcType_e::Local)},
                   i);
    s.info.album = u"Album %1"_s.arg(i % 300);
    s.info.duration = 200000 + i;
    return s;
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
        rows << LocalSongEntityDB::fromSong(makeSong(i));
    LocalSongEntityDB::replaceAllSync(rows);
    SnvDataBase::closeForTests();
}

qint64 residentKiB(qint64 pid)
{
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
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
        rss = std::max(rss, residentKiB(app.processId()));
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

// The library the open bench shows: songs whose files are hard links of one small file
// under `music` (50 folders): the program's rows and Strawberry's songs.
QList<StrawberrySong> prepareLibrary(const QString &music, int songs, QList<LocalSongEntityDB> &rows)
{
    const QString tone = sonvia::test::makeMedia(music + u"/tone"_s, {.fileName = u"tone.flac"_s, .seconds = 5});
    if (tone.isEmpty())
        return {};
    QList<StrawberrySong> straw;
    rows.reserve(songs);
    straw.reserve(songs);
    for (int i = 0; i < songs; ++i) {
        const QString folder = music + u"/folder %1"_s.arg(i % 50);
        QDir().mkpath(folder);
        const QString path = folder + u"/track %1.flac"_s.arg(i);
        if (::link(QFile::encodeName(tone).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::copy(tone, path);
        SongEntity_c s = makeSong(i);
        s.audio = {SongAudioSrcInfo_c::create(path, MySrcType_e::Local)};
        rows << LocalSongEntityDB::fromSong(s);
        straw << StrawberrySong{s.name, s.artist, s.info.album.value_or(QString()), path, s.info.duration.value_or(0)};
    }
    return straw;
}

double medianOf(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The program started on a fresh home whose library holds `rows`, settled (the first frames and
// the start-up work done), its home tab shown and the pointer at rest on the 本地歌曲 entry; what
// went wrong otherwise (the program then quit).
const char *startAtTheLibraryEntry(QProcess &app, const QString &home, const QList<LocalSongEntityDB> &rows,
                                   const QJsonObject &server)
{
    QDir().mkpath(home + u"/Documents"_s);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    LocalSongEntityDB::replaceAllSync(rows);
    SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))), 1200007);
    SnvDataBase::closeForTests();
    sonvia::test::appFirstRunDone(home);
    qputenv("HOME", home.toUtf8());
    if (!sonvia::test::appStartOnThisDisplay(app, home))
        return "the program did not start";
    QThread::sleep(2);
    sonvia::bench::BenchHand hand(app);
    const std::optional<QPoint> entry = hand.click(u"主页"_s) ? hand.atRest(u"ui find 本地歌曲"_s) : std::nullopt;
    if (!entry || !hand.moveTo(*entry)) {
        sonvia::test::appQuit(app);
        return "the home tab shows no 本地歌曲 entry";
    }
    app.readAll();
    return nullptr;
}

// The server stand-in's address as the program's settings row holds it.
QJsonObject serverRow(const sonvia::test::MakerServerStub &maker)
{
    return {{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
            {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
}

// Pings the program's loop ("route") every 10 ms until `done` says so; the longest time without
// an answer.
qint64 longestLoopGap(QProcess &app, const std::function<bool(qint64 ms)> &done)
{
    QElapsedTimer t;
    t.start();
    qint64 nextPing = 0, lastAnswer = 0, longest = 0;
    while (!done(t.elapsed()) && app.state() != QProcess::NotRunning) {
        if (t.elapsed() >= nextPing) {
            app.write("route\n");
            nextPing = t.elapsed() + 10;
        }
        app.waitForReadyRead(2);
        while (app.canReadLine())
            if (app.readLine().startsWith("route ")) {
                longest = std::max(longest, t.elapsed() - lastAnswer);
                lastAnswer = t.elapsed();
            }
    }
    return std::max(longest, t.elapsed() - lastAnswer);
}

// The library page opened from the home tab's entry (the pointer on it) and shown with all its
// `songs` rows.
bool openTheLibrary(QProcess &app, int songs)
{
    sonvia::bench::BenchHand hand(app);
    QProcess click;
    sonvia::bench::BenchHand::startClick(click);
    click.waitForFinished(5000);
    const QString full = u"list=PlaylistLocalSongs:%1"_s.arg(songs);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && !hand.ask(u"localsongs"_s, u"localsongs "_s).contains(full))
        QThread::msleep(100);
    return t.elapsed() < 60000 && hand.atRest(u"ui role MyListBase"_s).has_value();
}

void BM_OpenLibrary(benchmark::State &state)
{
    const int songs = int(state.range(0));
    const QByteArray fullList = "list=PlaylistLocalSongs:" + QByteArray::number(songs);
    const QByteArray oldHome = qgetenv("HOME");
    QTemporaryDir shared;
    const QString music = shared.path() + u"/music"_s;
    QList<LocalSongEntityDB> rows;
    const QList<StrawberrySong> library = prepareLibrary(music, songs, rows);
    // The program asks its server at start: a loopback stand-in answers.
    sonvia::test::MakerServerStub maker;
    const QJsonObject server = serverRow(maker);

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
    QList<double> listed, painted, gaps, strawShown, grown, shownRss, strawRss;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QProcess app;
        if (const char *fault = startAtTheLibraryEntry(app, dir.path() + u"/home"_s, rows, server)) {
            state.SkipWithError(fault);
            break;
        }
        sonvia::bench::BenchHand hand(app);
        frames.clear();
        const qint64 rssBefore = residentKiB(app.processId());
        std::fprintf(stderr, "program %lld settled, the click comes\n", qlonglong(app.processId()));
        state.ResumeTiming();

        // From the click on the entry.
        QProcess click;
        sonvia::bench::BenchHand::startClick(click);
        QElapsedTimer t;
        t.start();
        qint64 nextPing = 0, nextPoll = 100, nextGrab = 0, lastAnswer = 0, listedMs = -1, longestGap = 0, longestAt = 0;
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
            if (t.elapsed() >= nextGrab) {
                frames.grab(app.processId(), t.elapsed());
                nextGrab = t.elapsed() + 10;
            }
            app.waitForReadyRead(2);
            while (app.canReadLine()) {
                const QByteArray line = app.readLine();
                if (line.startsWith("route ")) {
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

        state.PauseTiming();
        const qint64 rssShown = residentKiB(app.processId());
        click.waitForFinished(5000);
        if (listedMs < 0)
            state.SkipWithError("the library rows were not shown");
        sonvia::test::appQuit(app);
        if (listedMs < 0)
            break;
        listed << double(listedMs);
        if (!frames.empty())
            painted << double(frames.firstAsLast());
        gaps << double(longestGap);
        grown << double(rssShown - rssBefore) / 1024.0;
        shownRss << double(rssShown) / 1024.0;
        std::fprintf(stderr, "open of %d songs, run %lld: rows in the list %lld ms, window as at the end from %lld ms, "
                     "longest gap %lld ms from %lld ms, resident %.1f -> %.1f MiB\n",
                     songs, qlonglong(listed.size()), qlonglong(listedMs), qlonglong(frames.firstAsLast()), qlonglong(longestGap),
                     qlonglong(longestAt), double(rssBefore) / 1024.0, double(rssShown) / 1024.0);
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
                const qint64 rss = residentKiB(p.processId());
                StrawberryHome::stop(p);
                if (frames.empty())
                    continue;
                strawShown << double(frames.firstAsLast(pane));
                strawRss << double(rss) / 1024.0;
                std::fprintf(stderr, "Strawberry, run %lld: collection painted %lld ms after launch, resident %.1f MiB\n",
                             qlonglong(strawShown.size()), qlonglong(frames.firstAsLast(pane)), double(rss) / 1024.0);
                break;
            }
        }
        state.ResumeTiming();
    }
    qputenv("HOME", oldHome);
    state.counters["rows_listed_ms"] = medianOf(listed);
    state.counters["rows_painted_ms"] = medianOf(painted);
    state.counters["longest_gap_ms"] = gaps.isEmpty() ? 0 : *std::max_element(gaps.cbegin(), gaps.cend());
    state.counters["rss_grown_mib"] = medianOf(grown);
    state.counters["rss_shown_mib"] = medianOf(shownRss);
    if (!strawShown.isEmpty()) {
        state.counters["strawberry_ms"] = medianOf(strawShown);
        state.counters["x_strawberry"] = medianOf(painted) / medianOf(strawShown);
        state.counters["strawberry_rss_mib"] = medianOf(strawRss);
        state.counters["x_strawberry_rss"] = medianOf(shownRss) / medianOf(strawRss);
        std::fprintf(stderr, "rows painted %.0f ms (median), Strawberry's collection %.0f ms: %.2fx (bound 1.0x)\n",
                     medianOf(painted), medianOf(strawShown), medianOf(painted) / medianOf(strawShown));
    }
}

BENCHMARK(BM_OpenLibrary)->Name("BM_OpenLibrary20000")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenLibrary)->Name("BM_OpenLibrary100000")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The library's rows of makeSong without files behind them (the search and the wheel read no file).
QList<LocalSongEntityDB> libraryRows(int songs)
{
    QList<LocalSongEntityDB> rows;
    rows.reserve(songs);
    for (int i = 0; i < songs; ++i)
        rows << LocalSongEntityDB::fromSong(makeSong(i));
    return rows;
}

void BM_SearchAtEnter(benchmark::State &state)
{
    const int songs = int(state.range(0));
    const QByteArray oldHome = qgetenv("HOME");
    const QList<LocalSongEntityDB> rows = libraryRows(songs);
    sonvia::test::MakerServerStub maker;
    const QJsonObject server = serverRow(maker);
    // The songs whose name or artist holds "12": the count the sheet shows once it has searched.
    int hits = 0;
    for (int i = 0; i < songs; ++i)
        hits += QString::number(i).contains(u"12"_s) || QString::number(i % 97).contains(u"12"_s);
    const QString shown = u"ui find %1"_s.arg(hits);
    QList<double> gaps;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QProcess app;
        if (const char *fault = startAtTheLibraryEntry(app, dir.path() + u"/home"_s, rows, server)) {
            state.SkipWithError(fault);
            break;
        }
        sonvia::bench::BenchHand hand(app);
        // The list menu's search entry, "12" typed into the sheet's field.
        if (!openTheLibrary(app, songs) || !hand.clickRole(u"menu"_s) || !hand.click(u"众里寻她千百度，蓦然回首"_s)
            || !hand.atRest(u"ui find 搜索歌曲"_s) || !hand.type(u"12"_s)) {
            state.SkipWithError("the search sheet did not open");
            sonvia::test::appQuit(app);
            break;
        }
        QThread::sleep(1);
        app.readAll();
        state.ResumeTiming();
        QProcess enter;
        enter.start(u"xdotool"_s, {u"key"_s, u"Return"_s});
        const qint64 gap = longestLoopGap(app, [](qint64 ms) { return ms >= 3000; });
        state.PauseTiming();
        enter.waitForFinished(5000);
        const bool found = hand.place(shown).has_value();
        sonvia::test::appQuit(app);
        if (!found) {
            state.SkipWithError("the search's count was not shown");
            break;
        }
        gaps << double(gap);
        std::fprintf(stderr, "search of %d songs, run %lld: longest gap %lld ms after Enter\n", songs, qlonglong(gaps.size()),
                     qlonglong(gap));
        state.ResumeTiming();
    }
    qputenv("HOME", oldHome);
    state.counters["longest_gap_ms"] = gaps.isEmpty() ? 0 : *std::max_element(gaps.cbegin(), gaps.cend());
    state.counters["median_gap_ms"] = medianOf(gaps);
    state.counters["hits"] = hits;
}
// Enter in the song search sheet over the library: the longest loop gap in the 3 s after it.
BENCHMARK(BM_SearchAtEnter)->Name("BM_SearchAtEnter20000")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SearchAtEnter)->Name("BM_SearchAtEnter100000")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_WheelFlood(benchmark::State &state)
{
    const int songs = int(state.range(0));
    const int notches = int(state.range(1));
    const QByteArray oldHome = qgetenv("HOME");
    const QList<LocalSongEntityDB> rows = libraryRows(songs);
    sonvia::test::MakerServerStub maker;
    const QJsonObject server = serverRow(maker);
    QList<double> gaps, grown, kept;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QProcess app;
        if (const char *fault = startAtTheLibraryEntry(app, dir.path() + u"/home"_s, rows, server)) {
            state.SkipWithError(fault);
            break;
        }
        sonvia::bench::BenchHand hand(app);
        const QStringList list = openTheLibrary(app, songs) ? hand.ask(u"ui rect MyListBase"_s, u"ui rect "_s).split(u' ')
                                                            : QStringList();
        if (list.size() < 6
            || !hand.moveTo(QPoint(list[2].toInt() + list[4].toInt() / 2, list[3].toInt() + list[5].toInt() / 2))) {
            state.SkipWithError("the library's list was not shown");
            sonvia::test::appQuit(app);
            break;
        }
        QThread::sleep(1);
        app.readAll();
        const qint64 before = residentKiB(app.processId());
        state.ResumeTiming();
        // 500 notches a second downwards (a fast-spun wheel), pinged until 2 s after the last.
        QProcess wheel;
        wheel.start(u"xdotool"_s, {u"click"_s, u"--repeat"_s, QString::number(notches), u"--delay"_s, u"2"_s, u"5"_s});
        qint64 sentAt = -1;
        const qint64 gap = longestLoopGap(app, [&](qint64 ms) {
            // (waitForFinished notices the end: this thread runs no event loop for it.)
            if (sentAt < 0 && (wheel.state() == QProcess::NotRunning || wheel.waitForFinished(0)))
                sentAt = ms;
            return (sentAt >= 0 && ms >= sentAt + 2000) || ms >= 600000;
        });
        state.PauseTiming();
        const qint64 after = residentKiB(app.processId());
        QThread::sleep(5);
        const qint64 later = residentKiB(app.processId());
        sonvia::test::appQuit(app);
        gaps << double(gap);
        grown << double(after - before) / 1024.0;
        kept << double(later - before) / 1024.0;
        std::fprintf(stderr, "wheel over %d songs, run %lld: longest gap %lld ms, resident %.1f -> %.1f MiB, 5 s later %.1f\n",
                     songs, qlonglong(gaps.size()), qlonglong(gap), double(before) / 1024.0, double(after) / 1024.0,
                     double(later) / 1024.0);
        state.ResumeTiming();
    }
    qputenv("HOME", oldHome);
    state.counters["longest_gap_ms"] = gaps.isEmpty() ? 0 : *std::max_element(gaps.cbegin(), gaps.cend());
    state.counters["median_gap_ms"] = medianOf(gaps);
    state.counters["rss_grown_mib"] = medianOf(grown);
    state.counters["rss_kept_mib"] = medianOf(kept);
}
// The wheel spun at 500 notches a second over the library's list: the longest loop gap and the
// resident memory it leaves (at the last notch and 5 s later).
BENCHMARK(BM_WheelFlood)->Name("BM_WheelFlood20000")->Args({20000, 3000})->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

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
        const int shownGapMs = qEnvironmentVariableIntValue("SONVIA_BENCH_GAPS");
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
                    if (shownGapMs > 0 && gap >= shownGapMs)
                        std::fprintf(stderr, "gap %.0f ms at %lld ms, ending at monotonic %.3f s\n", gap,
                                     qlonglong(lastAnswer), monotonicSeconds());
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
BENCHMARK(BM_ScanLoopGap)->Name("BM_ScanLoopGap20000")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Every program the benches start has the network shim preloaded: it reaches the loopback
    // network only.
    const QByteArray preload = qgetenv("LD_PRELOAD");
    qputenv("LD_PRELOAD", QByteArray(SONVIA_NETWORK_SHIM) + (preload.isEmpty() ? QByteArray() : ":" + preload));
    qputenv("SONVIA_NETWORK_GUARD_LOG", SONVIA_NETWORK_GUARD_LOG);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
