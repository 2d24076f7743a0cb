// The enlargement of the small mesh picture: the same picture as the painter's smooth transform
// of it (each channel within two steps), at whole and broken ratios, at the edges and for the
// smallest pictures.

#include "kit/smooth_upscale.h"
#include "support/channel_step.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

// A picture with smooth fields and a few hard steps, so that both the interpolation and the
// edges show.
QImage upscaleSource(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(20, 200, 90));
    QRadialGradient g(QPointF(size.width() * 0.3, size.height() * 0.6), std::max(size.width(), size.height()));
    g.setColorAt(0, QColor(250, 10, 120));
    g.setColorAt(1, QColor(0, 40, 255, 0));
    p.fillRect(img.rect(), g);
    p.fillRect(QRect(0, 0, std::max(1, size.width() / 3), 1), Qt::white);
    p.end();
    return img;
}

QImage painterUpscale(const QImage &small, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(out.rect()), small);
    return out;
}

} // namespace

TEST(SmoothUpscaleTest, MatchesThePaintersSmoothTransform)
{
    struct Case
    {
        QSize from, to;
    };
    const Case cases[] = {
        {{240, 135}, {1920, 1080}}, // the mesh of a full screen, 8 times
        {{120, 67}, {960, 540}},    // a broken ratio downwards
        {{7, 5}, {33, 61}},         // different and broken ratios across and down
        {{2, 2}, {16, 16}},
        {{1, 1}, {5, 3}},           // one pixel fills all
        {{40, 30}, {40, 30}},       // the same size copies
    };
    for (const Case &c : cases) {
        const QImage small = upscaleSource(c.from);
        QImage mine(c.to, QImage::Format_RGB32);
        snvSmoothUpscale(small, mine);
        ASSERT_EQ(mine.size(), c.to);
        ASSERT_EQ(mine.format(), QImage::Format_RGB32);
        EXPECT_LE(largestChannelStep(mine, painterUpscale(small, c.to)), 2)
            << c.from.width() << "x" << c.from.height() << " -> " << c.to.width() << "x" << c.to.height();
        // Opaque everywhere.
        for (int y = 0; y < mine.height(); y += std::max(1, mine.height() / 7))
            for (int x = 0; x < mine.width(); x += std::max(1, mine.width() / 7))
                ASSERT_EQ(qAlpha(mine.pixel(x, y)), 255);
    }
}

TEST(SmoothUpscaleTest, AnOutputOfAnotherFormatOrNoSizeIsHandled)
{
    const QImage small = upscaleSource({4, 4});
    QImage other(QSize(12, 8), QImage::Format_ARGB32_Premultiplied);
    snvSmoothUpscale(small, other);
    EXPECT_EQ(other.format(), QImage::Format_RGB32);
    EXPECT_EQ(other.size(), QSize(12, 8));
    EXPECT_LE(largestChannelStep(other, painterUpscale(small, {12, 8})), 2);
    QImage none;
    snvSmoothUpscale(small, none);
    EXPECT_TRUE(none.isNull());
}

// A part enlarged alone is the same pixels as that part of the whole, wherever it lies (edges,
// broken ratios, partly outside), placed where asked in a picture of another size and format,
// with nothing round it touched.
TEST(SmoothUpscaleTest, APartIsThePixelsOfTheWhole)
{
    struct Case
    {
        QSize from, to;
        QRect area;
        QPoint at;
    };
    const Case cases[] = {
        {{240, 135}, {1920, 1080}, {700, 300, 500, 400}, {0, 0}},   // the middle of a full screen
        {{240, 135}, {1920, 1080}, {0, 0, 64, 33}, {10, 5}},        // the top-left corner, placed inside
        {{120, 67}, {960, 540}, {900, 500, 100, 100}, {3, 4}},      // past the bottom-right: cut
        {{7, 5}, {33, 61}, {5, 17, 1, 1}, {0, 0}},                  // one pixel of a broken ratio
        {{40, 30}, {40, 30}, {10, 10, 20, 5}, {0, 0}},              // the same size
    };
    for (const Case &c : cases) {
        const QImage small = upscaleSource(c.from);
        QImage whole(c.to, QImage::Format_RGB32);
        snvSmoothUpscale(small, whole);
        QImage out(c.area.size() + QSize(c.at.x() + 4, c.at.y() + 4), QImage::Format_ARGB32_Premultiplied);
        const QRgb mark = qRgba(9, 8, 7, 6);
        out.fill(mark);
        ASSERT_TRUE(snvSmoothUpscaleArea(small, c.to, c.area, out, c.at));
        const QRect inside = c.area.intersected(QRect(QPoint(), c.to));
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const QPoint src = QPoint(x, y) - c.at + c.area.topLeft();
                const QRgb got = reinterpret_cast<const QRgb *>(out.constScanLine(y))[x];
                if (inside.contains(src) && x >= c.at.x() && y >= c.at.y())
                    ASSERT_EQ(got, whole.pixel(src)) << src.x() << "," << src.y();
                else
                    ASSERT_EQ(got, mark) << x << "," << y;
            }
    }
    QImage indexed(8, 8, QImage::Format_Indexed8);
    EXPECT_FALSE(snvSmoothUpscaleArea(upscaleSource({4, 4}), {8, 8}, {0, 0, 8, 8}, indexed, {0, 0}));
}

