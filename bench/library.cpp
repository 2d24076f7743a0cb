// Library benchmarks:
//   BM_ScanLibrary2000/1  a full scan of 2,000 generated tagged files of 20 s (mp3, flac, m4a) read
//                         by the program's probe worker, saving included; counters files_per_s
//                         (target >= 1,000 on 8 cores, >= 300 pinned to 2 cores with taskset),
//                         cpu_ms_per_file of the program and the worker together (target <= 5);
//                         every file holds a cover picture: cover_pass_cpu_ms is the program's CPU
//                         from the scan's end until its cover jobs are done, cover_to_scan_cpu that
//                         over the scan's CPU (target <= 2; covers read during the scan count as scan);
//                         SONVIA_BENCH_PERF_CTL=<fifo> has perf record only the cover pass
//                         where mpd is installed (scripts/deps.sh --bench) it scans the same files
//                         with a configuration of its own on 127.0.0.1: mpd_scan_s
//   BM_ScanLibrary2000/0  the same scan through one ffprobe process per file, for comparison
//   BM_ScanMemory2000     the real program (on the display, a fresh home) scans the same 2,000
//                         files, the scan sheet filled and started by the pointer and the keyboard
//                         as a user does (needs a display: xvfb-run): the resident memory of its
//                         processes, not this bench's. program_before_scan_mb (the scan sheet open
//                         with the folder, before the scan),
//                         program_peak_mb and worker_peak_mb (each process's high-water mark),
//                         both_peak_mb their sum, both_peak_pss_mb the largest sum of their
//                         proportional sizes sampled every 50 ms (shared library pages counted
//                         once); against mpd scanning the same files: mpd_peak_mb,
//                         mpd_peak_pss_mb, both_to_mpd and pss_to_mpd (target <= 1.5);
//                         SONVIA_BENCH_HEAPTRACK=<folder> attaches heaptrack to the program for
//                         each run's scan (its figures are then not the program's own)
//   BM_SortSongs10k       sorting 10,000 songs by each key (target <= 50 ms each)

#include "app/app_process.h"
#include "bench_hand.h"
#include "support/process_lines.h"
#include "core/system/probe_worker_client.h"
#include "data/snv_database.h"
#include "data/db_managers.h"
#include "data/secret_store.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"
#include "playback/media_coder.h"
#include "playback/src_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

