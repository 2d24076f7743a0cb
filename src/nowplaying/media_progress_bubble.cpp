/*
 * Places and paints the preview shown over the seek bar: a time label and, when a frame is given,
 * a curve panel above it. The bubble's constructor measures the label, works out the rectangles,
 * hands the frame to the shared chart state and only then creates the view, whose constructor
 * registers itself as that state's host. On each paint the view asks the state for blended values,
 * so the animation outlives a single bubble. Blending works from a snapshot of the shown values,
 * which setTarget takes before it replaces the target.
 */
#include "nowplaying/media_progress_bubble.h"

#include "kit/decoration.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Used both for the animation and for the end time kept in m_endMs, so the two agree.
constexpr int chartChangeMs = 150;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

bool isLightTheme()
{
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return !s || s->isLight();
}

MyBoxShadow chartShadow()
{
    return MyBoxShadow::units(isLightTheme() ? QColor(60, 70, 90, 40) : QColor(0, 0, 0, 110), {0, 6}, 40);
}

MyTextStyle timeLabelStyle() { return MyTextStyle::main(42, QColor(Qt::white)); }

} // namespace

// ---- rules

std::optional<int> MediaProgressChart_c::dotIndex(qsizetype n, double fraction)
{
    // Tested before the cast below, because converting NaN to an integer is undefined.
    if (n <= 0 || !std::isfinite(fraction))
        return std::nullopt;
    // With 200 points, 0.5 gives 100; 1.0 gives 200, which the outer clamp brings back to 199.
    return int(std::clamp<qsizetype>(qsizetype(double(n) * std::clamp(fraction, 0.0, 1.0)), 0, n - 1));
}

std::optional<int> MediaProgressChart_c::playIndex(qsizetype n, qint64 positionMs, qint64 durationMs)
{
    if (n <= 0 || durationMs <= 0)
        return std::nullopt;
    // Multiplying first keeps the precision of the whole-number division: 200 points at 61000 of
    // 240000 ms give 50, while dividing first would give 0. A negative position counts as 0.
    const qint64 i = qint64(n) * std::max<qint64>(positionMs, 0) / durationMs;
    if (i >= n)
        return std::nullopt;
    return int(i);
}

double MediaProgressChart_c::upperBound(const QList<double> &points)
{
    // Starting at 1 gives an empty or all-zero list a bound that can be divided by.
    double m = 1.0;
    for (double v : points)
        m = std::max(m, v);
    return m;
}

// ---- shared state

MediaProgressChart_c &MediaProgressChart_c::shared()
{
    static MediaProgressChart_c s;
    return s;
}

double MediaProgressChart_c::progress() const { return std::clamp(m_t.value(), 0.0, 1.0); }

void MediaProgressChart_c::setTarget(Frame frame)
{
    // Setting an equal frame again must not restart a running change from progress 0.
    if (frame == m_to)
        return;
    // Start from what is shown now (an earlier change may still be running).
    std::vector<double> from;
    // Points blend pairwise by index, so a different count leaves the snapshot empty and the new
    // curve appears at once.
    if (!m_to.points.isEmpty() && m_to.points.size() == frame.points.size()) {
        from.resize(std::size_t(m_to.points.size()));
        // shownValue reads m_to, m_fromPoints and the progress, so the snapshot has to be complete
        // before any of them is overwritten below.
        for (int i = 0; i < int(from.size()); ++i)
            from[std::size_t(i)] = shownValue(i);
    }
    const bool sameCount = !from.empty();
    // The dot and play line are measured in point indexes, which mean other places once the count
    // changes; without a start value they appear directly at their target.
    m_fromDot = sameCount ? shownDotX() : std::nullopt;
    m_fromPlay = sameCount ? shownPlayX() : std::nullopt;
    // For a new count the scale starts at its final value, so the curve does not stretch while it
    // appears.
    m_fromUpper = sameCount ? shownUpperBound() : upperBound(frame.points);
    m_fromPoints = std::move(from);
    m_to = std::move(frame);
    // Rewinding comes after the snapshot; done earlier, the shown values would fall back to the
    // start of the previous change.
    m_t.jumpTo(0);
    if (m_t.animateTo(1, chartChangeMs, MyAnimatedLevel_e::Low, QEasingCurve::Linear))
        m_endMs = MyTicker_c::to().now() + chartChangeMs;
}

void MediaProgressChart_c::setHost(QWidget *host)
{
    m_t.setHost(host);
    // A chart that takes over a running change is repainted until its end.
    if (host && m_t.isRunning())
        MyTicker_c::to().wake(host, m_endMs);
}

// Halfway through a change from 10 to 20 this gives 15. An index outside the target gives 0.
double MediaProgressChart_c::shownValue(int i) const
{
    if (i < 0 || i >= m_to.points.size())
        return 0;
    const double to = m_to.points[i];
    if (m_fromPoints.size() != std::size_t(m_to.points.size()))
        return to;
    return lerp(m_fromPoints[std::size_t(i)], to, progress());
}

