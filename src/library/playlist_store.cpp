/*
 * Holds the current list and song, restores them at start-up, opens songs in the player and
 * records what was played. play_ssong relies on set_ssong, which publishes the list and song,
 * opens a source and, on success, starts detached tasks for the source event and the history.
 * Those tasks outlive the call, so after sleeping they check that the store exists and the same
 * sid is current. The end of a song and a song without sources both lead through
 * mustToNextSongEvent to next_click. Options change in memory, are announced with update() and
 * then written to their rows.
 */
#include "library/playlist_store.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/net/snv_net_client.h"
#include "core/utilzq.h"
#include "data/data_asks.h"
#include "data/db_managers.h"
#include "data/history_entities.h"
#include "data/src_infos.h"
#include "library/library_asks.h"
#include "library/playlist_events.h"
#include "playback/audio_store.h"
#include "playback/my_media_player.h"
#include "playback/src_store.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Rows = PlaylistStoreRows_c;

// Gives a plain function the coroutine form that a batch entry expects. The function finishes
// before the task is returned.
QCoro::Task<> runRowHandler(std::function<void(const MyStoreRow_c *)> handle, const MyStoreRow_c *row)
{
    handle(row);
    co_return;
}

// A batch entry whose handler reads the row at once.
QPair<qint64, MyStoreRowEntry_c> rowEntry(qint64 key, std::function<void(const MyStoreRow_c *)> handle)
{
    return {key, MyStoreRowEntry_c{[handle = std::move(handle)](const MyStoreRow_c *row) {
                return runRowHandler(handle, row);
            }}};
}

// The member of an enum row: nothing for an unknown code.
template<typename E, typename ToEnum>
std::optional<E> enumOf(const SnvSettingKey_c<qint64> &key, const MyStoreRow_c *row, ToEnum toEnum)
{
    return toEnum(key.parse(row));
}

} // namespace

// ---------------------------------------------------------------- instance

PlaylistStore::PlaylistStore(QObject *parent)
    : MyStore(parent),
      mustToNextSongEvent([this](bool v) { return mustToNextSongHandle(v); })
{
    // Both values are announced as store updates from here, so code that calls notify on them
    // needs no update() of its own.
    currentList.addListener([this](const PlaylistEntity_c &, std::optional<bool>) { update(QStringList{u"CurrentPlaylist"_s}); });
    currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { update(QStringList{u"CurrentSong"_s}); });

    localSongs.pid = PlaylistPid_e::LocalSongs;
    localSongs.name = u"本地歌曲"_s;
    localSongs.state = 200;
    localSongs.access = 200;
    localSongs.type = 101;
    // The songs are not loaded yet; beginSwitch and slistSrcIsAvailable treat such a list as
    // having nothing to choose from.
    localSongs.songAvailable = false;
    localSongs.song_num = 0;
}

PlaylistStore::~PlaylistStore()
{
    // A store that goes while registered leaves no dangling entry behind.
    if (MyStore::tryFind<PlaylistStore>() == this)
        MyStore::forget<PlaylistStore>();
}

PlaylistStore *PlaylistStore::to()
{
    return MyStore::tryFind<PlaylistStore>();
}

Loggerzq &PlaylistStore::mylog()
{
    static Loggerzq log(u"PlaylistStore"_s);
    return log;
}

// ---------------------------------------------------------------- start-up

