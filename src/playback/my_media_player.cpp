/*
 * Turns a song's list of sources into something the engine can open, then publishes the engine's
 * reports as observable state. resetSource tries the sources in order: each attempt looks for a
 * local, cached or LAN copy, resolves the result to playable entries, picks one by quality and
 * passes it to the virtual openAVSrc. doPlay starts the wait for a ready engine, and pollTick ends
 * it by calling play. Reports come back through the onEngine and onUpdate methods, while failures
 * go through handlePlayError to the installed policy. m_openSid, tryIndex and playAudioSrc are set
 * before the engine opens, because later reports are read against them.
 */
#include "playback/my_media_player.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/system/app_hooks.h"
#include "data/src_infos.h"
#include "playback/cache_file_guard.h"
#include "playback/file_cache_manager.h"
#include "playback/playback_asks.h"
#include "playback/playback_events.h"
#include "playback/proxy/http_cache_stream.h"
#include "playback/settings_rows.h"
#include "playback/src_lookups.h"
#include "playback/src_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorotimer.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Not owned: setInstance stores it and the destructor clears it.
MyMediaPlayer_c *g_player = nullptr;

// Types that need no network buffering; onUpdateCacheLength shows these as fully cached.
bool isLocalType(MySrcType_e t)
{
    return t == MySrcType_e::Local || t == MySrcType_e::LocalCache || t == MySrcType_e::LocalCacheId
           || t == MySrcType_e::LocalContentUrl || t == MySrcType_e::Asset;
}

