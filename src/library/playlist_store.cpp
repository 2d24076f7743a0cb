#include "library/playlist_store.h"

#include "core/logger.h"
#include "core/system/app_hooks.h"
#include "core/text/chinese_fold.h"
#include "core/utilzq.h"
#include "data/data_hooks.h"
#include "data/db_managers.h"
#include "data/history_entities.h"
#include "data/snv_parse.h"
#include "data/src_infos.h"
#include "library/playlist_store_hooks.h"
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

PlaylistStore *&instanceSlot()
{
    static PlaylistStore *s = nullptr;
    return s;
}

PlaylistStoreHooks_c &hooks()
{
    return PlaylistStoreHooks_c::current();
}

void toast(const QString &text)
{
    if (!text.isEmpty())
        AppHooks_c::current().showEasyToast(text);
}

// Runs a task to its end without waiting for it.
template<typename T>
void detach(QCoro::Task<T> task)
{
    [](QCoro::Task<T> t) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            PlaylistStore::mylog().severe(LogzqItem("PlaylistStore.detached", QStringList{QString::fromUtf8(e.what())}));
        }
    }(std::move(task));
}

} // namespace

QString snvLibraryToSimplified(const QString &text)
{
    const auto &map = traditionalToSimplifiedCharMap();
    if (map.isEmpty())
        return text;
    QString out = text;
    for (QChar &c : out) {
        const auto it = map.constFind(c.unicode());
        if (it != map.constEnd())
            c = QChar(*it);
    }
    return out;
}

// ---------------------------------------------------------------- instance

PlaylistStore::PlaylistStore(QObject *parent)
    : MyStore(parent),
      mustToNextSongEvent([this](bool v) { return mustToNextSongHandle(v); })
{
    if (!instanceSlot())
        instanceSlot() = this;
    currentList.addListener([this](const PlaylistEntity_c &, std::optional<bool>) { update(QStringList{u"CurrentPlaylist"_s}); });
    currentSong.addListener([this](const SongEntity_c &, std::optional<bool>) { update(QStringList{u"CurrentSong"_s}); });

    localSongs.pid = PlaylistPid_e::LocalSongs;
    localSongs.name = u"本地歌曲"_s;
    localSongs.state = 200;
    localSongs.access = 200;
    localSongs.type = 101;
    localSongs.songAvailable = false;
    localSongs.song_num = 0;

    SnvDataHooks::isSimulateRandPlayMode = [] {
        PlaylistStore *s = PlaylistStore::to();
        return s && MyPlayMode_c::isSimulateRand(s->playModel);
    };
    SnvDataHooks::sliceSongArtist = [](const QString &text) { return SnvSongSort_c::sliceSongArtist(text).names; };
    SnvDataHooks::toSimplified = &snvLibraryToSimplified;
}

PlaylistStore::~PlaylistStore()
{
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
}

PlaylistStore *PlaylistStore::to()
{
    return instanceSlot();
}

void PlaylistStore::setInstance(PlaylistStore *store)
{
    instanceSlot() = store;
}

Loggerzq &PlaylistStore::mylog()
{
    static Loggerzq log(u"PlaylistStore"_s);
    return log;
}

void PlaylistStore::writeRow(qint64 key, std::optional<QString> text)
{
    if (!SnvDataBase::isOpen())
        return;
    detach(SnvDataBase::setSingle(text ? SnvSingleValue(*text) : SnvSingleValue(), key));
}

// ---------------------------------------------------------------- start-up

