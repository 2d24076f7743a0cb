// A lyric chosen for a song, bound by the lyric store.

#include "nowplaying/music_warp.h"

#include "core/media_src/my_src.h"
#include "data/lyric_entity.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "lyricstore/lyric_store.h"

QCoro::Task<> MusicWarp::onReSelectLyric(LyricEntity_c lyric, MySrc_c binding, SongEntity_c song, PlaylistEntity_c list)
{
    // The lyric store binds it (the shown lyric, the audio-key map and the stored list).
    LyricStore *lyrics = LyricStore::to();
    if (!lyrics)
        co_return;
    auto bind = lyrics->reSelectLyric(std::move(lyric), std::move(binding), std::move(song), std::move(list));
    co_await std::move(bind);
}
