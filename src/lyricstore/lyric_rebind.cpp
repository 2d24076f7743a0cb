// A lyric chosen for a song anywhere (a dropped lyric file, the choose sheet's callers): the
// binding reaches the shown lyric, the audio-key map and the stored list of the song.
#include "lyricstore/lyric_store.h"

#include "data/playlist_entity.h"
#include "library/playlist_store.h"

#include <QPointer>

std::optional<LyricSourceType_e> LyricStore::kindOfBinding(MySrcType_e type)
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

QCoro::Task<void> LyricStore::reSelectLyric(LyricEntity_c lyric, MySrc_c binding, SongEntity_c song, PlaylistEntity_c list)
{
    if (binding.type() != MySrcType_e::Disable && lyric.lrcid < 0)
        binding = MySrc_c(QString(), std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Undefined));
    QPointer<LyricStore> self(this);
    // The store's binding follows the current song only: another song's binding (and its offset)
    // never reaches the shown lyric.
    if (PlaylistStore *ps = PlaylistStore::to(); ps && ps->currentSong.value().sid == song.sid) {
        SongEntity_c current = ps->currentSong.value();
        current.lyric = binding;
        ps->currentSong.notify(current, true);
        auto set = setSlyric(binding, kindOfBinding(binding.type()));
        co_await std::move(set);
        if (!self)
            co_return;
    }
    if (!song.audio.isEmpty())
        songLrcMap().insert(SongEntity_c::audioSrcToKey(song.audio.first()), binding);
    PlaylistStore *ps = PlaylistStore::to();
    PlaylistEntity_c *own = ps ? ps->findPlaylist(list) : nullptr;
    if (!own)
        co_return;
    PlaylistEntity_c copy = *own;
    QPointer<PlaylistStore> store(ps);
    auto load = ps->load_playList_song(copy, false);
    const std::optional<QList<SongEntity_c>> songs = co_await std::move(load);
    if (!store || !songs)
        co_return;
    copy.song = *songs;
    const std::optional<int> at = copy.findSongBySid(song.sid);
    if (!at)
        co_return;
    copy.song[*at].lyric = binding;
    if (PlaylistEntity_c *again = store->findPlaylist(list))
        again->song = copy.song;
    if (copy.type == 101) {
        auto save = store->localDB_setSongs(copy);
        co_await std::move(save);
    } else {
        auto save = store->post_setSong(copy);
        co_await std::move(save);
    }
}
