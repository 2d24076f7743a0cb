// The enlargement of the small mesh picture: the same picture as the painter's smooth transform
// of it (each channel within two steps), at whole and broken ratios, at the edges and for the
// smallest pictures.

#include "kit/smooth_upscale.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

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

int largestChannelStep(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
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
