// The mesh gradient: the same colours, options and time draw the same picture, another seed or
// time another one; every colour shows and the picture stays within the colours; the options
// shape the motion; the running time advances by the frames' clock; a frame is drawn again only
// when one of its inputs changed; the smooth small picture equals the painter's within rounding
// and steps no more at a frame every 150 ms than the painter's every 100 ms; its lines worked
// out one pixel or eight at a time are the same bytes.

#include "kit/mesh_gradient.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Colors = MyMeshGradient_c::Colors;

const Colors kColors{QColor::fromRgba(0xFFA0E6FF), QColor::fromRgba(0xFFACE0C9), QColor::fromRgba(0xFFF03030),
                     QColor::fromRgba(0xFF323278)};

QImage meshAt(double time, const Colors &colors = kColors, const MyMeshGradientOptions_c &o = {},
              QSize size = QSize(160, 90))
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    MyMeshGradient_c::paint(p, QRectF(img.rect()), colors, o, time);
    return img;
}

TEST(MeshGradient, TheSameInputsDrawTheSamePictureAndAnotherTimeAnotherOne)
{
    const QImage a = meshAt(MyMeshGradient_c::timeOf(0.13));
    EXPECT_EQ(a, meshAt(MyMeshGradient_c::timeOf(0.13)));
    EXPECT_NE(a, meshAt(MyMeshGradient_c::timeOf(0.77)));
    // Ten frames of motion (0.01 of held time) move the fields.
    EXPECT_NE(a, meshAt(MyMeshGradient_c::timeOf(0.14)));
    // The seed and the holder are drawn at ten times their value.
    EXPECT_DOUBLE_EQ(MyMeshGradient_c::timeOf(0.77), 7.7);
}

TEST(MeshGradient, EveryColourShowsAndThePictureStaysWithinTheColours)
{
    const QImage base = meshAt(1.3);
    for (int i = 0; i < 4; ++i) {
        Colors other = kColors;
        other[i] = QColor(0, 0, 0);
        EXPECT_NE(meshAt(1.3, other), base) << "colour " << i;
    }
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (const QColor &c : kColors) {
        const int ch[3] = {c.red(), c.green(), c.blue()};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], ch[k]);
            hi[k] = std::max(hi[k], ch[k]);
        }
    }
    for (int y = 0; y < base.height(); y += 3)
        for (int x = 0; x < base.width(); x += 3) {
            const QRgb px = base.pixel(x, y);
            const int ch[3] = {qRed(px), qGreen(px), qBlue(px)};
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(ch[k], lo[k] - 1) << x << "," << y;
                ASSERT_LE(ch[k], hi[k] + 1) << x << "," << y;
            }
        }
    // Four equal colours give a plain picture of that colour (within a rounding step per field).
    const QColor one = QColor::fromRgba(0xFF9BAA82);
    const QImage plain = meshAt(4.2, Colors{one, one, one, one});
    for (int y = 0; y < plain.height(); y += 5)
        for (int x = 0; x < plain.width(); x += 5) {
            const QRgb px = plain.pixel(x, y);
            ASSERT_NEAR(qRed(px), one.red(), 3) << x << "," << y;
            ASSERT_NEAR(qGreen(px), one.green(), 3) << x << "," << y;
            ASSERT_NEAR(qBlue(px), one.blue(), 3) << x << "," << y;
        }
}

TEST(MeshGradient, TheOptionsShapeTheMotion)
{
    // No speed, or no reach away from the centre: time changes nothing.
    const MyMeshGradientOptions_c still{0, 5, 1, 0};
    EXPECT_EQ(meshAt(1.0, kColors, still), meshAt(9.0, kColors, still));
    const MyMeshGradientOptions_c centred{0.1, 5, 0, 0};
    EXPECT_EQ(meshAt(1.0, kColors, centred), meshAt(9.0, kColors, centred));
    // The default options are the ones of the backgrounds; each option changes the picture, the
    // grain does not (it is not drawn).
    const MyMeshGradientOptions_c def;
    EXPECT_EQ(def, (MyMeshGradientOptions_c{0.1, 5, 1, 0}));
    const QImage base = meshAt(3.0);
    EXPECT_NE(meshAt(3.0, kColors, {0.2, 5, 1, 0}), base);
    EXPECT_NE(meshAt(3.0, kColors, {0.1, 3, 1, 0}), base);
    EXPECT_NE(meshAt(3.0, kColors, {0.1, 5, 0.5, 0}), base);
    EXPECT_EQ(meshAt(3.0, kColors, {0.1, 5, 1, 7}), base);
}

