// The progress rings: the arc grows from the bottom centre symmetrically on the largest centred
// square, and the rings follow their shared targets (jumping when animations are off).
#include "kit/design_units.h"
#include "kit/ticker.h"
#include "nowplaying/circle_media_progress.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(CircleProgress, ArcStartsSymmetricallyAroundTheBottomOnTheCentredSquare)
{
    const double pi = std::numbers::pi;
    struct Row
    {
        double sweep, start;
    };
    const Row rows[] = {{0, pi / 2}, {pi, 0}, {2 * pi, -pi / 2}, {pi / 2, pi / 4}};
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(CircleProgressPaint(row.sweep, Qt::red, r(25)).startAngle(), row.start) << row.sweep;

    const CircleProgressPaint paint(pi, Qt::red, r(25));
    EXPECT_DOUBLE_EQ(paint.strokeWidth(), r(25) - r(6));
    const QRectF a = paint.arcRect(QSizeF(300, 200));
    EXPECT_DOUBLE_EQ(a.width(), a.height());
    EXPECT_DOUBLE_EQ(a.center().x(), 150);
    EXPECT_DOUBLE_EQ(a.center().y(), 100);
    EXPECT_DOUBLE_EQ(a.width(), 200 - paint.strokeWidth());

    // Half a turn covers the lower half only: the bottom centre is painted, the top is not.
    QImage img(200, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        CircleProgressPaint(pi, Qt::red, 25).paint(p, img.size());
    }
    const int mid = int(CircleProgressPaint(pi, Qt::red, 25).strokeWidth() / 2);
    EXPECT_GT(qAlpha(img.pixel(100, 199 - mid)), 0);
    EXPECT_EQ(qAlpha(img.pixel(100, mid)), 0);
}

TEST(CircleProgress, PlayFractionInWholeSeconds)
{
    EXPECT_DOUBLE_EQ(CircleMediaProgress::playFraction(9999, 20999), 0.45);
    EXPECT_DOUBLE_EQ(CircleMediaProgress::playFraction(500, 999), 0.0);
    EXPECT_DOUBLE_EQ(CircleMediaProgress::playFraction(30000, 20000), 1.0);
}

TEST(CircleProgress, RingsFollowTheSharedTarget)
{
    CircleProgressTarget_c target(0.2);
    auto get = [&target]() -> CircleProgressTarget_c & { return target; };
    MyCircleProgress a(nullptr, Qt::red, get), b(nullptr, Qt::blue, get);
    EXPECT_DOUBLE_EQ(a.value(), 0.2);
    CircleProgressTarget_c::animate() = false;
    target.target.notify(0.6);
    EXPECT_DOUBLE_EQ(a.value(), 0.6);
    EXPECT_DOUBLE_EQ(b.value(), 0.6);
    CircleProgressTarget_c::animate() = true;
    target.target.notify(0.9);
    EXPECT_DOUBLE_EQ(a.target(), 0.9);
    EXPECT_LT(a.value(), 0.9) << "animates towards the target";
    CircleProgressTarget_c::animate() = true;
}

TEST(CircleProgress, AStepShorterThanAPixelAlongTheRingJumps)
{
    CircleProgressTarget_c target(0.5);
    auto get = [&target]() -> CircleProgressTarget_c & { return target; };
    MyCircleProgress ring(nullptr, Qt::red, get);
    ring.resize(60, 60); // 188 px around
    CircleProgressTarget_c::animate() = true;
    struct Step
    {
        double to;
        bool animates;
    };
    // A second of a 5-minute song, then of a 1-minute one, then a seek.
    const Step steps[] = {{0.5 + 1.0 / 300, false}, {0.5 + 1.0 / 300 + 1.0 / 60, true}, {0.9, true}};
    for (const Step &s : steps) {
        target.target.notify(s.to);
        EXPECT_DOUBLE_EQ(ring.target(), s.to);
        if (s.animates)
            EXPECT_LT(ring.value(), s.to) << s.to;
        else
            EXPECT_DOUBLE_EQ(ring.value(), s.to) << s.to;
    }
}

// A short step animates with about four frames a pixel; a long one (a seek) every frame.
TEST(CircleProgress, AShortStepTakesFewFrames)
{
    CircleProgressTarget_c::animate() = true;
    struct Step
    {
        double by;
        int interval;
    };
    // A second of a 3-minute song (1.0 px: 71 ms), of a 1-minute one (3.1 px: 23 ms), a seek.
    const Step steps[] = {{1.0 / 180, 71}, {1.0 / 60, 23}, {0.4, MyTicker_c::frameMs}};
    for (const Step &s : steps) {
        CircleProgressTarget_c target(0.5);
        auto get = [&target]() -> CircleProgressTarget_c & { return target; };
        MyCircleProgress ring(nullptr, Qt::red, get);
        ring.resize(60, 60); // 188 px around
        target.target.notify(0.5 + s.by);
        EXPECT_LT(ring.value(), 0.5 + s.by) << s.by;
        EXPECT_EQ(MyTicker_c::to().frameInterval(&ring), s.interval) << s.by;
    }
}

} // namespace
