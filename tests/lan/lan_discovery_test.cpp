// Discovery: the datagram's wire form, the targets found from the interfaces, the peers map fed
// by datagrams, and two servers finding each other over loopback UDP.

#include "lan/udp_client_cast.h"

#include "lan_test_server.h"
#include "support/run_task.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

TEST(LanDatagram, WireFormKeepsItsKeyOrderAndReadsBack)
{
    auto m = MyUDPBroadcastMsg_c::msg(11, u"{\"uid\":1}"_s, u"abc"_s, 4567, 17777);
    EXPECT_EQ(m.toJsonStr(), uR"({"clientId":"abc","appType":1,"version":12,"udpPort":17777,"httpPort":4567,"cmd":11,"data":"{\"uid\":1}"})"_s);
    m.data.reset();
    EXPECT_FALSE(m.toJsonStr().contains(u"data"_s));
    const auto back = MyUDPBroadcastMsg_c::fromBytes(m.toBytes());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->clientId, u"abc"_s);
    EXPECT_EQ(back->httpPort, 4567);
    EXPECT_EQ(back->cmd, 11);
    EXPECT_TRUE(back->ip.isEmpty());
}

TEST(LanDatagram, MalformedDatagramsAreRejected)
{
    const char *bad[] = {
        "", "not json", "[1]", "\"text\"", R"({"clientId": 5})", R"({"appType": "1"})", R"({"httpPort": 1.5})",
        R"({"version": null})", R"({"cmd": "11"})", R"({"data": {"uid": 1}})", R"({"udpPort": true})",
        "\xff\xfe{}",
    };
    for (const char *b : bad)
        EXPECT_FALSE(MyUDPBroadcastMsg_c::fromBytes(QByteArray(b))) << b;
    const auto defaults = MyUDPBroadcastMsg_c::fromBytes("{}");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->clientId, QString());
    EXPECT_EQ(defaults->version, -1);
    EXPECT_EQ(defaults->cmd, 1);
    EXPECT_EQ(defaults->httpPort, 0);
    EXPECT_FALSE(defaults->isAvailable());
}

TEST(LanDatagram, DeviceInfoIsWrittenInOrderAndReadIntoAPeer)
{
    LanSelfInfo_c info;
    info.uid = 1000007;
    info.name = u"小明"_s;
    info.viewName = u"Win ming"_s;
    info.platform = u"linux"_s;
    info.lanServerType = MyLanServerType_e::OnlyIn;
    info.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    const QString text = MyUDPBroadcastMsg_c::buildSelfInfoString(info);
    EXPECT_EQ(text, uR"({"uid":1000007,"name":"小明","viewName":"Win ming","platform":"linux","lanServerType":3,"acceptRemoteCtrl":3})"_s);

    MyAvailableLanClient_c peer;
    MyUDPBroadcastMsg_c::fromSelfInfo(QJsonDocument::fromJson(text.toUtf8()).object(), peer);
    EXPECT_EQ(peer.uid, 1000007);
    EXPECT_EQ(peer.name, u"小明"_s);
    EXPECT_EQ(peer.lanServerType, MyLanServerType_e::OnlyIn);
    EXPECT_EQ(peer.acceptRemoteCtrl, LanServerConfig_AcceptRemoteCtrl_e::Public);
    // Wrong types and codes outside 1..3 leave the fields as they were.
    MyUDPBroadcastMsg_c::fromSelfInfo(
        QJsonDocument::fromJson(R"({"uid":"9","name":7,"lanServerType":4,"acceptRemoteCtrl":0})").object(), peer);
    EXPECT_EQ(peer.uid, 1000007);
    EXPECT_EQ(peer.name, u"小明"_s);
    EXPECT_EQ(peer.lanServerType, MyLanServerType_e::OnlyIn);
    EXPECT_EQ(peer.acceptRemoteCtrl, LanServerConfig_AcceptRemoteCtrl_e::Public);
}

