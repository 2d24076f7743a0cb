// The real program: asking before the browser opens a link shows the link's address, also when
// the link comes with a label of its own (the chat group's number on the about page).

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

TEST_F(LaunchUrlEndToEnd, LabelledLinkStillShowsItsAddress)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"关于"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"关于"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"内测交流群（QQ）"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"内测交流群（QQ）"_s));
    ASSERT_TRUE(userStill(hand, u"即将跳转浏览器访问"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"群号："_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"https://sonvia.example/group/"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"取消"_s));
    EXPECT_TRUE(hand.gone(u"即将跳转浏览器访问"_s)) << hand.texts().toStdString();
}

} // namespace
