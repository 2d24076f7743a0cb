#include "nowplaying/circle_media_progress.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "playback/my_media_player.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

// ---- CircleProgressPaint

CircleProgressPaint::CircleProgressPaint(double sweep, QColor color, double baseStrokeWidth)
    : sweep(sweep), color(std::move(color)), baseStrokeWidth(baseStrokeWidth)
{
}

double CircleProgressPaint::strokeWidth() const { return std::max(0.0, baseStrokeWidth - r(6)); }

double CircleProgressPaint::startAngle() const { return std::numbers::pi / 2 - sweep / 2; }

QRectF CircleProgressPaint::arcRect(const QSizeF &size) const
{
    const double side = std::min(size.width(), size.height());
    const double inset = strokeWidth() / 2;
    return QRectF((size.width() - side) / 2 + inset, (size.height() - side) / 2 + inset, side - 2 * inset, side - 2 * inset);
}

void CircleProgressPaint::paint(QPainter &p, const QSizeF &size) const
{
    if (sweep <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth(), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts degrees counter-clockwise with y up: negate the clockwise, y-down angles.
    const double toDeg = 180.0 / std::numbers::pi;
    p.drawArc(arcRect(size), int(std::lround(-startAngle() * toDeg * 16)), int(std::lround(-sweep * toDeg * 16)));
    p.restore();
}

// ---- targets and rings

bool &CircleProgressTarget_c::animate()
{
    static bool on = true;
    return on;
}

MyCircleProgress::MyCircleProgress(QWidget *child, QColor color, std::function<CircleProgressTarget_c &()> controller,
                                   QWidget *parent)
    : QWidget(parent), m_child(child), m_color(std::move(color))
{
    m_value.setHost(this);
    CircleProgressTarget_c &c = controller();
    m_value.jumpTo(c.target.value());
    if (m_child) {
        m_child->setParent(this);
        m_child->show();
    }
    m_subs << c.target.addListener([this](const double &v, std::optional<bool>) {
        if (m_value.target() == v)
            return;
        // A step shorter than a pixel along the ring (a second of a long song) jumps: the frames
        // of its animation would all look the same.
        const double radius = std::min(width(), height()) / 2.0;
        const double along = std::abs(v - m_value.value()) * 2 * std::numbers::pi * radius;
        const bool seen = along >= 1.0;
        if (CircleProgressTarget_c::animate() && seen) {
            // About four frames a pixel: a step of a pixel or two (a second of a song of a few
            // minutes) needs a handful of frames over its 300 ms, not one every 16 ms.
            MyTicker_c::to().setFrameInterval(this, frameIntervalFor(along));
            m_value.animateAlways(v, 300, QEasingCurve::OutQuad); // decelerate
        } else
            m_value.jumpTo(v);
        update();
    });
}

int MyCircleProgress::frameIntervalFor(double pixels) { return MyTicker_c::intervalForPixels(pixels, 300); }

QSize MyCircleProgress::sizeHint() const
{
    return m_child ? m_child->sizeHint().expandedTo(m_child->minimumSize()) : QSize(int(r(300)), int(r(300)));
}

void MyCircleProgress::resizeEvent(QResizeEvent *)
{
    if (m_child)
        m_child->setGeometry(rect());
}

void MyCircleProgress::paintEvent(QPaintEvent *)
{
    // The cover inside turns at 30 frames a second and each of its frames repaints the rings
    // under it: the stroked arc is kept as a picture, drawn again only when it changes. The arc
    // is drawn in whole sixteenths of a degree, so that is the step of the key.
    const CircleProgressPaint arc(m_value.value() * 2 * std::numbers::pi, m_color, r(25));
    const qreal dpr = devicePixelRatioF();
    const auto span = std::lround(arc.sweep * 180.0 / std::numbers::pi * 16);
    const QString key = QString::number(width()) + u'x' + QString::number(height()) + u'@' + QString::number(dpr) + u'#'
                        + QString::number(m_color.rgba(), 16) + u'/' + QString::number(arc.strokeWidth()) + u'/'
                        + QString::number(span);
    if (key != m_arcKey) {
        m_arcKey = key;
        m_arc = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_arc.setDevicePixelRatio(dpr);
        m_arc.fill(Qt::transparent);
        QPainter ap(&m_arc);
        arc.paint(ap, size());
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_arc);
}

double CircleMediaProgress::playFraction(qint64 positionMs, qint64 durationMs)
{
    if (durationMs < 1000)
        return 0;
    return std::clamp(double(positionMs / 1000) / double(durationMs / 1000), 0.0, 1.0);
}

CircleProgressTarget_c &CircleMediaProgress::cacheController()
{
    static CircleProgressTarget_c *c = [] {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        auto *t = new CircleProgressTarget_c(p ? p->cacheProgress.value() : 1.0);
        if (p)
            p->cacheProgress.addListener([t](const double &v, std::optional<bool>) { t->target.notify(std::clamp(v, 0.0, 1.0)); }, nullptr, false);
        return t;
    }();
    return *c;
}

CircleProgressTarget_c &CircleMediaProgress::playController()
{
    static CircleProgressTarget_c *c = [] {
        auto *t = new CircleProgressTarget_c(0.0);
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
            p->positionThrottled.addListener([t, p](const qint64 &v, std::optional<bool>) { t->target.notify(playFraction(v, p->duration.value())); }, nullptr, false);
            p->duration.addListener([t, p](const qint64 &v, std::optional<bool>) { t->target.notify(playFraction(p->position.value(), v)); }, nullptr, false);
        }
        return t;
    }();
    return *c;
}

CircleMediaProgress::CircleMediaProgress(QWidget *child, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"circleMediaProgress"_s);
    CircleProgressTarget_c::animate() = myIsAnimated(MyAnimatedLevel_e::Low);
    m_inner = new MyCircleProgress(child, QColor::fromRgba(0x9966CCFF), &CircleMediaProgress::playController);
    m_inner->setObjectName(u"PlayLength"_s);
    const QColor outer = MyKit_c::themeStoreOrNull() ? MyKit_c::theme().progress.glowColor.value_or(QColor::fromRgba(0xFF66CCFF))
                                                     : QColor::fromRgba(0xFF66CCFF);
    m_outer = new MyCircleProgress(m_inner, outer, &CircleMediaProgress::cacheController, this);
    m_outer->setObjectName(u"CacheLength"_s);
}

QSize CircleMediaProgress::sizeHint() const { return m_outer->sizeHint(); }

void CircleMediaProgress::resizeEvent(QResizeEvent *) { m_outer->setGeometry(rect()); }
