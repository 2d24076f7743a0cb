// The real program in the minimum window (400×400), made so by the user dragging its border: an
// open pick-a-playlist sheet takes its place in the smaller window and stacks its parts (the
// favourites card whole, not squeezed beside the list; the body scrolls to the rest), and the LAN
// devices page shows its column, which scrolls down to the scan button, drawn whole, under its
// first card, whose long title wraps.

#include "app_process.h"
#include "user_app_test.h"
#include "lan_signed_in_home.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "lan/lan_server_config.h"
#include "lan/lan_settings.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class NarrowWindowEndToEnd : public UserAppTest
{
    friend void openLanDevicesPage(NarrowWindowEndToEnd &t, MakerServerStub &maker, const std::optional<QString> &viewName);
};

TEST_F(NarrowWindowEndToEnd, PickPlaylistSheetStacksItsPartsWhenTheWindowNarrows)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString music = dir.path() + u"/music"_s;
    ASSERT_FALSE(makeMedia(music, scannableSong(u"narrow.mp3"_s, {{u"title"_s, u"NarrowSong"_s}})).isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userScanLibrary(hand, music, u"NarrowSong"_s)) << hand.texts().toStdString();
    const auto song = userStill(hand, u"NarrowSong"_s);
    ASSERT_TRUE(song) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*song, 3));
    ASSERT_TRUE(userClick(hand, u"添加到其他歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"『1首』添加到歌单"_s)) << hand.texts().toStdString();
    // The user narrows the window with the sheet open.
    ASSERT_TRUE(userResizeWindow(hand, u"『1首』添加到歌单"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, u"『1首』添加到歌单"_s)) << hand.texts().toStdString();
    // The card's title and its menu button, not squeezed by a half of the sheet.
    EXPECT_TRUE(hand.findWhole(u"我喜欢的音乐"_s)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findRoleWhole(u"favoryMenu"_s)) << hand.cutTexts().toStdString();
    // The sheet's body scrolls (the wheel over the card and the kind switch, not over the list,
    // which scrolls its own rows): under the card, the switch and the empty list's button.
    auto reveal = [&hand](const QString &text) {
        for (int i = 0; i < 20; ++i) {
            if (hand.findWhole(text, 300))
                return true;
            auto over = hand.find(u"创建的歌单"_s, 300);
            if (!over)
                over = hand.find(u"我喜欢的音乐"_s, 300);
            if (over)
                hand.wheel(*over, 1);
        }
        return false;
    };
    EXPECT_TRUE(reveal(u"创建的歌单"_s)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"本地歌单"_s)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(reveal(u"创建本地歌单"_s)) << hand.cutTexts().toStdString();
}

// A home signed in on the maker's server stub with the LAN plugin installed (as the plugin page
// leaves it) and, when given, this device's name as the LAN settings keep it; the program started
// on it and gone from the home tab to the LAN devices page.
void openLanDevicesPage(NarrowWindowEndToEnd &t, MakerServerStub &maker, const std::optional<QString> &viewName)
{
    lanSignedInHome(t.dir.path() + u"/home"_s, maker, [&] {
        if (viewName) {
            LanServerConfig_c config;
            config.viewName = viewName;
            SnvDataBase::setSingleSync(SnvSingleValue(config.toJsonStr()), SnvLanSettings_c::rowKey);
        }
    });

    ASSERT_TRUE(appStartOn(t.app, t.dir.path(), t.display));
    UserHand hand(t.app, t.display);
    ASSERT_TRUE(userClick(hand, u"登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userSignInByPassword(hand, u"ada@example.org"_s, u"lovelace_1815"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"共享与控制"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/lanServer"_s), u"route /plugins/lanServer"_s) << hand.texts().toStdString();
}

TEST_F(NarrowWindowEndToEnd, LanDevicesPageScrollsToItsWholeScanButton)
{
    MakerServerStub maker;
    openLanDevicesPage(*this, maker, std::nullopt);
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(userResizeWindow(hand, u"使用帮助"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();

    // The note's buttons whole at the top; the list's scan button reached by the wheel, whole.
    ASSERT_TRUE(userStill(hand, u"使用帮助"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"使用帮助"_s)) << hand.cutTexts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"扫描附近设备"_s, 2)) << hand.texts().toStdString();
    // Shown at the edge first: the wheel goes on until the button stands whole.
    for (int i = 0; i < 10 && !hand.findWhole(u"扫描附近设备"_s, 300); ++i) {
        if (const auto at = hand.find(u"扫描附近设备"_s, 300))
            hand.wheel(*at, 2);
        QThread::msleep(200);
    }
    const auto scan = userStill(hand, u"扫描附近设备"_s);
    ASSERT_TRUE(scan) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"扫描附近设备"_s)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findRoleWhole(u"lanDevicesScan"_s)) << hand.cutTexts().toStdString();
}

// A long device name, the title of the page's first card, wraps onto a second line instead of
// ending in "…", in the default window and in the minimum one.
TEST_F(NarrowWindowEndToEnd, LanDevicesCardTitleWrapsWhole)
{
    const QString name = u"书房里那台很旧很旧的台式电脑和它旁边的两个老音箱们"_s;
    MakerServerStub maker;
    openLanDevicesPage(*this, maker, name);
    if (HasFatalFailure())
        return;
    UserHand hand(app, display);
    ASSERT_TRUE(userResizeWindow(hand, u"使用帮助"_s, 960, 540)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, name)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(name)) << hand.cutTexts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"使用帮助"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userStill(hand, name)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findWhole(name)) << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findWhole(u"使用帮助"_s)) << hand.cutTexts().toStdString();
}

} // namespace
