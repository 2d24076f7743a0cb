#pragma once
// Painting a large area in bands of a few lines. The raster painter hands a blend of more than
// about 32 lines to its worker pool; for what the ticker repaints every frame those hand-offs
// (thread wake-ups) cost more processor time than the pixels themselves, so frame painters draw
// band by band on the loop's thread.

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

inline constexpr int snvPaintBandLines = 16;

// Runs `draw` once per band of `area` (device coordinates, no transform set), clipped to it.
template<typename Draw>
void snvPaintInBands(QPainter &p, const QRect &area, Draw &&draw)
{
    for (int y = area.top(); y <= area.bottom(); y += snvPaintBandLines) {
        p.save();
        p.setClipRect(QRect(area.left(), y, area.width(), std::min(snvPaintBandLines, area.bottom() + 1 - y)),
                      Qt::IntersectClip);
        draw();
        p.restore();
    }
}

// The same for what is drawn only inside the disc of `radius` round `centre` (device
// coordinates): each band is also narrowed to the disc's width on its lines, so nothing outside
// the disc's bands is fetched or blended (a plain rectangle clip: no path is rasterised).
template<typename Draw>
void snvPaintDiscInBands(QPainter &p, const QRect &area, const QPointF &centre, double radius, Draw &&draw)
{
    for (int y = area.top(); y <= area.bottom(); y += snvPaintBandLines) {
        const int lines = std::min(snvPaintBandLines, area.bottom() + 1 - y);
        // The band's line nearest the centre holds the disc's widest span in the band.
        const double dy = (centre.y() >= y && centre.y() <= y + lines)
                              ? 0.0
                              : std::min(std::abs(y - centre.y()), std::abs(y + lines - centre.y()));
        if (dy >= radius)
            continue;
        const double half = std::sqrt(radius * radius - dy * dy);
        const int left = std::max(area.left(), int(std::floor(centre.x() - half)) - 1);
        const int right = std::min(area.right(), int(std::ceil(centre.x() + half)) + 1);
        if (right < left)
            continue;
        p.save();
        p.setClipRect(QRect(left, y, right - left + 1, lines), Qt::IntersectClip);
        draw();
        p.restore();
    }
}
