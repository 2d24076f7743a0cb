/*
 * Connects the player and the playlist to the desktop's media controls: an MPRIS service on the
 * session bus, and the taskbar's buttons, title and progress. init() starts the service and
 * subscribes to the player and the playlist; their events then build a media item and a playback
 * state, which are kept in one shared state object and published. Commands travel the other way,
 * mostly through onCommand, which looks up the player or playlist anew for each call. Until init()
 * succeeds the base type is None, and updateMediaItem and updatePlaybackState do nothing. The
 * taskbar functions also wait for updateWindowsToolbarAvailable to have seen a visible window.
 */
#include "librarypages/media_handler.h"

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "core/event_shapers.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "data/src_resolve.h"
#include "library/playlist_store.h"
#include "platform/mpris_service.h"
#include "platform/taskbar.h"
#include "playback/my_media_player.h"
#include "playback/playback_events.h"
#include "playback/src_store.h"
#include "shell/global_store.h"
#include "shell/shell_asks.h"

#include <QUrl>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

// Subscriptions held until the handler is reset.
struct MediaHandlerSubs_c
{
    std::vector<StreamzqSubscription_c> v;
    // Takes the subscription over by move, so the list owns it; returning the list allows
    // chaining.
    MediaHandlerSubs_c &operator<<(StreamzqSubscription_c &&sub)
    {
        v.push_back(std::move(sub));
        return *this;
    }
    void clear() { v.clear(); }
};

// All the handler's state, held once per process by mhState(). The listeners and command callbacks
// reach it through that function rather than capturing it.
struct MediaHandlerState_c
{
    // Doubles as the on/off switch: isAvailable() is true for anything but None.
    SnvAudioHandlerBaseType_e baseType = SnvAudioHandlerBaseType_e::None;
    bool enableWindowTaskbar = false;
    // A sampled value, not a live one: it changes when updateWindowsToolbarAvailable asks the
    // taskbar, or on a reset.
    bool isWindowVisible = false;
    // Replaced by a full rebuild; between rebuilds a position tick patches just its
    // updatePositionMs.
    std::optional<MyPlaybackState_c> lastPlaybackState;
    std::optional<MyMediaItem_c> mediaItem;
    std::optional<MyMediaScreenMask_c> screenMask;
    // Empty means init() uses the session bus.
    std::optional<QDBusConnection> bus;
    // Null before init() has started it and after a failure or reset, so users of the pointer have
    // to test it.
    std::unique_ptr<PlatformMprisService_c> service;
    std::unique_ptr<EventzqThrottle_c<qint64>> progressThrottle;
    MediaHandlerSubs_c subscriptions;
    int trackCounter = 0;
    // Title, artist, album and art address of the last published item, compared to decide on a new
    // track id.
    QString trackKey;
    // The current song's first source: a song changed in place (its tags read) keeps what the
    // player and the art lookup found for it.
    QString songSrc;
    // Counts the player's items, so that an item whose art was looked up late does not replace a newer one.
    int itemGeneration = 0;
    // A plain Qt connection, which clearing the subscriptions does not touch; it has to be
    // disconnected separately.
    QMetaObject::Connection playerInfo;
};