TEST(MeshGradient, TheRunningTimeFollowsTheFramesClock)
{
    struct Step
    {
        qint64 nowMs;
        bool moves;
        double value; // after the step
    };
    // 0.001 per 60th of a second; the first frame and a frame at the same time do not move; a gap
    // longer than ten frames counts as one; a clock set back starts the count again.
    const QList<Step> steps{{1000, false, 0},         {1100, true, 0.006},   {1100, false, 0.006},
                            {1150, true, 0.009},      {5000, true, 0.010},   {4000, false, 0.010},
                            {4100, true, 0.016}};
    MyMeshTime_c t;
    for (const Step &s : steps) {
        EXPECT_EQ(t.advance(s.nowMs), s.moves) << s.nowMs;
        EXPECT_NEAR(t.value, s.value, 1e-9) << s.nowMs;
    }
}

TEST(MeshGradient, AFrameIsDrawnAgainOnlyWhenAnInputChanged)
{
    MyMeshGradientFrame_c f;
    const QImage &a = f.at(QSize(400, 120), 1.0, kColors, {}, 1.3);
    EXPECT_EQ(f.draws(), 1);
    EXPECT_EQ(a.size(), QSize(400, 120));
    EXPECT_EQ(a.format(), QImage::Format_RGB32);
    const QImage first = a.copy();
    f.at(QSize(400, 120), 1.0, kColors, {}, 1.3);
    EXPECT_EQ(f.draws(), 1);
    f.at(QSize(400, 120), 1.0, kColors, {}, 1.31);
    EXPECT_EQ(f.draws(), 2);
    Colors other = kColors;
    other[3] = QColor(10, 10, 10);
    f.at(QSize(400, 120), 1.0, other, {}, 1.31);
    EXPECT_EQ(f.draws(), 3);
    f.at(QSize(400, 120), 1.0, other, {0.1, 4, 1, 0}, 1.31);
    EXPECT_EQ(f.draws(), 4);
    // Another size, or another pixel ratio: a frame of that many pixels.
    const QImage &wide = f.at(QSize(500, 120), 2.0, other, {0.1, 4, 1, 0}, 1.31);
    EXPECT_EQ(f.draws(), 5);
    EXPECT_EQ(wide.size(), QSize(1000, 240));
    EXPECT_DOUBLE_EQ(wide.devicePixelRatio(), 2.0);
    // Back to the first inputs: the first picture again, drawn small and enlarged smoothly.
    const QImage &again = f.at(QSize(400, 120), 1.0, kColors, {}, 1.3);
    EXPECT_EQ(f.draws(), 6);
    EXPECT_EQ(again, first);
    EXPECT_EQ(MyMeshGradient_c::smallSize(QSize(400, 120)), QSize(50, 15));
    EXPECT_EQ(MyMeshGradient_c::smallSize(QSize(9, 3)), QSize(2, 2));
}

