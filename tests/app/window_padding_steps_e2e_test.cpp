// The real program: taps on a step button of the window size page, faster than the page rebuilds,
// each count.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class WindowPaddingStepsEndToEnd : public UserAppTest
{
};

TEST_F(WindowPaddingStepsEndToEnd, QuickTapsOnPlusEachAddOneStep)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"屏幕缩放与边距调整"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"屏幕缩放与边距调整"_s));
    ASSERT_EQ(userRoute(hand, u"/setting/ui/windowPadding"_s), u"route /setting/ui/windowPadding"_s);
    ASSERT_TRUE(userStill(hand, u"stepPlus"_s, true)) << hand.texts().toStdString();
    // Quick taps at one place: each moves the page by a few pixels only.
    const auto plus = hand.findRole(u"stepPlus"_s, 5000);
    ASSERT_TRUE(plus) << hand.texts().toStdString();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(hand.clickAt(*plus));
    EXPECT_TRUE(hand.find(u"4 %"_s, 10000)) << hand.texts().toStdString();
    QThread::msleep(1500);
    EXPECT_TRUE(hand.find(u"4 %"_s, 2000)) << hand.texts().toStdString();
}

} // namespace
