#pragma once
// A test of the real program acted on by a user's hand: a data folder, a private X server and the
// program's process, quit at the end. Skipped where Xvfb or xdotool is missing.

#include "app_process.h"
#include "support/temp_dir.h"
#include "user_hand.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace sonvia::test {

class UserAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/deps.sh)";
        ASSERT_TRUE(display.start());
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning)
            appQuit(app);
    }
    TempDataDir dir;
    UserDisplay display;
    QProcess app;
};

} // namespace sonvia::test
