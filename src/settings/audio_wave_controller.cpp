/*
 * Turns the playing position into amplitude, speed or scale for the music animation. setEnabled
 * creates or drops the one held controller, loads its rows and calls init, which subscribes to the
 * player; from then on each position change runs through onPosition and tick to setValue. Changes
 * to the held controller are announced through changed().
 */
#include "settings/audio_wave_controller.h"

#include "core/setting_key.h"
#include "nowplaying/warp_audio_wave.h"
#include "playback/my_media_player.h"
#include "shell/route_middlewares.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The defaults equal the states for which no row is kept: 4 is the code of None, and false is the
// flag's off state.
constexpr SnvSettingKey_c<qint64> waveTypeRow{AudioWaveController::rowType, 4};
constexpr SnvSettingKey_c<bool> waveProgressRow{AudioWaveController::rowShowProgressWave, false};

// The sole owner of the held controller. It returns a reference so that setEnabled can replace or
// reset the pointer in place.
std::unique_ptr<AudioWaveController> &waveHeld()
{
    static std::unique_ptr<AudioWaveController> held;
    return held;
}

// The value merely counts announcements; the new state has to be read from held().
void waveAnnounce() { AudioWaveController::changed().notify(AudioWaveController::changed().value() + 1); }

} // namespace

// The order differs from the stored codes: None comes first here but is stored as 4.
QList<AudioWaveType_e> AudioWaveType_c::values()
{
    return {AudioWaveType_e::None, AudioWaveType_e::IOS_Siri_7, AudioWaveType_e::IOS_Siri_9, AudioWaveType_e::IconScale};
}

AudioWaveType_e AudioWaveType_c::fromCode(std::optional<qint64> code)
{
    switch (code.value_or(4)) {
    case 1: return AudioWaveType_e::IOS_Siri_7;
    case 2: return AudioWaveType_e::IOS_Siri_9;
    case 3: return AudioWaveType_e::IconScale;
    default: return AudioWaveType_e::None;
    }
}

// The inverse of fromCode, so the two must change together; the codes are stored in settings.
int AudioWaveType_c::toCode(AudioWaveType_e type)
{
    switch (type) {
    case AudioWaveType_e::IOS_Siri_7: return 1;
    case AudioWaveType_e::IOS_Siri_9: return 2;
    case AudioWaveType_e::IconScale: return 3;
    case AudioWaveType_e::None: return 4;
    }
    return 4;
}

QString AudioWaveType_c::toName(AudioWaveType_e type)
{
    switch (type) {
    case AudioWaveType_e::None: return u"无"_s;
    case AudioWaveType_e::IOS_Siri_7: return u"Siri-7"_s;
    case AudioWaveType_e::IOS_Siri_9: return u"Siri-9"_s;
    case AudioWaveType_e::IconScale: return u"鼓面"_s;
    }
    return {};
}

std::optional<QString> AudioWaveType_c::toDepict(AudioWaveType_e type)
{
    switch (type) {
    case AudioWaveType_e::None:
        return u"• 不显示动效，但仍会提取音频信息用于『音乐进度条频谱』等功能，因此仍会有一些性能负担。\n"
               "• 在『设置-插件』移除『音乐动效』插件可完全移除相关的功能和性能负担"_s;
    case AudioWaveType_e::IconScale: return u"在播放页面时让歌曲图跟随音乐节奏振动，播放视频画面时将禁用该效果"_s;
    default: return std::nullopt;
    }
}

AudioWaveController::AudioWaveController(QObject *parent) : QObject(parent) {}

// Ends the subscriptions, whose callbacks hold a plain `this`.
AudioWaveController::~AudioWaveController() { disposeController(); }

QCoro::Task<void> AudioWaveController::initDatabase()
{
    // The controller may be deleted during either wait. Both values are therefore kept in locals,
    // and members are written only once it is known to exist still.
    QPointer<AudioWaveController> self = this;
    auto readType = waveTypeRow.readValue();
    const std::optional<qint64> code = co_await std::move(readType);
    auto readFlag = waveProgressRow.read();
    const bool flag = co_await std::move(readFlag);
    if (!self)
        co_return;
    type = AudioWaveType_c::fromCode(code);
    showProgressWave = flag;
}

