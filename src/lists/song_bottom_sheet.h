#pragma once
// SongBottomSheet: the sheets on songs and lists: search and sort, add to the queue or to a
// playlist, song information, and the local song picker. Each completes when its sheet closes;
// a sheet that picks answers none when it was closed without a choice.

#ifndef Q_MOC_RUN
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "kit/list/list_controller.h"
#include "library/song_sort.h"
#endif

#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PlaylistSongs;
class QWidget;
class SnvMediaInfo_c;
class MySettingListItemData_c;

class SongBottomSheet
{
public:
    using SongsCtrl = std::shared_ptr<MyListController<SongEntity_c>>;

    // The song search sheet: filters the playlist's songs into `ctrl` and shows `builder`'s list.
    static QCoro::Task<> showSearchSongs(SongsCtrl ctrl, std::function<PlaylistSongs *()> builder, PlaylistEntity_c list);
    // The body of the song search sheet (tests render it).
    static QWidget *buildSearchSongsBody(SongsCtrl ctrl, std::function<PlaylistSongs *()> builder, PlaylistEntity_c list);

    // The playlist search sheet: filters `lists` into `ctrl` and shows `builder`'s list.
    using ListsCtrl = std::shared_ptr<MyListController<PlaylistEntity_c>>;
    static QCoro::Task<> showSearchLists(ListsCtrl ctrl, std::function<QWidget *()> builder, QList<PlaylistEntity_c> lists);
    static QWidget *buildSearchListsBody(ListsCtrl ctrl, std::function<QWidget *()> builder, QList<PlaylistEntity_c> lists);

    using OnSort = std::function<QCoro::Task<>(SnvLocalFileSortType_e type, MySortOrder_e order)>;
    // The sort sheet: a key and a direction for `onSort` (the caller sorts, stores and closes).
    static QCoro::Task<> showSortSongs(OnSort onSort, MySortOrder_e order, SnvLocalFileSortType_e type,
                                       std::optional<QSet<SnvLocalFileSortType_e>> enableType = std::nullopt);
    static QWidget *buildSortSongsBody(OnSort onSort, MySortOrder_e order, SnvLocalFileSortType_e type,
                                       std::optional<QSet<SnvLocalFileSortType_e>> enableType = std::nullopt);
    // The song information sheet (the rows read 500 ms after it opens).
    static QCoro::Task<> showSongInfo(SongEntity_c song, bool enableCache = true);
    static QList<MySettingListItemData_c> songInfoRows(const SongEntity_c &song, const MySrc_c &read, const SnvMediaInfo_c &info,
                                                       const std::optional<SongInfoEntity_c> &tags);
    // Adding songs to the play queue or to a playlist (song_append.h).
    static int showAppendSongToPlay(QList<SongEntity_c> songs, bool tipIsNextPlay = true);
    static QCoro::Task<bool> showAppendSongToList(QList<SongEntity_c> songs);
    // The local song picker: the picked library songs, or none.
    static QCoro::Task<std::optional<QList<SongEntity_c>>> showSelectLocalSong();
    // The picker's picked songs ("已选择的歌曲"): its state is the picker's own.
    static QCoro::Task<> showSelectedLocalSongs(std::shared_ptr<void> pickerState);
    // The keys the sort sheet offers, in its order (never Album).
    static QList<SnvLocalFileSortType_e> sortSheetTypes(const std::optional<QSet<SnvLocalFileSortType_e>> &enableType);
};