// The result can be null, so callers test it before reading quality, hash or duration.
const SongAudioSrcInfo_c *audioInfo(const MySrc_c &src)
{
    return src.infoAs<SongAudioSrcInfo_c>();
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

MyMediaPlayer_c::MyMediaPlayer_c(bool enableVideo, QObject *parent)
    : QObject(parent),
      currentThrottleEvent(std::chrono::seconds(1), [this](const qint64 &ms) { positionThrottled.notify(ms); }, true),
      m_enableVideo(enableVideo)
{
    m_doPlayTimer = new QTimer(this);
    m_doPlayTimer->setInterval(200);
    // Each tick starts a coroutine nobody awaits, so a tick can fire while an earlier one is still
    // inside play(); m_pollBusy makes the later one return at once.
    connect(m_doPlayTimer, &QTimer::timeout, this, [this] { snvDetach(pollTick(), "MyMediaPlayer_c.pollTick"); });

    // Every observable value that views follow is forwarded as an id of updated(). Position is
    // left out, since it changes far too often for that signal.
    m_subs << state.addListener([this](const SnvPlayState_e &, std::optional<bool>) { announce(u"state"_s); });
    m_subs << duration.addListener([this](const qint64 &, std::optional<bool>) { announce(u"duration"_s); });
    m_subs << volumeEvent.addListener([this](const double &, std::optional<bool>) { announce(u"volumn"_s); });
    m_subs << speedEvent.addListener([this](const double &, std::optional<bool>) { announce(u"speed"_s); });
    m_subs << pitchEvent.addListener([this](const double &, std::optional<bool>) { announce(u"pitch"_s); });
    m_subs << mediaSrcType.addListener(
        [this](const MyMediaSrcType_e &, std::optional<bool>) { announce(u"MediaSrcType"_s); });
}

MyMediaPlayer_c::~MyMediaPlayer_c()
{
    // Destroying a player that is not the registered one must leave the registration alone.
    if (g_player == this)
        g_player = nullptr;
}

MyMediaPlayer_c *MyMediaPlayer_c::to()
{
    return g_player;
}

void MyMediaPlayer_c::setInstance(MyMediaPlayer_c *player)
{
    g_player = player;
}

Loggerzq &MyMediaPlayer_c::mylog()
{
    static Loggerzq log(u"AudioStore"_s);
    return log;
}

std::optional<MySrc_c> MyMediaPlayer_c::audioSrc() const
{
    // List and index are public and change separately, so the index is checked on every read; an
    // empty list gives nullopt.
    if (tryIndex >= 0 && tryIndex < audioSrcList.size())
        return audioSrcList.at(tryIndex);
    return std::nullopt;
}

QCoro::Task<void> MyMediaPlayer_c::initDo()
{
    setAudioSessionConfig();
    co_return;
}

QCoro::Task<bool> MyMediaPlayer_c::resetSource(std::optional<qint64> sid, QList<MySrc_c> list, QString album,
                                               QString artist, std::optional<MySrcImage_c> cover, QString title,
                                               OnChosen onChosen, MyAudioQuality_e wantedQuality)
{
    // Playback and the wait-to-play poll end before the list is replaced, so a pending tick cannot
    // start the old media while the new one is being resolved.
    co_await stop();
    audioSrcList = list;
    m_openSid = sid;
    // Forgetting the played song lets "played" be announced again when the same song is reopened.
    m_playedSid.reset();
    isLoading.notify(true);
    bool opened = false;
    for (int i = 0; i < list.size(); ++i) {
        // Must be set before the call below, which reads its source through audioSrc(). After
        // success it stays on the source that opened; after failure it stays on the last one
        // tried.
        tryIndex = i;
        if (co_await resetAudioSource(sid, wantedQuality, album, artist, cover, title, onChosen)) {
            opened = true;
            resetOkEvent.notify({});
            break;
        }
    }
    // Also reached with an empty list. engineError is false here, so the policy can ask for
    // completion but no cache file is deleted.
    if (!opened) {
        isLoading.notify(false);
        handlePlayError(sid, false);
    }
    co_return opened;
}

QCoro::Task<bool> MyMediaPlayer_c::resetAudioSource(std::optional<qint64> sid, MyAudioQuality_e wantedQuality,
                                                    QString album, QString artist,
                                                    std::optional<MySrcImage_c> cover, QString title,
                                                    OnChosen onChosen)
{
    Q_UNUSED(sid);
    currentThrottleEvent.notify(0);
    position.notify(0);
    // Streams of the previous song, or of the candidate that just failed, are released before this
    // attempt can add its own.
    disposeCacheStreams();
    mediaInfo.reset();

    const std::optional<MySrc_c> songSrc = audioSrc();
    if (!songSrc)
        co_return false;
    const bool autoBili = enableAutoBiliVideo ? enableAutoBiliVideo() : false;
    const MyParsedAVSrc_c parsed = co_await parseAVSrc(*songSrc, wantedQuality, autoBili, m_enableVideo);
    if (!parsed.audio)
        co_return false;
    const MySrc_c chosen = *parsed.audio;

    // The media type is guessed from the song source's file name, with audio only as the answer
    // when there is no name. It is left alone when the same audio source is opened again; onOpen
    // may still raise it to Video.
    if (!playAudioSrc || !(*playAudioSrc == chosen)) {
        const auto name = SongAudioSrcInfo_c::tryGetFileName(&*songSrc);
        if (!name)
            mediaSrcType.notify(MyMediaSrcType_e::OnlyAudio);
        else
            mediaSrcType.notify(PlaybackAsks::isFileVideo(*name) ? MyMediaSrcType_e::Video
                                                                 : MyMediaSrcType_e::OnlyAudio);
    }
    // Cleared for every attempt so a video from the previous source cannot be paired with this
    // audio; onOpen sets it again when there is one.
    playVideoSrc.reset();
    playAudioSrc = chosen;
    const auto *info = audioInfo(chosen);
    quality = info ? info->quality : MyAudioQuality_e::Undefined;

    // Applies only after a search. A missing local file for which no copy was found comes back as
    // itself, and failing here lets resetSource go on to the next source before onChosen is told
    // of a choice.
    if (parsed.lookedUp && (chosen.type() == MySrcType_e::Local || chosen.type() == MySrcType_e::LocalCache)
        && !QFileInfo::exists(chosen.src))
        co_return false;

    if (onChosen)
        co_await onChosen(parsed.fileCacheId, *songSrc, chosen);

    try {
        std::optional<MySrc_c> video = parsed.video;
        // parseAVSrc may have resolved a cached or local audio copy, whose answer need not list
        // videos. The original song source is therefore asked once more, and a failed answer just
        // leaves the song without video.
        if (m_enableVideo && autoBili && songSrc->type() == MySrcType_e::Bili && !video) {
            auto answerTask = PlaybackAsks::mediaSrcToUrl(*songSrc);
            const PlaybackUrlAnswer_c answer = co_await std::move(answerTask);
            if (answer.success && answer.hasValue && !answer.videoList.isEmpty()) {
                if (const MySrc_c *v = MyVideoQuality_c::switchQuality(answer.videoList))
                    video = *v;
            }
        }
        // Handed to openAVSrc to run as part of opening. It captures copies, so it does not depend
        // on this coroutine's locals; an unknown duration is published as 10000 ms.
        const std::function<void()> onOpen = [this, video, title, album, artist, cover, chosen] {
            if (video) {
                mediaSrcType.notify(MyMediaSrcType_e::Video);
                playVideoSrc = video;
            }
            const auto *ci = audioInfo(chosen);
            const qint64 dur = ci && ci->duration ? *ci->duration : 10000;
            SnvPlaybackEvents_c::mediaItem().notify(PlaybackMediaItem_c{title, album, artist, dur, cover});
        };
        const auto [ok, remote] = co_await openAVSrc(*songSrc, chosen, video, onOpen);
        Q_UNUSED(remote);
        co_return ok;
    } catch (const std::exception &e) {
        // An exception counts as a failed attempt, so the loop in resetSource still reaches the
        // remaining sources.
        mylog().severe(LogzqItem("音乐播放失败", QStringList{u"MyAudioPlayer._resetAudioSource - err - 1"_s,
                                                        QString::fromUtf8(e.what()), songSrc->toString()}));
        co_return false;
    }
}

QCoro::Task<MyParsedAVSrc_c> MyMediaPlayer_c::parseAVSrc(MySrc_c src, MyAudioQuality_e wantedQuality,
                                                         bool enableAutoBiliVideo, bool enableVideo, bool enableCache)
{
    MyParsedAVSrc_c out;
    // Taken from the source as given, not from a copy found later, so the id stays the same
    // wherever the audio ends up coming from.
    out.fileCacheId = SnvFileCacheManager_c::localCacheIdOf(src);
    MyCacheSrcLookup_c found;
    if (enableCache)
        found = co_await tryGetCacheSrc(src, out.fileCacheId, enableAutoBiliVideo, true, enableVideo);
    out.lookedUp = found.lookedUp;
    const MySrc_c toResolve = found.audio ? *found.audio : src;
    auto answerTask = PlaybackAsks::mediaSrcToUrl(toResolve);
    PlaybackUrlAnswer_c answer = co_await std::move(answerTask);
    // The id and lookedUp are still filled in; the missing audio is what tells the caller that
    // this source failed.
    if (!answer.success)
        co_return out;
    // Success without a value means there was nothing to translate: the source itself becomes the
    // only audio candidate, with no videos.
    if (!answer.hasValue) {
        answer.deadline = 0;
        answer.audioList = {toResolve};
        answer.videoList = {};
    }
    out.video = found.video;
    // A cached video wins; the resolved list is consulted only when the cache had none.
    if (enableVideo && enableAutoBiliVideo && !found.video && !answer.videoList.isEmpty()) {
        if (const MySrc_c *v = MyVideoQuality_c::switchQuality(answer.videoList))
            out.video = *v;
    }
    // With no suitable entry the audio stays empty, which resetAudioSource treats as failure.
    if (const MySrc_c *a = MyAudioQuality_c::switchQuality(wantedQuality, answer.audioList))
        out.audio = *a;
    co_return out;
}

QCoro::Task<MyCacheSrcLookup_c> MyMediaPlayer_c::tryGetCacheSrc(MySrc_c src, std::optional<int> fileCacheId,
                                                                bool enableAutoBiliVideo, bool enableLanParse,
                                                                bool enableVideo)
{
    MyCacheSrcLookup_c out;
    const MySrcType_e type = src.type();
    // A local file that exists needs no replacement and returns with lookedUp false. One that has
    // gone missing falls through to the search, so a moved file can still be found by hash or
    // name.
    switch (type) {
    case MySrcType_e::Local:
    case MySrcType_e::LocalCache:
        if (QFileInfo::exists(src.src))
            co_return out;
        break;
    case MySrcType_e::LocalCacheId:
    case MySrcType_e::Asset:
    case MySrcType_e::Disable:
        co_return out;
    default:
        break;
    }
    out.lookedUp = true;
    const auto *info = audioInfo(src);

    // Same content, by hash.
    std::optional<QString> md5 = info ? info->hash_md5 : std::nullopt;
    std::optional<QString> sha1 = info ? info->hash_sha1 : std::nullopt;
    // For this type the source text can hold both hashes: "aa_bb" gives md5 "aa" and sha1 "bb".
    // Text that does not split into exactly two parts is ignored.
    if (type == MySrcType_e::MyId && (!md5 || md5->isEmpty())) {
        const QStringList parts = src.src.split(u'_');
        if (parts.size() == 2) {
            md5 = parts[0];
            sha1 = parts[1];
        }
    }
    if ((md5 && !md5->isEmpty()) || (sha1 && !sha1->isEmpty())) {
        const QString md5Text = md5.value_or(QString());
        const QString sha1Text = sha1.value_or(QString());
        const QStringList paths = co_await SrcLookups_c::pathsByHash(md5Text, sha1Text);
        // Paths whose file is gone are skipped. There is no break, so with several existing files
        // the last one is used.
        for (const QString &path : paths) {
            if (path.isEmpty() || !QFileInfo::exists(path))
                continue;
            auto ni = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
            ni->size = QFileInfo(path).size();
            ni->duration = info ? info->duration : std::nullopt;
            ni->quality = MyAudioQuality_e::Undefined;
            const auto fn = SongAudioSrcInfo_c::tryGetFileName(&src);
            // Keeps the song's own file name where it has one, since the matching file on disk may
            // be named differently.
            ni->fileName = fn ? *fn : fileNameOf(path);
            ni->hash_md5 = md5;
            ni->hash_sha1 = sha1;
            out.audio = MySrc_c(path, ni);
        }
    }

    // Same file name in the local library.
    if (!out.audio) {
        // A weaker match than a hash, so it is tried only when the hashes found nothing; here the
        // first existing file wins.
        if (const auto fn = SongAudioSrcInfo_c::tryGetFileName(&src)) {
            const QList<MySrc_c> candidates = co_await SrcLookups_c::localSourcesByFileName(*fn);
            for (const MySrc_c &c : candidates) {
                if (QFileInfo::exists(c.src)) {
                    out.audio = c;
                    break;
                }
            }
        }
    }

    // The audio file cache.
    if (!out.audio) {
        // An id of 0 skips the cache lookup.
        const int id = fileCacheId ? *fileCacheId : SnvFileCacheManager_c::localCacheIdOf(src);
        SrcStore *store = SrcStore::to();
        if (store && id != 0) {
            const auto cached = co_await store->audioFileCache().getCachedFiles(id);
            if (cached && cached->linkedFile) {
                // The one file a record points at (a download): the media, whatever its name.
                const QString path = cached->files.value(0);
                auto ni = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
                ni->size = QFileInfo(path).size();
                ni->duration = info ? info->duration : std::nullopt;
                ni->quality = MyAudioQuality_e::Undefined;
                ni->fileName = fileNameOf(path);
                out.audio = MySrc_c(path, ni);
            } else if (cached) {
                std::optional<QString> cachedAudio, cachedVideo;
                for (const QString &f : cached->files) {
                    const QString name = fileNameOf(f);
                    // Checked before the prefix tests: "audio.part" starts with "audio" but must
                    // not be taken for the finished audio.
                    if (name.endsWith(u".metadata"_s) || name.endsWith(u".part"_s))
                        continue;
                    if (name.startsWith(u"audio"_s))
                        cachedAudio = f;
                    // Video is collected only for Bili sources and with both video switches on. It
                    // can be found without audio, in which case the audio still comes from a later
                    // step.
                    if (enableVideo && enableAutoBiliVideo && type == MySrcType_e::Bili && name.startsWith(u"video"_s))
                        cachedVideo = f;
                }
                if (cachedAudio) {
                    auto ni = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::LocalCache);
                    ni->size = QFileInfo(*cachedAudio).size();
                    ni->quality = MyAudioQuality_e::Undefined;
                    out.audio = MySrc_c(*cachedAudio, ni);
                }
                if (cachedVideo) {
                    auto vi = std::make_shared<SongVideoSrcInfo_c>(MySrcType_e::LocalCache);
                    vi->size = QFileInfo(*cachedVideo).size();
                    out.video = MySrc_c(*cachedVideo, vi);
                }
            }
        }
    }

    // A LAN peer's copy.
    if (!out.audio && enableLanParse) {
        // Asked last, because every earlier step finds a file on this machine. The link keeps a
        // copy of the song's info, retyped as UrlLink.
        auto lanTask = PlaybackAsks::lanParseSrc(src);
        if (const std::optional<QString> url = co_await std::move(lanTask)) {
            std::shared_ptr<SongAudioSrcInfo_c> ni;
            if (info)
                ni = info->copyWithT(std::optional<QString>(QString()), MySrcType_e::UrlLink);
            else
                ni = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink);
            out.audio = MySrc_c(*url, ni);
        }
    }

    // Falling back to the source itself means that after any search audio is set, even if nothing
    // better was found.
    if (!out.audio)
        out.audio = src;
    co_return out;
}