void AudioWaveController::init(AudioWaveType_e t, bool doSave)
{
    // Must come first, so that neither a second subscription nor the previous type's values
    // remain.
    disposeController();
    type = t;
    switch (t) {
    case AudioWaveType_e::IOS_Siri_7:
        ios7Controller = AudioSiriWave_c{0, 0.1, QColor::fromRgba(0xFFA3B4CE), 6};
        break;
    case AudioWaveType_e::IOS_Siri_9:
        ios9Controller = AudioSiriWave_c{0, 0.2, std::nullopt, std::nullopt};
        break;
    case AudioWaveType_e::IconScale:
        // Starts at 0.5, the same resting scale setValue uses for silence.
        scaleController = std::make_unique<MyAnimValue_c>(0.5);
        break;
    case AudioWaveType_e::None:
        break;
    }
    if (t != AudioWaveType_e::None) {
        // Without a player at this moment, the values exist but nothing drives them until init
        // runs again.
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to()) {
            m_positionWorker = p->position.addListener([this](const qint64 &ms, std::optional<bool>) { onPosition(ms); },
                                                       nullptr, false);
            // A pause or a stop flattens the look.
            m_stateWorker << p->state.addListener(
                [this](const SnvPlayState_e &s, std::optional<bool>) {
                    if (s == SnvPlayState_e::Pause || s == SnvPlayState_e::Stop)
                        setValue(0);
                },
                nullptr, false);
        }
    }
    if (doSave)
        waveTypeRow.write(AudioWaveType_c::toCode(t));
    // A controller that is not the held one changes silently.
    if (waveHeld().get() == this)
        waveAnnounce();
}

// Leaves `type` and the flag as they are. Calling setValue afterwards is harmless, since each case
// checks that its values exist.
void AudioWaveController::disposeController()
{
    m_positionWorker.reset();
    m_stateWorker.clear();
    ios7Controller.reset();
    ios9Controller.reset();
    scaleController.reset();
}

// For v = 0.8, Siri 9 gets amplitude 1 (1.1 capped) and speed about 0.133, and Siri 7 gets 0.4 and
// 0.08.
void AudioWaveController::setValue(double v)
{
    switch (type) {
    case AudioWaveType_e::IconScale:
        if (scaleController)
            scaleController->animateAlways(v <= 0 ? 0.5 : v, 100, QEasingCurve::Linear);
        break;
    case AudioWaveType_e::IOS_Siri_9:
        if (ios9Controller) {
            if (v > 0) {
                ios9Controller->amplitude = std::min(0.3 + v, 1.0);
            } else {
                ios9Controller->amplitude = 0;
                // Zeroed as well, so that a negative input cannot give a negative speed below.
                v = 0;
            }
            ios9Controller->speed = std::min(v / 6, 0.16);
        }
        break;
    case AudioWaveType_e::IOS_Siri_7:
        if (ios7Controller) {
            v = std::max(v, 0.0);
            ios7Controller->amplitude = v / 2;
            ios7Controller->speed = std::min(v / 10, 0.1);
        }
        break;
    case AudioWaveType_e::None:
        break;
    }
}

void AudioWaveController::setShowProgressWave()
{
    showProgressWave = !showProgressWave;
    waveProgressRow.write(showProgressWave);
    if (waveHeld().get() == this)
        waveAnnounce();
}

void AudioWaveController::tick(qint64 ms, const std::optional<SnvAudioWaveImage_c> &wave, bool shown, bool playing)
{
    // Returns without feeding anything, so the last look stays; flattening it on a pause or stop
    // is the state listener's job.
    if (!shown || !playing || !wave || wave->list.isEmpty())
        return;
    const qint64 n = wave->list.size();
    // At 12345 ms with 100 columns this is 123 % 100 = 23. Positions past the end wrap around, and
    // negative ones count as 0.
    const qint64 index = ((std::max<qint64>(ms, 0) / 100) % n);
    // A column of 20 with a maximum of 80 gives 0.25 and feeds 0.55; a column of 60 gives 0.75 and
    // is capped at 1. A maximum of 0 counts as silence.
    const double x = wave->maxPoint != 0 ? double(wave->list[int(index)]) / double(wave->maxPoint) : 0.0;
    if (!(x > 0))
        setValue(0);
    else
        setValue(std::min(x + 0.3, 1.0));
}

std::optional<double> AudioWaveController::scaleValue() const
{
    if (!scaleController)
        return std::nullopt;
    return scaleController->value();
}

void AudioWaveController::onPosition(qint64 ms)
{
    const MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    // A missing player counts as not playing.
    tick(ms, _BuildAudioWave::wave().value(), MuiscWarpMiddleware_c::isOpen, p && p->state.value() == SnvPlayState_e::Play);
}

// The caller does not own the pointer; the next setEnabled call destroys the object.
AudioWaveController *AudioWaveController::held() { return waveHeld().get(); }

// One stream for the whole program, independent of any controller, so subscriptions survive
// switching the plugin off and on.
Streamzq_c<int> &AudioWaveController::changed()
{
    static Streamzq_c<int> c{0};
    return c;
}

QCoro::Task<void> AudioWaveController::setEnabled(bool on)
{
    waveHeld().reset();
    if (!on) {
        waveAnnounce();
        co_return;
    }
    // Held before its rows are read, so during the wait held() returns a controller of type None
    // without subscriptions.
    waveHeld() = std::make_unique<AudioWaveController>();
    QPointer<AudioWaveController> made = waveHeld().get();
    auto load = made->initDatabase();
    co_await std::move(load);
    // A later switch may have replaced or dropped this controller meanwhile.
    if (!made || waveHeld().get() != made.data())
        co_return;
    // Not saved, because the type has just come from its row.
    made->init(made->type, false);
    waveAnnounce();
}