namespace {

// Built on first use, so it does not depend on the order in which static objects are set up.
MediaHandlerState_c &mhState()
{
    static MediaHandlerState_c s;
    return s;
}

Loggerzq &mhLog()
{
    static Loggerzq log(u"MyMediaHandler"_s);
    return log;
}

// The playing flag comes from the given snapshot, but Paused is read from the live player. Other
// states, such as Completed, and a missing player read as Stopped.
QString mhPlayStatus(const MyPlaybackState_c &s)
{
    if (s.playing)
        return u"Playing"_s;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (p && p->state.value() == SnvPlayState_e::Pause)
        return u"Paused"_s;
    return u"Stopped"_s;
}

void mhPublishToService(const MyPlaybackState_c &s)
{
    PlatformMprisService_c *svc = mhState().service.get();
    if (!svc)
        return;
    // Starts from the service's present state so that fields not set below keep their values.
    PlatformMprisState_c m = svc->state();
    m.status = mhPlayStatus(s);
    m.rate = s.speed;
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        m.volume = p->volumeEvent.value();
    m.lyricShown = s.captioningEnabled;
    const auto &mask = mhState().screenMask;
    m.hasScreenMask = mask.has_value();
    // The isEnabled callback may be empty, and calling an empty std::function throws; an empty one
    // counts as not shown.
    m.screenMaskShown = mask && mask->isEnabled && mask->isEnabled();
    svc->setState(m);
}

void mhPublishItem(const MyMediaItem_c &item)
{
    PlatformMprisService_c *svc = mhState().service.get();
    if (!svc)
        return;
    // A new track id whenever the song changes (the duration alone keeps it).
    const QString key = item.title + u'\n' + item.artist + u'\n' + item.album + u'\n' + item.artUri;
    // The art address is part of the key, so a cover that arrives later also moves the id on, say
    // from track/4 to track/5, while an item that differs only in duration stays at track/4.
    if (key != mhState().trackKey) {
        mhState().trackKey = key;
        ++mhState().trackCounter;
    }
    // A new track is filled instead of editing the last one, so a field left empty here cannot
    // keep the previous song's value.
    PlatformMprisTrack_c t;
    t.trackId = u"/org/sonvia/track/"_s + QString::number(mhState().trackCounter);
    t.title = item.title;
    t.album = item.album;
    if (!item.artist.isEmpty())
        t.artist = QStringList{item.artist};
    // MPRIS lengths are in microseconds: 215000 ms becomes 215000000. An unknown duration is sent
    // as 0.
    t.lengthUs = item.durationMs.value_or(0) * 1000;
    if (!item.artUri.isEmpty()) {
        const QUrl u(item.artUri);
        t.artUrl = u.scheme().isEmpty() ? QUrl::fromLocalFile(item.artUri).toString() : item.artUri;
    }
    svc->setTrack(t);
}

// The album tag of the file the player has open (read once it is open).
QString mhTagAlbum()
{
    // With no player or no media info the answer is an empty string, the same as for a file
    // without the tag, so callers test for emptiness alone.
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (!p || !p->mediaInfo)
        return {};
    return p->mediaInfo->getTagAlbum().value_or(QString()).trimmed();
}

// A song without a stored album takes its tags' album once the player has read them.
void mhFillTagAlbum()
{
    // Works on a copy of the item. An album already present wins over the tag, and an empty
    // songSrc means there is no song source the tag could belong to.
    auto item = MyMediaHandler::getMediaItem();
    if (!item || !item->album.isEmpty() || mhState().songSrc.isEmpty())
        return;
    item->album = mhTagAlbum();
    if (!item->album.isEmpty())
        MyMediaHandler::updateMediaItem(*item);
}

// Runs a player method that takes a bool, passing true, without waiting for its task; `where`
// labels the detached task. Does nothing when there is no player.
void mhPlayerDo(QCoro::Task<void> (MyMediaPlayer_c::*fn)(bool), const char *where)
{
    if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
        snvDetach((p->*fn)(true), where);
}

// The callbacks the MPRIS service runs on requests from the bus. They capture nothing and look the
// player up when called, so they hold no pointer that could outlive it.
PlatformMprisCommands_c mhCommands()
{
    PlatformMprisCommands_c c;
    c.play = [] { MyMediaHandler::onCommand(MyMediaAction_e::play); };
    c.pause = [] { MyMediaHandler::onCommand(MyMediaAction_e::pause); };
    c.playPause = [] { MyMediaHandler::onCommand(MyMediaAction_e::playPause); };
    c.stop = [] { MyMediaHandler::onCommand(MyMediaAction_e::stop); };
    c.next = [] { MyMediaHandler::onCommand(MyMediaAction_e::skipToNext); };
    c.previous = [] { MyMediaHandler::onCommand(MyMediaAction_e::skipToPrevious); };
    // The lyric and screen mask toggles travel as rewind and fastForward, matching the buttons
    // made in buildPlaybackState and the cases in onCommand.
    c.toggleLyric = [] { MyMediaHandler::onCommand(MyMediaAction_e::rewind); };
    c.toggleScreenMask = [] { MyMediaHandler::onCommand(MyMediaAction_e::fastForward); };
    // The player counts in milliseconds and MPRIS in microseconds, hence the factor here and the
    // division in setPosition.
    c.positionUs = [] {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        return p ? p->position.value() * 1000 : qint64(0);
    };
    c.setPosition = [](qint64 us) {
        MyMediaPlayer_c *p = MyMediaPlayer_c::to();
        if (!p)
            return;
        // Integer division drops the part below a millisecond: 1500999 us seeks to 1500 ms.
        p->setCurrent(us / 1000);
        // MPRIS clients work out the position themselves from the rate, so a jump has to be
        // announced or their progress display would go on from the old place.
        if (PlatformMprisService_c *svc = mhState().service.get())
            svc->notifySeeked(us);
    };
    c.setRate = [](double rate) {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            p->setSpeed(rate);
    };
    c.setVolume = [](double v) {
        // Caps the volume at 1.3: a request for 2.0 sets 1.3, while 0.8 passes as it is.
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            p->setVolume(std::min(v, 1.3));
    };
    c.raise = [] {
        // A request to show the window is dropped while there is no global store.
        if (MyGlobalStoreBase::hasGlobal_s())
            snvDetach(GlobalStore::desktopShowWindow(), "MyMediaHandler.raise");
    };
    c.quit = [] { snvDetach(SnvAppModules_c::quitApp(), "MyMediaHandler.quit"); };
    return c;
}

// The player's item of the song it opens: its duration, and its cover as an address the system can read.
QCoro::Task<> mhPublishPlayerItem(PlaybackMediaItem_c m)
{
    // Taken before the first wait. If song A gets 7 and song B then gets 8, A's lookup finds 8
    // when it resumes and gives up. The parameter is held by value because it must survive those
    // waits.
    const int generation = ++mhState().itemGeneration;
    auto resolve = MySrcImageExtend_c::toUriWithDefaultAndTryProxy(m.cover);
    const auto [viaLan, uri] = co_await std::move(resolve);
    std::optional<MyHttpHeaders> headers;
    // Headers are fetched only for an address not marked viaLan; the cover is optional and must be
    // tested before it is dereferenced.
    if (!viaLan && m.cover) {
        auto ask = SnvNetClient_c::imgAutoGetHeaders(*m.cover);
        headers = co_await std::move(ask);
    }
    // Checked after both waits, since a newer item may have started during either one.
    if (generation != mhState().itemGeneration)
        co_return;
    MyMediaItem_c item;
    item.title = m.title;
    // The tag is read after the waits, which gives the player time to open the file;
    // mhFillTagAlbum covers the case where it is still not read.
    item.album = m.album.isEmpty() ? mhTagAlbum() : m.album;
    item.artist = m.artist;
    // Zero or less counts as unknown and leaves the duration unset instead of publishing a false
    // length.
    if (m.durationMs > 0)
        item.durationMs = m.durationMs;
    // The duration the player found while the art was looked up.
    if (const auto current = MyMediaHandler::getMediaItem();
        current && current->title == item.title && current->durationMs && *current->durationMs > 0)
        item.durationMs = current->durationMs;
    item.artUri = uri;
    if (headers)
        for (const auto &[name, value] : headers->entries())
            item.artHeaders.insert(name, value);
    MyMediaHandler::updateWindowToolbarInfo();
    MyMediaHandler::updateMediaItem(item);
}

} // namespace

