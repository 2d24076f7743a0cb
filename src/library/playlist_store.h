#pragma once
// What plays and in which order: the current list and song, the play modes with next and
// previous, the availability counts of sources, the local playlists, and the local library with
// its scan and its folder, artist and album indexes.
//
// One instance lives for the whole process, registered in the store registry (MyStore::put) and
// reached through PlaylistStore::to(). What happens to the current song and list is published as
// SnvPlaylistEvents_c (playlist_events.h); what the store asks of higher modules is LibraryAsks.

#ifndef Q_MOC_RUN
#include "core/containers.h"
#include "core/event_shapers.h"
#include "core/loop_clock.h"
#include "core/my_store.h"
#include "core/stream.h"
#include "data/audio_quality.h"
#include "data/local_song_entity.h"
#include "data/playlist_entity.h"
#include "data/src_type_table.h"
#include "library/local_file_finder.h"
#include "library/play_mode.h"
#include "library/playlist_store_rows.h"
#include "library/song_sort.h"
#include "kit/icons.h"
#include "library/song_info_net_entity.h"
#include "library/songs_category.h"
#endif

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Loggerzq;
class MyNetClient_c;
class MyResponse_c;

// Options of a library load or scan.
struct SnvLoadLocalSongsArgs_c
{
    bool reload = false;
    bool fromDB = false;
    // Once it holds true the scan stops at its next check.
    std::shared_ptr<Streamzq_c<bool>> cancleToken;
    bool doScan = true;
    bool incrementScan = false;
    std::function<void(QList<SongEntity_c> added)> onAddNewSongs; // handed over (moved)
    // The whole library, or nothing right after it was emptied.
    std::function<void(const std::optional<QList<SongEntity_c>> &list)> onUpdateList;
    // With it, an update after songs were only added hands them over too, copies made as each was
    // added (moved), in place of onUpdateList: the whole library, then the added songs at its end.
    std::function<void(const QList<SongEntity_c> &list, QList<SongEntity_c> added)> onGrownList;
};

// Tells a load's lists the library changed: whether it holds songs, and the song just added at
// its end when that was the change.
using SnvLocalOffer_f = std::function<void(bool hasList, const SongEntity_c *added)>;

class PlaylistStore : public MyStore
{
    Q_OBJECT
public:
    explicit PlaylistStore(QObject *parent = nullptr);
    ~PlaylistStore() override;

    // The registered store, or null when none is.
    static PlaylistStore *to();
    static Loggerzq &mylog();

    // ---- current list and song ----
    Streamzq_c<PlaylistEntity_c> currentList;
    Streamzq_c<SongEntity_c> currentSong;
    EventzqLine_c<bool> mustToNextSongEvent;

    MyPlayMode_e playModel = MyPlayMode_e::Order;
    bool enableAutoSwitchPlayMode = true;
    std::optional<MyPlayMode_e> autoPlayMode;
    std::optional<MySrc_c> autoPlaySongSrc;
    std::optional<SongEntity_c> randBackSong;
    std::optional<SongEntity_c> randForwardSong;
    std::unique_ptr<LoopTimer_c> disableResetSongTimer;
    LruCachezq_c<QString, SongSrcCacheValue_c> songSrcCache{200};
    LruCachezq_c<QString, SongSrcAvailableValue_c> songSrcAvailable{200};
    MyAudioQuality_e useAudioQuality = MyAudioQuality_e::Upper;
    MyAbilityState_e switchNextWhenPlayFaild = MyAbilityState_e::Auto;
    bool doScrollToSSong = false;
    bool doRestartOnPrev = false;
    bool doAutoScanLocalSongsWhenStartApp = false;
    bool showPlaylistInfo = true;
    SonglistAutoScrollType_e songlistScrollType = SonglistAutoScrollType_e::None;
    QMap<QString, SonglistItemScrollPostion_c> songlistScrollPostion;
    StreamzqSubscription_c songlistScrollListener;
    bool stopAfterSongComplete = false;
    bool hasSongIntent = false;
    bool restoredSsong = false;

    // ---- lists ----
    QList<PlaylistEntity_c> lists_local;
    QList<PlaylistEntity_c> lists_my;
    // Raised when the songs of one of these lists were saved.
    static QString listSongsId() { return QStringLiteral("PlaylistListSongs"); }

