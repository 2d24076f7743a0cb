/*
 * Keeps one collection in SQLite: a main table with the id, the info fields and the collection's
 * own columns, and for each list property a side table of (owner, value) rows. The constructor
 * creates the schema and then prepares the statements that are reused for single rows. Calls on
 * the table's own connection first settle the writer's queued writes, and those that write then
 * open a transaction or join the open one. writeRow, removeRows and clearRows do neither and rely
 * on the caller for both. The static functions work from a connection and a definition alone.
 */
#include "data/snv_table.h"

#include "data/snv_db_writer.h"

#include <QStringDecoder>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
std::string S(const QString &s)
{
    return s.toStdString();
}

// This order fixes the column positions: readRow reads these as columns 1 to 6 and writeRow binds
// them as parameters 2 to 7, so a change here needs the same change in both.
const char *const kInfoColumns[] = {"info_createdTime", "info_changeTime", "info_useTime",
                                    "info_useNum",      "info_syncTime",   "info_data"};

// A cell that holds neither an integer nor a text is stored as NULL. Binding a std::string copies
// it, so the temporary may go away before the statement runs.
void bindCell(SQLite::Statement &st, int index, const SnvCell &cell)
{
    if (auto i = std::get_if<qint64>(&cell))
        st.bind(index, static_cast<int64_t>(*i));
    else if (auto s = std::get_if<QString>(&cell))
        st.bind(index, s->toStdString());
    else
        st.bind(index);
}

void bindOpt(SQLite::Statement &st, int index, const std::optional<qint64> &v)
{
    if (v)
        st.bind(index, static_cast<int64_t>(*v));
    else
        st.bind(index);
}

std::optional<qint64> colInt(SQLite::Statement &st, int i)
{
    SQLite::Column c = st.getColumn(i);
    if (c.isNull())
        return std::nullopt;
    return c.getInt64();
}

// A write transaction of its own, unless the connection is inside one already. Immediate: the
// lock is taken (or waited for) at the start, so a write after a read never meets a newer commit
// of the other connection.
class WriteTx
{
public:
    explicit WriteTx(SQLite::Database &db)
    {
        // Autocommit is on only while no transaction is open. SQLite does not nest BEGIN, so
        // inside an open transaction m_tx stays empty and commit() leaves the work to the outer
        // owner. If an exception skips commit(), the destructor of m_tx rolls back.
        if (sqlite3_get_autocommit(db.getHandle()))
            m_tx.emplace(db, SQLite::TransactionBehavior::IMMEDIATE);
    }
    void commit()
    {
        if (m_tx)
            m_tx->commit();
    }

private:
    std::optional<SQLite::Transaction> m_tx;
};

// The length comes from the column's byte count, so a text with a zero character inside is read
// whole.
QString colText(SQLite::Statement &st, int i)
{
    SQLite::Column c = st.getColumn(i);
    return QString::fromUtf8(static_cast<const char *>(c.getBlob()), c.getBytes());
}
} // namespace

struct SnvTable::Statements
{
    std::unique_ptr<SQLite::Statement> insertWithId;
    std::unique_ptr<SQLite::Statement> insertAuto;
    std::unique_ptr<SQLite::Statement> getById;
    std::unique_ptr<SQLite::Statement> deleteById;
    QList<std::shared_ptr<SQLite::Statement>> listDelete;
    // listInsert[list][n - 1]: inserts n elements at once (made on first use).
    QList<QList<std::shared_ptr<SQLite::Statement>>> listInsert;
};

// The table keeps a reference to the database, which must outlive it and its prepared statements.
SnvTable::SnvTable(SQLite::Database &db, SnvCollectionDef def)
    : m_db(db), m_def(std::move(def)), m_st(std::make_unique<Statements>())
{
    createSchema();
}

// Defined here because the unique_ptr needs the complete Statements type to delete it, and the
// header only declares that type.
SnvTable::~SnvTable() = default;