std::unique_ptr<_UDPClientCast_c> lanLoopbackSocket()
{
    SnvLanNetOptions_c o;
    o.bindAddress = QHostAddress(QHostAddress::LocalHost);
    o.udpPort = 0;
    o.fixedTargets = QStringList{u"127.0.0.1"_s};
    return _UDPClientCast_c::create(o);
}

TEST(LanTargets, DirectedBroadcastsAndGatewaysOfPrivateNetworks)
{
    auto udp = lanLoopbackSocket();
    ASSERT_TRUE(udp);
    struct Case
    {
        const char *ip, *mask, *gateway;
        QStringList want;
    } cases[] = {
        {"172.40.1.5", "255.255.0.0", "", {u"172.40.255.255"_s}},
        {"172.15.1.5", "255.255.0.0", "", {}},
        {"192.168.1.5", "255.255.255.0", "192.168.1.1", {u"192.168.1.255"_s, u"192.168.1.1"_s}},
        {"10.2.3.4", "255.0.0.0", "0.0.0.0", {u"10.255.255.255"_s}},
        {"169.254.3.3", "255.255.0.0", "169.254.0.1", {}},
        {"10.0.0.3", "255.0.0.0", "127.0.0.1", {u"10.255.255.255"_s}},
        // A public gateway counts even on a public address.
        {"8.8.4.4", "255.255.255.0", "8.8.4.1", {u"8.8.4.1"_s}},
        {"192.168.1.5", "not a mask", "", {}},
    };
    for (const Case &c : cases) {
        udp->targets.clear();
        udp->onScan_append(QString::fromLatin1(c.ip), QString::fromLatin1(c.mask), QString::fromLatin1(c.gateway));
        EXPECT_EQ(udp->targets, c.want) << c.ip << " " << c.gateway;
    }
}

TEST(LanTargets, AnAddressTheServiceMissedIsTakenAsASlash24)
{
    auto udp = lanLoopbackSocket();
    ASSERT_TRUE(udp);
    NetworkDevice dev{u"eth0"_s, 2, {{u"192.168.1.5"_s, u"255.255.255.0"_s, u"192.168.1.1"_s}}};
    udp->onScan({dev}, {u"192.168.1.5"_s, u"192.168.7.20"_s, u"fe80::1"_s, u"2001:db8::5"_s});
    EXPECT_EQ(udp->targets, (QStringList{u"192.168.1.255"_s, u"192.168.1.1"_s, u"192.168.7.255"_s, u"192.168.7.1"_s}));
}

TEST(LanTargets, TheRouteTableGivesEachInterfaceItsDefaultGateway)
{
    const QString table = u"Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
                          u"eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\n"
                          u"eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n"_s;
    const auto g = ShowNetworkInterfaceInfo::parseRouteTable(table);
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0].first, u"eth0"_s);
    EXPECT_EQ(g[0].second, u"192.168.1.1"_s);
}

MyUDPBroadcastMsg_c lanPeerMsg(const QString &id, const QString &ip, int cmd, std::optional<QString> data = std::nullopt)
{
    auto m = MyUDPBroadcastMsg_c::msg(cmd, std::move(data), id, 5000, 17777);
    m.ip = ip;
    return m;
}

