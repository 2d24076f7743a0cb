/*
 * Answers the shell's three requests for views of the current song by building a new widget on
 * each call, with size, corner radius and alignment taken from the caller where the request
 * carries them.
 */
#include "nowplaying/page_song_views.h"

#include "nowplaying/audio_icon.h"
#include "nowplaying/media_info_views.h"
#include "shell/shell_asks.h"

void nowplayingInstallPageSongViews()
{
    ShellAsks::songCoverView.install([](double size, double radius) -> QWidget * {
        AudioIcon::Params p;
        p.size = size;
        // A radius of at least half the size means a circle: size 48 with radius 24 is one, with
        // radius 8 it is a rounded square.
        p.circle = radius * 2 >= size;
        p.borderRadius = radius;
        return new AudioIcon(p);
    });
    ShellAsks::songNameView.install([](std::optional<int> size, Qt::Alignment align) -> QWidget * {
        // Taps and drags go to the frame around them.
        auto *v = new MeidaInfoName(size, align);
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
        return v;
    });
    ShellAsks::songArtistView.install([]() -> QWidget * {
        auto *v = new MeidaInfoArtist;
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
        return v;
    });
}
