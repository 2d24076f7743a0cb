// The control bar's height (and its animation) and heart, the cover's sizes, the more page's format lines and the
// full-screen page's control flag.

#include "core/loop_clock.h"
#include "data/playlist_entity.h"
#include "data/src_infos.h"
#include "kit/kit_env.h"
#include "kit/theme_store_base.h"
#include "nowplaying/full_screen_video.h"
#include "nowplaying/music_warp.h"
#include "nowplaying/more_page.h"
#include "nowplaying/warp_cover.h"
#include "nowplaying/warp_ctrl_bar.h"
#include "nowplaying/warp_pages.h"
#include "core/i18n/snv_langs.h"
#include "core/provider.h"
#include "lyrics/lyric_view_asks.h"

#include "shell/music_play_button.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the sizing, key, text and timing rules behind the now-playing screen, mostly by calling
// static functions with plain values. Only the bar animation and the lyric page need real widgets.
// The heart tests share the song builder below, which makes a song with one local source, so that
// path and source kind decide its key. Tests that touch static state reset it before and after,
// and the full-screen tests run on a clock that they advance by hand.
SongEntity_c partsSong(const QString &path, qint64 sid)
{
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    return SongEntity_c(u"歌"_s, u"手"_s, {MySrc_c(path, info)}, sid);
}

// The hidden flag counts only while the first flag is on: off and hidden still gives the full 230.
// The column rows fit 15 percent of the height with a floor of 250: 2000 gives 300 and 3000 gives
// 450, while 1000 would come to 150 and gives 250.
TEST(MusicWarpCtrlBar, HeightByImmersionAndLayout)
{
    struct Row
    {
        bool on, hidden, column;
        double h, want;
    };
    const Row rows[] = {{true, true, true, 2000, 50},   {true, true, false, 2000, 50},
                        {true, false, true, 1000, 250}, {true, false, true, 2000, 300},
                        {true, false, false, 1000, 230}, {false, true, false, 3000, 230},
                        {false, false, true, 3000, 450}};
    for (const Row &r : rows)
        EXPECT_DOUBLE_EQ(_MusicWarpCtrlBar::barHeight(r.on, r.hidden, r.column, r.h, 1.0), r.want)
            << r.on << r.hidden << r.column << r.h;
}

TEST(MusicWarpCtrlBar, HeightAnimatesByTheAnimationLevel)
{
    MyKit_c::init();
    MyKit_c::resetForTests();
    // The store lives on the stack and the kit gets its address, so the kit is reset at the end of
    // the test while the store still exists.
    MyThemeStoreBase store(false);
    ASSERT_TRUE(MyKit_c::setThemeStore(&store));
    MusicWarp::resetForTest();
    MusicWarp::setImmersionModelForTest(MyImmersionModel_e::OnlyHide);
    struct Row
    {
        MyAnimatedLevel_e level;
        bool animates;
    };
    for (const Row r : {Row{MyAnimatedLevel_e::Max, true}, Row{MyAnimatedLevel_e::Medium, true},
                        Row{MyAnimatedLevel_e::Low, false}}) {
        SCOPED_TRACE(int(r.level));
        store.animatedLevel = r.level;
        // Hidden before the bar is built, so that it starts at its small height and has room to
        // grow.
        MusicWarp::setIsHideMax(true);
        _MusicWarpCtrlBar bar(true);
        bar.resize(900, bar.height());
        bar.show();
        const int hidden = bar.height();
        // The controls show: the bar grows, over time or at once.
        MusicWarp::setIsHideMax(false, true, true);
        // The target changes at once, even when the height itself takes time to get there.
        EXPECT_GT(bar.targetHeight(), hidden);
        EXPECT_EQ(bar.isAnimating(), r.animates);
        // Right after the change an animated bar has not reached its target, while one at the Low
        // level is already there.
        EXPECT_EQ(bar.height() == bar.targetHeight(), !r.animates);
        // The button is visible from the start of the growth, not only at its end.
        EXPECT_TRUE(bar.playButton()->isVisible());
        QElapsedTimer t;
        t.start();
        // The five second limit turns a stuck animation into a failed height check below instead
        // of an endless loop.
        while (bar.isAnimating() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(bar.height(), bar.targetHeight());
        // Hidden again: the play button goes with the other controls.
        MusicWarp::setIsHideMax(true);
        EXPECT_FALSE(bar.playButton()->isVisible());
    }
    MusicWarp::resetForTest();
    MyKit_c::resetForTests();
}

TEST(MusicWarpCtrlBar, HeartFollowsTheFirstAudioSourcesKey)
{
    const SongEntity_c song = partsSong(u"/music/a.mp3"_s, 5);
    QMap<QString, bool> keys;
    EXPECT_FALSE(_MusicWarpCtrlBar::isFavorite(song, keys));
    keys.insert(SongEntity_c::audioSrcToKey(song.audio.first()), true);
    EXPECT_TRUE(_MusicWarpCtrlBar::isFavorite(song, keys));
    // Another song with the same path but another kind of source has another key.
    auto webdav = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav);
    // The map still holds the local key for this path, so a key made from the path alone would
    // wrongly match here.
    EXPECT_FALSE(_MusicWarpCtrlBar::isFavorite(SongEntity_c(u"歌"_s, u"手"_s, {MySrc_c(u"/music/a.mp3"_s, webdav)}, 6), keys));
    // A song without sources has no first key to look up and must simply count as not favourite.
    EXPECT_FALSE(_MusicWarpCtrlBar::isFavorite(SongEntity_c(u"无"_s, u""_s, {}, 7), keys));
}