void MyMediaPlayer_c::addCacheStream(std::shared_ptr<HttpCacheStream> stream)
{
    if (stream)
        m_cacheStreams << std::move(stream);
}

void MyMediaPlayer_c::disposeCacheStreams()
{
    // The member list is emptied before any stream is disposed, so a call back into this method
    // finds nothing to dispose twice. The local copy keeps the streams alive through the loop.
    const auto streams = std::exchange(m_cacheStreams, {});
    for (const auto &s : streams)
        s->dispose(); // not awaited
}

bool MyMediaPlayer_c::handleDurationToNextSong()
{
    const qint64 dur = duration.value();
    // At 199600 of 200000 ms, 400 ms remain, so the next song is requested and the caller skips
    // its own play or pause. A duration below 1000 ms, including the unknown 0, never triggers
    // this.
    if (dur >= 1000 && dur - position.value() <= 500) {
        SnvPlaybackEvents_c::mustToNextSong().notify(false);
        return true;
    }
    return false;
}

QCoro::Task<void> MyMediaPlayer_c::play(bool autoHandleDurationToNextSong)
{
    if (autoHandleDurationToNextSong && handleDurationToNextSong())
        co_return;
    // The desktop has no audio focus to request: activation always succeeds.
    co_await doPlayEngine();
    // state is not set here: it becomes Play when the engine reports it through onEnginePlaying.
    SnvPlaybackEvents_c::playbackState().notify({});
}

