#pragma once
// The one player of the process: engine-independent playback state as observable values, the
// choice of a playable source among a song's audio sources, the wait-to-play poll and the
// hand-off of play errors to the audio store's policy.
//
// Engine operations are virtual; MyPlayerMpvlink_c implements them over libmpv.
//
// State machine of `state` (update id "state"):
//   engine playing -> Play; engine not playing -> Pause (position != 0) or Stop (position 0),
//   unless Completed; end of media -> Completed; pause() -> Pause; stop()/resetSource -> Stop.
//
// Views follow `updated(ids)`: "state", "duration", "volumn", "speed", "pitch", "MediaSrcType",
// "audioInfo", "audioWave", "played".

// moc only needs the Qt parts; the project headers hold C++20 code it cannot parse.
#ifndef Q_MOC_RUN
#include "core/event_shapers.h"
#include "core/media_src/my_src.h"
#include "core/stream.h"
#include "playback/media_info.h"
#include "playback/play_enums.h"
#endif

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QTimer;
class Loggerzq;
class HttpCacheStream;

// The answer of the audio store's error policy.
struct MyPlayErrorAnswer_c
{
    bool discard = false;
    bool complete = false;
};

// (file-cache id, looked-up flag, audio source, video source)
struct MyParsedAVSrc_c
{
    int fileCacheId = 0;
    bool lookedUp = false;
    std::optional<MySrc_c> audio;
    std::optional<MySrc_c> video;
};

// The media the engine was last asked to open and its song: an engine error belongs to it.
struct MyOpenMedia_c
{
    std::optional<qint64> sid;
    std::optional<MySrc_c> audio;
    std::optional<MySrc_c> video;
};

// (looked-up flag, audio source, video source)
struct MyCacheSrcLookup_c
{
    bool lookedUp = false;
    std::optional<MySrc_c> audio;
    std::optional<MySrc_c> video;
};

class MyMediaPlayer_c : public QObject
{
    Q_OBJECT
public:
    using OnChosen = std::function<QCoro::Task<void>(int fileCacheId, MySrc_c songSrc, MySrc_c chosen)>;
    using OnPlayError = std::function<std::optional<MyPlayErrorAnswer_c>(bool engineError)>;

    ~MyMediaPlayer_c() override;

    // The registered player (nullptr before one is built).
    static MyMediaPlayer_c *to();
    static void setInstance(MyMediaPlayer_c *player);

    // Observable state.
    Streamzq_c<SnvPlayState_e> state{SnvPlayState_e::Pause, true};
    Streamzq_c<qint64> duration{0, true};
    Streamzq_c<qint64> position{0};
    Streamzq_c<qint64> positionThrottled{0};
    EventzqThrottle_c<qint64> currentThrottleEvent;
    Streamzq_c<double> volumeEvent{1.0, true};
    Streamzq_c<double> speedEvent{1.0, true};
    Streamzq_c<double> pitchEvent{1.0, true};
    Streamzq_c<MyMediaSrcType_e> mediaSrcType{MyMediaSrcType_e::None, true};
    Streamzq_c<bool> isLoading{false, true};
    Streamzq_c<double> cacheProgress{1.0, true};
    // Quality of the chosen source, replaced by the bitrate estimate of the engine.
    MyAudioQuality_e quality = MyAudioQuality_e::Undefined;

    // Value-less signals.
    StreamzqVoid_c completeEvent;
    StreamzqVoid_c playingEvent;
    StreamzqVoid_c pauseEvent;
    StreamzqVoid_c resetOkEvent;

    // Installed by the audio store.
    OnPlayError onPlayError;

    // Source bookkeeping.
    QList<MySrc_c> audioSrcList;
    int tryIndex = 0;
    std::optional<MySrc_c> audioSrc() const;
    std::optional<MySrc_c> playAudioSrc;
    std::optional<MySrc_c> playVideoSrc;
    std::optional<SnvMediaInfo_c> mediaInfo;
    std::optional<double> audioBitrate;
    const MyMediaBaseLib_e baseLib = MyMediaBaseLib_e::Mpvlink;
    bool enableVideo() const { return m_enableVideo; }
    double mutedVolume = 1.0;
    std::optional<qint64> errorSid;
    // Whether the song `sid` has played since it was opened (its position moved while playing);
    // "played" is announced when it first does.
    bool hasPlayed(qint64 sid) const { return m_playedSid && *m_playedSid == sid; }

    // Runs setAudioSessionConfig (nothing on the desktop).
    QCoro::Task<void> initDo();
    bool setAudioSessionConfig() { return false; }

