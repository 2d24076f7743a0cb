// The local library page over a large library, acted on as a user does (needs a display):
// BM_SearchStall20000, BM_SearchStall100000: the page's song search sheet (the list menu's search
// entry), a few words typed, Enter pressed: the longest stall of the event loop (pinged every
// 10 ms) from the key until the matching songs are shown and a second after, and the time until
// they are shown.
// BM_WheelFlood20000: the pointer over the list's rows and the wheel turned down 5,000 notches as
// fast as the window system takes them (about 500 a second): the longest stall while the notches
// come and until the screen is at rest again, the wheel's rate, and the resident memory before
// and 5 s after the last notch (a growth that stays is a leak).
// Each run prints its own figures; the counters are the median run's.

#include "bench_hand.h"
#include "library_home.h"
#include "shim_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using sonvia::bench::BenchHand;
using sonvia::bench::LoopPings;
using sonvia::bench::medianOf;
using sonvia::bench::residentKiBOf;

namespace {

// A started program on a home of `songs` songs with its local library page shown and every row
// in its list, at rest; false (and the run skipped) when it did not come there.
class ShownLibrary
{
public:
    ShownLibrary(const QString &root, int songs, sonvia::test::MakerServerStub &maker, benchmark::State &state)
    {
        const QString music = root + u"/music"_s;
        QList<LocalSongEntityDB> rows;
        if (sonvia::bench::prepareLibrary(music, songs, rows).size() != songs) {
            state.SkipWithError("ffmpeg missing");
            return;
        }
        const QString home = root + u"/home"_s;
        sonvia::bench::writeLibraryHome(home, rows, maker);
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", home.toUtf8());
        if (!sonvia::test::appStartOnThisDisplay(app, home)) {
            state.SkipWithError("the program did not start");
            return;
        }
        BenchHand hand(app);
        const QString full = u"list=PlaylistLocalSongs:%1"_s.arg(songs);
        if (!hand.click(u"主页"_s) || !hand.click(u"本地歌曲"_s)) {
            state.SkipWithError("the home tab shows no 本地歌曲 entry");
            return;
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000 && !hand.ask(u"localsongs"_s, u"localsongs "_s).contains(full))
            QThread::msleep(200);
        if (!hand.atRest(u"ui find Song number 1"_s, 30000)) {
            state.SkipWithError("the library rows were not shown");
            return;
        }
        m_ok = true;
    }
    ~ShownLibrary()
    {
        sonvia::test::appQuit(app);
        qputenv("HOME", m_oldHome);
    }
    bool ok() const { return m_ok; }

    QProcess app;

private:
    QByteArray m_oldHome;
    bool m_ok = false;
};

void BM_SearchStall(benchmark::State &state)
{
    const int songs = int(state.range(0));
    sonvia::test::MakerServerStub maker;
    QList<double> stalls, shownMs;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ShownLibrary page(dir.path(), songs, maker, state);
        if (!page.ok())
            break;
        BenchHand hand(page.app);
        // "number 1234" matches 1234 and 12340-12349; 12340 is not among the page's first rows.
        if (!hand.clickRole(u"menu"_s) || !hand.click(u"众里寻她千百度，蓦然回首"_s) || !hand.click(u"请输入搜索内容"_s)
            || !hand.type(u"number 1234"_s)) {
            std::fprintf(stderr, "search sheet: %s\n", qPrintable(hand.ask(u"ui texts"_s, u"ui texts"_s)));
            state.SkipWithError("the search sheet did not take the words");
            break;
        }
        QThread::msleep(300);
        page.app.readAll();
        state.ResumeTiming();

        LoopPings pings(page.app);
        QProcess enter;
        enter.start(u"xdotool"_s, {u"key"_s, u"Return"_s});
        qint64 shown = -1, nextLook = 50;
        while ((shown < 0 || pings.elapsed() < shown + 1000) && pings.elapsed() < 30000 && page.app.state() == QProcess::Running) {
            if (shown < 0 && pings.elapsed() >= nextLook) {
                page.app.write("ui find Song number 12340\n");
                nextLook = pings.elapsed() + 50;
            }
            pings.pump([&](const QByteArray &line) {
                if (shown < 0 && line.startsWith("ui at "))
                    shown = pings.elapsed();
            });
        }

        state.PauseTiming();
        enter.waitForFinished(5000);
        if (shown < 0) {
            std::fprintf(stderr, "after Enter: %s\n", qPrintable(hand.ask(u"ui texts"_s, u"ui texts"_s)));
            state.SkipWithError("the search showed no matching song");
            break;
        }
        stalls << double(pings.longest());
        shownMs << double(shown);
        std::fprintf(stderr, "search in %d songs, run %lld: shown %lld ms after Enter, longest stall %lld ms from %lld ms\n", songs,
                     qlonglong(stalls.size()), qlonglong(shown), qlonglong(pings.longest()), qlonglong(pings.longestAt()));
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = medianOf(stalls);
    state.counters["shown_ms"] = medianOf(shownMs);
}
BENCHMARK(BM_SearchStall)->Name("BM_SearchStall20000")->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(3))->UseRealTime();
BENCHMARK(BM_SearchStall)->Name("BM_SearchStall100000")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(3))->UseRealTime();