QCoro::Task<> PlaylistStore::initDo()
{
    co_await MyStore::initDo();
    co_await localDB_getList();

    // Filled by the row handlers and read after the batch. The restore has to wait for all
    // options, because set_slist depends on playModel and set_ssong on useAudioQuality. Shared
    // ownership keeps the texts alive for as long as a handler holds them.
    auto listText = std::make_shared<std::optional<QString>>();
    auto songText = std::make_shared<std::optional<QString>>();
    if (MyStore::hasRowBatchLoader()) {
        MyStoreRowBatch batch;
        batch.append(rowEntry(Rows::playModel.key, [this](const MyStoreRow_c *row) {
            // An unknown code leaves the present mode as it is.
            if (const auto m = enumOf<MyPlayMode_e>(Rows::playModel, row, &MyPlayMode_c::toEnum))
                playModel = *m;
        }));
        batch.append(rowEntry(Rows::useAudioQuality.key, [this](const MyStoreRow_c *row) {
            const auto q = enumOf<MyAudioQuality_e>(Rows::useAudioQuality, row, &MyAudioQuality_c::toEnum);
            if (q && *q != MyAudioQuality_e::Undefined)
                useAudioQuality = *q;
        }));
        batch.append(rowEntry(Rows::localSongsConfig.key, [this](const MyStoreRow_c *row) {
            if (row && row->data) {
                localSongsConfig = SnvLocalFileFinder_c::fromJsonStr(*row->data, &SnvLocalFileFinder_c::isFileMedia);
                // Set after parsing, so a different type in the stored text has no effect.
                localSongsConfig.findType = SnvLocalFileFindType_e::BySoft;
            }
        }));
        batch.append(rowEntry(Rows::currentList.key, [listText](const MyStoreRow_c *row) { *listText = row->data; }));
        batch.append(rowEntry(Rows::currentSong.key, [songText](const MyStoreRow_c *row) { *songText = row->data; }));
        batch.append(rowEntry(Rows::doScrollToSSong.key,
                              [this](const MyStoreRow_c *row) { doScrollToSSong = Rows::doScrollToSSong.parse(row); }));
        batch.append(rowEntry(Rows::doRestartOnPrev.key,
                              [this](const MyStoreRow_c *row) { doRestartOnPrev = Rows::doRestartOnPrev.parse(row); }));
        batch.append(rowEntry(Rows::doAutoScanLocalSongsWhenStartApp.key, [this](const MyStoreRow_c *row) {
            doAutoScanLocalSongsWhenStartApp = Rows::doAutoScanLocalSongsWhenStartApp.parse(row);
        }));
        batch.append(rowEntry(Rows::switchNextWhenPlayFaild.key, [this](const MyStoreRow_c *row) {
            const auto v = enumOf<MyAbilityState_e>(Rows::switchNextWhenPlayFaild, row,
                                                    [](qint64 c) { return MyAbilityState_c::toEnum(c); });
            // Applies the same folding as the setter: Enable is held as Auto.
            if (v)
                switchNextWhenPlayFaild = *v == MyAbilityState_e::Enable ? MyAbilityState_e::Auto : *v;
        }));
        batch.append(rowEntry(Rows::songlistScrollPostion.key, [this](const MyStoreRow_c *row) {
            if (row && row->data)
                readSonglistScrollPostion(*row->data);
        }));
        batch.append(rowEntry(Rows::songlistScrollType.key, [this](const MyStoreRow_c *row) {
            const auto v = enumOf<SonglistAutoScrollType_e>(Rows::songlistScrollType, row, &SonglistAutoScrollType_c::toEnum);
            // Uses the apply step and not the setter, which would write the value just read back
            // to its row.
            if (v)
                applySonglistScrollType(*v);
        }));
        batch.append(rowEntry(Rows::enableAutoSwitchPlayMode.key, [this](const MyStoreRow_c *row) {
            enableAutoSwitchPlayMode = Rows::enableAutoSwitchPlayMode.parse(row);
        }));
        batch.append(rowEntry(Rows::showPlaylistInfo.key,
                              [this](const MyStoreRow_c *row) { showPlaylistInfo = Rows::showPlaylistInfo.parse(row); }));
        co_await MyStore::loadRowBatch(batch);
    }

    if (doAutoScanLocalSongsWhenStartApp) {
        QPointer<PlaylistStore> self(this);
        // Runs a second later on its own, so the scan does not hold back the store's start. The
        // guarded pointer covers a store that is gone by then, and no scan starts without
        // configured paths.
        m_autoScanTimer = LoopClock_c::current().startTimer(1000ms, [self] {
            if (self && !self->localSongsConfig.paths.isEmpty())
                snvDetach(self->autoScanAtStart(), "PlaylistStore.autoScanAtStart");
        });
    }

    QCoro::Task<bool> intent = LibraryAsks::initSongIntent();
    // A song asked for at start takes precedence: with an intent, the last list and song are not
    // restored.
    hasSongIntent = co_await std::move(intent);

    if (!hasSongIntent && *listText) {
        std::optional<PlaylistEntity_c> list = PlaylistEntity_c::fromJsonStr(**listText);
        if (list && list->pid >= 0) {
            std::optional<QList<SongEntity_c>> songs;
            try {
                songs = co_await load_playList_song(*list, false);
            } catch (const std::exception &e) {
                // A failed load is logged and not passed on, so the saved copy of the songs can be
                // tried below and start-up still completes.
                mylog().severe(LogzqItem("initDo.load_playList_song", QStringList{QString::fromUtf8(e.what())}));
            }
            // The history (pid 102) answers its songs without keeping them in the list.
            if (songs && !list->songAvailable)
                list->setSongs(*songs);
            // Falls back to the songs that set_ssong saved for the last list. If they are missing
            // too, songAvailable stays as it was parsed.
            if (!songs && SnvDataBase::isOpen()) {
                const auto row = co_await SnvDataBase::song->get(PlaylistPid_e::CurrentListSongs);
                if (row && row->data() && !row->data()->isEmpty())
                    list->setSongs(*row->data());
            }
            if (list->songAvailable && *songText) {
                const std::optional<SongEntity_c> song = SongEntity_c::fromJsonStr(**songText);
                if (!song || song->sid < 0) {
                    // The list is still usable without its song, so it is set alone and nothing is
                    // opened.
                    set_slist(*list, true);
                } else {
                    // Set before the wait so that a question from the player during the opening
                    // already sees a restored song. The result of the opening then replaces it.
                    restoredSsong = true;
                    restoredSsong = co_await set_ssong(*list, *song, true);
                }
            }
        }
    }

    // Comes last, after the options and the restored song are in place.
    setReady(true);
    update();
}

