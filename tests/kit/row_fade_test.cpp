// A layer faded line by line: the painter's DestinationIn fill of the vertical gradient, byte for
// byte, over layers of any height with clear, opaque and translucent pixels.

#include "kit/row_fade.h"

#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Text-like content: clear pixels with runs of opaque and translucent premultiplied ones.
QImage layerOf(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = (x * 7 + y * 13) % 23;
            if (k < 9)
                continue;
            const int a = k < 14 ? 255 : (k * 37 + y) % 256;
            img.setPixel(x, y, qPremultiply(qRgba((x * 11) % 256, (y * 5) % 256, (x + y) % 256, a)));
        }
    return img;
}

TEST(RowFadeTest, IsThePaintersGradientFadeByteForByte)
{
    struct Row
    {
        const char *name;
        int lines;
        int from;
        int to;
    };
    const Row rows[] = {
        {"top band, fades in", 108, 0, 255},
        {"bottom band, fades out", 108, 255, 0},
        {"short", 3, 0, 255},
        {"one line", 1, 255, 0},
        {"odd height", 57, 0, 255},
        {"partial alphas", 40, 60, 200},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage expected = layerOf(97, row.lines);
        {
            QPainter p(&expected);
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QLinearGradient g(0, 0, 0, row.lines);
            g.setColorAt(0, QColor(0, 0, 0, row.from));
            g.setColorAt(1, QColor(0, 0, 0, row.to));
            p.fillRect(QRectF(0, 0, 97, row.lines), g);
        }
        QImage faded = layerOf(97, row.lines);
        const SnvRowFade_c fade(row.lines, row.from, row.to);
        EXPECT_TRUE(fade.fits(row.lines, row.from, row.to));
        EXPECT_FALSE(fade.fits(row.lines + 1, row.from, row.to));
        fade.apply(faded);
        EXPECT_EQ(faded, expected);
        EXPECT_NE(faded, layerOf(97, row.lines));
    }
}

} // namespace
