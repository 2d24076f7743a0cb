/*
 * Keeps a colour as hue, saturation, value and alpha, paints it as a ring and a square with two
 * marks, and changes it by mouse. Painting and hit testing share the same geometry methods, so a
 * mark stands where a press would pick its value. A press decides which part is grabbed, follow()
 * turns positions into values for as long as the grab lasts, and the release ends it. setColor()
 * changes the state without calling onChange.
 */
#include "kit/colour/colour_wheel.h"

#include "kit/kit_env.h"
#include "kit/theme.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {
// The room between the ring and the square, and the mark's size.
constexpr double wheelGap = 6;
constexpr double markRadius = 6;
} // namespace

MyColorWheel::MyColorWheel(QColor color, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"colorWheel"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::CrossCursor);
    setColor(color);
}

QColor MyColorWheel::color() const
{
    // hueAt() can round up to a full 360 just below the axis; the fmod turns that into 0, the same
    // red.
    QColor c = QColor::fromHsvF(float(std::fmod(m_hue, 360.0) / 360.0), float(m_sat), float(m_val));
    c.setAlpha(m_alpha);
    return c;
}

void MyColorWheel::setColor(QColor c)
{
    const QColor hsv = c.toHsv();
    // A grey has no hue and QColor reports -1. Keeping the old hue leaves the square in its colour
    // while the saturation is 0.
    if (hsv.hsvHueF() >= 0)
        m_hue = hsv.hsvHueF() * 360.0;
    m_sat = hsv.hsvSaturationF();
    m_val = hsv.valueF();
    m_alpha = c.alpha();
    update();
}

QSize MyColorWheel::sizeHint() const
{
    // One spare pixel on either side for the smoothed edge: 190 gives 192.
    const int side = int(std::ceil(diameter)) + 2;
    return {side, side};
}

QPointF MyColorWheel::centre() const
{
    return QRectF(rect()).center();
}

QRectF MyColorWheel::square() const
{
    // The square's corners touch a circle of this radius: 95 - 16 - 6 = 73, so half a side is 73 /
    // 1.414, about 51.6, and the gap of 6 is left at the corners.
    const double inner = outerRadius() - ringWidth - wheelGap;
    const double half = inner / std::numbers::sqrt2;
    const QPointF c = centre();
    return QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half);
}

double MyColorWheel::hueAt(QPointF pos) const
{
    const QPointF d = pos - centre();
    // y grows downwards in a widget, so it is negated: a point straight above the centre gives 90.
    // atan2 returns -180 to 180, and the negative half is moved to 180 to 360.
    double deg = std::atan2(-d.y(), d.x()) * 180.0 / std::numbers::pi;
    if (deg < 0)
        deg += 360.0;
    return deg;
}

QPointF MyColorWheel::ringPointOf(double hue) const
{
    const double rad = hue * std::numbers::pi / 180.0;
    // The middle of the band, 95 - 8 = 87 from the centre. The negated sine matches hueAt(), so
    // the two undo each other.
    const double mid = outerRadius() - ringWidth / 2;
    return centre() + QPointF(std::cos(rad) * mid, -std::sin(rad) * mid);
}

QPointF MyColorWheel::squarePointOf(double sat, double val) const
{
    const QRectF sq = square();
    return {sq.left() + sat * sq.width(), sq.top() + (1 - val) * sq.height()};
}

