/*
 * Opens and closes the now-playing screen on a real navigator and checks what its middleware does
 * at each moment. Time moves only through advance(), which steps the manual clock and then
 * processes events. Changes of audio->iconShowType reach a watcher that lives while the screen is
 * open and, after a 400 ms window, opens or closes the full-screen video route. The rest of the
 * interface is replaced by ShellAsks providers that record what they are asked.
 */
#include "route_host.h"
#include "core/loop_clock.h"
#include "core/utilzq.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "overlay/barrage_msg.h"
#include "playback/audio_store.h"
#include "shell/route_middlewares.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"

#include <QCoreApplication>
#include <QStackedWidget>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The route table on a navigator, the now-playing screen open, the loop clock driven by hand,
// an audio store whose cover show type the middleware watches.
class MusicWarpMiddleware : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is installed before the store and the navigator exist, so that what they
        // schedule waits for advance().
        LoopClock_c::install(&clock);
        MyKit_c::resetForTests();
        MyScreen_c::setWindowSize({1920, 1080});
        audio = std::make_unique<AudioStore>();
        MyStore::put(audio.get());
        nav = attachRouteTable(host);
        // The root page lies below the screen, so that back() has a page to return to.
        SnvRoute_c::open(u"/"_s);
        settle();
    }
    void TearDown() override
    {
        // The routes go while the audio store still exists, since an open screen listens to its
        // iconShowType.
        detachRouteTable(nav);
        MyStore::forget<AudioStore>();
        audio.reset();
        // Full screen and window size are shared by the whole process and would otherwise reach
        // the next test.
        setFullScreen(false);
        MyScreen_c::setWindowSize({0, 0});
        // The clock is a member of this fixture, so the global hook must let go of it before the
        // fixture is destroyed.
        LoopClock_c::install(nullptr);
    }
    static void settle()
    {
        // Several passes are made because handling one event can post another.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static void setFullScreen(bool on)
    {
        auto run = [on]() -> QCoro::Task<> { co_await SnvGlobalUtil_c::setFullScreen(on, true); };
        QCoro::waitFor(run());
    }
    // A failed ASSERT leaves only this helper and not the calling test, which then runs on with
    // the wrong route.
    void openWarp()
    {
        SnvRoute_c::open(u"/musicWarp"_s);
        settle();
        ASSERT_EQ(MyRoute_c::currentRoute(), u"/musicWarp"_s);
    }
    void showType(MyIconShowType_e t)
    {
        // Settling here lets the watcher see the change before the clock moves, so its 400 ms
        // count from this call.
        audio->iconShowType.notify(t);
        settle();
    }
    void advance(qint64 ms)
    {
        clock.advance(ms);
        settle();
    }
    QString route() const { return MyRoute_c::currentRoute(); }

    ManualLoopClock_c clock;
    QStackedWidget host;
    MyNavigator_c *nav = nullptr;
    std::unique_ptr<AudioStore> audio;
};

TEST_F(MusicWarpMiddleware, VideoCoverOpensTheFullScreenVideoBySetting)
{
    // The automatic full-screen setting, the window state, the window shape, the now-playing
    // pager's page, and whether a video cover opens the full-screen video.
    struct Row { MyAutoFullScreen_e mode; bool fullScreen; QSize window; int page; bool opens; };
    const QSize wide(1920, 1080), tall(1080, 1920);
    // Two conditions have to hold. The mode must allow it: WhenFullScreen needs a full-screen
    // window, Awaly does not, and Never refuses. The layout must fit too: a wide window opens the
    // video from page 0, while a tall one opens it only on page 2 of the pages tried here.
    const Row rows[] = {
        {MyAutoFullScreen_e::WhenFullScreen, false, wide, 0, false},
        {MyAutoFullScreen_e::WhenFullScreen, true, wide, 0, true},
        {MyAutoFullScreen_e::WhenFullScreen, true, tall, 0, false},
        {MyAutoFullScreen_e::WhenFullScreen, true, tall, 2, true},
        {MyAutoFullScreen_e::Awaly, false, wide, 0, true},
        {MyAutoFullScreen_e::Awaly, false, tall, 1, false},
        {MyAutoFullScreen_e::Awaly, false, tall, 2, true},
        {MyAutoFullScreen_e::Never, true, wide, 2, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.mode) << " full " << row.fullScreen << " " << row.window.width()
                                        << "x" << row.window.height() << " page " << row.page);
        audio->autoFullScreen = row.mode;
        setFullScreen(row.fullScreen);
        MyScreen_c::setWindowSize(row.window);
        const int page = row.page;
        // The guard lives for one pass of the loop, so each row answers with its own page.
        SnvProviderGuard_c<std::optional<int>()> pager(ShellAsks::musicWarpPageIndex,
                                                       [page] { return std::optional<int>(page); });
        openWarp();
        showType(MyIconShowType_e::Video);
        advance(399);
        EXPECT_EQ(route(), u"/musicWarp"_s);  // never before the 400 ms wait is over
        advance(1);
        EXPECT_EQ(route() == u"/musicWarp/fullScreenVideo"_s, row.opens);
        if (row.opens) {
            // Back to a picture cover: the full-screen video closes itself.
            showType(MyIconShowType_e::Photo);
            advance(400);
            EXPECT_EQ(route(), u"/musicWarp"_s);
        } else {
            // Where nothing opened, the cover still goes back to a picture and that change's
            // window runs out, so the next row starts with nothing pending.
            showType(MyIconShowType_e::Photo);
            advance(400);
        }
        // Each row opens the screen anew; a row that did not get back to the root would spoil
        // those after it, hence the ASSERT below.
        SnvRoute_c::back();
        settle();
        ASSERT_EQ(route(), u"/"_s);
    }
}

