// The real program quits through its own exit however the user or the session ends it: the
// window's close, the tray's exit entry and the session's SIGTERM (logout) each run the
// clean-on-exit choice and keep what the program writes at its end; a second SIGTERM during that
// exit ends the process at once.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// First run done, nothing to play, the clean-on-exit choice "all" (row 1220003, code 2), and the
// window's close quits (row 1400000, code 2).
void prepareQuitDatabase(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto rows = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(u"2"_s, 1220003));
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(u"2"_s, 1400000));
    };
    QCoro::waitFor(rows());
    SnvDataBase::closeForTests();
}

class QuitEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        prepareQuitDatabase(dir.path() + u"/home"_s);
        cached = dir.writeFile(u"home/.cache/sonvia/sonapp/audio/4242/audio_sq"_s, QByteArray(1000, 'a'));
    }
    void signal(int sig) { ::kill(pid_t(app.processId()), sig); }
    bool ended(int ms = 20000)
    {
        if (app.waitForFinished(ms))
            return true;
        app.kill();
        app.waitForFinished(5000);
        return false;
    }
    QString cached;
};

// The window's close through the window manager (the exit setting chosen), the tray's 退出Sonvia
// and the session's SIGTERM: each a clean end (status 0) after the choice to clean every cache at
// exit has run.
TEST_F(QuitEndToEnd, EveryQuitRunsTheCleanOnExitChoice)
{
    enum class Quit { WindowClose, TrayExit, Sigterm };
    for (const Quit quit : {Quit::WindowClose, Quit::TrayExit, Quit::Sigterm}) {
        SCOPED_TRACE(quit == Quit::WindowClose ? "window close" : quit == Quit::TrayExit ? "tray exit" : "SIGTERM");
        cached = dir.writeFile(u"home/.cache/sonvia/sonapp/audio/4242/audio_sq"_s, QByteArray(1000, 'a'));
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
        ASSERT_TRUE(QFileInfo::exists(cached));
        // The window shows, and the tray its icon with the menu's entries.
        const QRect window = userWindowRect(hand);
        EXPECT_FALSE(window.isEmpty());
        if (quit == Quit::WindowClose) {
            ASSERT_TRUE(hand.closeWindowAt(window.center()));
        } else if (quit == Quit::TrayExit) {
            const QRect menu = userTrayMenu(hand);
            ASSERT_FALSE(menu.isEmpty());
            for (const QString &entry : {u"上一曲"_s, u"播放/暂停"_s, u"下一曲"_s, u"打开/关闭『悬浮歌词』"_s, u"显示窗口"_s, u"隐藏窗口"_s})
                EXPECT_TRUE(userMenuEntry(hand, menu, entry)) << entry.toStdString();
            const auto exit = userMenuEntry(hand, menu, u"退出Sonvia"_s);
            ASSERT_TRUE(exit);
            ASSERT_TRUE(hand.clickAt(*exit));
        } else {
            signal(SIGTERM);
        }
        ASSERT_TRUE(ended()) << "the program did not end";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(cached));
    }
}

// A second SIGTERM while the first one's exit cleans a large cache: the process ends at once by
// the signal, the cleaning left unfinished.
TEST_F(QuitEndToEnd, ASecondSigtermDuringTheExitEndsTheProcessAtOnce)
{
    const QString audio = appCacheFolder(dir.path(), u"audio"_s);
    const int songs = 8000;
    for (int i = 0; i < songs; ++i) {
        const QString folder = audio + u"/%1"_s.arg(100000 + i);
        QDir().mkpath(folder);
        QFile f(folder + u"/audio_sq"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a");
    }
    const auto left = [&] { return int(QDir(audio).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); };
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
    const int before = left();
    signal(SIGTERM);
    // The exit has begun once the cleaning has taken the first songs away.
    QElapsedTimer t;
    t.start();
    while (left() >= before && t.elapsed() < 20000)
        QThread::msleep(2);
    signal(SIGTERM);
    ASSERT_TRUE(ended(10000)) << "the program did not end";
    EXPECT_EQ(app.exitStatus(), QProcess::CrashExit);
    EXPECT_GT(left(), 0) << "the exit ran to its end";
}

// A window resized by the user and the session logged out at once: the next start opens the
// window at that size (the size is written at the exit, not only some time after the resize).
TEST_F(QuitEndToEnd, AWindowSizeSetJustBeforeTheSigtermIsThereAtTheNextStart)
{
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
        ASSERT_TRUE(userResizeWindow(hand, QString(), 1111, 777));
        signal(SIGTERM);
        ASSERT_TRUE(ended()) << "the program did not end";
        EXPECT_EQ(app.exitCode(), 0);
    }
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
    const QRect window = userWindowRect(hand);
    EXPECT_EQ(window.size(), QSize(1111, 777));
}

} // namespace
