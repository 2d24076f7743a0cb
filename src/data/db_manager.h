#pragma once
// Typed managers of the collections: get, gets, set, sets, removes, clear, findAll.
//
// The asynchronous operations run on the caller's loop, except the writes of records without
// secrets, which run on the database's writer (snv_db_writer.h); an engine error
// (SQLite::Exception) fails the returned task. Records whose payload holds secrets (they offer protectForStore and
// restoreFromStore) pass through the keyring on the way in and out, and have no synchronous writes;
// their keyring entries go when their rows go (removes, clear, or a rewrite without the secret).

#include "core/detached_task.h"
#include "core/pending_writes.h"
#include "data/secret_store.h"
#include "data/snv_db_writer.h"
#include "data/snv_table.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

template<typename T>
concept SnvProtectedRecord = requires(T t, const T ct) {
    { ct.protectForStore() } -> std::same_as<QCoro::Task<std::optional<QString>>>;
    { t.restoreFromStore() } -> std::same_as<QCoro::Task<void>>;
    { ct.storedSecretRefs() } -> std::same_as<QStringList>;
};

template<typename T>
class MyDBManager
{
public:
    virtual ~MyDBManager() = default;
    virtual QCoro::Task<QList<qint64>> sets(QList<T> records) = 0;

    // Awaits the function, then stores its records as sets does.
    QCoro::Task<QList<qint64>> setsByFun(std::function<QCoro::Task<QList<T>>()> fun)
    {
        QList<T> records = co_await fun();
        co_return co_await sets(std::move(records));
    }
};

template<typename T>
class MyOndraDBManager : public MyDBManager<T>
{
public:
    explicit MyOndraDBManager(SQLite::Database &db) : m_table(db, T::collectionDef()) {}

    SnvTable &table() { return m_table; }

    static T fromRaw(SnvRawRow &&raw)
    {
        T t;
        t.id = raw.id;
        t.info = std::move(raw.info);
        t.setColumnValues(raw.cells);
        return t;
    }
    static SnvRawRow toRaw(const T &t)
    {
        SnvRawRow raw;
        raw.id = t.id;
        raw.info = t.info;
        raw.cells = t.columnValues();
        raw.lists = t.listValues();
        return raw;
    }
    static QList<T> fromRawList(QList<SnvRawRow> &&rows)
    {
        QList<T> out;
        out.reserve(rows.size());
        for (SnvRawRow &r : rows)
            out << fromRaw(std::move(r));
        return out;
    }

    // ---- synchronous forms (the asynchronous ones below wrap them) ----
    // They read rows as stored: secrets of protected records stay keyring references.
    std::optional<T> getSync(qint64 id)
    {
        auto raw = m_table.get(id);
        if (!raw)
            return std::nullopt;
        return fromRaw(std::move(*raw));
    }
    QList<std::optional<T>> getsSync(const QList<qint64> &ids)
    {
        QList<std::optional<T>> out;
        out.reserve(ids.size());
        for (auto &raw : m_table.gets(ids))
            out << (raw ? std::optional<T>(fromRaw(std::move(*raw))) : std::nullopt);
        return out;
    }
    qint64 setSync(T &record) requires(!SnvProtectedRecord<T>)
    {
        QList<SnvRawRow> rows{toRaw(record)};
        record.id = m_table.sets(rows).first();
        return record.id;
    }
    QList<qint64> setsSync(QList<T> &records) requires(!SnvProtectedRecord<T>)
    {
        QList<SnvRawRow> rows;
        rows.reserve(records.size());
        for (const T &t : records)
            rows << toRaw(t);
        const QList<qint64> ids = m_table.sets(rows);
        for (int i = 0; i < records.size(); ++i)
            records[i].id = ids[i];
        return ids;
    }
    // The keyring entries of protected rows are forgotten after the call returns.
    int removesSync(const QList<qint64> &ids)
    {
        if constexpr (SnvProtectedRecord<T>) {
            const QStringList refs = storedSecretRefs(getsSync(ids));
            const int n = m_table.removes(ids);
            snvDetach(SnvSecretStore::forgetAll(refs), "MyOndraDBManager.removesSync");
            return n;
        } else {
            return m_table.removes(ids);
        }
    }
    void clearSync()
    {
        if constexpr (SnvProtectedRecord<T>) {
            const QStringList refs = storedSecretRefs();
            m_table.clear();
            snvDetach(SnvSecretStore::forgetAll(refs), "MyOndraDBManager.clearSync");
        } else {
            m_table.clear();
        }
    }
    // The keyring references held by the stored rows (all rows when no list is given).
    QStringList storedSecretRefs(const QList<std::optional<T>> &rows) const requires SnvProtectedRecord<T>
    {
        QStringList refs;
        for (const auto &r : rows)
            if (r)
                refs << r->storedSecretRefs();
        return refs;
    }
    QStringList storedSecretRefs() requires SnvProtectedRecord<T>
    {
        QStringList refs;
        for (const T &r : findAllSync())
            refs << r.storedSecretRefs();
        return refs;
    }
    QList<T> findAllSync() { return fromRawList(m_table.findAll()); }
    QList<T> selectSync(const QString &where, const QList<SnvCell> &binds,
                        const QString &orderBy = QStringLiteral("id ASC"), int limit = -1)
    {
        return fromRawList(m_table.select(where, binds, orderBy, limit));
    }

