/*
 * Holds the playback settings and ties the media player to the rest of the program.
 * initAudioUseLib() makes and installs the player, initDo() passes the stored rows to the setters,
 * and onInit() connects the player's events and callbacks. A typical setter changes its field or
 * the player, calls update() and writes its row. The player must be installed before onInit(),
 * which otherwise connects nothing.
 */
#include "playback/audio_store.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/system/app_hooks.h"
#include "playback/my_player_mpvlink.h"
#include "playback/playback_asks.h"
#include "playback/playback_events.h"
#include "playback/settings_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <cmath>

using namespace Qt::StringLiterals;

bool AudioStore::enableVideo = false;
AudioCoverHooks_c AudioStore::coverHooks;

using Rows = AudioRows_c;

MpvEngine::OptionList AudioStore::playerOptions;

AudioStore::AudioStore(MyTickerProviderStateMixin *tickerProvider, QObject *parent)
    : MyStore(parent), m_tickerProvider(tickerProvider)
{
}

AudioStore::~AudioStore()
{
    // Only the registered store removes the registration, so destroying another instance leaves
    // the current one in place.
    if (MyStore::tryFind<AudioStore>() == this)
        MyStore::forget<AudioStore>();
}

AudioStore *AudioStore::to()
{
    return MyStore::tryFind<AudioStore>();
}

Loggerzq &AudioStore::mylog()
{
    static Loggerzq log(u"AudioStore"_s);
    return log;
}

// Null both when no player is installed and when the installed one is of another class, so callers
// check the result before use.
MyPlayerMpvlink_c *AudioStore::player() const
{
    return qobject_cast<MyPlayerMpvlink_c *>(MyMediaPlayer_c::to());
}

QCoro::Task<MyPlayerMpvlink_c *> AudioStore::initAudioUseLib(MpvEngine::OptionList extraOptions)
{
    // Read before the player is made, because its constructor takes the flag. A missing row keeps
    // the present value.
    auto rowTask = snvReadRow(Rows::enableVideo);
    if (const std::optional<bool> stored = co_await std::move(rowTask))
        enableVideo = *stored;
    try {
        auto *p = new MyPlayerMpvlink_c(enableVideo, std::move(extraOptions));
        // A player whose initPlayer() throws is deleted here and never installed; the outer
        // handler logs the error and passes it on to the caller.
        try {
            p->initPlayer();
        } catch (...) {
            delete p;
            throw;
        }
        MyMediaPlayer_c::setInstance(p);
        co_return p;
    } catch (const std::exception &e) {
        mylog().severe(LogzqItem("MediaBaseLib 初始化失败", QStringList{QString::fromUtf8(e.what())}));
        throw;
    }
}