std::optional<double> MediaProgressChart_c::shownDotX() const
{
    if (!m_to.dot)
        return std::nullopt;
    return m_fromDot ? lerp(*m_fromDot, *m_to.dot, progress()) : double(*m_to.dot);
}

std::optional<double> MediaProgressChart_c::shownPlayX() const
{
    if (!m_to.play)
        return std::nullopt;
    return m_fromPlay ? lerp(*m_fromPlay, *m_to.play, progress()) : double(*m_to.play);
}

double MediaProgressChart_c::shownUpperBound() const { return lerp(m_fromUpper, upperBound(m_to.points), progress()); }

void MediaProgressChart_c::reset()
{
    m_to = {};
    m_fromPoints.clear();
    m_fromDot.reset();
    m_fromPlay.reset();
    m_fromUpper = 1;
    m_t.setHost(nullptr);
    // Progress 1 means that the target is shown as it is, with nothing left to blend.
    m_t.jumpTo(1);
}

// ---- the chart panel

MediaProgressChartView::MediaProgressChartView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"mediaProgressChart"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    MediaProgressChart_c::shared().setHost(this);
}

double MediaProgressChartView::shadowPad()
{
    const MyBoxShadow s = chartShadow();
    // Three sigmas hold practically all of a Gaussian blur. The larger offset is applied on all
    // four sides, so the panel stays centred in the widget.
    return std::ceil(s.blurSigma() * 3 + std::max(std::abs(s.offset().x()), std::abs(s.offset().y())) + s.spreadRadius());
}

QRectF MediaProgressChartView::panelRect() const
{
    const double pad = shadowPad();
    return QRectF(rect()).adjusted(pad, pad, -pad, -pad);
}

void MediaProgressChartView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MyTheme_c &theme = MyKit_c::theme();
    const QRectF panel = panelRect();
    MyBoxDecoration_c d;
    d.color = theme.contentDecoration.blockColor;
    d.borderRadius = MyBorderRadius::circular({30});
    d.boxShadow = {chartShadow()};
    MyDecorationPainter::paint(p, panel, d);

    const MediaProgressChart_c &c = MediaProgressChart_c::shared();
    const int n = int(c.target().points.size());
    // Without points only the panel is painted; front() and back() below need at least one.
    if (n == 0)
        return;
    const QRectF box = panel.adjusted(r(30), r(40), -r(30), -r(30));
    const double upper = std::max(1.0, c.shownUpperBound());
    // Dividing by n, not n - 1, matches dotIndex: with 4 points, fraction 0.5 picks point 2, drawn
    // at half the width. The last point therefore lies one step before the right edge.
    auto xAt = [&](double i) { return box.left() + box.width() * i / double(n); };
    auto yAt = [&](double v) { return box.bottom() - box.height() * std::clamp(v / upper, 0.0, 1.0); };
    m_shown.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        m_shown[std::size_t(i)] = QPointF(xAt(i), yAt(c.shownValue(i)));

    // A curve through the points (cubic pieces with Catmull-Rom tangents, kept inside the box).
    QPainterPath line;
    line.moveTo(m_shown.front());
    // Indexes past either end repeat the end point, so the first and last pieces get a tangent
    // without a neighbour there.
    auto at = [&](int i) { return m_shown[std::size_t(std::clamp(i, 0, n - 1))]; };
    for (int i = 0; i + 1 < n; ++i) {
        QPointF c1 = at(i) + (at(i + 1) - at(i - 1)) / 6.0;
        QPointF c2 = at(i + 1) - (at(i + 2) - at(i)) / 6.0;
        // A cubic piece stays within the hull of its four control points, so limiting their
        // heights keeps a steep curve from overshooting the box.
        c1.setY(std::clamp(c1.y(), box.top(), box.bottom()));
        c2.setY(std::clamp(c2.y(), box.top(), box.bottom()));
        line.cubicTo(c1, c2, at(i + 1));
    }
    const QColor from = theme.accentColor;
    const QColor to = isLightTheme() ? QColor(0xFF, 0x99, 0xCC) : QColor(0xCC, 0x99, 0xFF);
    QLinearGradient stroke(box.left(), 0, box.right(), 0);
    stroke.setColorAt(0, from);
    stroke.setColorAt(1, to);

    // The area is closed on a copy; closing the line itself would also stroke the sides and the
    // bottom.
    QPainterPath area = line;
    area.lineTo(m_shown.back().x(), box.bottom());
    area.lineTo(m_shown.front().x(), box.bottom());
    area.closeSubpath();
    QLinearGradient fill(0, box.top(), 0, box.bottom());
    QColor top = from;
    top.setAlphaF(0.45f);
    QColor bottom = to;
    bottom.setAlphaF(0.05f);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(area, fill);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(stroke), r(5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);

    // A place between two points takes the value between them (the values are exact at points).
    auto pointAt = [&](double x) {
        // During a change x can be fractional: 2.25 lies a quarter of the way from point 2 to
        // point 3. At the last point both indexes are the same.
        const int i = std::clamp(int(std::floor(x)), 0, n - 1);
        const int j = std::min(i + 1, n - 1);
        const double f = std::clamp(x - i, 0.0, 1.0);
        return QPointF(xAt(x), lerp(m_shown[std::size_t(i)].y(), m_shown[std::size_t(j)].y(), f));
    };
    if (const auto play = c.shownPlayX()) {
        const QPointF pt = pointAt(*play);
        QColor lc = theme.textMainColor;
        lc.setAlphaF(0.7f);
        p.setPen(QPen(lc, std::max(1.5, r(6)), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pt, QPointF(pt.x(), box.bottom()));
    }
    // Drawn after the play line, so the dot covers it where the two meet.
    if (const auto dot = c.shownDotX()) {
        const QPointF pt = pointAt(*dot);
        p.setPen(QPen(theme.contentDecoration.blockColor, r(5)));
        p.setBrush(from);
        p.drawEllipse(pt, r(14), r(14));
    }
}

