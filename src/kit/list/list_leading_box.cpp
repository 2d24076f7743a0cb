/*
 * Keeps each part with its fraction of the box and turns the fractions into pixel geometry again
 * on each resize, so the parts scale with whatever size a layout gives, while the box paints just
 * the tint underneath them.
 */
#include "kit/list/list_leading_box.h"

#include "kit/design_units.h"

#include <QPainter>

#include <cmath>

MyListLeadingBox::MyListLeadingBox(double side, double radius, std::optional<QColor> tint, QWidget *parent)
    : QWidget(parent), side(side), radius(radius), tint(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MyListLeadingBox::place(QWidget *part, QRectF fraction)
{
    part->setParent(this);
    part->setMinimumSize(0, 0);
    part->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_parts.append({part, fraction});
    // Run by hand so that a part added after the box got its size is positioned at once; the
    // handler never reads its event, so null is fine.
    resizeEvent(nullptr);
}

QSize MyListLeadingBox::sizeHint() const
{
    const int s = int(std::round(r(side)));
    return {s, s};
}

void MyListLeadingBox::resizeEvent(QResizeEvent *)
{
    const double w = width(), h = height();
    for (const Part_c &p : std::as_const(m_parts)) {
        const QRectF f = p.fraction;
        p.widget->setGeometry(QRectF(f.x() * w, f.y() * h, f.width() * w, f.height() * h).toRect());
    }
}

void MyListLeadingBox::paintEvent(QPaintEvent *)
{
    if (!tint)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(*tint);
    // The corner scales with the real width: a box laid out at twice r(side) gets twice r(radius).
    // The max keeps a zero side from dividing by zero.
    const double rad = r(radius) * width() / std::max(1.0, r(side));
    p.drawRoundedRect(QRectF(rect()), rad, rad);
}
