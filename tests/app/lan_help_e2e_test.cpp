// The real program with the LAN plugin installed, signed in on the maker's server stub: from the
// home tab the user opens the LAN devices page and its help button; the help sheet opens at its
// top, heading first.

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

class LanHelpEndToEnd : public UserAppTest
{
};

TEST_F(LanHelpEndToEnd, TheDevicesPageHelpButtonOpensTheHelpAtItsHeading)
{
    MakerServerStub maker;
    lanSignedInHome(dir.path() + u"/home"_s, maker);

    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    // The home tab's LAN entry is for signed-in users.
    ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"共享与控制"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/lanServer"_s), u"route /plugins/lanServer"_s) << hand.texts().toStdString();

    ASSERT_TRUE(userClickRole(hand, u"lanDevicesHelp"_s)) << hand.texts().toStdString();
    // The heading and the first line show without scrolling, once the sheet has risen.
    ASSERT_TRUE(userStill(hand, u"共享和控制"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"该功能用于支持局域网内不同设备互相控制"_s)) << hand.texts().toStdString();
    const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/lan_devices_help.png"_s;
    QDir().mkpath(QFileInfo(shot).path());
    EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
}

} // namespace
