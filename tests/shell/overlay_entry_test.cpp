#include "shell/process_entry.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ProcessEntry, OverlayOnlyForAnExactArgument)
{
    EXPECT_TRUE(ProcessEntry_c::isOverlayProcess({u"overlayzq"_s, u"41234"_s}));
    EXPECT_TRUE(ProcessEntry_c::isOverlayProcess({u"--x"_s, u"overlayzq"_s}));
    EXPECT_FALSE(ProcessEntry_c::isOverlayProcess({u"/music/overlayzq.mp3"_s}));
    EXPECT_FALSE(ProcessEntry_c::isOverlayProcess({u"OVERLAYZQ"_s}));
    EXPECT_FALSE(ProcessEntry_c::isOverlayProcess({}));
}

// A newer overlay process makes the running one quit; the newer one stays.
TEST(ProcessEntry, NewerOverlayProcessReplacesTheRunningOne)
{
    sonvia::test::TempDataDir dir;
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QString::fromUtf8(SONVIA_EXE), {u"overlayzq"_s, u"41234"_s});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Give it time to take its key.
    EXPECT_FALSE(first.waitForFinished(1500));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QString::fromUtf8(SONVIA_EXE), {u"overlayzq"_s, u"41235"_s});
    ASSERT_TRUE(second.waitForStarted(10000));
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.state(), QProcess::Running);
    second.kill();
    second.waitForFinished(10000);
}

} // namespace
