// The song placeholder drawn from its cached picture looks as the picture drawn directly.
#include "kit/icons.h"
#include "lists/my_song_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct PlaceholderCase
{
    QSize size;
    double dpr;
    QPointF at;
    double radius;
};

QImage canvas(const PlaceholderCase &c)
{
    QImage image((QSizeF(c.size + QSize(8, 8)) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 120, 150));
    image.setDevicePixelRatio(c.dpr);
    return image;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

} // namespace

TEST(SongIconPlaceholder, CachedPictureLooksAsTheDirectDrawingAtEverySizeAndPlace)
{
    QSvgRenderer renderer(MySongIcon::placeholderPath());
    ASSERT_TRUE(renderer.isValid());
    const PlaceholderCase cases[] = {
        {{48, 48}, 1.0, {4, 4}, 6}, {{48, 48}, 2.0, {4, 4}, 6}, {{40, 30}, 1.25, {0, 0}, 0},
        {{40, 40}, 1.0, {2.5, 3.25}, 8}, // off whole pixels: drawn directly
        {{36, 36}, 1.5, {1, 1}, 18},
        // Taller than one band of the copy: every band in place, none twice.
        {{300, 300}, 1.0, {4, 4}, 30}, {{150, 130}, 2.0, {2, 3}, 25}, {{200, 64}, 1.0, {0, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " @" << c.dpr << " at "
                                        << c.at.x() << "," << c.at.y());
        const QRectF box(c.at, QSizeF(c.size));
        QImage direct = canvas(c);
        {
            QPainter p(&direct);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(box, c.radius, c.radius);
            p.setClipPath(clip);
            renderer.render(&p, box);
            if (const auto dim = MySvgImage::dimColor(std::nullopt))
                p.fillRect(box, *dim);
        }
        // Twice: the first draw makes the picture, the second takes it from the cache.
        for (int round = 0; round < 2; ++round) {
            QImage cached = canvas(c);
            {
                QPainter p(&cached);
                p.setRenderHint(QPainter::Antialiasing);
                MySongIcon::paintPlaceholder(p, box, c.radius);
            }
            EXPECT_LE(largestDifference(direct, cached), 2) << "round " << round;
        }
    }
}
