#include "library_fixture.h"

#include "core/loop_clock.h"
#include "data/local_song_entity.h"
#include "support/media_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

class LibraryScanTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        if (!sonvia::test::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        QDir(tmp.path()).mkpath(u"src"_s);
        tagged = sonvia::test::makeMedia(tmp.filePath(u"src"_s),
                                         {u"tagged.mp3"_s, 1.0, 440,
                                          {{u"title"_s, u"Song T"_s}, {u"artist"_s, u"Ann/Bob"_s}, {u"album"_s, u" 專輯 "_s}}});
        ASSERT_FALSE(tagged.isEmpty());
        root = tmp.filePath(u"music"_s);
        QDir().mkpath(root);
        store->localSongsConfig.limitSize = 1000;
        store->scanConcurrency = 4;
    }
    // Copies the generated file to root/relative (creating folders).
    QString put(const QString &relative)
    {
        const QString path = QDir(root).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy(tagged, path);
        return path;
    }
    QString putBytes(const QString &relative, qint64 size)
    {
        const QString path = QDir(root).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
        return path;
    }
    bool scan(bool increment = false, bool cancelled = false)
    {
        store->localSongsConfig.paths = SnvLocalFileFinder_c::listStrToMap({root});
        SnvLoadLocalSongsArgs_c args;
        args.reload = true;
        args.doScan = true;
        args.incrementScan = increment;
        args.cancleToken = std::make_shared<Streamzq_c<bool>>(cancelled);
        return runTask(store->load_localSongs(args));
    }
    QSet<QString> paths() const
    {
        QSet<QString> out;
        for (const auto &s : store->localSongs.song)
            out << s.audio.first().src;
        return out;
    }

    QString tagged;
    QString root;
};

} // namespace

TEST_F(LibraryScanTest, TakesMediaFilesBySizeExtensionAndName)
{
    const QString a = put(u"a.mp3"_s);
    const QString deep = put(u"sub/inner/b.mp3"_s);
    const QString upper = put(u"c.FLAC"_s);
    const QString hidden = put(u".hidden/d.mp3"_s);
    put(u"$skip/e.mp3"_s);
    put(u"System Volume Information/f.mp3"_s);
    putBytes(u"small.mp3"_s, 500);
    putBytes(u"big.pdf"_s, 5000);
    putBytes(u"noext"_s, 5000);
    putBytes(u"dot."_s, 5000);
    ASSERT_TRUE(scan());
    EXPECT_EQ(paths(), (QSet<QString>{a, deep, upper, hidden}));
    // Saved as the library, in one write, and readable by a new run.
    EXPECT_EQ(SnvDataBase::localSong->findAllSync().size(), 4);
    newStore();
    SnvLoadLocalSongsArgs_c fromDb;
    fromDb.fromDB = true;
    fromDb.doScan = false;
    EXPECT_TRUE(runTask(store->load_localSongs(fromDb)));
    EXPECT_EQ(store->localSongs.song.size(), 4);
    // Opening the library as a list answers its songs and leaves the store's own.
    PlaylistEntity_c library;
    library.pid = PlaylistPid_e::LocalSongs;
    const auto songs = runTask(store->load_playList_song(library));
    ASSERT_TRUE(songs.has_value());
    EXPECT_EQ(songs->size(), 4);
    EXPECT_EQ(library.song.size(), 4);
    EXPECT_EQ(store->localSongs.song.size(), 4);
}

TEST_F(LibraryScanTest, WalksTwentyNineLevelsBelowAStartingFolder)
{
    QString rel;
    for (int i = 1; i <= 30; ++i) {
        rel += u"d"_s + QString::number(i) + u'/';
        if (i == 29 || i == 30)
            put(rel + u"level"_s + QString::number(i) + u".mp3"_s);
    }
    ASSERT_TRUE(scan());
    ASSERT_EQ(store->localSongs.song.size(), 1);
    EXPECT_TRUE(store->localSongs.song.first().audio.first().src.endsWith(u"level29.mp3"_s));
}

TEST_F(LibraryScanTest, IgnoreEntriesArePlainPrefixes)
{
    put(u"A/one.mp3"_s);
    put(u"AB/two.mp3"_s);
    const QString kept = put(u"C/three.mp3"_s);
    SnvLocalFileFinder_c::setPath(store->localSongsConfig.ignorePaths, QDir(root).filePath(u"A"_s));
    ASSERT_TRUE(scan());
    EXPECT_EQ(paths(), QSet<QString>{kept});
}

