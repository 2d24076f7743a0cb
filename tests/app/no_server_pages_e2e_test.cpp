// The real program on a home after its first run with no server set: the notice button of the
// narrow window's tabs, tapped by the user, sends nothing, says no server is set and opens the
// server setting page; the download page, opened from the greeting, says no server is set too.

#include "app_process.h"
#include "player_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NoServerPagesEndToEnd = UserAppTest;

TEST_F(NoServerPagesEndToEnd, TheNoticeButtonSaysNoServerAndOpensTheServerSetting)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    const QString guardLog = dir.path() + u"/network-guard.log"_s;
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_NETWORK_GUARD_LOG="_s + guardLog}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.staysShown(u"歌单"_s)) << hand.texts().toStdString();
    // The button sits in the narrow window's top bar.
    ASSERT_TRUE(userResizeWindow(hand, u"歌单"_s, 400, 700)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();

    ASSERT_TRUE(userClickRole(hand, u"noticeBtn"_s)) << hand.texts().toStdString();
    // The toast passes: seen while it shows.
    EXPECT_TRUE(hand.find(u"未设置服务器"_s, 5000).has_value()) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/setting/hideSetting/serverNetworkSetting"_s),
              u"route /setting/hideSetting/serverNetworkSetting"_s);
    EXPECT_TRUE(hand.staysShown(u"自定义服务器"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.texts().contains(u"暂无新通知"_s)) << hand.texts().toStdString();

    QFile f(guardLog);
    EXPECT_EQ(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString(), QString());
}

TEST_F(NoServerPagesEndToEnd, TheDownloadPageSaysNoServerIsSet)
{
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.staysShown(u"同意并进入"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"同意并进入"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(u"开始使用"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.wheelUntilWhole(u"多系统平台支持"_s) && userClick(hand, u"多系统平台支持"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/serverManage/app/download"_s), u"route /serverManage/app/download"_s);
    ASSERT_TRUE(hand.staysShown(u"• 未设置服务器，点击前往设置"_s)) << hand.texts().toStdString();
    userKeepShot(hand, u"no_server_download"_s);
    ASSERT_TRUE(userClick(hand, u"• 未设置服务器，点击前往设置"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/setting/hideSetting/serverNetworkSetting"_s),
              u"route /setting/hideSetting/serverNetworkSetting"_s);
}

} // namespace