void MyColorWheel::paintTo(QPainter &p) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    const double outer = outerRadius();
    const double inner = outer - ringWidth;
    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    ring.addEllipse(c, inner, inner);
    ring.setFillRule(Qt::OddEvenFill);
    // The conical gradient runs counter-clockwise on screen from the right, as hueAt reads it.
    QConicalGradient hues(c, 0);
    // Twelve hues 30 degrees apart; the thirteenth stop is red again, so the ring closes without a
    // seam.
    for (int i = 0; i <= 12; ++i)
        hues.setColorAt(i / 12.0, QColor::fromHsvF(float((i % 12) / 12.0), 1.0f, 1.0f));
    p.fillPath(ring, hues);

    const QRectF sq = square();
    // Three layers make the square: the pure hue, white fading out to the right for saturation,
    // black growing downwards for value. Black has to come last, or the bottom left would be white
    // where the value is 0.
    p.fillRect(sq, QColor::fromHsvF(float(std::fmod(m_hue, 360.0) / 360.0), 1.0f, 1.0f));
    QLinearGradient white(sq.topLeft(), sq.topRight());
    white.setColorAt(0, QColor(255, 255, 255, 255));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(sq, white);
    QLinearGradient black(sq.topLeft(), sq.bottomLeft());
    black.setColorAt(0, QColor(0, 0, 0, 0));
    black.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(sq, black);
    p.setPen(QPen(MyKit_c::theme().innerLineColor, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(sq);

    // The marks: a white ring with a dark edge, so that it shows on any colour.
    auto mark = [&p](QPointF at) {
        p.setBrush(Qt::NoBrush);
        // The dark line is 3.5 wide and the white one over it 2, which leaves 0.75 of dark on
        // either side.
        p.setPen(QPen(QColor(0, 0, 0, 160), 3.5));
        p.drawEllipse(at, markRadius, markRadius);
        p.setPen(QPen(QColor(255, 255, 255), 2));
        p.drawEllipse(at, markRadius, markRadius);
    };
    mark(ringPointOf(m_hue));
    mark(squarePointOf(m_sat, m_val));
    p.restore();
}

void MyColorWheel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintTo(p);
}

void MyColorWheel::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPointF pos = e->position();
    const QPointF d = pos - centre();
    // The ring takes distances from 76 to 98. With its slack of 3 the square's corners reach about
    // 77.2, so the two overlap there and the ring, tested first, wins.
    const double dist = std::hypot(d.x(), d.y());
    // A little slack outside the ring and the square, where a hand aims at their edge.
    if (dist >= outerRadius() - ringWidth - wheelGap / 2 && dist <= outerRadius() + 3)
        m_grab = Grab::Ring;
    else if (square().adjusted(-wheelGap / 2, -wheelGap / 2, wheelGap / 2, wheelGap / 2).contains(pos))
        m_grab = Grab::Square;
    else
        m_grab = Grab::None;
    if (m_grab == Grab::None) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();
    follow(pos);
}

void MyColorWheel::mouseMoveEvent(QMouseEvent *e)
{
    if (m_grab == Grab::None) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    e->accept();
    follow(e->position());
}

void MyColorWheel::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_grab == Grab::None || e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    // Needs m_grab, so it runs before the reset. onChangeEnd follows even when the press changed
    // nothing.
    follow(e->position());
    m_grab = Grab::None;
    if (onChangeEnd)
        onChangeEnd(color());
}

void MyColorWheel::follow(QPointF pos)
{
    // Starts from the present values: a drag on the ring changes the hue alone, one in the square
    // leaves the hue.
    double hue = m_hue, sat = m_sat, val = m_val;
    if (m_grab == Grab::Ring) {
        hue = hueAt(pos);
    } else if (m_grab == Grab::Square) {
        const QRectF sq = square();
        // A drag may leave the square; the clamp holds the mark at the nearest edge.
        sat = std::clamp((pos.x() - sq.left()) / sq.width(), 0.0, 1.0);
        val = std::clamp(1.0 - (pos.y() - sq.top()) / sq.height(), 0.0, 1.0);
    } else {
        return;
    }
    // A release where the last move was reports nothing new.
    if (hue == m_hue && sat == m_sat && val == m_val)
        return;
    // Stored before the report, as color() is built from these fields.
    m_hue = hue;
    m_sat = sat;
    m_val = val;
    update();
    if (onChange)
        onChange(color());
}
