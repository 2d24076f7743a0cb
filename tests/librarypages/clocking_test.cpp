#include "library_fixture.h"

#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "librarypages/clocking.h"
#include "library/playlist_events.h"
#include "playback/my_player_mpvlink.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class ClockingTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        startPlayer();
        store->onInit();
        runVoid(SnvViewStr_e::init(QPair<QString, QString>{u"zh"_s, u"CN"_s}));
        root.resize(800, 600);
        root.show();
        MyOverlayManager::setRoot(&root);
        SnvClocking_c::setExitAppForTest([this] { ++exits; });
        pauseSub = player->pauseEvent.addListener([this](const std::monostate &, std::optional<bool>) { ++pauses; },
                                                  nullptr, false);
    }
    void TearDown() override
    {
        if (SnvClocking_c *c = SnvClocking_c::to())
            c->cancle();
        SnvClocking_c::setExitAppForTest({});
        pauseSub = {};
        MyOverlayManager::setRoot(nullptr);
        SnvViewStr_e::resetForTest();
        LibraryTest::TearDown();
    }
    void minutes(int n) { clock.clock.advance(qint64(n) * 60000); }
    QStringList snackTexts()
    {
        QStringList out;
        for (MySnackBarView *v : MyPopup::snackBars())
            out << v->title + u'|' + v->content;
        return out;
    }

    ManualLoopClockGuard_c clock;
    QWidget root;
    StreamzqSubscription_c pauseSub;
    int pauses = 0;
    int exits = 0;
};

} // namespace

// A 30-minute timer ends at its 30th tick; a 90-second one at its first (the end lies 30 s early).
TEST_F(ClockingTest, EndsAtTheTickPastItsEnd)
{
    const struct
    {
        std::chrono::seconds length;
        int ticksBefore;
    } cases[] = {{1800s, 29}, {90s, 0}, {3600s, 59}};
    for (const auto &c : cases) {
        ASSERT_TRUE(SnvClocking_c::setClock(c.length, false, false, false));
        ASSERT_NE(SnvClocking_c::to(), nullptr);
        const int before = pauses;
        minutes(c.ticksBefore);
        EXPECT_NE(SnvClocking_c::to(), nullptr) << c.length.count();
        EXPECT_EQ(pauses, before);
        minutes(1);
        QTest::qWait(5);
        EXPECT_EQ(SnvClocking_c::to(), nullptr) << c.length.count();
        EXPECT_EQ(pauses, before + 1) << c.length.count();
        EXPECT_EQ(clock.clock.pendingTimers() > 0, true);  // the snack bar's own close timer
        EXPECT_TRUE(snackTexts().contains(u"定时停止播放|倒计时结束,停止播放"_s));
    }
}

TEST_F(ClockingTest, CustomLengthRowAndRefusedZero)
{
    EXPECT_FALSE(SnvClocking_c::setClock(0s, false, false, false));
    EXPECT_EQ(toastHooks.toasts.value(0), u"请选择定时时长"_s);
    EXPECT_EQ(SnvClocking_c::to(), nullptr);

    ASSERT_TRUE(SnvClocking_c::setClock(1800s, false, false, false));
    ASSERT_TRUE(SnvClocking_c::setClock(3600s, false, false, false));
    QTest::qWait(20);
    EXPECT_FALSE(row(SnvClocking_c::rowCustomLength).has_value());
    ASSERT_TRUE(SnvClocking_c::setClock(2700s, false, false, false));
    QTest::qWait(20);
    EXPECT_EQ(row(SnvClocking_c::rowCustomLength), u"2700"_s);
    EXPECT_EQ(SnvClocking_c::to()->msgText, u"45分钟 后停止播放"_s);
    minutes(1);
    EXPECT_EQ(SnvClocking_c::to()->msgText, u"44分钟 后停止播放"_s);
}

