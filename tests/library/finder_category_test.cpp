/*
 * Checks the local file finder's settings, the index that files songs under text keys, and the
 * playlist store's local lists and settings rows. The index tests read both sides of
 * SnvSongsCategory_c: floderSongs leads from a key to its filed songs, sidFloders from a song's
 * sid to its keys. Tests on LibraryTest work on the store and temporary database that the fixture
 * makes for each of them. Coroutines run to their end through runTask or runVoid, so the checks
 * after them see finished work.
 */
#include "library_fixture.h"

#include <QSet>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

TEST(LocalFileFinderTest, ExtensionFilter)
{
    // Extensions match in any case, as B.FLAC and y.Opus show, and a path without one or with a
    // bare trailing dot is not media. A video is media as well, so c.mkv is true in both columns.
    const struct
    {
        const char16_t *path;
        bool media;
        bool video;
    } cases[] = {
        {u"/a/b.mp3", true, false}, {u"/a/B.FLAC", true, false}, {u"/a/c.mkv", true, true},
        {u"/a/noext", false, false}, {u"/a/dot.", false, false},  {u"/a/x.pdf", false, false},
        {u"C:\\m\\y.Opus", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString());
        EXPECT_EQ(SnvLocalFileFinder_c::isFileMedia(QString::fromUtf16(c.path)), c.media);
        EXPECT_EQ(SnvLocalFileFinder_c::isFileVideo(QString::fromUtf16(c.path)), c.video);
    }
    EXPECT_TRUE(SnvLocalFileFinder_c::isFileLrc(u"a.LRC"_s));
    // Pins the size of the default extension list: adding or dropping an extension means changing
    // this number too.
    EXPECT_EQ(SnvLocalFileFinder_c::defMeidaFileEXT().size(), 37);
}

TEST(LocalFileFinderTest, JsonRoundTripAndUnreadableForms)
{
    SnvLocalFileFinder_c f;
    SnvLocalFileFinder_c::setPath(f.paths, u"/music"_s, u"Music"_s);
    // No name is given here; the round trip must bring it back as an empty string.
    SnvLocalFileFinder_c::setPath(f.ignorePaths, u"/music/skip"_s);
    f.order = MySortOrder_e::Desc;
    f.type = SnvLocalFileSortType_e::Size;
    const QString text = f.toString();
    // limitSize was not set above, so 512000 is what a finder built in code starts with. It is
    // written as a double, with its ".0".
    EXPECT_TRUE(text.contains(u"\"limitSize\":512000.0"_s));
    const SnvLocalFileFinder_c back = SnvLocalFileFinder_c::fromJsonStr(text, &SnvLocalFileFinder_c::isFileMedia);
    EXPECT_EQ(back.paths, f.paths);
    EXPECT_EQ(back.ignorePaths.first().second, QString());
    EXPECT_EQ(back.limitSize, 512000.0);
    EXPECT_EQ(back.order, MySortOrder_e::Desc);
    EXPECT_EQ(back.type, SnvLocalFileSortType_e::Size);

    const QString unreadable[] = {
        u"{\"paths\":{},\"limitSize\":512000}"_s,
        u"{\"order\":1.0}"_s,
        u"[1]"_s,
        u"not json"_s,
    };
    for (const QString &t : unreadable) {
        SCOPED_TRACE(t.toStdString());
        const auto d = SnvLocalFileFinder_c::fromJsonStr(t, &SnvLocalFileFinder_c::isFileMedia);
        // A text that can't be read gives -1, no paths and ascending order, not the 512000 of a
        // finder built in code.
        EXPECT_EQ(d.limitSize, -1);
        EXPECT_TRUE(d.paths.isEmpty());
        EXPECT_EQ(d.order, MySortOrder_e::Asc);
    }
    // Paths may also be a plain list, whose entries become the map's keys. A missing limitSize
    // reads as -1.
    const auto fromList = SnvLocalFileFinder_c::fromJsonStr(u"{\"paths\":[\"/a\",\"/b\"]}"_s, {});
    EXPECT_EQ(SnvLocalFileFinder_c::keysOf(fromList.paths), (QStringList{u"/a"_s, u"/b"_s}));
    EXPECT_EQ(fromList.limitSize, -1);
}

