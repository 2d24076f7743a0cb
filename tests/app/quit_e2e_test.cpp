// The real program quits through its own exit however the user or the session ends it: the tray's
// exit entry and the session's SIGTERM (logout) both run the clean-on-exit choice and keep what
// the program writes at its end.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// First run done, nothing to play, the clean-on-exit choice "all" (row 1220003, code 2).
void prepareQuitDatabase(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto rows = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(u"2"_s, 1220003));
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
        cached = dir.writeFile(u"tmp/sonapp/audio/4242/audio_sq"_s, QByteArray(1000, 'a'));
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

// The tray's 退出Sonvia and the session's SIGTERM: each a clean end (status 0) after the choice
// to clean every cache at exit has run.
TEST_F(QuitEndToEnd, EveryQuitRunsTheCleanOnExitChoice)
{
    for (const bool fromTray : {true, false}) {
        SCOPED_TRACE(fromTray ? "tray exit" : "SIGTERM");
        cached = dir.writeFile(u"tmp/sonapp/audio/4242/audio_sq"_s, QByteArray(1000, 'a'));
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
        UserHand hand(app, display);
        ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
        ASSERT_TRUE(QFileInfo::exists(cached));
        if (fromTray)
            ASSERT_TRUE(userTrayEntry(hand, u"退出Sonvia"_s));
        else
            signal(SIGTERM);
        ASSERT_TRUE(ended()) << "the program did not end";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(cached));
    }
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