// ---- the time label

MediaProgressTimeLabel::MediaProgressTimeLabel(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text))
{
    setObjectName(u"mediaProgressTime"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

QSize MediaProgressTimeLabel::sizeHint() const
{
    // Slim vertical padding: the label ends above the bar's track.
    const QSizeF s = MyTextPainter::measure(m_text, timeLabelStyle());
    // Rounded up so that the text is not cut by a fraction of a pixel.
    return QSize(int(std::ceil(s.width() + 2 * r(15))), int(std::ceil(s.height() + 2 * r(4))));
}

void MediaProgressTimeLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(0xFF66CCFF));
    p.drawRoundedRect(QRectF(rect()), r(15), r(15));
    MyTextPainter::paint(p, QRectF(rect()), m_text, timeLabelStyle(), Qt::AlignCenter, 1, false);
}

// ---- the bubble

MediaProgressBubble::Place MediaProgressBubble::place(bool withChart, QSizeF labelSize, double pointerX, double left,
                                                      double top, double barWidth)
{
    // Taking a design unit as one pixel, left 100, top 500 and pointer 250 put the label at x 220;
    // its y is 420 alone, or 410 under a panel that spans 100 to 400.
    Place pl;
    const double x0 = left - r(30);
    const double marginLeft = pointerX > left ? pointerX - left : 0;
    if (!withChart) {
        const double y0 = top - r(90);
        pl.label = QRectF(QPointF(x0 + marginLeft, y0 + r(10)), labelSize);
        pl.geometry = pl.label;
        return pl;
    }
    const double y0 = top - r(400);
    pl.panel = QRectF(x0, y0, std::max(0.0, barWidth) + r(60), r(300));
    pl.label = QRectF(QPointF(x0 + marginLeft, pl.panel.bottom() + r(10)), labelSize);
    const double pad = MediaProgressChartView::shadowPad();
    // The widget has to include the shadow's margin, since a child widget cannot paint outside its
    // parent.
    pl.geometry = pl.panel.adjusted(-pad, -pad, pad, pad).united(pl.label);
    return pl;
}

MediaProgressBubble::MediaProgressBubble(const QString &text, std::optional<MediaProgressChart_c::Frame> chart,
                                         double pointerX, double left, double top, double barWidth, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"mediaProgressBubble"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The label comes first because its size hint is an input to the placement.
    m_label = new MediaProgressTimeLabel(text, this);
    m_place = place(chart.has_value(), m_label->sizeHint(), pointerX, left, top, barWidth);
    // Rounded outwards to whole pixels. The children are shifted by this rounded origin, not the
    // fractional one, so they keep their intended window position.
    const QRect g = m_place.geometry.toAlignedRect();
    const QPointF origin = g.topLeft();
    setGeometry(g);
    m_label->setGeometry(m_place.label.translated(-origin).toRect());
    if (chart) {
        // The target is set before the view exists, so that setHost, called in the view's
        // constructor, finds the change already running and keeps the view repainted until it
        // ends.
        MediaProgressChart_c::shared().setTarget(std::move(*chart));
        m_chart = new MediaProgressChartView(this);
        const double pad = MediaProgressChartView::shadowPad();
        // Grown by the same pad that panelRect() takes off again, so the painted panel lands on
        // m_place.panel.
        m_chart->setGeometry(m_place.panel.adjusted(-pad, -pad, pad, pad).translated(-origin).toRect());
        m_label->raise(); // over the panel's shadow
    }
}
