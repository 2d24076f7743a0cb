#include "overlay/barrage_scheduling.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A scheduler on a 1920 x 1080 display with a fixed 30 px line height and a hand-driven clock.
class Scheduling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SnvBarrageScheduling_c::setScreenSides(1080, 1920);
        s.contextSource = [this] { return context; };
        s.measureText = [this](const QString &, double) { return QSizeF(300, lineHeight); };
        s.nowMs = [this] { return now; };
        s.removeByTag = [this](qint64 tag) { removed.append(tag); };
        context.barrage.hBarrageHight = 0.25; // 270 px: 9 lanes of 30 px
        s.init(false);
    }

    void busyAll(qint64 until)
    {
        for (auto &lane : s.lanes)
            lane.busyUntil = until;
    }

    SnvBarrageScheduling_c s;
    SnvBarrageContext_c context;
    double lineHeight = 30;
    qint64 now = 1'000'000;
    QList<qint64> removed;
};

} // namespace

TEST_F(Scheduling, LaneCountFollowsBandAndLineHeight)
{
    EXPECT_EQ(s.lineHeight, 30);
    ASSERT_EQ(s.lanes.size(), 9);
    s.lanes[2].tag = 5;
    s.init(false); // same count: lanes keep their state
    EXPECT_EQ(s.lanes[2].tag, 5);
    context.barrage.hBarrageHight = 0.5;
    int updates = 0;
    s.onUpdate = [&] { ++updates; };
    s.init(true);
    EXPECT_EQ(s.lanes.size(), 18);
    EXPECT_EQ(s.lanes[2].tag, -1);
    EXPECT_EQ(updates, 1);

    // A band lower than one line: no lanes; a line height of 0 leaves the lanes as they were.
    context.barrage.hBarrageHight = 0.01;
    s.init(false);
    EXPECT_TRUE(s.lanes.isEmpty());
    EXPECT_EQ(s.getIndex(3, 1, 100), 0);
    context.barrage.hBarrageHight = 0.25;
    s.init(false);
    lineHeight = 0;
    context.barrage.hBarrageHight = 0.5;
    s.init(false);
    EXPECT_EQ(s.lanes.size(), 9);

    // An unclamped stored band stays bounded.
    lineHeight = 30;
    context.barrage.hBarrageHight = 1e12;
    s.init(false);
    EXPECT_EQ(s.lanes.size(), SnvBarrageScheduling_c::maxLanes);
}

TEST_F(Scheduling, FreeLanesAndClamping)
{
    // Lanes never used count as free.
    EXPECT_EQ(s.getIndex(4, 1, 1000), 4);
    EXPECT_EQ(s.lanes[4].tag, 1);
    EXPECT_EQ(s.lanes[4].busyUntil, now + 1000);
    // Same preferred lane within 2 s: the next free lane below.
    EXPECT_EQ(s.getIndex(4, 2, 1000), 5);
    // Beyond the last lane: clamped to the last; negative: lane 0.
    EXPECT_EQ(s.getIndex(99, 3, 1000), 8);
    EXPECT_EQ(s.getIndex(-5, 4, 1000), 0);
    // From the last lane the visit wraps to the top.
    EXPECT_EQ(s.getIndex(8, 5, 1000), 1);
    // A lane is free again only after more than 2 s past its busy time.
    now += 1000 + 2000;
    EXPECT_EQ(s.getIndex(4, 6, 1000), 6); // lanes 4 and 5 freed exactly 2 s ago: not yet free
    now += 1;
    EXPECT_EQ(s.getIndex(4, 7, 1000), 4);
    EXPECT_TRUE(removed.isEmpty());
}

TEST_F(Scheduling, AllBusyTakesTheEarliestAndRemovesItsLineWhenStillEntering)
{
    busyAll(now + 5000);
    s.lanes[6].busyUntil = now + 100;
    s.lanes[6].tag = 42;
    s.lanes[7].busyUntil = now + 100; // a tie keeps the lane visited first
    EXPECT_EQ(s.getIndex(5, 43, 900), 6);
    EXPECT_EQ(s.lanes[6].tag, 43);
    EXPECT_EQ(s.lanes[6].busyUntil, now + 900);
    EXPECT_TRUE(removed.isEmpty()); // after 100 ms
    EXPECT_TRUE(QTest::qWaitFor([&] { return !removed.isEmpty(); }, 5000));
    EXPECT_EQ(removed, QList<qint64>{42});
}

TEST_F(Scheduling, AllBusyButEarliestAlreadyFreeRemovesNothing)
{
    busyAll(now + 5000);
    s.lanes[2].busyUntil = now - 500; // free for 0.5 s: not "free for over 2 s", yet not entering
    s.lanes[2].tag = 9;
    EXPECT_EQ(s.getIndex(0, 10, 900), 2);
    QTest::qWait(200);
    EXPECT_TRUE(removed.isEmpty());
}

