#pragma once
// The store of the playback settings: it creates the player, loads and applies every playback
// setting from its rows, decides what a play error leads to (play again, next song, stop), pauses
// when the output device changes, and saves and restores the play position.
//
// Play-error policy (answer = discard, complete):
//   errorCount += 1; one failure recorded for the song;
//   "go on after a failed song" off -> toast "歌曲播放失败", (true, false);
//   engine error, duration >= 1 s: < 3 s left -> (false, true);
//                                  errorCount < 3 and partly cached -> play again, (false, false);
//   errorCount < 9 -> next song, (engineError, false);
//   else -> warning "停止播放", toast, (true, false).

// moc only needs the Qt parts; the project headers hold C++20 code it cannot parse.
#ifndef Q_MOC_RUN
#include "core/containers.h"
#include "core/event_shapers.h"
#include "core/my_store.h"
#include "core/stream.h"
#include "playback/anim_controller.h"
#include "playback/audio_settings.h"
#include "playback/audio_wave_image.h"
#include "playback/mk_property.h"
#include "playback/mpv_engine.h"
#include "playback/play_enums.h"
#include "core/media_src/my_src.h"
#endif

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MyPlayerMpvlink_c;
struct MyPlayErrorAnswer_c;
class MyTickerProviderStateMixin;
class MyAnimController_c;

// What the store asks of the cover views; the now-playing views fill it in.
struct AudioCoverHooks_c
{
    // Drop the animations the cover views built on the wave / square-rotation controller.
    std::function<void()> dropWaveAnimations;
    std::function<void()> dropRectRotationAnimations;
    // Start or stop the square rotation to match the player's current state.
    std::function<void(MyAnimController_c *)> syncRectRotation;
};

class AudioStore : public MyStore
{
    Q_OBJECT
public:
    // The cover animations tick with `tickerProvider` (the global store); none: the store's own.
    explicit AudioStore(MyTickerProviderStateMixin *tickerProvider = nullptr, QObject *parent = nullptr);
    ~AudioStore() override;

    // The registered store (null before it is put).
    static AudioStore *to();

    // Extra libmpv options of the program's player (after the player's own).
    static MpvEngine::OptionList playerOptions;

    // Reads row 1130017 into enableVideo, then creates the player (extraOptions go to libmpv) and
    // registers it as MyMediaPlayer_c::to(). Logs "MediaBaseLib 初始化失败" and rethrows on failure.
    static QCoro::Task<MyPlayerMpvlink_c *> initAudioUseLib(MpvEngine::OptionList extraOptions = {});
    static bool enableVideo;

    int errorCount = 0;
    bool currentInited = false;
    bool isFirstPlay = true;
    bool enableIgnoreSuspend = false;
    bool enableDeviceInterruption = true;
    double forwordRewindStep = 5;
    bool enableEqualizer = false;
    bool enableAutoBiliMV = false;
    bool enableMVAnime4K = false;
    // The Anime4K shaders are not shipped on this platform: the switch is refused with a toast.
    static constexpr bool anime4KSupported = false;
    MyAutoFullScreen_e autoFullScreen = MyAutoFullScreen_e::WhenFullScreen;
    SnvVideoConfig_c videoConfig;
    MyAudioGainSendBehavior_e audioGainSendBehavior = MyAudioGainSendBehavior_e::SendAndCheck;
    MyAudioGainSendType_e audioGainSendType = MyAudioGainSendType_e::Music;
    std::optional<MySrcImage_c> iconSrc;
    std::optional<MySrcImage_c> img96;
    // Counts setIconSrc calls: every new icon, even an equal one, builds the cover views anew.
    int iconKey = 0;
    Streamzq_c<MyIconShowType_e> iconShowType{MyIconShowType_e::Photo, true};
    std::optional<int> audioEffect;
    int audioSamplerate = 0;
    bool audioPitchCorrection = true;

    // Waveforms by audio source key.
    LruCachezq_c<QString, SnvAudioWaveImage_c> audioWaveCache{60};

    // The animation controllers the cover views share; each is created on first use.
    MyAnimController_c *circleRotationController() const { return m_circleRotation.get(); }
    MyAnimController_c *waveController() const { return m_wave.get(); }
    MyAnimController_c *rectRotationController() const { return m_rectRotation.get(); }
    MyAnimController_c *meshController() const { return m_mesh.get(); }
    MyAnimController_c *initCircleRotationController();
    MyAnimController_c *initWaveController();
    MyAnimController_c *initRectRotationController();
    MyAnimController_c *initMeshController();
    void disposeWaveController();
    void disposeRectRotationController();
    void disposeCircleRotationController();

    static AudioCoverHooks_c coverHooks;

    QCoro::Task<> initDo() override;
    void onInit() override;
    void onClose() override;

    // The play-error policy (the player's error hook).
    std::optional<MyPlayErrorAnswer_c> playErrorPolicy(bool engineError);
    void firstPlayDo();
    void initAudioFocusEvent();
    QCoro::Task<void> initCurrent(bool restore);
    void setIconSrc(std::optional<MySrcImage_c> src, std::optional<MySrcImage_c> img96 = std::nullopt);

    // Setters (field, update, row).
    void setEnableLoudnessEnhancer(std::optional<bool> on = std::nullopt);
    void setEnableIgnoreSuspend(std::optional<bool> on = std::nullopt);
    QCoro::Task<void> setEnableEqualizer(bool on, bool doInitEQ = true);
    void setEnableAudioExclusive(std::optional<bool> on = std::nullopt);
    void setMpvProperty_audioSamplerate(int hz);
    void setMpvProperty_AudioPitchCorrection(std::optional<bool> on = std::nullopt);
    void setMpvProperty_hwdec();
    void setForwordRewindStep(double seconds);
    void setAutoFullScreen(MyAutoFullScreen_e v);
    void setEnableAutoBiliMV(std::optional<bool> on = std::nullopt);
    void setEnableMVAnime4K(std::optional<bool> on = std::nullopt);
    QCoro::Task<void> setMVAnime4KMode(QString preset);
    void setAudioGainSendBehavior(MyAudioGainSendBehavior_e v);
    void setAudioGainSendType(MyAudioGainSendType_e v);
    void setEnableDeviceInterruption(std::optional<bool> on = std::nullopt);
    void setEnableVideo();
    void saveVideoConfig();
    QCoro::Task<void> setAudioEffect(std::optional<int> code, bool doTip = true, bool reset_pitch = true);

    QCoro::Task<void> initEQ(bool doSetWhenEmpty = true);
    void setEQlist(const QList<MyEQConfigItem_c> &bands, bool doSetWhenEmpty = true);

    static Loggerzq &mylog();

private:
    MyPlayerMpvlink_c *player() const;
    MyTickerProviderStateMixin *tickerProvider();

    MyTickerProviderStateMixin *m_tickerProvider = nullptr;
    std::unique_ptr<MyAnimController_c> m_circleRotation;
    std::unique_ptr<MyAnimController_c> m_wave;
    std::unique_ptr<MyAnimController_c> m_rectRotation;
    std::unique_ptr<MyAnimController_c> m_mesh;

    StreamzqSubscriptions_c m_subs;
    std::unique_ptr<EventzqDebounce_c<MyMediaSrcType_e>> m_mediaKindDebounce;
    std::optional<QString> m_knownDevice;
    bool m_focusStarted = false;
};
