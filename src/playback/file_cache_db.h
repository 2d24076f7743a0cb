#pragma once
// The FileCacheDB records of the file caches (one per local cache id).

#include "data/file_cache_entity.h"

#include <QList>
#include <QString>

#include <optional>

class FileCacheDb_c
{
public:
    // False until the database is open.
    static bool available();
    static std::optional<FileCacheEntityDB> get(qint64 id);
    static void set(FileCacheEntityDB &record);
    // The record of the id, or a new one with fresh bookkeeping; then flag and data set, change
    // and sync times now.
    static FileCacheEntityDB syncGetDB(const QString &data, qint64 flag, qint64 id);
    // Records of the flag whose use time lies before deadlineMs.
    static QList<FileCacheEntityDB> usedBefore(qint64 flag, qint64 deadlineMs);
    static void removes(const QList<qint64> &ids);
    // Deletes every record of the flag in one write transaction.
    static void removeFlag(qint64 flag);
    // Every record of the flag.
    static QList<FileCacheEntityDB> ofFlag(qint64 flag);
};
