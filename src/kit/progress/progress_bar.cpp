/*
 * Draws a progress fill and the interactive track around it. The bar shows a length as a fraction
 * of its width and animates changes large enough to see. The base lays its child layers over the
 * track, takes the mouse for them and turns window positions into fractions from 0 to 1. A press
 * reports at once; a drag reports each change to onMove and passes onChanged through a throttle,
 * while hovering just moves the position bubble. onCalc() refreshes the stored track geometry and
 * the handlers store the last fractions, both of which the bubble reads, so they have to run
 * before it is placed.
 */
#include "kit/progress/progress_bar.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/route.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "kit/ticker.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

// ---- MyProgressBar

MyProgressBar::MyProgressBar(Params params, QWidget *parent) : QWidget(parent), m_p(std::move(params)), m_len(length())
{
    m_len.setHost(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An explicit enableAnimation wins in both directions; just when it is unset does the app-wide
// animation level decide. 0 means that setLength() jumps.
int MyProgressBar::animationMs() const
{
    if (m_p.enableAnimation)
        return *m_p.enableAnimation ? 300 : 0;
    return myIsAnimated(MyAnimatedLevel_e::Low) ? 300 : 0;
}

void MyProgressBar::setLength(double length)
{
    m_p.length = length;
    const double to = this->length();
    // A step shorter than a pixel (a moment of a long song) jumps: the frames of its animation
    // would look alike. A step of a few pixels takes a few frames.
    const double pixels = std::abs(to - m_len.value()) * width() * devicePixelRatioF();
    if (animationMs() > 0 && pixels >= 1.0) {
        // Set before the animation starts, so that its frames are spaced to suit the distance.
        MyTicker_c::to().setFrameInterval(this, MyTicker_c::intervalForPixels(pixels, animationMs()));
        m_len.animateAlways(to, animationMs(), QEasingCurve::OutCubic); // animationMs() already applied the gate
    } else {
        m_len.jumpTo(to);
    }
    update();
}

QRectF MyProgressBar::fillRect(const QRectF &area) const
{
    // Clamped, so a length below 0 or above 1 cannot draw outside the area. The fill grows from
    // the left: 0.25 of an area 400 wide is 100.
    return {area.x(), area.y(), area.width() * std::clamp(shownLength(), 0.0, 1.0), area.height()};
}

// The look when the caller gives no decoration of its own. The flat style is one translucent
// colour and ignores `gradient` and `color`; the other has a gradient and a glow, each taken from
// the argument, then the theme, then white.
MyBoxDecoration_c MyProgressBar::buildContent(bool flat, std::optional<MyLinearGradient_c> gradient, std::optional<QColor> color,
                                              std::optional<QColor> maskColor)
{
    MyBoxDecoration_c d;
    d.borderRadius = MyBorderRadius::circular({125});
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    const bool light = !s || s->isLight();
    if (flat) {
        d.color = maskColor.value_or(light ? QColor(150, 150, 150, 128) : QColor::fromRgba(0x33C8C8C8));
        return d;
    }
    const MyThemeProgress_c &prog = MyKit_c::theme().progress;
    // `color` tints just the glow around the bar; the fill itself comes from the gradient.
    const QColor glow = color.value_or(prog.glowColor.value_or(QColor::fromRgbF(1, 1, 1, 0.7)));
    // Two shadows shifted towards opposite corners, so the glow surrounds the bar instead of
    // falling to one side.
    d.boxShadow = {MyBoxShadow::units(glow, {3, 3}, 25, 5), MyBoxShadow::units(glow, {-3, -3}, 25, 5)};
    d.gradient = gradient ? gradient : (prog.gradient ? prog.gradient : std::optional<MyLinearGradient_c>(MyLinearGradient_c{{0, 0.5}, {1, 0.5}, {Qt::white, Qt::white}}));
    return d;
}

QSize MyProgressBar::sizeHint() const { return {int(r(400)), int(r(30))}; }

void MyProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar is at most r(30) high and centred vertically; a lower widget is filled completely.
    const double h = std::min(double(height()), r(30));
    const QRectF area(0, (height() - h) / 2, width(), h);
    const QRectF fill = fillRect(area);
    // Returning early also keeps the glow from showing around an empty bar.
    if (fill.width() <= 0)
        return;
    const MyBoxDecoration_c d = m_p.decoration ? *m_p.decoration : buildContent(m_p.useMusicWarpMaskStyle, m_p.gradient, m_p.color, m_p.maskColor);
    MyDecorationPainter::paint(p, fill, d);
}

// ---- MyProgressBase

// The theme's foreground decoration (the rim), drawn in front of the bar's layers.
class MyProgressRim_c : public QWidget
{
public:
    // A separate widget, because whatever the base paints itself lies below its children. It lets
    // the mouse through, so presses still reach the base.
    explicit MyProgressRim_c(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"progressRim"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MyThemeProgress_c &prog = MyKit_c::theme().progress;
        if (!prog.foregroundDecoration)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        MyDecorationPainter::paint(p, QRectF(rect()), prog.foregroundDecoration());
    }
};

// Becomes the parent of the layers it is given. They ignore the mouse, so this widget alone
// handles input for the whole track.
MyProgressBase::MyProgressBase(Params params, QList<QWidget *> children, QWidget *parent)
    : QWidget(parent), m_p(std::move(params)), m_children(std::move(children))
{
    for (QWidget *c : m_children) {
        c->setParent(this);
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        // setParent() hides a widget, so each layer has to be shown again.
        c->show();
    }
    if (!m_p.useMusicWarpMaskStyle) {
        m_rim = new MyProgressRim_c(this);
        m_rim->raise();
        m_rim->show();
    }
    if (m_p.onChanged) {
        setCursor(Qt::PointingHandCursor);
        // Tracking makes moves arrive with no button held, which the hover bubble depends on.
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
    }
    if (m_p.enablePositionView && m_p.onChanged) {
        QPointer<MyProgressBase> self = this;
        // The bubble goes into the root overlay 100 ms later, not during construction. The widget
        // may be gone by then, hence the guarded pointer. Until the bubble exists,
        // flushPositionView() does nothing.
        m_insertTimer = LoopClock_c::current().startTimer(std::chrono::milliseconds(100), [self] {
            if (!self)
                return;
            auto *bubble = new MyTextMain(QString(), MyTextStyle::main(42, QColor(Qt::white)));
            bubble->align = Qt::AlignCenter;
            bubble->setObjectName(u"progressBubble"_s);
            bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
            bubble->setAutoFillBackground(false);
            bubble->setContentsMargins(int(r(15)), int(r(10)), int(r(15)), int(r(10)));
            // Inserting fails when there is no overlay to take it; the bubble then has no owner
            // and is deleted here.
            if (MyOverlayManager::insert(bubble)) {
                bubble->hide();
                self->m_bubble = bubble;
            } else {
                delete bubble;
            }
        });
    }
}

// Both bubbles live in the overlay and not below this widget, so they would stay on screen if they
// were not removed here.
MyProgressBase::~MyProgressBase()
{
    if (m_custom)
        m_custom->deleteLater();
    if (m_bubble)
        m_bubble->deleteLater();
}

// The area that the fractions refer to and that the layers fill. In the flat style it is a band of
// r(30) over the full width; otherwise it lies inside the box, leaving a border of r(30) at the
// sides and r(10) above and below.
QRectF MyProgressBase::trackRect() const
{
    if (m_p.useMusicWarpMaskStyle) {
        const double h = r(30);
        return {0, (height() - h) / 2, double(width()), h};
    }
    return boxRect().adjusted(r(30), r(10), -r(30), -r(10));
}

QSize MyProgressBase::sizeHint() const { return {int(r(600)), int(r(70))}; }

QRectF MyProgressBase::boxRect() const
{
    const double band = std::min(double(height()), r(70));
    return {0, (height() - band) / 2, double(width()), band};
}

// The layers take the track and the rim takes the larger box, raised again so that it stays in
// front of them.
void MyProgressBase::resizeEvent(QResizeEvent *)
{
    const QRectF t = trackRect();
    for (QWidget *c : m_children)
        c->setGeometry(t.toRect());
    if (m_rim) {
        m_rim->setGeometry(boxRect().toRect());
        m_rim->raise();
    }
}

void MyProgressBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    const bool light = !s || s->isLight();
    if (m_p.useMusicWarpMaskStyle) {
        MyBoxDecoration_c d;
        d.color = m_p.backgroundColor.value_or(light ? QColor(150, 150, 150, 38) : QColor(180, 180, 180, 38));
        d.borderRadius = MyBorderRadius::circular({125});
        MyDecorationPainter::paint(p, trackRect(), d);
        return;
    }
    const QRectF box = boxRect();
    const MyThemeProgress_c &prog = MyKit_c::theme().progress;
    // A theme without a track decoration leaves the box unpainted.
    if (prog.trackDecoration)
        MyDecorationPainter::paint(p, box, prog.trackDecoration());
}