QCoro::Task<> PlaylistStore::initDo()
{
    co_await MyStore::initDo();
    co_await localDB_getList();

    auto listText = std::make_shared<std::optional<QString>>();
    auto songText = std::make_shared<std::optional<QString>>();
    if (SnvDataBase::isOpen()) {
        SnvParseBatch batch;
        batch.append({1120000, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_fromInt<MyPlayMode_e>(
                              row, std::function<std::optional<MyPlayMode_e>(qint64)>(&MyPlayMode_c::toEnum),
                              [this](MyPlayMode_e m) { setPlayModel(m); });
                      })});
        batch.append({1100004, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_fromInt<MyAudioQuality_e>(
                              row, std::function<std::optional<MyAudioQuality_e>(qint64)>(&MyAudioQuality_c::toEnum),
                              [this](MyAudioQuality_e q) { setUseAudioQuality(q); });
                      })});
        batch.append({1100005, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          if (auto text = SnvParse_c::valueOf(row)) {
                              localSongsConfig = SnvLocalFileFinder_c::fromJsonStr(*text, &SnvLocalFileFinder_c::isFileMedia);
                              localSongsConfig.findType = SnvLocalFileFindType_e::BySoft;
                          }
                      })});
        batch.append({1100002, SnvParseEntity_c([listText](const SingletionEntityDB *row) { *listText = SnvParse_c::valueOf(row); })});
        batch.append({1120001, SnvParseEntity_c([songText](const SingletionEntityDB *row) { *songText = SnvParse_c::valueOf(row); })});
        batch.append({1100009, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_bool(row, [this](bool v) { setDoScrollToSSong(v); }, true);
                      })});
        batch.append({1100010, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_bool(row, [this](bool v) { setDoRestartOnPrev(v); }, true);
                      })});
        batch.append({1100012, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_bool(
                              row, [this](bool v) { setDoAutoScanLocalSongsWhenStartApp(v); }, true);
                      })});
        batch.append({1100013, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_fromInt<MyAbilityState_e>(
                              row, std::function<std::optional<MyAbilityState_e>(qint64)>([](qint64 c) { return MyAbilityState_c::toEnum(c); }),
                              [this](MyAbilityState_e v) { setSwitchNextWhenPlayFaild(v); });
                      })});
        batch.append({1100014, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          if (auto text = SnvParse_c::valueOf(row))
                              readSonglistScrollPostion(*text);
                      })});
        batch.append({1100015, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_fromInt<SonglistAutoScrollType_e>(
                              row,
                              std::function<std::optional<SonglistAutoScrollType_e>(qint64)>(&SonglistAutoScrollType_c::toEnum),
                              [this](SonglistAutoScrollType_e v) { setSonglistScrollType(v); });
                      })});
        batch.append({1100017, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_bool(row, [this](bool v) { setEnableAutoSwitchPlayMode(v); }, false);
                      })});
        batch.append({1100018, SnvParseEntity_c([this](const SingletionEntityDB *row) {
                          SnvParse_c::parseSingletionEntityDB_bool(row, [this](bool v) { setShowPlaylistInfo(v); }, false);
                      })});
        co_await SnvParse_c::parseMultiSingletionEntityDB(std::move(batch));
    }

    if (doAutoScanLocalSongsWhenStartApp) {
        QPointer<PlaylistStore> self(this);
        m_autoScanTimer = LoopClock_c::current().startTimer(1000ms, [self] {
            if (self && !self->localSongsConfig.paths.isEmpty())
                detach(self->autoScanAtStart());
        });
    }

    hasSongIntent = co_await hooks().initSongIntent();

    if (!hasSongIntent && *listText) {
        std::optional<PlaylistEntity_c> list = PlaylistEntity_c::fromJsonStr(**listText);
        if (list && list->pid >= 0) {
            std::optional<QList<SongEntity_c>> songs;
            try {
                songs = co_await load_playList_song(*list, false);
            } catch (const std::exception &e) {
                mylog().severe(LogzqItem("initDo.load_playList_song", QStringList{QString::fromUtf8(e.what())}));
            }
            if (!songs && SnvDataBase::isOpen()) {
                const auto row = co_await SnvDataBase::song->get(PlaylistPid_e::CurrentListSongs);
                if (row && row->data() && !row->data()->isEmpty())
                    list->setSongs(*row->data());
            }
            if (list->songAvailable && *songText) {
                const std::optional<SongEntity_c> song = SongEntity_c::fromJsonStr(**songText);
                if (!song || song->sid < 0) {
                    set_slist(*list, true);
                } else {
                    restoredSsong = true;
                    restoredSsong = co_await set_ssong(*list, *song, true);
                }
            }
        }
    }

    setReady(true);
    update();
}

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
        m_subs << StreamzqSubscription_c(player->completeEvent.addListener(
            [this](const std::monostate &, std::optional<bool>) { detach(mustToNextSongEvent.notify(false)); }, nullptr,
            false));
    }
    MyStore::onInit();
}

QCoro::Task<bool> PlaylistStore::mustToNextSongHandle(bool isUser)
{
    if (!stopAfterSongComplete)
        co_return co_await next_click(isUser, true);
    stopAfterSongComplete = false;
    hooks().finishSleepTimer();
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
    if ((player = MyMediaPlayer_c::to()))
        player->doPlay();
    co_return true;
}