TEST(MusicWarpCtrlBar, PlayingFavouritesListFollowsTheHeart)
{
    PlaylistEntity_c list;
    list.pid = 1000042;
    const SongEntity_c a = partsSong(u"/music/a.mp3"_s, 1);
    const SongEntity_c b = partsSong(u"/music/b.mp3"_s, 2);
    list.song = {a, b};
    // The result tells whether the list changed. Removing a turns {a, b} into {b}; adding it again
    // gives {b, a}, at the end and not in its old place.
    EXPECT_TRUE(_MusicWarpCtrlBar::followFavorite(list, 1000042, a, /*removed=*/true));
    ASSERT_EQ(list.song.size(), 1);
    EXPECT_TRUE(_MusicWarpCtrlBar::followFavorite(list, 1000042, a, false));
    ASSERT_EQ(list.song.size(), 2);
    EXPECT_EQ(list.song.last().audio.first().src, u"/music/a.mp3"_s);
    // Already there: nothing appended; another list: nothing changes.
    EXPECT_FALSE(_MusicWarpCtrlBar::followFavorite(list, 1000042, b, false));
    // The list's pid is 1000042, not 77, so the removal is refused although a is in the list.
    EXPECT_FALSE(_MusicWarpCtrlBar::followFavorite(list, 77, a, true));
    EXPECT_EQ(list.song.size(), 2);
}

TEST(WarpIconSizes, CoverAndVideoBoxes)
{
    // 800 less 120 leaves 680, which is smaller than the 900 also given, so 680 is the size.
    EXPECT_DOUBLE_EQ(WarpIcon::columnCoverSize(900, 800, 120), 680);
    // The expected value matches 500 / 0.9, which has no exact decimal form, hence the tolerance.
    EXPECT_NEAR(WarpIcon::rowIconSize(600, 600, 500), 555.56, 0.01);
    const QSizeF v = WarpIcon::videoBox(900, 1000);
    EXPECT_DOUBLE_EQ(v.width(), 900);
    // A 16:9 box: 900 x 9 / 16 is 506.25, which fits within the height of 1000.
    EXPECT_DOUBLE_EQ(v.height(), 506.25);
    EXPECT_EQ(WarpIcon::squareRadius(500), 20);
    // Both radii fit a division by 25 with the fraction dropped: 500 gives 20, and 47 gives 1.88,
    // so 1.
    EXPECT_EQ(WarpIcon::squareRadius(47), 1);
}

TEST(MoreBtnWarpFormat, LinesOfTheAudioFormat)
{
    const QVariantMap params{{u"format"_s, u"s32"_s},
                             {u"samplerate"_s, 48000},
                             {u"channel-count"_s, 2},
                             {u"channels"_s, u"stereo"_s},
                             {u"hr-channels"_s, u"stereo"_s}};
    const QStringList lines = MoreBtnWarp::musicInfoLines(u"a.flac"_s, params, 96000, 1411200.0);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], u"FLAC S32 48000 Hz -> 96000 Hz"_s);
    // The bit rate is divided by 1024, not 1000: 1411200 / 1024 is 1378.125, shown as 1378.
    EXPECT_EQ(lines[1], u"2:STEREO/STEREO 1378 Kbps"_s);
    // Missing parts drop out of the lines: no file suffix, no second rate for 0, and no bit rate
    // for an empty optional.
    EXPECT_EQ(MoreBtnWarp::musicInfoLines(u"b"_s, params, 0, std::nullopt),
              (QStringList{u"S32 48000 Hz"_s, u"2:STEREO/STEREO"_s}));
    // Without format parameters there are no lines at all, even though a suffix and a bit rate are
    // given.
    EXPECT_TRUE(MoreBtnWarp::musicInfoLines(u"a.mp3"_s, {}, 0, 1.0).isEmpty());
    EXPECT_EQ(MoreBtnWarp::volumeText(0.85), u"85"_s);
    // Volumes above 1 are shown as they are, not capped at 100.
    EXPECT_EQ(MoreBtnWarp::volumeText(1.3), u"130"_s);
}

class FullScreenControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manual clock goes in before the reset, so that the state starts out on it.
        LoopClock_c::install(&clock);
        FullScreenVideo::resetForTest();
    }
    void TearDown() override
    {
        FullScreenVideo::resetForTest();
        // The clock is a member of the fixture, so its pointer is withdrawn before the fixture is
        // destroyed.
        LoopClock_c::install(nullptr);
    }
    ManualLoopClock_c clock;
};

TEST_F(FullScreenControls, ShowGuardAndHideTimer)
{
    FullScreenVideo::setIsHideMax(false);
    EXPECT_FALSE(FullScreenVideo::isHiddenMax().value());
    // Movement keeps them visible; a show inside the guard is dropped, so the time runs from
    // the last accepted show.
    clock.advance(300);
    // Only 300 ms after the first show, so this one is dropped and does not restart the hide
    // timer.
    FullScreenVideo::setIsHideMax(false);
    clock.advance(300);
    FullScreenVideo::setIsHideMax(false); // accepted at 600 ms
    clock.advance(2900);
    // Now at 3500 ms, 2900 after the accepted show. A timer still running from 0 would have hidden
    // the controls by now, as the next step shows that 3100 ms is enough.
    EXPECT_FALSE(FullScreenVideo::isHiddenMax().value());
    clock.advance(200);
    EXPECT_TRUE(FullScreenVideo::isHiddenMax().value());
    // A tap shows within the guard (isMust); leaving hides at once; none toggles.
    FullScreenVideo::setIsHideMax(false);
    // Hiding is not held back by the guard, although a show was accepted at this same instant.
    FullScreenVideo::setIsHideMax(true);
    FullScreenVideo::setIsHideMax(false, true);
    EXPECT_FALSE(FullScreenVideo::isHiddenMax().value());
    FullScreenVideo::setIsHideMax(std::nullopt);
    EXPECT_TRUE(FullScreenVideo::isHiddenMax().value());
}

// The modifier decides: plain A and plain Plus give false, while Ctrl+A and the keypad's Plus give
// true.
TEST_F(FullScreenControls, KeysThatAreNotThePages)
{
    EXPECT_FALSE(FullScreenVideo::handleKey(Qt::Key_A, Qt::NoModifier));
    EXPECT_TRUE(FullScreenVideo::handleKey(Qt::Key_A, Qt::ControlModifier));
    EXPECT_FALSE(FullScreenVideo::handleKey(Qt::Key_Plus, Qt::NoModifier));
    EXPECT_TRUE(FullScreenVideo::handleKey(Qt::Key_Plus, Qt::KeypadModifier));
    EXPECT_FALSE(FullScreenVideo::handleKey(Qt::Key_Q, Qt::NoModifier));
}

} // namespace

namespace {

TEST(LyricWarpSlot, WithoutALyricThePageSaysSoAndHidesTheList)
{
    // No page builder is set yet, so the page has no list and shows only its tip. The caller
    // deletes what build() returns.
    auto *placeholder = static_cast<LyricWarp *>(LyricWarp::build());
    EXPECT_EQ(placeholder->list(), nullptr);
    EXPECT_EQ(placeholder->tip()->text(), SnvLangs::tip_lyrics_notExist());
    delete placeholder;
    QWidget *given = nullptr;
    // The builder records the widget it makes, so the test can tell that the page uses that very
    // one. The guard stays until the test ends, after the page is gone.
    SnvProviderGuard_c lyricPage(SnvLyricViewAsks::lyricPageBuilder, [&given](QWidget *p) { return given = new QWidget(p); });
    auto *page = static_cast<LyricWarp *>(LyricWarp::build());
    EXPECT_EQ(page->list(), given);
    // The page is never shown, so isVisible() would be false for list and tip alike; isHidden()
    // tells which of them was hidden explicitly.
    EXPECT_TRUE(page->list()->isHidden());
    EXPECT_FALSE(page->tip()->isHidden());
    delete page;
}

} // namespace