TEST(LanPeers, DatagramsAddAndRefreshPeers)
{
    LanTestServer t;
    SnvNetServerExt &s = t.server;
    QSignalSpy stored(&s, &SnvNetServer_c::availClientsChanged);

    // A greeting: stored, then answered at its sender with an announcement, then its info read.
    s.handleDatagram(lanPeerMsg(u"peer-a"_s, u"192.168.1.20"_s, 11, uR"({"uid":5,"viewName":"A","acceptRemoteCtrl":3})"_s));
    ASSERT_EQ(s.availClientMap.size(), 1);
    EXPECT_EQ(stored.count(), 1);
    ASSERT_EQ(t.sent.size(), 1);
    EXPECT_EQ(t.sent[0].msg.cmd, 10);
    EXPECT_EQ(t.sent[0].address, u"192.168.1.20"_s);
    EXPECT_EQ(s.availClientMap[u"peer-a"_s].viewName, u"A"_s);
    EXPECT_EQ(s.availClientMap[u"peer-a"_s].acceptRemoteCtrl, LanServerConfig_AcceptRemoteCtrl_e::Public);

    // A second datagram from another address keeps the first address; without data the info stays.
    auto again = lanPeerMsg(u"peer-a"_s, u"192.168.1.99"_s, 10);
    again.httpPort = 6000;
    again.version = 3;
    s.handleDatagram(again);
    EXPECT_EQ(t.sent.size(), 1); // announcements are not answered
    const MyAvailableLanClient_c &a = s.availClientMap[u"peer-a"_s];
    EXPECT_EQ(a.ip, u"192.168.1.20"_s);
    EXPECT_EQ(a.httpPort, 6000);
    EXPECT_EQ(a.version, 12);
    EXPECT_EQ(a.viewName, u"A"_s);

    // cmd 1 (the default) refreshes and is not answered; no clientId is the empty id.
    s.handleDatagram(lanPeerMsg(QString(), u"192.168.1.30"_s, 1));
    EXPECT_EQ(t.sent.size(), 1);
    EXPECT_TRUE(s.availClientMap.contains(QString()));
    EXPECT_EQ(s.availClientOrder, (QStringList{u"peer-a"_s, QString()}));
    EXPECT_EQ(stored.count(), 3);
}

TEST(LanPeers, AvailabilityAndTheDisplayOrder)
{
    LanTestServer t;
    SnvNetServerExt &s = t.server;
    t.signedIn = 7;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto add = [&](const QString &id, const QString &ip, std::optional<qint64> uid, qint64 agoMs) {
        MyAvailableLanClient_c p;
        p.ip = ip;
        p.uid = uid;
        p.version = 12;
        p.lastSeen = QDateTime::fromMSecsSinceEpoch(now - agoMs);
        s.setAvailClient(id, p);
    };
    add(u"edge"_s, u"10.0.0.1"_s, 9, 420000 - 5000);
    add(u"gone"_s, u"10.0.0.2"_s, 7, 420001 + 60000);
    add(u"mine-old"_s, u"10.0.0.3"_s, 7, 50000);
    add(u"mine-new"_s, u"10.0.0.4"_s, 7, 1000);
    add(u"nouid"_s, u"10.0.0.5"_s, std::nullopt, 10);

    MyAvailableLanClient_c probe;
    probe.lastSeen = QDateTime::fromMSecsSinceEpoch(now - 420000);
    EXPECT_TRUE(probe.isAvailable(420000, std::nullopt, now));
    probe.lastSeen = QDateTime::fromMSecsSinceEpoch(now - 420001);
    EXPECT_FALSE(probe.isAvailable(420000, std::nullopt, now));
    probe.lastSeen = QDateTime::fromMSecsSinceEpoch(now);
    probe.version = 4;
    EXPECT_FALSE(probe.isAvailable(420000, 5, now));
    EXPECT_TRUE(probe.isAvailable(420000, 4, now));

    QStringList order;
    for (const auto &p : s.getAvailableClientViewList())
        order << p.ip;
    EXPECT_EQ(order, (QStringList{u"10.0.0.4"_s, u"10.0.0.3"_s, u"10.0.0.5"_s, u"10.0.0.1"_s}));
    // The silent peer stays in the map and is found by its address.
    EXPECT_EQ(s.findAvailClientByAddr(u"10.0.0.2"_s).size(), 1);

    // Signed out: the peers of the signed-out record's uid (-1) come first; no uid never does.
    t.signedIn.reset();
    add(u"signedout"_s, u"10.0.0.6"_s, -1, 100000);
    EXPECT_EQ(s.getAvailableClientViewList().first().ip, u"10.0.0.6"_s);

    EXPECT_EQ(SnvNetServer_c::appTypeToName(1), u"Sonvia"_s);
    EXPECT_EQ(SnvNetServer_c::appTypeToName(2), u"Orvex"_s);
    EXPECT_EQ(SnvNetServer_c::appTypeToName(9), u"未知(9)"_s);
    EXPECT_EQ(probe.getHttpUrl(u"/active"_s), u"http://:0/active"_s);
}

