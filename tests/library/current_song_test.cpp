#include "library_fixture.h"

#include "core/loop_clock.h"
#include "data/history_entities.h"
#include "data/snv_parse.h"
#include "core/provider.h"
#include "library/library_asks.h"
#include "playback/audio_store.h"
#include "support/media_files.h"

#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CurrentSongTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        if (!sonvia::test::haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        startPlayer();
        store->onInit();
        a = sonvia::test::makeMedia(tmp.path(), {u"a.mp3"_s, 2.0, 440});
        b = sonvia::test::makeMedia(tmp.path(), {u"b.mp3"_s, 2.0, 660});
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
    }
    // An external-folder list (pid 106) of the two files.
    PlaylistEntity_c files()
    {
        PlaylistEntity_c l = PlaylistPid_e::createPlaylist_ExternalFolder();
        l.setSongs(QList<SongEntity_c>{song(11, a), song(12, b)});
        return l;
    }

    ManualLoopClockGuard_c clock;
    QString a;
    QString b;
};

} // namespace

TEST_F(CurrentSongTest, SongIsSavedWithHistoryAfterThreeSecondsAndRestoredAtStart)
{
    const PlaylistEntity_c l = files();
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[1], false)));
    clock.clock.advance(2999);
    EXPECT_FALSE(row(1120001).has_value());
    clock.clock.advance(1);
    QTest::qWait(20);
    ASSERT_TRUE(row(1120001).has_value());
    const auto hist = HistorySongEntityDB::loadRecent(10);
    ASSERT_EQ(hist.size(), 1);
    EXPECT_EQ(hist.first().count, 1);
    EXPECT_FALSE(hist.first().pid.has_value()); // kept for user lists only

    // A new run restores the list (from the saved current-list songs) and the song.
    store.reset();
    newStore();
    runVoid(store->initDo());
    EXPECT_TRUE(store->restoredSsong);
    EXPECT_EQ(store->currentList.value().pid, PlaylistPid_e::ExternalFolder);
    ASSERT_EQ(store->currentList.value().song.size(), 2);
    EXPECT_EQ(store->currentSong.value().sid, 12);
    EXPECT_EQ(store->currentSong.value().audio.first().src, b);
}

TEST_F(CurrentSongTest, SecondSongWithinThreeSecondsLeavesNoHistoryForTheFirst)
{
    const PlaylistEntity_c l = files();
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[0], false)));
    clock.clock.advance(1000);
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[1], false)));
    clock.clock.advance(5000);
    QTest::qWait(20);
    const auto hist = HistorySongEntityDB::loadRecent(10);
    ASSERT_EQ(hist.size(), 1);
    EXPECT_EQ(hist.first().data()->sid, 12);
    EXPECT_TRUE(row(1120001)->contains(u"b.mp3"_s));
}

TEST_F(CurrentSongTest, LibraryAndHistoryListsAreNotCopiedToTheSavedSongsRow)
{
    PlaylistEntity_c l = files();
    l.pid = PlaylistPid_e::LocalSongs;
    ASSERT_TRUE(runTask(store->play_ssong(l, l.song[0], false)));
    QTest::qWait(20);
    EXPECT_TRUE(row(1100002).has_value());
    EXPECT_FALSE(SnvDataBase::song->getSync(PlaylistPid_e::CurrentListSongs).has_value());
}

TEST_F(CurrentSongTest, MissingFileFailsAndExternalFilesPlay)
{
    PlaylistEntity_c l = files();
    l.song[0].audio = {localSrc(tmp.filePath(u"gone.mp3"_s))};
    EXPECT_FALSE(runTask(store->play_ssong(l, l.song[0], false)));

    // External files: refused names play nothing and keep the current list.
    EXPECT_FALSE(runTask(store->playExternalFilelist({tmp.filePath(u"x.pdf"_s), QString(), u"content://a.mp3"_s})));
    EXPECT_EQ(store->currentList.value().pid, PlaylistPid_e::ExternalFolder);
    EXPECT_TRUE(runTask(store->playExternalFilelist({b, tmp.filePath(u"x.pdf"_s)})));
    EXPECT_EQ(store->currentList.value().song.size(), 1);
    EXPECT_EQ(store->currentSong.value().name, u"b"_s);
}

TEST_F(LibraryTest, StartWithFilesRestoresNeitherListNorSong)
{
    PlaylistEntity_c l = list(2, PlaylistPid_e::ExternalFolder);
    runTask(SnvDataBase::setSingle(SnvSingleValue(l.toJsonStr_noSong()), 1100002));
    SnvDataBase::setSingleSync(SnvSingleValue(l.song.first().toJsonStr()), 1120001);
    auto row110 = SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, l.song);
    SnvDataBase::song->setSync(row110);
    {
        SnvProviderGuard_c<QCoro::Task<bool>()> intent(LibraryAsks::initSongIntent,
                                                       []() -> QCoro::Task<bool> { co_return true; });
        runVoid(store->initDo());
    }
    EXPECT_TRUE(store->hasSongIntent);
    EXPECT_FALSE(store->restoredSsong);
    EXPECT_EQ(store->currentList.value().pid, -1);

    // Without the intent the list is restored from the saved songs; a song with sid -1 restores
    // only the list.
    SnvDataBase::setSingleSync(SnvSingleValue(SongEntity_c(u"x"_s, QString(), {}, -1).toJsonStr()), 1120001);
    newStore();
    runVoid(store->initDo());
    EXPECT_FALSE(store->restoredSsong);
    EXPECT_EQ(store->currentList.value().pid, PlaylistPid_e::ExternalFolder);
    EXPECT_EQ(store->currentList.value().song.size(), 2);
    EXPECT_EQ(store->currentSong.value().sid, -1);
}

TEST_F(LibraryTest, PreviousRestartsASongThatPlayedTenSeconds)
{
    startPlayer();
    const PlaylistEntity_c l = list(3);
    runTask(store->set_ssong(l, l.song[1], false));
    store->setDoRestartOnPrev(true);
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
    player = QCoro::waitFor(AudioStore::initAudioUseLib({{u"ao"_s, u"null"_s}, {u"vo"_s, u"null"_s}}));
    ASSERT_NE(player, nullptr);
    wirePlayer();
    auto audio = std::make_unique<AudioStore>();
    audio->onInit();
    runVoid(audio->initDo());
    store->onInit();

    const QString good = sonvia::test::makeMedia(tmp.path(), {u"good.mp3"_s, 3.0, 440, {}, {}, false, {}});
    PlaylistEntity_c l = list(3);
    l.song[0].audio = {localSrc(tmp.filePath(u"gone1.mp3"_s))};
    l.song[1].audio = {localSrc(tmp.filePath(u"gone2.mp3"_s))};
    l.song[2].audio = {localSrc(good)};
    EXPECT_FALSE(runTask(store->play_ssong(l, l.song[0], false)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentSong.value().sid == 3; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->state.value() == SnvPlayState_e::Play; }, 15000));
    const auto failed = store->songSrcAvailable.get(PlaylistStore::songSrcAvailableKey(l.song[0]));
    ASSERT_TRUE(failed.has_value());
    EXPECT_GE(failed->faildNum, 1);
    audio.reset();
    MyStore::installRowBatchLoader({});
}
