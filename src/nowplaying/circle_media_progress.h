#pragma once
// The progress rings drawn around a cover: an outer ring for the cached fraction and an inner
// one for the play position, both following process-wide targets.
//
//   auto *rings = new CircleMediaProgress(coverView);

#include "core/stream.h"
#include "kit/ticker.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

class QPainter;

// A stroked arc with round caps on the largest centred square, growing from the bottom centre
// symmetrically towards the top.
class CircleProgressPaint
{
public:
    CircleProgressPaint(double sweep, QColor color, double baseStrokeWidth);
    double sweep;
    QColor color;
    double baseStrokeWidth;

    double strokeWidth() const;
    // Radians, clockwise from three o'clock with y down.
    double startAngle() const;
    // The square the arc lies on (its stroke inside `size`).
    QRectF arcRect(const QSizeF &size) const;
    void paint(QPainter &p, const QSizeF &size) const;
};

// One shared progress value that rings animate towards.
class CircleProgressTarget_c
{
public:
    explicit CircleProgressTarget_c(double value) : target(value, true) {}
    Streamzq_c<double> target;
    // Whether followers animate (the animation level allows Low), sampled at every ring build.
    static bool &animate();
};

class MyCircleProgress : public QWidget
{
    Q_OBJECT
public:
    MyCircleProgress(QWidget *child, QColor color, std::function<CircleProgressTarget_c &()> controller,
                     QWidget *parent = nullptr);
    double value() const { return m_value.value(); }
    double target() const { return m_value.target(); }
    QWidget *child() const { return m_child; }
    QSize sizeHint() const override;
    // The ticker's interval for the animation of a step `pixels` long along the ring.
    static int frameIntervalFor(double pixels);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QWidget *m_child;
    QColor m_color;
    MyAnimValue_c m_value;
    StreamzqSubscriptions_c m_subs;
    QImage m_arc; // the arc as last drawn, and what it was drawn for
    QString m_arcKey;
};

class CircleMediaProgress : public QWidget
{
    Q_OBJECT
public:
    explicit CircleMediaProgress(QWidget *child, QWidget *parent = nullptr);
    // The outer ring's target: the player's cached fraction.
    static CircleProgressTarget_c &cacheController();
    // The inner ring's target: whole seconds of the throttled position over whole seconds of
    // the duration (0 under 1 s).
    static CircleProgressTarget_c &playController();
    static double playFraction(qint64 positionMs, qint64 durationMs);
    MyCircleProgress *outer() const { return m_outer; }
    MyCircleProgress *inner() const { return m_inner; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    MyCircleProgress *m_outer = nullptr;
    MyCircleProgress *m_inner = nullptr;
};
