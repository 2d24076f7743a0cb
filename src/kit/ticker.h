#pragma once
// The kit's one animation ticker. Animations are values read at paint time (MyAnimValue_c: from,
// to, duration, easing); while one runs, the ticker repaints its host widget every frame. No
// widget owns a timer of its own. Tests replace the clock and step the ticker by hand.

#include "kit/theme_enums.h"

#include <QEasingCurve>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// What an animation does on screen: Repaint changes only how something looks where it is (a
// progress fill, a splash, a fade); Move changes where things are shown (a page or sheet sliding
// in, a drawer opening, a list scrolling). The automation's "still" answer waits for moves.
enum class MyTickerMotion_e { Repaint, Move };

class MyTicker_c : public QObject
{
    Q_OBJECT
public:
    static MyTicker_c &to();

    // Milliseconds of the ticker's clock (monotonic).
    qint64 now() const;
    void setClock(std::function<qint64()> clock);

    // Repaint `host` on every frame until `untilMs` (a running animation), or forever (-1:
    // loading dots, marquee) until unwatch() or the host is destroyed.
    // A host is held by a guard as well as by its address: one woken while it is being torn down
    // (after its destroyed() has gone out) is dropped once gone, and a new widget at the same
    // address starts afresh.
    // A Move with an end counts among movingHosts() until then; without one (watch) it only
    // repaints: a decoration that never stops does not move what the user points at.
    void wake(QWidget *host, qint64 untilMs, MyTickerMotion_e motion = MyTickerMotion_e::Repaint);
    void watch(QWidget *host) { wake(host, -1); }
    void unwatch(QWidget *host);
    // A host that may repaint less often than every frame (at least `ms` apart), e.g. a slow turn
    // of a large picture. Kept until the host is destroyed; 0 restores every frame.
    void setFrameInterval(QWidget *host, int ms);
    int frameInterval(const QWidget *host) const;
    // A host that repaints only what a frame changes: each of its frames calls `frame` instead of
    // repainting the whole host. Kept until the host is destroyed; an empty function restores it.
    void setFrame(QWidget *host, std::function<void()> frame);
    // The interval for an animation of `ms` that moves something `pixels` far: about four frames
    // a pixel (a step of a pixel or two needs a handful of frames, not one every 16 ms), between
    // every frame and one every 100 ms.
    static int intervalForPixels(double pixels, int ms = 300);
    // The timer's interval now: the shortest frame interval among the hosts.
    int interval() const;
    bool isWatching(const QWidget *host) const;
    // The hosts whose Move has not ended yet.
    QList<QWidget *> movingHosts() const;
    int hostCount() const;
    bool isRunning() const;

    // One frame now (tests).
    void tick();

    static constexpr int frameMs = 16;

private:
    struct Host
    {
        QPointer<QWidget> guard;
        qint64 untilMs = -1;
        qint64 paintedMs = -1; // when the ticker last repainted it
        qint64 moveUntilMs = -1; // when its last Move ends
    };
    struct Interval
    {
        QPointer<QWidget> guard;
        int ms = frameMs;
    };
    struct Frame
    {
        QPointer<QWidget> guard;
        std::function<void()> paint;
    };

    MyTicker_c();
    // The live entries of `host` (dead ones, of a widget gone from that address, are dropped).
    Host *liveHost(const QWidget *host);
    bool hasInterval(const QWidget *host) const;
    void follow(QWidget *host);
    void unfollow(QWidget *host);
    void forget(const QWidget *host);
    void syncInterval();

    QTimer *m_timer;
    QHash<const QWidget *, Host> m_hosts;
    QHash<const QWidget *, Interval> m_intervals;
    QHash<const QWidget *, Frame> m_frames;
    std::function<qint64()> m_clock;
};

class MyAnimValue_c
{
public:
    explicit MyAnimValue_c(double value = 0) : m_from(value), m_to(value) {}

    void setHost(QWidget *host) { m_host = host; }
    // What the animations of this value do on screen (Repaint unless set).
    void setMotion(MyTickerMotion_e motion) { m_motion = motion; }
    // The value now (eased); the target once the animation is over.
    double value() const;
    double target() const { return m_to; }
    bool isRunning() const;

    // Animates to `to` over `ms` when the theme store's level allows `need`; otherwise jumps.
    // Returns whether it animates.
    bool animateTo(double to, int ms, MyAnimatedLevel_e need, QEasingCurve::Type easing = QEasingCurve::OutCubic);
    void jumpTo(double to);
    // Animates whatever the level (the caller has decided already).
    void animateAlways(double to, int ms, QEasingCurve::Type easing = QEasingCurve::OutCubic);

private:
    double m_from;
    double m_to;
    qint64 m_start = 0;
    int m_duration = 0;
    QEasingCurve m_easing{QEasingCurve::OutCubic};
    QPointer<QWidget> m_host;
    MyTickerMotion_e m_motion = MyTickerMotion_e::Repaint;
};

// Whether the current theme store allows an animation needing `level` (false without a store
// only for Disable).
bool myIsAnimated(MyAnimatedLevel_e level);
