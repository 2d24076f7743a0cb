/*
 * Paints the backdrop for see-through colours and works out a contrasting mark and a text code for
 * a colour, keeping no state between calls.
 */
#include "kit/colour/colour_paint.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

void MyColorPaint_c::checkers(QPainter &p, const QPainterPath &shape, double cell)
{
    const QRectF area = shape.boundingRect();
    if (cell <= 0 || area.isEmpty())
        return;
    p.save();
    // Intersecting keeps a clip the caller has set; the restore below brings it back.
    p.setClipPath(shape, Qt::IntersectClip);
    p.fillRect(area, QColor(0xFF, 0xFF, 0xFF));
    const int cols = int(std::ceil(area.width() / cell));
    const int rows = int(std::ceil(area.height() / cell));
    for (int y = 0; y < rows; ++y)
        for (int x = y % 2; x < cols; x += 2)
            p.fillRect(QRectF(area.left() + x * cell, area.top() + y * cell, cell, cell), QColor(0xCC, 0xCC, 0xCC));
    p.restore();
}

QColor MyColorPaint_c::markOn(QColor c)
{
    // Over a see-through colour the checkers (light) show: treat it as lighter.
    const double a = c.alphaF();
    // Opaque black gives 0 and a white mark; at half alpha it gives 0.45, still white; fully
    // see-through it gives 0.9, a dark mark.
    const double lum = (0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF()) * a + 0.9 * (1 - a);
    return lum > 0.6 ? QColor(0x21, 0x21, 0x21) : QColor(0xFF, 0xFF, 0xFF);
}

QString MyColorPaint_c::hexText(QColor c)
{
    return c.name(QColor::HexArgb).toUpper();
}
