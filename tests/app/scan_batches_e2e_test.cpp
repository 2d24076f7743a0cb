// The real program scanning folders of many files as a user does (the library page's scan sheet,
// the folder typed by hand, 扫描): the files are read in batches, so a scan of more files than a
// batch must list each of them and count them all; a scan stopped mid-way (its 中断 button) keeps
// what it read, consistently in the list and the count, and the next scan reads the rest.

#include "linked_tracks.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using ScanBatchesEndToEnd = UserAppTest;

// `count` songs named "Track 0001"… (a row shows its file's name).
bool makeTracks(const QString &root, int count) { return makeNamedTracks(root, {{u"Track"_s, 1, count}}); }

// The count of the cover snack bar shown at a scan's end ("后台读取歌曲封面...(n)"), or -1.
int coverSnackCount(UserHand &hand, int ms)
{
    static const QRegularExpression snack(u"后台读取歌曲封面\\.\\.\\.\\((\\d+)\\)"_s);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const auto m = snack.match(hand.texts());
        if (m.hasMatch())
            return m.captured(1).toInt();
        QThread::msleep(100);
    }
    return -1;
}

// Waits until the library holds at least `count` songs (listed or not).
bool librarySongs(UserHand &hand, int count, int ms = 60000)
{
    static const QRegularExpression library(u" library=(\\d+) "_s);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const auto m = library.match(hand.ask(u"localsongs"_s, u"localsongs "_s));
        if (m.hasMatch() && m.captured(1).toInt() >= count)
            return true;
        QThread::msleep(20);
    }
    return false;
}


} // namespace

TEST_F(ScanBatchesEndToEnd, AScanOfMoreFilesThanABatchListsAndCountsEachOfThem)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    // Ten batches at the most threads, one file over a batch boundary.
    constexpr int songs = 321;
    ASSERT_TRUE(makeTracks(music, songs));
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"Track 0001"_s)) << hand.texts().toStdString();
    EXPECT_EQ(coverSnackCount(hand, 60000), songs) << hand.texts().toStdString();
    EXPECT_TRUE(listsLocalSongs(hand, songs)) << listedLocalSongs(hand);
    EXPECT_TRUE(hand.find(u"Track 0001"_s)) << hand.texts().toStdString();
}

TEST_F(ScanBatchesEndToEnd, AScanStoppedMidwayKeepsWhatItReadAndTheNextScanReadsTheRest)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    // Long enough to be stopped while it runs on an idle machine (6,000 were read whole before the stop).
    constexpr int songs = 20000;
    ASSERT_TRUE(makeTracks(music, songs));
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"主页"_s) && userClick(hand, u"本地歌曲"_s) && userClick(hand, u"扫描本地歌曲"_s)
                && userClick(hand, u"添加目录"_s) && userClick(hand, u"手动输入路径"_s)
                && userClick(hand, u"请输入文件夹路径"_s) && hand.type(music) && userClick(hand, u"确定"_s)
                && userClick(hand, u"扫描"_s))
        << hand.texts().toStdString();

    // Stopped once the first songs are read: the pointer waits over 中断 (shown from the scan's
    // start) and clicks as soon as the library holds a song. (The list shows them at most once a
    // second: on a busy machine its first showing can come after the last file is read.)
    const auto stop = hand.findRole(u"stopScan"_s, 60000);
    ASSERT_TRUE(stop) << hand.texts().toStdString();
    ASSERT_TRUE(hand.moveTo(*stop));
    ASSERT_TRUE(librarySongs(hand, 1)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*stop)) << hand.texts().toStdString();
    const int kept = coverSnackCount(hand, 60000);
    ASSERT_GT(kept, 0) << hand.texts().toStdString();
    ASSERT_LT(kept, songs) << "the scan ended before it was stopped";
    EXPECT_TRUE(listsLocalSongs(hand, kept)) << listedLocalSongs(hand) << " listed, " << kept << " counted";
    ASSERT_TRUE(hand.gone(u"后台读取歌曲封面...(%1)"_s.arg(kept), 20000)) << hand.texts().toStdString();

    // The next (incremental) scan adds exactly the rest.
    ASSERT_TRUE(hand.clickRole(u"rescan"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"增量扫描"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描"_s)) << hand.texts().toStdString();
    // Its own snack, by its count: the first scan's can still be up.
    EXPECT_TRUE(hand.find(u"后台读取歌曲封面...(%1)"_s.arg(songs - kept), 120000)) << hand.texts().toStdString();
    EXPECT_TRUE(listsLocalSongs(hand, songs, 120000)) << listedLocalSongs(hand);
}
