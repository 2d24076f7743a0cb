// Following the music: the current line by position with the real player, the overlay feed, the
// offsets and the line ids.
#include "lyricstore_fixture.h"

#include "core/loop_clock.h"
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_list_base.h"
#include "lyrics/lyric_scroll_controller.h"
#include "lyricstore/lyric_list_view.h"
#include "playback/playback_asks.h"
#include "shell/theme_store.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

// Adds a ThemeStore to the base fixture, because the overlay switches and the barrage lead are
// read from it. It is registered by raw pointer while the fixture owns it, so TearDown forgets the
// registration before destroying the object; the other order would leave a dangling pointer
// registered.
class LyricFollowTest : public LyricStoreTest
{
protected:
    void SetUp() override
    {
        LyricStoreTest::SetUp();
        theme.reset(ThemeStore::buildInstance(true));
        MyStore::put(theme.get());
    }
    void TearDown() override
    {
        MyStore::forget<ThemeStore>();
        theme.reset();
        LyricStoreTest::TearDown();
    }
    void setLyric(std::initializer_list<double> times, std::optional<qint64> lrcid = std::nullopt)
    {
        LyricSrcEntity_c l;
        int i = 0;
        for (double t : times)
            l.lrc.append(LyricSrcItemEntity_c(u"line %1"_s.arg(i++), t));
        store->setSlyric_bySrc(l, lrcid, LyricSourceType_e::Inner, std::nullopt, std::nullopt, lrcid ? 200 : 400);
        sent.clear();
    }
    std::unique_ptr<ThemeStore> theme;
};

TEST_F(LyricFollowTest, BarrageLeadMovesTheOverlayAheadOfTheList)
{
    theme->lyricOverlayShown = true;
    theme->lyricOverlayType = MyLyricOverlayType_e::Barrage;
    theme->lyricBarrageStyle.offsetTime = 1.5;
    setLyric({1, 3, 5});
    store->setSlyricIndex_byTime(2.0);
    EXPECT_EQ(store->slrcIndex, 0);
    EXPECT_EQ(store->barrageShowIndex, 1);
    // The list index goes out as the selected line (110), only when it changes (it starts at 0).
    EXPECT_TRUE(sentOf(BarrageCmd_c::SelectLine).isEmpty());
    store->setSlyricIndex_byTime(3.2);
    EXPECT_EQ(store->barrageShowIndex, 1);
    ASSERT_EQ(sentOf(BarrageCmd_c::SelectLine).size(), 1);
    EXPECT_EQ(sentOf(BarrageCmd_c::SelectLine).first().content.toInt(), BarrageLineId_c::make(1, -1));
}

TEST_F(LyricFollowTest, LineMessageOnlyWhilePlayingAndOncePerIndex)
{
    theme->lyricOverlayShown = true;
    theme->lyricOverlayType = MyLyricOverlayType_e::Desktop;
    startPlayer();
    setLyric({1, 2, 3, 4});
    // Paused: the index follows, nothing is sent.
    store->setSlyricIndex_byTime(3.5);
    EXPECT_EQ(store->barrageShowIndex, 2);
    EXPECT_TRUE(sentOf(BarrageCmd_c::LyricLine).isEmpty());
    player->state.notify(SnvPlayState_e::Play);
    store->setSlyricIndex_byTime(4.5);
    store->setSlyricIndex_byTime(4.6);
    const QList<BarrageMsg_c> lines = sentOf(BarrageCmd_c::LyricLine);
    ASSERT_EQ(lines.size(), 1);
    const auto line = BarrageMsg_c::readLyricLine(lines.first().content);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->id, 3 - 100000);
    EXPECT_EQ(line->raw, 3);
    EXPECT_FALSE(line->tr);
}