    // ---- local library ----
    PlaylistEntity_c localSongs;
    SnvLocalFileFinder_c localSongsConfig;
    SnvSongsCategory_c cateFloders{PlaylistStoreRows_c::cateFloders};
    SnvSongsCategory_c cateArtists{PlaylistStoreRows_c::cateArtists};
    SnvSongsCategory_c cateAlbums{PlaylistStoreRows_c::cateAlbums};
    Streamzq_c<bool> isLoadingLocalSongs{false};
    Streamzq_c<bool> eventSaveLocalSongs{false};
    // Bound of the ffprobe runs of one scan (default: the core count).
    int scanConcurrency = 0;
    // The storage roots walked when no folder is configured (default: SrcStore::getFilesDirectory
    // with toRoot).
    std::function<std::optional<QStringList>()> storageRoots;

    // ---- start-up ----
    QCoro::Task<> initDo() override;
    void onInit() override;

    // ---- playing ----
    QCoro::Task<bool> play_ssong(PlaylistEntity_c list, SongEntity_c song, bool doRandSort,
                                 bool isMustResetSlist = false,
                                 std::optional<bool> resetAutoSwitchPlayMode = std::nullopt);
    QCoro::Task<bool> set_ssong(PlaylistEntity_c list, SongEntity_c song, bool doRandSort,
                                bool isMustResetSlist = false,
                                std::optional<bool> resetAutoSwitchPlayMode = std::nullopt);
    void set_slist(const PlaylistEntity_c &list, bool doRandSort = false);

    // ---- play modes, next and previous ----
    QCoro::Task<bool> next_click(bool isUser, bool ignoreDisableResetSong = false);
    QCoro::Task<bool> prev_click(bool ignoreDisableResetSong = false);
    void setPlayModel(MyPlayMode_e mode);
    void setAutoPlayMode(bool clear, std::optional<MyPlayMode_e> mode = std::nullopt,
                         std::optional<SongEntity_c> song = std::nullopt);
    void signAutoSwitchPlayMode(const SongEntity_c &song);
    // autoPlayMode when the option is on and it is set, else playModel.
    MyPlayMode_e effectivePlayMode() const;
    int getSsongIndex() const;
    bool slistSrcIsAvailable() const;
    void createDisableResetSongTimer();
    bool isDisableResetSong() const { return disableResetSongTimer && disableResetSongTimer->isActive(); }
    void songSrcAvailableShiftItemNum(const SongEntity_c &song, std::optional<int> faildNum = std::nullopt,
                                      std::optional<int> succNum = std::nullopt);
    void songSrcAvailableSetItem(const SongEntity_c &song, std::optional<int> faildNum = std::nullopt,
                                 std::optional<int> succNum = std::nullopt);
    static QString songSrcAvailableKey(const SongEntity_c &song);
    bool isSongMarkedUnavailable(const SongEntity_c &song) const;

    // ---- online sources ----
    // (value, true): play one of value's URLs; (none, true): play the source itself; (none,
    // false): it cannot be played now. A kind resolves through its row of SnvSrcTypeTable_c;
    // answers are cached by source until 60 s before their deadline.
    QCoro::Task<std::pair<std::optional<SongSrcCacheValue_c>, bool>> mediaSrcToUrl(MySrc_c src);

    // ---- listen reports ----
    // Reports a listen of the song in the list to the server: not for pids below 1, not without a
    // signed-in user, at most one per 60 s; on success the current list's listen count rises in
    // memory. True when the server took it.
    QCoro::Task<bool> post_playlist_addListen(PlaylistEntity_c list, SongEntity_c song);
    EventzqThrottle_c<bool> listenThrottle{std::chrono::seconds(60), {}, false};
    // The server client of the reports (default: SnvNetClient_c::to()).
    MyNetClient_c *serverClient = nullptr;

    // ---- song information records (song_info_calls.cpp) ----
    // The server's records for the given files (a record that does not read strictly comes back
    // as the fallback record); nothing on failure. Needs a signed-in user (else the sign-in toast).
    QCoro::Task<std::optional<QList<SongInfoNetEntity_c>>> load_songInfo(QList<SongInfoNetArg_c> args);
    // Uploads one record; false (silently) without a signed-in user or on failure.
    QCoro::Task<bool> post_songInfo_add(SongInfoNetEntity_c info);

