#pragma once
// Lanes of the Barrage overlay: a flying line asks for a lane near a preferred one, so lines
// spread over the band and a new line does not run into one still entering the screen. Also the
// per-kind geometry the overlay views share and the motion of a flying line.
//
//   auto lane = SnvBarrageScheduling_c::instance().requestLane(textW, textH, position, tag);
//   item.translate(SnvBarrageScheduling_c::motionDx(startPhase, controller, lane->travel) * textW, ...);

#include "overlay/lyric_barrage_style.h"
#include "overlay/lyric_desktop_style.h"
#include "overlay/lyric_overlay_type.h"
#include "overlay/lyric_statu_bar_style.h"

#include <QList>
#include <QObject>
#include <QSizeF>

#include <functional>
#include <optional>

class SnvBarrageSchedulingItem_c
{
public:
    qint64 busyUntil = 0; // ms since the epoch when the lane's last line has fully entered
    qint64 tag = -1;      // tag of the lane's last line
    qint64 leaveAt = 0;   // ms since the epoch when the lane's last line has left the screen
};

// What the geometry depends on: the overlay kind, the orientation and the three styles.
struct SnvBarrageContext_c
{
    MyLyricOverlayType_e type = MyLyricOverlayType_e::Barrage;
    bool isVertical = false;
    MyLyricBarrageStyle_c barrage;
    MyLyricStatuBarStyle_c statuBar;
    MyLyricDesktopStyle_c desktop;
};

// The lane a flying line got, in the units the view moves it by.
struct SnvBarrageLane_c
{
    int lane = 0;
    double widthRatio = 0; // screenWidth / textWidth
    double travel = 0;     // widthRatio + 1
    double laneDy = 0;     // lane x lineHeight / textHeight
};

class SnvBarrageScheduling_c
{
public:
    static constexpr int maxLanes = 4096; // a band from an unclamped stored style stays bounded
    static inline const QString sampleText = QStringLiteral("你好, Miravel Hello World!");

    SnvBarrageScheduling_c();

    // The shared instance (made at first use, with init(false)).
    static SnvBarrageScheduling_c &instance();

    // The longer and the shorter side of the display (of the window's view until placed).
    static double screenMaxLine;
    static double screenMinLine;
    static void setScreenSides(double width, double height);

    // ---- seams installed by the overlay process ----
    std::function<SnvBarrageContext_c()> contextSource = [] { return SnvBarrageContext_c(); };
    std::function<QSizeF(const QString &text, double fontSize)> measureText = defMeasureText;
    std::function<qint64()> nowMs = defNowMs;
    std::function<void(qint64 tag)> removeByTag; // BarrageStore::removeBarrageByTag
    std::function<void()> onUpdate;              // notifies the theme store's watchers

    QList<SnvBarrageSchedulingItem_c> lanes;
    double lineHeight = 0;

    // Measures the line height and rebuilds the lanes when their count changed.
    void init(bool doUpdate = true);
    // The lane for a new line, booked for `busyMs` with `tag`. A line moving at `pxPerMs` (0: not
    // checked) also skips a lane whose last line it would catch up with before that line has left
    // the screen (a longer line flies faster); a lane taken over in that case drops its old line.
    int getIndex(int preferred, qint64 tag, qint64 busyMs, double pxPerMs = 0);
    // The lane request of a flying line at its first build: none when the text has no size.
    std::optional<SnvBarrageLane_c> requestLane(double textWidth, double textHeight, double position, qint64 tag);
    // A preferred position across the band: a whole number 0..100.
    static double randomPosition();

    // Horizontal shift of a flying line in units of its own width, for the shared 12 s
    // controller's value: from widthRatio (just off the right edge) to -1 (gone) in 10 s.
    static double motionDx(double startPhase, double controllerValue, double travel);

    // ---- geometry of the current kind (fractions of the screen sides unless noted) ----
    static double screenWidth(const SnvBarrageContext_c &c);
    static double screenHeight(const SnvBarrageContext_c &c);
    static double fontSize(const SnvBarrageContext_c &c);    // pixels
    static double barrageHeight(const SnvBarrageContext_c &c);
    static double barrageWidth(const SnvBarrageContext_c &c);
    static double barrageDx(const SnvBarrageContext_c &c);
    static double barrageDy(const SnvBarrageContext_c &c);   // StatuBar: pixels
    double screenWidth() const { return screenWidth(contextSource()); }
    double screenHeight() const { return screenHeight(contextSource()); }
    double fontSize() const { return fontSize(contextSource()); }
    double barrageHeight() const { return barrageHeight(contextSource()); }
    double barrageWidth() const { return barrageWidth(contextSource()); }
    double barrageDx() const { return barrageDx(contextSource()); }
    double barrageDy() const { return barrageDy(contextSource()); }

    static QSizeF defMeasureText(const QString &text, double fontSize);
    static qint64 defNowMs();

private:
    QObject m_timers; // owns the pending removal timers
};
