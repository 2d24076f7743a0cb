#pragma once
// Painting a large area in bands of a few lines. The raster painter hands a blend of more than
// about 32 lines to its worker pool; for what the ticker repaints every frame those hand-offs
// (thread wake-ups) cost more processor time than the pixels themselves, so frame painters draw
// band by band on the loop's thread.

#include <QPainter>
#include <QRect>

#include <algorithm>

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