TEST(SongsCategoryTest, RowFormsAndFiling)
{
    SnvSongsCategory_c c(1100006);
    const QList<SongEntity_c> songs{LibraryTest::song(5), LibraryTest::song(6), LibraryTest::song(7)};
    // A sid's value may be one key or a list of keys. Song 5 goes under /one and song 7 under
    // both, since /ONE matches /one; the number given for song 6 names no key, so /one holds two
    // songs.
    ASSERT_TRUE(c.loadFlodersFromText(u"{\"5\":\"/one\",\"6\":3,\"7\":[\"/ONE\",\"/two\"]}"_s, songs));
    EXPECT_EQ(c.floderSongs.keys(), (QStringList{u"/one"_s, u"/two"_s}));
    EXPECT_EQ(c.floderSongs.value(u"/one"_s)->size(), 2);
    // One entry that is not a string fails the whole text, and the load that succeeded before no
    // longer counts.
    EXPECT_FALSE(c.loadFlodersFromText(u"{\"5\":[\"/a\",1]}"_s, songs));
    EXPECT_FALSE(c.hasLoad());

    SnvSongsCategory_c d(1100007);
    d.addSong(songs[0], u"Ann"_s);
    // The key keeps the spelling it was first filed with, so "ann" joins "Ann".
    d.addSong(songs[1], u"ann"_s);
    EXPECT_EQ(d.floderSongs.keys(), QStringList{u"Ann"_s});
    d.addSong(songs[0], u"Ann"_s, true); // same sources: nothing, not even the id side
    EXPECT_EQ(d.floderSongs.value(u"Ann"_s)->size(), 2);
    EXPECT_EQ(d.sidFloders.value(u"5"_s)->size(), 1);

    // Removal after a rebuild (the lists hold the library's songs).
    c.loadFlodersFromText(u"{\"5\":\"/one\",\"6\":3,\"7\":[\"/ONE\",\"/two\"]}"_s, songs);
    // Song 5 had no other key, so its id entry goes too; song 7 stays in /one.
    c.removeSong(songs[0], u"/one"_s);
    EXPECT_FALSE(c.sidFloders.contains(u"5"_s));
    EXPECT_EQ(c.floderSongs.value(u"/one"_s)->size(), 1);
    // The key is found in another case, and taking out its last song drops the key itself. Song 7
    // remains under /two.
    c.removeSong(songs[2], u"/ONE"_s);
    EXPECT_FALSE(c.floderSongs.contains(u"/one"_s));
    c.removeSong(songs[1], u"/two"_s); // not filed there: only its id entry goes
    EXPECT_FALSE(c.sidFloders.contains(u"6"_s));
    EXPECT_EQ(c.floderSongs.value(u"/two"_s)->size(), 1);
}

// Filing many songs under one key: the duplicate check and the fresh sids see every song filed,
// removed or written into the lists directly, and the order of filing is kept.
TEST(SongsCategoryTest, FilingKeepsOrderSkipsDuplicatesAndFollowsRemovals)
{
    SnvSongsCategory_c c(1100007);
    QList<SongEntity_c> songs;
    for (int i = 1; i <= 40; ++i)
        songs << LibraryTest::song(i);
    // The spellings alternate; "Ann" comes first, at i = 0, and so names the key for all forty
    // songs.
    for (qsizetype i = 0; i < songs.size(); ++i)
        c.addSong(songs[i], i % 2 ? u"ann"_s : u"Ann"_s, true);
    for (const SongEntity_c &s : std::as_const(songs))
        c.addSong(s, u"ANN"_s, true); // all there already
    // Lists the sources under a key in the order of filing. It holds c by reference, so each call
    // reads the index as it is by then; a missing key gives an empty list.
    const auto names = [&c](const QString &key) {
        QStringList out;
        for (const SongEntity_c &s : c.floderSongs.value(key).value_or(SnvFiledSongs_c()).toList())
            out << s.audio.first().src;
        return out;
    };
    QStringList want;
    for (const SongEntity_c &s : std::as_const(songs))
        want << s.audio.first().src;
    EXPECT_EQ(c.floderSongs.keys(), QStringList{u"Ann"_s});
    EXPECT_EQ(names(u"ann"_s), want);
    QSet<qint64> sids;
    // A copy taken now: the removals below pick songs from it by position, whatever has changed in
    // the index since.
    const QList<SongEntity_c> filed = c.floderSongs.value(u"Ann"_s)->toList();
    for (const SongEntity_c &s : filed)
        sids << s.sid;
    // The filed copies must not share a sid within their key.
    EXPECT_EQ(sids.size(), 40);
    EXPECT_EQ(c.sidFloders.value(u"7"_s)->size(), 1);

    // Removed (the copy filed under the key, which has a sid of its own there), it may be filed
    // again (at the end).
    c.removeSong(filed.at(6), u"Ann"_s);
    EXPECT_EQ(names(u"Ann"_s).size(), 39);
    c.addSong(songs[6], u"Ann"_s, true);
    EXPECT_EQ(names(u"Ann"_s).size(), 40);
    EXPECT_EQ(names(u"Ann"_s).last(), songs[6].audio.first().src);

    // Removed as the library's own song (another sid than its copy's): the copy with its sources goes.
    ASSERT_NE(filed.at(9).sid, songs[9].sid);
    c.removeSong(songs[9], u"Ann"_s);
    EXPECT_EQ(names(u"Ann"_s).size(), 39);
    EXPECT_FALSE(names(u"Ann"_s).contains(songs[9].audio.first().src));
    EXPECT_FALSE(c.sidFloders.contains(QString::number(songs[9].sid)));

    // A list written directly: the check follows it.
    c.floderSongs.insert(u"Ann"_s, QList<SongEntity_c>{songs[0]});
    // songs[1] was filed before the list was replaced, so a check that still remembered it would
    // wrongly skip it. songs[0] is in the new list and is skipped.
    c.addSong(songs[1], u"Ann"_s, true);
    c.addSong(songs[0], u"Ann"_s, true);
    EXPECT_EQ(names(u"Ann"_s), (QStringList{want[0], want[1]}));

    // Emptied, the key starts again.
    c.clearLoad();
    c.addSong(songs[0], u"Ann"_s, true);
    EXPECT_EQ(names(u"Ann"_s), QStringList{want[0]});
}

