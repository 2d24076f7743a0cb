#pragma once
// Curves of the form y(x) drawn column by column into a premultiplied image: the area between a
// base line and the curve, or a stroke along it. Coverage is exact across a row and sampled four
// times across a column, so edges are smooth without the painter's antialiased path filler (whose
// hand-offs to its worker threads cost more than the pixels of a wave).

#include <QColor>
#include <QImage>

#include <span>

// Samples taken across one column of pixels.
inline constexpr int snvWaveSamples = 4;

// The x (in pixels of the image) of sample `i` (snvWaveSamples per column).
inline double snvWaveSampleX(int i) { return (i + 0.5) / snvWaveSamples; }

// Blends one curve over `image` (Format_ARGB32_Premultiplied). `ys` holds the curve's y at
// snvWaveSampleX(i) for every sample of the image's width (extra or missing samples are ignored
// or leave their columns untouched). A stroke width of 0 or less fills between `base` and the
// curve; otherwise a band of that width (measured across the curve) is drawn along it.
void snvRasterWave(QImage &image, std::span<const double> ys, double base, double strokeWidth, const QColor &color);
