// Library benchmarks:
//   BM_ScanLibrary2000  a full scan of 2,000 generated mp3 files (ffprobe runs bounded by the core
//                       count), saving included; counters files_per_s (target >= 45 on 8 cores)
//                       and peak_rss_mb
//   BM_SortSongs10k     sorting 10,000 songs by each key (target <= 50 ms each)

#include "data/db_managers.h"
#include "data/secret_store.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

qint64 peakRssKb()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

QString makeTone(const QString &folder)
{
    const QString out = QDir(folder).filePath(u"tone.mp3"_s);
    QProcess p;
    p.start(u"ffmpeg"_s, {u"-y"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                          u"sine=frequency=440:duration=1"_s, u"-metadata"_s, u"artist=Ann/Bob"_s,
                          u"-metadata"_s, u"album=Bench"_s, out});
    p.waitForFinished(60000);
    return QFile::exists(out) ? out : QString();
}

} // namespace

static void BM_ScanLibrary2000(benchmark::State &state)
{
    QTemporaryDir dir;
    SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
    SnvDataBase::initDataBaseSync(QDir(dir.path()).filePath(u"docs"_s));
    const QString tone = makeTone(dir.path());
    if (tone.isEmpty()) {
        state.SkipWithError("ffmpeg missing");
        SnvDataBase::closeForTests();
        return;
    }
    const QString root = QDir(dir.path()).filePath(u"music"_s);
    const int files = 2000;
    for (int i = 0; i < files; ++i) {
        const QString folder = QDir(root).filePath(u"album%1"_s.arg(i / 50));
        QDir().mkpath(folder);
        QFile::copy(tone, QDir(folder).filePath(u"track %1.mp3"_s.arg(i)));
    }
    qint64 songs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SnvDataBase::songInfoCache->clearSync();
        PlaylistStore store;
        MyStore::put(&store);
        store.localSongsConfig.paths = SnvLocalFileFinder_c::listStrToMap({root});
        store.localSongsConfig.limitSize = 0;
        state.ResumeTiming();
        SnvLoadLocalSongsArgs_c args;
        args.reload = true;
        args.doScan = true;
        QCoro::waitFor(store.load_localSongs(args));
        songs = store.localSongs.song.size();
        MyStore::forget<PlaylistStore>();
    }
    state.counters["songs"] = double(songs);
    state.counters["files_per_s"] = benchmark::Counter(double(files), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mb"] = double(peakRssKb()) / 1024.0;
    SnvDataBase::closeForTests();
}
BENCHMARK(BM_ScanLibrary2000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
