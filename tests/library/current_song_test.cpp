/*
 * Checks when a started song counts as played, what is then saved, and what the next start
 * restores from it. Two kinds of time are at work: the player decodes generated files in real
 * time, while the store's delays run on a clock the test moves by hand. Most cases therefore wait
 * for the song to play, advance the clock past the three-second mark, and give the event loop a
 * moment before reading the database. A restart is played out by making a new store over the same
 * rows.
 */
#include "library_fixture.h"

#include "core/loop_clock.h"
#include "core/provider.h"
#include "data/history_entities.h"
#include "data/snv_parse.h"
#include "data/src_type_table.h"
#include "library/library_asks.h"
#include "library/playlist_events.h"
#include "playback/audio_store.h"
#include "playback/playback_asks.h"
#include "support/media_files.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fixture with a real player and two playable files. The manual clock is a member, so it is in
// place before SetUp() starts the player and the store.
class CurrentSongTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // Without ffmpeg there are no files to play. The skip leaves SetUp() at once, and
        // googletest then does not run the test body either.
        if (!sonvia::test::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        startPlayer();
        store->onInit();
        a = sonvia::test::makeMedia(tmp.path(), {u"a.mp3"_s, 2.0, 440});
        b = sonvia::test::makeMedia(tmp.path(), {u"b.mp3"_s, 2.0, 660});
        // An empty path means the file was not made; stopping here keeps the cases from failing
        // later for a reason that has nothing to do with the store.
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
    }
    // An external-folder list (pid 106) of the two files.
    PlaylistEntity_c files()
    {
        PlaylistEntity_c l = PlaylistPid_e::createPlaylist_ExternalFolder();
        // The cases rely on this order: index 0 is sid 11 with a.mp3, index 1 is sid 12 with
        // b.mp3.
        l.setSongs(QList<SongEntity_c>{song(11, a), song(12, b)});
        return l;
    }

    // Waits (in real time: the player plays on its own) until the song `sid` has played.
    bool played(qint64 sid) { return QTest::qWaitFor([&] { return player->hasPlayed(sid); }, 15000); }

    ManualLoopClockGuard_c clock;
    QString a;
    QString b;
};

} // namespace

TEST_F(CurrentSongTest, SongIsSavedWithHistoryAfterThreeSecondsAndRestoredAtStart)
{
    const PlaylistEntity_c l = files();
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[1], false)));
    ASSERT_TRUE(played(12));
    // Tests the exact edge: at 2999 ms the song row 1120001 must still be missing, and one more
    // millisecond makes the full 3000.
    clock.clock.advance(2999);
    EXPECT_FALSE(row(1120001).has_value());
    clock.clock.advance(1);
    // The clock step only sets the saving off; these 20 ms of real time let the event loop finish
    // it before the row is read.
    QTest::qWait(20);
    ASSERT_TRUE(row(1120001).has_value());
    const auto hist = HistorySongEntityDB::loadRecent(10);
    ASSERT_EQ(hist.size(), 1);
    EXPECT_EQ(hist.first().count, 1);
    EXPECT_FALSE(hist.first().pid.has_value()); // kept for user lists only

    // A new run restores the list (from the saved current-list songs) and the song.
    store.reset();
    // The new store shares nothing with the old one but the database, so what it shows after
    // initDo() must have come from the saved rows.
    newStore();
    runVoid(store->initDo());
    EXPECT_TRUE(store->restoredSsong);
    EXPECT_TRUE(PlaybackAsks::restoredSongAtStart());
    EXPECT_EQ(store->currentList.value().pid, PlaylistPid_e::ExternalFolder);
    ASSERT_EQ(store->currentList.value().song.size(), 2);
    // Sid 12 is the second song of the list, so falling back to the first song would be noticed
    // here.
    EXPECT_EQ(store->currentSong.value().sid, 12);
    EXPECT_EQ(store->currentSong.value().audio.first().src, b);
}

