#pragma once
// The easing curves of the lyric views, as cubic Bézier curves, and a timed value read at paint
// time on the kit ticker's clock.

#include <QEasingCurve>

namespace LyricCurves {
QEasingCurve cubic(double x1, double y1, double x2, double y2);
// (0.25, 0.1, 0.25, 1.0)
const QEasingCurve &standardEase();
// (0.0, 0.0, 0.58, 1.0)
const QEasingCurve &easeOut();
// (0.42, 0.0, 0.58, 1.0)
const QEasingCurve &easeInOut();
// (0.175, 0.885, 0.32, 1.275)
const QEasingCurve &easeOutBack();
} // namespace LyricCurves

// A value that moves from one number to another over a duration; read with the ticker's clock.
class LyricTimedValue_c
{
public:
    explicit LyricTimedValue_c(double v = 0) : m_from(v), m_to(v) {}
    double value() const;
    // The value with the same progress through another curve (one timing, two looks).
    double valueWith(const QEasingCurve &curve) const;
    double target() const { return m_to; }
    bool running() const;
    // The ticker time at which the animation ends.
    qint64 endsAt() const { return m_start + m_duration; }
    void animateTo(double to, int ms, const QEasingCurve &curve);
    void jumpTo(double v);
    // Moves the value and its target by `d` without restarting.
    void shift(double d);

private:
    double m_from;
    double m_to;
    qint64 m_start = 0;
    int m_duration = 0;
    QEasingCurve m_curve;
};
