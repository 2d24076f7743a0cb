#pragma once
// What the song lists ask of modules that are not built yet (see core/provider.h). Each names the
// module that answers; the default here is what the lists do without it.

#include "core/provider.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "kit/list/list_controller.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

struct ListsAsks
{
    // Adds songs to the download queue (DownloadSrcController::addDownloadSongList); false when
    // there is no download queue (the menus then offer no download entry).
    static inline SnvProvider_c<bool()> canDownload{"canDownload", "librarypages", [] { return false; }};
    static inline SnvProvider_c<void(QList<SongEntity_c>)> addDownloadSongList{"addDownloadSongList", "librarypages",
                                                                                 [](QList<SongEntity_c>) {}};
    // The LAN server plugin is enabled (PluginsStore::enableLanServer), and its share sheet.
    static inline SnvProvider_c<bool()> enableLanServer{"enableLanServer", "plugins", [] { return false; }};
    // The automatic-task plugin is enabled (PluginsStore::enableScript).
    static inline SnvProvider_c<bool()> enableScript{"enableScript", "plugins", [] { return false; }};
    // The Bilibili plugin is installed (the download entry's note).
    static inline SnvProvider_c<bool()> hasBiliPlugin{"hasBiliPlugin", "plugins", [] { return false; }};
    // The add-songs action of an open playlist's list (the imports), or none (no add button).
    static inline SnvProvider_c<MyListControllerBase::BehaviorAction(std::shared_ptr<MyListController<SongEntity_c>>, PlaylistEntity_c)>
        addMusicAction{"addMusicAction", "folders",
                       [](std::shared_ptr<MyListController<SongEntity_c>>, PlaylistEntity_c) { return MyListControllerBase::BehaviorAction(); }};
};
