/*
 * Mouse presses, moves and releases become drag steps that shift a single animated offset, and
 * relayout() derives the geometry of the child and the tips from that offset. An axis takes part
 * only if one of its callbacks is set. With one axis enabled the constructor fixes m_axis; with
 * both, it is chosen anew as each drag starts. A release runs the callback of the bound that was
 * reached, then sends the offset back to 0 while paintEvent() re-places the child.
 */
#include "kit/misc/drag_over.h"

#include "kit/design_units.h"
#include "kit/rx_controller.h"

#include <QMouseEvent>

MyDragOver::MyDragOver(Params params, QWidget *child, QWidget *parent) : QWidget(parent), m_p(std::move(params)), m_child(child)
{
    m_offset.setHost(this);
    m_offset.setMotion(MyTickerMotion_e::Move);
    // With both axes enabled m_axis stays None until onDragStart() picks one; with neither it
    // stays None for good and onDragUpdate() ignores everything.
    if (verticalEnabled() && !horizontalEnabled())
        m_axis = Axis::Vertical;
    else if (horizontalEnabled() && !verticalEnabled())
        m_axis = Axis::Horizontal;
    for (QWidget *w : {m_p.verticalLowerTip, m_p.verticalUpperTip, m_p.horizontalLowerTip, m_p.horizontalUpperTip})
        if (w) {
            w->setParent(this);
            w->hide();
        }
    if (child) {
        child->setParent(this);
        child->show();
    }
}

double MyDragOver::upperBound() const { return r(m_p.bound); }
double MyDragOver::extendBound() const { return r(m_p.extend); }

QSize MyDragOver::sizeHint() const { return m_child ? m_child->sizeHint() : QSize(); }

void MyDragOver::onDragStart(Axis axis)
{
    if (verticalEnabled() && horizontalEnabled())
        m_axis = axis;
}

void MyDragOver::onDragUpdate(Axis axis, double delta)
{
    // mouseMoveEvent() reports both components of each move, so the one across the current axis is
    // dropped here.
    if (axis != m_axis || m_axis == Axis::None || delta == 0)
        return;
    const bool wasOver = isOverUpper() || isOverLower();
    // With the default 140 and 50 and only an upper callback set, the offset can run from -50 to
    // 190 design units: the side without an action still gives way by the extension.
    const double next = std::clamp(offset() + delta, minOffset(), maxOffset());
    m_offset.jumpTo(next);
    const bool nowOver = isOverUpper() || isOverLower();
    // The feedback marks the step into the zone past a bound; further moves inside it stay silent
    // until the offset has come back and crossed again.
    if (!wasOver && nowOver)
        HapticFeedbackUtil_c::normal();
    relayout();
}

void MyDragOver::onDragEnd(Axis axis)
{
    if (axis != m_axis)
        return;
    if (m_axis != Axis::None) {
        // The bounds are tested before the spring-back starts, while offset() still holds the
        // place of the release.
        if (isOverLower()) {
            auto &f = m_axis == Axis::Horizontal ? m_p.onHorizontalLower : m_p.onVerticalLower;
            if (f)
                f();
        } else if (isOverUpper()) {
            auto &f = m_axis == Axis::Horizontal ? m_p.onHorizontalUpper : m_p.onVerticalUpper;
            if (f)
                f();
        }
    }
    m_offset.animateTo(0, 500, MyAnimatedLevel_e::Low, QEasingCurve::OutBack);
    relayout();
}

void MyDragOver::relayout()
{
    const double off = offset();
    const bool vertical = m_axis == Axis::Vertical || (m_axis == Axis::None && verticalEnabled() && !horizontalEnabled());
    if (m_child)
        m_child->setGeometry(vertical ? QRect(0, int(off), width(), height()) : QRect(int(off), 0, width(), height()));
    const double pad = extendBound() / 2;
    // A negative x or y asks for alignment to the right or bottom edge, `pad` away from it: in a
    // height of 600 with a pad of 25, a tip 40 high lands at y = 535.
    auto place = [&](QWidget *tip, bool show, int x, int y) {
        if (!tip)
            return;
        const QSize s = tip->sizeHint();
        tip->setGeometry(x < 0 ? width() - int(pad) - s.width() : x, y < 0 ? height() - int(pad) - s.height() : y, s.width(), s.height());
        tip->setVisible(show);
        tip->raise();
    };
    if (vertical) {
        place(m_p.verticalUpperTip, off >= upperBound(), (width() - (m_p.verticalUpperTip ? m_p.verticalUpperTip->sizeHint().width() : 0)) / 2, int(pad));
        place(m_p.verticalLowerTip, off <= lowerBound(), (width() - (m_p.verticalLowerTip ? m_p.verticalLowerTip->sizeHint().width() : 0)) / 2, -1);
    } else {
        place(m_p.horizontalUpperTip, off >= upperBound(), int(pad), (height() - (m_p.horizontalUpperTip ? m_p.horizontalUpperTip->sizeHint().height() : 0)) / 2);
        place(m_p.horizontalLowerTip, off <= lowerBound(), -1, (height() - (m_p.horizontalLowerTip ? m_p.horizontalLowerTip->sizeHint().height() : 0)) / 2);
    }
}

void MyDragOver::resizeEvent(QResizeEvent *) { relayout(); }

// The second condition catches the end of the spring-back, when the animation no longer runs and
// the offset is 0 but the child has not yet been put back at the origin.
void MyDragOver::paintEvent(QPaintEvent *)
{
    // The spring-back animation moves the child: re-place it on every animated frame.
    if (m_offset.isRunning() || (m_child && m_child->pos() != QPoint(0, 0) && offset() == 0))
        relayout();
}

void MyDragOver::mousePressEvent(QMouseEvent *e)
{
    // Without an enabled axis m_last stays empty, so the moves and the release that follow are
    // ignored as well.
    if (!verticalEnabled() && !horizontalEnabled())
        return QWidget::mousePressEvent(e);
    m_last = e->position();
    m_started = false;
    e->accept();
}

void MyDragOver::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_last)
        return;
    const QPointF d = e->position() - *m_last;
    // m_last stays at the press until the drag starts, so small moves add up: (2, 1) is still a
    // click, (3, 1) starts a horizontal drag. The first update then carries the whole distance,
    // and a tie between the axes goes to vertical.
    if (!m_started) {
        if (d.manhattanLength() < 4)
            return;
        m_started = true;
        onDragStart(std::abs(d.x()) > std::abs(d.y()) ? Axis::Horizontal : Axis::Vertical);
    }
    m_last = e->position();
    onDragUpdate(Axis::Vertical, d.y());
    onDragUpdate(Axis::Horizontal, d.x());
}

void MyDragOver::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_last)
        return;
    m_last.reset();
    // A press that never became a drag ends here without running a callback or an animation.
    if (m_started)
        onDragEnd(m_axis);
    m_started = false;
}
