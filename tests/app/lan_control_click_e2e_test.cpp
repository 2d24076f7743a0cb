// Two real programs on loopback addresses of their own, each on a display server of its own. On
// the first, with the mouse: the LAN devices page (the home tab's entry) lists the second, whose
// " 控制 " button opens the remote-control page of the second; back on the list, the LAN
// notification's sheet (the message panel) lists it too, and its " 控制 " button closes the sheet
// and opens the control page again.

#include "app_process.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "lan/lan_server_config.h"
#include "support/maker_server_stub.h"
#include "support/temp_dir.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QCoro::Task<> lanClickStorePlugin(JsonNode_c item)
{
    auto set = SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 11));
    co_await std::move(set);
}

const QString kLanClickPassword = u"lovelace_1815"_s;

// A home past its first run with the LAN plugin installed, on the maker's server at `prefix`
// (none: the default); with `publicControl` anybody may control that program.
void lanClickPrepare(const QString &home, bool publicControl, const QString &prefix = QString())
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    if (!prefix.isEmpty()) {
        const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                                 {u"host"_s, u"127.0.0.1"_s}};
        SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))),
                                   1200007);
    }
    JsonNode_c item = JsonNode_c::object();
    item.insert(u"tag"_s, 11);
    item.insert(u"name"_s, u"共享与控制"_s);
    item.insert(u"version"_s, 10000);
    item.insert(u"isInstalled"_s, true);
    QCoro::waitFor(lanClickStorePlugin(item));
    if (publicControl) {
        LanServerConfig_c c;
        c.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
        c.viewName = u"被控设备"_s;
        SnvDataBase::setSingleSync(SnvSingleValue(c.toJsonStr()), 1230009);
    }
    SnvDataBase::closeForTests();
}

QStringList lanClickEnv(const QString &dir, const QString &address, quint16 udpPort)
{
    const QString home = dir + u"/home"_s;
    return {u"SONVIA_LAN_BIND="_s + address,
            u"SONVIA_LAN_UDP_PORT="_s + QString::number(udpPort),
            u"SONVIA_LAN_TARGETS=127.0.0.1,127.0.0.2"_s,
            u"SONVIA_TESTING=1"_s,
            u"HOME="_s + home,
            u"XDG_DATA_HOME="_s + home + u"/.local/share"_s,
            u"XDG_CONFIG_HOME="_s + home + u"/.config"_s,
            u"XDG_CACHE_HOME="_s + home + u"/.cache"_s};
}

quint16 lanClickFreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Asks until the answer (starting with `prefix`) holds `want`; the last answer.
QString lanClickAsk(UserHand &hand, const QString &command, const QString &prefix, const QString &want, int ms)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(command, prefix);
        if (line.contains(want))
            return line;
        QThread::msleep(300);
    }
    return line;
}

} // namespace

TEST(LanControlClickEndToEnd, TheControlButtonsOfTheDeviceListsOpenTheRemoteControlPage)
{
    MakerServerStub maker;
    MakerStubAccount ada;
    ada.uid = 12;
    ada.name = u"ada"_s;
    ada.email = u"ada@example.org"_s;
    ada.password = kLanClickPassword;
    maker.addAccount(ada);
    TempDataDir dirA, dirB;
    lanClickPrepare(dirA.path() + u"/home"_s, false, maker.prefix());
    lanClickPrepare(dirB.path() + u"/home"_s, true);
    const quint16 udp = lanClickFreeUdpPort();

    UserDisplay displayA, displayB;
    ASSERT_TRUE(displayA.start());
    ASSERT_TRUE(displayB.start());
    QProcess a, b;
    ASSERT_TRUE(appStartOn(a, dirA.path(), displayA, {}, lanClickEnv(dirA.path(), u"127.0.0.1"_s, udp)))
        << a.readAllStandardError().toStdString();
    ASSERT_TRUE(appStartOn(b, dirB.path(), displayB, {}, lanClickEnv(dirB.path(), u"127.0.0.2"_s, udp)))
        << b.readAllStandardError().toStdString();
    UserHand hand(a, displayA);
    // The home tab's LAN entry is for signed-in users; signing in is where this test starts from.
    ASSERT_TRUE(userClick(hand, u"登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userSignInByPassword(hand, ada.email, kLanClickPassword)) << hand.texts().toStdString();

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