    // ---- option setters (none toggles a flag) ----
    void setUseAudioQuality(MyAudioQuality_e quality);
    void setSwitchNextWhenPlayFaild(MyAbilityState_e v);
    void setDoScrollToSSong(std::optional<bool> v = std::nullopt);
    void setDoRestartOnPrev(std::optional<bool> v = std::nullopt);
    void setDoAutoScanLocalSongsWhenStartApp(std::optional<bool> v = std::nullopt);
    void setEnableAutoSwitchPlayMode(std::optional<bool> v = std::nullopt);
    void setShowPlaylistInfo(std::optional<bool> v = std::nullopt);
    void setSonglistScrollType(SonglistAutoScrollType_e type);
    void saveSonglistScrollPostion();
    void songlistScrollPostion_addTime(qint64 seconds);
    void readSonglistScrollPostion(const QString &text);

    // ---- local playlists ----
    QCoro::Task<QList<qint64>> localDB_getListPids();
    QCoro::Task<void> localDB_setListPids(QList<qint64> pids);
    QCoro::Task<QList<PlaylistEntity_c>> localDB_getList();
    QCoro::Task<bool> localDB_createList(PlaylistEntity_c list);
    QCoro::Task<bool> localDB_setList(PlaylistEntity_c list);
    QCoro::Task<bool> localDB_setSongs(PlaylistEntity_c list);
    QCoro::Task<bool> localDB_removeList(qint64 pid);

    // The songs of a list: 101 the library (no scan), 102 the recent history (not kept in the
    // list), local lists from their rows, server lists from the server or their rows as loadPlain
    // orders (a protected list of another user with its password). Nothing when they cannot be
    // loaded. The songs are set on the list; the favourites' list becomes the favourites.
    QCoro::Task<std::optional<QList<SongEntity_c>>> load_playList_song(PlaylistEntity_c &list, bool doTip = true,
                                                                       bool enableApiCache = true,
                                                                       MyLoadPlain_e loadPlain = MyLoadPlain_e::NetOrCache);

    // ---- server lists and favourites (server_playlists.cpp, server_playlist_calls.cpp) ----
    // Settings rows: the created lists' pids (1100000), the favourites' pid (1100003), the created
    // lists' records (1100011); the first and the last carry the time of their download.
    static constexpr qint64 createdPidsRow = 1100000;
    static constexpr qint64 favoryPidRow = 1100003;
    static constexpr qint64 createdListsRow = 1100011;
    // The signed-in user's favourites with their songs; each new value raises "PlaylistFavory".
    Streamzq_c<PlaylistEntity_c> playlist_favory{PlaylistEntity_c()};
    // The keys (audioSrcToKey of the first audio source) of the favourite songs.
    QMap<QString, bool> favorySongKeys;
    bool isFavorySong(const SongEntity_c &song) const;

    // The account's sign-in (with whether it is the restore at start) and sign-out (done when the
    // call returns: it never waits).
    QCoro::Task<> signIn_todo(bool isInitApp);
    QCoro::Task<> signIn_todo() override { return signIn_todo(false); }
    QCoro::Task<> signOut_todo() override;
    QCoro::Task<bool> load_playList_create(bool enableApiCache = true, MyLoadPlain_e loadPlain = MyLoadPlain_e::NetOrCache);
    QCoro::Task<std::optional<QList<PlaylistEntity_c>>> load_playlist_create_listInfo(
        bool enableApiCache = true, MyLoadPlain_e loadPlain = MyLoadPlain_e::NetOrCache);
    QCoro::Task<bool> load_playlist_favory(MyLoadPlain_e loadPlain = MyLoadPlain_e::NetOrCache);
    void set_list_favory(PlaylistEntity_c list);
    void set_lists_my(QList<PlaylistEntity_c> lists);
    QCoro::Task<std::optional<QList<PlaylistEntity_c>>> load_lists_byPids(QList<qint64> pids, bool limit_state = true,
                                                                          MyLoadPlain_e loadPlain = MyLoadPlain_e::NetOrCache);
    // `isFaildExtended` (when given) receives whether the answer was missing (code -1).
    QCoro::Task<bool> post_setSong(PlaylistEntity_c list, bool doErrTip = true,
                                   std::shared_ptr<bool> isFaildExtended = nullptr);
    // On success the list takes its new pid. `faildResp` (when given) receives the answer.
    QCoro::Task<bool> post_createlist(PlaylistEntity_c &list, std::shared_ptr<MyResponse_c> faildResp = nullptr);
    QCoro::Task<bool> post_setListInfo(PlaylistEntity_c list);
    QCoro::Task<bool> post_removelist(PlaylistEntity_c list);
    QCoro::Task<bool> post_setCreatedLists(QList<qint64> pids);
    QCoro::Task<std::optional<QList<PlaylistEntity_c>>> load_search(QString text);
    QCoro::Task<bool> list_favory_addSong(SongEntity_c song);
    QCoro::Task<bool> list_favory_removeSong(SongEntity_c song);
    // The store's own instance of the list (the favourites, a created list, a local list), or null.
    PlaylistEntity_c *findPlaylist(const PlaylistEntity_c &list);
    // Puts records in pid order: each pid in turn takes the first record at or after the place
    // with that pid (its songAvailable, islove and isstar cleared); records no pid names stay
    // behind, flags kept.
    static void sortByPids(QList<PlaylistEntity_c> &records, const QList<qint64> &pids);

