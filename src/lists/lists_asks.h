#pragma once
// What the song lists ask of modules that are not built yet (see core/provider.h). Each names the
// module that answers; the default here is what the lists do without it.

#include "core/json_node.h"
#include "core/provider.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "kit/list/list_controller.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The default of showSongListenerManage: nothing to save.
QCoro::Task<std::optional<QList<JsonNode_c>>> listsNoListenerManage(std::shared_ptr<PlaylistEntity_c>,
                                                                   std::shared_ptr<MyListController<SongEntity_c>>);

// The default of showSelectLocalDir: no folder chosen.
QCoro::Task<std::optional<QString>> listsNoLocalDir();

// The default of showControlScript: nothing confirmed.
QCoro::Task<std::optional<std::shared_ptr<ScriptEntityBase_c>>> listsNoControlScript(std::shared_ptr<ScriptEntityBase_c>);

// The default of showControlListScript: nothing saved.
QCoro::Task<std::optional<PlaylistEntity_c>> listsNoControlListScript(PlaylistEntity_c);

struct ListsAsks
{
    // Adds songs to the download queue (DownloadSrcController::addDownloadSongList); false when
    // there is no download queue (the menus then offer no download entry).
    static inline SnvProvider_c<bool()> canDownload{"canDownload", "librarypages", [] { return false; }};
    static inline SnvProvider_c<void(QList<SongEntity_c>)> addDownloadSongList{"addDownloadSongList", "librarypages",
                                                                                 [](QList<SongEntity_c>) {}};
    // The LAN server plugin is enabled (PluginsStore::enableLanServer), and its share sheet.
    static inline SnvProvider_c<bool()> enableLanServer{"enableLanServer", "plugins", [] { return false; }};
    // The LAN share sheet (showSelectLanSharePlaylistAndSong): the playlist (or none), the songs,
    // and whether renderers on the LAN are offered.
    static inline SnvProvider_c<void(std::optional<PlaylistEntity_c>, QList<SongEntity_c>, bool)> showLanShare{
        "showLanShare", "lan", [](std::optional<PlaylistEntity_c>, QList<SongEntity_c>, bool) {}};
    // The built-in folder picker (LocalFolderList::showSelectLocalDir): the chosen folder, or none.
    static inline SnvProvider_c<QCoro::Task<std::optional<QString>>()> showSelectLocalDir{"showSelectLocalDir", "folders",
                                                                                        &listsNoLocalDir};
    // The automatic-task plugin is enabled (PluginsStore::enableScript).
    static inline SnvProvider_c<bool()> enableScript{"enableScript", "plugins", [] { return false; }};
    // The number of tasks in a song's task set (0 for none).
    static inline SnvProvider_c<int(const ScriptEntityBase_c *)> scriptTaskCount{"scriptTaskCount", "plugins",
                                                                                 [](const ScriptEntityBase_c *) { return 0; }};
    // The task sheet of a song (ScriptControlBottomSheet::showControlScript with the kind Song): the
    // new task set when confirmed, none otherwise.
    using ControlScriptFn = QCoro::Task<std::optional<std::shared_ptr<ScriptEntityBase_c>>>(std::shared_ptr<ScriptEntityBase_c> tasks);
    static inline SnvProvider_c<ControlScriptFn> showControlScript{"showControlScript", "plugins", &listsNoControlScript};
    // The task sheet of a playlist or the favourites (kind Playlist): its confirm puts the new set
    // into the playlist and saves it (a local list in the database, any other on the server). The
    // saved playlist, none when nothing was saved.
    using ControlListScriptFn = QCoro::Task<std::optional<PlaylistEntity_c>>(PlaylistEntity_c list);
    static inline SnvProvider_c<ControlListScriptFn> showControlListScript{"showControlListScript", "plugins",
                                                                           &listsNoControlListScript};
    // The Bilibili plugin is installed (the download entry's note).
    static inline SnvProvider_c<bool()> hasBiliPlugin{"hasBiliPlugin", "plugins", [] { return false; }};
    // The sheet that edits and syncs a playlist's bound sources (SongBottomSheet::
    // showSongListenerManage over the source listeners): the edited listener list, or none when
    // nothing is to be saved. Not installed: the list menu offers no "同步歌单音源" entry.
    using ListenerManageFn = QCoro::Task<std::optional<QList<JsonNode_c>>>(
        std::shared_ptr<PlaylistEntity_c> playlist, std::shared_ptr<MyListController<SongEntity_c>> ctrl);
    static inline SnvProvider_c<ListenerManageFn> showSongListenerManage{"showSongListenerManage", "plugins",
                                                                         &listsNoListenerManage};
};
