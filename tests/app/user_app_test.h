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

// A case run in each theme: `day` presses F12 on the main screen first (the program starts in the
// night theme).
struct UserThemeCase
{
    const char *name;
    bool day;
};

inline auto userThemeCases() { return ::testing::Values(UserThemeCase{"Night", false}, UserThemeCase{"Day", true}); }

// A case run in the smallest, the default and a large window.
struct UserWindowCase
{
    const char *name;
    int width;
    int height;
};

inline auto userWindowCases()
{
    return ::testing::Values(UserWindowCase{"Small", 400, 400}, UserWindowCase{"Default", 960, 540},
                             UserWindowCase{"Large", 1920, 1080});
}

// Names a parameterised case by its `name`.
struct UserCaseName
{
    template<typename Info>
    std::string operator()(const Info &info) const
    {
        return std::string(info.param.name);
    }
};

} // namespace sonvia::test