// Must be called before a transaction is opened: afterwards autocommit is off and this does
// nothing.
void SnvTable::settle() const
{
    // Inside an outer transaction the caller has settled (waiting here could hold the lock the
    // writer waits for).
    if (sqlite3_get_autocommit(m_db.getHandle()))
        SnvDbWriter_c::settle(m_def.name);
}

QString SnvTable::selectColumns() const
{
    return selectColumns(m_def);
}

// Used for SELECT as well as for the column list of the INSERT, so both share one order: id at 0,
// the info columns at 1 to 6, the collection's own from 7 on.
QString SnvTable::selectColumns(const SnvCollectionDef &def)
{
    QStringList cols{u"id"_s};
    for (const char *c : kInfoColumns)
        cols << QString::fromLatin1(c);
    for (const auto &c : def.columns)
        cols << u'"' + c.name + u'"';
    return cols.join(u',');
}

// Can run on every opening, as IF NOT EXISTS leaves existing tables and indexes alone. It compares
// names only, so a table that already exists keeps the columns it has.
void SnvTable::createSchema()
{
    const QString table = u'"' + m_def.name + u'"';
    // INTEGER PRIMARY KEY makes id the rowid itself: a NULL id gets a number from SQLite, and
    // writeRow can read it back as the last inserted rowid.
    QStringList cols{u"id INTEGER PRIMARY KEY"_s};
    cols << u"info_createdTime INTEGER"_s << u"info_changeTime INTEGER"_s
         << u"info_useTime INTEGER"_s << u"info_useNum INTEGER"_s << u"info_syncTime INTEGER"_s
         << u"info_data TEXT"_s;
    for (const auto &c : m_def.columns)
        cols << u'"' + c.name + u'"' + (c.type == SnvColumnDef::Type::Int ? u" INTEGER"_s : u" TEXT"_s);
    m_db.exec(S(u"CREATE TABLE IF NOT EXISTS "_s + table + u" (" + cols.join(u',') + u')'));
    for (const QStringList &idx : m_def.uniqueIndexes) {
        QStringList quoted;
        for (const QString &c : idx)
            quoted << u'"' + c + u'"';
        m_db.exec(S(u"CREATE UNIQUE INDEX IF NOT EXISTS \""_s + m_def.name + u'_' + idx.join(u'_')
                   + u"\" ON "_s + table + u'(' + quoted.join(u',') + u')'));
    }
    for (const QString &c : m_def.indexes)
        m_db.exec(S(u"CREATE INDEX IF NOT EXISTS \""_s + m_def.name + u'_' + c + u"\" ON "_s + table
                   + u"(\""_s + c + u"\")"_s));
    for (const SnvListDef &l : m_def.lists) {
        const QString side = m_def.sideTable(l);
        // Keyed by (owner, value): rows of one record sit together and deleting them is a range.
        m_db.exec(S(u"CREATE TABLE IF NOT EXISTS \""_s + side
                   + u"\" (owner INTEGER NOT NULL, value TEXT NOT NULL, PRIMARY KEY (owner, value)) WITHOUT ROWID"_s));
        // The primary key starts with owner and cannot serve a search by value; this index carries
        // the range and the order of forEachSideOwner.
        m_db.exec(S(u"CREATE INDEX IF NOT EXISTS \""_s + side + u"_value\" ON \""_s + side
                   + u"\"(value)"_s));
        m_st->listDelete << std::make_shared<SQLite::Statement>(
            m_db, S(u"DELETE FROM \""_s + side + u"\" WHERE owner=?"_s));
        m_st->listInsert << QList<std::shared_ptr<SQLite::Statement>>(16);
    }
    // One mark for the id, six for the info columns and one per own column: a collection with two
    // own columns gets 9. The statements below are compiled against the tables, so they can only
    // be prepared after the CREATE calls.
    const int n = 7 + int(m_def.columns.size());
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << u"?"_s;
    // REPLACE acts on the unique indexes as well as on the id: a row saved with a new id removes
    // an older row that has the same unique values.
    m_st->insertWithId = std::make_unique<SQLite::Statement>(
        m_db, S(u"INSERT OR REPLACE INTO "_s + table + u" (" + selectColumns() + u") VALUES ("
               + marks.join(u',') + u')'));
    m_st->getById = std::make_unique<SQLite::Statement>(
        m_db, S(u"SELECT "_s + selectColumns() + u" FROM " + table + u" WHERE id=?"));
    m_st->deleteById = std::make_unique<SQLite::Statement>(
        m_db, S(u"DELETE FROM "_s + table + u" WHERE id=?"));
}