// The largest difference of a channel between two pictures of one size.
int meshLargestStep(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            most = std::max({most, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                             std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
    }
    return most;
}

TEST(MeshGradient, TheSmoothPictureStepsNoMoreAFrameEvery150MsThanThePaintersEvery100Ms)
{
    // Bright colours far apart, and the night fall-backs of the now-playing mask.
    const Colors night{QColor::fromRgba(0xFF511900), QColor::fromRgba(0xFF003065), QColor::fromRgba(0xFF0063DA),
                       QColor::fromRgba(0xFF030051)};
    const MyMeshGradientOptions_c options{0.1, 5, 1, 0};
    // The small picture of a 1920x1080 screen; the running time grows 0.006 per 100 ms, drawn at
    // ten times that. The painter rounds each field and blend apart: a slow motion steps by a few
    // levels where the colours barely moved, so a smooth frame every 150 ms steps no more.
    const QSize small = MyMeshGradient_c::smallSize(QSize(1920, 1080));
    for (const Colors &colors : {kColors, night}) {
        int painter = 0, smooth = 0;
        for (double t = 5; t < 65; t += 1.7) {
            painter = std::max(painter, meshLargestStep(meshAt(t, colors, options, small), meshAt(t + 0.06, colors, options, small)));
            QImage a(small, QImage::Format_RGB32), b(small, QImage::Format_RGB32);
            MyMeshGradient_c::drawSmooth(a, colors, options, t);
            MyMeshGradient_c::drawSmooth(b, colors, options, t + 0.09);
            smooth = std::max(smooth, meshLargestStep(a, b));
            // The same picture as the painter's, within its rounding.
            EXPECT_LE(meshLargestStep(a, meshAt(t, colors, options, small)), 3) << t;
        }
        EXPECT_LE(smooth, painter);
    }
}

// The smooth picture at one pixel, worked out alone in single precision as drawSmooth documents
// it: the fields' centres and reach from the picture's size, each field over the ones before at
// 1 - distance / radius, rounded once.
QRgb meshSmoothPixel(QSize size, int x, int y, const Colors &colors, const MyMeshGradientOptions_c &o, double time)
{
    const int w = size.width(), h = size.height();
    const double radius = std::max(w, h) * 0.15 * o.size;
    const float inv = radius > 0 ? float(1 / radius) : 0.f;
    float r = float(colors[0].red()), g = float(colors[0].green()), b = float(colors[0].blue());
    for (int i = 1; i < 4; ++i) {
        const double phase = i * 2.1;
        const float cx = float(w * (0.5 + 0.38 * o.amplitude * std::sin(time * o.speed * 1.1 * i + phase)));
        const float cy = float(h * (0.5 + 0.38 * o.amplitude * std::cos(time * o.speed * 0.7 * (i + 1) + phase * 1.3)));
        const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
        const float d = 1.f - std::sqrt(dx * dx + dy * dy) * inv;
        const float a = d > 0.f ? d : 0.f;
        r += (float(colors[i].red()) - r) * a;
        g += (float(colors[i].green()) - g) * a;
        b += (float(colors[i].blue()) - b) * a;
    }
    const auto channel = [](float v) { return int(std::clamp(v + 0.5f, 0.f, 255.f)); };
    return qRgb(channel(r), channel(g), channel(b));
}

TEST(MeshGradient, EverySmoothPixelIsItsOwnSumsRoundedOnceWhateverTheWidthAndLanes)
{
    // One pixel at a time and eight at a time (where the processor has AVX2; elsewhere both draws
    // run one by one): widths about the vector width (the rest of a line goes one by one), fields
    // near and far, colours that reach both ends of a channel.
    const Colors edges{QColor::fromRgba(0xFF000000), QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFFF0000),
                       QColor::fromRgba(0xFF00FF80)};
    const std::pair<MyMeshGradientOptions_c, Colors> cases[] = {
        {{0.1, 5, 1, 0}, kColors}, {{0.1, 0.4, 1, 0}, edges}, {{0.7, 1.5, 2.5, 0}, kColors}, {{0.1, 0, 1, 0}, edges}};
    for (const auto &[options, colors] : cases) {
        for (const int w : {1, 2, 7, 8, 9, 15, 16, 17, 31, 33, 240}) {
            for (const double t : {0.0, 5.5, 41.3}) {
                const QSize size(w, 9);
                QImage one(size, QImage::Format_RGB32), eight(size, QImage::Format_RGB32);
                MyMeshGradient_c::drawSmooth(one, colors, options, t, MyMeshLanes_e::One);
                MyMeshGradient_c::drawSmooth(eight, colors, options, t, MyMeshLanes_e::Eight);
                int wrong = 0;
                for (int y = 0; y < size.height(); ++y)
                    for (int x = 0; x < w; ++x)
                        wrong += one.pixel(x, y) != meshSmoothPixel(size, x, y, colors, options, t);
                EXPECT_EQ(wrong, 0) << "one by one: width " << w << " time " << t << " size option " << options.size;
                EXPECT_EQ(eight, one) << "eight at a time: width " << w << " time " << t << " size option "
                                      << options.size;
            }
        }
    }
    // What drawSmooth picks is one of them.
    QImage picked(240, 135, QImage::Format_RGB32), one(picked.size(), QImage::Format_RGB32);
    MyMeshGradient_c::drawSmooth(picked, kColors, {}, 12.0);
    MyMeshGradient_c::drawSmooth(one, kColors, {}, 12.0, MyMeshLanes_e::One);
    EXPECT_EQ(picked, one);
}

} // namespace


