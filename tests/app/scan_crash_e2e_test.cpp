// The real program scanning the local library as a user does: the library page's scan sheet
// (添加目录 → 手动输入路径 → the folder typed → 扫描), then the page's refresh icon for an
// incremental and a full rescan. The program must outlive each scan's cover snack bar
// ("后台读取歌曲封面...(n)", 3 s) and keep showing the songs. A scan that finds nothing must be
// survived with the library page closed at once. A scan reported done (its snack bar) is in the
// database: killed at once, the program shows every song again at its next start.

#include "app_process.h"
#include "support/media_files.h"
#include "support/temp_dir.h"
#include "user_hand.h"
#include "user_steps.h"
#include "support/process_end.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QString scanCrashSong(const QString &folder, int i)
{
    return makeMedia(folder, scannableSong(u"scan%1.mp3"_s.arg(i),
                                           {{u"title"_s, u"ScanSong%1"_s.arg(i)}, {u"artist"_s, u"ScanArtist%1"_s.arg(i)}},
                                           300 + 100 * i));
}

// Waits `ms` while the program runs; false when it ended before.
bool scanCrashRunsFor(QProcess &app, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (app.state() != QProcess::Running)
            return false;
        app.waitForFinished(100);
    }
    return app.state() == QProcess::Running;
}

// Clicks `text` once it has come to rest (the window placed, a page or sheet), asking for up to
// 30 s.
bool scanCrashClickSettled(UserHand &hand, const QString &text)
{
    const auto at = userStill(hand, text, false, 30000);
    return at && hand.clickAt(*at);
}

} // namespace

class ScanCrashEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        ASSERT_TRUE(display.start());
        appFirstRunDone(dir.path() + u"/home"_s);
        music = dir.path() + u"/music"_s;
        QDir().mkpath(music);
    }
    void TearDown() override
    {
        if (app.state() == QProcess::Running)
            appQuit(app);
    }

    // Presses 扫描 in the open scan sheet and waits for the cover snack bar of `count` new
    // songs to show and to close; the program must run on after it.
    void scanAndOutliveSnackBar(UserHand &hand, int count)
    {
        ASSERT_TRUE(scanCrashClickSettled(hand, u"扫描"_s)) << hand.texts().toStdString();
        const QString snack = u"后台读取歌曲封面...(%1)"_s.arg(count);
        ASSERT_TRUE(hand.find(snack, 60000)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.gone(snack, 20000)) << hand.texts().toStdString();
        // The snack bar closes 3 s after it showed; its close and the deletion after it have run.
        ASSERT_TRUE(scanCrashRunsFor(app, 2000)) << "exit " << app.exitCode() << " status " << int(app.exitStatus());
    }

    UserDisplay display;
    TempDataDir dir;
    QString music;
    QProcess app;
};

TEST_F(ScanCrashEndToEnd, ScanSheetAndRescansOutliveTheCoverSnackBar)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_FALSE(scanCrashSong(music, i).isEmpty());
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The home tab's library page, its empty list's scan button, the folder typed by hand.
    ASSERT_TRUE(scanCrashClickSettled(hand, u"主页"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(scanCrashClickSettled(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(scanCrashClickSettled(hand, u"扫描本地歌曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(scanCrashClickSettled(hand, u"添加目录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userTypeFolder(hand, music)) << hand.texts().toStdString();
    scanAndOutliveSnackBar(hand, 3);
    if (HasFatalFailure())
        return;
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(hand.find(u"ScanSong%1"_s.arg(i))) << hand.texts().toStdString();

    // One more file; the refresh icon opens the sheet again, incremental by default.
    ASSERT_FALSE(scanCrashSong(music, 4).isEmpty());
    ASSERT_TRUE(userClickRole(hand, u"rescan"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"增量扫描"_s)) << hand.texts().toStdString();
    scanAndOutliveSnackBar(hand, 1);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(hand.find(u"ScanSong4"_s)) << hand.texts().toStdString();

    // A full rescan: the incremental switch turned off makes every song new.
    ASSERT_TRUE(userClickRole(hand, u"rescan"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(scanCrashClickSettled(hand, u"增量扫描"_s)) << hand.texts().toStdString();
    scanAndOutliveSnackBar(hand, 4);
    if (HasFatalFailure())
        return;
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(hand.find(u"ScanSong%1"_s.arg(i))) << hand.texts().toStdString();
}

// A scan that finds nothing, with the library page closed at once while its result tip and the
// sheet's deletion are still to come.
TEST_F(ScanCrashEndToEnd, AScanFindingNothingOutlivesTheLibraryPageClosed)
{
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"本地歌曲加载完成"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.texts().toStdString();
    // The result tip's 5 s timer and the sheet's deletion run after the page has gone.
    ASSERT_TRUE(scanCrashRunsFor(app, 7000)) << "exit " << app.exitCode() << " status " << int(app.exitStatus());
    EXPECT_EQ(userRoute(hand, u"/"_s), u"route /"_s);
}

TEST_F(ScanCrashEndToEnd, AScanReportedDoneOutlivesAKill)
{
    constexpr int songs = 4; // all rows fit the default window
    for (int i = 1; i <= songs; ++i)
        ASSERT_FALSE(scanCrashSong(music, i).isEmpty());
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        ASSERT_TRUE(scanCrashClickSettled(hand, u"主页"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(scanCrashClickSettled(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(scanCrashClickSettled(hand, u"扫描本地歌曲"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(scanCrashClickSettled(hand, u"添加目录"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userTypeFolder(hand, music)) << hand.texts().toStdString();
        ASSERT_TRUE(scanCrashClickSettled(hand, u"扫描"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.find(u"后台读取歌曲封面...(%1)"_s.arg(songs), 60000)) << hand.texts().toStdString();
    }
    // Killed the moment the scan says it is done: nothing is waited for.
    app.kill();
    ASSERT_TRUE(sonvia::test::ended(app, 10000));

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        ASSERT_TRUE(scanCrashClickSettled(hand, u"主页"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(scanCrashClickSettled(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
        for (int i = 1; i <= songs; ++i)
            EXPECT_TRUE(hand.find(u"ScanSong%1"_s.arg(i), 20000)) << hand.texts().toStdString();
    }
    appQuit(app);
    const QString file = dir.path() + u"/home/Documents/sonvia/database/ondra/sonvia.sqlite"_s;
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement check(db, "PRAGMA integrity_check");
    ASSERT_TRUE(check.executeStep());
    EXPECT_EQ(check.getColumn(0).getString(), "ok");
    SQLite::Statement count(db, "SELECT COUNT(*) FROM \"LocalSongEntityDB\"");
    ASSERT_TRUE(count.executeStep());
    EXPECT_EQ(count.getColumn(0).getInt(), songs);
}
