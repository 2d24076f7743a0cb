#include "platform/display_lookup.h"

#include <gtest/gtest.h>

namespace {

struct PosCase
{
    QPointF in;
    QSizeF window;
    QSizeF display;
    QPointF out;
};

TEST(WindowPlacement, PositionIsClampedAgainstTheDisplay)
{
    const QList<PosCase> cases = {
        {{0, 5000}, {960, 540}, {1920, 1080}, {0, 880}},       // below the bottom
        {{-5000, 0}, {960, 540}, {1920, 1080}, {-720, 0}},     // far left: three quarters may hide
        {{5000, 0}, {960, 540}, {1920, 1080}, {1680, 0}},      // far right: a quarter stays
        {{0, 0}, {960, 540}, {1920, 1080}, {0, 0}},            // origin unchanged
        {{100, -40}, {960, 540}, {1920, 1080}, {100, 0}},      // above the top
        {{0, 300}, {960, 540}, {1920, 150}, {0, 112.5}},       // tiny display: H / 4 * 3
        {{900, 0}, {4000, 540}, {800, 600}, {600, 0}},         // W - w/4 < 0: W / 4 * 3
        {{300, 200}, {960, 540}, {1920, 1080}, {300, 200}},    // inside: unchanged
    };
    for (const PosCase &c : cases) {
        const QPointF got = WindowPlacement_c::clampPosition(c.in, c.window, c.display);
        EXPECT_DOUBLE_EQ(got.x(), c.out.x()) << c.in.x() << "," << c.in.y();
        EXPECT_DOUBLE_EQ(got.y(), c.out.y()) << c.in.x() << "," << c.in.y();
    }
}

TEST(WindowPlacement, SizeBelowTheMinimumBecomes400By400)
{
    EXPECT_EQ(WindowPlacement_c::clampSize({300, 800}), QSizeF(400, 400));
    EXPECT_EQ(WindowPlacement_c::clampSize({800, 399}), QSizeF(400, 400));
    EXPECT_EQ(WindowPlacement_c::clampSize({qQNaN(), 600}), QSizeF(400, 400));
    EXPECT_EQ(WindowPlacement_c::clampSize({400, 400}), QSizeF(400, 400));
    EXPECT_EQ(WindowPlacement_c::clampSize({1200, 700}), QSizeF(1200, 700));
}

TEST(DisplayLookup, PointPicksItsDisplayEdgesExcludedElsePrimary)
{
    PlatformDisplay_c left;
    left.geometry = QRectF(0, 0, 1920, 1080);
    left.visiblePosition = QPointF(0, 0);
    PlatformDisplay_c right;
    right.geometry = QRectF(1920, 0, 1280, 720);
    right.visiblePosition = QPointF(1920, 0);
    right.scaleFactor = 2;  // physical: x from 3840, 2560 x 1440
    right.primary = true;
    const QList<PlatformDisplay_c> ds{left, right};
    EXPECT_EQ(DisplayLookup_c::indexOf(ds, {10, 10}), 0);
    EXPECT_EQ(DisplayLookup_c::indexOf(ds, {1919.5, 1079}), 0);
    EXPECT_EQ(DisplayLookup_c::indexOf(ds, {3840, 0}), 1);
    // On the right edge of the first and left of the gap before the scaled second: primary.
    EXPECT_EQ(DisplayLookup_c::indexOf(ds, {1920, 10}), 1);
    EXPECT_EQ(DisplayLookup_c::indexOf(ds, {-5, -5}), 1);
    EXPECT_EQ(DisplayLookup_c::indexOf({}, {0, 0}), -1);
}

} // namespace
