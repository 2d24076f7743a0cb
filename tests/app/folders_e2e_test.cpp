// The real program under the display server: the local file page lists the storage roots, opens a
// folder of generated songs by its path (folders first, then files in natural order, media files
// with songs), builds the index bar's categories, plays a tapped song with its folder, opens a
// folder chosen on the index bar, and goes up again.

#include "core/my_store.h"
#include "data/db_managers.h"
#include "library/playlist_store.h"
#include "kit/list/list_types.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "app_process.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

TEST(FoldersEndToEnd, TheLocalFilePageOpensAFolderAndPlaysATappedSong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music + u"/Live"_s);
    ASSERT_FALSE(makeMedia(music, MediaSpec{u"10 Drum.mp3"_s, 8.0, 300}).isEmpty());
    ASSERT_FALSE(makeMedia(music, MediaSpec{u"2 Bell.mp3"_s, 8.0, 500}).isEmpty());
    QFile notes(music + u"/notes.txt"_s);
    notes.open(QIODevice::WriteOnly);
    notes.write("x");
    notes.close();
    const QString canonical = QDir(music).canonicalPath();

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();

    app.write("folders-page\n");
    const QString page = waitLine(app, u"folders-page"_s, 20000);
    EXPECT_TRUE(page.startsWith(u"folders-page roots="_s)) << page.toStdString();
    EXPECT_NE(page, u"folders-page roots=0"_s);

    app.write(QString(u"folders-open "_s + canonical + u"\n"_s).toUtf8());
    const QString opened = waitLine(app, u"folders-opened"_s, 30000);
    EXPECT_EQ(opened, u"folders-opened path=%1 entries=Live|2 Bell.mp3*|10 Drum.mp3*|notes.txt"_s.arg(canonical));

    // The index bar builds its categories from the shown entries on the first press; the path bar
    // shows the open folder.
    app.write("folders-index\n");
    EXPECT_EQ(waitLine(app, u"folders-index "_s, 10000), u"folders-index tags=7|L|N path=%1"_s.arg(canonical));

    app.write("folders-tap 10 Drum.mp3\n");
    EXPECT_EQ(waitLine(app, u"folders-tapped"_s, 10000), u"folders-tapped 10 Drum.mp3"_s);
    QString player;
    for (int i = 0; i < 60; ++i) {
        app.write("player\n");
        player = waitLine(app, u"player "_s, 5000);
        if (player.contains(u"state=Play"_s))
            break;
        QThread::msleep(250);
    }
    EXPECT_TRUE(player.contains(u"state=Play"_s)) << player.toStdString();
    EXPECT_TRUE(player.contains(u"10 Drum"_s)) << player.toStdString();

    // A folder chosen on the index bar is played: its row is tapped and the folder opens.
    app.write("folders-index Live\n");
    EXPECT_EQ(waitLine(app, u"folders-index-chosen"_s, 10000), u"folders-index-chosen row=0"_s);
    const QString livePath = u"folders-where path=%1/Live "_s.arg(canonical);
    QString live;
    for (int i = 0; i < 20 && !live.startsWith(livePath); ++i) {
        QThread::msleep(250);
        app.write("folders-where\n");
        live = waitLine(app, u"folders-where"_s, 5000);
    }
    EXPECT_TRUE(live.startsWith(livePath)) << live.toStdString();
    app.write("folders-up\n");
    EXPECT_TRUE(waitLine(app, u"folders-up"_s, 10000).startsWith(u"folders-up path=%1 "_s.arg(canonical)));

    app.write("folders-up\n");
    const QString up = waitLine(app, u"folders-up"_s, 10000);
    EXPECT_TRUE(up.startsWith(u"folders-up path=%1 "_s.arg(QFileInfo(canonical).absolutePath()))) << up.toStdString();

    appQuit(app);
}

TEST(FoldersEndToEnd, TheSongsPageImportsTypedLinksAndSavesTheList)
{
    TempDataDir dir;
    const QString home = dir.path() + u"/home"_s;
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    QFile f(music + u"/Local One.mp3"_s);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    qint64 pid = -1;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    {
        QCoro::waitFor([]() -> QCoro::Task<> { co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000)); }());
        PlaylistStore store;
        MyStore::put(&store);
        PlaylistEntity_c local;
        local.type = 101;
        local.state = 200;
        local.access = 200;
        local.name = u"导入测试"_s;
        ASSERT_TRUE(QCoro::waitFor(store.localDB_createList(local)));
        const QList<PlaylistEntity_c> all = QCoro::waitFor(store.localDB_getList());
        ASSERT_EQ(all.size(), 1);
        pid = all.first().pid;
        MyStore::forget<PlaylistStore>();
    }
    SnvDataBase::closeForTests();

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    app.write("songs open " + QByteArray::number(pid) + '\n');
    ASSERT_FALSE(waitLine(app, u"songs opened"_s, 20000).isEmpty());
    QThread::msleep(1500);
    const QString links = u"http://127.0.0.1:9/a%20b.mp3 "_s + music + u"/Local%20One.mp3 http://127.0.0.1:9/a%20b.mp3 not-a-song.txt"_s;
    app.write(QString(u"folders-import-links "_s + links + u"\n"_s).toUtf8());
    const QString done = waitLine(app, u"folders-imported"_s, 30000);
    // The songs page offers the add button; two songs made it (a repeat and a missing file did not).
    EXPECT_EQ(done, u"folders-imported add=1 behavior=%1 count=2"_s.arg(int(MyListCtrlBehavior_e::SaveAndUpdate)));
    QThread::msleep(500);
    appQuit(app);

    // Saved: the list's row holds the two songs, the link first.
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    {
        PlaylistStore store;
        MyStore::put(&store);
        const QList<PlaylistEntity_c> all = QCoro::waitFor(store.localDB_getList());
        ASSERT_EQ(all.size(), 1);
        PlaylistEntity_c l = all.first();
        const auto songs = QCoro::waitFor(store.load_playList_song(l, false, true, MyLoadPlain_e::OnlyCache));
        ASSERT_TRUE(songs);
        ASSERT_EQ(songs->size(), 2);
        EXPECT_EQ(songs->first().name, u"Local One"_s);
        EXPECT_EQ(songs->last().name, u"a b"_s);
        MyStore::forget<PlaylistStore>();
    }
    SnvDataBase::closeForTests();
}