// Loads in two passes: the first takes the songs from the database without scanning, so the list
// can be filled early, and the second scans incrementally. It runs detached, so errors are caught
// and logged here.
QCoro::Task<void> PlaylistStore::autoScanAtStart()
{
    try {
        SnvLoadLocalSongsArgs_c fromCache;
        fromCache.reload = true;
        fromCache.fromDB = true;
        fromCache.doScan = false;
        co_await load_localSongs(fromCache);
        SnvLoadLocalSongsArgs_c scan;
        scan.reload = true;
        scan.doScan = true;
        scan.incrementScan = true;
        scan.cancleToken = std::make_shared<Streamzq_c<bool>>(false);
        co_await load_localSongs(scan);
    } catch (const std::exception &e) {
        mylog().severe(LogzqItem(u"启动自动扫描本地歌曲出错"_s, QStringList{QString::fromUtf8(e.what())}));
    }
}

void PlaylistStore::onInit()
{
    if (MyMediaPlayer_c *player = MyMediaPlayer_c::to()) {
        // The subscription is held in m_subs and so ends with the store. It passes false, which
        // makes next_click treat the end of a song as no user action and lets the Only mode repeat
        // it.
        m_subs << StreamzqSubscription_c(player->completeEvent.addListener(
            [this](const std::monostate &, std::optional<bool>) { snvDetach(mustToNextSongEvent.notify(false), "PlaylistStore.playerEnded"); }, nullptr,
            false));
    }
    MyStore::onInit();
}

// Handles requests to move on that do not come from a button. The playback hook passes its error
// flag in this parameter, so after an error next_click acts as for a user: the Only mode steps on
// instead of repeating the song that failed. The one-second lock is ignored, since it would
// swallow the request.
QCoro::Task<bool> PlaylistStore::mustToNextSongHandle(bool isUser)
{
    if (!stopAfterSongComplete)
        co_return co_await next_click(isUser, true);
    // Works once: the flag is cleared, and the sleep timer's finish is announced in place of a
    // next song.
    stopAfterSongComplete = false;
    SnvPlaylistEvents_c::sleepTimerFinish().notify({}, true);
    co_return true;
}

// ---------------------------------------------------------------- playing

QCoro::Task<bool> PlaylistStore::play_ssong(PlaylistEntity_c list, SongEntity_c song, bool doRandSort,
                                            bool isMustResetSlist, std::optional<bool> resetAutoSwitchPlayMode)
{
    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    if (player)
        co_await player->stop();
    const bool ok = co_await set_ssong(std::move(list), std::move(song), doRandSort, isMustResetSlist,
                                       resetAutoSwitchPlayMode);
    if (!ok)
        co_return false;
    // Looked up again, because the player may have changed while the source was being opened.
    if ((player = MyMediaPlayer_c::to()))
        player->doPlay();
    co_return true;
}