// Painted into a picture, only the asked region gets the frame's pixels (those of the frame
// kept whole), through a painter offset by whole pixels or into a pixmap alike; the rest stays.
TEST(MeshGradient, APaintedRegionIsTheFramesPixelsAndNothingElse)
{
    const MyMeshGradient_c::Colors colors{QColor(80, 20, 30), QColor(10, 90, 160), QColor(200, 180, 40),
                                          QColor(30, 160, 90)};
    const MyMeshGradientOptions_c options{0.1, 5, 1, 0};
    const QSize size(320, 180);
    MyMeshGradientFrame_c whole;
    const QImage frame = whole.at(size, 1.0, colors, options, 4.2);
    const QRegion region = QRegion(40, 30, 100, 50) + QRegion(200, 100, 120, 80);
    const QPoint offsets[] = {{0, 0}, {17, 9}};
    for (const QPoint offset : offsets) {
        QImage target(size + QSize(40, 20), QImage::Format_RGB32);
        target.fill(Qt::magenta);
        MyMeshGradientFrame_c f;
        {
            QPainter p(&target);
            p.translate(offset);
            f.paint(p, region, size, 1.0, colors, options, 4.2);
        }
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const QPoint at = QPoint(x, y) - offset;
                if (region.contains(at))
                    ASSERT_EQ(target.pixel(x, y), frame.pixel(at)) << at.x() << "," << at.y();
                else
                    ASSERT_EQ(target.pixel(x, y), QColor(Qt::magenta).rgb()) << x << "," << y;
            }
        EXPECT_EQ(f.draws(), 1);
        // A smaller part again in the same frame (copied from the part kept), placed elsewhere.
        QImage again(size, QImage::Format_ARGB32_Premultiplied);
        again.fill(Qt::transparent);
        {
            QPainter p(&again);
            p.translate(-offset);
            f.paint(p, QRegion(210, 110, 50, 40), size, 1.0, colors, options, 4.2);
        }
        for (int y = 0; y < again.height(); ++y)
            for (int x = 0; x < again.width(); ++x) {
                const QPoint at = QPoint(x, y) + offset;
                if (QRect(210, 110, 50, 40).contains(at))
                    ASSERT_EQ(again.pixel(x, y), frame.pixel(at)) << at.x() << "," << at.y();
                else
                    ASSERT_EQ(again.pixel(x, y), 0u) << x << "," << y;
            }
        EXPECT_EQ(f.draws(), 1);
    }
    // The whole box: the frame itself.
    {
        QImage target(size, QImage::Format_RGB32);
        MyMeshGradientFrame_c f;
        QPainter p(&target);
        f.paint(p, QRegion(QRect(QPoint(0, 0), size)), size, 1.0, colors, options, 4.2);
        p.end();
        EXPECT_EQ(target, frame);
    }
    // Into a pixmap (no image to write into) the same pixels come through the painter.
    QPixmap pixmap(size);
    pixmap.fill(Qt::magenta);
    MyMeshGradientFrame_c f;
    {
        QPainter p(&pixmap);
        f.paint(p, region, size, 1.0, colors, options, 4.2);
    }
    const QImage shown = pixmap.toImage();
    for (const QRect &r : region)
        EXPECT_EQ(shown.copy(r).convertToFormat(QImage::Format_RGB32), frame.copy(r));
    EXPECT_EQ(shown.pixel(5, 5), QColor(Qt::magenta).rgb());
}

TEST(MeshGradientFrameTest, PartsThatDifferFromPaintToPaintAreEnlargedOncePerFrame)
{
    // Two places repainted in turn under things that move above them (a list scrolling, a
    // turning cover): each shows the frame's pixels, and a frame enlarges its parts once.
    const MyMeshGradient_c::Colors colors{QColor(80, 20, 30), QColor(10, 90, 160), QColor(200, 180, 40),
                                          QColor(30, 160, 90)};
    const MyMeshGradientOptions_c options{0.1, 5, 1, 0};
    const QSize size(320, 180);
    const QRegion places[] = {QRegion(20, 20, 60, 40) + QRegion(30, 70, 40, 30), QRegion(200, 90, 90, 70),
                              QRegion(25, 25, 50, 30)};
    MyMeshGradientFrame_c f;
    int enlargedBefore = 0;
    for (const double time : {4.2, 4.3}) {
        MyMeshGradientFrame_c whole;
        const QImage frame = whole.at(size, 1.0, colors, options, time);
        for (int round = 0; round < 3; ++round)
            for (const QRegion &place : places) {
                QImage target(size, QImage::Format_RGB32);
                target.fill(Qt::magenta);
                {
                    QPainter p(&target);
                    f.paint(p, place, size, 1.0, colors, options, time);
                }
                for (const QRect &r : place)
                    ASSERT_EQ(target.copy(r), frame.copy(r)) << time << " " << r.x() << "," << r.y();
                EXPECT_EQ(target.pixel(150, 5), QColor(Qt::magenta).rgb());
            }
        SCOPED_TRACE(time);
        EXPECT_LE(f.partsEnlarged() - enlargedBefore, 2);
        enlargedBefore = f.partsEnlarged();
    }
    // The second frame enlarged what both places need at once.
    EXPECT_EQ(f.draws(), 2);
}

