/*
 * Builds cubic easing curves and computes a value moving between two numbers. Nothing is stepped:
 * each read works out progress from the ticker's current time, so a running value costs nothing
 * between reads. The four named curves are built on first use and then shared.
 */
#include "lyrics/lyric_curves.h"

#include "kit/ticker.h"

#include <algorithm>

QEasingCurve LyricCurves::cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return c;
}

const QEasingCurve &LyricCurves::standardEase()
{
    static const QEasingCurve c = cubic(0.25, 0.1, 0.25, 1.0);
    return c;
}

const QEasingCurve &LyricCurves::easeOut()
{
    static const QEasingCurve c = cubic(0.0, 0.0, 0.58, 1.0);
    return c;
}

const QEasingCurve &LyricCurves::easeInOut()
{
    static const QEasingCurve c = cubic(0.42, 0.0, 0.58, 1.0);
    return c;
}

const QEasingCurve &LyricCurves::easeOutBack()
{
    static const QEasingCurve c = cubic(0.175, 0.885, 0.32, 1.275);
    return c;
}

double LyricTimedValue_c::value() const
{
    return valueWith(m_curve);
}

double LyricTimedValue_c::valueWith(const QEasingCurve &curve) const
{
    // Covers values that never moved or were jumped, and keeps zero out of the division below.
    if (m_duration <= 0)
        return m_to;
    const qint64 now = MyTicker_c::to().now();
    const double p = std::clamp(double(now - m_start) / double(m_duration), 0.0, 1.0);
    if (p >= 1)
        return m_to;
    // Only the time is clamped: easeOutBack rises above 1 on its way, so the result can pass m_to
    // before settling.
    return m_from + (m_to - m_from) * curve.valueForProgress(p);
}

bool LyricTimedValue_c::running() const
{
    return m_duration > 0 && MyTicker_c::to().now() < m_start + m_duration;
}

void LyricTimedValue_c::animateTo(double to, int ms, const QEasingCurve &curve)
{
    // Must come first, while the old fields are intact: a restart midway then continues from the
    // current value without a jump.
    m_from = value();
    m_to = to;
    m_start = MyTicker_c::to().now();
    m_duration = std::max(0, ms);
    m_curve = curve;
}

void LyricTimedValue_c::jumpTo(double v)
{
    m_from = m_to = v;
    m_duration = 0;
}

void LyricTimedValue_c::shift(double d)
{
    m_from += d;
    m_to += d;
}
