// A song with a very large lyric beside it (needs a display): the real program launched with a
// 15 s song on its command line and a "song.lrc" beside the audio: a 2-line lyric (the anchor), a
// 10 MB lyric of one line, and one of 142,000 lines (one every 40 ms). Each run, in a fresh home:
// the time from the launch until the lyric is shown (`shown_ms`), the longest stall of the event
// loop (pinged every 10 ms) from the program's ready line until a second after it is shown
// (`open_stall_ms`; apart: the wait for the first answer, which comes after the window's first
// frame, `first_frame_stall_ms`, and the longest stall after it, `after_first_frame_stall_ms`)
// and its resident memory then; then, as the one-song list plays again from its
// start, the longest stall from a moment before the song's end until 3 s after it starts again
// (`restart_stall_ms`) and the memory's growth over that start (`restart_growth_mb`).
// Each run prints its own figures; the counters are the median run's.

#include "app/app_process.h"
#include "bench_hand.h"
#include "library_home.h"
#include "shim_main.h"
#include "support/media_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using sonvia::bench::LoopPings;
using sonvia::bench::medianOf;
using sonvia::bench::residentKiBOf;

namespace {

constexpr double kSongSeconds = 15.0;

QByteArray stamp(qint64 ms)
{
    return QString::asprintf("[%02lld:%02lld.%02lld]", ms / 60000, ms / 1000 % 60, ms / 10 % 100).toLatin1();
}

// The lyric of each kind; every one shows the word "夜空".
QByteArray lyricOf(int kind)
{
    QByteArray out;
    if (kind == 0) {
        out = "[00:00.50]Plain 夜空 night\n[00:05.00]Second 夜空 line\n";
    } else if (kind == 1) {
        out = "[00:01.00]";
        const QByteArray words = "la lu 夜空 night sky ";
        while (out.size() + words.size() <= 10000000)
            out += words;
    } else {
        out.reserve(142000 * 32);
        for (int i = 0; i < 142000; ++i)
            out += stamp(qint64(i) * 40) + "Line " + QByteArray::number(i) + " 夜空 night\n";
    }
    return out;
}

void BM_LargeLyricOpen(benchmark::State &state)
{
    const int kind = int(state.range(0));
    QTemporaryDir shared;
    const QString music = shared.path() + u"/music"_s;
    const QString song = sonvia::test::makeMedia(music, {.fileName = u"song.mp3"_s, .seconds = kSongSeconds});
    QFile lrc(music + u"/song.lrc"_s);
    if (song.isEmpty() || !lrc.open(QIODevice::WriteOnly) || lrc.write(lyricOf(kind)) < 0) {
        state.SkipWithError("ffmpeg missing or the lyric not written");
        return;
    }
    lrc.close();
    const QByteArray oldHome = qgetenv("HOME");
    QList<double> shown, openStall, firstStall, lyricStall, rss, restartStall, growth;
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
        LoopPings pings(app);
        // The first answer comes after the window's first frame: that stall is the launch's,
        // counted apart from the lyric's.
        while (pings.longest() == 0 && launch.elapsed() < 60000 && app.state() == QProcess::Running)
            pings.pump();
        const qint64 firstFrameStall = pings.longest();
        pings.restart();
        qint64 shownMs = -1, nextLook = 0;
        while ((shownMs < 0 || launch.elapsed() < shownMs + 1000) && launch.elapsed() < 60000 && app.state() == QProcess::Running) {
            if (shownMs < 0 && pings.elapsed() >= nextLook) {
                app.write("ui find 夜空\n");
                nextLook = pings.elapsed() + 50;
            }
            pings.pump([&](const QByteArray &line) {
                if (shownMs < 0 && line.startsWith("ui at "))
                    shownMs = launch.elapsed();
            });
        }

        state.PauseTiming();
        if (shownMs < 0) {
            state.SkipWithError("the lyric was not shown");
            sonvia::test::appQuit(app);
            break;
        }
        const qint64 shownKiB = residentKiBOf(app.processId());
        shown << double(shownMs);
        openStall << double(std::max(firstFrameStall, pings.longest()));
        firstStall << double(firstFrameStall);
        lyricStall << double(pings.longest());
        rss << double(shownKiB) / 1024.0;
        // Until the song plays again from its start: its position read every 200 ms, the pings
        // counted from a moment before its end.
        qint64 lastPos = -1, restartedAt = -1, nextPlayer = 0, beforeKiB = 0;
        bool counting = false;
        while ((restartedAt < 0 || pings.elapsed() < restartedAt + 3000) && launch.elapsed() < 90000 && app.state() == QProcess::Running) {
            if (restartedAt < 0 && pings.elapsed() >= nextPlayer) {
                app.write("player\n");
                nextPlayer = pings.elapsed() + 200;
            }
            pings.pump([&](const QByteArray &line) {
                const qsizetype at = line.indexOf(" pos=");
                if (restartedAt >= 0 || !line.startsWith("player ") || at < 0)
                    return;
                const qint64 pos = line.mid(at + 5).split(' ').first().toLongLong();
                if (!counting && pos > qint64(kSongSeconds * 1000) - 1500) {
                    counting = true;
                    beforeKiB = residentKiBOf(app.processId());
                    pings.restart();
                } else if (counting && pos < lastPos - 2000) {
                    restartedAt = pings.elapsed();
                }
                lastPos = pos;
            });
        }
        const qint64 afterKiB = residentKiBOf(app.processId());
        sonvia::test::appQuit(app);
        if (restartedAt < 0) {
            std::fprintf(stderr, "the song did not start again (last position %lld ms)\n", qlonglong(lastPos));
        } else {
            restartStall << double(pings.longest());
            growth << double(afterKiB - beforeKiB) / 1024.0;
        }
        std::fprintf(stderr, "lyric kind %d, run %lld: shown %lld ms after launch, longest stall %.0f ms, RSS %.1f MiB; "
                     "started again: longest stall %lld ms, RSS %.1f -> %.1f MiB; opening: until the first frame %.0f ms, "
                     "longest stall after it %.0f ms\n",
                     kind, qlonglong(shown.size()), qlonglong(shownMs), openStall.last(), rss.last(),
                     qlonglong(restartedAt < 0 ? -1 : pings.longest()), double(beforeKiB) / 1024.0, double(afterKiB) / 1024.0,
                     firstStall.last(), lyricStall.last());
        state.ResumeTiming();
    }
    qputenv("HOME", oldHome);
    state.counters["shown_ms"] = medianOf(shown);
    state.counters["open_stall_ms"] = medianOf(openStall);
    state.counters["first_frame_stall_ms"] = medianOf(firstStall);
    state.counters["after_first_frame_stall_ms"] = medianOf(lyricStall);
    state.counters["rss_mb"] = medianOf(rss);
    state.counters["restart_stall_ms"] = medianOf(restartStall);
    state.counters["restart_growth_mb"] = medianOf(growth);
}
BENCHMARK(BM_LargeLyricOpen)->Name("BM_LargeLyricOpen/plain")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(5))->UseRealTime();
BENCHMARK(BM_LargeLyricOpen)->Name("BM_LargeLyricOpen/one_line_10MB")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(5))->UseRealTime();
BENCHMARK(BM_LargeLyricOpen)->Name("BM_LargeLyricOpen/lines_142000")->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(sonvia::bench::benchRuns(5))->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return sonvia::bench::runWithNetworkShim(argc, argv);
}