// The history list (pid 102) keeps no songs row: the next start takes its songs from the history.
TEST_F(CurrentSongTest, HistoryListIsRestoredAtStart)
{
    // Both songs are played past three seconds in turn, which gives the history two entries to
    // rebuild the list from.
    PlaylistEntity_c l = files();
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[0], false)));
    ASSERT_TRUE(played(11));
    clock.clock.advance(3000);
    QTest::qWait(20);
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[1], false)));
    ASSERT_TRUE(played(12));
    clock.clock.advance(3000);
    QTest::qWait(20);
    ASSERT_EQ(HistorySongEntityDB::loadRecent(10).size(), 2);
    // Same songs, but the list now passes for the history list. The new play also makes song 11
    // the one to be restored.
    l.pid = PlaylistPid_e::History;
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[0], false)));
    ASSERT_TRUE(played(11));
    clock.clock.advance(3000);
    QTest::qWait(20);
    ASSERT_TRUE(row(1100002).has_value());
    // Only the history can give the list its songs at the next start.
    SnvDataBase::song->removesSync({PlaylistPid_e::CurrentListSongs});

    store.reset();
    newStore();
    runVoid(store->initDo());
    EXPECT_TRUE(store->restoredSsong);
    EXPECT_EQ(store->currentList.value().pid, PlaylistPid_e::History);
    // Song 11 was played twice and song 12 once, yet the list has two songs: a repeated play adds
    // no second entry.
    EXPECT_EQ(store->currentList.value().song.size(), 2);
    EXPECT_EQ(store->currentSong.value().sid, 11);
}

TEST_F(CurrentSongTest, SecondSongWithinThreeSecondsLeavesNoHistoryForTheFirst)
{
    const PlaylistEntity_c l = files();
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[0], false)));
    ASSERT_TRUE(played(11));
    // The first song is replaced at 1000 ms. Had its timer kept running, it would fire 2000 ms
    // into the 5000 ms step below and leave a second history entry.
    clock.clock.advance(1000);
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[1], false)));
    ASSERT_TRUE(played(12));
    clock.clock.advance(5000);
    QTest::qWait(20);
    const auto hist = HistorySongEntityDB::loadRecent(10);
    ASSERT_EQ(hist.size(), 1);
    EXPECT_EQ(hist.first().data()->sid, 12);
    EXPECT_TRUE(row(1120001)->contains(u"b.mp3"_s));
}

// A song the player opens but cannot play is not the song kept for the next run, not counted as
// played, and not a local list's remembered place; it counts once it plays.
TEST_F(CurrentSongTest, ASongIsKeptCountedAndRememberedOnlyOnceItPlayed)
{
    // The file exists and has 65536 bytes, so the failure comes from its content and not from a
    // missing path. The inner block closes the file, and so flushes it, before the player opens
    // it.
    const QString broken = tmp.filePath(u"broken.mp3"_s);
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));
    }
    PlaylistEntity_c l = files();
    l.pid = 200;
    l.song[0].audio = {localSrc(broken)};
    store->songlistScrollType = SonglistAutoScrollType_e::Songsid;
    // The remembered place starts at sid 13, which is not in this list (11 and 12), so any write
    // by the store would show. The key is the list's pid as text.
    store->songlistScrollPostion.insert(u"200"_s, SonglistItemScrollPostion_c{13, 15});

    runTask(store->play_ssong(l, l.song[0], false));
    // The player tries the file for as long as a user would wait, in real time.
    QTest::qWait(1500);
    // Goes well past the three-second mark, so the empty results below mean that the song never
    // played and not that the check came too early.
    clock.clock.advance(5000);
    QTest::qWait(20);
    EXPECT_FALSE(player->hasPlayed(11));
    EXPECT_FALSE(row(1120001).has_value());
    EXPECT_TRUE(HistorySongEntityDB::loadRecent(10).isEmpty());
    EXPECT_EQ(store->songlistScrollPostion.value(u"200"_s).sid, 13);
    EXPECT_EQ(store->songlistScrollPostion.value(u"200"_s).current, 15);

    // The same list with a playable song is the counter-check: now the row, the history entry and
    // the remembered place (13 becomes 12) must all appear.
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[1], false)));
    ASSERT_TRUE(played(12));
    clock.clock.advance(3000);
    QTest::qWait(20);
    EXPECT_TRUE(row(1120001).value_or(QString()).contains(u"b.mp3"_s));
    EXPECT_EQ(HistorySongEntityDB::loadRecent(10).size(), 1);
    EXPECT_EQ(store->songlistScrollPostion.value(u"200"_s).sid, 12);
}

