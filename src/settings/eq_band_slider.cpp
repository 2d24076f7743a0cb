/*
 * Paints a horizontal gain bar with a tag beside it and turns pointer positions into gains. A
 * press or left drag becomes a fraction of the track, then a clamped gain, which is stored, shown
 * in the tag and finally handed to the change callback. Painting and pointer handling share the
 * same track rectangle, so the fill follows the pointer. Clicks on the tag are taken by an event
 * filter before they can reach the bar.
 */
#include "settings/eq_band_slider.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "settings/eq_config.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString eqSliderTagText(double gain) { return QString::number(gain, 'f', 1) + u" db"_s; }

// Forwards a click on the tag.
class EqSliderTagFilter : public QObject
{
public:
    EqSliderTagFilter(std::function<void()> tap, QObject *parent) : QObject(parent), m_tap(std::move(tap)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && m_tap) {
            m_tap();
            return true;
        }
        // The press is consumed too: if the tag left it unhandled, Qt would pass it on to the
        // slider, which would move the gain.
        return e->type() == QEvent::MouseButtonPress;
    }

private:
    std::function<void()> m_tap;
};

} // namespace

MyVerticalSlider::MyVerticalSlider(QString label, double gain, std::function<void(double)> onChange,
                                   std::function<void()> onTagTap, QWidget *parent)
    : QWidget(parent), label(std::move(label)), gain(gain), m_onChange(std::move(onChange)), m_onTagTap(std::move(onTagTap))
{
    setObjectName(u"eqBandSlider"_s);
    m_tag = new MyTag(eqSliderTagText(gain), r(170), nullptr, std::nullopt, std::nullopt, MyEdgeInsets{0, 0, 0, 0},
                      std::nullopt, this);
    m_tag->setObjectName(u"eqGainTag"_s);
    m_tag->setCursor(Qt::PointingHandCursor);
    m_tag->installEventFilter(new EqSliderTagFilter([this] { if (m_onTagTap) m_onTagTap(); }, m_tag));
    setCursor(Qt::PointingHandCursor);
}

double MyVerticalSlider::gainAt(double fraction)
{
    // NaN would pass through the clamp, so it is caught first and gives 0 dB. For 0.75 the result
    // is 0.75 x 40 - 20 = 10.
    if (!std::isfinite(fraction))
        return 0;
    return MyEQText::clampGain(std::clamp(fraction, 0.0, 1.0) * 40 - 20);
}

QRectF MyVerticalSlider::trackRect() const
{
    const double tagW = m_tag->sizeHint().width();
    const double h = r(40);
    const double right = width() - tagW - r(30);
    return QRectF(r(20), (height() - h) / 2, std::max(0.0, right - r(20)), h);
}

void MyVerticalSlider::setFromPoint(const QPointF &pos)
{
    // A widget too narrow for a track ignores the pointer, which also avoids dividing by zero.
    // With a track from 20 to 220, x = 170 gives 150 / 200 = 0.75, so 10 dB; positions beyond an
    // end give -20 or 20.
    const QRectF t = trackRect();
    if (t.width() <= 0)
        return;
    gain = gainAt((pos.x() - t.left()) / t.width());
    m_tag->text = eqSliderTagText(gain);
    m_tag->update();
    update();
    if (m_onChange)
        m_onChange(gain);
}

QSize MyVerticalSlider::sizeHint() const { return QSize(int(r(600)), int(r(120))); }

void MyVerticalSlider::resizeEvent(QResizeEvent *)
{
    const QSize s = m_tag->sizeHint();
    m_tag->setGeometry(width() - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void MyVerticalSlider::paintEvent(QPaintEvent *)
{
    const QRectF t = trackRect();
    if (t.width() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MyTheme_c &theme = MyKit_c::theme();
    const double radius = t.height() / 2;
    p.setPen(Qt::NoPen);
    QColor track = theme.textCrossColor;
    track.setAlphaF(0.25f);
    p.setBrush(track);
    p.drawRoundedRect(t, radius, radius);
    const double fraction = std::clamp((gain + 20) / 40, 0.0, 1.0);
    if (fraction > 0) {
        QRectF fill = t;
        // A fill narrower than its height could not keep the round ends, so small gains share this
        // minimum width; at -20 nothing is drawn.
        fill.setWidth(std::max(t.height(), t.width() * fraction));
        p.setBrush(theme.accentColor);
        p.drawRoundedRect(fill, radius, radius);
    }
    // The 0 dB mark.
    QColor mark = theme.textMainColor;
    mark.setAlphaF(0.4f);
    p.setPen(QPen(mark, r(4)));
    const double mid = t.left() + t.width() / 2;
    p.drawLine(QPointF(mid, t.top() - r(10)), QPointF(mid, t.bottom() + r(10)));
}

void MyVerticalSlider::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        setFromPoint(e->position());
}

void MyVerticalSlider::mouseMoveEvent(QMouseEvent *e)
{
    // Move events carry no button of their own, so the held buttons are tested.
    if (e->buttons() & Qt::LeftButton)
        setFromPoint(e->position());
}
