// Folder trees: building and sorting a tree of 100,000 files (1,000 folders of 100 entries, each
// folder's nodes made and sorted by name) and, from real files, the deep walk of that tree;
// opening one real folder of 5,000 entries (listing, nodes, songs, sort) and the index bar's
// categories of it.
#include "folders/local_folder_io.h"
#include "kit/list/index_bar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Entries of one synthetic folder: 10 sub-folders and 90 files, names with numbers.
QList<LocalDirEntry_c> foldersBenchEntries(int folder)
{
    QList<LocalDirEntry_c> out;
    for (int i = 0; i < 100; ++i) {
        LocalDirEntry_c e;
        e.isDir = i % 10 == 0;
        // Folder names count down from "Folder 100" to "Folder 10", so the input is not in name
        // order. 37 shares no factor with 100, so the file numbers are scattered without
        // repeating: i = 1, 2, 3 give 37, 74, 11.
        e.name = e.isDir ? QStringLiteral("Folder %1").arg(100 - i) : QStringLiteral("%1 Track %2.mp3").arg((i * 37) % 100).arg(folder);
        e.path = QStringLiteral("/bench/%1/").arg(folder) + e.name;
        // Sizes are spread out of order below 100,000: i = 12 gives 95028, while i = 13 wraps
        // round to 2947.
        e.size = (i * 7919) % 100000;
        e.changedTime = 1'700'000'000'000LL + i;
        out << e;
    }
    return out;
}

void BM_BuildAndSortTreeOf100kFiles(benchmark::State &state)
{
    // All entries are made before the loop, so creating their strings is not timed.
    QList<QList<LocalDirEntry_c>> folders;
    for (int f = 0; f < 1000; ++f)
        folders << foldersBenchEntries(f);
    const auto isMedia = [](const QString &name) { return name.endsWith(QStringLiteral(".mp3")); };
    for (auto _ : state) {
        auto root = MyDirEntity_c::make(QStringLiteral("/bench"), QStringLiteral("bench"), MyDirType_e::Dir);
        QList<MyDirPtr> top;
        for (const auto &entries : folders) {
            // first() needs a non-empty list, which holds because foldersBenchEntries() returns
            // 100 entries for any folder.
            auto d = MyDirEntity_c::make(entries.first().path, QStringLiteral("d"), MyDirType_e::Dir);
            // nodesOf() returns a pair: the nodes become the folder's children, and the songs are
            // kept beside them.
            auto [nodes, songs] = LocalFolderIo_c::nodesOf(entries, isMedia);
            d->children = nodes;
            d->songs = songs;
            top << d;
        }
        // This sorts just the 1,000 top folders, by size from largest to smallest; the entries
        // inside them are not touched by it.
        MyDirEntity_c::sortList(top, MyListSortConfig_c{SnvLocalFileSortType_e::Size, MySortOrder_e::Desc});
        root->children = top;
        benchmark::DoNotOptimize(root);
    }
    // The 100,000 items are 1,000 folders of 100 entries, so they include 10,000 sub-folders as
    // well as 90,000 files.
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_BuildAndSortTreeOf100kFiles)->Unit(benchmark::kMillisecond)->MinTime(3); // steady state: the first run pays the page faults

// The parts of that build: the songs alone, the nodes without songs, the name sort alone.
void BM_SongsOf100kFiles(benchmark::State &state)
{
    for (auto _ : state) {
        QList<SongEntity_c> songs;
        // Reserving up front keeps the list's regrowth out of the cost of making songs.
        songs.reserve(100000);
        // The path and name strings are formatted inside the timed loop and count towards the
        // result.
        for (int i = 0; i < 100000; ++i)
            songs.append(LocalFolderIo_c::songOf(QStringLiteral("/bench/%1.mp3").arg(i), QStringLiteral("%1.mp3").arg(i), i));
        benchmark::DoNotOptimize(songs);
    }
}
BENCHMARK(BM_SongsOf100kFiles)->Unit(benchmark::kMillisecond);