    QCoro::Task<bool> resetSource(std::optional<qint64> sid, QList<MySrc_c> list, QString album,
                                  QString artist, std::optional<MySrcImage_c> cover, QString title,
                                  OnChosen onChosen, MyAudioQuality_e wantedQuality);
    QCoro::Task<MyParsedAVSrc_c> parseAVSrc(MySrc_c src, MyAudioQuality_e wantedQuality, bool enableAutoBiliVideo,
                                             bool enableVideo, bool enableCache = true);
    QCoro::Task<MyCacheSrcLookup_c> tryGetCacheSrc(MySrc_c src, std::optional<int> fileCacheId = std::nullopt,
                                                   bool enableAutoBiliVideo = true, bool enableLanParse = true,
                                                   bool enableVideo = true);

    QCoro::Task<void> play(bool autoHandleDurationToNextSong = false);
    QCoro::Task<void> pause(bool autoHandleDurationToNextSong = false);
    QCoro::Task<void> playOrPause(bool autoHandleDurationToNextSong = false);
    QCoro::Task<void> stop();
    // Starts the 200 ms wait-to-play poll.
    void doPlay();
    void removeTimerDoPlay();

    void setCurrent(qint64 targetMs, bool checkEnd = false);
    void setCurrentPercent(bool checkEnd, double fraction);
    void shiftCurrent(qint64 offsetMs, bool checkEnd = false);
    void setVolume(double volume);
    void shiftVolume(double delta);
    void muteVolume();
    void resumeVolume();
    void setSpeed(double speed, bool doSave = true);
    QCoro::Task<void> setPitch(double pitch, bool doSave = true, bool doTip = true, bool resetEffect = true);

    // Asks the audio store whether an effect is selected and clears it (installed by it).
    std::function<bool()> hasAudioEffect;
    std::function<void()> clearAudioEffect;
    // The audio store's enableAutoBiliMV switch (installed by it).
    std::function<bool()> enableAutoBiliVideo;
    // Restores the saved position (AudioStore::initCurrent, installed by it).
    std::function<void(bool restore)> onInitCurrent;

    // Engine operations.
    virtual void initPlayer() = 0;
    virtual void dispose() = 0;
    virtual bool isReadyPlay() = 0;

signals:
    void updated(const QStringList &ids);

protected:
    explicit MyMediaPlayer_c(bool enableVideo, QObject *parent = nullptr);

    // (opened, remote)
    virtual QCoro::Task<std::pair<bool, bool>> openAVSrc(MySrc_c songSrc, MySrc_c chosen,
                                                         std::optional<MySrc_c> video,
                                                         std::function<void()> onOpen) = 0;
    virtual QCoro::Task<void> doPlayEngine() = 0;
    virtual QCoro::Task<void> doPauseEngine() = 0;
    virtual void doStopEngine() = 0;
    virtual void setCurrentEngine(qint64 ms) = 0;
    virtual double setVolumeEngine(double volume) = 0;
    virtual double setSpeedEngine(double speed) = 0;
    virtual double setPitchEngine(double pitch) = 0;

    // Reports of the engine layer.
    void onEnginePlaying(bool playing);
    void onEngineCompleted();
    void onEnginePosition(qint64 ms);
    QCoro::Task<void> onUpdateDuration(qint64 ms);
    void onUpdateCacheLength(qint64 bufferedMs);
    // `failed`: the media whose cache files a discard deletes (nothing for engineError false). It
    // is taken when the error happens: the policy may already have chosen the next song.
    void handlePlayError(std::optional<qint64> sid, bool engineError, MyOpenMedia_c failed = {});
    // The engine reported an error of the media it has open.
    void handleEngineError() { handlePlayError(m_openMedia.sid, true, m_openMedia); }
    void onPlayerCompleteDo();
    void onPlaying();
    // The engine opens a new file / has it loaded / left buffering: the first wait-to-play check
    // runs as soon as the file is loaded and the engine is ready, before the poll's first tick.
    void onEngineOpening();
    void onEngineFileLoaded();
    void onEngineReady() { firstReadyCheck(); }

    void announce(const QString &id) { emit updated({id}); }
    // Keeps a caching stream in use until the next source is tried (then disposed).
    void addCacheStream(std::shared_ptr<HttpCacheStream> stream);
    void disposeCacheStreams();
    static Loggerzq &mylog();

private:
    QCoro::Task<bool> resetAudioSource(std::optional<qint64> sid, MyAudioQuality_e wantedQuality, QString album,
                                       QString artist, std::optional<MySrcImage_c> cover, QString title,
                                       OnChosen onChosen);
    bool handleDurationToNextSong();
    QCoro::Task<void> pollTick();
    void firstReadyCheck();

    bool m_enableVideo = false;
    std::optional<qint64> m_openSid;
    std::optional<qint64> m_playedSid;
    MyOpenMedia_c m_openMedia; // set as the engine is asked to open it
    QTimer *m_doPlayTimer = nullptr;
    bool m_pollBusy = false;
    bool m_engineLoaded = false;
    bool m_firstCheckPending = false;
    QList<std::shared_ptr<HttpCacheStream>> m_cacheStreams; // in use by the open source
    StreamzqSubscriptions_c m_subs;
};
