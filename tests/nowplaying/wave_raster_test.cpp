// The wave's column rasterizer: exact coverage of rows, the same picture as the painter's
// antialiased fill and stroke of the curve, and what it does with missing or bad samples.

#include "nowplaying/wave_raster.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

QImage waveClear(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

std::vector<double> waveSamples(int width, const std::function<double(double)> &y)
{
    std::vector<double> ys(std::size_t(width) * snvWaveSamples);
    for (std::size_t i = 0; i < ys.size(); ++i)
        ys[i] = y(snvWaveSampleX(int(i)));
    return ys;
}

// The mean and the largest difference of alpha between two pictures.
std::pair<double, int> waveAlphaDiff(const QImage &a, const QImage &b)
{
    double sum = 0;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
            sum += d;
            most = std::max(most, d);
        }
    return {sum / (a.width() * a.height()), most};
}

TEST(WaveRaster, RowsAreCoveredExactly)
{
    // A flat curve at y = 10.25 over a base at 20: row 10 is three quarters covered, rows 11 to
    // 19 wholly, nothing else; a stroke of width 4 at 30.5 covers 28.5 .. 32.5.
    struct Case
    {
        double y;
        double stroke;
        QList<std::pair<int, int>> rowAlpha; // row, alpha
    };
    const Case cases[] = {
        {10.25, 0, {{9, 0}, {10, 191}, {11, 255}, {19, 255}, {20, 0}}},
        {30.5, 4, {{27, 0}, {28, 128}, {29, 255}, {31, 255}, {32, 128}, {33, 0}}},
    };
    for (const Case &c : cases) {
        QImage img = waveClear(8, 40);
        snvRasterWave(img, waveSamples(8, [&](double) { return c.y; }), 20, c.stroke, Qt::red);
        for (const auto &[row, alpha] : c.rowAlpha)
            for (int x = 0; x < 8; ++x)
                EXPECT_NEAR(qAlpha(img.pixel(x, row)), alpha, 1) << "y " << c.y << " row " << row << " x " << x;
        EXPECT_EQ(QColor(img.pixel(3, 15 + (c.stroke > 0 ? 15 : 0))), QColor(Qt::red));
    }
}

TEST(WaveRaster, DrawsWhatThePaintersAntialiasedPathDraws)
{
    const int w = 300, h = 120;
    const double base = 60;
    // Steep in the middle and flat at both ends, like the wave (the ends' caps then agree).
    const auto curve = [&](double x) { return base - 45 * std::pow(std::sin(x / w * M_PI), 2) * std::sin(x / w * 3 * 2 * M_PI); };
    for (const double stroke : {0.0, 6.0}) {
        QImage ours = waveClear(w, h);
        snvRasterWave(ours, waveSamples(w, curve), base, stroke, QColor(15, 82, 169, 140));

        QImage theirs = waveClear(w, h);
        QPainterPath path;
        path.moveTo(0, curve(0));
        for (int i = 1; i <= w * 8; ++i)
            path.lineTo(i / 8.0, curve(i / 8.0));
        QPainter p(&theirs);
        p.setRenderHint(QPainter::Antialiasing);
        if (stroke > 0) {
            p.setPen(QPen(QColor(15, 82, 169, 140), stroke, Qt::SolidLine, Qt::FlatCap));
            p.drawPath(path);
        } else {
            path.lineTo(w, base);
            path.lineTo(0, base);
            path.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(15, 82, 169, 140));
            p.drawPath(path);
        }
        p.end();
        const auto [mean, most] = waveAlphaDiff(ours, theirs);
        EXPECT_LT(mean, 1.0) << "stroke " << stroke;
        // Only edge pixels differ, by less than half their coverage.
        EXPECT_LE(most, 140 / 2) << "stroke " << stroke;
    }
}

TEST(WaveRaster, OverlappingCurvesBlendOverEachOther)
{
    QImage img = waveClear(4, 20);
    const auto flat = waveSamples(4, [](double) { return 0.0; });
    snvRasterWave(img, flat, 10, 0, QColor(255, 0, 0, 128));
    snvRasterWave(img, flat, 10, 0, QColor(0, 0, 255, 128));
    const QRgb px = img.pixel(1, 5);
    // Source over: alpha 1 - (1 - 0.5)^2, blue over red.
    EXPECT_NEAR(qAlpha(px), 192, 2);
    EXPECT_GT(qBlue(px), qRed(px));
    EXPECT_GT(qRed(px), 0);
}

TEST(WaveRaster, MissingAndBadSamplesLeaveThePictureAlone)
{
    QImage img = waveClear(10, 20);
    // Half the samples: the right half stays empty; NaN samples draw nothing.
    auto ys = waveSamples(5, [](double) { return 2.0; });
    for (int s = 0; s < snvWaveSamples; ++s)
        ys[std::size_t(snvWaveSamples + s)] = std::nan("");
    snvRasterWave(img, ys, 15, 0, Qt::green);
    EXPECT_EQ(qAlpha(img.pixel(0, 8)), 255);
    EXPECT_EQ(qAlpha(img.pixel(1, 8)), 0);
    EXPECT_EQ(qAlpha(img.pixel(7, 8)), 0);
    // Curves far outside the picture are clipped to it.
    QImage clipped = waveClear(4, 10);
    snvRasterWave(clipped, waveSamples(4, [](double) { return -500.0; }), 900, 0, Qt::green);
    EXPECT_EQ(qAlpha(clipped.pixel(2, 0)), 255);
    EXPECT_EQ(qAlpha(clipped.pixel(2, 9)), 255);
    // Another pixel format is left as it is.
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(Qt::black);
    snvRasterWave(rgb, waveSamples(4, [](double) { return 0.0; }), 4, 0, Qt::green);
    EXPECT_EQ(QColor(rgb.pixel(1, 1)), QColor(Qt::black));
}

} // namespace
