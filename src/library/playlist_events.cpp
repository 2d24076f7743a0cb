/*
 * Defines the accessors of the shared event streams: each returns the same stream on every call,
 * so publishers and subscribers meet without holding references to each other.
 */
#include "library/playlist_events.h"

// The local static is built at the first call, so it does not matter whether a publisher or a
// subscriber comes first, nor in which order source files are initialised.
#define SNV_EVENT(T, name)                                                                        \
    Streamzq_c<T> &SnvPlaylistEvents_c::name()                                                    \
    {                                                                                             \
        static Streamzq_c<T> s;                                                                   \
        return s;                                                                                 \
    }

SNV_EVENT(SongEntity_c, songChosen)
SNV_EVENT(PlaylistEntity_c, playlistChosen)
SNV_EVENT(std::monostate, lyricCleared)
SNV_EVENT(std::monostate, lyricDisabled)
SNV_EVENT(std::monostate, lyricScrollToCurrent)
SNV_EVENT(std::monostate, sourceChosen)
SNV_EVENT(std::monostate, backgroundFlush)
SNV_EVENT(PlaylistSourceOpened_c, sourceOpened)
SNV_EVENT(std::monostate, sleepTimerFinish)
SNV_EVENT(PlaylistPlayCount_c, playCounted)
