/*
 * Paints the animations around a cover and hosts them in a mouse-transparent widget. The painters
 * keep no state: the layer passes them the shared wave or turn value at paint time, plus, for the
 * square outline, a scale the layer animates itself. A change of the player's state updates the
 * shared motion, then the scale, then the ticker request, in that order, because the last step
 * inspects the other two.
 */
#include "nowplaying/cover_waves.h"

#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/theme_store_base.h"
#include "nowplaying/audio_icon.h"
#include "nowplaying/cover_motion.h"
#include "playback/my_media_player.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kWaveFrameMs = 33;

// Counts as light while there is no theme store.
bool lightTheme()
{
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    return !t || t->isLight();
}


bool playingNow()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    return p && p->state.value() == SnvPlayState_e::Play;
}

} // namespace

QColor snvCoverAccent()
{
    return MyKit_c::themeStoreOrNull() ? MyKit_c::theme().accentColor : QColor::fromRgba(0xFF66CCFF);
}

std::pair<double, double> BuildCircleWave::at(double wave)
{
    // The disc grows as it fades: wave 0.5 gives scale 0.75 and opacity 0.5. Clamping keeps both
    // in range for a wave outside 0..1.
    const double w = std::clamp(wave, 0.0, 1.0);
    return {0.5 + 0.5 * w, 1.0 - w};
}

void BuildCircleWave::paint(QPainter &p, const QRectF &cover, double wave, const QColor &accent)
{
    const auto [scale, opacity] = at(wave);
    if (opacity <= 0)
        return;
    // At wave 0 the side is the cover's width less r(15), so the ripple starts just inside the
    // cover's edge.
    const double side = (cover.width() * 2 - 2 * r(15)) * scale;
    const QRectF disc(cover.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The glow: soft rings outside the edge (only the band is touched, never the whole disc).
    p.setBrush(Qt::NoBrush);
    // Widest first; the strokes overlap, so the glow is densest at the edge. Growing the ellipse
    // by w / 4 puts three quarters of the stroke outside the disc.
    for (int i = 3; i >= 1; --i) {
        QColor g = accent;
        g.setAlphaF(0.1 * opacity);
        const double w = r(7) + i * r(9);
        p.setPen(QPen(g, w));
        p.drawEllipse(disc.adjusted(-w / 4, -w / 4, w / 4, w / 4));
    }
    QColor fill = accent;
    fill.setAlphaF(0.3 * opacity);
    QColor border = accent;
    border.setAlphaF(std::min(1.0, 0.9 * opacity));
    p.setBrush(fill);
    p.setPen(QPen(border, r(7)));
    p.drawEllipse(disc);
    p.restore();
}

void RectBorderPainter::paint(QPainter &p, const QRectF &box, bool light)
{
    const QColor c = light ? QColor::fromRgba(0xFF323C46) : QColor(Qt::white);
    const double h = box.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // For a height of 320 the soft strokes are 50, 40 and 30 wide, under a crisp one of 20.
    for (int i = 3; i >= 1; --i) {
        QColor soft = c;
        soft.setAlphaF(0.12);
        p.setPen(QPen(soft, h / 16 + i * h / 32));
        p.drawRoundedRect(box, h / 10, h / 10);
    }
    p.setPen(QPen(c, h / 16));
    p.drawRoundedRect(box, h / 10, h / 10);
    p.restore();
}

void AudioIconRectWave::paint(QPainter &p, const QPointF &centre, double side, double turn, bool light)
{
    p.save();
    // Moving the origin to the centre first makes the box turn about its own middle.
    p.translate(centre);
    p.rotate(turn * 360);
    RectBorderPainter::paint(p, QRectF(-side / 2, -side / 2, side, side), light);
    p.restore();
}

CoverWaveLayer::CoverWaveLayer(bool round, double coverSide, QWidget *parent)
    : QWidget(parent), m_round(round), m_side(coverSide), m_scale(AudioIconRectWave::scaleFor(playingNow()))
{
    setObjectName(QStringLiteral("coverWave"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_scale.setHost(this);
    MyTicker_c::to().setFrameInterval(this, kWaveFrameMs);
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        m_sub = p->state.addListener(
            [this](const SnvPlayState_e &s, std::optional<bool>) {
                AudioIcon::ctrlAnimation();
                m_scale.animateTo(AudioIconRectWave::scaleFor(s == SnvPlayState_e::Play), 700, MyAnimatedLevel_e::Low,
                                  QEasingCurve::OutCubic);
                syncTicker();
            },
            nullptr, false);
}

CoverWaveLayer::~CoverWaveLayer() { MyTicker_c::to().unwatch(this); }

// The ripple grows to twice the cover; the outline (at most 1.1 of it) turns, so its corners
// reach 1.1 x sqrt 2, and its soft strokes a little more.
double CoverWaveLayer::reachFactor(bool round) { return round ? 2.0 : 1.6; }

void CoverWaveLayer::setCoverSide(double side)
{
    m_side = side;
    update();
}

void CoverWaveLayer::syncTicker()
{
    // drive() begins by unwatching this widget, so the wake for the scale is asked for afterwards;
    // its 700 ms match the length of the scale animation.
    CoverMotion_c::drive(this, isVisible());
    if (isVisible() && m_scale.isRunning())
        MyTicker_c::to().wake(this, MyTicker_c::to().now() + 700);
}

void CoverWaveLayer::showEvent(QShowEvent *) { syncTicker(); }

void CoverWaveLayer::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

void CoverWaveLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPointF c = QRectF(rect()).center();
    const QRectF cover(c - QPointF(m_side / 2, m_side / 2), QSizeF(m_side, m_side));
    if (m_round) {
        BuildCircleWave::paint(p, cover, CoverMotion_c::wave().value(), snvCoverAccent());
        return;
    }
    // Capped at 1.1, whose turned corners reach about 1.56 of the cover, within the 1.6 of
    // reachFactor().
    const double side = std::min(m_side * m_scale.value(), m_side * 1.1);
    AudioIconRectWave::paint(p, c, side, CoverMotion_c::rectRotation().value(), lightTheme());
}