QString snvAudioHandlerBaseTypeText(SnvAudioHandlerBaseType_e t)
{
    return t == SnvAudioHandlerBaseType_e::AudioHandler ? u"SnvAudioHandlerBaseType_e.AudioHandler"_s
                                                        : u"SnvAudioHandlerBaseType_e.None"_s;
}

SnvAudioHandlerBaseType_e MyMediaHandler::baseType() { return mhState().baseType; }
bool MyMediaHandler::enableWindowTaskbar() { return mhState().enableWindowTaskbar; }
bool MyMediaHandler::isWindowVisible() { return mhState().isWindowVisible; }
// Refers to the live state, so its content changes with later updates; copy it to keep a snapshot.
const std::optional<MyPlaybackState_c> &MyMediaHandler::lastPlaybackState() { return mhState().lastPlaybackState; }
bool MyMediaHandler::isAvailable() { return mhState().baseType != SnvAudioHandlerBaseType_e::None; }
PlatformMprisService_c *MyMediaHandler::service() { return mhState().service.get(); }
// Read only by init(), so a bus set afterwards has no effect on a service already running.
void MyMediaHandler::setBus(std::optional<QDBusConnection> bus) { mhState().bus = std::move(bus); }
// An empty value withdraws the screen mask, and its button is then left out of the next built
// state.
void MyMediaHandler::setScreenMask(std::optional<MyMediaScreenMask_c> mask)
{
    mhState().screenMask = std::move(mask);
    cUpdateState();
}
const std::optional<MyMediaScreenMask_c> &MyMediaHandler::screenMask() { return mhState().screenMask; }