QCoro::Task<> AudioStore::initDo()
{
    co_await MyStore::initDo();
    // The handlers are coroutines that use the captured `this`, and the captures live in the
    // function objects held by `batch`. Keeping it in this coroutine's frame keeps them valid
    // across the await below.
    MyStoreRowBatch batch;
    auto add = [&batch](qint64 key, std::function<QCoro::Task<>(const MyStoreRow_c *)> fn) {
        batch.append({key, MyStoreRowEntry_c{std::move(fn)}});
    };
    // A stored flag applies only when it differs from the current value.
    add(Rows::speed.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        // Speed and volume are compared with the row's default, not with the player's present
        // value, so a stored default is not sent to the player.
        if (const auto v = snvRowValue(Rows::speed, row); v && *v != Rows::speed.def && player())
            player()->setSpeed(*v);
        co_return;
    });
    add(Rows::loudnessEnhancer.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::loudnessEnhancer, row); v && player() && *v != player()->enableLoudness)
            setEnableLoudnessEnhancer(*v);
        co_return;
    });
    add(Rows::ignoreSuspend.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::ignoreSuspend, row); v && *v != enableIgnoreSuspend)
            setEnableIgnoreSuspend(*v);
        co_return;
    });
    add(Rows::equalizer.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        // The bands are not loaded at this point, hence false; firstPlayDo() runs initEQ() after
        // the first playing event.
        if (const auto v = snvRowValue(Rows::equalizer, row); v && *v != enableEqualizer)
            co_await setEnableEqualizer(*v, false);
    });
    add(Rows::volume.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::volume, row); v && *v != Rows::volume.def && player())
            player()->setVolume(*v);
        co_return;
    });
    add(Rows::audioExclusive.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::audioExclusive, row); v && player() && *v != player()->enableExclusive)
            setEnableAudioExclusive(*v);
        co_return;
    });
    add(Rows::audioSamplerate.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        // Clamped before narrowing: 4295011396 cast straight to int would become 44100 and pass as
        // an allowed rate. Clamped, it is 1000000, which the setter turns into 0.
        if (const auto v = snvRowValue(Rows::audioSamplerate, row))
            setMpvProperty_audioSamplerate(int(std::clamp<qint64>(*v, -1, 1000000)));
        co_return;
    });
    add(Rows::audioPitchCorrection.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::audioPitchCorrection, row); v && *v != audioPitchCorrection)
            setMpvProperty_AudioPitchCorrection(*v);
        co_return;
    });
    add(Rows::forwordRewindStep.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::forwordRewindStep, row))
            setForwordRewindStep(*v);
        co_return;
    });
    add(Rows::pitch.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::pitch, row); v && player())
            co_await player()->setPitch(*v, false);
    });
    add(Rows::autoFullScreen.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        // Either step may yield nothing: the row can be missing, or its code can lie outside the
        // enum, such as 4. In both cases the present mode stays.
        if (const auto code = snvRowValue(Rows::autoFullScreen, row))
            if (const auto v = MyAutoFullScreen_c::toEnum(*code))
                setAutoFullScreen(*v);
        co_return;
    });
    add(Rows::autoBiliMV.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::autoBiliMV, row); v && *v != enableAutoBiliMV)
            setEnableAutoBiliMV(*v);
        co_return;
    });
    add(Rows::mvAnime4K.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        // A stored "on" from elsewhere stays off where the shaders are not shipped.
        if (const auto v = snvRowValue(Rows::mvAnime4K, row); v && *v != enableMVAnime4K && (!*v || anime4KSupported))
            setEnableMVAnime4K(*v);
        co_return;
    });
    add(Rows::audioGainSendBehavior.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto code = snvRowValue(Rows::audioGainSendBehavior, row))
            if (const auto v = MyAudioGainSendBehavior_c::toEnum(*code))
                setAudioGainSendBehavior(*v);
        co_return;
    });
    add(Rows::audioGainSendType.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto code = snvRowValue(Rows::audioGainSendType, row))
            if (const auto v = MyAudioGainSendType_c::toEnum(*code))
                setAudioGainSendType(*v);
        co_return;
    });
    add(Rows::videoConfig.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        // Assigned directly and not through saveVideoConfig(), so loading does not write the row
        // back. Unreadable text replaces the present configuration with an empty one.
        if (const auto text = snvRowValue(Rows::videoConfig, row))
            videoConfig = SnvVideoConfig_c::fromJsonStr(*text);
        co_return;
    });
    add(Rows::deviceInterruption.key, [this](const MyStoreRow_c *row) -> QCoro::Task<> {
        if (const auto v = snvRowValue(Rows::deviceInterruption, row); v && *v != enableDeviceInterruption)
            setEnableDeviceInterruption(*v);
        co_return;
    });
    // Without a loader no handler runs and the values stay as they are; the store still becomes
    // ready.
    if (MyStore::hasRowBatchLoader())
        co_await MyStore::loadRowBatch(batch);
    setMpvProperty_hwdec();
    // Set after the load has returned, so a store marked ready has been through its stored rows.
    setReady(true);
    update();
}

