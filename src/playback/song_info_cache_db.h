#pragma once
// Writes of the song-info cache (SongInfoCacheDB).

#include <QList>

#include <qcoro/qcorotask.h>

class SongInfoCacheEntityDB;

class SongInfoCacheDb_c
{
public:
    // Stores the row (nothing when the database is not open).
    static QCoro::Task<void> save(SongInfoCacheEntityDB row);
    // Stores the rows in one write.
    static QCoro::Task<void> saveAll(QList<SongInfoCacheEntityDB> rows);
};