// Subscriptions go first, so no listener works on a half-cleared state. The bus, the track counter
// and the item generation are kept, so ids and generations go on counting over a reset.
void MyMediaHandler::resetForTest()
{
    MediaHandlerState_c &s = mhState();
    s.subscriptions.clear();
    QObject::disconnect(s.playerInfo);
    s.progressThrottle.reset();
    s.service.reset();
    s.baseType = SnvAudioHandlerBaseType_e::None;
    s.enableWindowTaskbar = false;
    s.isWindowVisible = false;
    s.lastPlaybackState.reset();
    s.mediaItem.reset();
    s.screenMask.reset();
    s.trackKey.clear();
    s.songSrc.clear();
}

// Does not pass errors on: a failure is logged and undone, and the caller learns of it from
// isAvailable().
QCoro::Task<> MyMediaHandler::init()
{
    MediaHandlerState_c &s = mhState();
    // Set before the rest because updateMediaItem, called further down, ignores items while the
    // base type is None.
    s.baseType = SnvAudioHandlerBaseType_e::AudioHandler;
    s.enableWindowTaskbar = true;
    try {
        // Kept local until start() has succeeded, so a refused name destroys the service and
        // mhState() never holds one that is not running.
        auto service = std::make_unique<PlatformMprisService_c>(SnvLangs::appName(), mhCommands());
        const QDBusConnection bus = s.bus.value_or(QDBusConnection::sessionBus());
        // A second running copy takes the instance name MPRIS offers for that case.
        if (!service->start(bus, u"sonvia"_s)
            && !service->start(bus, u"sonvia.instance"_s + QString::number(QCoreApplication::applicationPid())))
            throw std::runtime_error("the session bus refused the media player name");
        s.service = std::move(service);

        // A missing player is handled like a bus failure: the catch block also drops the service
        // stored just above.
        MyMediaPlayer_c *player = MyMediaPlayer_c::to();
        if (!player)
            throw std::runtime_error("no player");
        // Ticks update the stored position without publishing the state each time; the service
        // gets the position through the positionUs callback instead. The throttle is tested
        // because it is created later in this method.
        s.subscriptions << player->position.addListener([](const qint64 &, std::optional<bool>) {
            updatePlaybackState(true);
            if (mhState().progressThrottle)
                mhState().progressThrottle->notify(0);
        });
        s.subscriptions << player->speedEvent.addListener([](const double &, std::optional<bool>) { cUpdateState(); });
        s.subscriptions << player->volumeEvent.addListener([](const double &, std::optional<bool>) { cUpdateState(); });
        // The song's item: the current song, and the duration once the player knows it.
        if (PlaylistStore *store = PlaylistStore::to()) {
            s.subscriptions << store->currentSong.addListener([](const SongEntity_c &song, std::optional<bool>) {
                MyMediaItem_c item;
                item.title = song.name;
                item.artist = song.artist;
                item.album = song.info.album.value_or(QString());
                if (song.info.duration)
                    item.durationMs = song.info.duration;
                // Only a local icon can be used directly; other covers need the lookup in
                // mhPublishPlayerItem.
                if (const auto icon = song.tryGetIcon_96(); icon && icon->type() == MySrcType_e::Local)
                    item.artUri = icon->src;
                const QString src = song.audio.isEmpty() ? QString() : song.audio.first().src;
                // The same first source means the same song with changed data. New values win and
                // gaps are filled: a stored 180000 ms stays if the update has no duration. An
                // empty source never matches, so songs without one do not inherit from each other.
                if (const auto current = getMediaItem(); current && !src.isEmpty() && src == mhState().songSrc) {
                    if (!item.durationMs && current->durationMs)
                        item.durationMs = current->durationMs;
                    if (item.artUri.isEmpty()) {
                        // The headers belong to this address and have to move with it.
                        item.artUri = current->artUri;
                        item.artHeaders = current->artHeaders;
                    }
                    if (item.album.isEmpty())
                        item.album = current->album;
                }
                // Must follow the comparison above; set earlier, each song would match itself and
                // take over the previous song's cover and album.
                mhState().songSrc = src;
                updateMediaItem(item);
                cUpdateState();
            });
        }
        // Passing the player as context object makes Qt drop the connection when the player is
        // destroyed.
        s.playerInfo = QObject::connect(player, &MyMediaPlayer_c::updated, player, [](const QStringList &ids) {
            if (ids.contains(u"audioInfo"_s))
                mhFillTagAlbum();
        });
        s.subscriptions << SnvPlaybackEvents_c::mediaItem().addListener(
            [](const PlaybackMediaItem_c &m, std::optional<bool>) { snvDetach(mhPublishPlayerItem(m), "MyMediaHandler.item"); });
        s.subscriptions << player->duration.addListener([](const qint64 &ms, std::optional<bool>) {
            // A duration of 0 is skipped so that it does not wipe out a length already known from
            // the playlist.
            if (auto item = getMediaItem(); item && ms > 0) {
                item->durationMs = ms;
                updateMediaItem(*item);
            }
        });

        // A placeholder naming the app, so that the service has something to show before the first
        // song.
        MyMediaItem_c first;
        first.title = SnvLangs::appName();
        first.album = u"sonvia.local"_s;
        first.artist = u"Sonvia Studio"_s;
        first.artUri = QUrl::fromLocalFile(SrcStore::getAssetInDataDirFilePath()).toString();
        updateMediaItem(first);

        if (s.enableWindowTaskbar) {
            s.progressThrottle = std::make_unique<EventzqThrottle_c<qint64>>(
                std::chrono::seconds(1), [](const qint64 &) { updateWindowToolbarProgress(); }, false);
            // Redraws the buttons because the middle one switches between play and pause with the
            // state.
            s.subscriptions << player->state.addListener([](const SnvPlayState_e &, std::optional<bool>) {
                setWindowToolbar();
                cUpdateState();
            });
            s.subscriptions << player->isLoading.addListener([](const bool &loading, std::optional<bool>) {
                if (mhState().isWindowVisible)
                    PlatformTaskbar_i::current().setProgressMode(loading ? 1 : 2);
                cUpdateState();
            });
        }
        cUpdateState();
    } catch (...) {
        // Logged before the base type is cleared, so the message shows the mode that was being
        // started.
        mhLog().severe(LogzqItem(u"MyMediaHandler.init 失败"_s,
                                 QStringList{snvAudioHandlerBaseTypeText(s.baseType),
                                             snvErrorText(std::current_exception())}));
        // Undoes whatever part of the setup was reached; clearing or resetting members that were
        // never filled is harmless.
        s.baseType = SnvAudioHandlerBaseType_e::None;
        s.subscriptions.clear();
        QObject::disconnect(s.playerInfo);
        s.progressThrottle.reset();
        s.service.reset();
    }
    co_return;
}