namespace {
SnvRawRow readRow(SQLite::Statement &st, const SnvCollectionDef &def)
{
    SnvRawRow row;
    row.id = st.getColumn(0).getInt64();
    const auto created = colInt(st, 1);
    // The constructor takes the sync time before the use count, while the table has them the other
    // way round, hence column 5 before column 4. A NULL use count becomes 0.
    row.info = MyEntityDBBase(created, colInt(st, 2), colInt(st, 3), colInt(st, 5),
                              colInt(st, 4).value_or(0));
    if (!st.getColumn(6).isNull())
        row.info.data = colText(st, 6);
    for (int i = 0; i < def.columns.size(); ++i) {
        const int ci = 7 + i;
        SQLite::Column c = st.getColumn(ci);
        // NULL stays an empty cell, so it can be told from a stored 0 or empty text.
        if (c.isNull())
            row.cells << SnvCell();
        else if (def.columns[i].type == SnvColumnDef::Type::Int)
            row.cells << SnvCell(qint64(c.getInt64()));
        else
            row.cells << SnvCell(colText(st, ci));
    }
    return row;
}
} // namespace

std::optional<SnvRawRow> SnvTable::get(qint64 id)
{
    settle();
    auto &st = *m_st->getById;
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    st.reset();
    st.bind(1, static_cast<int64_t>(id));
    if (!st.executeStep())
        return std::nullopt;
    SnvRawRow row = readRow(st, m_def);
    // The row is copied out by now. Without this reset the statement would stay on its row and
    // keep the read open.
    st.reset();
    return row;
}

// The result has one entry per id, in the order of ids: nullopt for an id without a row, and a
// repeated id is read again.
QList<std::optional<SnvRawRow>> SnvTable::gets(const QList<qint64> &ids)
{
    settle();
    QList<std::optional<SnvRawRow>> out;
    out.reserve(ids.size());
    // One read transaction: the file lock is taken once, not once per id.
    std::optional<SQLite::Transaction> tx;
    // A single id needs no transaction of its own, and an open one is simply used. Settling has to
    // come before this, since the settle() inside get() does nothing once the transaction is open.
    if (ids.size() > 1 && m_db.getHandle() && sqlite3_get_autocommit(m_db.getHandle()))
        tx.emplace(m_db);
    for (qint64 id : ids)
        out << get(id);
    if (tx)
        tx->commit();
    return out;
}