QPointF MyProgressBase::toWindow(const QPointF &local) const
{
    const QWidget *win = window();
    // The mapping takes whole pixels, so what rounding changed is added back: 10.6 is mapped as 11
    // and then corrected by -0.4. Without this, fractions would move in steps of a pixel.
    return QPointF(mapTo(win, local.toPoint())) + (local - local.toPoint());
}

// Turns a window position into fractions of the track, and on the way stores the pointer and the
// track geometry for a custom bubble. With the track starting at 30 and 540 wide, a pointer at 300
// gives x = 270 / 540 = 0.5. Early returns leave the stored values untouched.
QPair<double, double> MyProgressBase::onCalc(const QPointF &windowPos)
{
    const QRectF t = trackRect();
    // A track never laid out (not shown, never sized) answers (0, 0).
    if (!m_p.onChanged || t.width() <= 0 || t.height() <= 0 || (!isVisible() && !testAttribute(Qt::WA_Resized)))
        return {0, 0};
    const QPointF origin = toWindow(t.topLeft());
    m_pointerX = windowPos.x();
    m_pointerY = windowPos.y();
    m_left = origin.x();
    m_top = origin.y();
    m_width = t.width();
    m_height = t.height();
    double x = 0, y = 0;
    switch (m_p.direction) {
    case MyDirection_e::TopToBottom:
        x = (windowPos.x() - m_left) / m_height;
        y = (windowPos.y() - m_top) / m_width;
        break;
    case MyDirection_e::BottomToTop:
        x = (windowPos.x() - m_left) / m_height;
        y = (m_top - windowPos.y()) / m_width;
        break;
    default:
        x = (windowPos.x() - m_left) / m_width;
        y = (windowPos.y() - m_top) / m_height;
        break;
    }
    // std::clamp lets NaN through, as comparisons with it are false, so it is turned into 0 first.
    auto clamp01 = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    return {clamp01(x), clamp01(y)};
}

