#include "nowplaying/warp_audio_wave.h"

#include "core/detached_task.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "playback/media_wave.h"
#include "playback/my_media_player.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

struct WaveFollow
{
    QString playing; // the played source's text the wave belongs to
    int serial = 0;
};

WaveFollow &waveFollow()
{
    static WaveFollow f;
    return f;
}

} // namespace

Streamzq_c<std::optional<SnvAudioWaveImage_c>> &_BuildAudioWave::wave()
{
    static Streamzq_c<std::optional<SnvAudioWaveImage_c>> w{std::nullopt};
    return w;
}

void _BuildAudioWave::follow()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const WarpWaveType_e type = NowplayingAsks::audioWaveType();
    // The swelling cover (IconScale) follows the same waveform as the waves.
    if (!p || type == WarpWaveType_e::None)
        return;
    const auto song = p->audioSrc();
    const auto played = p->playAudioSrc;
    const qint64 duration = p->duration.value();
    const QString id = played ? played->toString() + QString::number(duration) : QString();
    if (id == waveFollow().playing)
        return;
    waveFollow().playing = id;
    const int serial = ++waveFollow().serial;
    wave().notify(std::nullopt);
    if (!song || !played || duration <= 0)
        return;
    snvDetach([](MySrc_c s, MySrc_c pl, qint64 d, int serial) -> QCoro::Task<> {
        auto load = SnvAudioWaves_c::getAudioWave(s, pl, d);
        const auto w = co_await std::move(load);
        if (serial == waveFollow().serial && w && !w->list.isEmpty())
            wave().notify(w);
    }(*song, *played, duration, serial),
              "_BuildAudioWave.follow");
}

double _BuildAudioWave::amplitudeAt(const SnvAudioWaveImage_c &w, double fraction)
{
    if (w.list.isEmpty() || !std::isfinite(fraction))
        return 0;
    const int i = std::clamp(int(fraction * w.list.size()), 0, int(w.list.size()) - 1);
    return std::clamp(double(w.list.at(i)) / std::max(1, w.maxPoint), 0.0, 1.0);
}

_BuildAudioWave::_BuildAudioWave(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedHeight(int(r(400)));
    m_subs << wave().addListener([this](const std::optional<SnvAudioWaveImage_c> &, std::optional<bool>) { sync(); },
                                 nullptr, false);
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
        m_subs << p->state.addListener([this](const SnvPlayState_e &, std::optional<bool>) { sync(); }, nullptr, false);
        m_subs << p->duration.addListener([](const qint64 &, std::optional<bool>) { follow(); }, nullptr, false);
    }
    follow();
}

_BuildAudioWave::~_BuildAudioWave() { MyTicker_c::to().unwatch(this); }

bool _BuildAudioWave::shown() const
{
    const WarpWaveType_e type = NowplayingAsks::audioWaveType();
    return (type == WarpWaveType_e::IOS_Siri_7 || type == WarpWaveType_e::IOS_Siri_9) && wave().value() &&
           !wave().value()->list.isEmpty();
}

void _BuildAudioWave::sync()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (isVisible() && shown() && p && p->state.value() == SnvPlayState_e::Play)
        MyTicker_c::to().watch(this);
    else
        MyTicker_c::to().unwatch(this);
    update();
}

void _BuildAudioWave::showEvent(QShowEvent *) { sync(); }
void _BuildAudioWave::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

void _BuildAudioWave::paintEvent(QPaintEvent *)
{
    if (!shown())
        return;
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    const qint64 dur = player ? player->duration.value() : 0;
    const double fraction = dur > 0 ? double(player->position.value()) / dur : 0;
    const double amp = _BuildAudioWave::amplitudeAt(*wave().value(), fraction);
    const bool ios9 = NowplayingAsks::audioWaveType() == WarpWaveType_e::IOS_Siri_9;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double inset = r(50);
    const QRectF box = QRectF(rect()).adjusted(inset, 0, -inset, 0);
    const double mid = box.center().y();
    const double t = MyTicker_c::to().now() / 1000.0;
    const QColor accent = MyKit_c::themeStoreOrNull() ? MyKit_c::theme().accentColor : QColor::fromRgba(0xFF66CCFF);
    // iOS 7: one curve and its fading echoes; iOS 9: three coloured curves added together.
    const QList<QColor> colours = ios9 ? QList<QColor>{QColor(15, 82, 169), QColor(173, 57, 76), QColor(48, 220, 155)}
                                       : QList<QColor>{accent, accent, accent, accent};
    for (int k = 0; k < colours.size(); ++k) {
        QPainterPath path;
        const double speed = ios9 ? 1.0 + 0.4 * k : 1.6;
        const double share = ios9 ? 1.0 - 0.2 * k : 1.0 / (1 + k * 1.5);
        const double freq = ios9 ? 1.5 + k * 0.7 : 1.5;
        for (int i = 0; i <= 120; ++i) {
            const double x = double(i) / 120;
            // The attenuation keeps both ends on the middle line.
            const double att = std::pow(4.0 / (4.0 + std::pow(4 * (x - 0.5) * 2, 4)), 2);
            const double y = mid - std::sin(x * freq * 2 * M_PI - t * speed * 2 * M_PI) * att * amp * share *
                                       (box.height() / 2 - r(10));
            const QPointF pt(box.left() + x * box.width(), y);
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        QColor c = colours.at(k);
        c.setAlphaF(ios9 ? 0.55 : (k == 0 ? 1.0 : 0.45 / k));
        if (ios9) {
            QPainterPath fill = path;
            fill.lineTo(box.right(), mid);
            fill.lineTo(box.left(), mid);
            fill.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(fill);
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c, k == 0 ? r(6) : r(3)));
            p.drawPath(path);
        }
    }
}
