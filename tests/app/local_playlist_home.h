#pragma once
// A home for the end-to-end tests past its first run, with a local library and one local playlist
// (pid 200) on the music tab.

#include "app_process.h"

#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "library/playlist_store_rows.h"

#include <qcoro/qcorotask.h>

namespace sonvia::test {

// `songs` as the local library and one local playlist `name` (pid 200) holding `listSongs`.
inline void appPrepareLocalPlaylist(const QString &home, const QList<SongEntity_c> &songs,
                                    const QList<SongEntity_c> &listSongs, const QString &name)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(songs));
    PlaylistEntity_c list;
    list.pid = 200;
    list.uid = 0;
    list.type = 101;
    list.access = 200;
    list.state = 200;
    list.name = name;
    list.setSongs(listSongs);
    list.song_num = listSongs.size();
    auto store = [](PlaylistEntity_c list) -> QCoro::Task<> {
        co_await SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(list, list.pid, true));
        if (!list.song.isEmpty())
            co_await SnvDataBase::song->set(SongEntityDB::fromCreate(list.pid, list.song, std::nullopt, true));
    };
    QCoro::waitFor(store(list));
    SnvDataBase::setSingleSync(SnvSingleValue(QStringLiteral("[200]")), PlaylistStoreRows_c::localListPids);
    SnvDataBase::closeForTests();
}

inline void appPrepareEmptyLocalPlaylist(const QString &home, const QList<SongEntity_c> &songs, const QString &name)
{
    appPrepareLocalPlaylist(home, songs, {}, name);
}

} // namespace sonvia::test