TEST_F(CurrentSongTest, LibraryAndHistoryListsAreNotCopiedToTheSavedSongsRow)
{
    PlaylistEntity_c l = files();
    l.pid = PlaylistPid_e::LocalSongs;
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[0], false)));
    // The clock is not advanced here: the list row 1100002 is written when the song starts,
    // without the three-second wait that the song row has.
    QTest::qWait(20);
    EXPECT_TRUE(row(1100002).has_value());
    EXPECT_FALSE(SnvDataBase::song->getSync(PlaylistPid_e::CurrentListSongs).has_value());
}

TEST_F(CurrentSongTest, MissingFileFailsAndExternalFilesPlay)
{
    PlaylistEntity_c l = files();
    l.song[0].audio = {localSrc(tmp.filePath(u"gone.mp3"_s))};
    // Nothing exists at this path, so the play itself reports failure, unlike a broken file that
    // the player can still open.
    EXPECT_FALSE(runTask(store->play_ssong(l, l.song[0], false)));

    // External files: refused names play nothing and keep the current list.
    EXPECT_FALSE(runTask(store->playExternalFilelist({tmp.filePath(u"x.pdf"_s), QString(), u"content://a.mp3"_s})));
    // The list set by the failed play above is still the current one.
    EXPECT_EQ(store->currentList.value().pid, PlaylistPid_e::ExternalFolder);
    // A mixed selection drops only the refused name: of two paths one song remains, named after
    // its file without the extension.
    EXPECT_TRUE(runTask(store->playExternalFilelist({b, tmp.filePath(u"x.pdf"_s)})));
    EXPECT_EQ(store->currentList.value().song.size(), 1);
    EXPECT_EQ(store->currentSong.value().name, u"b"_s);
}

TEST_F(LibraryTest, StartWithFilesRestoresNeitherListNorSong)
{
    // Writes by hand the three rows an earlier run would leave: the list without its songs, the
    // current song, and the list's songs under their own pid.
    PlaylistEntity_c l = list(2, PlaylistPid_e::ExternalFolder);
    runTask(SnvDataBase::setSingle(SnvSingleValue(l.toJsonStr_noSong()), 1100002));
    SnvDataBase::setSingleSync(SnvSingleValue(l.song.first().toJsonStr()), 1120001);
    auto row110 = SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, l.song);
    SnvDataBase::song->setSync(row110);
    {
        // The guard replaces the intent provider just for this block, so the second start further
        // down runs without an intent.
        SnvProviderGuard_c<QCoro::Task<bool>()> intent(LibraryAsks::initSongIntent,
                                                       []() -> QCoro::Task<bool> { co_return true; });
        runVoid(store->initDo());
    }
    EXPECT_TRUE(store->hasSongIntent);
    EXPECT_FALSE(store->restoredSsong);
    // A pid of -1 stands for no list: the saved rows were there but were not used.
    EXPECT_EQ(store->currentList.value().pid, -1);

    // Without the intent the list is restored from the saved songs; a song with sid -1 restores
    // only the list.
    SnvDataBase::setSingleSync(SnvSingleValue(SongEntity_c(u"x"_s, QString(), {}, -1).toJsonStr()), 1120001);
    newStore();
    runVoid(store->initDo());
    EXPECT_FALSE(store->restoredSsong);
    EXPECT_EQ(store->currentList.value().pid, PlaylistPid_e::ExternalFolder);
    // The two songs come from the separate songs row, as the list row was saved without them.
    EXPECT_EQ(store->currentList.value().song.size(), 2);
    EXPECT_EQ(store->currentSong.value().sid, -1);
}

TEST_F(LibraryTest, PreviousRestartsASongThatPlayedTenSeconds)
{
    startPlayer();
    const PlaylistEntity_c l = list(3);
    // Starts at the middle song, so that a restart (index stays 1) and a step back (index 0) can
    // be told apart.
    runTask(store->set_ssong(l, l.song[1], false));
    store->setDoRestartOnPrev(true);
    // The position is set directly instead of playing for ten seconds. 10000 ms restarts the song,
    // while 9900 ms, just below the limit, goes to the previous one.
    player->position.notify(10000);
    EXPECT_TRUE(runTask(store->prev_click()));
    EXPECT_EQ(store->getSsongIndex(), 1);
    player->position.notify(9900);
    runTask(store->prev_click());
    EXPECT_EQ(store->getSsongIndex(), 0);
}