// Takes a fresh snapshot and publishes nothing itself. Without a player the buttons are still
// listed, with Play shown, and the playback fields keep their defaults.
MyPlaybackState_c MyMediaHandler::buildPlaybackState()
{
    MyPlaybackState_c st;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const bool playing = p && p->state.value() == SnvPlayState_e::Play;
    const bool lyricShown = ShellAsks::lyricOverlayShown();
    st.controls << MyMediaControl_c{u"drawable/audio_skip_previous"_s, u"Previous"_s, MyMediaAction_e::skipToPrevious};
    if (playing)
        st.controls << MyMediaControl_c{u"drawable/audio_pause"_s, u"Pause"_s, MyMediaAction_e::pause};
    else
        st.controls << MyMediaControl_c{u"drawable/audio_play"_s, u"Play"_s, MyMediaAction_e::play};
    st.controls << MyMediaControl_c{u"drawable/audio_skip_next"_s, u"Next"_s, MyMediaAction_e::skipToNext};
    st.controls << (lyricShown ? MyMediaControl_c{u"drawable/audio_lyric_l"_s, u"HideLyric"_s, MyMediaAction_e::rewind}
                               : MyMediaControl_c{u"drawable/audio_lyric_d"_s, u"ShowLyric"_s, MyMediaAction_e::rewind});
    // The mask button exists only while a mask is set; its label names what a press will do, so an
    // enabled mask offers HideScreenMask.
    if (const auto &mask = mhState().screenMask) {
        const bool on = mask->isEnabled && mask->isEnabled();
        st.controls << (on ? MyMediaControl_c{u"drawable/screen_mask_l"_s, u"HideScreenMask"_s, MyMediaAction_e::fastForward}
                           : MyMediaControl_c{u"drawable/screen_mask_d"_s, u"ShowScreenMask"_s, MyMediaAction_e::fastForward});
    }
    st.systemActions = {MyMediaAction_e::skipToPrevious, MyMediaAction_e::playPause,   MyMediaAction_e::play,
                        MyMediaAction_e::pause,          MyMediaAction_e::skipToNext,  MyMediaAction_e::seek,
                        MyMediaAction_e::seekForward,    MyMediaAction_e::seekBackward, MyMediaAction_e::rewind,
                        MyMediaAction_e::fastForward,    MyMediaAction_e::setCaptioningEnabled};
    if (p) {
        // Loading is tested first and so wins over Completed; in other cases the default
        // processing state stays.
        if (p->isLoading.value())
            st.processingState = MyProcessingState_e::buffering;
        else if (p->state.value() == SnvPlayState_e::Completed)
            st.processingState = MyProcessingState_e::completed;
        st.playing = playing;
        st.updatePositionMs = p->position.value();
        // The cached share of the length: 200000 ms at 0.25 gives 50000. Converting NaN or
        // infinity to an integer is undefined, so such a result becomes 0.
        const double buffered = double(p->duration.value()) * p->cacheProgress.value();
        st.bufferedPositionMs = std::isfinite(buffered) ? qint64(buffered) : 0;
        st.speed = p->speedEvent.value();
    }
    st.captioningEnabled = lyricShown;
    return st;
}

