// Two real programs on loopback addresses of their own, each on a display server of its own. On
// the first, with the mouse: the LAN devices page (the home tab's entry) lists the second, whose
// " 控制 " button opens the remote-control page of the second; back on the list, the LAN
// notification's sheet (the message panel) lists it too, and its " 控制 " button closes the sheet
// and opens the control page again.

#include "app_process.h"
#include "lan_signed_in_home.h"
#include "user_steps.h"

#include "support/maker_server_stub.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Asks until the answer (starting with `prefix`) holds `want`; the last answer.
QString lanClickAsk(UserHand &hand, const QString &command, const QString &prefix, const QString &want, int ms)
{
    return userAskUntil(hand, command, prefix, [&](const QString &line) { return line.contains(want); }, ms, 300);
}

} // namespace

TEST(LanControlClickEndToEnd, TheControlButtonsOfTheDeviceListsOpenTheRemoteControlPage)
{
    MakerServerStub maker;
    TempDataDir dirA, dirB;
    lanSignedInHome(dirA.path() + u"/home"_s, maker);
    lanControlledHome(dirB.path() + u"/home"_s);

    UserDisplay displayA, displayB;
    QProcess a, b;
    ASSERT_EQ(lanStartPair(a, dirA.path(), displayA, b, dirB.path(), displayB), "");
    UserHand hand(a, displayA);
    // The home tab's LAN entry is for signed-in users; signing in is where this test starts from.
    ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();

    // The home tab's entry opens the devices page.
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"共享与控制"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/plugins/lanServer"_s).toStdString(), "route /plugins/lanServer");

    // The second program's row, which this user may control, and its button.
    ASSERT_TRUE(hand.find(u"被控设备"_s, 90000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"可用"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"控制"_s)) << hand.texts().toStdString();
    const std::string control = "route /plugins/lanServer/control";
    EXPECT_EQ(userRoute(hand, u"/plugins/lanServer/control"_s, 20000).toStdString(), control) << hand.texts().toStdString();
    EXPECT_TRUE(lanClickAsk(hand, u"lanpages remote"_s, u"lanpages remote"_s, u"connected=1"_s, 30000).contains(u"connected=1"_s));
    // The picture is taken once the route's cross-fade has ended.
    EXPECT_TRUE(lanClickAsk(hand, u"ui role routeTransition"_s, u"ui "_s, u"ui none"_s, 10000).startsWith(u"ui none"_s));
    {
        const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/lan_remote_from_devices.png"_s;
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
    }

    // Back on the devices page; the LAN notification's sheet has the same button.
    ASSERT_TRUE(userClickRole(hand, u"backBtn"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/plugins/lanServer"_s).toStdString(), "route /plugins/lanServer");
    ASSERT_TRUE(userClickRole(hand, u"msgTab"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"已连接"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"控制"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/plugins/lanServer/control"_s, 20000).toStdString(), control) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"已连接"_s)) << hand.texts().toStdString();

    appQuit(b);
    appQuit(a);
}
