#include "nowplaying/video_views.h"

#include "core/event_shapers.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "nowplaying/audio_icon.h"
#include "playback/audio_store.h"
#include "playback/mpv_video_view.h"
#include "playback/my_player_mpvlink.h"

#include <QPainter>

#include <cmath>

MyVideoBase::MyVideoBase(std::optional<QColor> fill, QWidget *parent) : QWidget(parent)
{
    auto *player = qobject_cast<MyPlayerMpvlink_c *>(MyMediaPlayer_c::to());
    // A video view is made for a video about to play: the engine may not exist yet.
    MpvEngine *engine = player && player->enableVideo() ? player->ensureEngine() : nullptr;
    if (engine) {
        m_view = new SnvMpvVideoView_c(engine, this);
        m_view->setFillColor(fill.value_or(Qt::black));
    }
}

void MyVideoBase::resizeEvent(QResizeEvent *)
{
    if (m_view)
        m_view->setGeometry(rect());
}

MyVideoLoading::MyVideoLoading(double spinnerSize, bool round, QWidget *parent)
    : QWidget(parent), m_size(spinnerSize), m_round(round)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setVisible(AudioIcon::isLoading().value());
    m_sub = AudioIcon::isLoading().addListener(
        [this](const bool &v, std::optional<bool>) {
            setVisible(v);
            if (v)
                MyTicker_c::to().watch(this);
            else
                MyTicker_c::to().unwatch(this);
        },
        nullptr, false);
    if (AudioIcon::isLoading().value())
        MyTicker_c::to().watch(this);
}

MyVideoLoading::~MyVideoLoading() { MyTicker_c::to().unwatch(this); }

void MyVideoLoading::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor veil = QColor::fromRgba(0xFF656D78);
    veil.setAlphaF(0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(veil);
    if (m_round)
        p.drawEllipse(QRectF(rect()));
    else
        p.drawRect(rect());
    // The spinner inside a tenth of its size.
    const double s = std::min<double>(m_size, std::min(width(), height())) * 0.8;
    const QPointF c = QRectF(rect()).center();
    const double turn = myIsAnimated(MyAnimatedLevel_e::Low) ? (MyTicker_c::to().now() % 1200) / 1200.0 : 0;
    const QColor white(255, 255, 255, 178);
    if (m_round) {
        // An ink drop: an arc that swells and thins as it turns.
        const double rad = s * 0.3;
        const double swell = 0.5 + 0.5 * std::sin(turn * 2 * M_PI);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(white, std::max(1.0, s * (0.04 + 0.04 * swell)), Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), int(-turn * 360 * 16), int((60 + 200 * swell) * 16));
        return;
    }
    p.setBrush(white);
    for (int i = 0; i < 4; ++i) {
        const double a = (turn + i / 4.0) * 2 * M_PI;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * s * 0.3, c.y() + std::sin(a) * s * 0.3), s * 0.08, s * 0.08);
    }
}