TEST_F(LibraryScanTest, LinkedFoldersAndLoopsAreWalkedOnce)
{
    const QString x = put(u"real/x.mp3"_s);
    ASSERT_TRUE(QFile::link(QDir(root).filePath(u"real"_s), QDir(root).filePath(u"link"_s)));
    ASSERT_TRUE(QFile::link(root, QDir(root).filePath(u"real/loop"_s)));
    ASSERT_TRUE(scan());
    ASSERT_EQ(store->localSongs.song.size(), 1);
    EXPECT_TRUE(store->localSongs.song.first().audio.first().src.endsWith(u"x.mp3"_s));
    Q_UNUSED(x);
}

TEST_F(LibraryScanTest, IncrementalScanAddsNewAndDropsVanishedFiles)
{
    const QString a = put(u"a.mp3"_s);
    const QString b = put(u"b.mp3"_s);
    ASSERT_TRUE(scan());
    qint64 sidA = -1;
    for (const auto &s : store->localSongs.song)
        if (s.audio.first().src == a)
            sidA = s.sid;
    QFile::remove(b);
    const QString c = put(u"c.mp3"_s);

    // A cancelled incremental scan drops nothing.
    ASSERT_TRUE(scan(true, true));
    EXPECT_TRUE(paths().contains(b));

    ASSERT_TRUE(scan(true));
    EXPECT_EQ(paths(), (QSet<QString>{a, c}));
    for (const auto &s : store->localSongs.song)
        if (s.audio.first().src == a) {
            EXPECT_EQ(s.sid, sidA);
        }
    // The indexes were emptied in memory and are rebuilt from their rows on next use.
    EXPECT_FALSE(store->cateFloders.hasLoad());
    EXPECT_TRUE(runTask(store->cateFloders.loadFloders(store->localSongs.song)));
    EXPECT_TRUE(store->cateFloders.hasLoad());
}

TEST_F(LibraryScanTest, IndexesByFolderArtistAndAlbum)
{
    put(u"x/a.mp3"_s);
    put(u"y/b.mp3"_s);
    ASSERT_TRUE(scan());
    ASSERT_EQ(store->localSongs.song.size(), 2);
    EXPECT_EQ(store->localSongs.song.first().artist, u"Ann/Bob"_s);
    EXPECT_EQ(store->cateFloders.floderSongs.keys().size(), 2);
    EXPECT_TRUE(store->cateFloders.floderSongs.contains(QDir(root).filePath(u"x"_s)));
    // Joined names and each name: a song by two artists shows in three groups.
    const QStringList artists = store->cateArtists.floderSongs.keys();
    EXPECT_EQ(artists.size(), 3);
    EXPECT_TRUE(store->cateArtists.floderSongs.contains(u"Ann"_s));
    EXPECT_TRUE(store->cateArtists.floderSongs.contains(u"bob"_s));
    EXPECT_EQ(store->cateArtists.floderSongs.value(u"Ann"_s)->size(), 2);
    // Album trimmed and in simplified characters.
    EXPECT_TRUE(store->cateAlbums.floderSongs.contains(u"专辑"_s));
    // The stored side names the library's sids.
    const auto artistRow = row(1100007);
    ASSERT_TRUE(artistRow.has_value());
    EXPECT_TRUE(artistRow->contains(QString::number(store->localSongs.song.first().sid)));
}

TEST_F(LibraryScanTest, StorageRootsSkipHiddenDollarAndSystemFolders)
{
    const QString a = put(u"a.mp3"_s);
    put(u".hidden/b.mp3"_s);
    put(u"$x/c.mp3"_s);
    put(u"system volume information/d.mp3"_s);
    const QString e = put(u"sub/e.mp3"_s);
    store->storageRoots = [this] { return std::optional<QStringList>(QStringList{root}); };
    SnvLoadLocalSongsArgs_c args;
    args.reload = true;
    args.doScan = true;
    ASSERT_TRUE(runTask(store->load_localSongs(args)));
    EXPECT_EQ(paths(), (QSet<QString>{a, e}));

    // No roots at all: nothing to scan.
    store->storageRoots = [] { return std::optional<QStringList>(); };
    EXPECT_FALSE(runTask(store->load_localSongs(args)));
}