    // ---- local library ----
    QCoro::Task<bool> load_localSongs(SnvLoadLocalSongsArgs_c args);
    QCoro::Task<void> saveLocalSonglist();
    void saveLocalSongsConfig();
    void setLocalSongSort(SnvLocalFileSortType_e type, MySortOrder_e order);
    // The library's sort as an order for the reading worker (none for a shuffle: it uses the
    // loop's generator).
    LocalSongEntityDB::ReadOrder localSongsReadOrder() const;
    QCoro::Task<bool> playExternalFilelist(QStringList paths);
    bool isAllow_fileEXT(const QString &path) const { return localSongsConfig.isAllow_fileEXT(path); }

    // ---- sorting and artists ----
    template<typename T>
    static void sortSongs(QList<T> &items, SnvLocalFileSortType_e type, MySortOrder_e order,
                          std::function<const SongEntity_c *(const T &)> getSongItem = {})
    {
        SnvSongSort_c::sortSongs(items, type, order, std::move(getSongItem));
    }
    static SnvArtistSlice_c sliceSongArtist(const QString &text, std::optional<bool> mode = std::nullopt)
    {
        return SnvSongSort_c::sliceSongArtist(text, mode);
    }

private:
    // The checks before a switch in either direction; a value ends the switch with that result.
    QCoro::Task<std::optional<bool>> beginSwitch(bool ignoreGuard, const PlaylistEntity_c &list,
                                                 const SongEntity_c &current);
    friend class SnvLibraryScan_c;
    QCoro::Task<bool> mustToNextSongHandle(bool isUser);
    // The scroll type and its position listener, without writing the row.
    void applySonglistScrollType(SonglistAutoScrollType_e type);
    QCoro::Task<void> afterSourceOpened(qint64 sid, SongEntity_c song, MySrc_c audioSrc, MySrc_c openedSrc);
    QCoro::Task<void> saveAndHistory(qint64 sid);
    // `sorted`: the songs read were sorted by the configured order on the way.
    QCoro::Task<bool> _load_localSongs(SnvLoadLocalSongsArgs_c args, std::shared_ptr<bool> doSave,
                                       std::shared_ptr<bool> sorted, std::shared_ptr<QList<SongEntity_c>> newSongs,
                                       SnvLocalOffer_f offer);
    QCoro::Task<void> autoScanAtStart();
    void addToLocalList(SongEntity_c song, const QString &folder, QList<SongEntity_c> *newSongs,
                        const SnvLocalOffer_f &offer);
    // Makes room for `more` songs added to the library where they would make one of its large
    // indexes grow, at most one index a call; whether one grew.
    bool growLocalIndexFor(qsizetype more);

    // The favourites' own instance (findPlaylist); playlist_favory publishes copies of it.
    PlaylistEntity_c m_favory;
    QCoro::Task<std::optional<QList<SongEntity_c>>> loadServerListSongs(PlaylistEntity_c &list, bool doTip,
                                                                        bool enableApiCache, MyLoadPlain_e loadPlain);
    // The favourites' songs in memory, loaded when needed (after the sign-in check).
    QCoro::Task<bool> ensureFavorySongs();

    StreamzqSubscriptions_c m_subs;
    std::unique_ptr<LoopTimer_c> m_autoScanTimer;
};
