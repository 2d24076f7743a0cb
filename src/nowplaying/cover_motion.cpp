/*
 * Derives the cover animations' values from the ticker's clock when asked, with no per-frame
 * state. A loop either runs, as a base plus elapsed periods, or settles along a curve from its
 * value at the switch; ctrl() moves three shared loops between these modes. drive() looks at the
 * modes once per call, so it has to run again after ctrl().
 */
#include "nowplaying/cover_motion.h"

#include "kit/ticker.h"

#include <QWidget>

#include <cmath>

double CoverLoop_c::value() const
{
    const qint64 now = MyTicker_c::to().now();
    if (m_loop) {
        // From base 0.75, 7500 ms into a 15000 ms period gives 1.25, kept as 0.25.
        const double v = m_base + double(now - m_start) / std::max(1, m_period);
        return v - std::floor(v);
    }
    if (m_ms <= 0 || now - m_start >= m_ms) {
        const double v = m_to;
        // A settle to 1.0 ends as 0, the same angle.
        return v >= 1.0 ? v - std::floor(v) : v;
    }
    const double t = std::clamp(double(now - m_start) / m_ms, 0.0, 1.0);
    return m_from + (m_to - m_from) * m_curve.valueForProgress(t);
}

void CoverLoop_c::play()
{
    if (m_loop)
        return;
    // Read before m_start and m_loop change, since value() depends on both; the turn then goes on
    // without a jump.
    m_base = value();
    m_start = MyTicker_c::to().now();
    m_loop = true;
}

void CoverLoop_c::settle(double to, int ms, QEasingCurve curve)
{
    m_from = value();
    m_loop = false;
    m_to = to;
    m_ms = ms;
    m_curve = curve;
    m_start = MyTicker_c::to().now();
}

qint64 CoverLoop_c::settleEnd() const { return m_loop || m_ms <= 0 ? 0 : m_start + m_ms; }

void CoverLoop_c::reset()
{
    m_loop = false;
    m_base = m_from = m_to = 0;
    m_ms = 0;
    m_start = 0;
}

CoverLoop_c &CoverMotion_c::rotation()
{
    static CoverLoop_c l(15000);
    return l;
}

CoverLoop_c &CoverMotion_c::wave()
{
    static CoverLoop_c l(5000);
    return l;
}

CoverLoop_c &CoverMotion_c::rectRotation()
{
    static CoverLoop_c l(15000);
    return l;
}

void CoverMotion_c::ctrl(bool playing)
{
    if (playing) {
        rotation().play();
        wave().play();
        rectRotation().play();
        return;
    }
    // Already settling or still: a repeated stop changes nothing.
    if (!rotation().looping() && !wave().looping() && !rectRotation().looping())
        return;
    // A turn at 0.7 runs on to 1.0, one at 0.3 goes back to 0.
    const double turn = rotation().value();
    rotation().settle(turn > 0.5 ? 1.0 : 0.0, 2000, QEasingCurve(QEasingCurve::OutBounce));
    rectRotation().settle(0.0, 700, QEasingCurve(QEasingCurve::OutCubic));
    // The slow-middle curve: fast at both ends.
    QEasingCurve slowMiddle(QEasingCurve::BezierSpline);
    slowMiddle.addCubicBezierSegment(QPointF(0.15, 0.85), QPointF(0.85, 0.15), QPointF(1, 1));
    wave().settle(0.0, 650, slowMiddle);
}

void CoverMotion_c::drive(QWidget *host, bool visible)
{
    MyTicker_c &t = MyTicker_c::to();
    t.unwatch(host);
    if (!visible)
        return;
    if (rotation().looping() || wave().looping() || rectRotation().looping()) {
        t.watch(host);
        return;
    }
    // Still a past time once a settle is over, hence the comparison with now.
    const qint64 end = std::max({rotation().settleEnd(), wave().settleEnd(), rectRotation().settleEnd()});
    if (end > t.now())
        t.wake(host, end);
}

void CoverMotion_c::resetForTest()
{
    rotation().reset();
    wave().reset();
    rectRotation().reset();
}