    // ---- asynchronous operations ----
    QCoro::Task<std::optional<T>> get(qint64 id)
    {
        std::optional<T> r = getSync(id);
        if constexpr (SnvProtectedRecord<T>) {
            if (r)
                co_await r->restoreFromStore();
        }
        co_return r;
    }
    QCoro::Task<QList<std::optional<T>>> gets(QList<qint64> ids)
    {
        QList<std::optional<T>> rows = getsSync(ids);
        if constexpr (SnvProtectedRecord<T>) {
            for (auto &r : rows)
                if (r)
                    co_await r->restoreFromStore();
        }
        co_return rows;
    }
    QCoro::Task<qint64> set(T record)
    {
        QList<T> one;
        one.append(std::move(record));
        const QList<qint64> ids = co_await sets(std::move(one));
        co_return ids.first();
    }
    QCoro::Task<QList<qint64>> sets(QList<T> records) override
    {
        const auto pending = SnvPendingWrites_c::hold();
        QList<SnvRawRow> rows;
        rows.reserve(records.size());
        QStringList before, after;
        if constexpr (SnvProtectedRecord<T>) {
            QList<qint64> ids;
            for (const T &t : records)
                ids << t.id;
            before = storedSecretRefs(getsSync(ids));
        }
        for (const T &t : records) {
            SnvRawRow raw = toRaw(t);
            if constexpr (SnvProtectedRecord<T>) {
                raw.info.data = co_await t.protectForStore();
                T stored = t;
                stored.info.data = raw.info.data;
                after << stored.storedSecretRefs();
            }
            rows << std::move(raw);
        }
        QList<qint64> ids;
        if constexpr (SnvProtectedRecord<T>) {
            ids = m_table.sets(rows);
        } else {
            // On the writer's connection: a write never holds the loop.
            const SnvCollectionDef def = m_table.def();
            const QStringList collections(def.name);
            std::function<QList<qint64>(SnvDbWriter_c::Conn &)> job = [rows = std::move(rows),
                                                                       def](SnvDbWriter_c::Conn &c) mutable {
                return c.table(def).sets(rows);
            };
            auto write = SnvDbWriter_c::write<QList<qint64>>(collections, std::move(job));
            ids = co_await std::move(write);
        }
        if constexpr (SnvProtectedRecord<T>) {
            // A secret the new row no longer holds (a password taken away) leaves the keyring.
            QStringList dropped;
            for (const QString &ref : before)
                if (!after.contains(ref))
                    dropped << ref;
            co_await SnvSecretStore::forgetAll(dropped);
        }
        co_return ids;
    }
    QCoro::Task<int> removes(QList<qint64> ids)
    {
        const auto pending = SnvPendingWrites_c::hold();
        if constexpr (SnvProtectedRecord<T>) {
            const QStringList refs = storedSecretRefs(getsSync(ids));
            const int n = m_table.removes(ids);
            co_await SnvSecretStore::forgetAll(refs);
            co_return n;
        } else {
            co_return m_table.removes(ids);
        }
    }
    QCoro::Task<void> clear()
    {
        const auto pending = SnvPendingWrites_c::hold();
        if constexpr (SnvProtectedRecord<T>) {
            const QStringList refs = storedSecretRefs();
            m_table.clear();
            co_await SnvSecretStore::forgetAll(refs);
        } else {
            m_table.clear();
        }
        co_return;
    }
    QCoro::Task<QList<T>> findAll()
    {
        QList<T> rows = findAllSync();
        if constexpr (SnvProtectedRecord<T>) {
            for (T &r : rows)
                co_await r.restoreFromStore();
        }
        co_return rows;
    }

private:
    SnvTable m_table;
};
