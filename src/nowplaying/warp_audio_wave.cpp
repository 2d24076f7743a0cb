#include "nowplaying/warp_audio_wave.h"

#include "core/detached_task.h"
#include "kit/kit_events.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/ticker.h"
#include "nowplaying/wave_raster.h"
#include "playback/media_wave.h"
#include "playback/my_media_player.h"
#include "shell/shell_page_asks.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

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
    // The waveform is loaded whenever the plugin is on, whatever its wave type: the swelling cover
    // and the seek bar's preview chart read it too.
    if (!p || !ShellPageAsks::pluginEnabled(u"enableAudioWave"_s))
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
    myKeepUnitSizes(this, [this] { setFixedHeight(int(r(400))); });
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
    const double inset = r(50);
    const QRectF box = QRectF(rect()).adjusted(inset, 0, -inset, 0);
    if (box.width() <= 0 || height() <= 0)
        return;
    const double mid = box.center().y();
    const double t = MyTicker_c::to().now() / 1000.0;
    const QColor accent = MyKit_c::themeStoreOrNull() ? MyKit_c::theme().accentColor : QColor::fromRgba(0xFF66CCFF);
    // The picture covers the box in whole pixels (of the device); it is kept and cleared for each
    // frame.
    const double dpr = devicePixelRatioF();
    const int left = int(std::floor(box.left()));
    const QSize size(int(std::ceil((std::ceil(box.right()) - left) * dpr)), int(std::ceil(height() * dpr)));
    if (m_picture.size() != size || m_pictureBox != box) {
        m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_pictureBox = box;
        // The attenuation keeps both ends on the middle line; it depends on x alone.
        m_attenuation.assign(std::size_t(size.width()) * snvWaveSamples, std::nan(""));
        m_position.assign(m_attenuation.size(), 0.0);
        for (std::size_t i = 0; i < m_attenuation.size(); ++i) {
            const double x = (left + snvWaveSampleX(int(i)) / dpr - box.left()) / box.width();
            m_position[i] = x;
            if (x < 0 || x > 1)
                continue;
            const double d = 4 * (x - 0.5) * 2;
            const double a = 4.0 / (4.0 + d * d * d * d);
            m_attenuation[i] = a * a;
        }
    }
    m_picture.fill(Qt::transparent);
    m_curve.resize(m_attenuation.size());
    // iOS 7: one curve and its fading echoes; iOS 9: three coloured curves added together.
    const QList<QColor> colours = ios9 ? QList<QColor>{QColor(15, 82, 169), QColor(173, 57, 76), QColor(48, 220, 155)}
                                       : QList<QColor>{accent, accent, accent, accent};
    const double reach = (box.height() / 2 - r(10)) * dpr;
    for (int k = 0; k < colours.size(); ++k) {
        const double speed = ios9 ? 1.0 + 0.4 * k : 1.6;
        const double share = ios9 ? 1.0 - 0.2 * k : 1.0 / (1 + k * 1.5);
        const double freq = ios9 ? 1.5 + k * 0.7 : 1.5;
        for (std::size_t i = 0; i < m_curve.size(); ++i)
            m_curve[i] = mid * dpr - std::sin(m_position[i] * freq * 2 * M_PI - t * speed * 2 * M_PI) * m_attenuation[i] *
                                         amp * share * reach;
        QColor c = colours.at(k);
        c.setAlphaF(ios9 ? 0.55 : (k == 0 ? 1.0 : 0.45 / k));
        snvRasterWave(m_picture, m_curve, mid * dpr, ios9 ? 0.0 : (k == 0 ? r(6) : r(3)) * dpr, c);
    }
    QPainter p(this);
    p.drawImage(QPoint(left, 0), m_picture);
}
