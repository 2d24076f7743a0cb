/*
 * Shows a colour's alpha as a thumb on a track and lets the mouse change it. track() is the base
 * of everything: alphaAt() maps a position on it to an alpha, xOf() maps back, and painting uses
 * the same rectangle. A left press starts a drag, follow() applies positions to the alpha of
 * m_color, and the release reports the end. setColor() changes the display without calling
 * onChange.
 */
#include "kit/colour/opacity_bar.h"

#include "kit/colour/colour_paint.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The thumb's diameter: 80 design units, at least 22 pixels (a hand can hold it).
double thumbSide()
{
    return std::max(22.0, r(80));
}
} // namespace

MyColorOpacityBar::MyColorOpacityBar(QColor color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setObjectName(u"colorOpacity"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void MyColorOpacityBar::setColor(QColor c)
{
    if (c.rgba() == m_color.rgba())
        return;
    m_color = c;
    update();
}

QSize MyColorOpacityBar::sizeHint() const
{
    // The 4 leaves 2 pixels above and below the thumb for its smoothed outline.
    const int h = int(std::ceil(thumbSide())) + 4;
    return {int(std::ceil(r(800))), h};
}

QSize MyColorOpacityBar::minimumSizeHint() const
{
    const int h = int(std::ceil(thumbSide())) + 4;
    return {4 * h, h};
}

QRectF MyColorOpacityBar::track() const
{
    const double side = thumbSide();
    const double h = side * 0.55;
    // Inset by half a thumb and 2 pixels, so the thumb stays inside at both ends: 200 wide with a
    // thumb of 22 gives a track from 13 to 187. The minimum width of 1 keeps alphaAt() from
    // dividing by zero in a very narrow widget.
    return QRectF(side / 2 + 2, (height() - h) / 2, std::max(1.0, width() - side - 4), h);
}

int MyColorOpacityBar::alphaAt(double x) const
{
    const QRectF t = track();
    const double f = std::clamp((x - t.left()) / t.width(), 0.0, 1.0);
    // Rounded to the nearest step: the middle of the track is 127.5 and gives 128.
    return int(std::lround(f * 255));
}

double MyColorOpacityBar::xOf(int alpha) const
{
    const QRectF t = track();
    return t.left() + t.width() * std::clamp(alpha, 0, 255) / 255.0;
}

void MyColorOpacityBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF t = track();
    QPainterPath shape;
    shape.addRoundedRect(t, t.height() / 2, t.height() / 2);
    MyColorPaint_c::checkers(p, shape, t.height() / 2);
    // Both ends share the same red, green and blue, so the gradient changes in opacity and not in
    // hue.
    QColor clear = m_color;
    clear.setAlpha(0);
    QColor solid = m_color;
    solid.setAlpha(255);
    QLinearGradient g(t.topLeft(), t.topRight());
    g.setColorAt(0, clear);
    g.setColorAt(1, solid);
    p.fillPath(shape, g);
    p.setPen(QPen(MyKit_c::theme().innerLineColor, 1));
    p.drawPath(shape);

    const double side = thumbSide();
    const QPointF at(xOf(m_color.alpha()), height() / 2.0);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(at, side / 2, side / 2);
    p.setPen(Qt::NoPen);
    // Painted over the white disc and 4 pixels smaller, so a white rim stays and a see-through
    // colour looks paler.
    p.setBrush(m_color);
    p.drawEllipse(at, side / 2 - 4, side / 2 - 4);
}

void MyColorOpacityBar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();
    m_dragging = true;
    follow(e->position().x());
}

void MyColorOpacityBar::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    e->accept();
    follow(e->position().x());
}

void MyColorOpacityBar::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_dragging || e->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    e->accept();
    // The last position is applied first, so onChangeEnd gets the final alpha. It is called even
    // if the alpha did not change.
    follow(e->position().x());
    m_dragging = false;
    if (onChangeEnd)
        onChangeEnd(m_color.alpha());
}

void MyColorOpacityBar::follow(double x)
{
    const int a = alphaAt(x);
    // Several pixels or none may lie between two alpha steps; a move that stays on the same step
    // neither repaints nor reports.
    if (a == m_color.alpha())
        return;
    m_color.setAlpha(a);
    update();
    if (onChange)
        onChange(a);
}