QCoro::Task<bool> PlaylistStore::set_ssong(PlaylistEntity_c list, SongEntity_c song, bool doRandSort,
                                           bool isMustResetSlist, std::optional<bool> resetAutoSwitchPlayMode)
{
    QPointer<PlaylistStore> self(this);
    if (MyMediaPlayer_c *player = MyMediaPlayer_c::to())
        co_await player->stop();
    if (!self)
        co_return false;
    hooks().disposeSongScript();

    if (isMustResetSlist || !PlaylistEntity_c::contrastPlaylist_resetslist(list, currentList.value())) {
        writeRow(1100002, list.toJsonStr_noSong());
        if (list.pid != PlaylistPid_e::LocalSongs && list.pid != PlaylistPid_e::History && list.pid != 1000000
            && SnvDataBase::isOpen())
            detach(SnvDataBase::song->set(SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, list.song)));
        set_slist(list, doRandSort);
    }

    const bool reset = resetAutoSwitchPlayMode.value_or(song.sid != currentSong.value().sid);
    if (reset)
        setAutoPlayMode(true);
    else
        signAutoSwitchPlayMode(song);

    hooks().bindSongScript(song);
    currentSong.notify(song, true);

    if (song.isAudioSrcEmpty()) {
        songSrcAvailableShiftItemNum(song, 1);
        QTimer::singleShot(0, this, [this] { detach(mustToNextSongEvent.notify(true)); });
        co_return false;
    }

    hooks().clearSlyric();
    const qint64 sid = song.sid;

    std::optional<MySrcImage_c> cover;
    std::optional<MySrcImage_c> small;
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
    auto chosen = std::make_shared<Chosen>();
    const bool lyricDisabled = song.lyric.type() == MySrcType_e::Disable;
    auto onChosen = [chosen, cover, small, lyricDisabled](int, MySrc_c songSrc, MySrc_c opened) -> QCoro::Task<void> {
        chosen->audio = songSrc;
        chosen->opened = opened;
        hooks().onSourceChosen();
        if (AudioStore *audio = AudioStore::to())
            audio->setIconSrc(cover, small);
        if (lyricDisabled)
            hooks().setDisabledLyric();
        co_return;
    };
    const bool ok = co_await player->resetSource(sid, song.audio, song.info.album.value_or(QString()), song.artist,
                                                 cover, song.name, onChosen, useAudioQuality);
    if (!self)
        co_return false;
    if (ok) {
        if (chosen->audio && chosen->opened)
            detach(afterSourceOpened(sid, song, *chosen->audio, *chosen->opened));
        const PlaylistEntity_c &cl = currentList.value();
        if (songlistScrollType == SonglistAutoScrollType_e::Songsid && (cl.isNetMine() || cl.isLocal())) {
            songlistScrollPostion.insert(QString::number(cl.pid), SonglistItemScrollPostion_c{sid, 0});
            saveSonglistScrollPostion();
        }
        hooks().flushMusicWarpBackground();
        detach(saveAndHistory(sid));
    }
    co_return ok;
}

QCoro::Task<void> PlaylistStore::afterSourceOpened(qint64 sid, SongEntity_c song, MySrc_c audioSrc, MySrc_c openedSrc)
{
    QPointer<PlaylistStore> self(this);
    co_await LoopSleep_c(500ms);
    if (!self || currentSong.value().sid != sid)
        co_return;
    hooks().songInfoAndLyric(song, audioSrc, openedSrc);
}

QCoro::Task<void> PlaylistStore::saveAndHistory(qint64 sid)
{
    QPointer<PlaylistStore> self(this);
    co_await LoopSleep_c(3000ms);
    if (!self)
        co_return;
    const SongEntity_c song = currentSong.value();
    if (song.sid != sid || song.audio.isEmpty())
        co_return;
    const QString json = song.toJsonStr();
    writeRow(1120001, json);
    if (!SnvDataBase::isOpen())
        co_return;
    const qint64 count = co_await HistorySongEntityDB::addPlay(song, json, HistorySongEntityDB::idOfSong(song),
                                                               currentList.value().pid);
    const MySrcType_e t = song.audio.first().type();
    if (hooks().serverAvailableState() == 200 && (t == MySrcType_e::Bili || t == MySrcType_e::Orvexzq))
        hooks().biliPlayReport(song.audio.first(), count);
}

void PlaylistStore::set_slist(const PlaylistEntity_c &list, bool doRandSort)
{
    hooks().disposePlaylistScript();
    QList<SongEntity_c> songs = list.song;
    if (doRandSort && MyPlayMode_c::isSimulateRand(playModel))
        std::shuffle(songs.begin(), songs.end(), Utilzq_c::random());
    const qint64 n = songs.size();
    currentList.notify(list.copyWith(list.script, std::move(songs), true, n));
    hooks().bindPlaylistScript(currentList.value());
    songSrcAvailable.clear();
}

// ---------------------------------------------------------------- online sources