qint64 statusKb(const QString &file, const QByteArray &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Proportional set size of a process in KiB (-1 when it is gone).
qint64 pssKb(qint64 pid)
{
    return statusKb(u"/proc/%1/smaps_rollup"_s.arg(pid), "Pss:");
}

// The probe worker among the children of `pid` (0 when none runs).
qint64 probeWorkerOf(qint64 pid)
{
    QFile f(u"/proc/%1/task/%1/children"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &child : f.readAll().trimmed().split(' ')) {
        QFile cmd(u"/proc/%1/cmdline"_s.arg(QString::fromLatin1(child)));
        if (!child.isEmpty() && cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains("probeworker"))
            return child.toLongLong();
    }
    return 0;
}

// CPU time (user + system) of this process, in ms.
double selfCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// CPU time of another process, in ms (0 when it is gone).
double processCpuMs(qint64 pid)
{
    QFile f(u"/proc/%1/stat"_s.arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// SONVIA_BENCH_PERF_CTL=<fifo>: the control fifo of `perf record -D -1 --control=fifo:<fifo>`,
// told to record only while the cover pass runs.
void perfControl(const char *command)
{
    const QString fifo = qEnvironmentVariable("SONVIA_BENCH_PERF_CTL");
    QFile f(fifo);
    if (!fifo.isEmpty() && f.open(QIODevice::WriteOnly))
        f.write(QByteArray(command) + '\n');
}

// Tagged 20 s tones with a 500 px cover picture, a few per container.
QStringList makeTones(const QString &folder)
{
    QStringList out;
    const QString cover = QDir(folder).filePath(u"cover.jpg"_s);
    QProcess c;
    c.start(u"ffmpeg"_s, {u"-y"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=size=500x500"_s,
                          u"-frames:v"_s, u"1"_s, cover});
    c.waitForFinished(60000);
    if (!QFile::exists(cover))
        return {};
    const QStringList exts{u"mp3"_s, u"flac"_s, u"m4a"_s};
    for (int i = 0; i < 6; ++i) {
        const QString path = QDir(folder).filePath(u"tone%1.%2"_s.arg(i).arg(exts[i % 3]));
        QProcess p;
        p.start(u"ffmpeg"_s, {u"-y"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                              u"sine=frequency=%1:duration=20"_s.arg(300 + 40 * i), u"-i"_s, cover, u"-map"_s,
                              u"0:a"_s, u"-map"_s, u"1:v"_s, u"-c:v"_s, u"mjpeg"_s, u"-disposition:v"_s,
                              u"attached_pic"_s, u"-metadata"_s, u"title=Song %1"_s.arg(i), u"-metadata"_s,
                              u"artist=Ann/Bob"_s, u"-metadata"_s, u"album=Bench %1"_s.arg(i % 2), u"-metadata"_s,
                              u"track=%1"_s.arg(i + 1), path});
        p.waitForFinished(60000);
        if (!QFile::exists(path))
            return {};
        out << path;
    }
    return out;
}

// One command to mpd and its answer up to "OK" (empty on an error or no answer).
QByteArray mpdAsk(QTcpSocket &s, const QByteArray &command)
{
    s.write(command + '\n');
    QByteArray answer;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        if (!s.waitForReadyRead(500) && s.state() != QAbstractSocket::ConnectedState)
            return {};
        answer += s.readAll();
        if (answer.endsWith("OK\n"))
            return answer;
        if (answer.startsWith("ACK"))
            return {};
    }
    return {};
}

struct MpdScan
{
    double seconds = 0;
    double peakMb = 0;
    double peakPssMb = 0;
    qint64 songs = 0;
};

// mpd scanning `music` into a fresh database, with its configuration, database and log in
// `dir`, listening on 127.0.0.1 only, no zeroconf and a null output. Empty when it is missing.
std::optional<MpdScan> mpdScan(const QString &dir, const QString &music, qint64 expected)
{
    const QString exe = QStandardPaths::findExecutable(u"mpd"_s, {u"/usr/bin"_s, u"/usr/local/bin"_s});
    if (exe.isEmpty())
        return std::nullopt;
    QDir().mkpath(dir + u"/playlists"_s);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    const QString conf = u"music_directory \"%1\"\nplaylist_directory \"%2/playlists\"\ndb_file \"%2/db\"\n"
                         "log_file \"%2/log\"\nbind_to_address \"127.0.0.1\"\nport \"%3\"\n"
                         "zeroconf_enabled \"no\"\nauto_update \"no\"\n"
                         "audio_output {\n  type \"null\"\n  name \"null\"\n}\n"_s.arg(music, dir)
                             .arg(port);
    QFile f(dir + u"/mpd.conf"_s);
    if (!f.open(QIODevice::WriteOnly) || f.write(conf.toUtf8()) < 0)
        return std::nullopt;
    f.close();
    QProcess mpd;
    mpd.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    mpd.start(exe, {u"--no-daemon"_s, dir + u"/mpd.conf"_s});
    if (!mpd.waitForStarted())
        return std::nullopt;
    std::optional<MpdScan> out;
    QTcpSocket s;
    for (int i = 0; i < 200 && s.state() != QAbstractSocket::ConnectedState; ++i) {
        s.connectToHost(QHostAddress::LocalHost, port);
        if (!s.waitForConnected(100)) {
            s.abort();
            QThread::msleep(20);
        }
    }
    qint64 peakPss = 0;
    if (s.waitForReadyRead(5000) && s.readLine().startsWith("OK MPD")) {
        // A missing database starts a full update by itself; ask for one only if it did not.
        if (!mpdAsk(s, "status").contains("updating_db:") && !mpdAsk(s, "stats").contains("songs: "))
            mpdAsk(s, "update");
        while (clock.elapsed() < 300000) {
            peakPss = std::max(peakPss, pssKb(mpd.processId()));
            const QByteArray status = mpdAsk(s, "status");
            const QByteArray stats = mpdAsk(s, "stats");
            const qsizetype at = stats.indexOf("songs: ");
            const qint64 songs = at < 0 ? 0 : stats.mid(at + 7, stats.indexOf('\n', at) - at - 7).toLongLong();
            if (!status.isEmpty() && !status.contains("updating_db:") && songs >= expected) {
                out = MpdScan{clock.elapsed() / 1000.0, double(statusKb(u"/proc/%1/status"_s.arg(mpd.processId()), "VmHWM:")) / 1024.0,
                              double(peakPss) / 1024.0, songs};
                break;
            }
            QThread::msleep(20);
        }
    }
    s.abort();
    mpd.terminate();
    if (!mpd.waitForFinished(10000)) {
        mpd.kill();
        mpd.waitForFinished();
    }
    return out;
}

// 2,000 files in folders of 50 under `root`, hard links to the tones (2,000 distinct paths without
// 2,000 copies on the disk).
void linkCorpus(const QStringList &tones, const QString &root, int files)
{
    for (int i = 0; i < files; ++i) {
        const QString folder = QDir(root).filePath(u"album%1"_s.arg(i / 50));
        QDir().mkpath(folder);
        const QString &tone = tones[i % tones.size()];
        const QString target = QDir(folder).filePath(u"track %1."_s.arg(i) + QFileInfo(tone).suffix());
        if (::link(QFile::encodeName(tone).constData(), QFile::encodeName(target).constData()) != 0)
            QFile::copy(tone, target);
    }
}

} // namespace

static void BM_ScanLibrary2000(benchmark::State &state)
{
    const bool viaWorker = state.range(0) == 1;
    QTemporaryDir dir;
    SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
    SnvDataBase::initDataBaseSync(QDir(dir.path()).filePath(u"docs"_s));
    const QStringList tones = makeTones(dir.path());
    if (tones.isEmpty()) {
        state.SkipWithError("ffmpeg missing");
        SnvDataBase::closeForTests();
        return;
    }
    const QString root = QDir(dir.path()).filePath(u"music"_s);
    const int files = 2000;
    linkCorpus(tones, root, files);
    // The covers go to the program's own image cache under the home, as the program keeps it.
    SrcStore covers;
    MyStore::put(&covers);
    QCoro::waitFor(covers.initDo());
    SnvProbeWorker_c &worker = SnvProbeWorker_c::to();
    worker.setCommand(viaWorker ? QString::fromUtf8(SONVIA_PROBEWORKER_EXE) : QString(), {});
    qint64 songs = 0;
    double cpuMs = 0;
    double coverCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SnvDataBase::songInfoCache->clearSync();
        PlaylistStore store;
        MyStore::put(&store);
        store.localSongsConfig.paths = SnvLocalFileFinder_c::listStrToMap({root});
        store.localSongsConfig.limitSize = 0;
        const double cpuBefore = selfCpuMs();
        state.ResumeTiming();
        SnvLoadLocalSongsArgs_c args;
        args.reload = true;
        args.doScan = true;
        QCoro::waitFor(store.load_localSongs(args));
        state.PauseTiming();
        const qint64 pid = worker.workerPid();
        cpuMs = selfCpuMs() - cpuBefore + processCpuMs(pid);
        // The cover jobs run one at a time after the scan: one more job, awaited, ends behind them.
        const double coverBefore = selfCpuMs();
        perfControl("enable");
        if (!store.localSongs.song.isEmpty()) {
            const MySrc_c last = store.localSongs.song.last().audio.first();
            QCoro::waitFor(MyMediaCoder_c::to().loadMediaIcon(last, last, true, false, true));
        }
        coverCpuMs = selfCpuMs() - coverBefore;
        perfControl("disable");
        worker.stop();
        songs = store.localSongs.song.size();
        MyStore::forget<PlaylistStore>();
        state.ResumeTiming();
    }
    state.counters["songs"] = double(songs);
    state.counters["files_per_s"] = benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["cpu_ms_per_file"] = cpuMs / files;
    state.counters["cover_pass_cpu_ms"] = coverCpuMs;
    state.counters["cover_to_scan_cpu"] = cpuMs > 0 ? coverCpuMs / cpuMs : 0;
    if (viaWorker)
        if (const auto mpd = mpdScan(QDir(dir.path()).filePath(u"mpd"_s), root, files))
            state.counters["mpd_scan_s"] = mpd->seconds;
    worker.setCommand({}, {});
    SnvDataBase::closeForTests();
}
BENCHMARK(BM_ScanLibrary2000)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