QList<QNetworkDatagram> lanReceive(QUdpSocket &sock, int want, int ms = 5000)
{
    QList<QNetworkDatagram> got;
    QElapsedTimer t;
    t.start();
    while (got.size() < want && t.elapsed() < ms) {
        if (!sock.hasPendingDatagrams())
            sock.waitForReadyRead(100);
        while (sock.hasPendingDatagrams())
            got.append(sock.receiveDatagram());
        QCoreApplication::processEvents();
    }
    return got;
}

// Over real loopback UDP: a scan greets the target, a greeting from another copy is stored and
// answered at its address, datagrams of this copy itself are ignored.
TEST(LanDiscoveryLoopback, ScanGreetsAndAnswersGreetings)
{
    QUdpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0));
    LanTestServer t;
    SnvNetServerExt &s = t.server;
    s.datagramSinkForTest = nullptr;
    s.options.sendPort = other.localPort();
    runTask(t.start());
    ASSERT_TRUE(s.isInit());
    ASSERT_NE(s.httpPort(), 0);
    ASSERT_TRUE(s.scanTimer);   // the plugin is on: scans run
    const auto first = lanReceive(other, 1);
    ASSERT_EQ(first.size(), 1);
    const auto greet = MyUDPBroadcastMsg_c::fromBytes(first[0].data());
    ASSERT_TRUE(greet);
    EXPECT_EQ(greet->cmd, 11);
    EXPECT_EQ(greet->httpPort, s.httpPort());
    EXPECT_EQ(greet->udpPort, s.udpPort());
    EXPECT_EQ(greet->clientId, u"self-id"_s);

    // Another copy greets: stored and answered with an announcement.
    auto hello = MyUDPBroadcastMsg_c::msg(11, uR"({"uid":3})"_s, u"other-id"_s, 4321, other.localPort());
    other.writeDatagram(hello.toBytes(), QHostAddress::LocalHost, s.udpPort());
    const auto answer = lanReceive(other, 1);
    ASSERT_EQ(answer.size(), 1);
    EXPECT_EQ(MyUDPBroadcastMsg_c::fromBytes(answer[0].data())->cmd, 10);
    ASSERT_TRUE(s.availClientMap.contains(u"other-id"_s));
    EXPECT_EQ(s.availClientMap[u"other-id"_s].ip, u"127.0.0.1"_s);
    EXPECT_EQ(s.availClientMap[u"other-id"_s].uid, 3);

    // Its own datagram and a datagram without ports are ignored.
    auto self = MyUDPBroadcastMsg_c::msg(11, std::nullopt, u"self-id"_s, 4321, 4321);
    other.writeDatagram(self.toBytes(), QHostAddress::LocalHost, s.udpPort());
    auto noPorts = MyUDPBroadcastMsg_c::msg(11, std::nullopt, u"x-id"_s, 0, 0);
    other.writeDatagram(noPorts.toBytes(), QHostAddress::LocalHost, s.udpPort());
    other.writeDatagram("garbage", QHostAddress::LocalHost, s.udpPort());
    EXPECT_TRUE(lanReceive(other, 1, 500).isEmpty());
    EXPECT_EQ(s.availClientMap.size(), 1);

    // A re-initialising scan forgets the peers and greets again.
    runTask(s.scanClient(true));
    EXPECT_TRUE(s.availClientMap.isEmpty());
    const auto again = lanReceive(other, 1);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(MyUDPBroadcastMsg_c::fromBytes(again[0].data())->cmd, 11);
}

TEST(LanDiscoveryLoopback, NothingIsSentWhileThePluginIsOff)
{
    QUdpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0));
    LanTestServer t;
    t.pluginOn = false;
    SnvNetServerExt &s = t.server;
    s.datagramSinkForTest = nullptr;
    s.options.sendPort = other.localPort();
    runTask(t.start());
    EXPECT_TRUE(s.isInit());
    EXPECT_FALSE(s.scanTimer);
    runTask(s.scanClient(true));
    EXPECT_FALSE(s.udpClient);
    EXPECT_TRUE(lanReceive(other, 1, 500).isEmpty());
}

} // namespace