// A press reports straight away, onMove before onChanged, both with false as the last argument
// where a drag passes true. It does not store the fractions, so the first move of a drag is
// compared with the last drag or hover position.
void MyProgressBase::onTapDo(const QPointF &windowPos)
{
    if (!m_p.onChanged)
        return;
    const auto [x, y] = onCalc(windowPos);
    if (m_p.onMove)
        m_p.onMove(x, y, false);
    m_p.onChanged(x, y, false);
}

void MyProgressBase::onMoveDo(const QPointF &windowPos)
{
    if (!m_p.onChanged)
        return;
    const auto [x, y] = onCalc(windowPos);
    // Skips moves that change neither fraction, such as dragging on past the right end at the same
    // height, where x stays at 1.
    if (x == m_lastX && y == m_lastY)
        return;
    // Has to come before the bubble is refreshed, because its text is built from these two values.
    m_lastX = x;
    m_lastY = y;
    flushPositionView(windowPos);
    if (m_p.onMove)
        m_p.onMove(x, y, true);
    // Made at the first drag and kept for later ones. onMove above hears of each change, while
    // onChanged goes through this 300 ms throttle, so costly work belongs in onChanged.
    if (!m_moveThrottle) {
        QPointer<MyProgressBase> self = this;
        m_moveThrottle = std::make_unique<EventzqThrottle_c<QPair<double, double>>>(
            std::chrono::milliseconds(300),
            [self](const QPair<double, double> &v) {
                if (self && self->m_p.onChanged)
                    self->m_p.onChanged(v.first, v.second, true);
            },
            false);
    }
    m_moveThrottle->notify({x, y});
}

void MyProgressBase::flushPositionView(const QPointF &windowPos)
{
    if (!m_p.enablePositionView || !m_bubble)
        return;
    m_pointerX = windowPos.x();
    m_pointerY = windowPos.y();
    m_showPosition = true;
    placeBubble();
}

// The custom bubble is thrown away, since the next position builds a new one; the text bubble is
// just hidden and used again.
void MyProgressBase::hidePositionView()
{
    m_showPosition = false;
    if (m_custom)
        m_custom->deleteLater();
    if (m_bubble)
        m_bubble->hide();
}