void AudioStore::onInit()
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (!p)
        return;
    m_mediaKindDebounce = EventzqDebounce_c<MyMediaSrcType_e>::fromMyStream(
        [this, p](const MyMediaSrcType_e &kind) {
            if (kind == MyMediaSrcType_e::Video) {
                // With video disabled in the player, a video source leaves the cover area's
                // content unchanged; any other kind switches it to the photo.
                if (p->enableVideo())
                    iconShowType.notify(MyIconShowType_e::Video);
            } else {
                iconShowType.notify(MyIconShowType_e::Photo);
            }
        },
        p->mediaSrcType);

    // The pointers are parameters and not captures because a coroutine keeps copies of its
    // parameters in its own frame, while captures would go with the lambda object when onInit()
    // returns. The QPointer covers the store being destroyed while the player is still starting.
    auto startInit = [](AudioStore *self, MyMediaPlayer_c *p) -> QCoro::Task<void> {
        QPointer<AudioStore> guard(self);
        co_await p->initDo();
        if (guard)
            guard->initAudioFocusEvent();
    };
    startInit(this, p);

    // The overlay follows the player's own playing, pause and reset events.
    m_subs << p->playingEvent.addListener([this](const std::monostate &, std::optional<bool>) {
        // Restarts the count, so the limits in playErrorPolicy() apply to failures since the last
        // playing event.
        errorCount = 0;
        firstPlayDo();
    });
    p->onPlayError = [this](bool engineError) { return playErrorPolicy(engineError); };
    // The callback cannot await, so the coroutine is detached; the text names it.
    p->onInitCurrent = [this](bool restore) { snvDetach(initCurrent(restore), "AudioStore.initCurrent"); };
    p->enableAutoBiliVideo = [this] { return enableAutoBiliMV; };
    p->hasAudioEffect = [this] { return audioEffect.has_value(); };
    // Both flags are false: no toast is shown, and the pitch is left alone unless effect 4 or 5
    // was on.
    p->clearAudioEffect = [this] { snvDetach(setAudioEffect(std::nullopt, false, false), "AudioStore.clearAudioEffect"); };
    // A finished song reports 1, 0, the mirror of the 0, 1 that playErrorPolicy() reports for a
    // failure.
    m_subs << p->completeEvent.addListener([](const std::monostate &, std::optional<bool>) {
        SnvPlaybackEvents_c::srcAvailableShift().notify(PlaybackSrcShift_c{1, 0});
        SnvPlaybackEvents_c::played().notify({});
    });
}

void AudioStore::onClose()
{
    // The listeners go before the player is disposed, so that events raised during its shutdown do
    // not come back into a closing store.
    m_subs.clear();
    m_mediaKindDebounce.reset();
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->dispose();
    disposeCircleRotationController();
    disposeRectRotationController();
    disposeWaveController();
}

MyTickerProviderStateMixin *AudioStore::tickerProvider()
{
    if (m_tickerProvider)
        return m_tickerProvider;
    // One fallback provider, made on first use and shared by all stores that were given none.
    static MyTickerProviderStateMixin own;
    return &own;
}

// Made on first use and then handed out again, without restarting a run in progress. The store
// keeps ownership: the pointer is dead after disposeCircleRotationController(), so fetch it again
// instead of keeping it.
MyAnimController_c *AudioStore::initCircleRotationController()
{
    if (!m_circleRotation)
        m_circleRotation = std::make_unique<MyAnimController_c>(tickerProvider(), 15000);
    return m_circleRotation.get();
}

MyAnimController_c *AudioStore::initWaveController()
{
    if (!m_wave)
        m_wave = std::make_unique<MyAnimController_c>(tickerProvider(), 5000, 0.0, 1.0);
    return m_wave.get();
}

MyAnimController_c *AudioStore::initRectRotationController()
{
    if (!m_rectRotation)
        m_rectRotation = std::make_unique<MyAnimController_c>(tickerProvider(), 15000);
    // Called on each request, also when the controller already existed, unlike the creation above.
    if (coverHooks.syncRectRotation)
        coverHooks.syncRectRotation(m_rectRotation.get());
    return m_rectRotation.get();
}

MyAnimController_c *AudioStore::initMeshController()
{
    if (!m_mesh) {
        m_mesh = std::make_unique<MyAnimController_c>(tickerProvider(), 10000);
        // This controller starts itself, and only when made, so later calls do not disturb its
        // phase. Going back and forth, a full cycle takes 20 seconds: 10 up and 10 down.
        m_mesh->repeat(true);
    }
    return m_mesh.get();
}

void AudioStore::disposeWaveController()
{
    if (m_wave) {
        m_wave->dispose();
        m_wave.reset();
    }
    // The hook runs even when there was no controller, and after the controller is gone, so it
    // must not rely on one.
    if (coverHooks.dropWaveAnimations)
        coverHooks.dropWaveAnimations();
}

void AudioStore::disposeRectRotationController()
{
    if (m_rectRotation) {
        m_rectRotation->dispose();
        m_rectRotation.reset();
    }
    if (coverHooks.dropRectRotationAnimations)
        coverHooks.dropRectRotationAnimations();
}

void AudioStore::disposeCircleRotationController()
{
    if (m_circleRotation) {
        m_circleRotation->dispose();
        m_circleRotation.reset();
    }
}