TEST_F(LibraryTest, FailingSourcesAreCountedAndPassedOverUntilOnePlays)
{
    if (!sonvia::test::haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    SnvParse_c::installIntoMyStore();
    startAudioStorePlayer();
    ASSERT_NE(player, nullptr);
    // This case runs its own audio store next to the playlist store, because passing over a failed
    // source needs both. It is set up before the playlist store's onInit().
    auto audio = std::make_unique<AudioStore>();
    audio->onInit();
    runVoid(audio->initDo());
    store->onInit();

    const QString good = sonvia::test::makeMedia(tmp.path(), {u"good.mp3"_s, 3.0, 440, {}, {}, false, {}});
    PlaylistEntity_c l = list(3);
    l.song[0].audio = {localSrc(tmp.filePath(u"gone1.mp3"_s))};
    l.song[1].audio = {localSrc(tmp.filePath(u"gone2.mp3"_s))};
    l.song[2].audio = {localSrc(good)};
    // The call reports the failure of the first song; moving on happens afterwards. From sid 1 the
    // store has to pass sid 2, which is missing too, and stop at sid 3.
    EXPECT_FALSE(runTask(store->play_ssong(l, l.song[0], false)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentSong.value().sid == 3; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->state.value() == SnvPlayState_e::Play; }, 15000));
    // Failures are kept per song under a key made from the song, so the count is still there after
    // the store has moved on.
    const auto failed = store->songSrcAvailable.get(PlaylistStore::songSrcAvailableKey(l.song[0]));
    ASSERT_TRUE(failed.has_value());
    EXPECT_GE(failed->faildNum, 1);
    // The audio store goes before the fixture takes its player down, and the row loader, set
    // through a static call, is emptied so that it does not reach later tests.
    audio.reset();
    MyStore::installRowBatchLoader({});
}

// What the store publishes while a song starts: the list and the song chosen, the lyric
// cleared, the source chosen and the background following; 500 ms later the opened source.
TEST_F(CurrentSongTest, StartingASongPublishesItsSteps)
{
    // The watchers write into one list, so the comparison below checks the order of the steps as
    // well as their presence.
    QStringList seen;
    std::optional<PlaylistSourceOpened_c> opened;
    // Declared after the variables its watchers refer to, so it is destroyed first and no watcher
    // can write to a variable that is gone.
    StreamzqSubscriptions_c subs;
    subs << SnvPlaylistEvents_c::playlistChosen().watch(
        [&seen](const PlaylistEntity_c &l) { seen << u"list %1"_s.arg(l.pid); }, false);
    subs << SnvPlaylistEvents_c::songChosen().watch([&seen](const SongEntity_c &s) { seen << u"song %1"_s.arg(s.sid); },
                                                    false);
    subs << SnvPlaylistEvents_c::lyricCleared().watch([&seen](const std::monostate &) { seen << u"lyric cleared"_s; },
                                                      false);
    subs << SnvPlaylistEvents_c::lyricDisabled().watch([&seen](const std::monostate &) { seen << u"lyric off"_s; },
                                                       false);
    subs << SnvPlaylistEvents_c::sourceChosen().watch([&seen](const std::monostate &) { seen << u"source"_s; }, false);
    subs << SnvPlaylistEvents_c::backgroundFlush().watch([&seen](const std::monostate &) { seen << u"background"_s; },
                                                         false);
    subs << SnvPlaylistEvents_c::sourceOpened().watch([&opened](const PlaylistSourceOpened_c &o) { opened = o; }, false);

    PlaylistEntity_c l = files();
    // Only the second song has its lyric turned off; the first start must therefore show no "lyric
    // off" step.
    l.song[1].lyric = MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Disable));
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[0], false)));
    EXPECT_EQ(seen, (QStringList{u"list 106"_s, u"song 11"_s, u"lyric cleared"_s, u"source"_s, u"background"_s}));
    EXPECT_FALSE(opened.has_value());
    // The source opened event waits for the manual clock, so it cannot arrive before this step,
    // however long the start took in real time.
    clock.clock.advance(500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 2000));
    EXPECT_EQ(opened->song.sid, 11);
    EXPECT_EQ(opened->openedSrc.src, a);

    // The same list again: only the song's steps; a song whose lyric is off gets the empty lyric.
    // A song replaced within 500 ms has no opened source.
    seen.clear();
    opened.reset();
    // Passes the store's own current list, so no list step is expected. The "lyric off" step comes
    // after the source is chosen, not together with the clearing.
    ASSERT_TRUE(runTask(store->play_ssong(store->currentList.value(), l.song[1], false)));
    EXPECT_EQ(seen, (QStringList{u"song 12"_s, u"lyric cleared"_s, u"source"_s, u"lyric off"_s, u"background"_s}));
    clock.clock.advance(100);
    ASSERT_TRUE(runTask(store->play_ssong(store->currentList.value(), l.song[0], false)));
    // Song 12 started 500 ms ago by now but was replaced after 100 ms, and song 11 has had only
    // 400 ms, so neither may have published. The last 100 ms complete the wait of song 11.
    clock.clock.advance(400);
    QTest::qWait(20);
    EXPECT_FALSE(opened.has_value());
    clock.clock.advance(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 2000));
    EXPECT_EQ(opened->song.sid, 11);
}

