#pragma once
// What the playlist store publishes for the modules above it (scripts, lyrics, overlay, sleep
// timer, backgrounds, play reports). A module subscribes in its install().

#include "core/media_src/my_src.h"
#include "core/stream.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"

#include <variant>

// A song's source opened and is still current 500 ms later: its song information and lyric follow.
struct PlaylistSourceOpened_c
{
    SongEntity_c song;
    MySrc_c audioSrc;
    MySrc_c openedSrc;
};

// A song of a site that counts plays was played `count` times (the server is available).
struct PlaylistPlayCount_c
{
    MySrc_c src;
    qint64 count = 0;
};

class SnvPlaylistEvents_c
{
public:
    // A song became current (its automatic tasks are rebound).
    static Streamzq_c<SongEntity_c> &songChosen();
    // A list became current (its automatic tasks are rebound).
    static Streamzq_c<PlaylistEntity_c> &playlistChosen();
    // The current lyric is cleared; a song whose lyric is switched off gets the empty Disable lyric;
    // the lyric list scrolls back to the current line.
    static Streamzq_c<std::monostate> &lyricCleared();
    static Streamzq_c<std::monostate> &lyricDisabled();
    static Streamzq_c<std::monostate> &lyricScrollToCurrent();
    // A newly chosen source of the current song (cover icon reload, overlay clear).
    static Streamzq_c<std::monostate> &sourceChosen();
    // The now-playing background follows the new song.
    static Streamzq_c<std::monostate> &backgroundFlush();
    static Streamzq_c<PlaylistSourceOpened_c> &sourceOpened();
    // The running sleep timer ends (its pause, slow-down and finish).
    static Streamzq_c<std::monostate> &sleepTimerFinish();
    static Streamzq_c<PlaylistPlayCount_c> &playCounted();
};