static void BM_ScanMemory2000(benchmark::State &state)
{
    constexpr int files = 2000;
    QTemporaryDir dir;
    const QStringList tones = makeTones(dir.path());
    if (tones.isEmpty()) {
        state.SkipWithError("ffmpeg missing");
        return;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs a display server (xvfb-run)");
        return;
    }
    const QString root = QDir(dir.path()).filePath(u"music"_s);
    linkCorpus(tones, root, files);
    const QByteArray oldHome = qgetenv("HOME");
    double beforeMb = 0, programPeakMb = 0, workerPeakMb = 0, bothPeakMb = 0, bothPssMb = 0;
    int run = 0;
    for (auto _ : state) {
        const QString home = QDir(dir.path()).filePath(u"home%1"_s.arg(++run));
        QDir().mkpath(home + u"/Documents"_s);
        // No size floor: the 20 s songs are small.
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
        // The local library page's scan sheet with the folder typed in, as a user fills it.
        sonvia::bench::BenchHand hand(app);
        if (!hand.openScanSheet(root)) {
            state.SkipWithError("the scan sheet did not take the folder");
            sonvia::test::appQuit(app);
            break;
        }
        app.readAll();
        const qint64 pid = app.processId();
        const double before = double(statusKb(u"/proc/%1/status"_s.arg(pid), "VmRSS:")) / 1024.0;
        // For profiling: heaptrack attached to the program for the scan.
        QProcess heaptrack;
        if (!sonvia::bench::attachHeaptrackWhenAsked(heaptrack, pid, u"scan-run%1"_s.arg(run))) {
            state.SkipWithError("heaptrack did not attach");
            sonvia::test::appQuit(app);
            break;
        }
        if (!hand.clickRole(u"scanBtn"_s)) {
            state.SkipWithError("the scan button was not there");
            sonvia::test::appQuit(app);
            break;
        }
        QElapsedTimer t;
        t.start();
        bool done = false;
        qint64 workerPid = 0, pss = 0, nextLook = 0;
        // Until the program shows that the scan's songs are in and saved.
        const QByteArray ended = sonvia::bench::scanEndedLook(files).toUtf8() + '\n';
        while (!done && t.elapsed() < 300000 && app.state() != QProcess::NotRunning) {
            if (t.elapsed() >= nextLook) {
                app.write(ended);
                nextLook = t.elapsed() + 100;
            }
            app.waitForReadyRead(50);
            while (app.canReadLine())
                done = done || app.readLine().startsWith("ui at ");
            if (!workerPid)
                workerPid = probeWorkerOf(pid);
            pss = std::max(pss, pssKb(pid) + (workerPid ? std::max<qint64>(0, pssKb(workerPid)) : 0));
        }
        const QString scanned = done ? hand.ask(u"localsongs"_s, u"localsongs "_s) : QString();
        if (!done || !scanned.contains(u" library=%1 "_s.arg(files))) {
            std::fprintf(stderr, "memory run %d: the library page says \"%s\"\n", run, qPrintable(scanned));
            state.SkipWithError(done ? "the scan did not read every file" : "the scan did not end");
            sonvia::test::appQuit(app);
            break;
        }
        const double programPeak = double(statusKb(u"/proc/%1/status"_s.arg(pid), "VmHWM:")) / 1024.0;
        const double workerPeak = workerPid ? double(statusKb(u"/proc/%1/status"_s.arg(workerPid), "VmHWM:")) / 1024.0 : 0;
        std::fprintf(stderr, "memory run %d: before the scan %.1f MiB, program peak %.1f MiB, worker peak %.1f MiB, largest PSS sum %.1f MiB\n",
                     run, before, programPeak, workerPeak, double(pss) / 1024.0);
        // The largest of the runs.
        beforeMb = std::max(beforeMb, before);
        programPeakMb = std::max(programPeakMb, programPeak);
        workerPeakMb = std::max(workerPeakMb, workerPeak);
        bothPeakMb = std::max(bothPeakMb, programPeak + workerPeak);
        bothPssMb = std::max(bothPssMb, double(pss) / 1024.0);
        sonvia::test::appQuit(app);
        heaptrack.waitForFinished(120000);
    }
    qputenv("HOME", oldHome);
    state.counters["program_before_scan_mb"] = beforeMb;
    state.counters["program_peak_mb"] = programPeakMb;
    state.counters["worker_peak_mb"] = workerPeakMb;
    state.counters["both_peak_mb"] = bothPeakMb;
    state.counters["both_peak_pss_mb"] = bothPssMb;
    if (const auto mpd = mpdScan(QDir(dir.path()).filePath(u"mpd"_s), root, files)) {
        state.counters["mpd_peak_mb"] = mpd->peakMb;
        state.counters["mpd_peak_pss_mb"] = mpd->peakPssMb;
        state.counters["both_to_mpd"] = mpd->peakMb > 0 ? bothPeakMb / mpd->peakMb : 0;
        state.counters["pss_to_mpd"] = mpd->peakPssMb > 0 ? bothPssMb / mpd->peakPssMb : 0;
    }
}
BENCHMARK(BM_ScanMemory2000)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