QCoro::Task<void> MyMediaPlayer_c::pause(bool autoHandleDurationToNextSong)
{
    if (autoHandleDurationToNextSong && handleDurationToNextSong())
        co_return;
    pauseEvent.notify({});
    // Without this, a poll still waiting for the engine would start playback again right after the
    // pause.
    removeTimerDoPlay();
    state.notify(SnvPlayState_e::Pause);
    SnvPlaybackEvents_c::playbackState().notify({});
    co_await doPauseEngine();
    SnvPlaybackEvents_c::musicAnimation().notify(0);
}

QCoro::Task<void> MyMediaPlayer_c::playOrPause(bool autoHandleDurationToNextSong)
{
    if (state.value() == SnvPlayState_e::Play)
        co_await pause(autoHandleDurationToNextSong);
    else
        co_await play(autoHandleDurationToNextSong);
}

QCoro::Task<void> MyMediaPlayer_c::stop()
{
    removeTimerDoPlay();
    state.notify(SnvPlayState_e::Stop);
    SnvPlaybackEvents_c::playbackState().notify({});
    doStopEngine();
    SnvPlaybackEvents_c::musicAnimation().notify(0);
    co_return;
}

void MyMediaPlayer_c::doPlay()
{
    isLoading.notify(true);
    m_doPlayTimer->stop();
    // A tick of an earlier wait may have left the flag set, which would block the new one.
    m_pollBusy = false;
    m_doPlayTimer->start();
    m_firstCheckPending = true;
    // Comes last because the check requires both the running timer and the pending flag; media
    // that is already loaded then starts without waiting 200 ms.
    firstReadyCheck();
}