// Counts the failure and then takes the first answer that fits: stop if skipping is turned off,
// treat the song as ended if it was nearly over, retry, go to the next song, or give up. The order
// matters: with skipping turned off, not even a retry is made.
std::optional<MyPlayErrorAnswer_c> AudioStore::playErrorPolicy(bool engineError)
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    ++errorCount;
    SnvPlaybackEvents_c::srcAvailableShift().notify(PlaybackSrcShift_c{0, 1});
    if (PlaybackAsks::switchNextWhenPlayFaildDisabled()) {
        AppHooks_c::current().showEasyToast(u"歌曲播放失败"_s);
        return MyPlayErrorAnswer_c{true, false};
    }
    // Only an engine error in a song with a known length of at least one second can count as an
    // ending or be retried.
    if (p && engineError && p->duration.value() >= 1000) {
        // Whole seconds, rounded down: at 197001 of 200000 ms, 2999 / 1000 gives 2 and the song
        // counts as nearly over; at 197000 it gives 3 and does not. A position past the end gives
        // a value of 0 or less and counts as over too.
        const qint64 left = (p->duration.value() - p->position.value()) / 1000;
        if (left < 3)
            return MyPlayErrorAnswer_c{false, true};
        // The count already includes this failure, so the first two may be retried and the third
        // moves on to the next song. Without any cached data there is no retry.
        if (errorCount < 3 && p->cacheProgress.value() > 0) {
            p->play();
            return MyPlayErrorAnswer_c{false, false};
        }
    }
    // Failures 1 to 8 may still move to the next song; the ninth in a row ends playback, so a list
    // of unplayable songs does not run on for ever.
    if (errorCount < 9) {
        SnvPlaybackEvents_c::mustToNextSong().notify(true);
        return MyPlayErrorAnswer_c{engineError, false};
    }
    QStringList msg{QString::number(p ? p->duration.value() : 0), QString::number(p ? p->position.value() : 0),
                    u"errorCount: "_s + QString::number(errorCount)};
    const auto src = p ? p->audioSrc() : std::nullopt;
    msg << (src ? src->toString() : u"null"_s) << (p && p->playAudioSrc ? p->playAudioSrc->src : u"null"_s);
    mylog().warning(LogzqItem("停止播放", msg));
    AppHooks_c::current().showEasyToast(u"歌曲播放失败"_s);
    return MyPlayErrorAnswer_c{true, false};
}

void AudioStore::firstPlayDo()
{
    // Playing events come again for later songs; the flag limits this work to the first.
    if (!isFirstPlay)
        return;
    isFirstPlay = false;
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->setSpeed(p->speedEvent.value());
    // `this` as the timer's context drops the call if the store is destroyed within the half
    // second.
    QTimer::singleShot(500, this, [this] { snvDetach(initEQ(false), "AudioStore.initEQ"); });
}

void AudioStore::initAudioFocusEvent()
{
    MyPlayerMpvlink_c *p = player();
    // A second call would add another device listener; the flag prevents that. With another class
    // of player the flag stays unset.
    if (!p || m_focusStarted)
        return;
    m_focusStarted = true;
    // A device reported before this point becomes the reference, so the first later change can
    // already pause playback.
    if (p->audioDeviceCurrentEvent.notified())
        m_knownDevice = p->audioDeviceCurrentEvent.value();
    m_subs << p->audioDeviceCurrentEvent.addListener(
        [this, p](const std::optional<QString> &device, std::optional<bool>) {
            // While no device is known there is nothing to compare, so a report is only recorded.
            // Afterwards a change from one device to another pauses, and a repeat of the same one
            // does not.
            if (m_knownDevice && device != m_knownDevice && enableDeviceInterruption)
                p->pause();
            // Recorded even while the setting is off, so turning it on later compares with the
            // latest device and not with an old one.
            m_knownDevice = device;
        },
        nullptr, false);
}

QCoro::Task<void> AudioStore::initCurrent(bool restore)
{
    if (currentInited)
        co_return;
    // Set before the first co_await, so a second call made while the row is being read returns at
    // once and adds no second listener.
    currentInited = true;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (!p)
        co_return;
    if (restore) {
        auto rowTask = snvReadRow(Rows::position);
        if (const std::optional<qint64> ms = co_await std::move(rowTask))
            p->setCurrent(*ms);
    }
    // Subscribed only after the restore: positions reported earlier could overwrite the saved one
    // before it has been read.
    m_subs << p->positionThrottled.addListener(
        [](const qint64 &ms, std::optional<bool>) { snvWriteKept(Rows::position, ms); });
}

