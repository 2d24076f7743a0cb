#pragma once
// The player over libmpv: maps the engine's reports onto the core's state, opens a resolved
// source with the request headers of its type, and drives the audio filter chain, exclusive
// output, loudness normalisation, devices, shaders and frame stepping.
//
// Video decoding stays off ("vid" "no") until a video view attaches to the engine.

// moc only needs the Qt parts; the project headers hold C++20 code it cannot parse.
#ifndef Q_MOC_RUN
#include "core/stream.h"
#include "playback/mk_property.h"
#include "playback/mpv_engine.h"
#include "playback/my_media_player.h"
#endif

#include <QList>
#include <QPair>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// Request headers as the engine takes them, in order.
using PlaybackHeaders = QList<QPair<QString, QString>>;

class MyPlayerMpvlink_c : public MyMediaPlayer_c
{
    Q_OBJECT
public:
    // extraOptions go after the player's own creation options (tests: "ao" "null").
    explicit MyPlayerMpvlink_c(bool enableVideo, MpvEngine::OptionList extraOptions = {}, QObject *parent = nullptr);
    ~MyPlayerMpvlink_c() override;

    // The engine, made at the first open (or by ensureEngine); nullptr before.
    MpvEngine *engine() const { return m_engine.get(); }
    MpvEngine *toNativePlayer() const { return m_engine.get(); }
    // Makes the engine when there is none yet (libmpv is loaded then): the player's own
    // properties first, then every property set before, in the order set. nullptr when libmpv
    // cannot be loaded or initialised.
    MpvEngine *ensureEngine();
    // A property's text: the engine's, or before the engine the value it will be made with.
    QString propertyText(const QString &name) const;

    Streamzq_c<std::optional<QString>> audioDeviceCurrentEvent{std::nullopt};
    Streamzq_c<std::optional<QVariantList>> audioDeviceListEvent{std::nullopt};
    QVariantMap audioParams;
    MyMKProperty_c filterChain;
    bool enableLoudness = false;
    bool enableExclusive = false;

    // Readies the player; the engine itself waits for the first open.
    void initPlayer() override;
    void dispose() override;
    bool isReadyPlay() override;

    void setMPVProperty(const QString &name, const QString &value);
    std::optional<int> setMPVCommand(const QString &command);

    void setEQlist(const QList<MyEQConfigItem_c> &bands, bool doSetWhenEmpty = true);
    void setMPVProperty_af(bool doSetWhenEmpty = true);
    QCoro::Task<void> setAudioEffect(std::optional<int> code);
    void setEnableAudioExclusive(bool on);
    void setEnableLoudnessEnhancer(bool on);
    void setVideoAnime4KMode(const QString &preset);
    void videoframeStepBack();
    void videoframeStepForward();
    void onMetaData(const QString &json);

    // The request headers the player opens a remote source's address `url` with: the player
    // headers of its kind's row in the source-type table; BaiduPan and WebDAV sources take those
    // of their resolved address (SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders).
    static QCoro::Task<PlaybackHeaders> requestHeadersOf(MySrc_c src, QString url);
    // Quality estimate of a bitrate (bits per second, kbit/s counted with 1024): Hifi from
    // 1411 kbit/s, SQ above 320, HQ above 128, else Standard.
    static MyAudioQuality_e qualityOfBitrate(double bitsPerSecond);
    // The "glsl-shaders" text of an Anime4K preset ("low1".."high6"; anything else: "").
    static QString anime4KShaders(const QString &preset, const QString &hideDirectory);

protected:
    QCoro::Task<std::pair<bool, bool>> openAVSrc(MySrc_c songSrc, MySrc_c chosen, std::optional<MySrc_c> video,
                                                 std::function<void()> onOpen) override;
    QCoro::Task<void> doPlayEngine() override;
    QCoro::Task<void> doPauseEngine() override;
    void doStopEngine() override;
    void setCurrentEngine(qint64 ms) override;
    double setVolumeEngine(double volume) override;
    double setSpeedEngine(double speed) override;
    double setPitchEngine(double pitch) override;

private:
    void wireEngine();
    void onAudioBitrate(double bps);
    // Applies the engine's pause flag once: a quick pause/play pair can reach the observer as
    // no change at all, so the verbs report what they set themselves.
    void applyEnginePaused(bool paused);
    // Sets a property now (waiting for the result) or keeps it for the engine's creation.
    void setOrKeep(const QString &name, const QString &value);
    void keep(const QString &name, const QString &value);

    // The song restored at start is opened at the first play (or seek target kept until then):
    // its title, cover, duration and position show without the engine.
    struct DeferredOpen_c
    {
        MySrc_c songSrc;
        MySrc_c chosen;
        std::optional<MySrc_c> video;
        qint64 startMs = 0;
    };
    QCoro::Task<std::pair<bool, bool>> openNow(MySrc_c songSrc, MySrc_c chosen, std::optional<MySrc_c> video,
                                               std::function<void()> onOpen, qint64 startMs);

    MpvEngine::OptionList m_extraOptions;
    std::optional<DeferredOpen_c> m_deferred;
    bool m_openedOnce = false;
    std::unique_ptr<MpvEngine> m_engine;
    // Properties set before the engine exists, in the order set (a later value replaces).
    QList<std::pair<QString, QString>> m_kept;
    bool m_engineFailed = false;
    bool m_enginePaused = true;
};