void MyMediaPlayer_c::onEngineOpening()
{
    m_engineLoaded = false;
    // A snapshot, so an error reported later is tied to the media that was opened even if the play
    // fields have moved on to the next song.
    m_openMedia = MyOpenMedia_c{m_openSid, playAudioSrc, playVideoSrc};
}

void MyMediaPlayer_c::onEngineFileLoaded()
{
    m_engineLoaded = true;
    firstReadyCheck();
}

void MyMediaPlayer_c::firstReadyCheck()
{
    // Called from doPlay, file loaded and engine ready, in whatever order they come; the call that
    // finds every condition met starts the tick. The pending flag makes that happen once per
    // doPlay, and the timer covers the rest.
    if (!m_firstCheckPending || !m_engineLoaded || !m_doPlayTimer->isActive() || m_pollBusy || !isReadyPlay())
        return;
    m_firstCheckPending = false;
    snvDetach(pollTick(), "MyMediaPlayer_c.pollTick");
}

void MyMediaPlayer_c::removeTimerDoPlay()
{
    m_doPlayTimer->stop();
    // Keeps a file-loaded report that arrives after pause or stop from starting playback.
    m_firstCheckPending = false;
    isLoading.notify(false);
}

QCoro::Task<void> MyMediaPlayer_c::pollTick()
{
    if (m_pollBusy)
        co_return;
    if (!isReadyPlay())
        co_return;
    // Held across the await so that neither another tick nor firstReadyCheck starts a second play.
    m_pollBusy = true;
    QTimer *timer = m_doPlayTimer;
    co_await play();
    timer->stop();
    isLoading.notify(false);
    m_pollBusy = false;
}

