// Two real programs on loopback addresses of their own, each on a desktop of its own. On the
// first, with the mouse: signed in, its LAN devices page lists the second (which lets anybody
// control it), whose control button opens the remote-control page; the page's menu opens the
// volume sheet, where a click on the app volume's bar at 30 % turns the second's volume down, and
// the speed sheet, where two steps up make the second play at 1.5; the page mirrors what the
// second reports back.

#include "app_process.h"
#include "lan_signed_in_home.h"
#include "player_steps.h"

#include "support/maker_server_stub.h"
#include "support/temp_dir.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Opens the remote page's menu and taps its row `title`, wheeling the menu's list until it shows.
bool lanPagesMenuRow(UserHand &hand, const QString &title)
{
    if (!userClickRole(hand, u"lanRemoteMenuBtn"_s))
        return false;
    const auto first = userStill(hand, u"快进快退"_s);
    if (!first)
        return false;
    for (int i = 0; i < 10 && !hand.find(title, 300); ++i)
        hand.wheel(*first, 2);
    return userClick(hand, title);
}

TEST(LanPagesEndToEnd, OneProgramControlsAnotherFromItsDevicesPage)
{
    MakerServerStub maker;
    TempDataDir dirA, dirB;
    lanSignedInHome(dirA.path() + u"/home"_s, maker);
    lanControlledHome(dirB.path() + u"/home"_s);
    UserDisplay displayA, displayB;
    QProcess a, b;
    ASSERT_EQ(lanStartPair(a, dirA.path(), displayA, b, dirB.path(), displayB), "");
    UserHand hand(a, displayA);
    UserHand second(b, displayB);

    // Signed in, the home tab's entry opens the devices page, which lists the second program.
    ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"共享与控制"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/lanServer"_s), u"route /plugins/lanServer"_s);
    ASSERT_TRUE(hand.find(u"被控设备"_s, 90000)) << hand.texts().toStdString();
    const QRegularExpression listed(u"^lanpages devices n=\\d+ .*127\\.0\\.0\\.2:\\d+:可用"_s);
    ASSERT_TRUE(userAskMatch(hand, u"lanpages devices"_s, u"lanpages devices"_s, listed, 30000).hasMatch());

    // Its control button opens the remote-control page, which mirrors the second's player.
    ASSERT_TRUE(userClick(hand, u"控制"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/lanServer/control"_s, 20000), u"route /plugins/lanServer/control"_s);
    const QRegularExpression connected(u"^lanpages remote connected=1 state=\\w+ volume=1 speed=1 "_s);
    ASSERT_TRUE(userAskMatch(hand, u"lanpages remote"_s, u"lanpages remote"_s, connected, 30000).hasMatch());

    // The menu's volume sheet: a click at 30 % of the app volume's bar.
    ASSERT_TRUE(lanPagesMenuRow(hand, u"音量"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"应用内音量"_s)) << hand.texts().toStdString();
    const QRect bar = userRoleRect(hand, u"moreVolumeBar"_s);
    ASSERT_TRUE(bar.isValid());
    ASSERT_TRUE(hand.clickAt(QPoint(bar.left() + bar.width() * 3 / 10, bar.center().y())));
    const QRegularExpression quieter(u"^lanpages player state=\\w+ volume=(0\\.[23]\\d*) speed=1$"_s);
    const auto volume = userAskMatch(second, u"lanpages player"_s, u"lanpages player"_s, quieter, 30000);
    ASSERT_TRUE(volume.hasMatch()) << second.ask(u"lanpages player"_s, u"lanpages player"_s).toStdString();
    EXPECT_NEAR(volume.captured(1).toDouble(), 0.3, 0.05);
    ASSERT_TRUE(hand.key(u"Escape"_s));
    ASSERT_TRUE(hand.gone(u"应用内音量"_s)) << hand.texts().toStdString();

    // The menu's speed sheet: two steps of 0.25 up.
    ASSERT_TRUE(lanPagesMenuRow(hand, u"播放速度"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"1.00"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"addtion"_s));
    ASSERT_TRUE(hand.staysShown(u"1.25"_s, 300)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"addtion"_s));
    ASSERT_TRUE(hand.staysShown(u"1.50"_s, 300)) << hand.texts().toStdString();
    const QRegularExpression faster(u"^lanpages player state=\\w+ volume=%1 speed=1\\.5$"_s.arg(
        QRegularExpression::escape(volume.captured(1))));
    EXPECT_TRUE(userAskMatch(second, u"lanpages player"_s, u"lanpages player"_s, faster, 30000).hasMatch())
        << second.ask(u"lanpages player"_s, u"lanpages player"_s).toStdString();

    // The page mirrors what the second program reports back.
    const QRegularExpression mirrored(u"^lanpages remote connected=1 state=\\w+ volume=%1 speed=1\\.5 "_s.arg(
        QRegularExpression::escape(volume.captured(1))));
    EXPECT_TRUE(userAskMatch(hand, u"lanpages remote"_s, u"lanpages remote"_s, mirrored, 30000).hasMatch())
        << hand.ask(u"lanpages remote"_s, u"lanpages remote"_s).toStdString();

    appQuit(b);
    appQuit(a);
}

} // namespace
