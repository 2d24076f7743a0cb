#pragma once
// Which display holds a point, and where a restored window may go on it.
//
// Displays are given as the platform reports them (logical geometry and a scale factor). A point
// is looked up among scaled copies (position and size multiplied by the scale factor, that is in
// physical pixels); the answer is the index of the platform's display.

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

struct PlatformDisplay_c
{
    QRectF geometry;            // logical position and size
    QPointF visiblePosition;    // logical position of the usable area
    double scaleFactor = 1.0;   // 0 or less counts as 1
    bool primary = false;

    // Position and size in physical pixels: the rectangle that holds points of this display.
    QRectF scaledRect() const;
    double scale() const { return scaleFactor > 0 ? scaleFactor : 1.0; }
};

class DisplayLookup_c
{
public:
    // The displays of the running session (QGuiApplication::screens()), primary flagged.
    static QList<PlatformDisplay_c> displays();

    // The index of the first display whose scaled rectangle contains `point` (a point on the
    // right or bottom edge belongs to no display), else the primary one (else 0); -1 for no
    // displays at all.
    static int indexOf(const QList<PlatformDisplay_c> &displays, const QPointF &point);
};

class WindowPlacement_c
{
public:
    static constexpr double minWidth = 400;
    static constexpr double minHeight = 400;
    static constexpr double defWidth = 960;
    static constexpr double defHeight = 540;

    // A stored size: 400 x 400 when either side is below 400 (or not a finite number).
    static QSizeF clampSize(const QSizeF &size);

    // A stored position clamped against the display's size W x H (physical pixels): y to
    // [0, H - 200] (H / 4 * 3 when that is not positive), x to
    // [-(width / 4 * 3), W - width / 4] (W / 4 * 3 when that is negative).
    static QPointF clampPosition(const QPointF &position, const QSizeF &windowSize, const QSizeF &displaySize);
};