// Grown ahead of songs to come, the index keeps its keys, songs and order, and files the songs
// that come as before; a key of few songs is left to grow by itself.
TEST(SongsCategoryTest, GrowingAheadKeepsTheIndexAsItWas)
{
    SnvSongsCategory_c c(1100008);
    QList<SongEntity_c> songs;
    for (int i = 1; i <= 2200; ++i)
        songs << LibraryTest::song(i);
    // Of the first 1200 songs Bob gets those at 0, 500 and 1000, and Ann the other 1197. Those at
    // 1500 and 2000 follow later, which makes Bob's five at the end.
    const auto keyOf = [](qsizetype i) { return i % 500 == 0 ? u"Bob"_s : u"Ann"_s; };
    for (qsizetype i = 0; i < 1200; ++i)
        c.addSong(songs[i], keyOf(i), true);
    const auto filed = [&c](const QString &key) {
        QStringList out;
        for (const SongEntity_c &s : c.floderSongs.value(key).value_or(SnvFiledSongs_c()).toList())
            out << s.audio.first().src;
        return out;
    };
    const QStringList annBefore = filed(u"Ann"_s), bobBefore = filed(u"Bob"_s);
    // The map by song id and the one large key, each grown by a call of its own.
    int grown = 0;
    // growFor answers whether it grew something, so the loop ends once nothing is left to grow.
    while (c.growFor(1000))
        ++grown;
    EXPECT_GE(grown, 1);
    // Two at most: Bob, with three songs, must not cost a call.
    EXPECT_LE(grown, 2);
    EXPECT_FALSE(c.growFor(1000));
    // Bob comes first because the song at index 0 was filed there.
    EXPECT_EQ(c.floderSongs.keys(), (QStringList{u"Bob"_s, u"Ann"_s}));
    EXPECT_EQ(filed(u"Ann"_s), annBefore);
    EXPECT_EQ(filed(u"Bob"_s), bobBefore);
    EXPECT_EQ(c.sidFloders.size(), 1200);

    for (qsizetype i = 1200; i < songs.size(); ++i)
        c.addSong(songs[i], keyOf(i), true);
    // Songs filed before the growth must still be known as duplicates, or Ann's list would be
    // longer than want.
    for (qsizetype i = 0; i < 1200; ++i)
        c.addSong(songs[i], keyOf(i), true); // all there already
    QStringList want;
    for (qsizetype i = 0; i < songs.size(); ++i)
        if (keyOf(i) == u"Ann"_s)
            want << songs[i].audio.first().src;
    EXPECT_EQ(filed(u"ann"_s), want);
    EXPECT_EQ(filed(u"Bob"_s).size(), 5);
    EXPECT_EQ(c.sidFloders.size(), 2200);
}

TEST_F(LibraryTest, CategoryClearWritesEmptyRowAndClearLoadKeepsIt)
{
    SnvSongsCategory_c &c = store->cateAlbums;
    c.addSong(song(1), u"X"_s);
    runVoid(c.saveSidFloders());
    EXPECT_TRUE(row(1100008)->contains(u"X"_s));
    c.clearLoad();
    // clearLoad emptied only the memory, so the index is rebuilt from its row. The songs are
    // passed in because the row holds sids and keys alone.
    EXPECT_TRUE(runTask(c.loadFloders({song(1)})));
    EXPECT_TRUE(c.floderSongs.contains(u"X"_s));
    // Unlike clearLoad this reaches the row, which stays as an empty object and is not deleted.
    runVoid(c.clear());
    EXPECT_EQ(row(1100008), u"{}"_s);
}