TEST_F(MusicWarpMiddleware, OneChangePerWindowWithTheFirstValue)
{
    audio->autoFullScreen = MyAutoFullScreen_e::Awaly;
    openWarp();
    // Video then Photo within the same 400 ms: the first value counts, the second is dropped.
    showType(MyIconShowType_e::Video);
    // Photo comes at 100 ms and the window ends at 100 + 300 = 400 ms, counted from Video. If the
    // second change restarted the wait, the video would open only at 500 ms.
    advance(100);
    showType(MyIconShowType_e::Photo);
    advance(300);
    EXPECT_EQ(route(), u"/musicWarp/fullScreenVideo"_s);
    // A Photo that was merely delayed would close the video during this second.
    advance(1000);
    EXPECT_EQ(route(), u"/musicWarp/fullScreenVideo"_s);
    // A change after the window is handled again.
    showType(MyIconShowType_e::Video);
    // Video has opened a new window, so this Photo is dropped like the one before and the video
    // stays.
    showType(MyIconShowType_e::Photo);
    advance(400);
    EXPECT_EQ(route(), u"/musicWarp/fullScreenVideo"_s);  // that window carried Video
}

TEST_F(MusicWarpMiddleware, WatcherLivesWhileTheScreenIsOpen)
{
    audio->autoFullScreen = MyAutoFullScreen_e::Awaly;
    EXPECT_FALSE(MuiscWarpMiddleware_c::hasShowTypeWatcher());
    openWarp();
    EXPECT_TRUE(MuiscWarpMiddleware_c::hasShowTypeWatcher());
    // Exactly one listener: a second one would handle each cover change twice.
    EXPECT_EQ(audio->iconShowType.listenerCount(), 1);
    // The show-time page over the screen shares the watcher, and closing it ends the watcher.
    SnvRoute_c::open(u"/musicWarp/showTime"_s);
    settle();
    EXPECT_EQ(audio->iconShowType.listenerCount(), 1);
    SnvRoute_c::back();
    settle();
    EXPECT_FALSE(MuiscWarpMiddleware_c::hasShowTypeWatcher());
    EXPECT_FALSE(MuiscWarpMiddleware_c::isOpen);
    EXPECT_EQ(audio->iconShowType.listenerCount(), 0);
    // Two steps back are needed: the first closed the show-time page, this one closes the screen
    // under it.
    SnvRoute_c::back();
    settle();
    // Closed: a video cover opens nothing.
    showType(MyIconShowType_e::Video);
    advance(1000);
    EXPECT_EQ(route(), u"/"_s);
}

