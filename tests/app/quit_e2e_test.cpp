// The real program: the tray's exit runs the clean-on-exit choice before the process ends;
// SIGTERM ends it without.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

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

// Starts the program and waits for its ready line.
bool startQuitApp(QProcess &app, const TempDataDir &dir)
{
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), {});
    if (!app.waitForStarted(10000))
        return false;
    return !waitLine(app, u"ready "_s, 60000).isEmpty();
}

class QuitEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareQuitDatabase(dir.path() + u"/home"_s);
        cached = dir.writeFile(u"tmp/sonapp/audio/4242/audio_sq"_s, QByteArray(1000, 'a'));
    }
    TempDataDir dir;
    QString cached;
};

TEST_F(QuitEndToEnd, TrayExitCleansTheCacheAsChosen)
{
    QProcess app;
    ASSERT_TRUE(startQuitApp(app, dir)) << app.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(cached));
    app.write(QStringLiteral("tray 退出Sonvia\n").toUtf8());
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(cached));
}

TEST_F(QuitEndToEnd, SigtermLeavesTheCache)
{
    QProcess app;
    ASSERT_TRUE(startQuitApp(app, dir)) << app.readAllStandardError().toStdString();
    ::kill(pid_t(app.processId()), SIGTERM);
    if (!app.waitForFinished(20000)) {
        app.kill();
        app.waitForFinished(5000);
    }
    EXPECT_TRUE(QFileInfo::exists(cached));
}

} // namespace
