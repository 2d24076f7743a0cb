/*
 * Passes the shell's song switches, file lists and start-up questions to the playlist store. Each
 * call looks the store up afresh, so a store registered later is picked up. The store's tasks are
 * detached under a label naming the caller, so their outcome does not come back here.
 */
#include "shell/shell_playlist.h"

#include "core/detached_task.h"
#include "library/playlist_store.h"
#include "shell/global_store.h"

void ShellPlaylist_c::prev(bool ignoreGuard)
{
    if (PlaylistStore *p = PlaylistStore::to())
        snvDetach(p->prev_click(ignoreGuard), "ShellPlaylist_c.prev");
}

void ShellPlaylist_c::next(bool ignoreGuard)
{
    if (PlaylistStore *p = PlaylistStore::to())
        snvDetach(p->next_click(true, ignoreGuard), "ShellPlaylist_c.next");
}

void ShellPlaylist_c::playFiles(const QStringList &paths)
{
    if (PlaylistStore *p = PlaylistStore::to())
        snvDetach(p->playExternalFilelist(paths), "ShellPlaylist_c.playFiles");
}

bool ShellPlaylist_c::filesGivenAtStart()
{
    const PlaylistStore *p = PlaylistStore::to();
    return p && p->hasSongIntent;
}

bool ShellPlaylist_c::restoredSongAtStart()
{
    const PlaylistStore *p = PlaylistStore::to();
    return p && p->restoredSsong;
}

PlaylistStore &GlobalStore::playlist_s() { return MyStore::find<PlaylistStore>(); }