TEST_F(MusicWarpMiddleware, OpeningAndClosingHideAndShowTheRestOfTheInterface)
{
    ThemeStore *theme = ThemeStore::buildInstance(false);
    MyStore::put(theme);
    theme->lyricOverlayType = MyLyricOverlayType_e::Desktop;
    theme->lyricDesktopStyle.hideWhenInMusicWarp = true;
    // All the providers below write into this one list, so the comparisons check the order of the
    // calls across them as well as their values.
    QStringList seen;
    SnvProviderGuard_c<bool()> shown(ShellAsks::lyricOverlayShown, [] { return true; });
    SnvProviderGuard_c<void(int, bool)> out(ShellAsks::overlayOut,
                                            [&seen](int cmd, bool v) { seen << u"overlay %1 %2"_s.arg(cmd).arg(v); });
    SnvProviderGuard_c<void(bool)> panel(ShellAsks::showMsgPanel, [&seen](bool v) { seen << u"panel %1"_s.arg(v); });
    SnvProviderGuard_c<void(bool)> lyric(ShellAsks::showSimpleLyric,
                                         [&seen](bool v) { seen << u"mini lyric %1"_s.arg(v); });
    SnvProviderGuard_c<void(bool)> hideMax(ShellAsks::setMusicWarpHideMax,
                                           [&seen](bool column) { seen << u"hide max %1"_s.arg(column); });
    SnvProviderGuard_c<void()> wave(ShellAsks::resetAudioWave, [&seen] { seen << u"wave 0"_s; });
    SnvProviderGuard_c<void()> inner(ShellAsks::disposeMusicWarpInner, [&seen] { seen << u"dispose inner"_s; });

    openWarp();
    // These three come at once with the opening. Flags print as 0 or 1, so "hide max 0" means
    // column is false, as fits the 1920x1080 window.
    EXPECT_EQ(seen, (QStringList{u"mini lyric 0"_s, u"hide max 0"_s, u"wave 0"_s}));
    seen.clear();
    // The message panel and the overlay lines go only after 300 ms, when the opening has had time
    // to run.
    advance(300);
    EXPECT_EQ(seen, (QStringList{u"panel 0"_s, u"overlay %1 0"_s.arg(BarrageCmd_c::LinesAllowed)}));
    EXPECT_FALSE(MuiscWarpMiddleware_c::isSettled);
    // Row layout with full animations: settled 1 s + 1 s after the push.
    advance(1699);
    // 300 + 1699 = 1999 ms since the opening, one short of the 2000 ms at which the screen counts
    // as settled.
    EXPECT_FALSE(MuiscWarpMiddleware_c::isSettled);
    advance(1);
    EXPECT_TRUE(MuiscWarpMiddleware_c::isSettled);

    seen.clear();
    SnvRoute_c::back();
    settle();
    // Closing clears both flags at once and brings the mini lyric back; the panel and the overlay
    // lines follow 300 ms later, mirroring the opening.
    EXPECT_FALSE(MuiscWarpMiddleware_c::isOpen);
    EXPECT_FALSE(MuiscWarpMiddleware_c::isSettled);
    EXPECT_EQ(seen, (QStringList{u"dispose inner"_s, u"mini lyric 1"_s}));
    seen.clear();
    advance(300);
    EXPECT_EQ(seen, (QStringList{u"panel 1"_s, u"overlay %1 1"_s.arg(BarrageCmd_c::LinesAllowed)}));

    // Another overlay kind keeps its lines while the screen is up.
    theme->lyricOverlayType = MyLyricOverlayType_e::Barrage;
    // hideWhenInMusicWarp is still true, but it belongs to the desktop style and has no effect on
    // the Barrage kind.
    seen.clear();
    openWarp();
    advance(300);
    EXPECT_FALSE(seen.contains(u"overlay %1 0"_s.arg(BarrageCmd_c::LinesAllowed)));
    SnvRoute_c::back();
    settle();
    // The registration is dropped before the delete, so that no lookup returns a deleted store.
    MyStore::forget<ThemeStore>();
    delete theme;
}

TEST_F(MusicWarpMiddleware, EntryStartSetsThePositionOnce)
{
    std::vector<double> positions;
    SnvProviderGuard_c<void(double)> position(ShellAsks::setMusicWarpPosition,
                                              [&positions](double p) { positions.push_back(p); });
    // entryStart is set before the opening, which reads it as the screen's start position. At 1.0
    // the opening also sets videoAnimatedOverride to false; at 0.9 it leaves the override empty.
    MuiscWarpMiddleware_c::entryStart = 1.0;
    openWarp();
    EXPECT_EQ(MuiscWarpMiddleware_c::videoAnimatedOverride, std::optional<bool>(false));
    SnvRoute_c::back();
    settle();
    MuiscWarpMiddleware_c::entryStart = 0.9;
    openWarp();
    EXPECT_FALSE(MuiscWarpMiddleware_c::videoAnimatedOverride.has_value());
    SnvRoute_c::back();
    settle();
    openWarp();  // a tap: fully open
    // The third opening set no entryStart and got 0.0, so the 0.9 was used up by the opening
    // before it. Three entries for three openings also show that the position is set once each
    // time.
    EXPECT_EQ(positions, (std::vector<double>{1.0, 0.9, 0.0}));
}

} // namespace
