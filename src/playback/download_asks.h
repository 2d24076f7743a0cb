#pragma once
// What the download queue asks of the modules above it (see core/provider.h).

#include "core/media_src/my_src.h"
#include "core/provider.h"
#include "data/song_entity.h"
#include "lyrics/lyric_src_entity.h"

#include <optional>

#include <qcoro/qcorotask.h>

// The lyric a song plays with (its own lyric source when that is a local LRC file).
QCoro::Task<std::optional<LyricSrcEntity_c>> snvLocalSongLyric(SongEntity_c song, MySrc_c audio, MySrc_c saved);

struct DownloadAsks
{
    // LyricStore::load_lyricSrc_fromSong (song, audio source, played source): the lyric to save
    // beside a downloaded song. The saved file is the played source, so its tags are read from
    // disk and the song is not fetched again.
    static inline SnvProvider_c<QCoro::Task<std::optional<LyricSrcEntity_c>>(SongEntity_c, MySrc_c, MySrc_c)>
        songLyric{"songLyric", "librarypages", &snvLocalSongLyric};
};