// A played song of a site that counts plays is published with its count, only while the server
// is available. Its source resolves through the site's row to a local file here.
TEST_F(CurrentSongTest, PlaysOfCountingSitesArePublishedWhileTheServerIsAvailable)
{
    snvInstall_library();
    // Takes a copy of the site's row and swaps only the resolver, so the other settings of the
    // site stay in force.
    SnvSrcTypeRow_c bili = SnvSrcTypeTable_c::row(MySrcType_e::Bili);
    const QString file = a;
    bili.resolve = [file](MySrc_c) -> QCoro::Task<std::optional<SongSrcCacheValue_c>> {
        SongSrcCacheValue_c v;
        v.audio << LibraryTest::localSrc(file);
        co_return v;
    };
    SnvSrcTypeTable_c::setRow(MySrcType_e::Bili, bili);
    int serverState = 200;
    // The provider reads the variable by reference, so assigning serverState in the loop is enough
    // to switch the server between cases.
    SnvProviderGuard_c<int()> server(LibraryAsks::serverAvailableState, [&serverState] { return serverState; });
    QList<PlaylistPlayCount_c> counted;
    StreamzqSubscription_c sub = SnvPlaylistEvents_c::playCounted().watch(
        [&counted](const PlaylistPlayCount_c &c) { counted << c; }, false);

    struct Case
    {
        MySrcType_e type;
        int server;
        bool counted;
    };
    // The first case is the one that publishes; the other two each change one condition, the
    // server state or the kind of source.
    const Case cases[] = {
        {MySrcType_e::Bili, 200, true},
        {MySrcType_e::Bili, 500, false},
        {MySrcType_e::Local, 200, false},
    };
    qint64 sid = 20;
    for (const Case &c : cases) {
        serverState = c.server;
        counted.clear();
        // Each case gets its own sid (21, 22, 23), so an entry from an earlier case cannot satisfy
        // the history wait, and each play count starts at 1.
        ++sid;
        SongEntity_c s = song(sid, a);
        if (c.type == MySrcType_e::Bili)
            s.audio = {MySrc_c(u"BV%1"_s.arg(sid), std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili))};
        PlaylistEntity_c l = PlaylistPid_e::createPlaylist_ExternalFolder();
        l.setSongs(QList<SongEntity_c>{s});
        ASSERT_TRUE(runTask(store->play_ssong(l, s, false))) << int(c.type);
        ASSERT_TRUE(played(sid)) << int(c.type);
        clock.clock.advance(3000);
        // Waits for the history entry first. It proves that the three-second step was handled,
        // without which a count of zero in the negative cases would mean nothing.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto hist = HistorySongEntityDB::loadRecent(10);
                return std::any_of(hist.cbegin(), hist.cend(), [sid](const HistorySongEntityDB &h) {
                    return h.data() && h.data()->sid == sid;
                });
            },
            5000));
        // Leaves time for an event published after the history entry, so that an unwanted one is
        // caught as well.
        QTest::qWait(20);
        ASSERT_EQ(counted.size(), c.counted ? 1 : 0) << int(c.type) << " " << c.server;
        if (c.counted) {
            EXPECT_EQ(counted.first().count, 1);
            EXPECT_EQ(counted.first().src.type(), MySrcType_e::Bili);
        }
    }
    // The source table is shared by the whole process; this takes the changed row out again for
    // the tests that follow.
    SnvSrcTypeTable_c::resetForTest();
}
