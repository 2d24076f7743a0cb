// The real program with a signed-in user on the maker's server stub and the AliDrive plugin
// installed, no drive account bound: in the minimum window (400×400) and the default one, made so
// by the user dragging the window's border, the drive's setting page shows its bind button's
// label "扫码绑定账号" whole.

#include "ali_drive_home.h"
#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBindPassword = u"lovelace_1815"_s;

using DriveSettingSmallWindowEndToEnd = UserAppTest;

TEST_F(DriveSettingSmallWindowEndToEnd, BindButtonLabelIsWholeInSmallWindows)
{
    MakerServerStub maker;
    MakerStubAccount ada;
    ada.uid = 12;
    ada.name = u"ada"_s;
    ada.email = u"ada@example.org"_s;
    ada.password = kBindPassword;
    maker.addAccount(ada);
    aliDrivePluginHome(dir.path() + u"/home"_s, maker.prefix());

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userSignInByPassword(hand, u"ada@example.org"_s, kBindPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"阿里云盘"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"扫码绑定账号"_s, false, 30000)) << hand.texts().toStdString();

    for (const QSize size : {QSize(400, 400), QSize(960, 540)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(userResizeWindow(hand, u"扫码绑定账号"_s, size.width(), size.height()))
            << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
        // The wheel over the button brings it whole into the page's view.
        bool whole = false;
        for (int turn = 0; turn < 10 && !whole; ++turn) {
            whole = hand.findWhole(u"扫码绑定账号"_s, 500);
            const auto at = whole ? std::nullopt : hand.find(u"扫码绑定账号"_s, 2000);
            if (at)
                hand.wheel(*at, 1);
        }
        EXPECT_TRUE(whole) << hand.cutTexts().toStdString();
    }
}

} // namespace
