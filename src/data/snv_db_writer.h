#pragma once
// The database's writer: a thread with a connection of its own to the database file (WAL), on
// which the asynchronous writes run one after another in the order they were queued, so a large
// write never holds the loop.
//
//   co_await SnvDbWriter_c::write({def.name}, [rows](SnvDbWriter_c::Conn &c) mutable {
//       return c.table(def).sets(rows);
//   });
//
// The loop's own reads and writes of a collection wait first for the queued writes of that
// collection (SnvTable calls settle), so they see what was queued before them.

#include "core/pending_writes.h"

#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace SQLite {
class Database;
}

struct SnvCollectionDef;
class SnvTable;

class SnvDbWriter_c
{
public:
    // What a job works with: the writer's connection and its tables of the collections.
    class Conn
    {
    public:
        virtual ~Conn() = default;
        virtual SQLite::Database &db() = 0;
        virtual SnvTable &table(const SnvCollectionDef &def) = 0;
    };

    // Starts the thread on the database file (the loop's connection has made the schema).
    static void open(const QString &file);
    // Runs the queued jobs, then stops the thread and closes its connection.
    static void close();
    static bool isOpen();

    // Queues `job`, which writes the named collections; the task ends when it has run, with its
    // result or its exception. The exit waits for it (a pending write). Without an open writer the job runs at once on the calling thread
    // with the loop's connection.
    template<typename R>
    static QCoro::Task<R> write(QStringList collections, std::function<R(Conn &)> job)
    {
        const auto pending = SnvPendingWrites_c::hold();
        co_return co_await queued<R>(std::move(collections), std::move(job));
    }

    // Queues a read on the writer's connection: it runs after the jobs queued before it and sees
    // their writes, and the loop does not wait for them. Without an open writer it runs at once.
    template<typename R>
    static QCoro::Task<R> read(std::function<R(Conn &)> job) { return queued<R>({}, std::move(job)); }

    // Waits until no queued job writes the collection (at once on the writer's own thread).
    static void settle(const QString &collection);
    // How many writes of the collection were queued to the writer or made on another connection
    // so far: rows read after settling stay the collection's rows while this count holds.
    static quint64 writesOf(const QString &collection);
    // Counts a write made on a connection other than the writer's (its jobs count when queued).
    static void countWrite(const QString &collection);
    // Waits until the queue is empty.
    static void settleAll();

private:
    // Runs `job` on the writer after the jobs queued before it; its result or its exception.
    template<typename R>
    static QCoro::Task<R> queued(QStringList collections, std::function<R(Conn &)> job)
    {
        auto outcome = std::make_shared<Outcome_c<R>>();
        QFuture<void> done = enqueue(collections, [job = std::move(job), outcome](Conn &c) {
            try {
                if constexpr (std::is_void_v<R>)
                    job(c);
                else
                    outcome->value.emplace(job(c));
            } catch (...) {
                outcome->error = std::current_exception();
            }
        });
        co_await done;
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        if constexpr (!std::is_void_v<R>)
            co_return std::move(*outcome->value);
    }

    template<typename R>
    struct Outcome_c
    {
        std::optional<R> value;
        std::exception_ptr error;
    };
    static QFuture<void> enqueue(const QStringList &collections, std::function<void(Conn &)> job);
};

template<>
struct SnvDbWriter_c::Outcome_c<void>
{
    std::exception_ptr error;
};
