#pragma once
// The rows of the song item menu and of the song list menu, and the deletion of a song's source
// file by its kind.

#ifndef Q_MOC_RUN
#include "data/lyric_entity.h"
#include "data/song_entity.h"
#include "kit/list/list_types.h"
#include "kit/setting_rows.h"
#endif

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PlaylistSongs;

class SongMenuRows_c
{
public:
    using DeleteFun = std::function<QCoro::Task<bool>()>;

    static QList<MySettingListItemData_c> itemMenu(PlaylistSongs *list, const SongEntity_c &song, int index);
    static QList<MySettingListItemData_c> listMenu(PlaylistSongs *list, bool isEdit);

    // The bind-lyric row's label: "禁用歌词", a server lyric id, or "未绑定".
    static QString bindLyricLabel(const MySrc_c &lyric);
    // What choosing `chosen` (with its binding) in the lyric chooser does to the song's lyric.
    static void applyChosenLyric(SongEntity_c &song, const LyricEntity_c &chosen, const MySrc_c &binding);
    // The lyric chooser for a row: SaveAndUpdate when a lyric was chosen, else None.
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> bindLyric(QPointer<PlaylistSongs> list, SongEntity_c song, int index);
    // The song's automatic-task sheet: SaveAndUpdate with the row's new task set when confirmed.
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> editSongTasks(QPointer<PlaylistSongs> list, SongEntity_c song, int index);

    // Deletes the file of the song's first audio source: true when it is gone; none when that
    // kind cannot be deleted. A local file goes to the desktop's trash.
    static std::optional<DeleteFun> deleteSong(const SongEntity_c &song);
    // The item menu's delete confirmation (remove from the list, and the file when asked).
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> removeConfirm(PlaylistSongs *list, SongEntity_c song, int index);
    // The list menu's "同步歌单音源": the bound sources edited in their sheet, then the playlist
    // record saved (local list to the database, server list to the server); true when saved.
    static QCoro::Task<bool> syncListSources(QPointer<PlaylistSongs> list);
    // Where the song's file is, for the confirmation (local kinds), or none.
    static std::optional<QString> deletePathText(const SongEntity_c &song);
};
