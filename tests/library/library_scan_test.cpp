#include "library_fixture.h"

#include "core/json_node.h"
#include "core/loop_clock.h"
#include "data/audio_quality.h"
#include "data/local_song_entity.h"
#include "support/media_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>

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

// What a scan stores: the library's rows and the three index rows, and the indexes in memory,
// with sids written as the song's file and folders below the scanned one. The same as the scan
// stored before its lists were indexed (the expected lines were taken from that scan).
TEST_F(LibraryScanTest, AScanStoresTheSameRowsAndIndexesAsBefore)
{
    using sonvia::test::makeMedia;
    put(u"x/a.mp3"_s);
    put(u"y/b.mp3"_s);
    ASSERT_FALSE(makeMedia(QDir(root).filePath(u"y"_s),
                           {u"c.flac"_s, 1.0, 500, {{u"title"_s, u"Cee"_s}, {u"artist"_s, u"Cy/Cy"_s}, {u"album"_s, u"Solo"_s}}})
                     .isEmpty());
    ASSERT_FALSE(makeMedia(QDir(root).filePath(u"z"_s), {u"d.mp3"_s, 1.0, 600, {{u"title"_s, u"Dee"_s}}}).isEmpty());
    store->localSongsConfig.limitSize = -1;
    ASSERT_TRUE(scan());

    const auto local = [this](const QString &path) { return QDir(root).relativeFilePath(path); };
    QHash<QString, QString> fileOfSid;
    QStringList songs;
    for (const LocalSongEntityDB &r : SnvDataBase::localSong->findAllSync()) {
        const SongEntity_c *s = r.data();
        ASSERT_TRUE(s);
        const auto *info = s->audio.first().infoAs<SongAudioSrcInfo_c>();
        ASSERT_TRUE(info);
        fileOfSid.insert(QString::number(r.id), local(s->audio.first().src));
        songs << u"%1 | %2 | %3 | %4 | %5 | %6 | %7 %8 %9 | icon %10"_s.arg(local(s->audio.first().src), s->name, s->artist,
                                                                       s->info.album.value_or(u"-"_s))
                     .arg(s->info.track.value_or(-1))
                     .arg(r.fileName.value_or(u"-"_s))
                     .arg(r.size.value_or(-1) > 0)
                     .arg(r.duration.value_or(-1) / 100)
                     .arg(MyAudioQuality_c::toName(info->quality))
                     .arg(!s->icon.src.isEmpty());
    }
    songs.sort();
    EXPECT_EQ(songs.join(u'\n').toStdString(),
              "x/a.mp3 | Song T | Ann/Bob | 專輯 | -1 | a.mp3 | 1 10 standard | icon 1\n"
              "y/b.mp3 | Song T | Ann/Bob | 專輯 | -1 | b.mp3 | 1 10 standard | icon 1\n"
              "y/c.flac | Cee | Cy/Cy | Solo | -1 | c.flac | 1 10 hq | icon 1\n"
              "z/d.mp3 | Dee |  | - | -1 | d.mp3 | 1 10 standard | icon 1");

    // Each index: its row (sid -> keys) and its lists in memory (key -> files).
    const struct
    {
        qint64 key;
        SnvSongsCategory_c *category;
        const char *stored;
        const char *lists;
    } indexes[] = {
        {1100006, &store->cateFloders, "x/a.mp3: x\ny/b.mp3: y\ny/c.flac: y\nz/d.mp3: z", "x: x/a.mp3\ny: y/b.mp3 y/c.flac\nz: z/d.mp3"},
        // A song whose artist names repeat is filed once under the name.
        {1100007, &store->cateArtists, "x/a.mp3: Ann、Bob Ann Bob\ny/b.mp3: Ann、Bob Ann Bob\ny/c.flac: Cy",
         "Ann: x/a.mp3 y/b.mp3\nAnn、Bob: x/a.mp3 y/b.mp3\nBob: x/a.mp3 y/b.mp3\nCy: y/c.flac"},
        {1100008, &store->cateAlbums, "x/a.mp3: 专辑\ny/b.mp3: 专辑\ny/c.flac: Solo", "Solo: y/c.flac\n专辑: x/a.mp3 y/b.mp3"},
    };
    const auto keyText = [&](const QString &k) { return k.startsWith(root) ? local(k) : k; };
    for (const auto &index : indexes) {
        SCOPED_TRACE(index.key);
        const auto text = row(index.key);
        ASSERT_TRUE(text.has_value());
        const auto parsed = JsonNode_c::parse(*text);
        ASSERT_TRUE(parsed && parsed->isObject());
        QStringList stored;
        for (const auto &[sid, keys] : parsed->toObject()) {
            QStringList names;
            for (const JsonNode_c &k : keys.toArray())
                names << keyText(k.toString());
            stored << fileOfSid.value(sid, u"?"_s + sid) + u": "_s + names.join(u' ');
        }
        stored.sort();
        EXPECT_EQ(stored.join(u'\n').toStdString(), index.stored);
        QStringList lists;
        for (const auto &[key, list] : index.category->floderSongs.entries()) {
            QStringList files;
            for (const SongEntity_c &s : list.toList())
                files << local(s.audio.first().src);
            files.sort();
            lists << keyText(key) + u": "_s + files.join(u' ');
        }
        lists.sort(); // keys come in the order the probes answered
        EXPECT_EQ(lists.join(u'\n').toStdString(), index.lists);
        // The copies in a key's list have sids of their own within it.
        for (const auto &[key, list] : index.category->floderSongs.entries()) {
            QSet<qint64> inKey;
            for (const SongEntity_c &s : list.toList())
                inKey << s.sid;
            EXPECT_EQ(inKey.size(), list.size()) << key.toStdString();
        }
    }
}

