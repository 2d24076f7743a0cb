#pragma once
// The seek bar's preview bubble with the song's waveform: a time label that follows the pointer
// and, above it, a chart panel of the waveform's points with a dot under the dragged point and a
// vertical line at the play position. The kit builds a new bubble for every pointer position;
// the chart's values live in one shared state, so a change moves on from what the previous
// bubble showed (150 ms, linear) instead of starting over.
//
//   with the chart:     the panel at (left - 30, top - 400), bar width + 60 by 300; the label
//                       10 below it, at x = left - 30 + (pointer - left)
//   without it:         the label alone at (left - 30 + (pointer - left), top - 90 + 10)
// (design units; left and top are the bar's track in window coordinates; a pointer left of the
// track counts as at its left edge).

#include "kit/ticker.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <optional>
#include <vector>

// The chart's rules and its shared, animated values.
class MediaProgressChart_c
{
public:
    // The point under a fraction: trunc(n * fraction), the last point for 1; none without points.
    static std::optional<int> dotIndex(qsizetype n, double fraction);
    // The point of the play position: n * position / duration in whole numbers; none without a
    // duration or past the last point.
    static std::optional<int> playIndex(qsizetype n, qint64 positionMs, qint64 durationMs);
    // The chart's upper bound: the largest value, at least 1.
    static double upperBound(const QList<double> &points);

    struct Frame
    {
        QList<double> points;
        std::optional<int> dot;
        std::optional<int> play;
        friend bool operator==(const Frame &, const Frame &) = default;
    };

    // The one state every bubble's chart paints.
    static MediaProgressChart_c &shared();

    // A new target moves from the values shown now over 150 ms, linearly (by the animation level);
    // the same target again changes nothing.
    void setTarget(Frame frame);
    const Frame &target() const { return m_to; }
    // The chart that paints these values now: it is repainted while the change runs.
    void setHost(QWidget *host);
    bool isRunning() const { return m_t.isRunning(); }

    // The values at paint time: a point (blended from the previous points when their count is the
    // same), the dot's and the play line's place in point units, and the upper bound shown.
    double shownValue(int i) const;
    std::optional<double> shownDotX() const;
    std::optional<double> shownPlayX() const;
    double shownUpperBound() const;

    // Tests: nothing shown, no animation.
    void reset();

private:
    double progress() const;
    Frame m_to;
    std::vector<double> m_fromPoints; // empty: no blend
    std::optional<double> m_fromDot;
    std::optional<double> m_fromPlay;
    double m_fromUpper = 1;
    MyAnimValue_c m_t{1};
    qint64 m_endMs = 0;
};

// The chart panel: the theme's content colour with a soft shadow around it (the widget is larger
// than the panel by shadowPad() on each side), the curve with its gradient and filled area, the
// dot and the play line.
class MediaProgressChartView : public QWidget
{
    Q_OBJECT
public:
    explicit MediaProgressChartView(QWidget *parent = nullptr);
    static double shadowPad();
    // The panel inside the widget.
    QRectF panelRect() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::vector<QPointF> m_shown; // the curve's points in pixels, kept between frames
};

// White text of size 42 on a rounded light-blue label.
class MediaProgressTimeLabel : public QWidget
{
    Q_OBJECT
public:
    explicit MediaProgressTimeLabel(QString text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
};

class MediaProgressBubble : public QWidget
{
    Q_OBJECT
public:
    // Window coordinates: the whole bubble, the chart panel (empty without the chart) and the
    // label.
    struct Place
    {
        QRectF geometry;
        QRectF panel;
        QRectF label;
    };
    static Place place(bool withChart, QSizeF labelSize, double pointerX, double left, double top, double barWidth);

    // Without `chart` the label alone; with it the shared chart state shows `chart`.
    MediaProgressBubble(const QString &text, std::optional<MediaProgressChart_c::Frame> chart, double pointerX,
                        double left, double top, double barWidth, QWidget *parent = nullptr);

    MediaProgressChartView *chart() const { return m_chart; }
    MediaProgressTimeLabel *label() const { return m_label; }
    const Place &placed() const { return m_place; }

private:
    MediaProgressChartView *m_chart = nullptr;
    MediaProgressTimeLabel *m_label = nullptr;
    Place m_place;
};