// Makes the song current and opens its source without starting playback; that is left to
// play_ssong, so start-up can restore a song silently. The answer is false if there is no player
// or no source opens, although the list and song have then been published already. List and song
// are taken by value because the callers' objects may not last through the waits.
QCoro::Task<bool> PlaylistStore::set_ssong(PlaylistEntity_c list, SongEntity_c song, bool doRandSort,
                                           bool isMustResetSlist, std::optional<bool> resetAutoSwitchPlayMode)
{
    QPointer<PlaylistStore> self(this);
    if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
        co_await player->stop();
    if (!self)
        co_return false;

    // A list judged equal to the current one is left as it is, which spares the writes and keeps
    // its shuffled order and the availability counts.
    if (isMustResetSlist || !PlaylistEntity_c::contrastPlaylist_resetslist(list, currentList.value())) {
        Rows::currentList.write(list.toJsonStr_noSong());
        if (list.pid != PlaylistPid_e::LocalSongs && list.pid != PlaylistPid_e::History && list.pid != 1000000
            && SnvDataBase::isOpen())
            snvDetach(SnvDataBase::song->set(SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, list.song)),
                      "PlaylistStore.saveCurrentListSongs");
        set_slist(list, doRandSort);
    }

    // Has to be worked out before currentSong is replaced below. Without an explicit choice, a
    // different song clears the automatic mode and the same song goes through the repeat check.
    const bool reset = resetAutoSwitchPlayMode.value_or(song.sid != currentSong.value().sid);
    if (reset)
        setAutoPlayMode(true);
    else
        signAutoSwitchPlayMode(song);

    SnvPlaylistEvents_c::songChosen().notify(song, true);
    currentSong.notify(song, true);

    if (song.isAudioSrcEmpty()) {
        songSrcAvailableShiftItemNum(song, 1);
        // Deferred to the event loop, so this call returns first and a run of songs without
        // sources does not nest ever deeper. True makes the Only mode move on. With this as
        // context, the timer is dropped if the store is destroyed.
        QTimer::singleShot(0, this, [this] { snvDetach(mustToNextSongEvent.notify(true), "PlaylistStore.nextSong"); });
        co_return false;
    }

    SnvPlaylistEvents_c::lyricCleared().notify({}, true);
    const qint64 sid = song.sid;

    std::optional<MySrcImage_c> cover;
    std::optional<MySrcImage_c> small;
    // The song's own icon comes first; without one, the locally cached icon of its first source is
    // used.
    if (!song.icon.src.isEmpty()) {
        cover = song.icon;
        small = song.icon_96;
    } else if (!song.audio.isEmpty()) {
        if (SrcStore *src = SrcStore::to()) {
            cover = src->getMediaIconLocalCacheId(song.audio.first());
            small = src->getMediaCompressIconLocalCacheId(song.audio.first(), cover);
        }
    }

    MyMediaPlayer_c *player = MyMediaPlayer_c::to();
    if (!player)
        co_return false;

    struct Chosen
    {
        std::optional<MySrc_c> audio;
        std::optional<MySrc_c> opened;
    };
    // The callback fills this during resetSource and it is read afterwards. It is shared, so it
    // stays valid even if the player keeps the callback longer than this call.
    auto chosen = std::make_shared<Chosen>();
    const bool lyricDisabled = song.lyric.type() == MySrcType_e::Disable;
    auto onChosen = [chosen, cover, small, lyricDisabled](int, MySrc_c songSrc, MySrc_c opened) -> QCoro::Task<void> {
        chosen->audio = songSrc;
        chosen->opened = opened;
        SnvPlaylistEvents_c::sourceChosen().notify({}, true);
        // The icons are set as soon as a source is chosen, before resetSource returns.
        if (AudioStore *audio = AudioStore::to())
            audio->setIconSrc(cover, small);
        if (lyricDisabled)
            SnvPlaylistEvents_c::lyricDisabled().notify({}, true);
        co_return;
    };
    const bool ok = co_await player->resetSource(sid, song.audio, song.info.album.value_or(QString()), song.artist,
                                                 cover, song.name, onChosen, useAudioQuality);
    // The store may have been destroyed while the source was opening, and the lines below use its
    // members.
    if (!self)
        co_return false;
    if (ok) {
        if (chosen->audio && chosen->opened)
            snvDetach(afterSourceOpened(sid, song, *chosen->audio, *chosen->opened), "PlaylistStore.afterSourceOpened");
        SnvPlaylistEvents_c::backgroundFlush().notify({}, true);
        // Detached because it waits for the song to have played and for several seconds more,
        // which would delay the answer.
        snvDetach(saveAndHistory(sid), "PlaylistStore.saveAndHistory");
    }
    co_return ok;
}

