// The real program on a user's desktop: the local file page, reached from the library page's
// folder view, opens a folder of generated songs by taps from a storage root (folders first, then
// files in natural order), builds the index strip's categories, plays a tapped song with its
// folder, opens the folder its strip's tag leads to, and goes up again. A local list's add sheet imports
// typed links and the list is saved with them.

#include "core/my_store.h"
#include "data/db_managers.h"
#include "library/playlist_store.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "library_steps.h"
#include "user_app_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using FoldersEndToEnd = UserAppTest;

// The open folder as the local file page reports it, asked until it is `path` (or the time is
// up); the last answer.
QString foldersWhere(UserHand &hand, const QString &path, int ms = 10000)
{
    const QString want = u"folders-where path=%1 "_s.arg(path);
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms) {
        last = hand.ask(u"folders-where"_s, u"folders-where"_s);
        if (last.startsWith(want))
            break;
        QThread::msleep(200);
    }
    return last;
}

} // namespace

TEST_F(FoldersEndToEnd, TheLocalFilePageOpensAFolderAndPlaysATappedSong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    appFirstRunDone(dir.path() + u"/home"_s);
    // In the downloads folder of the home, one of the page's storage roots.
    const QString music = dir.path() + u"/home/Downloads/music"_s;
    QDir().mkpath(music + u"/Live"_s);
    ASSERT_FALSE(makeMedia(music, MediaSpec{u"10 Drum.mp3"_s, 8.0, 300}).isEmpty());
    ASSERT_FALSE(makeMedia(music, MediaSpec{u"2 Bell.mp3"_s, 8.0, 500}).isEmpty());
    QFile notes(music + u"/notes.txt"_s);
    notes.open(QIODevice::WriteOnly);
    notes.write("x");
    notes.close();
    const QString canonical = QDir(music).canonicalPath();

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    // The library page's folder view leads to the local storage.
    ASSERT_TRUE(userOpenLocalSongs(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"目录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"localStorageHeader"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/localFileView"_s), u"route /setting/localFileView"_s);
    ASSERT_TRUE(userClick(hand, u"home"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userTapInList(hand, u"Downloads"_s, u".cache"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"music"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(foldersWhere(hand, canonical).startsWith(u"folders-where path=%1 "_s.arg(canonical)));

    // Folders first, then files in natural order (rows of a grid read line by line); the song
    // files are media rows.
    std::optional<QPoint> last;
    for (const QString &entry : {u"Live"_s, u"2 Bell.mp3"_s, u"10 Drum.mp3"_s, u"notes.txt"_s}) {
        ASSERT_TRUE(hand.staysShown(entry, 500)) << entry.toStdString() << "\n" << hand.texts().toStdString();
        const auto at = hand.find(entry);
        ASSERT_TRUE(at);
        if (last) {
            EXPECT_TRUE(at->y() > last->y() || (at->y() == last->y() && at->x() > last->x())) << entry.toStdString();
        }
        last = at;
    }

    // The index strip builds its categories from the shown entries on the first press; the path
    // bar shows the open folder.
    const auto numbers = userStripTag(hand, u"7"_s);
    ASSERT_TRUE(numbers) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*numbers));
    for (const QString &tag : {u"L"_s, u"N"_s})
        EXPECT_TRUE(userStripTag(hand, tag, 10000)) << tag.toStdString() << "\n" << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(canonical)) << hand.texts().toStdString();

    ASSERT_TRUE(userClick(hand, u"10 Drum.mp3"_s)) << hand.texts().toStdString();
    UserPlayer player;
    EXPECT_TRUE(userPlaying(hand, u"10 Drum.mp3"_s, 1, 30000, &player)) << player.src.toStdString();

    // The strip's tag of the folder leads to its row, whose tap opens it.
    const auto live = userStripTag(hand, u"L"_s);
    ASSERT_TRUE(live) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*live));
    ASSERT_TRUE(hand.findWhole(u"Live"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Live"_s)) << hand.texts().toStdString();
    QString where = foldersWhere(hand, canonical + u"/Live"_s);
    EXPECT_TRUE(where.startsWith(u"folders-where path=%1/Live "_s.arg(canonical))) << where.toStdString();

    // The up button goes back one folder at a time.
    ASSERT_TRUE(userClickRole(hand, u"folderUp"_s)) << hand.texts().toStdString();
    where = foldersWhere(hand, canonical);
    EXPECT_TRUE(where.startsWith(u"folders-where path=%1 "_s.arg(canonical))) << where.toStdString();
    ASSERT_TRUE(userClickRole(hand, u"folderUp"_s)) << hand.texts().toStdString();
    const QString parent = QFileInfo(canonical).absolutePath();
    where = foldersWhere(hand, parent);
    EXPECT_TRUE(where.startsWith(u"folders-where path=%1 "_s.arg(parent))) << where.toStdString();
}

TEST_F(FoldersEndToEnd, TheSongsPageImportsTypedLinksAndSavesTheList)
{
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

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        // The home tab's local list, its empty list's add button, the links entry of the add sheet.
        ASSERT_TRUE(userClick(hand, u"本地歌单"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"导入测试"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/songs"_s), u"route /songs"_s);
        ASSERT_TRUE(userClickRole(hand, u"songsEmptyAdd"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userTapInList(hand, u"批量导入歌曲链接"_s, u"导入本地歌曲"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s);
        ASSERT_TRUE(userClickRole(hand, u"textInputPage/MyInput"_s)) << hand.texts().toStdString();
        // One link a line: a repeat and a line that is no song do not make it.
        const QStringList links{u"http://127.0.0.1:9/a%20b.mp3"_s, music + u"/Local%20One.mp3"_s, u"http://127.0.0.1:9/a%20b.mp3"_s,
                                u"not-a-song.txt"_s};
        for (int i = 0; i < links.size(); ++i)
            ASSERT_TRUE(hand.type(links[i]) && (i + 1 == links.size() || hand.key(u"Return"_s)));
        ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/songs"_s), u"route /songs"_s);
        QElapsedTimer t;
        t.start();
        QString st;
        while (t.elapsed() < 15000 && !st.startsWith(u"songs page=1 pid=%1 count=2 "_s.arg(pid))) {
            st = hand.ask(u"songs state"_s, u"songs page="_s);
            QThread::msleep(200);
        }
        EXPECT_TRUE(st.startsWith(u"songs page=1 pid=%1 count=2 "_s.arg(pid))) << st.toStdString();
        EXPECT_TRUE(userReveal(hand, u"Local One"_s) && hand.staysShown(u"Local One"_s)) << hand.texts().toStdString();
    }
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
