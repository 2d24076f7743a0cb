// The cover's turn and wave on the kit's ticker clock: loops while playing, the 2 s bounce of a
// pause, the outline and wave settling; the ripple's scale; the weather plugin flag of the
// background choice.

#include "kit/ticker.h"
#include "nowplaying/cover_motion.h"
#include "nowplaying/cover_waves.h"
#include "nowplaying/warp_cover.h"
#include "shell/music_warp_background.h"
#include "shell/shell_page_asks.h"

#include <gtest/gtest.h>

namespace {

// Runs the cover's motions on a hand-moved clock. The motions are reached through static calls and
// outlive a test, so they are reset both before and after it. Time passes when a test adds to
// `now`; nothing here waits in real time.
class CoverMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyTicker_c::to().setClock([this] { return now; });
        CoverMotion_c::resetForTest();
    }
    void TearDown() override
    {
        // The ticker is shared and its clock lambda captures this fixture, so the clock has to be
        // taken back before the fixture is destroyed.
        CoverMotion_c::resetForTest();
        MyTicker_c::to().setClock({});
    }
    qint64 now = 1000;
};

TEST_F(CoverMotionTest, PlayingTurnsOnceEvery15Seconds)
{
    CoverMotion_c::ctrl(true);
    now += 7500;
    EXPECT_NEAR(CoverMotion_c::rotation().value(), 0.5, 1e-9);
    EXPECT_NEAR(CoverMotion_c::wave().value(), 0.5, 1e-9); // 5 s period: 1.5 turns
    now += 7500;
    EXPECT_NEAR(CoverMotion_c::rotation().value(), 0.0, 1e-9);
}

TEST_F(CoverMotionTest, APausePastAHalfCompletesTheTurnElseTurnsBack)
{
    // On a 15 s turn, 11250 ms is 0.75 of a turn and 3750 ms is 0.25. Both rows settle at 0.0
    // because a completed turn reads the same as no turn.
    for (const auto &[played, settled] : {std::pair<qint64, double>{11250, 0.0}, {3750, 0.0}}) {
        CoverMotion_c::resetForTest();
        CoverMotion_c::ctrl(true);
        now += played;
        const double at = CoverMotion_c::rotation().value();
        CoverMotion_c::ctrl(false);
        EXPECT_FALSE(CoverMotion_c::rotation().looping());
        // settleEnd() is an absolute time on the ticker's clock, not a duration, so the checks add
        // to `now`.
        EXPECT_EQ(CoverMotion_c::rotation().settleEnd(), now + 2000);
        now += 1000;
        const double mid = CoverMotion_c::rotation().value();
        // Three quarters go on towards the full turn; a quarter goes back towards 0.
        if (at > 0.5)
            EXPECT_GT(mid, at);
        else
            EXPECT_LT(mid, at);
        now += 1000;
        EXPECT_NEAR(CoverMotion_c::rotation().value(), settled, 1e-9);
        // A second stop changes nothing; playing again continues from the rest.
        CoverMotion_c::ctrl(false);
        // The bounce ended exactly at this `now`. A bounce started afresh by the second stop would
        // end at now + 2000 instead.
        EXPECT_EQ(CoverMotion_c::rotation().settleEnd(), now);
        CoverMotion_c::ctrl(true);
        now += 1500;
        // 1500 ms of a 15000 ms turn is 0.1, counted from the rest at 0 and not from where the
        // pause began.
        EXPECT_NEAR(CoverMotion_c::rotation().value(), 0.1, 1e-9);
    }
}

TEST_F(CoverMotionTest, OutlineAndWaveSettleToRest)
{
    CoverMotion_c::ctrl(true);
    now += 3000;
    CoverMotion_c::ctrl(false);
    EXPECT_EQ(CoverMotion_c::rectRotation().settleEnd(), now + 700);
    EXPECT_EQ(CoverMotion_c::wave().settleEnd(), now + 650);
    // 700 ms is the longer of the two settle times, so the wave, done after 650 ms, has to hold
    // its rest value for the last 50 ms.
    now += 700;
    EXPECT_DOUBLE_EQ(CoverMotion_c::rectRotation().value(), 0.0);
    EXPECT_DOUBLE_EQ(CoverMotion_c::wave().value(), 0.0);
}

TEST_F(CoverMotionTest, HostsRepaintOnTheOneTickerOnlyWhileSomethingMoves)
{
    QWidget host;
    CoverMotion_c::drive(&host, true);
    // Asking to be driven is not enough: with nothing playing or settling, the host is not put on
    // the ticker.
    EXPECT_FALSE(MyTicker_c::to().isWatching(&host));
    CoverMotion_c::ctrl(true);
    CoverMotion_c::drive(&host, true);
    EXPECT_TRUE(MyTicker_c::to().isWatching(&host));
    CoverMotion_c::drive(&host, false);
    EXPECT_FALSE(MyTicker_c::to().isWatching(&host));
    CoverMotion_c::ctrl(false);
    CoverMotion_c::drive(&host, true);
    // Paused but still within the bounce, so the host must keep repainting or the cover would
    // freeze partway.
    EXPECT_TRUE(MyTicker_c::to().isWatching(&host));
    // One millisecond past the 2000 ms bounce, the longest of the three settles. The next tick
    // then takes the host off without another call to drive().
    now += 2001;
    MyTicker_c::to().tick();
    EXPECT_FALSE(MyTicker_c::to().isWatching(&host));
}

TEST(WarpIconWaves, RippleAndOutline)
{
    // The first number grows from 0.5 to 1 while the second falls from 1 to 0, both linearly:
    // halfway gives 0.75 and 0.5.
    EXPECT_EQ(BuildCircleWave::at(0), (std::pair<double, double>{0.5, 1.0}));
    EXPECT_EQ(BuildCircleWave::at(1), (std::pair<double, double>{1.0, 0.0}));
    EXPECT_EQ(BuildCircleWave::at(0.5), (std::pair<double, double>{0.75, 0.5}));
    EXPECT_DOUBLE_EQ(AudioIconRectWave::scaleFor(true), 1.0);
    EXPECT_DOUBLE_EQ(AudioIconRectWave::scaleFor(false), 0.8);
}

TEST(MusicWarpBackgroundWeather, TheWeatherPluginFlag)
{
    MusicWarpBackgroundType_c::resetForTest();
    EXPECT_FALSE(MusicWarpBackgroundType_c::weatherPluginEnabled());
    {
        // The block limits the replaced answer to this one check, so that the later checks depend
        // on isPluginInit alone.
        SnvProviderGuard_c<bool(const QString &)> g(ShellPageAsks::pluginEnabled,
                                                    [](const QString &flag) { return flag == QStringLiteral("enableMusicBgWeather"); });
        EXPECT_TRUE(MusicWarpBackgroundType_c::weatherPluginEnabled());
    }
    MusicWarpBackgroundType_c::isPluginInit = true;
    EXPECT_TRUE(MusicWarpBackgroundType_c::weatherPluginEnabled());
    MusicWarpBackgroundType_c::resetForTest();
    EXPECT_FALSE(MusicWarpBackgroundType_c::weatherPluginEnabled());
}

} // namespace
