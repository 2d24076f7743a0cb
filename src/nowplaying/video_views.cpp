#include "nowplaying/video_views.h"

#include "core/event_shapers.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "playback/audio_store.h"
#include "playback/mpv_video_view.h"
#include "playback/my_player_mpvlink.h"

#include <QPainter>

#include <cmath>

MyVideoBase::MyVideoBase(std::optional<QColor> fill, QWidget *parent) : QWidget(parent)
{
    auto *player = qobject_cast<MyPlayerMpvlink_c *>(MyMediaPlayer_c::to());
    if (player && player->enableVideo() && player->engine()) {
        m_view = new SnvMpvVideoView_c(player->engine(), this);
        m_view->setFillColor(fill.value_or(Qt::black));
    }
}

void MyVideoBase::resizeEvent(QResizeEvent *)
{
    if (m_view)
        m_view->setGeometry(rect());
}

Streamzq_c<bool> &MyVideoLoading::isLoading()
{
    static Streamzq_c<bool> s{false, true};
    return s;
}

void MyVideoLoading::followPlayer()
{
    static std::unique_ptr<EventzqDebounce_c<bool>> debounce;
    static StreamzqSubscription_c sub;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (!p || debounce)
        return;
    isLoading().notify(p->isLoading.value());
    debounce = std::make_unique<EventzqDebounce_c<bool>>(std::chrono::milliseconds(700),
                                                         [](const bool &v) { isLoading().notify(v); });
    sub = p->isLoading.addListener([](const bool &v, std::optional<bool>) { debounce->notify(v); }, nullptr, false);
}

MyVideoLoading::MyVideoLoading(double spinnerSize, QWidget *parent) : QWidget(parent), m_size(spinnerSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setVisible(isLoading().value());
    m_sub = isLoading().addListener(
        [this](const bool &v, std::optional<bool>) {
            setVisible(v);
            if (v)
                MyTicker_c::to().watch(this);
            else
                MyTicker_c::to().unwatch(this);
        },
        nullptr, false);
    if (isLoading().value())
        MyTicker_c::to().watch(this);
}

MyVideoLoading::~MyVideoLoading() { MyTicker_c::to().unwatch(this); }

void MyVideoLoading::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor veil = QColor::fromRgba(0xFF656D78);
    veil.setAlphaF(0.5);
    p.fillRect(rect(), veil);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min<double>(m_size, std::min(width(), height())) * 0.8;
    const QPointF c = rect().center();
    const double turn = myIsAnimated(MyAnimatedLevel_e::Low) ? (MyTicker_c::to().now() % 1200) / 1200.0 : 0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 178));
    for (int i = 0; i < 4; ++i) {
        const double a = (turn + i / 4.0) * 2 * M_PI;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * s * 0.3, c.y() + std::sin(a) * s * 0.3), s * 0.08, s * 0.08);
    }
}
