// Database benchmarks: the settings-row batch read of a store, the local song index rewrite and
// the play-history keyword search, the library read back.

#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/snv_parse.h"
#include "data/singletion_entity.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {
QTemporaryDir *g_dir = nullptr;

void openFresh()
{
    if (SnvDataBase::isOpen())
        SnvDataBase::closeForTests();
    delete g_dir;
    g_dir = new QTemporaryDir();
    SnvDataBase::initDataBaseSync(g_dir->path());
}

SongEntity_c makeSong(int i)
{
    SongEntity_c s(u"Song number %1 of the blue album"_s.arg(i), u"Artist %1/Guest"_s.arg(i % 97),
                   {SongAudioSrcInfo_c::create(u"/music/folder %1/track %2.flac"_s.arg(i % 50).arg(i),
                                               MySrcType_e::Local)},
                   i);
    s.info.album = u"Album %1"_s.arg(i % 300);
    s.info.duration = 200000 + i;
    return s;
}

// About the number of rows the stores read at start.
QList<qint64> catalogueKeys()
{
    QList<qint64> keys;
    for (qint64 base : {1100000LL, 1110000LL, 1120000LL, 1130000LL, 1200000LL, 1210000LL, 1300000LL, 1400000LL})
        for (int i = 0; i < 20; ++i)
            if (!SingletionEntityDB::holdsSecret(base + i)) // those rows go through the keyring
                keys << base + i;
    return keys;
}
} // namespace

static void BM_SettingsBatchRead(benchmark::State &state)
{
    openFresh();
    const QList<qint64> keys = catalogueKeys();
    for (qint64 k : keys)
        SnvDataBase::setSingleSync(k % 3 ? SnvSingleValue(u"{\"a\":1,\"b\":[1,2,3]}"_s) : SnvSingleValue(k), k);
    qint64 sum = 0;
    for (auto _ : state) {
        SnvParseBatch batch;
        for (qint64 k : keys)
            batch.append(qMakePair(k, SnvParseEntity_c([&sum](const SingletionEntityDB *row) {
                                       SnvParse_c::parseSingletionEntityDB_int(row, [&sum](qint64 v) { sum += v; });
                                   })));
        QCoro::waitFor(SnvParse_c::parseMultiSingletionEntityDB(std::move(batch)));
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = double(keys.size());
}
BENCHMARK(BM_SettingsBatchRead)->Unit(benchmark::kMillisecond);

// The local song index alone: JSON of every song, the rows, and the one-transaction rewrite.
static void BM_LocalIndexRewrite10k(benchmark::State &state)
{
    openFresh();
    QList<SongEntity_c> songs;
    for (int i = 0; i < 10000; ++i)
        songs << makeSong(i);
    for (auto _ : state) {
        QList<LocalSongEntityDB> rows;
        rows.reserve(songs.size());
        for (const SongEntity_c &s : songs)
            rows << LocalSongEntityDB::fromSong(s);
        LocalSongEntityDB::replaceAllSync(rows);
    }
    state.counters["songs"] = 10000;
}
BENCHMARK(BM_LocalIndexRewrite10k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole save of the library: the index rewrite plus signing the songs into the history,
// first into an empty database, then again with the same songs.
static void BM_SaveLocalLibrary10k(benchmark::State &state)
{
    QList<SongEntity_c> songs;
    for (int i = 0; i < 10000; ++i)
        songs << makeSong(i);
    const bool again = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        openFresh();
        if (again)
            QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(songs));
        state.ResumeTiming();
        QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(songs));
    }
    state.counters["songs"] = 10000;
}
BENCHMARK(BM_SaveLocalLibrary10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the saved library back as the library page does at a tap: songs/20000 and songs/100000;
// the process's malloc set as the program sets it (two arenas).
static void BM_LoadLocalLibrary(benchmark::State &state)
{
    mallopt(M_ARENA_MAX, 2);
    const int n = int(state.range(0));
    {
        QList<SongEntity_c> songs;
        songs.reserve(n);
        for (int i = 0; i < n; ++i)
            songs << makeSong(i);
        openFresh();
        QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(songs));
    }
    qsizetype read = 0;
    for (auto _ : state) {
        QList<SongEntity_c> songs = QCoro::waitFor(LocalSongEntityDB::loadLocalSongs());
        read = songs.size();
        state.PauseTiming();
        songs.clear();
        state.ResumeTiming();
    }
    state.counters["songs"] = double(read);
}
BENCHMARK(BM_LoadLocalLibrary)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

static void BM_HistoryKeywordSearch20k(benchmark::State &state)
{
    openFresh();
    QList<QPair<SongEntity_c, std::optional<QString>>> signs;
    for (int i = 0; i < 20000; ++i)
        signs << qMakePair(makeSong(i), std::optional<QString>());
    HistorySongEntityDB::addListSignSync(signs, 101);
    int found = 0;
    for (auto _ : state)
        found += int(HistorySongEntityDB::searchKeywords(u"blue artist 42"_s).size());
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_HistoryKeywordSearch20k)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (SnvDataBase::isOpen())
        SnvDataBase::closeForTests();
    delete g_dir;
    return 0;
}