// With onlyPosition the stored state is patched and the service is not told; otherwise the state
// is rebuilt and published, and the taskbar's buttons and title follow.
void MyMediaHandler::updatePlaybackState(bool onlyPosition)
{
    MediaHandlerState_c &s = mhState();
    if (s.baseType == SnvAudioHandlerBaseType_e::None)
        return;
    // A position tick that comes before any full state has nothing to patch and falls through to a
    // full build.
    if (onlyPosition && s.lastPlaybackState) {
        if (MyMediaPlayer_c *p = MyMediaPlayer_c::to())
            s.lastPlaybackState->updatePositionMs = p->position.value();
    } else {
        s.lastPlaybackState = buildPlaybackState();
        mhPublishToService(*s.lastPlaybackState);
    }
    if (s.enableWindowTaskbar) {
        if (!onlyPosition) {
            setWindowToolbar();
            updateWindowToolbarInfo();
        }
        updateWindowToolbarProgress();
    }
}

// The builder is not run while the handler is off. updateMediaItem checks again afterwards,
// because the handler may have been reset during the wait.
QCoro::Task<> MyMediaHandler::cUpdateMediaItem(std::function<QCoro::Task<MyMediaItem_c>()> builder)
{
    if (!isAvailable())
        co_return;
    MyMediaItem_c item = co_await builder();
    updateWindowToolbarInfo();
    updateMediaItem(item);
}