TEST_F(LibraryTest, LocalPlaylistsTakeTheLowestFreeId)
{
    runVoid(store->localDB_setListPids({200, 202}));
    PlaylistEntity_c l;
    l.name = u"new"_s;
    ASSERT_TRUE(runTask(store->localDB_createList(l)));
    // The new list takes the gap at 201, but its pid is appended, not sorted in.
    EXPECT_EQ(runTask(store->localDB_getListPids()), (QList<qint64>{200, 202, 201}));
    EXPECT_EQ(store->lists_local.last().pid, 201);
    EXPECT_FALSE(SnvDataBase::song->getSync(201).has_value());
    // Pids without rows are left out of the lists and stay in the pid list.
    const auto lists = runTask(store->localDB_getList());
    ASSERT_EQ(lists.size(), 1);
    PlaylistEntity_c loaded = lists.first();
    const auto songs = runTask(store->load_playList_song(loaded));
    // A list without a songs row opens as an empty list, not as a failure.
    ASSERT_TRUE(songs.has_value());
    EXPECT_TRUE(songs->isEmpty());

    PlaylistEntity_c withSongs = list(2, 201);
    EXPECT_TRUE(runTask(store->localDB_setSongs(withSongs)));
    loaded = withSongs;
    EXPECT_EQ(runTask(store->load_playList_song(loaded))->size(), 2);

    // Neither 150 nor 900 is in the pid list, and both lie outside the 200 to 899 that the limit
    // test fills.
    EXPECT_FALSE(runTask(store->localDB_removeList(150)));
    EXPECT_FALSE(runTask(store->localDB_removeList(900)));
    EXPECT_TRUE(runTask(store->localDB_removeList(201)));
    EXPECT_EQ(runTask(store->localDB_getListPids()), (QList<qint64>{200, 202}));
    EXPECT_FALSE(SnvDataBase::playlist->getSync(201).has_value());
}

TEST_F(LibraryTest, LocalPlaylistLimit)
{
    // 200 to 899 makes 700 pids. The pid list alone reaches the limit; no playlist rows are
    // written for them.
    QList<qint64> all;
    for (qint64 i = 200; i <= 899; ++i)
        all << i;
    runVoid(store->localDB_setListPids(all));
    EXPECT_FALSE(runTask(store->localDB_createList(PlaylistEntity_c())));
    EXPECT_TRUE(toastHooks.toasts.contains(u"创建失败，本地歌单数量已达到上限"_s));
    EXPECT_EQ(runTask(store->localDB_getListPids()).size(), 700);
}

TEST_F(LibraryTest, SettingsRowsAreReadAtStart)
{
    const QList<QPair<qint64, QString>> rows{
        {1120000, u"5"_s}, {1100004, u"20"_s}, {1100010, u"true"_s}, {1100013, u"3"_s},
        {1100014, u"{\"200\":7,\"201\":{\"sid\":3,\"current\":12},\"202\":\"x\"}"_s},
        {1100017, u"true"_s}, {1100018, u"false"_s}, {1100005, u"{\"limitSize\":1}"_s},
    };
    // The store has existed since SetUp, so the rows must be in place before initDo reads them.
    for (const auto &[k, v] : rows)
        SnvDataBase::setSingleSync(SnvSingleValue(v), k);
    runVoid(store->initDo());
    EXPECT_EQ(store->playModel, MyPlayMode_e::SimulateRandReflush);
    EXPECT_EQ(store->useAudioQuality, MyAudioQuality_e::HQ);
    EXPECT_TRUE(store->doRestartOnPrev);
    EXPECT_EQ(store->switchNextWhenPlayFaild, MyAbilityState_e::Disable);
    EXPECT_TRUE(store->enableAutoSwitchPlayMode);
    EXPECT_FALSE(store->showPlaylistInfo);
    // The string under 202 is dropped without harming the others. A bare number is taken as the
    // sid, as with 7 for 200.
    EXPECT_EQ(store->songlistScrollPostion.size(), 2);
    EXPECT_EQ(store->songlistScrollPostion.value(u"200"_s).sid, 7);
    EXPECT_EQ(store->songlistScrollPostion.value(u"201"_s).current, 12);
    // The row's whole number 1 is not taken; the result is the -1 of an unreadable text.
    EXPECT_EQ(store->localSongsConfig.limitSize, -1);
    EXPECT_TRUE(store->ready());
    // A setter back at the default deletes its row.
    store->setPlayModel(MyPlayMode_e::Order);
    // setPlayModel hands back nothing to wait for, so the event loop gets a turn before the row is
    // looked up.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(0)));
    EXPECT_FALSE(row(1120000).has_value());
}