// Without a text builder the bubble is shown empty.
QString MyProgressBase::bubbleText() const
{
    return m_p.buildPositionText ? m_p.buildPositionText(std::max(0.0, m_lastX), std::max(0.0, m_lastY)) : QString();
}

void MyProgressBase::placeBubble()
{
    if (m_p.buildPositionView) {
        // A custom bubble is built anew for every position and placed by itself in the overlay;
        // a builder that answers none leaves the text bubble below.
        if (m_custom)
            m_custom->deleteLater();
        QWidget *v = m_p.buildPositionView(std::max(0.0, m_lastX), std::max(0.0, m_lastY), m_pointerX, m_pointerY, m_left, m_top, m_width, m_height);
        if (v) {
            if (m_bubble)
                m_bubble->hide();
            if (MyOverlayManager::insert(v)) {
                v->setAttribute(Qt::WA_TransparentForMouseEvents);
                m_custom = v;
            } else {
                delete v;
            }
            return;
        }
    }
    auto *t = qobject_cast<MyTextMain *>(m_bubble.data());
    if (!t)
        return;
    t->setText(bubbleText());
    t->setStyleSheet(u"background: #66CCFF; border-radius: %1px;"_s.arg(int(r(15))));
    const QSize s = t->sizeHint() + QSize(int(2 * r(15)), int(2 * r(10)));
    QWidget *root = t->parentWidget();
    const QPointF trackTopWin = toWindow(trackRect().topLeft());
    // The overlay root may be offset within the window, so positions are converted to its
    // coordinates; without a parent, window coordinates are used as they are.
    const QPoint inRoot = root ? root->mapFrom(window(), trackTopWin.toPoint()) : trackTopWin.toPoint();
    double top = inRoot.y() - r(90);
    // The bubble goes r(90) above the track, or below it when that would come within 10 pixels of
    // the window's top. With r(90) as 90 and r(200) as 200, a track at 80 gives -10, so the bubble
    // moves to 280.
    if (trackTopWin.y() - r(90) < 10)
        top = inRoot.y() + r(200);
    const double left = (root ? root->mapFrom(window(), QPoint(int(m_pointerX), 0)).x() : m_pointerX);
    t->setGeometry(int(left), int(top), s.width(), s.height());
    t->show();
    t->raise();
}

void MyProgressBase::mousePressEvent(QMouseEvent *e)
{
    // Other buttons, and a bar without onChanged, take the default path, so the press can go on to
    // the parent.
    if (!m_p.onChanged || e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressAt = e->position();
    // The value is reported on the press, not on the release, so a plain click needs no further
    // handling.
    onTapDo(toWindow(e->position()));
    e->accept();
}

void MyProgressBase::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_p.onChanged)
        return;
    if (m_pressed) {
        // Moves of less than 3 pixels sideways count as a click's jitter. The test applies just
        // until the drag starts: after a press at 100, a move to 102 is ignored, 104 starts the
        // drag, and going back to 101 is still reported.
        if (!m_dragging && std::abs(e->position().x() - m_pressAt.x()) < 3)
            return;
        m_dragging = true;
        onMoveDo(toWindow(e->position()));
        return;
    }
    // Hovering without a press moves the bubble and calls neither onMove nor onChanged.
    if (m_p.enablePositionView) {
        const auto [x, y] = onCalc(toWindow(e->position()));
        m_lastX = x;
        m_lastY = y;
        flushPositionView(toWindow(e->position()));
    }
}

void MyProgressBase::mouseReleaseEvent(QMouseEvent *e)
{
    m_pressed = false;
    m_dragging = false;
    // A lifted finger does not hover, so after touch input the bubble is hidden here; with a real
    // mouse it stays until the pointer leaves.
    if (e->source() != Qt::MouseEventNotSynthesized && e->pointingDevice() && e->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen)
        hidePositionView();
}

// Shows the bubble as soon as the pointer enters, without waiting for the first move. The
// fractions are stored first, as the bubble reads them.
void MyProgressBase::enterEvent(QEnterEvent *e)
{
    if (m_p.onChanged && m_p.enablePositionView) {
        const QPointF w = toWindow(e->position());
        const auto [x, y] = onCalc(w);
        m_lastX = x;
        m_lastY = y;
        flushPositionView(w);
    }
}

void MyProgressBase::leaveEvent(QEvent *)
{
    if (m_p.enablePositionView)
        hidePositionView();
}