qint64 SnvTable::writeRow(SnvRawRow &row)
{
    SnvDbWriter_c::countWrite(m_def.name);
    auto &st = *m_st->insertWithId;
    st.reset();
    st.clearBindings();
    // The autoIncrement marker is bound as NULL, which lets SQLite choose the id.
    if (row.id == MyEntityDBObj_c::autoIncrement)
        st.bind(1);
    else
        st.bind(1, static_cast<int64_t>(row.id));
    bindOpt(st, 2, row.info.createdTime);
    bindOpt(st, 3, row.info.changeTime);
    bindOpt(st, 4, row.info.useTime);
    st.bind(5, static_cast<int64_t>(row.info.useNum));
    bindOpt(st, 6, row.info.syncTime);
    if (row.info.data)
        st.bind(7, row.info.data->toStdString());
    else
        st.bind(7);
    // A row with fewer cells than columns gets NULL in the rest.
    for (int i = 0; i < m_def.columns.size(); ++i)
        bindCell(st, 8 + i, i < row.cells.size() ? row.cells[i] : SnvCell());
    st.exec();
    // Right for a given id as well, since an insert with an explicit id also sets the last rowid.
    // The side tables are WITHOUT ROWID and do not change it.
    row.id = m_db.getLastInsertRowid();
    for (int l = 0; l < m_def.lists.size(); ++l) {
        // The old elements go first, so the stored list is exactly the new one. A list missing
        // from row.lists ends up empty.
        auto &del = *m_st->listDelete[l];
        del.reset();
        del.bind(1, static_cast<int64_t>(row.id));
        del.exec();
        if (l >= row.lists.size())
            continue;
        // Distinct elements, inserted with one statement per batch of up to 16.
        QStringList values;
        for (const QString &v : row.lists[l]) {
            const QString stored = m_def.lists[l].lowerCase ? v.toLower() : v;
            // Compared after lowering: in a lowerCase list "Rock" and "rock" become one element. A
            // second copy would break the (owner, value) primary key and fail the insert.
            if (!values.contains(stored))
                values << stored;
        }
        // 35 values go in as batches of 16, 16 and 3.
        for (qsizetype at = 0; at < values.size(); at += 16) {
            const int n = int(std::min<qsizetype>(16, values.size() - at));
            SQLite::Statement &ins = listInsert(l, n);
            ins.reset();
            for (int k = 0; k < n; ++k) {
                // Parameters count from 1, two per tuple: k = 0 fills 1 and 2, k = 1 fills 3 and
                // 4.
                ins.bind(2 * k + 1, static_cast<int64_t>(row.id));
                ins.bind(2 * k + 2, values[at + k].toStdString());
            }
            ins.exec();
        }
    }
    return row.id;
}

QList<qint64> SnvTable::sets(QList<SnvRawRow> &rows)
{
    settle();
    QList<qint64> ids;
    ids.reserve(rows.size());
    WriteTx tx(m_db);
    for (SnvRawRow &r : rows)
        ids << writeRow(r);
    tx.commit();
    return ids;
}

// If body throws, commit() is not reached and a transaction opened here rolls back. Calls such as
// sets() inside body join this transaction.
void SnvTable::writeTransaction(const std::function<void()> &body)
{
    settle();
    WriteTx tx(m_db);
    body();
    tx.commit();
}

int SnvTable::removeRows(const QList<qint64> &ids)
{
    SnvDbWriter_c::countWrite(m_def.name);
    int n = 0;
    for (qint64 id : ids) {
        auto &st = *m_st->deleteById;
        st.reset();
        st.bind(1, static_cast<int64_t>(id));
        // Only rows of the main table are counted; an id without a row adds 0, yet its side rows
        // are still deleted.
        n += st.exec();
        for (auto &del : m_st->listDelete) {
            del->reset();
            del->bind(1, static_cast<int64_t>(id));
            del->exec();
        }
    }
    return n;
}

int SnvTable::removes(const QList<qint64> &ids)
{
    settle();
    WriteTx tx(m_db);
    const int n = removeRows(ids);
    tx.commit();
    return n;
}

// The side tables have no foreign key to the main table, so they are emptied explicitly.
void SnvTable::clearRows()
{
    SnvDbWriter_c::countWrite(m_def.name);
    m_db.exec(S(u"DELETE FROM \""_s + m_def.name + u'"'));
    for (const SnvListDef &l : m_def.lists)
        m_db.exec(S(u"DELETE FROM \""_s + m_def.sideTable(l) + u'"'));
}

void SnvTable::clear()
{
    settle();
    WriteTx tx(m_db);
    clearRows();
    tx.commit();
}

QList<SnvRawRow> SnvTable::findAll()
{
    return select(QString(), {});
}

qint64 SnvTable::count()
{
    settle();
    return countOn(m_db, m_def);
}

qint64 SnvTable::countOn(SQLite::Database &db, const SnvCollectionDef &def)
{
    SQLite::Statement st(db, S(u"SELECT COUNT(*) FROM \""_s + def.name + u'"'));
    st.executeStep();
    return st.getColumn(0).getInt64();
}

QList<SnvRawRow> SnvTable::select(const QString &where, const QList<SnvCell> &binds,
                                  const QString &orderBy, int limit)
{
    settle();
    return selectOn(m_db, m_def, where, binds, orderBy, limit);
}