void MyMediaPlayer_c::setCurrent(qint64 targetMs, bool checkEnd)
{
    if (targetMs < 0)
        targetMs = 0;
    // Keeps at least 5 seconds to play: with a duration of 200000, a target of 198000 becomes
    // 195000. Media shorter than 5 seconds goes to 0.
    if (checkEnd) {
        const qint64 dur = duration.value();
        if (dur - targetMs < 5000)
            targetMs = std::max<qint64>(0, dur - 5000);
    }
    setCurrentEngine(targetMs);
}

void MyMediaPlayer_c::setCurrentPercent(bool checkEnd, double fraction)
{
    // NaN would pass through the clamp unchanged and has no valid integer conversion.
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    setCurrent(qint64(std::floor(double(duration.value()) * fraction)), checkEnd);
}

void MyMediaPlayer_c::shiftCurrent(qint64 offsetMs, bool checkEnd)
{
    setCurrent(position.value() + offsetMs, checkEnd);
}

void MyMediaPlayer_c::setVolume(double volume)
{
    if (!std::isfinite(volume))
        return;
    // The range goes up to 1.3, above normal level. What is published and saved is the value the
    // engine returns, not the one requested.
    volume = std::clamp(volume, 0.0, 1.3);
    const double applied = setVolumeEngine(volume);
    volumeEvent.notify(applied);
    AudioRows_c::volume.write(applied);
}

