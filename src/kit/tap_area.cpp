/*
 * Turns mouse and key input into taps, long presses and secondary taps for a wrapped child, and
 * paints optional ink behind it. A left press sets the pressed bit and may start the long-press
 * timer; the release clears the bit and, if still inside and no long press fired, goes to the
 * virtual tap handler. The ink well overrides that handler to start its ripple before passing the
 * tap on to the callback. Hover and pressed changes go through one setter, which triggers the
 * repaint.
 */
#include "kit/tap_area.h"

#include "kit/kit_env.h"
#include "kit/theme_store_base.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

MyGestureDetector::MyGestureDetector(QWidget *child, Callback onTap, QWidget *parent)
    : QWidget(parent), onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setChild(child);
}

void MyGestureDetector::setChild(QWidget *child)
{
    m_child = child;
    if (child) {
        // The child keeps the mouse: what it does not take comes up here.
        child->setParent(this);
        child->setGeometry(rect());
        // setParent() hides a widget, so the child has to be shown again.
        child->show();
    }
    updateGeometry();
}

// The child's hints within its own minimum and maximum size (a fixed height, say), as a layout
// would take them.
QSize MyGestureDetector::sizeHint() const
{
    // The maximum is applied last and wins. A child hinting 30 high with a fixed height of 48
    // gives 48.
    return m_child ? m_child->sizeHint().expandedTo(m_child->minimumSize()).boundedTo(m_child->maximumSize()) : QSize();
}
QSize MyGestureDetector::minimumSizeHint() const
{
    return m_child ? m_child->minimumSizeHint().expandedTo(m_child->minimumSize()).boundedTo(m_child->maximumSize()) : QSize();
}

bool MyGestureDetector::hasHeightForWidth() const { return m_child ? m_child->hasHeightForWidth() : QWidget::hasHeightForWidth(); }

int MyGestureDetector::heightForWidth(int w) const { return m_child ? m_child->heightForWidth(w) : QWidget::heightForWidth(w); }

bool MyGestureDetector::event(QEvent *e)
{
    // The child's size hints changed: so did this widget's.
    if (e->type() == QEvent::LayoutRequest && m_child)
        updateGeometry();
    return QWidget::event(e);
}

void MyGestureDetector::resizeEvent(QResizeEvent *)
{
    if (m_child)
        m_child->setGeometry(rect());
}

void MyGestureDetector::handleTap(const QPointF &)
{
    if (onTap)
        onTap();
}

void MyGestureDetector::mousePressEvent(QMouseEvent *e)
{
    // A press this detector has no action for goes on to the widget below (ignored).
    const bool inside = hitRect().contains(e->position());
    if (e->button() == Qt::RightButton && inside && onSecondaryTap) {
        onSecondaryTap();
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton || !inside || !hasAction()) {
        QWidget::mousePressEvent(e);
        return;
    }
    setState(Pressed, true);
    // Cleared on each press; left over from an earlier long press, it would swallow this tap on
    // release.
    m_longFired = false;
    if (onLongPress) {
        if (!m_longPress) {
            m_longPress = new QTimer(this);
            m_longPress->setSingleShot(true);
            m_longPress->setInterval(500);
            connect(m_longPress, &QTimer::timeout, this, [this] {
                // leaveEvent() clears Pressed without stopping the timer, so the state is checked
                // again here.
                if (isPressed() && onLongPress) {
                    m_longFired = true;
                    onLongPress();
                }
            });
        }
        m_longPress->start();
    }
    e->accept();
}

void MyGestureDetector::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isPressed()) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    setState(Pressed, false);
    if (m_longPress)
        m_longPress->stop();
    if (!m_longFired && hitRect().contains(e->position())) {
        // The callback may delete this widget; the guard then turns null and no member is touched
        // afterwards.
        QPointer<MyGestureDetector> self(this);
        handleTap(e->position());
        if (!self)
            return;
    }
    e->accept();
}

