/*
 * Hands out lanes to flying lines and converts each overlay kind's style into screen fractions and
 * pixels. init() measures a sample line and divides the band into lanes; requestLane() turns a
 * text size and a position into a preferred lane, and getIndex() books that lane or the next best
 * one. The line height and lane count are worked out in init(), so it must run again after a
 * change of style, orientation or screen sides.
 */
#include "overlay/barrage_scheduling.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QTimer>

#include <cmath>

double SnvBarrageScheduling_c::screenMaxLine = 0;
double SnvBarrageScheduling_c::screenMinLine = 0;

namespace {
// A finite value truncated toward zero into [lo, hi]; NaN gives lo.
qint64 truncIn(double v, qint64 lo, qint64 hi)
{
    // NaN fails both comparisons below, and converting it to an integer is undefined.
    if (!(v == v))
        return lo;
    if (v <= double(lo))
        return lo;
    if (v >= double(hi))
        return hi;
    return qint64(std::trunc(v));
}
} // namespace

SnvBarrageScheduling_c::SnvBarrageScheduling_c() = default;

SnvBarrageScheduling_c &SnvBarrageScheduling_c::instance()
{
    static SnvBarrageScheduling_c *s = [] {
        auto *p = new SnvBarrageScheduling_c();
        p->init(false);
        return p;
    }();
    return *s;
}

void SnvBarrageScheduling_c::setScreenSides(double width, double height)
{
    screenMaxLine = std::max(width, height);
    screenMinLine = std::min(width, height);
}

