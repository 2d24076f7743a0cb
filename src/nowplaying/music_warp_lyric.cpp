// Binding a lyric chosen for a song: the lyric store, the song's audio key and the stored list.

#include "nowplaying/music_warp.h"

#include "core/media_src/my_src.h"
#include "data/lyric_entity.h"
#include "data/playlist_entity.h"
#include "data/song_entity.h"
#include "data/src_infos.h"
#include "library/playlist_store.h"
#include "lyricstore/lyric_source_type.h"
#include "lyricstore/lyric_store.h"

#include <QPointer>

std::optional<LyricSourceType_e> MusicWarp::lyricKindOf(MySrcType_e type)
{
    switch (type) {
    case MySrcType_e::MyId:
        return LyricSourceType_e::MyId;
    case MySrcType_e::Local:
        return LyricSourceType_e::Local;
    case MySrcType_e::Disable:
        return LyricSourceType_e::Disable;
    default:
        return std::nullopt;
    }
}

QCoro::Task<> MusicWarp::onReSelectLyric(LyricEntity_c lyric, MySrc_c binding, SongEntity_c song, PlaylistEntity_c list)
{
    QPointer<LyricStore> lyrics = LyricStore::to();
    PlaylistStore *playlists = PlaylistStore::to();
    if (lyrics)
        lyrics->slyricSrc.notify(binding);
    // A chosen record without a server id keeps no binding (the song looks its lyric up again).
    if (binding.type() != MySrcType_e::Disable && lyric.lrcid < 0)
        binding = MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Undefined));
    if (playlists && playlists->currentSong.value().sid == song.sid) {
        if (lyrics) {
            auto set = lyrics->setSlyric(binding, lyricKindOf(binding.type()));
            co_await std::move(set);
        }
        if (PlaylistStore *s = PlaylistStore::to()) {
            SongEntity_c current = s->currentSong.value();
            if (current.sid == song.sid) {
                current.lyric = binding;
                s->currentSong.notify(current, false);
            }
        }
    }
    if (!song.audio.isEmpty())
        LyricStore::songLrcMap().insert(SongEntity_c::audioSrcToKey(song.audio.first()), binding);
    playlists = PlaylistStore::to();
    if (!playlists)
        co_return;
    PlaylistEntity_c *own = playlists->findPlaylist(list);
    if (!own)
        co_return;
    PlaylistEntity_c copy = *own;
    auto load = playlists->load_playList_song(copy, false);
    const std::optional<QList<SongEntity_c>> songs = co_await std::move(load);
    if (!songs || !PlaylistStore::to())
        co_return;
    playlists = PlaylistStore::to();
    copy.setSongs(*songs);
    const std::optional<int> at = copy.findSongBySid(song.sid);
    if (!at)
        co_return;
    copy.song[*at].lyric = binding;
    if (copy.type == 101) {
        auto save = playlists->localDB_setSongs(copy);
        co_await std::move(save);
    } else {
        auto save = playlists->post_setSong(copy);
        co_await std::move(save);
    }
    if (PlaylistEntity_c *again = PlaylistStore::to() ? PlaylistStore::to()->findPlaylist(list) : nullptr)
        again->setSongs(copy.song);
}