namespace {

// The peer table's limits on a clock of the test's own.
struct LanFloodTest
{
    LanTestServer t;
    qint64 now = 1'700'000'000'000;
    LanFloodTest() { t.server.nowMsForTest = [this] { return now; }; }
    void announce(const QString &id, const QString &ip) { t.server.handleDatagram(lanPeerMsg(id, ip, 10)); }
};

} // namespace

TEST(LanPeers, OneSenderFillsAFewPlacesAtAGivenRate)
{
    LanFloodTest f;
    SnvNetServerExt &s = f.t.server;
    // Many ids from one address: only a device's room is taken.
    for (int i = 0; i < 100; ++i)
        f.announce(u"fake-"_s + QString::number(i), u"192.168.1.50"_s);
    EXPECT_EQ(s.availClientMap.size(), SnvNetServer_c::maxPeersPerAddress);
    // The sender's datagrams beyond its rate are dropped: a known peer is not even refreshed.
    const qint64 before = s.availClientMap[u"fake-0"_s].lastSeen.toMSecsSinceEpoch();
    f.now += 10;
    f.announce(u"fake-0"_s, u"192.168.1.50"_s);
    EXPECT_EQ(s.availClientMap[u"fake-0"_s].lastSeen.toMSecsSinceEpoch(), before);
    // A second later its window is open again; another sender was never held back.
    f.now += 1000;
    f.announce(u"fake-0"_s, u"192.168.1.50"_s);
    EXPECT_EQ(s.availClientMap[u"fake-0"_s].lastSeen.toMSecsSinceEpoch(), f.now);
    f.announce(u"phone"_s, u"192.168.1.60"_s);
    EXPECT_TRUE(s.availClientMap.contains(u"phone"_s));
}

TEST(LanPeers, TheTableIsCappedAndForgetsPeersNotHeardForLong)
{
    LanFloodTest f;
    SnvNetServerExt &s = f.t.server;
    const auto address = [](int i) { return u"10.0.%1.%2"_s.arg(i / 250).arg(i % 250 + 1); };
    for (int i = 0; i < SnvNetServer_c::maxPeers + 50; ++i)
        f.announce(u"peer-"_s + QString::number(i), address(i));
    EXPECT_EQ(s.availClientMap.size(), SnvNetServer_c::maxPeers);
    EXPECT_EQ(s.availClientOrder.size(), SnvNetServer_c::maxPeers);
    EXPECT_FALSE(s.availClientMap.contains(u"peer-"_s + QString::number(SnvNetServer_c::maxPeers)));

    // Half of them keep announcing; once the others were not heard for the limit, they go.
    f.now += MyAvailableLanClient_c::defaultNotifyTimeOutMs / 2;
    for (int i = 0; i < SnvNetServer_c::maxPeers / 2; ++i)
        f.announce(u"peer-"_s + QString::number(i), address(i));
    f.now += MyAvailableLanClient_c::defaultNotifyTimeOutMs / 2 + 1;
    // A new device finds room: the table drops the stale ones first.
    f.announce(u"newcomer"_s, u"192.168.9.9"_s);
    EXPECT_TRUE(s.availClientMap.contains(u"newcomer"_s));
    EXPECT_EQ(s.availClientMap.size(), SnvNetServer_c::maxPeers / 2 + 1);
    EXPECT_EQ(s.availClientOrder.size(), s.availClientMap.size());
    EXPECT_TRUE(s.availClientMap.contains(u"peer-0"_s));
    EXPECT_FALSE(s.availClientMap.contains(u"peer-"_s + QString::number(SnvNetServer_c::maxPeers - 1)));

    // Expiry alone (as at every scan) forgets whoever was not heard within the limit.
    f.now += MyAvailableLanClient_c::defaultNotifyTimeOutMs + 1;
    s.expirePeers();
    EXPECT_TRUE(s.availClientMap.isEmpty());
    EXPECT_TRUE(s.availClientOrder.isEmpty());
}