QSizeF SnvBarrageScheduling_c::defMeasureText(const QString &text, double fontSize)
{
    if (!(fontSize > 0))
        return {};
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(std::min(fontSize, 100000.0)))));
    const QFontMetricsF fm(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

qint64 SnvBarrageScheduling_c::defNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void SnvBarrageScheduling_c::init(bool doUpdate)
{
    const SnvBarrageContext_c c = contextSource();
    lineHeight = measureText(sampleText, fontSize(c)).height();
    if (lineHeight > 0 && std::isfinite(lineHeight)) {
        // A 540 px band with 60 px lines gives 9 lanes. An unchanged count keeps the current
        // bookings; a changed one discards them all, and fresh lanes count as free.
        const qint64 count = truncIn(screenHeight(c) * barrageHeight(c) / lineHeight, 0, maxLanes);
        if (count != lanes.size()) {
            lanes.clear();
            lanes.resize(count);
        }
    }
    if (doUpdate && onUpdate)
        onUpdate();
}

// Scans from the preferred lane with wraparound: with 4 lanes and preferred 2 the order is 2, 3,
// 0, 1. If no lane is free, the one with the earliest busyUntil is shared or taken over. Without
// lanes it returns 0 and books nothing.
int SnvBarrageScheduling_c::getIndex(int preferred, qint64 tag, qint64 busyMs, double pxPerMs)
{
    const int count = int(lanes.size());
    if (count == 0)
        return 0;
    preferred = std::clamp(preferred, 0, count - 1);
    const qint64 now = nowMs();
    const double width = screenWidth(contextSource());
    int earliest = -1;
    auto book = [&](int i) {
        lanes[i].tag = tag;
        lanes[i].busyUntil = now + busyMs;
        lanes[i].leaveAt = now + 10000;
        return i;
    };
    // The new line's head would cover the whole screen before the lane's last line has left it.
    auto catchesUp = [&](int i) { return pxPerMs > 0 && double(lanes[i].leaveAt - now) * pxPerMs > width; };
    for (int k = 0; k < count; ++k) {
        const int i = (preferred + k) % count;
        // At 0.3 px per ms on a 1920 px screen, a lane whose line leaves in 8000 ms is refused,
        // since 2400 px exceeds 1920.
        if (now - lanes[i].busyUntil > 2000 && !catchesUp(i))
            return book(i);
        if (earliest < 0 || lanes[i].busyUntil < lanes[earliest].busyUntil)
            earliest = i;
    }
    if (now - lanes[earliest].busyUntil <= 0 || catchesUp(earliest)) {
        // The lane's entering line is still coming in: it goes, the new line takes its place.
        const qint64 oldTag = lanes[earliest].tag;
        if (removeByTag) {
            // m_timers is the context object, so a pending removal is cancelled when the scheduler
            // is destroyed. The tag was copied because book() below replaces it.
            QTimer::singleShot(100, &m_timers, [this, oldTag] {
                if (removeByTag)
                    removeByTag(oldTag);
            });
        }
    }
    return book(earliest);
}

std::optional<SnvBarrageLane_c> SnvBarrageScheduling_c::requestLane(double textWidth, double textHeight,
                                                                      double position, qint64 tag)
{
    if (!(textWidth > 0) || !(textHeight > 0))
        return std::nullopt;
    const SnvBarrageContext_c c = contextSource();
    SnvBarrageLane_c out;
    out.widthRatio = screenWidth(c) / textWidth;
    out.travel = out.widthRatio + 1;
    int preferred = 0;
    // Subtracting the text height keeps position 100 inside the band: 540 px with 60 px text and
    // lines gives 480 / 60, lane 8, the last of 9.
    if (lineHeight > 0)
        preferred = int(truncIn((screenHeight(c) * barrageHeight(c) - textHeight) * position / 100.0 / lineHeight,
                                INT_MIN, INT_MAX));
    const double share = std::min(1.0, 1.0 / out.travel);
    // A 480 px text on a 1920 px screen has travel 5 and share 0.2, so the lane is busy for about
    // 2000 ms, the time the text needs to enter at 0.24 px per ms.
    const qint64 busy = truncIn(share * 12000 * 0.8333333333333334, 0, 12000);
    out.lane = getIndex(preferred, tag, busy, (screenWidth(c) + textWidth) / 10000.0);
    out.laneDy = out.lane * lineHeight / textHeight;
    return out;
}

double SnvBarrageScheduling_c::randomPosition()
{
    return double(QRandomGenerator::global()->bounded(101));
}

double SnvBarrageScheduling_c::motionDx(double startPhase, double controllerValue, double travel)
{
    // Adding 1 carries a line over the controller's wrap. With travel 5, b = 1 gives 4, 7/12 gives
    // 1.5 and 1/6 gives -1; the last sixth, 2 of the 12 seconds, lies beyond the left edge.
    double b = startPhase - controllerValue;
    if (b < 0)
        b += 1;
    return (b - 0.16666666666666663) / 0.8333333333333334 * travel - 1;
}

double SnvBarrageScheduling_c::screenWidth(const SnvBarrageContext_c &c)
{
    return c.isVertical ? screenMinLine : screenMaxLine;
}

double SnvBarrageScheduling_c::screenHeight(const SnvBarrageContext_c &c)
{
    return c.isVertical ? screenMaxLine : screenMinLine;
}

// Style sizes refer to a short side of 1080: 40 becomes about 53 px at 1440. Gradient gives 0, for
// which defMeasureText returns an invalid size and init() leaves the lanes as they are.
double SnvBarrageScheduling_c::fontSize(const SnvBarrageContext_c &c)
{
    switch (c.type) {
    case MyLyricOverlayType_e::Barrage: return screenMinLine / 1080 * c.barrage.fontSize;
    case MyLyricOverlayType_e::StatuBar: return screenMinLine / 1080 * c.statuBar.fontSize;
    case MyLyricOverlayType_e::Desktop: return screenMinLine / 1080 * c.desktop.fontSize;
    case MyLyricOverlayType_e::Gradient: return 0;
    }
    return 0;
}

double SnvBarrageScheduling_c::barrageHeight(const SnvBarrageContext_c &c)
{
    switch (c.type) {
    case MyLyricOverlayType_e::Barrage: return c.isVertical ? c.barrage.vBarrageHight : c.barrage.hBarrageHight;
    case MyLyricOverlayType_e::Desktop: return c.isVertical ? c.desktop.vHeight : c.desktop.hHeight;
    default: return 1;
    }
}

double SnvBarrageScheduling_c::barrageWidth(const SnvBarrageContext_c &c)
{
    switch (c.type) {
    case MyLyricOverlayType_e::StatuBar: return c.statuBar.widthPercent;
    case MyLyricOverlayType_e::Desktop: return c.isVertical ? c.desktop.vWidth : c.desktop.hWidth;
    default: return 1;
    }
}

// Barrage and Gradient, which barrageWidth lets span the full width, get no horizontal offset.
double SnvBarrageScheduling_c::barrageDx(const SnvBarrageContext_c &c)
{
    switch (c.type) {
    case MyLyricOverlayType_e::StatuBar: return c.isVertical ? c.statuBar.vBarrageDx : c.statuBar.hBarrageDx;
    case MyLyricOverlayType_e::Desktop: return c.isVertical ? c.desktop.vBarrageDx : c.desktop.hBarrageDx;
    default: return 0;
    }
}

double SnvBarrageScheduling_c::barrageDy(const SnvBarrageContext_c &c)
{
    switch (c.type) {
    case MyLyricOverlayType_e::Barrage: return c.isVertical ? c.barrage.vBarrageDy : c.barrage.hBarrageDy;
    case MyLyricOverlayType_e::StatuBar: return c.isVertical ? c.statuBar.vBarrageDyPx : c.statuBar.hBarrageDyPx;
    case MyLyricOverlayType_e::Desktop: return c.isVertical ? c.desktop.vBarrageDy : c.desktop.hBarrageDy;
    case MyLyricOverlayType_e::Gradient: return 0;
    }
    return 0;
}
