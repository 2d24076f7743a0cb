/*
 * Turns a target height into a size hint that moves there over time. setTargetHeight() applies the
 * target at once or starts an animation; both ways go through show_(), which stores the height,
 * has the layout read sizeHint() again and emits heightShown(). The resize that follows reaches
 * the child in resizeEvent().
 */
#include "kit/animated_height.h"

#include <QVariantAnimation>

MyAnimatedHeight::MyAnimatedHeight(int durationMs, QWidget *parent) : QWidget(parent), m_duration(durationMs)
{
    // At most the shown height and never a minimum: the box must not hold its parent open while
    // the parent's own height decides the target.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

void MyAnimatedHeight::setChild(QWidget *child)
{
    if (m_child == child)
        return;
    if (m_child) {
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = child;
    if (child) {
        child->setParent(this);
        child->setGeometry(rect());
        child->show();
    }
}

bool MyAnimatedHeight::isAnimating() const
{
    // A stopped animation stays until its deferred deletion, so a set pointer alone does not mean
    // it runs.
    return m_anim && m_anim->state() == QAbstractAnimation::Running;
}

void MyAnimatedHeight::setTargetHeight(int h)
{
    h = std::max(0, h);
    if (h == m_target)
        return;
    // m_target starts at -1 and h is at least 0, so even a first target of 0 gets here.
    const bool first = m_target < 0;
    m_target = h;
    if (m_anim)
        m_anim->stop(); // deletes itself
    // A move interrupted at 80 on its way from 0 to 200 goes on from 80.
    const int shown = m_shown;
    if (first || m_duration <= 0 || shown == h || !isVisible()) {
        show_(h);
        return;
    }
    auto *a = new QVariantAnimation(this);
    a->setStartValue(shown);
    a->setEndValue(h);
    a->setDuration(m_duration);
    // The common "ease" curve: cubic-bezier(0.25, 0.1, 0.25, 1).
    QEasingCurve ease(QEasingCurve::BezierSpline);
    ease.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    a->setEasingCurve(ease);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { show_(v.toInt()); });
    connect(a, &QVariantAnimation::finished, this, [this] { show_(m_target); });
    m_anim = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void MyAnimatedHeight::show_(int h)
{
    if (m_shown == h)
        return;
    m_shown = h;
    updateGeometry();
    emit heightShown(h);
}

QSize MyAnimatedHeight::sizeHint() const
{
    return {0, m_shown};
}

QSize MyAnimatedHeight::minimumSizeHint() const
{
    return {0, 0};
}

void MyAnimatedHeight::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_child)
        m_child->setGeometry(rect());
}
