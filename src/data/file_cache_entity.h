#pragma once
// The use record of one cached media file (id = the file's local cache id).

#include "data/my_entity_db_base.h"

class FileCacheEntityDB : public MyEntityDBObj_c
{
public:
    static const SnvCollectionDef &collectionDef();

    FileCacheEntityDB() = default;
    explicit FileCacheEntityDB(qint64 id, qint64 flag = 0) : MyEntityDBObj_c(id), flag(flag) {}

    qint64 flag = 0; // cache kind

    QList<SnvCell> columnValues() const override { return {flag}; }
    void setColumnValues(const QList<SnvCell> &c) override { flag = snvCellInt(c.value(0)).value_or(0); }
};

// Query parts over the embedded bookkeeping object.
struct MyEntityDBBaseQueryFilter
{
    // Condition "use time before the bound" (the bound excluded); rows without a use time never
    // match. Use with a manager's selectSync(where, {bound}).
    static QString useTimeLessThan() { return QStringLiteral("info_useTime < ?"); }
};
