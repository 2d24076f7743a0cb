// The real program's local library as a user works it: the scan sheet's folder choice offers the
// built-in folder picker, whose chosen folder is scanned; the library's list menu shows the
// length of the cover-reading queue, and deleting ten or more song files shows a progress
// overlay before the files are gone.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LocalLibraryMenusEndToEnd = UserAppTest;

QString librarySong(const QString &folder, int i)
{
    const QString n = u"%1"_s.arg(i, 2, 10, QChar(u'0'));
    return makeMedia(folder, scannableSong(u"lib"_s + n + u".mp3"_s,
                                           {{u"title"_s, u"LibSong"_s + n}, {u"artist"_s, u"LibArtist"_s}}, 300 + 40 * i));
}

// The texts shown now, one by one.
QStringList shownTexts(UserHand &hand)
{
    QString all = hand.texts();
    all.remove(0, all.indexOf(u"ui texts "_s) + 9);
    return all.split(u" | "_s);
}

// The home tab's local library page with its empty list's scan sheet's folder choice open.
bool openScanSheet(UserHand &hand)
{
    return userClick(hand, u"主页"_s) && userClick(hand, u"本地歌曲"_s) && userClick(hand, u"扫描本地歌曲"_s)
        && userClick(hand, u"添加目录"_s);
}

TEST_F(LocalLibraryMenusEndToEnd, TheBuiltInFolderPickerChoosesTheFolderToScan)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString home = dir.path() + u"/home"_s;
    const QString music = home + u"/PickedMusic"_s;
    for (int i = 1; i <= 2; ++i)
        ASSERT_FALSE(librarySong(music, i).isEmpty());
    appFirstRunDone(home);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(openScanSheet(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"若使用系统文件选择时闪退或无响应可使用该功能"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Sonvia内置文件选择"_s)) << hand.texts().toStdString();
    // The picker's roots hold the home folder; in it, the music folder.
    ASSERT_TRUE(userClick(hand, u"home"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"PickedMusic"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"PickedMusic"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"lib01.mp3"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"选择当前目录"_s)) << hand.texts().toStdString();
    // Back in the scan sheet, the folder is listed; the scan finds its songs.
    ASSERT_TRUE(hand.find(music, 15000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"LibSong01"_s, 60000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"LibSong02"_s, 10000)) << hand.texts().toStdString();
}

TEST_F(LocalLibraryMenusEndToEnd, TheMenuShowsTheCoverQueueAndDeletingTenFilesShowsProgress)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString home = dir.path() + u"/home"_s;
    const QString music = dir.path() + u"/music"_s;
    QStringList files;
    for (int i = 1; i <= 10; ++i) {
        files << librarySong(music, i);
        ASSERT_FALSE(files.last().isEmpty());
    }
    appFirstRunDone(home);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"LibSong01"_s)) << hand.texts().toStdString();

    // The list menu names the cover queue; once the covers are read it reads "空".
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"封面读取队列"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"coverQueueLength"_s)) << hand.texts().toStdString();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000 && !shownTexts(hand).contains(u"空"_s))
        QThread::msleep(300);
    EXPECT_TRUE(shownTexts(hand).contains(u"空"_s)) << hand.texts().toStdString();
    const QString icons = hand.ask(u"shell icons"_s, u"shell icons"_s);
    EXPECT_FALSE(icons.contains(u"/loading.svg"_s)) << icons.toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.gone(u"封面读取队列"_s)) << hand.texts().toStdString();

    // Edit mode, every row checked, then the menu's file deletion.
    ASSERT_TRUE(userClickRole(hand, u"edit"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"全选"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"删除歌曲文件"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"删除歌曲文件"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"是否删除选中的歌曲文件？"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"正在删除歌曲文件..."_s, 5000)) << hand.texts().toStdString();
    // The closing count outlives the overlay and the list's save.
    EXPECT_TRUE(hand.find(u"共10 | 10删除成功, 0删除失败"_s, 15000)) << hand.texts().toStdString();
    // The rows went with their files.
    EXPECT_TRUE(hand.find(u"扫描本地歌曲"_s, 15000)) << hand.texts().toStdString();
    for (const QString &f : files)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
}

TEST_F(LocalLibraryMenusEndToEnd, DeletingTheFilesOfTwoCheckedRowsSaysHowManyWentAndKeepsTheOther)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    QStringList files;
    for (int i = 1; i <= 3; ++i) {
        files << librarySong(music, i);
        ASSERT_FALSE(files.last().isEmpty());
    }
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"LibSong01"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"LibSong03"_s, 15000)) << hand.texts().toStdString();
    // Edit mode; a tap on a row checks it.
    ASSERT_TRUE(userClickRole(hand, u"edit"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"LibSong03"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"LibSong01"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"删除歌曲文件"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"删除歌曲文件"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"是否删除选中的歌曲文件？"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"共2 | 2删除成功, 0删除失败"_s, 15000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"LibSong01"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"LibSong03"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"LibSong02"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_TRUE(QFileInfo::exists(files[1]));
    EXPECT_FALSE(QFileInfo::exists(files[2]));
}

TEST_F(LocalLibraryMenusEndToEnd, TheSortSheetDrawsAnIconOnEveryRow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    ASSERT_FALSE(librarySong(music, 1).isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"LibSong01"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"menu"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"排序"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"按歌曲名称排序"_s)) << hand.texts().toStdString();
    for (const QString &row : {u"按创建时间排序"_s, u"按文件大小排序"_s, u"随机排序"_s})
        ASSERT_TRUE(userReveal(hand, row)) << row.toStdString() << hand.texts().toStdString();
    const QString icons = hand.ask(u"shell icons"_s, u"shell icons"_s);
    for (const QString &icon : {u"sort_desc.svg"_s, u"sort_name.svg"_s, u"sort_time.svg"_s, u"sort_size.svg"_s, u"playRand.svg"_s})
        EXPECT_FALSE(icons.contains(icon)) << icons.toStdString();
}

} // namespace