QCoro::Task<std::pair<std::optional<SongSrcCacheValue_c>, bool>> PlaylistStore::mediaSrcToUrl(MySrc_c src)
{
    using Answer = std::pair<std::optional<SongSrcCacheValue_c>, bool>;
    const QString key = src.toString();
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    if (const auto hit = songSrcCache.get(key); hit && double(hit->deadline) - now > 60)
        co_return Answer{*hit, true};
    switch (src.type()) {
    case MySrcType_e::Bili:
    case MySrcType_e::AliDrive:
    case MySrcType_e::BaiduPan:
    case MySrcType_e::Drive115:
    case MySrcType_e::MyId: {
        std::optional<SongSrcCacheValue_c> v = co_await hooks().resolveOnlineSrc(src);
        if (!v)
            co_return Answer{std::nullopt, false};
        songSrcCache.set(key, *v);
        co_return Answer{v, true};
    }
    case MySrcType_e::Orvexzq: {
        const auto inner = SongAudioSrcInfo_c::orvexzq_extend_biliSrc(&src);
        if (!inner)
            co_return Answer{std::nullopt, false};
        co_return co_await mediaSrcToUrl(*inner);
    }
    case MySrcType_e::Disable:
        co_return Answer{std::nullopt, false};
    default:
        co_return Answer{std::nullopt, true};
    }
}

// ---------------------------------------------------------------- options

void PlaylistStore::setUseAudioQuality(MyAudioQuality_e quality)
{
    if (quality == MyAudioQuality_e::Undefined)
        return;
    useAudioQuality = quality;
    update();
    const int code = MyAudioQuality_c::toCode(quality);
    writeRow(1100004, code == 100 ? std::nullopt : std::optional<QString>(QString::number(code)));
}

void PlaylistStore::setSwitchNextWhenPlayFaild(MyAbilityState_e v)
{
    if (v == MyAbilityState_e::Enable)
        v = MyAbilityState_e::Auto;
    switchNextWhenPlayFaild = v;
    update();
    const int code = MyAbilityState_c::toCode(v);
    writeRow(1100013, code == 1 ? std::nullopt : std::optional<QString>(QString::number(code)));
}

namespace {
void setFlag(PlaylistStore *s, bool &field, std::optional<bool> v, qint64 key, bool def)
{
    field = v.value_or(!field);
    s->update();
    PlaylistStore::writeRow(key, field == def ? std::nullopt
                                              : std::optional<QString>(field ? u"true"_s : u"false"_s));
}
} // namespace

void PlaylistStore::setDoScrollToSSong(std::optional<bool> v)
{
    setFlag(this, doScrollToSSong, v, 1100009, false);
}
void PlaylistStore::setDoRestartOnPrev(std::optional<bool> v)
{
    setFlag(this, doRestartOnPrev, v, 1100010, false);
}
void PlaylistStore::setDoAutoScanLocalSongsWhenStartApp(std::optional<bool> v)
{
    setFlag(this, doAutoScanLocalSongsWhenStartApp, v, 1100012, false);
}
void PlaylistStore::setEnableAutoSwitchPlayMode(std::optional<bool> v)
{
    setFlag(this, enableAutoSwitchPlayMode, v, 1100017, true);
}
void PlaylistStore::setShowPlaylistInfo(std::optional<bool> v)
{
    setFlag(this, showPlaylistInfo, v, 1100018, true);
}

void PlaylistStore::setSonglistScrollType(SonglistAutoScrollType_e type)
{
    songlistScrollType = type;
    songlistScrollListener.reset();
    if (type == SonglistAutoScrollType_e::Songsid) {
        if (MyMediaPlayer_c *player = MyMediaPlayer_c::to()) {
            songlistScrollListener = StreamzqSubscription_c(player->position.addListener(
                [this](const qint64 &ms, std::optional<bool>) { songlistScrollPostion_addTime(ms / 1000); },
                [](const qint64 &oldMs, const qint64 &newMs) -> std::optional<bool> {
                    return newMs / 1000 != 0 && newMs / 1000 != oldMs / 1000;
                }));
        }
    }
    update();
    const int code = SonglistAutoScrollType_c::toCode(type);
    writeRow(1100015, code == 1 ? std::nullopt : std::optional<QString>(QString::number(code)));
}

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
        writeRow(1100014, std::nullopt);
        return;
    }
    QJsonObject obj;
    for (auto it = songlistScrollPostion.cbegin(); it != songlistScrollPostion.cend(); ++it)
        obj.insert(it.key(), it.value().toJson());
    writeRow(1100014, QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact)));
}

void PlaylistStore::readSonglistScrollPostion(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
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
