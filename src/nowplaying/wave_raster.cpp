/*
 * Rasterises a curve y(x) into a premultiplied image, column by column. The four samples of a
 * column become vertical spans, from the base line to the curve or across the stroke's band. A
 * row's coverage is the mean of its overlaps with those spans, and it scales the colour blended
 * over the pixel.
 */
#include "nowplaying/wave_raster.h"

#include <algorithm>
#include <array>
#include <cmath>

void snvRasterWave(QImage &image, std::span<const double> ys, double base, double strokeWidth, const QColor &color)
{
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied || color.alpha() == 0)
        return;
    const int w = image.width();
    const int h = image.height();
    // 402 samples make 100 whole columns; empty ys make none, so yAt's size() - 1 is not reached
    // with a size of 0.
    const int columns = std::min<int>(w, int(ys.size()) / snvWaveSamples);
    const QRgb src = qPremultiply(color.rgba());
    const int sa = qAlpha(src), sr = qRed(src), sg = qGreen(src), sb = qBlue(src);
    const bool stroke = strokeWidth > 0;
    const double half = strokeWidth / 2;
    const auto yAt = [&](int i) { return ys[std::clamp<std::size_t>(std::size_t(std::max(0, i)), 0, ys.size() - 1)]; };

    for (int x = 0; x < columns; ++x) {
        // Each sample covers [lo, hi] of this column.
        std::array<double, snvWaveSamples> lo{};
        std::array<double, snvWaveSamples> hi{};
        double top = h, bottom = 0;
        for (int s = 0; s < snvWaveSamples; ++s) {
            const int i = x * snvWaveSamples + s;
            const double y = ys[std::size_t(i)];
            if (!std::isfinite(y)) {
                // An empty span: it adds no coverage but still counts in the division by four.
                lo[s] = hi[s] = 0;
                continue;
            }
            if (stroke) {
                // The band's height across a column grows with the slope.
                const double slope = (yAt(i + 1) - yAt(i - 1)) * snvWaveSamples / 2;
                // With a width of 2 and a slope of 1 the reach is 1.41 up and down, which keeps
                // the thickness across the curve at 2.
                const double reach = half * std::sqrt(1 + slope * slope);
                lo[s] = y - reach;
                hi[s] = y + reach;
            } else {
                lo[s] = std::min(y, base);
                hi[s] = std::max(y, base);
            }
            lo[s] = std::clamp(lo[s], 0.0, double(h));
            hi[s] = std::clamp(hi[s], 0.0, double(h));
            top = std::min(top, lo[s]);
            bottom = std::max(bottom, hi[s]);
        }
        const int first = int(std::floor(top));
        // A span from 2.25 to 4.5 touches rows 2 to 4 with coverage 0.75, 1 and 0.5; one ending at
        // exactly 4 stops at row 3.
        const int last = std::min(h - 1, int(std::ceil(bottom)) - 1);
        for (int row = first; row <= last; ++row) {
            double cover = 0;
            for (int s = 0; s < snvWaveSamples; ++s)
                cover += std::max(0.0, std::min(hi[s], row + 1.0) - std::max(lo[s], double(row)));
            cover /= snvWaveSamples;
            if (cover <= 0)
                continue;
            const int c = int(std::lround(cover * 255));
            const int a = sa * c / 255;
            if (a == 0)
                continue;
            QRgb &d = reinterpret_cast<QRgb *>(image.scanLine(row))[x];
            // Source-over on premultiplied values: an opaque colour at half coverage gives c = a =
            // 128 and keeps 127/255 of the pixel.
            const int keep = 255 - a;
            d = qRgba(sr * c / 255 + qRed(d) * keep / 255, sg * c / 255 + qGreen(d) * keep / 255,
                      sb * c / 255 + qBlue(d) * keep / 255, a + qAlpha(d) * keep / 255);
        }
    }
}