// The delay filters out songs that are skipped quickly: if another sid is current after the half
// second, nothing is announced for this one.
QCoro::Task<void> PlaylistStore::afterSourceOpened(qint64 sid, SongEntity_c song, MySrc_c audioSrc, MySrc_c openedSrc)
{
    QPointer<PlaylistStore> self(this);
    co_await LoopSleep_c(500ms);
    if (!self || currentSong.value().sid != sid)
        co_return;
    SnvPlaylistEvents_c::sourceOpened().notify(PlaylistSourceOpened_c{std::move(song), std::move(audioSrc), std::move(openedSrc)},
                                              true);
}

// Works in steps: wait until the song has played, remember it as the list's place, then, no sooner
// than three seconds after the start, save it as the current song and count it in the history. A
// change of song while it waits ends the task without counting.
QCoro::Task<void> PlaylistStore::saveAndHistory(qint64 sid)
{
    QPointer<PlaylistStore> self(this);
    const qint64 since = LoopClock_c::current().nowMs();
    // A song counts once it played: one that failed is neither kept, counted, nor a list's place.
    QPointer<MyMediaPlayer_c> player = MyMediaPlayer_c::to();
    while (player && !player->hasPlayed(sid)) {
        co_await LoopSleep_c(250ms);
        if (!self || currentSong.value().sid != sid)
            co_return;
    }
    if (!self)
        co_return;
    const PlaylistEntity_c &cl = currentList.value();
    // The place is replaced when the song differs. For the same song this would reset the
    // remembered seconds to 0.
    if (songlistScrollType == SonglistAutoScrollType_e::Songsid && (cl.isNetMine() || cl.isLocal())
        && songlistScrollPostion.value(QString::number(cl.pid)).sid != sid) {
        songlistScrollPostion.insert(QString::number(cl.pid), SonglistItemScrollPostion_c{sid, 0});
        saveSonglistScrollPostion();
    }
    // Waits for what remains of three seconds: if 1200 ms have gone by, it sleeps 1800 ms, and
    // after 3500 ms not at all.
    if (const qint64 left = 3000 - (LoopClock_c::current().nowMs() - since); left > 0)
        co_await LoopSleep_c(std::chrono::milliseconds(left));
    if (!self)
        co_return;
    // Read again after the wait, so the current state of the song is saved and not the one from
    // the start.
    const SongEntity_c song = currentSong.value();
    if (song.sid != sid || song.audio.isEmpty())
        co_return;
    const QString json = song.toJsonStr();
    // Written before the database check, so the last song is recorded even when the history cannot
    // be.
    Rows::currentSong.write(json);
    if (!SnvDataBase::isOpen())
        co_return;
    const qint64 count = co_await HistorySongEntityDB::addPlay(song, json, HistorySongEntityDB::idOfSong(song),
                                                               currentList.value().pid);
    const MySrcType_e t = song.audio.first().type();
    if (LibraryAsks::serverAvailableState() == 200 && (t == MySrcType_e::Bili || t == MySrcType_e::Orvexzq))
        SnvPlaylistEvents_c::playCounted().notify(PlaylistPlayCount_c{song.audio.first(), count}, true);
}

void PlaylistStore::set_slist(const PlaylistEntity_c &list, bool doRandSort)
{
    QList<SongEntity_c> songs = list.song;
    // Looks at the chosen mode and not at effectivePlayMode, so an automatic repeat does not stop
    // the shuffle. A copy is shuffled; the caller's list keeps its order.
    if (doRandSort && MyPlayMode_c::isSimulateRand(playModel))
        std::shuffle(songs.begin(), songs.end(), Utilzq_c::random());
    const qint64 n = songs.size();
    currentList.notify(list.copyWith(list.script, std::move(songs), true, n));
    SnvPlaylistEvents_c::playlistChosen().notify(currentList.value(), true);
    // The counts belong to the list being left, so the songs of the new one start as available.
    songSrcAvailable.clear();
}

