/*
 * Draws a colour as a rounded square and turns a click or a key into a call of onTap. Painting
 * goes through paintTo, which takes its line widths from the rectangle given, so a painter other
 * than the widget's own can be used too. A press sets m_pressed and the release decides whether it
 * was a tap; the keys call onTap directly. Without onTap the chip is a plain display and passes
 * input on to QWidget.
 */
#include "kit/colour/colour_chip.h"

#include "kit/colour/colour_paint.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

MyColorChip::MyColorChip(QColor color, int size, int radius, std::function<void()> tap, QWidget *parent)
    : QWidget(parent), sizeUnits(size), radiusUnits(radius), onTap(std::move(tap)), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Decided once, here: a chip given its onTap later needs the cursor and focus policy set by
    // whoever assigns it.
    if (onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
}

void MyColorChip::setColor(QColor c)
{
    // The comparison includes alpha, so a change of opacity alone repaints too.
    if (c.rgba() == m_color.rgba())
        return;
    m_color = c;
    update();
}

void MyColorChip::setSelected(bool on)
{
    if (on == m_selected)
        return;
    m_selected = on;
    update();
}

QSize MyColorChip::sizeHint() const
{
    const int side = std::max(1, int(std::round(r(sizeUnits))));
    return {side, side};
}

void MyColorChip::paintTo(QPainter &p, const QRectF &rect) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Capped at half the width: a radius of 30 on a 40 pixel square becomes 20, a circle.
    const double radius = std::min(r(radiusUnits), rect.width() / 2);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    if (m_color.alpha() < 255)
        MyColorPaint_c::checkers(p, shape, std::max(3.0, rect.width() / 8));
    p.fillPath(shape, m_color);
    // A hairline keeps a colour close to the sheet's own visible.
    p.setPen(QPen(MyKit_c::theme().innerLineColor, 1));
    p.drawPath(shape);
    if (m_selected) {
        const QColor mark = MyColorPaint_c::markOn(m_color);
        const double w = std::max(2.0, rect.width() / 18);
        p.setPen(QPen(mark, w));
        // At a width of 36 the line is 2 and the inset 3; the corner radius shrinks by the same 3,
        // so the ring runs parallel to the edge.
        const double inset = w * 1.5;
        const QRectF ring = rect.adjusted(inset, inset, -inset, -inset);
        const double ringRadius = std::max(0.0, radius - inset);
        p.drawRoundedRect(ring, ringRadius, ringRadius);
        // The tick, in the middle third.
        const QPointF c = rect.center();
        const double s = rect.width() / 6;
        QPainterPath tick;
        tick.moveTo(c + QPointF(-s, 0));
        tick.lineTo(c + QPointF(-s / 3, s * 0.7));
        tick.lineTo(c + QPointF(s, -s * 0.6));
        p.setPen(QPen(mark, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    p.restore();
}

void MyColorChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Half a pixel inwards, so that the 1 pixel outline lies within the widget instead of being
    // cut in half at its border.
    paintTo(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void MyColorChip::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && onTap) {
        m_pressed = true;
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void MyColorChip::mouseReleaseEvent(QMouseEvent *e)
{
    const bool tap = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    // Cleared on the release of any button and before onTap runs, so no press is left over for a
    // later release.
    m_pressed = false;
    if (tap && onTap) {
        e->accept();
        onTap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void MyColorChip::keyPressEvent(QKeyEvent *e)
{
    if (onTap && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        onTap();
        return;
    }
    QWidget::keyPressEvent(e);
}