TEST_F(LyricFollowTest, TranslationLineSendsItsSourceAsRaw)
{
    theme->lyricOverlayShown = true;
    theme->lyricOverlayType = MyLyricOverlayType_e::Desktop;
    startPlayer();
    player->state.notify(SnvPlayState_e::Play);
    setLyric({1, 1, 3});
    store->setSlyricIndex_byTime(1.5);
    const auto line = BarrageMsg_c::readLyricLine(sentOf(BarrageCmd_c::LyricLine).last().content);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->raw, 0);
    EXPECT_EQ(line->tr, 1);
}

TEST_F(LyricFollowTest, OverlayHiddenSendsNoLinesAndOffsetsShiftTheLine)
{
    setLyric({1, 2, 3, 4, 5});
    store->setSlyricIndex_byTime(2.5);
    EXPECT_EQ(store->slrcIndex, 1);
    EXPECT_TRUE(sentOf(BarrageCmd_c::SelectLine).isEmpty());
    store->setOffSetTime(1.0);
    store->setSlyricIndex_byTime(2.5);
    EXPECT_EQ(store->slrcIndex, 2);
    store->setOffSetTime(-700);
    store->setSlyricIndex_byTime(2.5);
    EXPECT_EQ(store->slrcIndex, -1);
    store->setOffSetTime(700);
    store->setSlyricIndex_byTime(0.5);
    EXPECT_EQ(store->slrcIndex, 4);
    // The song's own offset comes on top.
    store->setOffSetTime(0);
    MySrc_c b = binding(u"1"_s, MySrcType_e::MyId);
    b.infoAs<SongAppendLyricInfo_c>()->offset = 2.0;
    store->slyricSrc.notify(b);
    store->setSlyricIndex_byTime(1.5);
    EXPECT_EQ(store->slrcIndex, 2);
}

TEST_F(LyricFollowTest, FollowsTheRealPlayerAndSeeksOnTap)
{
    if (!sonvia::test::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    sonvia::test::MediaSpec spec;
    spec.fileName = u"follow.wav"_s;
    // Long enough to hold the last line at 6 s with playback left after the seek.
    spec.seconds = 8;
    const QString audio = sonvia::test::makeMedia(tmp.path(), spec);
    ASSERT_FALSE(audio.isEmpty());
    PlaybackAsks::currentSongId.install([] { return std::optional<qint64>(1); });
    startPlayer();
    store->onInit(); // the store follows the registered player's position
    store->setSlyric_bySrc(Lyriczq_c::decodeLrcString(u"[00:00.50]a\n[00:01.00]b\n[00:01.50]c\n[00:02.00]d\n[00:06.00]e\n"_s),
                           std::nullopt, LyricSourceType_e::Out, std::nullopt, std::nullopt, 400);
    const MySrc_c src = localSrc(audio);
    ASSERT_TRUE(runTask(player->resetSource(1, {src}, QString(), QString(), std::nullopt, u"follow"_s, {}, MyAudioQuality_e::Upper)));
    runTask(player->play());
    QElapsedTimer timer;
    timer.start();
    // qWait keeps the event loop running so playback can advance; the timer ends the wait if it
    // never does. The position is in milliseconds, lyric times in seconds.
    while (player->position.value() < 1700 && timer.elapsed() < 10000)
        QTest::qWait(20);
    const double pos = player->position.value() / 1000.0;
    ASSERT_GT(pos, 1.5);
    // Playback goes on during the wait, so the expected index is computed from the position
    // reached, not fixed.
    EXPECT_EQ(store->slrcIndex, LyricStore::findItemByTime(store->currentLyric()->lrc, pos, 0));
    // A tap on the last line seeks the player there.
    LyricList view;
    view.resize(600, 900);
    view.show();
    LyricListBase *list = view.list();
    list->tapSeekMs(store->currentLyric()->lrc, 4, 0, 1);
    list->seek(LyricListBase::tapSeekMs(store->currentLyric()->lrc, 4, list->offsetTime, 1));
    timer.restart();
    while (store->slrcIndex != 4 && timer.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(store->slrcIndex, 4);
    // At least, not exactly, 6000 ms: the player keeps running after the seek.
    EXPECT_GE(player->position.value(), 6000);
    runTask(player->stop());
    PlaybackAsks::currentSongId.reset();
}
