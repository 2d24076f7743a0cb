#pragma once
// Page renders whose frames show the current song (cover, name, artist) as the program does: the
// now-playing module's views, installed while this lives (for tests that link sonvia_nowplaying).
// Without them a frame's player bar renders empty.

#include "nowplaying/page_song_views.h"
#include "shell/shell_asks.h"

namespace sonvia::test {

class PageSongViews
{
public:
    PageSongViews() { nowplayingInstallPageSongViews(); }
    ~PageSongViews()
    {
        ShellAsks::songCoverView.reset();
        ShellAsks::songNameView.reset();
        ShellAsks::songArtistView.reset();
    }
    PageSongViews(const PageSongViews &) = delete;
    PageSongViews &operator=(const PageSongViews &) = delete;
};

} // namespace sonvia::test
