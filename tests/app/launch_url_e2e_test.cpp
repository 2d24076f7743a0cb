// The real program: asking before the browser opens a link shows the link's address, and cancel
// leaves the browser closed. (A link with a label of its own, a song's video, shows both; the
// kit's popup tests cover that form.)

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class LaunchUrlEndToEnd : public UserAppTest
{
};

TEST_F(LaunchUrlEndToEnd, TheAlertShowsTheAddress)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主题"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"正在使用的字体是"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"正在使用的字体是"_s));
    ASSERT_TRUE(userStill(hand, u"即将跳转浏览器访问"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"字体官网"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"https://developer.huawei.com/consumer/cn/design/resource/"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"取消"_s));
    EXPECT_TRUE(hand.gone(u"即将跳转浏览器访问"_s)) << hand.texts().toStdString();
}

} // namespace