void MyGestureDetector::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && hasAction()) {
        // A key has no position, so the centre stands in and a ripple starts there: (100, 20) in a
        // 200 x 40 widget.
        handleTap(QPointF(width() / 2.0, height() / 2.0));
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void MyGestureDetector::setState(int flag, bool on)
{
    // Hovered and Pressed together are 3; clearing Pressed gives 3 & ~2 = 1. An unchanged value
    // returns early and causes no repaint.
    const int next = on ? (m_state | flag) : (m_state & ~flag);
    if (next == m_state)
        return;
    m_state = next;
    stateChanged();
}

void MyGestureDetector::enterEvent(QEnterEvent *) { setState(Hovered, true); }

void MyGestureDetector::leaveEvent(QEvent *)
{
    // Both bits go in one call, so stateChanged() runs at most once. With Pressed gone, a later
    // release is no tap.
    setState(Hovered | Pressed, false);
}

// ---- ink

MyAutoInkWell::MyAutoInkWell(QWidget *child, Callback onTap, std::optional<bool> enableInk,
                             std::optional<MyBorderRadius> borderRadius, QWidget *parent)
    : MyGestureDetector(child, std::move(onTap), parent), enableInk(enableInk), borderRadius(borderRadius)
{
    m_splash.setHost(this);
}

bool MyAutoInkWell::inkEnabled() const
{
    if (enableInk)
        return *enableInk;
    return myIsAnimated(MyAnimatedLevel_e::Max);
}

QColor MyAutoInkWell::hoverColor()
{
    const MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    QColor c = (s && s->isLight()) ? QColor::fromRgba(0xFFC8C8C8) : QColor::fromRgba(0xFF23282D);
    c.setAlphaF(0.3f);
    return c;
}

std::optional<double> MyAutoInkWell::splashProgress() const
{
    if (!m_splash.isRunning())
        return std::nullopt;
    return m_splash.value();
}

void MyAutoInkWell::handleTap(const QPointF &pos)
{
    if (inkEnabled()) {
        m_splashAt = pos;
        // Back to 0 first, so that a second tap during a splash starts a new circle at its own
        // point.
        m_splash.jumpTo(0);
        // The splash always runs when ink is on (ink itself is what the level gates).
        m_splash.animateTo(1.0, 350, MyAnimatedLevel_e::Low);
    }
    // Kept last: the callback may delete this widget, and nothing after it may use members.
    MyGestureDetector::handleTap(pos);
}

void MyAutoInkWell::paintEvent(QPaintEvent *)
{
    if (!inkEnabled())
        return;
    // At rest there is no ink: no painter and no rounded clip (every row of a list is a well).
    const auto prog = splashProgress();
    if (!isHovered() && !isPressed() && !prog)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const MyBorderRadius br = borderRadius.value_or(MyBorderRadius());
    clip.addRoundedRect(QRectF(rect()), br.topLeft(), br.topLeft());
    p.setClipPath(clip);
    if (isHovered())
        p.fillRect(rect(), hoverColor());
    if (isPressed())
        p.fillRect(rect(), highlightColor());
    if (prog) {
        // The diagonal reaches the far corner from whatever point was tapped: 500 for a 300 x 400
        // well.
        const double maxR = std::hypot(width(), height());
        QColor c = splashColor();
        // Fades as it grows: alpha 0.3 is 0.15 halfway and 0 at the end, so the ink goes without a
        // jump.
        c.setAlphaF(float(c.alphaF() * (1.0 - *prog)));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(m_splashAt, maxR * *prog, maxR * *prog);
    }
}

MyAutoMaterial::MyAutoMaterial(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    if (child)
        child->setParent(this);
}

bool MyAutoMaterial::hasSurface() { return myIsAnimated(MyAnimatedLevel_e::Max); }
QSize MyAutoMaterial::sizeHint() const { return m_child ? m_child->sizeHint() : QSize(); }
void MyAutoMaterial::resizeEvent(QResizeEvent *)
{
    if (m_child)
        m_child->setGeometry(rect());
}
