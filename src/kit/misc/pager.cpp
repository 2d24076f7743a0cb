/*
 * Everything hangs on one fractional position: page i lies (i - position) widths from the left
 * edge, and jumps, animation steps, drags and resizes all go through setPosition(). m_target is
 * the page being settled on while m_pos is still on its way. Jumps, animations and drags stop a
 * running animation before they take over. Drag updates count only after dragStart().
 */
#include "kit/misc/pager.h"

#include "kit/design_units.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

MyPager::MyPager(QWidget *parent) : QWidget(parent) {}

void MyPager::addPage(QWidget *page)
{
    if (!page)
        return;
    page->setParent(this);
    m_pages << page;
    setPosition(m_pos);
}

QWidget *MyPager::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].data() : nullptr;
}

bool MyPager::isMoving() const { return m_dragging || (m_anim && m_anim->state() == QAbstractAnimation::Running); }

// The inner max keeps the upper limit at 0 for an empty pager; std::clamp needs a limit that is
// not below the lower one.
int MyPager::clampIndex(int index) const { return std::clamp(index, 0, std::max(0, count() - 1)); }

void MyPager::stop()
{
    if (m_anim)
        m_anim->stop(); // deletes itself
}

void MyPager::jumpTo(int index)
{
    stop();
    m_dragging = false;
    m_target = clampIndex(index);
    setPosition(m_target);
}

void MyPager::animateTo(int index, int ms, const QEasingCurve &curve)
{
    stop();
    m_dragging = false;
    m_target = clampIndex(index);
    if (ms <= 0 || !isVisible() || m_pos == m_target) {
        setPosition(m_target);
        return;
    }
    auto *a = new QVariantAnimation(this);
    a->setStartValue(m_pos);
    a->setEndValue(double(m_target));
    a->setDuration(ms);
    a->setEasingCurve(curve);
    connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setPosition(v.toDouble()); });
    // Stopping midway emits no finished signal, so an interrupted turn does not snap to its
    // target.
    connect(a, &QVariantAnimation::finished, this, [this] { setPosition(m_target); });
    m_anim = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

double MyPager::flingSpeed() { return r(300); }

void MyPager::dragStart()
{
    stop();
    m_dragging = true;
}

void MyPager::dragUpdate(double dx)
{
    if (!m_dragging || width() <= 0 || !std::isfinite(dx))
        return;
    // Dragging right lowers the position: in a width of 400, 100 pixels take it from 1.0 to 0.75.
    setPosition(std::clamp(m_pos - dx / width(), 0.0, double(std::max(0, count() - 1))));
}

int MyPager::dragEnd(double velocity)
{
    if (!m_dragging)
        return m_target;
    m_dragging = false;
    // Dragging leaves m_target alone, so this is still the page settled on, or headed for, before
    // the drag.
    const int before = m_target;
    if (!std::isfinite(velocity))
        velocity = 0;
    int to = int(std::lround(m_pos));
    // A fling turns towards its direction whatever page is nearer: from 1.2 a leftward one goes to
    // 2 and a rightward one to 1, while from exactly 1.0 they go to 2 and 0.
    if (velocity <= -flingSpeed())
        to = int(std::floor(m_pos)) + 1;
    else if (velocity >= flingSpeed())
        to = int(std::ceil(m_pos)) - 1;
    to = clampIndex(to);
    // The rest of the way takes the share of a 300 ms turn that is left.
    const int ms = int(std::clamp(std::abs(to - m_pos), 0.2, 1.0) * 300);
    animateTo(to, ms, QEasingCurve(QEasingCurve::OutCubic));
    // This runs while the turn may still be animating, and only for drags; jumpTo() and
    // animateTo() do not report.
    if (to != before && onPageChanged)
        onPageChanged(to);
    return to;
}

void MyPager::setPosition(double pos)
{
    m_pos = pos;
    const int w = width();
    for (int i = 0; i < m_pages.size(); ++i) {
        QWidget *p = m_pages[i];
        if (!p)
            continue;
        const double x = (i - pos) * w;
        // The strict comparison hides a page exactly one width away, so one page shows at rest and
        // two during a turn.
        const bool inView = std::abs(i - pos) < 1.0;
        if (inView) {
            p->setGeometry(int(std::lround(x)), 0, w, height());
            if (p->isHidden())
                p->show();
        } else if (!p->isHidden()) {
            p->hide();
        }
    }
}

void MyPager::resizeEvent(QResizeEvent *) { setPosition(m_pos); }