TEST_F(LibraryScanTest, ProgressGoesThroughTheOneSecondThrottle)
{
    for (int i = 0; i < 6; ++i)
        put(u"f%1.mp3"_s.arg(i));
    ManualLoopClockGuard_c clock;
    QList<std::optional<int>> updates;
    int added = 0;
    store->localSongsConfig.paths = SnvLocalFileFinder_c::listStrToMap({root});
    SnvLoadLocalSongsArgs_c args;
    args.reload = true;
    args.doScan = true;
    args.onUpdateList = [&](const std::optional<QList<SongEntity_c>> &l) {
        updates << (l ? std::optional<int>(int(l->size())) : std::nullopt);
    };
    args.onAddNewSongs = [&](const QList<SongEntity_c> &songs) { added += int(songs.size()); };
    ASSERT_TRUE(runTask(store->load_localSongs(args)));
    // The emptied library at once; everything else held until the end (time did not move).
    ASSERT_EQ(updates.size(), 2);
    EXPECT_FALSE(updates.first().has_value());
    EXPECT_EQ(updates.last(), 6);
    EXPECT_EQ(added, 6);
}

// Lists mark the playing song by sid alone: a scanned song and a file from outside never share
// one, whichever comes first, and a library row stored by an older build keeps its sid.
TEST_F(LibraryScanTest, ScannedAndOutsideSongsNeverShareASid)
{
    const QString a = put(u"a.mp3"_s);
    const QString b = put(u"b.mp3"_s);
    const QString video = put(u"clip.mp4"_s);
    const auto sidsOf = [](const QList<SongEntity_c> &songs) {
        QSet<qint64> out;
        for (const SongEntity_c &s : songs)
            out << s.sid;
        return out;
    };

    // Outside files first, then a scan while they are the list being played.
    ASSERT_TRUE(runTask(store->playExternalFilelist({video, a})));
    const QSet<qint64> outside = sidsOf(store->currentList.value().song);
    ASSERT_EQ(outside.size(), 2);
    ASSERT_TRUE(scan());
    ASSERT_EQ(store->localSongs.song.size(), 3);
    const QSet<qint64> library = sidsOf(store->localSongs.song);
    EXPECT_EQ(library.size(), 3);
    EXPECT_FALSE(library.intersects(outside));
    for (qint64 sid : library + outside) {
        EXPECT_NE(sid, 1000000); // the probe's placeholder is no song's sid
        EXPECT_GT(sid, 0);
    }

    // A library whose first song kept the placeholder (an older scan): files from outside avoid it.
    QList<SongEntity_c> old = store->localSongs.song;
    old.first().sid = 1000000;
    store->localSongs.setSongs(old);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(runTask(store->playExternalFilelist({b, video})));
        EXPECT_FALSE(sidsOf(store->currentList.value().song).intersects(sidsOf(store->localSongs.song)));
    }
    EXPECT_EQ(store->localSongs.song.first().sid, 1000000);
}

// The library read back from the database comes in the configured order: by each key and
// direction; a shuffle keeps every song.
TEST_F(LibraryScanTest, TheLibraryReadFromTheDatabaseComesInTheConfiguredOrder)
{
    QList<SongEntity_c> stored;
    const QStringList names{u"b2"_s, u"a10"_s, u"C1"_s, u"a2"_s};
    for (int i = 0; i < names.size(); ++i) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->size = 100 * (i % 3 + 1) + i;
        stored << SongEntity_c(names[i], u"Artist"_s, {MySrc_c(QDir(root).filePath(names[i] + u".mp3"_s), info)}, i + 1);
    }
    runTask(LocalSongEntityDB::saveLocalSonglist(stored));
    struct Case
    {
        SnvLocalFileSortType_e type;
        MySortOrder_e order;
        QStringList want; // empty: any order of all the names
    };
    const QList<Case> cases{
        {SnvLocalFileSortType_e::Name, MySortOrder_e::Asc, {u"a2"_s, u"a10"_s, u"b2"_s, u"C1"_s}},
        {SnvLocalFileSortType_e::Name, MySortOrder_e::Desc, {u"C1"_s, u"b2"_s, u"a10"_s, u"a2"_s}},
        {SnvLocalFileSortType_e::Size, MySortOrder_e::Asc, {u"b2"_s, u"a2"_s, u"a10"_s, u"C1"_s}},
        {SnvLocalFileSortType_e::Rand, MySortOrder_e::Asc, {}},
    };
    for (const Case &c : cases) {
        newStore();
        store->localSongsConfig.type = c.type;
        store->localSongsConfig.order = c.order;
        SnvLoadLocalSongsArgs_c fromDb;
        fromDb.fromDB = true;
        fromDb.doScan = false;
        EXPECT_TRUE(runTask(store->load_localSongs(fromDb)));
        QStringList got;
        for (const SongEntity_c &s : store->localSongs.song)
            got << s.name;
        if (c.want.isEmpty()) {
            got.sort();
            QStringList all = names;
            all.sort();
            EXPECT_EQ(got, all) << int(c.type);
        } else {
            EXPECT_EQ(got, c.want) << int(c.type) << " " << int(c.order);
        }
    }
}
