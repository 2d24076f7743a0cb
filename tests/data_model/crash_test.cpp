// A process killed in the middle of rewriting the local song index (on the loop's connection, or
// a library save on the database's writer) leaves the old or the new index, never an empty or a
// mixed one. The child is this test executable in a special mode.

#include "db_fixture.h"
#include "support/process_end.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
QList<SongEntity_c> generationSongs(int gen, int count)
{
    QList<SongEntity_c> songs;
    songs.reserve(count);
    for (int i = 0; i < count; ++i)
        songs << SongEntity_c(u"gen%1"_s.arg(gen), u"A"_s,
                              {SongAudioSrcInfo_c::create(u"/m/%1/%2.mp3"_s.arg(gen).arg(i), MySrcType_e::Local)}, i);
    return songs;
}

QList<LocalSongEntityDB> generation(int gen, int count)
{
    QList<LocalSongEntityDB> rows;
    rows.reserve(count);
    for (const SongEntity_c &s : generationSongs(gen, count))
        rows << LocalSongEntityDB::fromSong(s);
    return rows;
}
} // namespace

// Runs only as the child of KilledRewriteLeavesAConsistentFile: rewrites the index on the loop's
// connection, or saves the library through the database's writer ("save").
TEST(DataChild, RewriteForever)
{
    const QByteArray dir = qgetenv("SONVIA_DATA_CHILD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "child mode only";
    const bool throughWriter = qgetenv("SONVIA_DATA_CHILD_MODE") == "save";
    SnvDataBase::initDataBaseSync(QString::fromUtf8(dir));
    for (int gen = 0;; ++gen) {
        const int count = gen % 2 ? 3000 : 5000;
        if (throughWriter)
            QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist(generationSongs(gen, count)));
        else
            LocalSongEntityDB::replaceAllSync(generation(gen, count));
        if (gen == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}

TEST(DataCrash, KilledRewriteLeavesAConsistentFile)
{
    sonvia::test::TempDataDir tmp;
    const QString docs = QDir(tmp.path()).filePath(u"home/Documents"_s);
    for (int round = 0; round < 6; ++round) {
        const QString mode = round % 2 ? u"save"_s : u"rewrite"_s;
        SCOPED_TRACE(mode.toStdString());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SONVIA_DATA_CHILD_DIR"_s, docs);
        env.insert(u"SONVIA_DATA_CHILD_MODE"_s, mode);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=DataChild.RewriteForever"_s});
        ASSERT_TRUE(child.waitForStarted(10000));
        bool ready = false;
        while (!ready && child.waitForReadyRead(30000))
            while (child.canReadLine())
                ready = ready || child.readLine().startsWith("ready");
        ASSERT_TRUE(ready);
        QThread::msleep(50 + QRandomGenerator::global()->bounded(400));
        child.kill();
        ASSERT_TRUE(sonvia::test::ended(child, 10000));

        SnvDataBase::initDataBaseSync(docs);
        {
            SQLite::Statement check(*SnvDataBase::database, "PRAGMA integrity_check");
            ASSERT_TRUE(check.executeStep());
            EXPECT_EQ(check.getColumn(0).getString(), "ok");
        }
        const QList<LocalSongEntityDB> rows = SnvDataBase::localSong->findAllSync();
        ASSERT_TRUE(rows.size() == 3000 || rows.size() == 5000) << rows.size();
        const QString name = rows.first().data()->name;
        for (const LocalSongEntityDB &r : rows)
            ASSERT_EQ(r.data()->name, name);
        EXPECT_EQ(rows.size(), name.mid(3).toInt() % 2 ? 3000 : 5000);
        SnvDataBase::closeForTests();
    }
}
