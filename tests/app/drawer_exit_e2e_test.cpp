// The real program: the drawer's exit confirm ends the program through its normal quit, cleaning
// the cache as chosen in the dialog.

#include "app_process.h"
#include "data/snv_database.h"
#include "user_app_test.h"
#include "user_steps.h"
#include "support/process_end.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Plants a cached audio file under the test's home, confirms the exit dialog by pointer, then
// checks how the process ended and that the file is gone.
class DrawerExitEndToEnd : public UserAppTest
{
};

TEST_F(DrawerExitEndToEnd, ExitConfirmCleansAsChosenAndEndsTheProgram)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    const QString cached = dir.writeFile(u"home/.cache/sonvia/sonapp/audio/4242/audio_sq"_s, QByteArray(1000, 'a'));
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userClickDrawerRow(hand, u"退出应用"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"退出应用?"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"全部"_s)) << hand.texts().toStdString();
    // Still present after "全部" is picked, so the absence checked at the end comes from confirming,
    // not from startup or the choice alone.
    ASSERT_TRUE(QFileInfo::exists(cached));
    ASSERT_TRUE(userClick(hand, u"退出应用"_s)) << hand.texts().toStdString();
    // QProcess gives a valid exit status and code only once the process has finished, so a timeout
    // stops the test here.
    ASSERT_TRUE(sonvia::test::ended(app, 20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(cached));
}

} // namespace
