#pragma once
// One collection's table in the database file: generic rows, prepared statements, transactions.

#include "data/db_collection.h"
#include "data/my_entity_db_base.h"

#include <QList>

#include <functional>

#include <memory>
#include <optional>

namespace SQLite {
class Database;
class Statement;
}

// A record as the table stores it.
struct SnvRawRow
{
    qint64 id = MyEntityDBObj_c::autoIncrement;
    MyEntityDBBase info;
    QList<SnvCell> cells;        // the collection's extra columns, in order
    QList<QStringList> lists;    // the collection's list properties, in order (written only:
                                 // they are derived from the record)
};

class SnvTable
{
public:
    SnvTable(SQLite::Database &db, SnvCollectionDef def);
    ~SnvTable();
    SnvTable(const SnvTable &) = delete;
    SnvTable &operator=(const SnvTable &) = delete;

    const SnvCollectionDef &def() const { return m_def; }
    SQLite::Database &db() const { return m_db; }

    std::optional<SnvRawRow> get(qint64 id);
    QList<std::optional<SnvRawRow>> gets(const QList<qint64> &ids);
    // Inserts or replaces all rows in one write transaction (or in the connection's open one);
    // engine-assigned ids are written back.
    QList<qint64> sets(QList<SnvRawRow> &rows);
    int removes(const QList<qint64> &ids);
    void clear();
    QList<SnvRawRow> findAll();
    qint64 count();

    // Rows matching a condition over the columns (written by this layer, values always bound),
    // ordered and limited (limit < 0: none). An empty condition selects every row.
    QList<SnvRawRow> select(const QString &where, const QList<SnvCell> &binds,
                            const QString &orderBy = QStringLiteral("id ASC"), int limit = -1);
    // Deletes the rows matching a condition, in one write transaction; the number deleted.
    int removeWhere(const QString &where, const QList<SnvCell> &binds);
    // The same query on another connection to the file (a reader of a worker thread); touches
    // nothing of a table object, so it runs on any thread.
    static QList<SnvRawRow> selectOn(SQLite::Database &db, const SnvCollectionDef &def, const QString &where,
                                     const QList<SnvCell> &binds, const QString &orderBy = QStringLiteral("id ASC"),
                                     int limit = -1);

    // The number of rows, on another connection (as selectOn).
    static qint64 countOn(SQLite::Database &db, const SnvCollectionDef &def);
    // The payload text of every row in id order, one row at a time (rows without one are
    // skipped): no row outlives its call of `visit`. Runs on any thread, as selectOn.
    static void eachPayloadOn(SQLite::Database &db, const SnvCollectionDef &def,
                              const std::function<void(const QString &)> &visit);

    // Calls `visit` with the owner of each element of a side table in [from, to], in element
    // order, until it answers false.
    void forEachSideOwner(const QString &sideTable, const QString &from, const QString &to,
                          const std::function<bool(qint64)> &visit);

    // Runs `body` in one write transaction (or in the connection's open one).
    void writeTransaction(const std::function<void()> &body);

    // Parts for use inside an outer transaction (no transaction of their own).
    qint64 writeRow(SnvRawRow &row);
    int removeRows(const QList<qint64> &ids);
    void clearRows();

private:
    struct Statements;
    // Waits for the writer's queued writes of this collection.
    void settle() const;
    void createSchema();
    SQLite::Statement &listInsert(int list, int n);
    QString selectColumns() const;
    static QString selectColumns(const SnvCollectionDef &def);

    SQLite::Database &m_db;
    SnvCollectionDef m_def;
    std::unique_ptr<Statements> m_st;
};
