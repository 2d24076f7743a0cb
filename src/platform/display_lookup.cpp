/*
 * Lists the session's screens, finds the one that holds a point, and bounds the size and position
 * of a restored window. The functions keep no state between calls, and an index refers to the list
 * the caller passed in.
 */
#include "platform/display_lookup.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

QRectF PlatformDisplay_c::scaledRect() const
{
    // A display at (1920, 0) with size 1280 x 720 and scale 2 covers x from 3840 to 6400 and y
    // from 0 to 1440.
    const double s = scale();
    return QRectF(visiblePosition * s, geometry.size() * s);
}

QList<PlatformDisplay_c> DisplayLookup_c::displays()
{
    QList<PlatformDisplay_c> out;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *s : QGuiApplication::screens()) {
        PlatformDisplay_c d;
        d.geometry = s->geometry();
        d.visiblePosition = s->availableGeometry().topLeft();
        d.scaleFactor = s->devicePixelRatio();
        d.primary = (s == primary);
        out << d;
    }
    return out;
}

int DisplayLookup_c::indexOf(const QList<PlatformDisplay_c> &displays, const QPointF &point)
{
    if (displays.isEmpty())
        return -1;
    for (int i = 0; i < displays.size(); ++i) {
        const QRectF r = displays[i].scaledRect();
        // Half-open: the right and bottom edges belong to the next display.
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom())
            return i;
    }
    for (int i = 0; i < displays.size(); ++i)
        if (displays[i].primary)
            return i;
    return 0;
}

QSizeF WindowPlacement_c::clampSize(const QSizeF &size)
{
    const bool finite = std::isfinite(size.width()) && std::isfinite(size.height());
    // One bad side resets both: 1200 x 300 becomes 400 x 400. NaN compares false with everything,
    // so it needs the separate finite test.
    if (!finite || size.width() < minWidth || size.height() < minHeight)
        return QSizeF(minWidth, minHeight);
    return size;
}

QPointF WindowPlacement_c::clampPosition(const QPointF &position, const QSizeF &windowSize, const QSizeF &displaySize)
{
    double x = std::isfinite(position.x()) ? position.x() : 0;
    double y = std::isfinite(position.y()) ? position.y() : 0;
    const double W = displaySize.width();
    const double H = displaySize.height();
    if (y < 0) {
        y = 0;
    } else if (y > 0) {
        // With H = 1080 the limit is 880; with H = 200 it would be 0, so 150 is used.
        double limit = H - 200;
        if (limit <= 0)
            limit = H / 4 * 3;
        if (y > limit)
            y = limit;
    }
    if (x < 0) {
        // A window 960 wide may go left to -720, which keeps a quarter (240) on the display; on
        // the right, W = 1920 allows up to 1680.
        const double limit = -(windowSize.width() / 4 * 3);
        if (x < limit)
            x = limit;
    } else if (x > 0) {
        double limit = W - windowSize.width() / 4;
        if (limit < 0)
            limit = W / 4 * 3;
        if (x > limit)
            x = limit;
    }
    return {x, y};
}