// Sleep mode: 0.9 at once, then down the curve, the speed from before back at the end; a speed the
// user sets meanwhile is left alone. After every step libmpv's own report of the speed (the value it
// parsed from four decimals) is let in before the next tick, as in the running program.
TEST_F(ClockingTest, SleepModeSlowsDownAndRestores)
{
    // libmpv reports the speed it took from the four-decimal text it was sent.
    auto *mpv = dynamic_cast<MyPlayerMpvlink_c *>(player);
    ASSERT_TRUE(mpv && mpv->ensureEngine());
    const auto echoed = [this](double want) {
        const double four = QString::number(want, 'f', 4).toDouble();
        (void)QTest::qWaitFor([&] { return player->speedEvent.value() == four; }, 2000);
        return player->speedEvent.value();
    };
    const auto tickMinutes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            minutes(1);
            QTest::qWait(20);
        }
    };
    player->setSpeed(1.2, false);
    EXPECT_DOUBLE_EQ(echoed(1.2), 1.2);
    ASSERT_TRUE(SnvClocking_c::setClock(3600s, false, true, false));
    EXPECT_DOUBLE_EQ(echoed(0.9), 0.9);
    tickMinutes(1);
    EXPECT_NEAR(echoed(0.8 + (0.9 - 0.8) * 59.0 / 60.0), 0.8 + (0.9 - 0.8) * 59.0 / 60.0, 1e-4);
    tickMinutes(58);
    EXPECT_NEAR(echoed(0.8 + (0.9 - 0.8) * 1.0 / 60.0), 0.8 + (0.9 - 0.8) * 1.0 / 60.0, 1e-4);
    tickMinutes(1);
    EXPECT_EQ(SnvClocking_c::to(), nullptr);
    EXPECT_DOUBLE_EQ(echoed(1.2), 1.2);
    EXPECT_DOUBLE_EQ(SnvClocking_c::sleepSpeedFor(0s, 3600s), 0.8);

    ASSERT_TRUE(SnvClocking_c::setClock(600s, false, true, false));
    tickMinutes(1);
    player->setSpeed(1.5, false);  // the user's own choice
    EXPECT_DOUBLE_EQ(echoed(1.5), 1.5);
    tickMinutes(3);
    EXPECT_DOUBLE_EQ(player->speedEvent.value(), 1.5);
    tickMinutes(6);
    EXPECT_EQ(SnvClocking_c::to(), nullptr);
    EXPECT_DOUBLE_EQ(player->speedEvent.value(), 1.5);
}

// Waiting for the song's end: the store stops instead of going on and runs the pause steps;
// "取消" lets the next song play; a new timer clears the flag.
TEST_F(ClockingTest, StopAfterTheSong)
{
    ASSERT_TRUE(SnvClocking_c::setClock(120s, true, false, false));
    minutes(2);
    ASSERT_NE(SnvClocking_c::to(), nullptr);
    EXPECT_FALSE(SnvClocking_c::to()->isTicking());
    EXPECT_TRUE(store->stopAfterSongComplete);
    EXPECT_TRUE(snackTexts().contains(u"定时停止播放|当前歌曲播放完将停止播放"_s));
    EXPECT_EQ(pauses, 0);

    runTask(store->mustToNextSongEvent.notify(false));
    QTest::qWait(5);
    EXPECT_EQ(SnvClocking_c::to(), nullptr);
    EXPECT_FALSE(store->stopAfterSongComplete);
    EXPECT_EQ(pauses, 1);

    // The snack bar's "取消".
    ASSERT_TRUE(SnvClocking_c::setClock(60s, true, false, false));
    minutes(1);
    ASSERT_TRUE(store->stopAfterSongComplete);
    MyBtn *cancel = nullptr;
    for (MySnackBarView *v : MyPopup::snackBars())
        if (v->content == u"当前歌曲播放完将停止播放"_s)
            cancel = v->findChild<MyBtn *>(u"snackCancel"_s);
    ASSERT_NE(cancel, nullptr);
    cancel->params().onTap();
    EXPECT_EQ(SnvClocking_c::to(), nullptr);
    EXPECT_FALSE(store->stopAfterSongComplete);

    // A new timer while one waits clears the flag.
    ASSERT_TRUE(SnvClocking_c::setClock(60s, true, false, false));
    minutes(1);
    ASSERT_TRUE(store->stopAfterSongComplete);
    ASSERT_TRUE(SnvClocking_c::setClock(600s, true, false, false));
    EXPECT_FALSE(store->stopAfterSongComplete);
    EXPECT_TRUE(SnvClocking_c::to()->isTicking());
}

// "停止时退出": the program quits 5 s after the time is up unless the notice is cancelled or the
// switch goes off meanwhile.
TEST_F(ClockingTest, ExitAfterItsConfirm)
{
    ASSERT_TRUE(SnvClocking_c::setClock(60s, false, false, true));
    minutes(1);
    QTest::qWait(5);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(exits, 0);
    clock.clock.advance(4900);
    QTest::qWait(5);
    EXPECT_EQ(exits, 0);
    clock.clock.advance(200);
    QTest::qWait(20);
    EXPECT_EQ(exits, 1);

    // Cancelled on the notice.
    ASSERT_TRUE(SnvClocking_c::setClock(60s, false, false, true));
    minutes(1);
    QTest::qWait(5);
    MyBtn *cancel = nullptr;
    for (MySnackBarView *v : MyPopup::snackBars())
        if (v->content.contains(u"即将退出App"_s))
            cancel = v->findChild<MyBtn *>(u"snackCancel"_s);
    ASSERT_NE(cancel, nullptr);
    cancel->params().onTap();
    clock.clock.advance(6000);
    QTest::qWait(20);
    EXPECT_EQ(exits, 1);
}
