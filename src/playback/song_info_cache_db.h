#pragma once
// Writes of the song-info cache (SongInfoCacheDB).

#include <qcoro/qcorotask.h>

class SongInfoCacheEntityDB;

class SongInfoCacheDb_c
{
public:
    // Stores the row (nothing when the database is not open).
    static QCoro::Task<void> save(SongInfoCacheEntityDB row);
};
