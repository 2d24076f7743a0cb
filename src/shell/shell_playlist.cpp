#include "shell/shell_playlist.h"

#include "library/playlist_store.h"
#include "shell/global_store.h"

void ShellPlaylist_c::prev(bool ignoreGuard)
{
    if (PlaylistStore *p = PlaylistStore::to())
        p->prev_click(ignoreGuard);
}

void ShellPlaylist_c::next(bool ignoreGuard)
{
    if (PlaylistStore *p = PlaylistStore::to())
        p->next_click(true, ignoreGuard);
}

void ShellPlaylist_c::playFiles(const QStringList &paths)
{
    if (PlaylistStore *p = PlaylistStore::to())
        p->playExternalFilelist(paths);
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
