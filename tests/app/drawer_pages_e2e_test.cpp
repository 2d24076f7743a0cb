// The real program under a user's mouse: a page opened from the side drawer leaves the drawer
// closed behind it, so back on the main screen the next click reaches the screen, not a drawer row.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct DrawerPageCase
{
    const char *name;
    QSize window;
    std::function<bool(UserHand &)> open; // from the open drawer
    const char16_t *route;
    const char16_t *back; // the page's back button
};

class DrawerPagesEndToEnd : public UserAppTest, public ::testing::WithParamInterface<DrawerPageCase>
{
};

TEST_P(DrawerPagesEndToEnd, TheDrawerIsClosedOnTheWayBack)
{
    const DrawerPageCase &c = GetParam();
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userResizeWindow(hand, u"主页"_s, c.window.width(), c.window.height()));
    ASSERT_TRUE(userClickRole(hand, u"drawerBtn"_s) && userStill(hand, u"悬浮歌词"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(c.open(hand)) << hand.texts().toStdString();
    const QString route = QString::fromUtf16(c.route);
    ASSERT_EQ(userRoute(hand, route), u"route "_s + route);
    ASSERT_TRUE(userClickRole(hand, QString::fromUtf16(c.back))) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/"_s), u"route /"_s);
    EXPECT_TRUE(hand.staysGone(u"悬浮歌词"_s)) << hand.texts().toStdString();
    // The main screen takes the click: its home tab's library row opens the library.
    ASSERT_TRUE(userClick(hand, u"主页"_s) && userClick(hand, u"本地歌曲"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/songs/local"_s).toStdString(), "route /songs/local");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, DrawerPagesEndToEnd,
    ::testing::Values(
        DrawerPageCase{"Settings", QSize(960, 540), [](UserHand &h) { return userClickRole(h, u"drawerSettingBtn"_s); }, u"/setting", u"backArea"},
        DrawerPageCase{"About", QSize(1920, 1080), [](UserHand &h) { return userClickDrawerRow(h, u"关于Sonvia"_s); },
                       u"/setting/about", u"backArea"},
        DrawerPageCase{"UserRow", QSize(400, 400), [](UserHand &h) { return userClick(h, u"点击登录账号"_s); }, u"/user/login",
                       u"loginBack"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