TEST(MeshGradientFrameTest, PartsRepaintedAfterAWholeFrameAreItsPixelsWithoutEnlargingAgain)
{
    // A whole frame painted into the window (less a round hole that something opaque covers),
    // then the places under things that move above it repainted, as the window's image holds
    // other pixels there by then: each shows the frame's pixels; what the whole frame wrote is
    // not enlarged again, what it left out (the hole) is.
    const MyMeshGradient_c::Colors colors{QColor(80, 20, 30), QColor(10, 90, 160), QColor(200, 180, 40),
                                          QColor(30, 160, 90)};
    const MyMeshGradientOptions_c options{0.1, 5, 1, 0};
    const QSize size(320, 180);
    const QRegion hole = QRegion(QRect(120, 50, 80, 80), QRegion::Ellipse);
    const QRegion places[] = {QRegion(20, 20, 60, 40) + QRegion(30, 70, 40, 30), QRegion(200, 90, 90, 70)};
    const QRegion inHole(150, 80, 20, 20);
    for (const QPoint offset : {QPoint(0, 0), QPoint(7, 3)}) {
        MyMeshGradientFrame_c f;
        for (const double time : {4.2, 4.3, 4.4}) {
            MyMeshGradientFrame_c whole;
            const QImage frame = whole.at(size, 1.0, colors, options, time);
            QImage window(size + QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
            window.fill(Qt::magenta);
            {
                QPainter p(&window);
                p.translate(offset);
                f.paint(p, QRegion(QRect(QPoint(0, 0), size)) - hole, size, 1.0, colors, options, time);
            }
            const int enlarged = f.partsEnlarged();
            const auto repaint = [&](const QRegion &place) {
                window.fill(Qt::cyan);
                {
                    QPainter p(&window);
                    p.translate(offset);
                    f.paint(p, place, size, 1.0, colors, options, time);
                }
                for (const QRect &r : place)
                    ASSERT_EQ(window.copy(r.translated(offset)).convertToFormat(QImage::Format_RGB32), frame.copy(r))
                        << time << " " << r.x() << "," << r.y();
                EXPECT_EQ(window.pixel(QPoint(150, 5) + offset), QColor(Qt::cyan).rgb());
            };
            SCOPED_TRACE(time);
            // The first frame enlarges the places it meets; after it nothing the whole frame
            // wrote, and only the place inside the hole, once.
            for (int round = 0; round < 2; ++round)
                for (const QRegion &place : places)
                    repaint(place);
            if (f.draws() > 1) {
                EXPECT_EQ(f.partsEnlarged(), enlarged);
            }
            for (int round = 0; round < 2; ++round)
                repaint(inHole);
            if (f.draws() > 1) {
                EXPECT_EQ(f.partsEnlarged(), enlarged + 1);
            }
        }
        EXPECT_EQ(f.draws(), 3);
    }
}

TEST(MeshGradientFrameTest, APartKeptBeforeTheBoxChangedSizeIsNotTakenInto)
{
    // Parts repainted at one size, whole frames, then the box made smaller: a part elsewhere and
    // a whole frame at the new size show its pixels (nothing is kept where the part no longer is).
    const MyMeshGradient_c::Colors colors{QColor(80, 20, 30), QColor(10, 90, 160), QColor(200, 180, 40),
                                          QColor(30, 160, 90)};
    const MyMeshGradientOptions_c options{0.1, 5, 1, 0};
    MyMeshGradientFrame_c f;
    const auto paint = [&](QSize size, const QRegion &region, double time) {
        QImage window(size, QImage::Format_ARGB32_Premultiplied);
        window.fill(Qt::cyan);
        QPainter p(&window);
        f.paint(p, region, size, 1.0, colors, options, time);
        p.end();
        MyMeshGradientFrame_c whole;
        const QImage frame = whole.at(size, 1.0, colors, options, time);
        for (const QRect &r : region)
            EXPECT_EQ(window.copy(r).convertToFormat(QImage::Format_RGB32), frame.copy(r)) << size.width();
    };
    const QSize large(640, 360), small(320, 360);
    const QRegion middle(200, 100, 160, 120), corner(10, 200, 120, 150);
    paint(large, QRegion(QRect(QPoint(0, 0), large)), 1.0);
    paint(large, middle, 1.0);
    paint(large, QRegion(QRect(QPoint(0, 0), large)), 1.1);
    paint(large, middle, 1.1);
    paint(small, corner, 1.1);
    paint(small, QRegion(QRect(QPoint(0, 0), small)), 1.1);
    paint(small, corner, 1.1);
    paint(small, QRegion(QRect(QPoint(0, 0), small)), 1.2);
    paint(small, corner, 1.2);
}