// ---------------------------------------------------------------- online sources

QCoro::Task<std::pair<std::optional<SongSrcCacheValue_c>, bool>> PlaylistStore::mediaSrcToUrl(MySrc_c src)
{
    using Answer = std::pair<std::optional<SongSrcCacheValue_c>, bool>;
    // The pair has three forms: a value with true is a resolved source, no value with false a
    // failure, and no value with true a type that has no resolver.
    const QString key = src.toString();
    // In seconds, to match the deadline. More than 60 must be left: with 70 the cached answer is
    // used, with 55 the source is resolved again.
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    if (const auto hit = songSrcCache.get(key); hit && double(hit->deadline) - now > 60)
        co_return Answer{*hit, true};
    switch (src.type()) {
    case MySrcType_e::Orvexzq: {
        const auto inner = SongAudioSrcInfo_c::orvexzq_extend_biliSrc(&src);
        if (!inner)
            co_return Answer{std::nullopt, false};
        // The inner source is looked up and cached under its own key, so two outer sources that
        // wrap the same one share the answer.
        co_return co_await mediaSrcToUrl(*inner);
    }
    case MySrcType_e::Disable:
        co_return Answer{std::nullopt, false};
    default:
        break;
    }
    // A copy: a module may replace the row while the resolution runs.
    const auto resolve = SnvSrcTypeTable_c::row(src.type()).resolve;
    if (!resolve)
        co_return Answer{std::nullopt, true};
    std::optional<SongSrcCacheValue_c> v = co_await resolve(src);
    // A failure is not cached, so the next call tries again.
    if (!v)
        co_return Answer{std::nullopt, false};
    songSrcCache.set(key, *v);
    co_return Answer{v, true};
}

// ---------------------------------------------------------------- listen reports

QCoro::Task<bool> PlaylistStore::post_playlist_addListen(PlaylistEntity_c list, SongEntity_c song)
{
    // Reports are sent for lists with a pid of at least 1 and with a user id present.
    if (list.pid < 1 || !SnvDataAsks::currentUid())
        co_return false;
    // One report per interval: the throttle refuses while its interval runs.
    if (!listenThrottle.notify(true))
        co_return false;
    MyNetClient_c &net = serverClient ? *serverClient : SnvNetClient_c::to();
    MyPostJsonArgs_c args;
    args.doErrTip = false;
    args.data = song.toJsonStr();
    args.queryParameters = {{u"pid"_s, QString::number(list.pid)}, {u"name"_s, song.name}, {u"artist"_s, song.artist}};
    QPointer<PlaylistStore> self(this);
    const MyHttpResponsePtr resp = co_await net.myPost_json(u"/api/playlist/add/listen/list"_s, std::move(args));
    const bool ok = MyResponse_c::fromResp(resp).isSuccess();
    // The user may have changed lists during the request, so the shown count is raised only if the
    // same list is still current.
    if (ok && self && currentList.value().pid == list.pid) {
        PlaylistEntity_c counted = currentList.value();
        ++counted.listen;
        currentList.notify(std::move(counted));
    }
    co_return ok;
}

// ---------------------------------------------------------------- options

void PlaylistStore::setUseAudioQuality(MyAudioQuality_e quality)
{
    // Undefined is refused here and when the row is read, so it does not reach useAudioQuality by
    // either way. A new quality takes effect when set_ssong next opens a source.
    if (quality == MyAudioQuality_e::Undefined)
        return;
    useAudioQuality = quality;
    update();
    Rows::useAudioQuality.write(MyAudioQuality_c::toCode(quality));
}

void PlaylistStore::setSwitchNextWhenPlayFaild(MyAbilityState_e v)
{
    // Enable is folded into Auto before it is kept and written, so memory and row agree.
    if (v == MyAbilityState_e::Enable)
        v = MyAbilityState_e::Auto;
    switchNextWhenPlayFaild = v;
    update();
    Rows::switchNextWhenPlayFaild.write(MyAbilityState_c::toCode(v));
}

namespace {
// Shared by the on/off options. Without a value it flips the field: true becomes false. The field
// refers to a member of the store passed in, so update() already announces the new value.
void setFlag(PlaylistStore *s, bool &field, std::optional<bool> v, const SnvSettingKey_c<bool> &key)
{
    field = v.value_or(!field);
    s->update();
    key.write(field);
}
} // namespace

