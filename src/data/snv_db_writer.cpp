/*
 * Runs database jobs one by one on a thread with its own connection and lets other threads wait
 * until a collection has no write left in the queue. enqueue counts the write and pushes the job;
 * the loop runs it, finishes its future and then lowers the pending counts that settle waits on.
 * Queue, pending counts and stop flag share one mutex, which is released while a job runs. With no
 * writer open, the job runs at once on the caller's thread and the loop's connection.
 */
#include "data/snv_db_writer.h"

#include "core/system/background_pool.h"
#include "data/snv_database.h"
#include "data/snv_table.h"

#include <SQLiteCpp/Database.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Tables of the collections on one connection, made on first use.
class TablesConn : public SnvDbWriter_c::Conn
{
public:
    explicit TablesConn(SQLite::Database &db) : m_db(db) {}
    SQLite::Database &db() override { return m_db; }
    SnvTable &table(const SnvCollectionDef &def) override
    {
        // Keyed by name alone: a later definition with the same name gets the table built from the
        // first. The tables are held by pointer, so returned references stay valid as the map
        // grows.
        auto &slot = m_tables[def.name];
        if (!slot)
            slot = std::make_unique<SnvTable>(m_db, def);
        return *slot;
    }

private:
    SQLite::Database &m_db;
    std::map<QString, std::unique_ptr<SnvTable>> m_tables;
};

struct Job
{
    QStringList collections;
    std::function<void(SnvDbWriter_c::Conn &)> run;
    std::shared_ptr<QPromise<void>> done;
};

class Writer
{
public:
    explicit Writer(std::unique_ptr<SQLite::Database> db) : m_db(std::move(db))
    {
        m_thread = std::thread([this] {
            snvLowerThisThread("snv-db-writer");
            loop();
        });
        // Set before the constructor ends, and so before a job can be pushed that would ask for
        // it.
        m_id = m_thread.get_id();
    }
    ~Writer()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex so that the loop can't miss it between testing its condition and
            // going to sleep.
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void push(Job job)
    {
        {
            std::lock_guard lock(m_mutex);
            // Raised under the same lock that queues the job, so a settle after push can't
            // overlook it. A name listed twice is raised twice here and lowered twice in the loop.
            for (const QString &c : std::as_const(job.collections))
                ++m_pending[c];
            ++m_queued;
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_all();
    }

    bool onThread() const { return std::this_thread::get_id() == m_id; }

    void settle(const QString *collection)
    {
        // A job that waited here for its own collection would never end, because its count drops
        // only after it returns.
        if (std::this_thread::get_id() == m_id)
            return;
        std::unique_lock lock(m_mutex);
        // A name missing from m_pending reads as 0. A null collection waits for m_queued, which
        // also covers reads, as they name no collection.
        m_settled.wait(lock, [&] { return collection ? m_pending.value(*collection) == 0 : m_queued == 0; });
    }

private:
    void loop()
    {
        {
            // The tables and their statements are made and dropped on this thread.
            TablesConn conn(*m_db);
            std::unique_lock lock(m_mutex);
            for (;;) {
                m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
                // Waking with an empty queue means stop. If m_stop is set while two jobs wait,
                // both still run before the loop ends.
                if (m_jobs.empty())
                    break;
                Job job = std::move(m_jobs.front());
                m_jobs.pop_front();
                // Unlocked during the job, so other threads can push without waiting for a long
                // write.
                lock.unlock();
                job.done->start();
                // An exception leaving this thread would end the process; the wrapper made in
                // queued catches what the job throws and hands it on.
                job.run(conn);
                job.done->finish();
                lock.lock();
                // Lowered only after the job has run, so settle can't return while its write is
                // still under way.
                for (const QString &c : std::as_const(job.collections))
                    if (--m_pending[c] == 0)
                        m_pending.remove(c);
                --m_queued;
                m_settled.notify_all();
            }
        }
        // The tables are gone with the scope above, so their statements are released before the
        // connection closes.
        m_db.reset();
    }

    std::unique_ptr<SQLite::Database> m_db;
    std::thread m_thread;
    std::thread::id m_id;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_settled;
    std::deque<Job> m_jobs;
    QHash<QString, int> m_pending;
    // Includes the job now running, so 0 means idle and not merely an empty deque.
    int m_queued = 0;
    bool m_stop = false;
};

std::unique_ptr<Writer> &writer()
{
    static std::unique_ptr<Writer> w;
    return w;
}

// Has its own mutex and outlives any writer. The counts only grow and are not reset on close, so a
// remembered count can't come back after a reopen.
struct WriteCounts
{
    std::mutex mutex;
    QHash<QString, quint64> counts;
};

WriteCounts &writeCounts()
{
    static WriteCounts c;
    return c;
}

void countWrites(const QStringList &collections)
{
    WriteCounts &c = writeCounts();
    std::lock_guard lock(c.mutex);
    for (const QString &name : collections)
        ++c.counts[name];
}

} // namespace

void SnvDbWriter_c::open(const QString &file)
{
    // An earlier writer finishes its queue and stops before the new connection is made.
    close();
    auto db = std::make_unique<SQLite::Database>(file.toStdString(), SQLite::OPEN_READWRITE);
    db->exec("PRAGMA synchronous=NORMAL");
    // SQLite's default 2 MiB: a large transaction (a library save) spills to the WAL file instead
    // of holding the whole library's pages, which the cache would keep after it.
    db->exec("PRAGMA cache_size=-2048");
    db->exec("PRAGMA temp_store=MEMORY");
    db->setBusyTimeout(5000);
    writer() = std::make_unique<Writer>(std::move(db));
}

void SnvDbWriter_c::close()
{
    // Destroying the Writer drains the queue and joins the thread, so this blocks until the last
    // job is done.
    writer().reset();
}

bool SnvDbWriter_c::isOpen()
{
    return writer() != nullptr;
}

void SnvDbWriter_c::settle(const QString &collection)
{
    if (Writer *w = writer().get())
        w->settle(&collection);
}

quint64 SnvDbWriter_c::writesOf(const QString &collection)
{
    WriteCounts &c = writeCounts();
    std::lock_guard lock(c.mutex);
    return c.counts.value(collection);
}

void SnvDbWriter_c::countWrite(const QString &collection)
{
    // Jobs on the writer were counted in enqueue; counting them here as well would count one write
    // twice.
    if (Writer *w = writer().get(); w && w->onThread())
        return;
    countWrites({collection});
}

void SnvDbWriter_c::settleAll()
{
    if (Writer *w = writer().get())
        w->settle(nullptr);
}

QFuture<void> SnvDbWriter_c::enqueue(const QStringList &collections, std::function<void(Conn &)> job)
{
    auto done = std::make_shared<QPromise<void>>();
    QFuture<void> future = done->future();
    // Counted before the job runs, so rows cached under the old count are already out of date
    // while the write is still queued.
    countWrites(collections);
    if (Writer *w = writer().get()) {
        w->push(Job{collections, std::move(job), std::move(done)});
        return future;
    }
    if (!SnvDataBase::database)
        throw std::logic_error("the database is not open");
    // The tables live for this one job, and the future is already finished when it is returned.
    TablesConn conn(*SnvDataBase::database);
    done->start();
    job(conn);
    done->finish();
    return future;
}
