// History page queries over a history of 100,000 songs: one page of the recent tab and of the
// statistics tab, read and decoded as the page shows them (target: 20 ms a page).

#include "data/db_managers.h"
#include "data/history_entities.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "librarypages/history_pages.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

// Deleted by main once the database is closed; stays null when no history benchmark ran.
QTemporaryDir *g_historyDir = nullptr;

void historyOpenWith100k()
{
    // An open database is the sign that the history is already filled. The benchmark library may
    // call a function several times while it settles the iteration count, and both benchmarks come
    // here, so the 100,000 rows are written only once.
    if (SnvDataBase::isOpen())
        return;
    g_historyDir = new QTemporaryDir();
    SnvDataBase::initDataBaseSync(g_historyDir->path());
    QList<QPair<SongEntity_c, std::optional<QString>>> signs;
    signs.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        SongEntity_c s(u"History song %1"_s.arg(i), u"Artist %1"_s.arg(i % 211),
                       {SongAudioSrcInfo_c::create(u"/music/h/%1.mp3"_s.arg(i), MySrcType_e::Local)}, i);
        s.info.album = u"Album %1"_s.arg(i % 300);
        signs << qMakePair(s, std::optional<QString>());
    }
    HistorySongEntityDB::addListSignSync(signs, 101);
}

} // namespace

static void BM_HistoryRecentPage100k(benchmark::State &state)
{
    // Runs before the timed loop, so filling the history stays out of the page's figure.
    historyOpenWith100k();
    int n = 0;
    for (auto _ : state)
        n += int(QCoro::waitFor(HistorySongsPage::load_historySongs()).first.size());
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_HistoryRecentPage100k)->Unit(benchmark::kMillisecond);

static void BM_HistoryCountPage100k(benchmark::State &state)
{
    historyOpenWith100k();
    int n = 0;
    for (auto _ : state)
        n += int(QCoro::waitFor(HistorySongsPage::load_countSongs()).first.size());
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_HistoryCountPage100k)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // QCoro::waitFor spins a nested event loop until the page's task ends, which needs an
    // application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter can leave both benchmarks unrun, hence the check. Closing comes first because the
    // database was opened in the directory deleted next.
    if (SnvDataBase::isOpen())
        SnvDataBase::closeForTests();
    delete g_historyDir;
    return 0;
}