void PlaylistStore::setDoScrollToSSong(std::optional<bool> v)
{
    setFlag(this, doScrollToSSong, v, Rows::doScrollToSSong);
}
void PlaylistStore::setDoRestartOnPrev(std::optional<bool> v)
{
    setFlag(this, doRestartOnPrev, v, Rows::doRestartOnPrev);
}
void PlaylistStore::setDoAutoScanLocalSongsWhenStartApp(std::optional<bool> v)
{
    setFlag(this, doAutoScanLocalSongsWhenStartApp, v, Rows::doAutoScanLocalSongsWhenStartApp);
}
void PlaylistStore::setEnableAutoSwitchPlayMode(std::optional<bool> v)
{
    setFlag(this, enableAutoSwitchPlayMode, v, Rows::enableAutoSwitchPlayMode);
}
void PlaylistStore::setShowPlaylistInfo(std::optional<bool> v)
{
    setFlag(this, showPlaylistInfo, v, Rows::showPlaylistInfo);
}

void PlaylistStore::setSonglistScrollType(SonglistAutoScrollType_e type)
{
    applySonglistScrollType(type);
    update();
    Rows::songlistScrollType.write(SonglistAutoScrollType_c::toCode(type));
}

// Changes the state without announcing or storing it, so that both start-up and the setter can use
// it.
void PlaylistStore::applySonglistScrollType(SonglistAutoScrollType_e type)
{
    songlistScrollType = type;
    // Dropped first, so choosing Songsid twice does not leave two listeners, and choosing None
    // ends the recording.
    songlistScrollListener.reset();
    if (type != SonglistAutoScrollType_e::Songsid)
        return;
    if (MyMediaPlayer_c *player = MyMediaPlayer_c::to()) {
        songlistScrollListener = StreamzqSubscription_c(player->position.addListener(
            [this](const qint64 &ms, std::optional<bool>) { songlistScrollPostion_addTime(ms / 1000); },
            [](const qint64 &oldMs, const qint64 &newMs) -> std::optional<bool> {
                // Lets through one position per second: from 1999 to 2003 ms the second changes
                // from 1 to 2 and passes, from 2003 to 2400 it does not. Second 0 is left out, so
                // a player set back to the start does not wipe the remembered place.
                return newMs / 1000 != 0 && newMs / 1000 != oldMs / 1000;
            }));
    }
}

// Runs about once per second of playback and writes the whole map each time. Lists that are
// neither isNetMine nor isLocal are left out, the same condition as in saveAndHistory.
void PlaylistStore::songlistScrollPostion_addTime(qint64 seconds)
{
    const PlaylistEntity_c &cl = currentList.value();
    if (!cl.isNetMine() && !cl.isLocal())
        return;
    songlistScrollPostion.insert(QString::number(cl.pid), SonglistItemScrollPostion_c{currentSong.value().sid, seconds});
    saveSonglistScrollPostion();
}

void PlaylistStore::saveSonglistScrollPostion()
{
    if (songlistScrollPostion.isEmpty()) {
        // An empty map is stored as empty text. Reading that back finds no JSON object and leaves
        // the map in memory untouched.
        Rows::songlistScrollPostion.write(QString());
        return;
    }
    QJsonObject obj;
    for (auto it = songlistScrollPostion.cbegin(); it != songlistScrollPostion.cend(); ++it)
        obj.insert(it.key(), it.value().toJson());
    Rows::songlistScrollPostion.write(QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact)));
}

// Accepts two forms for each list: an object with sid and seconds, or a bare whole number, taken
// as the sid with position 0. So 42 becomes sid 42 at 0 seconds, while 42.5 is skipped, because
// toInteger answers 0 for it and the comparison fails.
void PlaylistStore::readSonglistScrollPostion(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    // Filled separately and assigned at the end, so text that is not a JSON object leaves the
    // present places as they are.
    QMap<QString, SonglistItemScrollPostion_c> map;
    const QJsonObject obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isObject()) {
            map.insert(it.key(), SonglistItemScrollPostion_c::fromJson(v.toObject()));
        } else if (v.isDouble() && v.toDouble() == double(v.toInteger())) {
            map.insert(it.key(), SonglistItemScrollPostion_c{v.toInteger(), 0});
        }
    }
    songlistScrollPostion = map;
}
