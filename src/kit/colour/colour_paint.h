#pragma once
// Drawing shared by the colour controls: the checkers that show through a see-through colour
// and the colour of a mark drawn over a colour.

#include <QColor>
#include <QRectF>

class QPainter;
class QPainterPath;

class MyColorPaint_c
{
public:
    // Light and dark grey squares of `cell` pixels filling `shape`.
    static void checkers(QPainter &p, const QPainterPath &shape, double cell);
    // White over dark colours, black over light ones (by the colour's luminance).
    static QColor markOn(QColor c);
    // "#AARRGGBB".
    static QString hexText(QColor c);
};