// `change` gets a copy, and its result replaces the whole item, so it must return the fields it
// does not alter as well. Without a current item it is not called.
QCoro::Task<> MyMediaHandler::cUpdateMediaItemByCopy(std::function<QCoro::Task<MyMediaItem_c>(MyMediaItem_c)> change)
{
    if (!isAvailable())
        co_return;
    const std::optional<MyMediaItem_c> current = getMediaItem();
    if (!current)
        co_return;
    MyMediaItem_c item = co_await change(*current);
    updateWindowToolbarInfo();
    updateMediaItem(item);
}

QCoro::Task<> MyMediaHandler::cUpdateArt(MySrcImage_c cover)
{
    if (!isAvailable())
        co_return;
    auto resolve = MySrcImageExtend_c::toUriWithDefaultAndTryProxy(cover);
    const auto [viaLan, uri] = co_await std::move(resolve);
    // An unresolved cover leaves the present art in place.
    if (uri.isEmpty())
        co_return;
    std::optional<MyHttpHeaders> headers;
    if (!viaLan) {
        auto ask = SnvNetClient_c::imgAutoGetHeaders(cover);
        headers = co_await std::move(ask);
    }
    // A coroutine lambda's captures live in the function object, which must outlast the running
    // task; cUpdateMediaItemByCopy holds its own copy as a parameter until its wait ends.
    const std::function<QCoro::Task<MyMediaItem_c>(MyMediaItem_c)> change =
        [uri = uri, headers](MyMediaItem_c item) -> QCoro::Task<MyMediaItem_c> {
        item.artUri = uri;
        // Headers of the previous cover must not be sent with the new address.
        item.artHeaders.clear();
        if (headers)
            for (const auto &[name, value] : headers->entries())
                item.artHeaders.insert(name, value);
        co_return item;
    };
    co_await cUpdateMediaItemByCopy(change);
}

// Returns a copy: editing it changes nothing until it is passed to updateMediaItem.
std::optional<MyMediaItem_c> MyMediaHandler::getMediaItem() { return mhState().mediaItem; }

// Replaces the stored item as a whole, then publishes it; callers that want to keep fields start
// from getMediaItem().
void MyMediaHandler::updateMediaItem(const MyMediaItem_c &item)
{
    if (!isAvailable())
        return;
    mhState().mediaItem = item;
    mhPublishItem(item);
}

MyMediaItem_c MyMediaHandler::cCopyWith(const MyMediaItem_c &item, std::optional<QString> lyricLine)
{
    MyMediaItem_c c;
    c.title = item.title;
    c.album = item.album;
    c.artist = item.artist;
    c.durationMs = item.durationMs;
    c.artUri = item.artUri;
    c.artHeaders = item.artHeaders;
    c.extras = lyricLine ? QVariantMap(item.extras) : item.extras;
    return c;
}

// Hands over the full set of three buttons each time, since the middle one depends on whether the
// player is playing.
void MyMediaHandler::setWindowToolbar()
{
    if (!mhState().enableWindowTaskbar || !mhState().isWindowVisible)
        return;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    const bool playing = p && p->state.value() == SnvPlayState_e::Play;
    QList<PlatformTaskbarButton_c> buttons;
    buttons << PlatformTaskbarButton_c{u"images/icon/pointLeft.ico"_s, u"上一曲"_s,
                                       [] { onCommand(MyMediaAction_e::skipToPrevious); }, 4};
    if (playing)
        buttons << PlatformTaskbarButton_c{u"images/icon/pauseMedia.ico"_s, u"暂停"_s,
                                           [] { mhPlayerDo(&MyMediaPlayer_c::pause, "MyMediaHandler.toolbarPause"); }, 0};
    else
        buttons << PlatformTaskbarButton_c{u"images/icon/playMedia.ico"_s, u"播放"_s,
                                           [] { mhPlayerDo(&MyMediaPlayer_c::play, "MyMediaHandler.toolbarPlay"); }, 0};
    buttons << PlatformTaskbarButton_c{u"images/icon/pointRight.ico"_s, u"下一曲"_s,
                                       [] { onCommand(MyMediaAction_e::skipToNext); }, 4};
    PlatformTaskbar_i::current().setThumbnailButtons(buttons);
}