// A region (a window less a round hole, cut by the edges of the picture it is written into) gets
// the whole picture's pixels on each of its parts, moved by the offset; nothing else is written.
TEST(SmoothUpscaleTest, ARegionIsThePixelsOfTheWholeOnEachOfItsParts)
{
    const QSize from(240, 135), to(1920, 1080);
    const QImage small = upscaleSource(from);
    QImage whole(to, QImage::Format_RGB32);
    snvSmoothUpscale(small, whole);
    // Bands of a round hole, as a still round cover leaves.
    QRegion region(QRect(QPoint(0, 0), to));
    for (int y = 200; y < 900; y += 25) {
        const double dy = std::abs(y + 12.5 - 550.0);
        const int half = int(std::sqrt(std::max(0.0, 350.0 * 350.0 - dy * dy)));
        region -= QRect(600 - half, y, 2 * half, 25);
    }
    region -= QRect(1500, 40, 30, 900);
    const QPoint offset(-7, 11);
    QImage out(QSize(1800, 1000), QImage::Format_RGB32);
    const QRgb mark = qRgb(9, 8, 7);
    out.fill(mark);
    ASSERT_TRUE(snvSmoothUpscaleRegion(small, to, region, out, offset));
    int wrong = 0, written = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QPoint src = QPoint(x, y) - offset;
            const QRgb got = reinterpret_cast<const QRgb *>(out.constScanLine(y))[x];
            if (region.contains(src)) {
                ++written;
                wrong += got != whole.pixel(src);
            } else {
                wrong += got != mark;
            }
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(written, 1000 * 1000);
}

namespace {

// Where an output index samples its source, as the enlargement documents it: at pixel centres,
// clamped at the edges, the second pixel's weight in 256ths.
struct Sample
{
    int a, b, w;
};

Sample sampleOf(int i, int from, int to)
{
    const double f = std::clamp((i + 0.5) * from / to - 0.5, 0.0, double(from - 1));
    const int a = std::min(int(f), from - 1);
    return {a, std::min(a + 1, from - 1), int(std::lround((f - a) * 256))};
}

// One output pixel worked out alone: across on the two source lines, rounded, then down.
QRgb enlargedPixel(const QImage &small, QSize to, int x, int y)
{
    const Sample sx = sampleOf(x, small.width(), to.width()), sy = sampleOf(y, small.height(), to.height());
    const auto mix = [](int a, int b, int w) { return (a * (256 - w) + b * w + 128) >> 8; };
    const auto channel = [&](int shift) {
        const auto across = [&](int line) {
            return mix(int(small.pixel(sx.a, line) >> shift) & 255, int(small.pixel(sx.b, line) >> shift) & 255, sx.w);
        };
        return mix(across(sy.a), across(sy.b), sy.w);
    };
    return QRgb(channel(24) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0));
}

} // namespace

// Every enlarged pixel is its two passes' rounding worked out alone, whatever the ratio, the
// part's first column and the source's width (the columns are read eight at a time where the
// processor can and one by one elsewhere).
TEST(SmoothUpscaleTest, EveryPixelIsItsOwnTwoPassesWhateverTheRatioAndColumns)
{
    struct Case
    {
        QSize from, to;
        QRect area;
    };
    const Case cases[] = {
        {{240, 135}, {1920, 1080}, {0, 0, 1920, 40}},  // the mesh of a full screen, 8 times
        {{240, 135}, {1920, 1080}, {803, 500, 317, 9}}, // a part from a column inside a group of eight
        {{241, 136}, {1927, 1085}, {1890, 0, 37, 30}},  // a broken ratio, up to the right edge
        {{33, 17}, {250, 130}, {0, 0, 250, 130}},
        {{9, 3}, {100, 7}, {0, 0, 100, 7}},             // barely more than eight source pixels
        {{8, 8}, {64, 64}, {0, 0, 64, 64}},
        {{7, 5}, {33, 61}, {0, 0, 33, 61}},             // fewer than eight: one by one
        {{300, 200}, {301, 203}, {0, 0, 301, 50}},      // hardly enlarged: eight columns read nine
        {{100, 100}, {50, 50}, {0, 0, 50, 50}},         // made smaller
    };
    std::minstd_rand random(11);
    for (const Case &c : cases) {
        QImage small(c.from, QImage::Format_RGB32);
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x)
                small.setPixel(x, y, 0xFF000000u | (uint32_t(random()) & 0xFFFFFFu));
        QImage out(c.area.size(), QImage::Format_RGB32);
        ASSERT_TRUE(snvSmoothUpscaleArea(small, c.to, c.area, out, {0, 0}));
        int wrong = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                wrong += out.pixel(x, y) != enlargedPixel(small, c.to, c.area.x() + x, c.area.y() + y);
        EXPECT_EQ(wrong, 0) << c.from.width() << "x" << c.from.height() << " -> " << c.to.width() << "x"
                            << c.to.height();
    }
}
