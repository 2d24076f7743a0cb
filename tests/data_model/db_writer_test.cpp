// The database's writer: asynchronous writes run on a connection and a thread of their own, in
// the order they were queued, and the loop's reads and writes see every write queued before them.

#include "db_fixture.h"

#include "data/snv_db_writer.h"

#include <QThread>

#include <qcoro/qcorotask.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
SongEntity_c librarySong(const QString &name, qint64 sid)
{
    return SongEntity_c(name, u"A"_s, {SongAudioSrcInfo_c::create(u"/m/%1.mp3"_s.arg(sid), MySrcType_e::Local)}, sid);
}

QStringList namesOf(const QList<LocalSongEntityDB> &rows)
{
    QStringList out;
    for (const LocalSongEntityDB &r : rows)
        out << (r.data() ? r.data()->name : u"?"_s);
    return out;
}
} // namespace

// Writes queued and not awaited yet: what the loop reads or writes next comes after them.
TEST_F(DbTest, TheLoopSeesTheWritesQueuedBeforeIt)
{
    auto *m = SnvDataBase::localSong;
    struct Case
    {
        const char *what;
        std::function<void(std::vector<QCoro::Task<>> &)> queue;
        std::function<void()> onLoop;
        QStringList stored;
    };
    auto setTask = [m](const QString &name, qint64 sid) -> QCoro::Task<> {
        co_await m->set(LocalSongEntityDB::fromSong(librarySong(name, sid)));
    };
    const QList<Case> cases{
        {"a set is read back", [&](auto &t) { t.push_back(setTask(u"one"_s, 1)); }, [] {}, {u"one"_s}},
        {"two sets of a row keep their order",
         [&](auto &t) {
             t.push_back(setTask(u"first"_s, 1));
             t.push_back(setTask(u"second"_s, 1));
         },
         [] {},
         {u"second"_s}},
        {"a removal on the loop comes after the set",
         [&](auto &t) {
             t.push_back(setTask(u"one"_s, 1));
             t.push_back(setTask(u"two"_s, 2));
         },
         [m] { m->removesSync({1}); },
         {u"two"_s}},
        {"a library save is read back",
         [&](auto &t) {
             t.push_back(setTask(u"gone"_s, 9));
             t.push_back(LocalSongEntityDB::saveLocalSonglist({librarySong(u"x"_s, 3), librarySong(u"y"_s, 4)}));
         },
         [] {},
         {u"x"_s, u"y"_s}},
        {"a write on the loop after a save wins",
         [&](auto &t) { t.push_back(LocalSongEntityDB::saveLocalSonglist({librarySong(u"x"_s, 3)})); },
         [m] {
             LocalSongEntityDB row = LocalSongEntityDB::fromSong(librarySong(u"loop"_s, 3));
             m->setSync(row);
         },
         {u"loop"_s}},
    };
    for (const Case &c : cases) {
        m->clearSync();
        std::vector<QCoro::Task<>> tasks;
        c.queue(tasks);
        c.onLoop();
        EXPECT_EQ(namesOf(m->findAllSync()), c.stored) << c.what;
        for (auto &t : tasks)
            QCoro::waitFor(std::move(t));
        EXPECT_EQ(namesOf(m->findAllSync()), c.stored) << c.what;
    }
}

// A job runs off the calling thread; a failing job fails its own task only, and the writes
// queued after it are still made.
TEST_F(DbTest, AFailedWriteFailsOnlyItsOwnTask)
{
    const Qt::HANDLE loop = QThread::currentThreadId();
    const QStringList collections{LocalSongEntityDB::collectionDef().name};
    auto bad = SnvDbWriter_c::write<int>(collections, [loop](SnvDbWriter_c::Conn &) -> int {
        if (QThread::currentThreadId() == loop)
            return 1;
        throw std::runtime_error("refused");
    });
    auto good = SnvDataBase::localSong->set(LocalSongEntityDB::fromSong(librarySong(u"after"_s, 5)));
    // What the task ends with (waitFor does not pass an exception on).
    auto ending = [](QCoro::Task<int> t) -> QCoro::Task<std::string> {
        try {
            co_return std::to_string(co_await std::move(t));
        } catch (const std::runtime_error &e) {
            co_return e.what();
        }
    };
    EXPECT_EQ(QCoro::waitFor(ending(std::move(bad))), "refused");
    EXPECT_EQ(QCoro::waitFor(std::move(good)), 5);
    EXPECT_EQ(namesOf(SnvDataBase::localSong->findAllSync()), QStringList{u"after"_s});
}

// Closing the database runs the queued writes first; the file holds them when opened again.
TEST_F(DbTest, QueuedWritesReachTheFileBeforeItCloses)
{
    QList<SongEntity_c> lib;
    for (int i = 0; i < 500; ++i)
        lib << librarySong(u"song %1"_s.arg(i), i + 1);
    auto save = LocalSongEntityDB::saveLocalSonglist(lib);
    auto one = SnvDataBase::historyInfo->set(HistoryInfoEntityDB::fromCreate(u"/a"_s, 100, 150, 200));
    reopen();
    EXPECT_EQ(SnvDataBase::localSong->table().count(), 500);
    EXPECT_EQ(SnvDataBase::historySong->table().count(), 500);
    EXPECT_EQ(SnvDataBase::historyInfo->table().count(), 1);
    QCoro::waitFor(std::move(save));
    QCoro::waitFor(std::move(one));
}