void AudioStore::setIconSrc(std::optional<MySrcImage_c> src, std::optional<MySrcImage_c> img96_)
{
    iconSrc = std::move(src);
    img96 = std::move(img96_);
    // Goes up on every call, even for the same image, so a changed key tells of a new assignment,
    // not of a different picture.
    ++iconKey;
    update(QStringList{u"iconSrc"_s});
}

void AudioStore::setEnableLoudnessEnhancer(std::optional<bool> on)
{
    MyPlayerMpvlink_c *p = player();
    // The flag lives in the player, so toggling without an argument needs one. With no player the
    // toggle gives true, and only the row is written.
    const bool v = on.value_or(p ? !p->enableLoudness : true);
    if (p)
        p->setEnableLoudnessEnhancer(v);
    update();
    Rows::loudnessEnhancer.write(v);
}

void AudioStore::setEnableIgnoreSuspend(std::optional<bool> on)
{
    enableIgnoreSuspend = on.value_or(!enableIgnoreSuspend);
    update();
    Rows::ignoreSuspend.write(enableIgnoreSuspend);
}

QCoro::Task<void> AudioStore::setEnableEqualizer(bool on, bool doInitEQ)
{
    // Set first, because initEQ() reads the flag to choose between the stored bands and an empty
    // list.
    enableEqualizer = on;
    if (doInitEQ)
        co_await initEQ();
    update();
    Rows::equalizer.write(on);
}

void AudioStore::setEnableAudioExclusive(std::optional<bool> on)
{
    MyPlayerMpvlink_c *p = player();
    // Toggles the player's own flag, as the loudness setter does; without a player an empty
    // argument means on.
    const bool v = on.value_or(p ? !p->enableExclusive : true);
    if (p)
        p->setEnableAudioExclusive(v);
    update();
    Rows::audioExclusive.write(v);
}

void AudioStore::setMpvProperty_audioSamplerate(int hz)
{
    static const QList<int> allowed{0, 44100, 48000, 88200, 96000, 176400, 192000};
    // A rate outside the list becomes 0, so 50000 is sent and saved as 0. A bad stored value is
    // thus corrected in its row when initDo() passes it in.
    audioSamplerate = allowed.contains(hz) ? hz : 0;
    if (MyPlayerMpvlink_c *p = player())
        p->setMPVProperty(u"audio-samplerate"_s, QString::number(audioSamplerate));
    update();
    snvWriteKept(Rows::audioSamplerate, qint64(audioSamplerate));
}

void AudioStore::setMpvProperty_AudioPitchCorrection(std::optional<bool> on)
{
    audioPitchCorrection = on.value_or(!audioPitchCorrection);
    if (MyPlayerMpvlink_c *p = player())
        p->setMPVProperty(u"audio-pitch-correction"_s, audioPitchCorrection ? u"yes"_s : u"no"_s);
    update();
    snvWriteKept(Rows::audioPitchCorrection, audioPitchCorrection);
}

void AudioStore::setMpvProperty_hwdec()
{
    if (MyPlayerMpvlink_c *p = player())
        p->setMPVProperty(u"hwdec"_s, u"auto-safe"_s);
}

void AudioStore::setForwordRewindStep(double seconds)
{
    // Checked before the lower limit: std::max(0.0, NaN) would yield 0, whereas this way NaN and
    // infinity leave the step as it was. A negative step, such as -5, becomes 0.
    if (!std::isfinite(seconds))
        return;
    forwordRewindStep = std::max(0.0, seconds);
    update();
    Rows::forwordRewindStep.write(forwordRewindStep);
}

void AudioStore::setAutoFullScreen(MyAutoFullScreen_e v)
{
    autoFullScreen = v;
    update();
    Rows::autoFullScreen.write(MyAutoFullScreen_c::toCode(v));
}

void AudioStore::setEnableAutoBiliMV(std::optional<bool> on)
{
    enableAutoBiliMV = on.value_or(!enableAutoBiliMV);
    update();
    Rows::autoBiliMV.write(enableAutoBiliMV);
}

