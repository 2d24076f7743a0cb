#include "playback/file_cache_db.h"

#include "data/db_managers.h"
#include "data/snv_database.h"


using namespace Qt::StringLiterals;

namespace {

// The collection's manager, once the database is open.
FileCacheOndraDBManager *manager()
{
    return SnvDataBase::isOpen() ? SnvDataBase::fileCache : nullptr;
}

} // namespace

bool FileCacheDb_c::available()
{
    return manager() != nullptr;
}

std::optional<FileCacheEntityDB> FileCacheDb_c::get(qint64 id)
{
    FileCacheOndraDBManager *m = manager();
    return m ? m->getSync(id) : std::nullopt;
}

void FileCacheDb_c::set(FileCacheEntityDB &record)
{
    if (FileCacheOndraDBManager *m = manager())
        m->setSync(record);
}

FileCacheEntityDB FileCacheDb_c::syncGetDB(const QString &data, qint64 flag, qint64 id)
{
    std::optional<FileCacheEntityDB> found = get(id);
    FileCacheEntityDB record = found ? *found : FileCacheEntityDB(id, flag);
    record.id = id;
    record.flag = flag;
    record.info.data = data;
    record.info.updateChangeTime();
    record.info.updateSyncTime();
    return record;
}

QList<FileCacheEntityDB> FileCacheDb_c::usedBefore(qint64 flag, qint64 deadlineMs)
{
    FileCacheOndraDBManager *m = manager();
    if (!m)
        return {};
    return m->selectSync(u"flag = ? AND "_s + MyEntityDBBaseQueryFilter::useTimeLessThan(),
                         {SnvCell(flag), SnvCell(deadlineMs)});
}

void FileCacheDb_c::removes(const QList<qint64> &ids)
{
    if (FileCacheOndraDBManager *m = manager(); m && !ids.isEmpty())
        m->removesSync(ids);
}

void FileCacheDb_c::removeFlag(qint64 flag)
{
    if (FileCacheOndraDBManager *m = manager())
        m->table().removeWhere(u"flag = ?"_s, {SnvCell(flag)});
}

QList<FileCacheEntityDB> FileCacheDb_c::ofFlag(qint64 flag)
{
    FileCacheOndraDBManager *m = manager();
    return m ? m->selectSync(u"flag = ?"_s, {SnvCell(flag)}) : QList<FileCacheEntityDB>();
}