void MyMediaHandler::updateWindowToolbarInfo()
{
    if (!mhState().enableWindowTaskbar || !mhState().isWindowVisible)
        return;
    QString name;
    QString artist;
    if (PlaylistStore *store = PlaylistStore::to()) {
        name = store->currentSong.value().name;
        artist = store->currentSong.value().artist;
    }
    // Each half has its own fallback, so a missing artist does not hide the name; with both empty
    // the title reads 音乐 - 群星.
    PlatformTaskbar_i::current().setTitle((name.isEmpty() ? u"音乐"_s : name) + u" - "_s
                                          + (artist.isEmpty() ? u"群星"_s : artist));
}

void MyMediaHandler::updateWindowToolbarProgress()
{
    if (!mhState().enableWindowTaskbar || !mhState().isWindowVisible)
        return;
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    if (!p)
        return;
    // Both values go out in whole seconds, 61500 ms as 61.
    PlatformTaskbar_i::current().setProgress(p->position.value() / 1000, p->duration.value() / 1000);
}

// Only samples the visibility and draws nothing; the toolbar functions act on the new value at
// their next call.
void MyMediaHandler::updateWindowsToolbarAvailable()
{
    mhState().isWindowVisible = PlatformTaskbar_i::current().isWindowVisible();
}

// The common entry for MPRIS commands and the taskbar's previous and next buttons. Tasks are
// started detached, so it returns before they finish, and a command without its player or playlist
// is ignored.
void MyMediaHandler::onCommand(MyMediaAction_e action)
{
    MyMediaPlayer_c *p = MyMediaPlayer_c::to();
    switch (action) {
    // Play on a song at its very end goes on as the play mode says (the next song, or the same again).
    case MyMediaAction_e::play:
        if (p)
            snvDetach(p->play(true), "MyMediaHandler.play");
        break;
    case MyMediaAction_e::pause:
        if (p)
            snvDetach(p->pause(), "MyMediaHandler.pause");
        break;
    case MyMediaAction_e::playPause:
        // Anything but Play, including stopped and completed, starts playback.
        if (p)
            snvDetach(p->state.value() == SnvPlayState_e::Play ? p->pause() : p->play(true), "MyMediaHandler.playPause");
        break;
    case MyMediaAction_e::stop:
        if (p)
            snvDetach(p->stop(), "MyMediaHandler.stop");
        break;
    case MyMediaAction_e::skipToNext:
        if (PlaylistStore *store = PlaylistStore::to())
            snvDetach(store->next_click(true), "MyMediaHandler.next");
        break;
    case MyMediaAction_e::skipToPrevious:
        if (PlaylistStore *store = PlaylistStore::to())
            snvDetach(store->prev_click(), "MyMediaHandler.previous");
        break;
    case MyMediaAction_e::rewind:
        // The overlay is known to be hidden in the second branch, so toggling it there opens it.
        if (ShellAsks::lyricOverlayShown())
            ShellAsks::closeLyricOverlay();
        else
            ShellAsks::toggleLyricOverlay();
        cUpdateState();
        break;
    case MyMediaAction_e::fastForward: {
        const auto &mask = mhState().screenMask;
        if (!mask)
            break;
        // A mask without an isEnabled callback counts as off, so the command shows it; the close
        // and show callbacks may be empty too and are tested before use.
        if (mask->isEnabled && mask->isEnabled()) {
            if (mask->close)
                mask->close();
        } else if (mask->show) {
            mask->show();
        }
        cUpdateState();
        break;
    }
    // Actions without a case, such as seek, do nothing here; MPRIS position changes arrive through
    // setPosition in mhCommands.
    default:
        break;
    }
}