// The condition and the order become part of the SQL text, while the values are bound in the order
// of their marks, binds[0] to the first. A limit of 0 is passed on and gives no rows.
QList<SnvRawRow> SnvTable::selectOn(SQLite::Database &db, const SnvCollectionDef &def, const QString &where,
                                    const QList<SnvCell> &binds, const QString &orderBy, int limit)
{
    QString sql = u"SELECT "_s + selectColumns(def) + u" FROM \""_s + def.name + u'"';
    if (!where.isEmpty())
        sql += u" WHERE "_s + where;
    if (!orderBy.isEmpty())
        sql += u" ORDER BY "_s + orderBy;
    if (limit >= 0)
        sql += u" LIMIT "_s + QString::number(limit);
    SQLite::Statement st(db, sql.toStdString());
    for (int i = 0; i < binds.size(); ++i)
        bindCell(st, i + 1, binds[i]);
    QList<SnvRawRow> out;
    while (st.executeStep())
        out << readRow(st, def);
    return out;
}

void SnvTable::eachPayloadOn(SQLite::Database &db, const SnvCollectionDef &def,
                             const std::function<void(const QString &)> &visit)
{
    const QString sql = u"SELECT info_data FROM \""_s + def.name + u"\" ORDER BY id ASC"_s;
    SQLite::Statement st(db, sql.toStdString());
    // One text reused for every row: its storage grows to the longest payload and stays.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text;
    while (st.executeStep()) {
        SQLite::Column c = st.getColumn(0);
        if (c.isNull())
            continue;
        const QByteArrayView bytes(static_cast<const char *>(c.getBlob()), c.getBytes());
        // UTF-8 never decodes to more UTF-16 units than it has bytes: "é" takes 2 bytes and 1
        // unit. The byte count is therefore room enough, and the surplus is cut off below.
        text.resize(bytes.size());
        const QChar *end = utf8.appendToBuffer(text.data(), bytes);
        text.truncate(end - text.constData());
        visit(text);
    }
}

int SnvTable::removeWhere(const QString &where, const QList<SnvCell> &binds)
{
    settle();
    WriteTx tx(m_db);
    SQLite::Statement st(m_db, S(u"SELECT id FROM \""_s + m_def.name + u"\" WHERE "_s + where));
    for (int i = 0; i < binds.size(); ++i)
        bindCell(st, i + 1, binds[i]);
    // All ids are collected before anything is deleted, so the SELECT has ended when its table
    // changes. Going by id also lets removeRows clear the side tables, and the shared transaction
    // keeps other connections from writing in between.
    QList<qint64> ids;
    while (st.executeStep())
        ids << st.getColumn(0).getInt64();
    const int n = removeRows(ids);
    tx.commit();
    return n;
}

// Both bounds are included. An owner with several values in the range is visited once for each of
// them.
void SnvTable::forEachSideOwner(const QString &sideTable, const QString &from, const QString &to,
                                const std::function<bool(qint64)> &visit)
{
    settle();
    SQLite::Statement st(m_db, S(u"SELECT owner FROM \""_s + sideTable
                                 + u"\" WHERE value >= ? AND value <= ? ORDER BY value"_s));
    st.bind(1, from.toStdString());
    st.bind(2, to.toStdString());
    while (st.executeStep())
        if (!visit(st.getColumn(0).getInt64()))
            return;
}

// n must be 1 to 16. The number of marks is fixed when a statement is prepared, so each batch size
// has its own: n = 3 gives "(?,?),(?,?),(?,?)".
SQLite::Statement &SnvTable::listInsert(int list, int n)
{
    auto &slot = m_st->listInsert[list][n - 1];
    if (!slot) {
        QStringList tuples;
        for (int k = 0; k < n; ++k)
            tuples << u"(?,?)"_s;
        slot = std::make_shared<SQLite::Statement>(
            m_db, S(u"INSERT INTO \""_s + m_def.sideTable(m_def.lists[list]) + u"\" (owner,value) VALUES "_s
                    + tuples.join(u',')));
    }
    return *slot;
}