TEST_F(Scheduling, LaneRequestOfAFlyingLine)
{
    EXPECT_FALSE(s.requestLane(0, 30, 50, 1));
    EXPECT_FALSE(s.requestLane(100, 0, 50, 1));
    EXPECT_FALSE(s.requestLane(std::nan(""), 30, 50, 1));

    // 1920 / 480 = 4; preferred = ((270 - 30) * 50 / 100) / 30 = 4.
    const auto lane = s.requestLane(480, 30, 50, 7);
    ASSERT_TRUE(lane);
    EXPECT_EQ(lane->widthRatio, 4);
    EXPECT_EQ(lane->travel, 5);
    EXPECT_EQ(lane->lane, 4);
    EXPECT_EQ(lane->laneDy, 4);
    // busy = 1/5 x 12000 x 0.8333 = 2000 ms (truncated).
    EXPECT_EQ(s.lanes[4].busyUntil, now + 2000);

    // A text wider than the screen: a larger share of the 10 s.
    const auto wide = s.requestLane(5000, 60, 0, 8);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->lane, 0);
    EXPECT_EQ(s.lanes[0].busyUntil, now + 7225);
    EXPECT_DOUBLE_EQ(wide->laneDy, 0);
    // A text taller than the band prefers lane 0.
    const auto tall = s.requestLane(100, 1000, 100, 9);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->lane, 1);

    const double p = SnvBarrageScheduling_c::randomPosition();
    EXPECT_TRUE(p >= 0 && p <= 100 && p == std::floor(p));
}

TEST(BarrageMotion, FromTheRightEdgeToGoneInTenSeconds)
{
    const double travel = 5; // widthRatio 4
    EXPECT_NEAR(SnvBarrageScheduling_c::motionDx(0.3, 0.3 + 1e-9, travel), 4, 1e-6);
    EXPECT_NEAR(SnvBarrageScheduling_c::motionDx(0.3, 0.3 + 10.0 / 12, travel), -1, 1e-9);
    // Halfway through the 10 s: the middle of the way.
    EXPECT_NEAR(SnvBarrageScheduling_c::motionDx(0.9, 0.9 - 1 + 5.0 / 12, travel), 1.5, 1e-9);
    // At the very moment the item is made b is 0: out of sight on the left.
    EXPECT_LT(SnvBarrageScheduling_c::motionDx(0.5, 0.5, travel), -1);
}

TEST(BarrageGeometry, PerKindValues)
{
    SnvBarrageScheduling_c::setScreenSides(1920, 1080);
    SnvBarrageContext_c c;
    c.barrage.fontSize = 36;
    c.barrage.hBarrageHight = 0.3;
    c.barrage.hBarrageDy = 0.4;
    c.barrage.vBarrageHight = 0.6;
    using S = SnvBarrageScheduling_c;
    EXPECT_EQ(S::screenWidth(c), 1920);
    EXPECT_EQ(S::screenHeight(c), 1080);
    EXPECT_EQ(S::fontSize(c), 36);
    EXPECT_EQ(S::barrageHeight(c), 0.3);
    EXPECT_EQ(S::barrageWidth(c), 1);
    EXPECT_EQ(S::barrageDx(c), 0);
    EXPECT_EQ(S::barrageDy(c), 0.4);
    c.isVertical = true;
    EXPECT_EQ(S::screenWidth(c), 1080);
    EXPECT_EQ(S::screenHeight(c), 1920);
    EXPECT_EQ(S::barrageHeight(c), 0.6);

    c.isVertical = false;
    c.type = MyLyricOverlayType_e::StatuBar;
    c.statuBar.fontSize = 18;
    c.statuBar.widthPercent = 0.6;
    c.statuBar.hBarrageDx = 0.2;
    c.statuBar.hBarrageDyPx = 15;
    EXPECT_EQ(S::fontSize(c), 18);
    EXPECT_EQ(S::barrageHeight(c), 1);
    EXPECT_EQ(S::barrageWidth(c), 0.6);
    EXPECT_EQ(S::barrageDx(c), 0.2);
    EXPECT_EQ(S::barrageDy(c), 15);

    c.type = MyLyricOverlayType_e::Desktop;
    c.desktop.hHeight = 0.3;
    c.desktop.hWidth = 0.5;
    c.desktop.hBarrageDx = 0.1;
    c.desktop.hBarrageDy = 0.7;
    EXPECT_EQ(S::fontSize(c), 30);
    EXPECT_EQ(S::barrageHeight(c), 0.3);
    EXPECT_EQ(S::barrageWidth(c), 0.5);
    EXPECT_EQ(S::barrageDx(c), 0.1);
    EXPECT_EQ(S::barrageDy(c), 0.7);

    c.type = MyLyricOverlayType_e::Gradient;
    EXPECT_EQ(S::fontSize(c), 0);
    EXPECT_EQ(S::barrageHeight(c), 1);
    EXPECT_EQ(S::barrageWidth(c), 1);
    EXPECT_EQ(S::barrageDy(c), 0);
}

TEST(BarrageGeometry, DefaultMeasureGivesALineHeight)
{
    const QSizeF size = SnvBarrageScheduling_c::defMeasureText(SnvBarrageScheduling_c::sampleText, 30);
    EXPECT_GT(size.height(), 0);
    EXPECT_GT(size.width(), 0);
    EXPECT_TRUE(SnvBarrageScheduling_c::defMeasureText(SnvBarrageScheduling_c::sampleText, 0).isEmpty());
}