void BM_NodesWithoutSongsOf100kFiles(benchmark::State &state)
{
    QList<QList<LocalDirEntry_c>> folders;
    for (int f = 0; f < 1000; ++f)
        folders << foldersBenchEntries(f);
    for (auto _ : state) {
        QList<QList<MyDirPtr>> all;
        for (const auto &entries : folders)
            all << LocalFolderIo_c::nodesOf(entries, {}).first;
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_NodesWithoutSongsOf100kFiles)->Unit(benchmark::kMillisecond);

void BM_NameSortOf100kNodes(benchmark::State &state)
{
    QList<QList<MyDirPtr>> all;
    // Nodes stay grouped by folder, so an iteration does 1,000 sorts of 100 nodes, not one sort of
    // 100,000.
    for (int f = 0; f < 1000; ++f) {
        QList<MyDirPtr> l;
        for (const auto &e : foldersBenchEntries(f))
            l << MyDirEntity_c::make(e.path, e.name, e.isDir ? MyDirType_e::Dir : MyDirType_e::File);
        all << l;
    }
    for (auto _ : state) {
        for (auto &l : all)
            MyDirEntity_c::sortList(l);
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_NameSortOf100kNodes)->Unit(benchmark::kMillisecond);

QString foldersBenchDir(int folders, int files)
{
    // The static directory lives until the program exits, so trees made by one benchmark stay
    // available to the next.
    static QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/t%1x%2").arg(folders).arg(files);
    // The path carries both dimensions, such as t1x5000, so a second call with the same numbers
    // reuses the files instead of writing them again.
    if (QDir(base).exists())
        return base;
    for (int f = 0; f < folders; ++f) {
        // A single folder puts its files directly in base; otherwise they go into f0, f1 and so on
        // below it.
        const QString d = folders == 1 ? base : base + QStringLiteral("/f%1").arg(f);
        QDir().mkpath(d);
        for (int i = 0; i < files; ++i) {
            QFile file(d + QStringLiteral("/%1 song.mp3").arg(i));
            // Opening for writing creates an empty file, and the QFile destructor closes it at the
            // end of each pass.
            file.open(QIODevice::WriteOnly);
        }
    }
    return base;
}

void BM_OpenFolderOf5000Entries(benchmark::State &state)
{
    const QString d = foldersBenchDir(1, 5000);
    const auto isMedia = [](const QString &name) { return name.endsWith(QStringLiteral(".mp3")); };
    for (auto _ : state) {
        // Both the directory listing and the making of nodes are timed; creating the 5,000 files
        // is not.
        const LocalListing_c listing = LocalFolderIo_c::listSync(d);
        auto nodes = LocalFolderIo_c::nodesOf(listing.entries, isMedia);
        benchmark::DoNotOptimize(nodes);
    }
}
BENCHMARK(BM_OpenFolderOf5000Entries)->Unit(benchmark::kMillisecond);

// The index bar's first press on a folder of 5,000 entries: its categories by first letter.
void BM_IndexCategoriesOf5000Entries(benchmark::State &state)
{
    const QString d = foldersBenchDir(1, 5000);
    const auto isMedia = [](const QString &name) { return name.endsWith(QStringLiteral(".mp3")); };
    // Listing and node building happen once, before the loop, leaving only the grouping by name to
    // be timed.
    const QList<MyDirPtr> nodes = LocalFolderIo_c::nodesOf(LocalFolderIo_c::listSync(d).entries, isMedia).first;
    for (auto _ : state) {
        auto cats = MyIndexBar::s_createTagListByWord<MyDirPtr>(nodes, [](const MyDirPtr &n) { return n->name; });
        benchmark::DoNotOptimize(cats);
    }
}
BENCHMARK(BM_IndexCategoriesOf5000Entries)->Unit(benchmark::kMillisecond);

void BM_WalkRealTreeOf100kFiles(benchmark::State &state)
{
    // 1,000 folders of 100 files each are written on the first call, before timing starts.
    const QString d = foldersBenchDir(1000, 100);
    LocalTreeOptions_c o;
    for (auto _ : state) {
        MyDirPtr tree = LocalFolderIo_c::walkTreeSync(d, o);
        benchmark::DoNotOptimize(tree);
    }
}
BENCHMARK(BM_WalkRealTreeOf100kFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