static void BM_SortSongs10k(benchmark::State &state)
{
    const auto type = SnvLocalFileSortType_e(state.range(0));
    static const QStringList words{u"blue"_s, u"红色"_s, u"Night"_s, u"晚安"_s, u"track"_s, u"Zebra"_s, u"雨"_s, u"alpha"_s};
    QList<SongEntity_c> songs;
    songs.reserve(10000);
    QRandomGenerator rng(7);
    for (int i = 0; i < 10000; ++i) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->size = rng.bounded(1 << 30);
        const QString name = words[rng.bounded(words.size())] + u' ' + QString::number(rng.bounded(500)) + u' '
                             + words[rng.bounded(words.size())];
        SongEntity_c s(name, words[rng.bounded(words.size())] + u"/Guest"_s,
                       {MySrc_c(u"/music/%1/%2.flac"_s.arg(i % 40).arg(name), info)}, i);
        s.info.album = words[rng.bounded(words.size())] + QString::number(i % 300);
        s.info.created_time = rng.bounded(1000000);
        s.info.lasted_time = rng.bounded(1000000);
        s.info.append_time = rng.bounded(1000000);
        songs << s;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QList<SongEntity_c> copy = songs;
        copy.detach();
        state.ResumeTiming();
        PlaylistStore::sortSongs(copy, type, MySortOrder_e::Asc);
        benchmark::DoNotOptimize(copy.first().sid);
    }
    state.SetLabel(std::to_string(SnvLocalFileSortType_c::toCode(type)));
}
BENCHMARK(BM_SortSongs10k)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The in-process scans keep their cover cache under the home: a throwaway one, not the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(v);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