void MyMediaPlayer_c::shiftVolume(double delta)
{
    setVolume(volumeEvent.value() + delta);
}

void MyMediaPlayer_c::muteVolume()
{
    // Muting twice must not overwrite the remembered level with 0, or resumeVolume would have
    // nothing to restore.
    if (volumeEvent.value() != 0) {
        mutedVolume = volumeEvent.value();
        setVolume(0);
    }
}

void MyMediaPlayer_c::resumeVolume()
{
    // A volume the user raised in the meantime is kept.
    if (volumeEvent.value() == 0)
        setVolume(mutedVolume);
}

void MyMediaPlayer_c::setSpeed(double speed, bool doSave)
{
    if (!std::isfinite(speed))
        return;
    // No range is applied here; the engine's returned speed is the one shown and saved.
    const double applied = setSpeedEngine(speed);
    speedEvent.notify(applied);
    if (doSave)
        AudioRows_c::speed.write(applied);
}

QCoro::Task<void> MyMediaPlayer_c::setPitch(double pitch, bool doSave, bool doTip, bool resetEffect)
{
    if (!std::isfinite(pitch))
        co_return;
    // Pitch and audio effects exclude each other, so a selected effect is removed first. Callers
    // that pass resetEffect false keep it.
    if (resetEffect && hasAudioEffect && hasAudioEffect()) {
        if (doTip)
            AppHooks_c::current().showEasyToast(u"音效与音调不可同时使用，已移除音效"_s);
        if (clearAudioEffect)
            clearAudioEffect();
    }
    pitch = std::clamp(pitch, 0.5, 1.5);
    pitchEvent.notify(pitch);
    setPitchEngine(pitch);
    if (doSave)
        AudioRows_c::pitch.write(pitch);
    co_return;
}

void MyMediaPlayer_c::onEnginePlaying(bool playing)
{
    if (playing) {
        state.notify(SnvPlayState_e::Play);
        onPlaying();
        return;
    }
    // The engine also stops playing at the end of the media; that report must not turn Completed
    // into Pause.
    if (state.value() == SnvPlayState_e::Completed)
        return;
    state.notify(position.value() != 0 ? SnvPlayState_e::Pause : SnvPlayState_e::Stop);
}

void MyMediaPlayer_c::onEngineCompleted()
{
    // Set before the completion signal so its listeners already read Completed.
    state.notify(SnvPlayState_e::Completed);
    onPlayerCompleteDo();
}

void MyMediaPlayer_c::onEnginePosition(qint64 ms)
{
    position.notify(ms);
    currentThrottleEvent.notify(ms);
    // Position 0 and movement while not playing do not count, so a restored position alone does
    // not mark the song as played. Comparing the two ids limits the announcement to once per
    // opening.
    if (ms > 0 && m_openSid && m_playedSid != m_openSid && state.value() == SnvPlayState_e::Play) {
        m_playedSid = m_openSid;
        announce(u"played"_s);
    }
}

QCoro::Task<void> MyMediaPlayer_c::onUpdateDuration(qint64 ms)
{
    duration.notify(std::max<qint64>(0, ms));
    // Unknown or very short durations are published but trigger neither the position restore nor
    // the playback events.
    if (ms < 1000)
        co_return;
    const auto src = audioSrc();
    // Called for every usable duration; the flag tells the store whether to restore, which needs a
    // song restored at start and a source with text.
    if (onInitCurrent)
        onInitCurrent(PlaybackAsks::restoredSongAtStart() && src && !src->src.isEmpty());
    // 900000 ms is 15 minutes.
    if (ms >= 900000)
        SnvPlaybackEvents_c::longMediaDuration().notify(ms);
    SnvPlaybackEvents_c::duration().notify(ms);
    co_return;
}

