// A picture drawn turned straight into an image: the painter's smooth turn of it (within a few
// levels inside the disc, over what is there where it is translucent), only on the region's
// pixels within the disc, and nothing for an image it cannot write.

#include "kit/turned_image.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Smooth fields (a few levels a pixel), opaque or at one alpha, premultiplied.
QImage turnPicture(int side, int alpha)
{
    QImage img(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, qRgba(int(128 + 100 * std::sin(x / 9.0)), int(128 + 100 * std::cos(y / 11.0)),
                                     int(128 + 90 * std::sin((x + y) / 13.0)), alpha));
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage backdrop(QImage::Format format)
{
    QImage out(160, 150, format);
    out.fill(QColor(30, 60, 200));
    return out;
}

// The painter's smooth turn of `picture` about its centre placed at `centre`.
void painterTurn(QImage &out, const QImage &picture, double degrees, QPointF centre)
{
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(centre);
    p.rotate(degrees);
    p.drawImage(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture);
}

int channelGap(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

TEST(TurnedImageTest, IsThePaintersSmoothTurnInsideTheDisc)
{
    struct Row
    {
        const char *name;
        int side;
        int alpha;
        double degrees;
        QPointF centre;
        QImage::Format format;
    };
    const Row rows[] = {
        {"still, whole pixel", 100, 255, 0.0, {80, 75}, QImage::Format_RGB32},
        {"a little, broken centre", 100, 255, 17.3, {80.5, 74.25}, QImage::Format_RGB32},
        {"a quarter", 101, 255, 90.0, {79.5, 75.5}, QImage::Format_RGB32},
        {"past half, odd side", 61, 255, 211.7, {70.3, 80.7}, QImage::Format_RGB32},
        {"almost a turn", 130, 255, 359.2, {81, 76}, QImage::Format_ARGB32_Premultiplied},
        {"translucent over the backdrop", 100, 140, 133.7, {80.25, 75.5}, QImage::Format_RGB32},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QImage picture = turnPicture(row.side, row.alpha);
        QImage expected = backdrop(row.format);
        painterTurn(expected, picture, row.degrees, row.centre);
        QImage drawn = backdrop(row.format);
        const double radius = row.side / 2.0;
        ASSERT_TRUE(SnvTurnSource_c(picture).draw(row.degrees, row.centre, radius, QRegion(drawn.rect()), drawn));
        int worst = 0, inside = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const double d = std::hypot(x + 0.5 - row.centre.x(), y + 0.5 - row.centre.y());
                if (d > radius - 2)
                    continue;
                ++inside;
                worst = std::max(worst, channelGap(drawn.pixel(x, y), expected.pixel(x, y)));
            }
        EXPECT_GT(inside, int(2.5 * radius * radius));
        // The painter places a picture that is not turned on whole pixels: half a pixel of a
        // field of up to 11 levels a pixel.
        EXPECT_LE(worst, 7);
    }
}

TEST(TurnedImageTest, DrawsOnlyTheRegionsPixelsWithinTheDisc)
{
    const QImage picture = turnPicture(120, 255);
    QImage out = backdrop(QImage::Format_RGB32);
    const QRgb before = out.pixel(0, 0);
    const QPointF centre(70.5, 70.5);
    const double radius = 40;
    // A band across the disc, a corner that runs off the image, a rect far from the disc.
    QRegion area(QRect(10, 60, 140, 7));
    area += QRect(100, 100, 100, 100);
    area += QRect(0, 140, 10, 10);
    ASSERT_TRUE(SnvTurnSource_c(picture).draw(31.0, centre, radius, area, out));
    int drawn = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const bool within = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) < radius;
            const bool changed = out.pixel(x, y) != before;
            const bool wanted = within && area.contains(QPoint(x, y));
            EXPECT_EQ(changed, wanted) << x << "," << y;
            drawn += changed;
            if (changed != wanted)
                return;
        }
    EXPECT_GT(drawn, 7 * 70);
}

TEST(TurnedImageTest, AnImageItCannotWriteIsLeftAlone)
{
    QImage out(40, 40, QImage::Format_RGB16);
    out.fill(Qt::red);
    const QImage before = out;
    EXPECT_FALSE(SnvTurnSource_c(turnPicture(30, 255)).draw(10.0, QPointF(20, 20), 15, QRegion(out.rect()), out));
    EXPECT_EQ(out, before);
    // An empty source draws nothing and says it could.
    QImage rgb(40, 40, QImage::Format_RGB32);
    rgb.fill(Qt::red);
    const QImage rgbBefore = rgb;
    EXPECT_TRUE(SnvTurnSource_c().draw(10.0, QPointF(20, 20), 15, QRegion(rgb.rect()), rgb));
    EXPECT_EQ(rgb, rgbBefore);
}

} // namespace
