// The real program scanning folders of many files as a user does (the library page's scan sheet,
// the folder typed by hand, 扫描): the files are read in batches, so a scan of more files than a
// batch must list each of them and count them all; a scan stopped mid-way (its 中断 button) keeps
// what it read, consistently in the list and the count, and the next scan reads the rest. While a
// scan runs its background threads (the program's own pool, the database's writer, the probe
// worker) run below the window's thread, and Qt's own pool (which painting waits for) is not lowered.

#include "linked_tracks.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <algorithm>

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

// Each thread of a process as /proc shows it: its name and nice value.
struct ProcThread_c
{
    qint64 tid = 0;
    QString name;
    int nice = 0;
};

QList<ProcThread_c> threadsOf(qint64 pid)
{
    QList<ProcThread_c> out;
    QDirIterator it(u"/proc/%1/task"_s.arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString task = it.next();
        QFile stat(task + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // After the name: state is field 3, nice field 19.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 17)
            continue;
        out << ProcThread_c{QFileInfo(task).fileName().toLongLong(), QString::fromUtf8(line.mid(open + 1, close - open - 1)),
                            fields[16].toInt()};
    }
    return out;
}

// The processes whose parent is `pid`.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> out;
    QDirIterator it(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        bool number = false;
        const qint64 child = QFileInfo(dir).fileName().toLongLong(&number);
        if (!number)
            continue;
        QFile stat(dir + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            out << child;
    }
    return out;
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
                && userClick(hand, u"添加目录"_s) && userTypeFolder(hand, music) && userClick(hand, u"扫描"_s))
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
    ASSERT_TRUE(userClickRole(hand, u"rescan"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"增量扫描"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"扫描"_s)) << hand.texts().toStdString();
    // Its own snack, by its count: the first scan's can still be up. A scan stopped early leaves
    // nearly all 20,000 files to this one: on a busy machine under the sanitizers that takes
    // minutes.
    EXPECT_TRUE(hand.find(u"后台读取歌曲封面...(%1)"_s.arg(songs - kept), 240000)) << hand.texts().toStdString();
    EXPECT_TRUE(listsLocalSongs(hand, songs, 240000)) << listedLocalSongs(hand);
}

TEST_F(ScanBatchesEndToEnd, DuringAScanTheBackgroundThreadsRunBelowTheWindowsThread)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    constexpr int songs = 2000;
    ASSERT_TRUE(makeTracks(music, songs));
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const qint64 pid = app.processId();
    ASSERT_TRUE(userClick(hand, u"主页"_s) && userClick(hand, u"本地歌曲"_s) && userClick(hand, u"扫描本地歌曲"_s)
                && userClick(hand, u"添加目录"_s) && userTypeFolder(hand, music) && userClick(hand, u"扫描"_s))
        << hand.texts().toStdString();

    // Looked at until the scan has saved the library (the cover snack bar comes then).
    QMap<QString, QSet<int>> nices; // thread name -> nice values seen
    QSet<int> windowNices, workerNices;
    int workerThreads = 0;
    QElapsedTimer t;
    t.start();
    bool saved = false;
    while (t.elapsed() < 120000 && !(saved = hand.shows(u"后台读取歌曲封面...(%1)"_s.arg(songs)))) {
        for (const ProcThread_c &th : threadsOf(pid)) {
            if (th.tid == pid)
                windowNices << th.nice;
            else
                nices[th.name] << th.nice;
        }
        for (qint64 child : childrenOf(pid)) {
            const QList<ProcThread_c> threads = threadsOf(child);
            // The probe worker (its main thread's name, cut to 15 bytes).
            if (std::none_of(threads.cbegin(), threads.cend(),
                             [child](const ProcThread_c &th) { return th.tid == child && th.name.startsWith(u"sonvia-probe"_s); }))
                continue;
            for (const ProcThread_c &th : threads) {
                workerNices << th.nice;
                ++workerThreads;
            }
        }
        QThread::msleep(20);
    }
    // Seen once: the cover pass of a quiet machine may be over by a second look.
    ASSERT_TRUE(saved) << hand.texts().toStdString();
    EXPECT_EQ(windowNices, QSet<int>{0});
    EXPECT_EQ(nices.value(u"snv-background"_s), QSet<int>{5}) << nices.keys().join(u", "_s).toStdString();
    EXPECT_EQ(nices.value(u"snv-db-writer"_s), QSet<int>{5}) << nices.keys().join(u", "_s).toStdString();
    // Qt's own pool stays at the window's priority.
    EXPECT_FALSE(nices.value(u"Thread (pooled)"_s).contains(5));
    ASSERT_GT(workerThreads, 0) << "no probe worker seen";
    EXPECT_EQ(workerNices, QSet<int>{5});
    EXPECT_TRUE(listsLocalSongs(hand, songs)) << listedLocalSongs(hand);
}
