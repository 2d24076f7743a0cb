#pragma once
// A home for the end-to-end tests past its first run, with `songs` as the local library and one
// empty local playlist named `name` (pid 200) on the music tab.

#include "app_process.h"

#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/playlist_entity.h"
#include "data/snv_database.h"
#include "library/playlist_store_rows.h"

#include <qcoro/qcorotask.h>

namespace sonvia::test {

inline void appPrepareEmptyLocalPlaylist(const QString &home, const QList<SongEntity_c> &songs, const QString &name)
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
    list.setSongs(QList<SongEntity_c>());
    auto store = [](PlaylistEntity_c list) -> QCoro::Task<> {
        co_await SnvDataBase::playlist->set(PlaylistEntityDB::fromCreate(list, list.pid, true));
    };
    QCoro::waitFor(store(list));
    SnvDataBase::setSingleSync(SnvSingleValue(QStringLiteral("[200]")), PlaylistStoreRows_c::localListPids);
    SnvDataBase::closeForTests();
}

} // namespace sonvia::test
