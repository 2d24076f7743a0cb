#pragma once
// Bilinear enlargement of a small opaque picture (the moving mesh drawn small) into a large one,
// sampled at pixel centres and clamped at the edges as the raster painter's smooth transform
// samples, in two passes of integer arithmetic: a fraction of the painter's processor time for
// the same picture (each channel within two steps of it).

#include <QImage>
#include <QRegion>

// Fills `out` (Format_RGB32, any size) from `small` (any 32-bit opaque format, at least 1x1).
void snvSmoothUpscale(const QImage &small, QImage &out);

// Writes the part `area` of `small` enlarged to `full` into `out` (RGB32 or 32-bit ARGB; opaque
// pixels) with the area's top-left at `to`, so a part is enlarged without the whole: the same
// pixels as those of the whole picture. What falls outside `full` or `out` is left out. False
// (nothing written) for another format of `out`.
bool snvSmoothUpscaleArea(const QImage &small, QSize full, const QRect &area, QImage &out, QPoint to);

// Writes the parts `region` of `small` enlarged to `full` (the enlarged picture's pixels) into
// `out` moved by `offset`: the same pixels as snvSmoothUpscaleArea writes for each rectangle,
// with the first pass done once for all of them (a region with a hole costs no more than its
// bounds across). False (nothing written) for another format of `out`.
bool snvSmoothUpscaleRegion(const QImage &small, QSize full, const QRegion &region, QImage &out, QPoint offset);