// A scanned library comes in the configured order (worked out off the loop), by file name in
// each direction; a shuffle keeps every song.
TEST_F(LibraryScanTest, AScannedLibraryComesInTheConfiguredOrder)
{
    const QStringList files{u"b2.mp3"_s, u"a10.mp3"_s, u"C1.mp3"_s, u"a2.mp3"_s};
    for (const QString &f : files)
        put(f);
    const struct
    {
        SnvLocalFileSortType_e type;
        MySortOrder_e order;
        QStringList want; // empty: any order of all the files
    } cases[] = {
        {SnvLocalFileSortType_e::FileName, MySortOrder_e::Asc, {u"a2.mp3"_s, u"a10.mp3"_s, u"b2.mp3"_s, u"C1.mp3"_s}},
        {SnvLocalFileSortType_e::FileName, MySortOrder_e::Desc, {u"C1.mp3"_s, u"b2.mp3"_s, u"a10.mp3"_s, u"a2.mp3"_s}},
        {SnvLocalFileSortType_e::Rand, MySortOrder_e::Asc, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        store->localSongsConfig.type = c.type;
        store->localSongsConfig.order = c.order;
        ASSERT_TRUE(scan());
        QStringList got;
        for (const SongEntity_c &s : store->localSongs.song)
            got << QFileInfo(s.audio.first().src).fileName();
        if (c.want.isEmpty()) {
            got.sort();
            QStringList all = files;
            all.sort();
            EXPECT_EQ(got, all);
        } else {
            EXPECT_EQ(got, c.want) << int(c.order);
        }
    }
}

// An edit of the library while a scan ends (its sorted library, its last offer to the lists and
// its save come a moment apart) is in what the lists are last offered and in what is saved.
TEST_F(LibraryScanTest, AnEditWhileAScanEndsIsShownAndSaved)
{
    for (const QString &f : {u"a.mp3"_s, u"b.mp3"_s, u"c.mp3"_s})
        put(f);
    store->localSongsConfig.limitSize = -1;
    store->localSongsConfig.type = SnvLocalFileSortType_e::FileName;
    store->localSongsConfig.order = MySortOrder_e::Asc;
    store->localSongsConfig.paths = SnvLocalFileFinder_c::listStrToMap({root});
    const auto names = [](const QList<SongEntity_c> &songs) {
        QStringList out;
        for (const SongEntity_c &s : songs)
            out << QFileInfo(s.audio.first().src).fileName();
        return out;
    };
    // Once the library is in order, the first song is removed on the next turn of the loop.
    bool edited = false;
    StreamzqSubscription_c ordered = store->eventSaveLocalSongs.watch(
        [&](const bool &) {
            if (!std::exchange(edited, true))
                QTimer::singleShot(0, store.get(), [this] { store->localSongs.removeFirstSongBySid(store->localSongs.song.first().sid); });
        },
        false);
    std::optional<QStringList> lastOffer;
    SnvLoadLocalSongsArgs_c args;
    args.reload = true;
    args.doScan = true;
    args.onUpdateList = [&](const std::optional<QList<SongEntity_c>> &l) {
        if (l)
            lastOffer = names(*l);
    };
    ASSERT_TRUE(runTask(store->load_localSongs(args)));
    ASSERT_TRUE(edited);
    const QStringList want{u"b.mp3"_s, u"c.mp3"_s};
    EXPECT_EQ(names(store->localSongs.song), want);
    EXPECT_EQ(lastOffer, want) << "the lists' last offer";
    QList<SongEntity_c> saved;
    for (const LocalSongEntityDB &r : SnvDataBase::localSong->findAllSync())
        if (const SongEntity_c *s = r.data())
            saved << *s;
    QStringList savedNames = names(saved);
    savedNames.sort();
    EXPECT_EQ(savedNames, want) << "the saved library";
}