void BM_WheelFlood(benchmark::State &state)
{
    constexpr int songs = 20000, notches = 5000;
    sonvia::test::MakerServerStub maker;
    QList<double> stalls, rates, growth;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ShownLibrary page(dir.path(), songs, maker, state);
        if (!page.ok())
            break;
        BenchHand hand(page.app);
        const std::optional<QPoint> row = hand.atRest(u"ui find Song number 3"_s);
        if (!row || !hand.moveTo(*row)) {
            state.SkipWithError("no row to turn the wheel over");
            break;
        }
        QThread::sleep(1);
        const qint64 before = residentKiBOf(page.app.processId());
        page.app.readAll();
        state.ResumeTiming();

        LoopPings pings(page.app);
        QProcess wheel;
        wheel.start(u"xdotool"_s, {u"click"_s, u"--repeat"_s, QString::number(notches), u"--delay"_s, u"2"_s, u"5"_s});
        qint64 wheelEnd = -1, still = -1, nextLook = 0;
        while (still < 0 && pings.elapsed() < 120000 && page.app.state() == QProcess::Running) {
            // Without an event loop a finished child is only seen by a wait.
            if (wheelEnd < 0 && (wheel.state() == QProcess::NotRunning || wheel.waitForFinished(0)))
                wheelEnd = pings.elapsed();
            if (wheelEnd >= 0 && pings.elapsed() >= nextLook) {
                page.app.write("ui still\n");
                nextLook = pings.elapsed() + 100;
            }
            pings.pump([&](const QByteArray &line) {
                if (wheelEnd >= 0 && line.startsWith("ui still 1"))
                    still = pings.elapsed();
            });
        }

        state.PauseTiming();
        wheel.waitForFinished(5000);
        if (wheelEnd < 0 || still < 0) {
            state.SkipWithError("the list did not come to rest after the wheel");
            break;
        }
        pings.pumpFor(5000);
        const qint64 after = residentKiBOf(page.app.processId());
        stalls << double(pings.longest());
        rates << notches * 1000.0 / double(std::max<qint64>(1, wheelEnd));
        growth << double(after - before) / 1024.0;
        std::fprintf(stderr, "wheel over %d songs, run %lld: %d notches in %lld ms, at rest %lld ms after the last, longest stall %lld ms "
                     "from %lld ms, RSS %.1f -> %.1f MiB 5 s later\n",
                     songs, qlonglong(stalls.size()), notches, qlonglong(wheelEnd), qlonglong(still - wheelEnd), qlonglong(pings.longest()),
                     qlonglong(pings.longestAt()), double(before) / 1024.0, double(after) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = medianOf(stalls);
    state.counters["notches_per_s"] = medianOf(rates);
    state.counters["rss_growth_mb"] = medianOf(growth);
}
BENCHMARK(BM_WheelFlood)->Name("BM_WheelFlood20000")->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(3))->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return sonvia::bench::runWithNetworkShim(argc, argv);
}