void MyMediaPlayer_c::onUpdateCacheLength(qint64 bufferedMs)
{
    const bool audioLocal = playAudioSrc && isLocalType(playAudioSrc->type());
    // No video counts as local, so a local song without video shows full progress at once.
    const bool videoLocal = !playVideoSrc || isLocalType(playVideoSrc->type());
    if (audioLocal && videoLocal) {
        cacheProgress.notify(1.0);
        return;
    }
    const qint64 dur = duration.value();
    // 50000 ms buffered of 200000 gives 0.25; an unknown duration gives 0, and the result is kept
    // within 0 to 1.
    double f = dur > 0 ? double(bufferedMs) / double(dur) : 0.0;
    if (!(f > 0))
        f = 0.0;
    if (f > 1)
        f = 1.0;
    cacheProgress.notify(f);
}

void MyMediaPlayer_c::handlePlayError(std::optional<qint64> sid, bool engineError, MyOpenMedia_c failed)
{
    const auto current = PlaybackAsks::currentSongId();
    // Drops errors of a song that is no longer current, and a repeated error of the same song
    // raised while the policy below is still running.
    if (sid != current || (errorSid && sid == errorSid))
        return;
    // Set for the length of the policy call, with -1 standing in for a missing id; meanwhile
    // onPlayerCompleteDo stays silent.
    errorSid = sid.value_or(-1);
    removeTimerDoPlay();
    const auto src = audioSrc();
    mylog().severe(LogzqItem("音乐播放失败", QStringList{src ? src->toString() : u"null"_s}));
    std::optional<MyPlayErrorAnswer_c> answer;
    if (onPlayError)
        answer = onPlayError(engineError);
    // Must be cleared before the completion below, which would otherwise be swallowed.
    errorSid.reset();
    if (!answer)
        return;
    if (answer->complete)
        onPlayerCompleteDo();
    if (answer->discard && engineError) {
        // The policy may have made the next song current already: only the failed media's files
        // go, never those of playAudioSrc now. Only the program's own audio cache files: a
        // LocalCache path from a server list, a peer or a link is never deleted.
        SrcStore *store = SrcStore::to();
        const QString folder = store ? store->audioFileCache().getCacheDirPath() : QString();
        QStringList doomed;
        const auto consider = [&](const std::optional<MySrc_c> &src, const char *what) {
            if (!src || src->type() != MySrcType_e::LocalCache)
                return;
            if (!snvIsOwnCacheFile(src->src, folder)) {
                mylog().warning(LogzqItem("缓存删除被拒绝", QStringList{src->src}));
                return;
            }
            mylog().warning(LogzqItem(what, QStringList{src->src}));
            doomed << src->src;
        };
        consider(failed.audio, "删除音乐缓存");
        consider(failed.video, "删除视频缓存");
        if (!doomed.isEmpty()) {
            // Deletion runs on a pool thread with copies of the paths and folder, so it does not
            // touch the player and may outlive it. The ownership test is repeated just before each
            // removal because time has passed since the first.
            auto future = QtConcurrent::run([doomed, folder] {
                for (const QString &p : doomed) {
                    if (snvIsOwnCacheFile(p, folder))
                        QFile::remove(p);
                }
            });
            Q_UNUSED(future);
        }
    }
}

void MyMediaPlayer_c::onPlayerCompleteDo()
{
    // While an error is being handled, the policy's answer decides whether the song counts as
    // complete.
    if (errorSid)
        return;
    completeEvent.notify({});
}

void MyMediaPlayer_c::onPlaying()
{
    isLoading.notify(false);
    playingEvent.notify({});
}
