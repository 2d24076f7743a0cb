// The real program in its smallest window (400 x 400): a sheet with a fixed-size body keeps its
// confirm button whole and in reach, the equaliser's title stays whole in its bar, and the LAN
// settings page shows each row's title and note whole, scrolling to the lower rows.

#include "app_process.h"
#include "user_app_test.h"
#include "lan_signed_in_home.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class SmallestWindowEndToEnd : public UserAppTest
{
};

TEST_F(SmallestWindowEndToEnd, ThemeTimeSheetConfirmsInTheSmallestWindow)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主题"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/theme"_s), u"route /setting/theme"_s);
    // The theme follows the time of day: the two start times show.
    ASSERT_TRUE(userClickRole(hand, u"MyDropdownButtonBase"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"跟随时间"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"18时,0分"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"18时,0分"_s, 400, 400));
    ASSERT_TRUE(userReveal(hand, u"18时,0分"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"18时,0分"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"切换夜间模式时间"_s)) << hand.texts().toStdString();

    // The wheels leave the confirm button whole; a turn of the hours and a tap on it set the time.
    EXPECT_TRUE(hand.findWhole(u"确定"_s)) << hand.cutTexts().toStdString();
    const auto hour = hand.find(u"18"_s, 5000);
    ASSERT_TRUE(hour) << hand.texts().toStdString();
    ASSERT_TRUE(hand.wheel(*hour, 1));
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"切换夜间模式时间"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findAny({u"17时,0分"_s, u"19时,0分"_s}, 6000)) << hand.texts().toStdString();
}

// The equaliser's preset bar keeps its title whole beside the preset button, help and switch.
TEST_F(SmallestWindowEndToEnd, EqualiserTitleIsWholeInTheSmallestWindow)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenEqualiser(hand, 400, 400)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findRoleWhole(u"eqTitle"_s)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findRoleWhole(u"eqPresetBtn"_s)) << hand.cutTexts().toStdString();
}

TEST_F(SmallestWindowEndToEnd, LanSettingsRowsAreWholeInTheSmallestWindow)
{
    MakerServerStub maker;
    lanSignedInHome(dir.path() + u"/home"_s, maker);

    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userSignInByPassword(hand, u"ada@example.org"_s, u"lovelace_1815"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"共享与控制"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/lanServer"_s), u"route /plugins/lanServer"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"lanDevicesSetting"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/lanServer/setting"_s), u"route /plugins/lanServer/setting"_s);
    ASSERT_TRUE(userResizeWindow(hand, u"本机名称"_s, 400, 400));
    ASSERT_TRUE(userStill(hand, u"本机名称"_s)) << hand.texts().toStdString();

    // Each title and note, brought into view by the wheel, is shown whole.
    const QStringList texts{u"本机名称"_s,
                            u"接受跨设备控制"_s,
                            u"允许局域网内的其他设备控制本机"_s,
                            u"本地歌曲共享"_s,
                            u"允许将本机的本地歌曲和缓存共享给其他设备播放"_s,
                            u"显示App内通知"_s,
                            u"方便点击通知查看和控制局域网内其他已连接的设备"_s};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(userReveal(hand, text, 2)) << hand.texts().toStdString();
        bool whole = hand.findWhole(text, 1500);
        for (int i = 0; i < 6 && !whole; ++i) {
            const auto at = hand.find(text, 1000);
            ASSERT_TRUE(at);
            hand.wheel(*at, 1);
            whole = hand.findWhole(text, 1500);
        }
        EXPECT_TRUE(whole) << hand.cutTexts().toStdString();
    }
    const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/lan_settings_400x400.png"_s;
    QDir().mkpath(QFileInfo(shot).path());
    EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
}

} // namespace
