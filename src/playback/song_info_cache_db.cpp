/*
 * Passes song-info rows to the database's cache manager, singly or as a list, and returns quietly
 * when the database is closed or the list is empty.
 */
#include "playback/song_info_cache_db.h"

#include "data/db_managers.h"
#include "data/snv_database.h"

QCoro::Task<void> SongInfoCacheDb_c::save(SongInfoCacheEntityDB row)
{
    if (!SnvDataBase::isOpen())
        co_return;
    co_await SnvDataBase::songInfoCache->set(std::move(row));
}

QCoro::Task<void> SongInfoCacheDb_c::saveAll(QList<SongInfoCacheEntityDB> rows)
{
    if (!SnvDataBase::isOpen() || rows.isEmpty())
        co_return;
    co_await SnvDataBase::songInfoCache->sets(std::move(rows));
}