void AudioStore::setEnableMVAnime4K(std::optional<bool> on)
{
    enableMVAnime4K = on.value_or(!enableMVAnime4K);
    // Turning it on where it is unsupported falls back to off, with a toast, and off is what gets
    // saved. initDo() skips this call for a stored "on", so loading shows no toast and leaves that
    // row alone.
    if (enableMVAnime4K && !anime4KSupported) {
        enableMVAnime4K = false;
        AppHooks_c::current().showEasyToast(u"此平台不支持 Anime4K"_s);
    }
    // Not awaited: a QCoro task starts at once and this one never suspends, so it is done on
    // return. It reads enableMVAnime4K, so the flag must be final by now.
    setMVAnime4KMode(enableMVAnime4K ? u"low4"_s : u"no"_s);
    update();
    Rows::mvAnime4K.write(enableMVAnime4K);
}

QCoro::Task<void> AudioStore::setMVAnime4KMode(QString preset)
{
    if (MyPlayerMpvlink_c *p = player())
        p->setVideoAnime4KMode(enableMVAnime4K ? preset : QString());
    co_return;
}

void AudioStore::setAudioGainSendBehavior(MyAudioGainSendBehavior_e v)
{
    audioGainSendBehavior = v;
    update();
    Rows::audioGainSendBehavior.write(MyAudioGainSendBehavior_c::toCode(v));
}

void AudioStore::setAudioGainSendType(MyAudioGainSendType_e v)
{
    audioGainSendType = v;
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        p->setAudioSessionConfig();
    update();
    Rows::audioGainSendType.write(MyAudioGainSendType_c::toCode(v));
}

void AudioStore::setEnableDeviceInterruption(std::optional<bool> on)
{
    enableDeviceInterruption = on.value_or(!enableDeviceInterruption);
    update();
    Rows::deviceInterruption.write(enableDeviceInterruption);
}

void AudioStore::setEnableVideo()
{
    // Changes only the flag and its row, not the running player; initAudioUseLib() hands the flag
    // to the player it makes.
    enableVideo = !enableVideo;
    update();
    Rows::enableVideo.write(enableVideo);
}

// Callers change `videoConfig` directly and then call this to announce and store it.
void AudioStore::saveVideoConfig()
{
    update();
    Rows::videoConfig.write(videoConfig.toJsonStr());
}

QCoro::Task<void> AudioStore::setAudioEffect(std::optional<int> code, bool doTip, bool reset_pitch)
{
    MyPlayerMpvlink_c *p = player();
    // `audioEffect` still holds the old effect here. Leaving 4 or 5 resets the pitch without a
    // toast, whatever `reset_pitch` says and even when the effect is only being cleared.
    if (p && (audioEffect == 4 || audioEffect == 5)) {
        co_await p->setPitch(1.0, true, true, false);
    } else if (p && code && reset_pitch && p->pitchEvent.value() != 1.0) {
        if (doTip)
            AppHooks_c::current().showEasyToast(u"音效与音调不可同时使用，已恢复音调"_s);
        co_await p->setPitch(1.0, true, true, false);
    }
    if (p)
        co_await p->setAudioEffect(code);
    audioEffect = code;
    update();
    // No effect is saved as the row's default value.
    Rows::audioEffect.write(code.value_or(Rows::audioEffect.def));
}

QCoro::Task<void> AudioStore::initEQ(bool doSetWhenEmpty)
{
    if (!enableEqualizer) {
        setEQlist({}, doSetWhenEmpty);
        co_return;
    }
    auto rowTask = snvReadRow(Rows::equalizerBands);
    const std::optional<QString> row = co_await std::move(rowTask);
    // With no saved bands nothing is sent, so the player keeps its equaliser; only the disabled
    // case above passes an empty list.
    if (!row || row->isEmpty())
        co_return;
    // A malformed list leaves the equaliser as it was.
    const std::optional<QList<MyEQConfigItem_c>> bands = MyEQConfigItem_c::listFromJsonStr(*row);
    if (!bands)
        co_return;
    setEQlist(*bands, doSetWhenEmpty);
}

void AudioStore::setEQlist(const QList<MyEQConfigItem_c> &bands, bool doSetWhenEmpty)
{
    // The flag is checked again because initEQ() suspends while reading the row. If the equaliser
    // was turned off meanwhile, the bands it loaded are replaced by an empty list.
    if (MyPlayerMpvlink_c *p = player())
        p->setEQlist(enableEqualizer ? bands : QList<MyEQConfigItem_c>{}, doSetWhenEmpty);
}
