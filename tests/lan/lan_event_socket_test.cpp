// The event socket: messages and their numbers, only admitted addresses connect, the whole state
// on connection in its order, changes to every controller, the server closing when the last
// controller leaves; and /connectEvent answering its port.

#include "lan/snv_event_socket.h"

#include "lan_test_server.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

TEST(LanEventMsg, TextFormAndReading)
{
    EXPECT_EQ((SnvEventSocketMsg_c{11, u"3"_s}).toJsonStr(), uR"({"cmd":11,"data":"3"})"_s);
    EXPECT_EQ((SnvEventSocketMsg_c{19, std::nullopt}).toJsonStr(), uR"({"cmd":19,"data":null})"_s);
    const auto m = SnvEventSocketMsg_c::tryFromJsonStr(uR"({"data":"x"})"_s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cmd, 1);
    EXPECT_FALSE(SnvEventSocketMsg_c::tryFromJsonStr(uR"({"cmd":"11"})"_s));
    EXPECT_FALSE(SnvEventSocketMsg_c::tryFromJsonStr(uR"({"cmd":11,"data":5})"_s));
    EXPECT_FALSE(SnvEventSocketMsg_c::tryFromJsonStr(u"hello"_s));
    EXPECT_EQ(snvEventNumberText(2), u"2.0"_s);
    EXPECT_EQ(snvEventNumberText(0.5), u"0.5"_s);
    EXPECT_EQ(snvEventNumberText(0.75), u"0.75"_s);
}

// A fake state: each cmd's data is "v<cmd>" until changed; `fire` reports a change.
struct FakeState
{
    QMap<int, std::optional<QString>> values;
    std::function<void(int)> changed;
    SnvLanStateSource_c saved;

    FakeState()
    {
        saved = SnvLanStateSource_c::to();
        SnvLanStateSource_c &s = SnvLanStateSource_c::to();
        s.current = [this](int cmd) -> std::optional<QString> {
            if (values.contains(cmd))
                return values[cmd];
            return u"v"_s + QString::number(cmd);
        };
        s.subscribe = [this](std::function<void(int)> cb) {
            changed = cb;
            return std::shared_ptr<void>(nullptr, [this](void *) { changed = nullptr; });
        };
    }
    ~FakeState() { SnvLanStateSource_c::to() = saved; }
    void fire(int cmd, std::optional<QString> v)
    {
        values[cmd] = std::move(v);
        if (changed)
            changed(cmd);
    }
};

// Reads framed messages from a socket.
QList<SnvEventSocketMsg_c> readFrames(QTcpSocket &s, int want, int ms = 5000)
{
    QList<SnvEventSocketMsg_c> out;
    QByteArray buf;
    QElapsedTimer t;
    t.start();
    while (out.size() < want && t.elapsed() < ms) {
        QCoreApplication::processEvents();
        if (s.bytesAvailable() == 0)
            s.waitForReadyRead(50);
        buf += s.readAll();
        while (buf.size() >= 4) {
            const quint32 n = (quint32(quint8(buf[0])) << 24) | (quint32(quint8(buf[1])) << 16)
                            | (quint32(quint8(buf[2])) << 8) | quint32(quint8(buf[3]));
            if (buf.size() < qsizetype(4 + n))
                break;
            if (auto m = SnvEventSocketMsg_c::tryFromJsonStr(QString::fromUtf8(buf.mid(4, n))))
                out.append(*m);
            buf.remove(0, 4 + n);
        }
    }
    return out;
}

bool connectFrom(QTcpSocket &s, const QString &local, quint16 port)
{
    if (!s.bind(QHostAddress(local), 0))
        return false;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(5000);
}

// A controller's ask for the event port.
SnvLanRequest_c connectEventFrom(const QString &address)
{
    SnvLanRequest_c r;
    r.method = u"GET"_s;
    r.path = u"/connectEvent"_s;
    r.remote = QHostAddress(address);
    return r;
}

void pumpUntil(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(LanEventSocket, ConnectEventOpensTheSocketForTheCallerOnly)
{
    FakeState state;
    LanTestServer t;
    t.config.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    const SnvLanRequest_c r = connectEventFrom(u"127.0.0.2"_s);
    const SnvLanAnswer_c a = runTask(t.server.onRequest(r));
    const QJsonObject o = QJsonDocument::fromJson(a.body).object();
    ASSERT_EQ(o.value(u"code"_s).toInt(), 2000);
    const int port = o.value(u"data"_s).toInt();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(t.server.eventSocket);
    // Asked again: the same port.
    const SnvLanAnswer_c again = runTask(t.server.onRequest(r));
    EXPECT_EQ(QJsonDocument::fromJson(again.body).object().value(u"data"_s).toInt(), port);

    // A connection from an address without an accepted /connectEvent is closed at once.
    QTcpSocket stranger;
    ASSERT_TRUE(connectFrom(stranger, u"127.0.0.1"_s, quint16(port)));
    pumpUntil([&] { return stranger.state() == QAbstractSocket::UnconnectedState; });
    EXPECT_EQ(stranger.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(readFrames(stranger, 1, 300).isEmpty());

    // The admitted controller gets the whole state in order.
    QTcpSocket ctrl;
    ASSERT_TRUE(connectFrom(ctrl, u"127.0.0.2"_s, quint16(port)));
    const auto first = readFrames(ctrl, 13);
    QList<int> cmds;
    for (const auto &m : first)
        cmds << m.cmd;
    EXPECT_EQ(cmds, (QList<int>{12, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 22}));
    EXPECT_EQ(first.value(1).data, u"v11"_s);

    // A second controller; a change goes to both; text sent by a controller changes nothing.
    QTcpSocket ctrl2;
    ASSERT_TRUE(connectFrom(ctrl2, u"127.0.0.2"_s, quint16(port)));
    EXPECT_EQ(readFrames(ctrl2, 13).size(), 13);
    readFrames(ctrl, 13, 300); // the full state again, sent to every peer
    ctrl.write(QByteArray("\0\0\0\5hello", 9));
    ctrl.flush();
    state.fire(23, u"2.0"_s);
    const auto c1 = readFrames(ctrl, 1);
    const auto c2 = readFrames(ctrl2, 1);
    ASSERT_EQ(c1.size(), 1);
    ASSERT_EQ(c2.size(), 1);
    EXPECT_EQ(c1[0].cmd, 23);
    EXPECT_EQ(c1[0].data, u"2.0"_s);
    EXPECT_EQ(c2[0].data, u"2.0"_s);
    state.fire(19, std::nullopt);
    const auto nullData = readFrames(ctrl2, 1);
    ASSERT_EQ(nullData.size(), 1);
    EXPECT_FALSE(nullData[0].data);

    // One leaves: the other still receives. Both gone: the server closes; the next ask opens another.
    ctrl.disconnectFromHost();
    pumpUntil([&] { return t.server.eventSocket && t.server.eventSocket->peerCount() == 1; });
    state.fire(15, u"1000"_s);
    EXPECT_EQ(readFrames(ctrl2, 1).value(0).data, u"1000"_s);
    ctrl2.disconnectFromHost();
    pumpUntil([&] { return !t.server.eventSocket; });
    EXPECT_FALSE(t.server.eventSocket);
    EXPECT_FALSE(state.changed); // its subscriptions ended with it
    const SnvLanAnswer_c reopened = runTask(t.server.onRequest(r));
    EXPECT_EQ(QJsonDocument::fromJson(reopened.body).object().value(u"code"_s).toInt(), 2000);
    EXPECT_TRUE(t.server.eventSocket);
}

// A controller that reconnects asks for the port again before the end of its old connection reaches
// the server: the socket stays for the new connection, and closes once no one is left or expected.
TEST(LanEventSocket, AReconnectingControllerFindsTheSocketStillOpen)
{
    FakeState state;
    LanTestServer t;
    t.config.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    const SnvLanRequest_c r = connectEventFrom(u"127.0.0.2"_s);
    const auto askPort = [&] {
        const SnvLanAnswer_c a = runTask(t.server.onRequest(r));
        return quint16(QJsonDocument::fromJson(a.body).object().value(u"data"_s).toInt());
    };
    const quint16 port = askPort();
    ASSERT_GT(port, 0);
    auto old = std::make_unique<QTcpSocket>();
    ASSERT_TRUE(connectFrom(*old, u"127.0.0.2"_s, port));
    pumpUntil([&] { return t.server.eventSocket && t.server.eventSocket->peerCount() == 1; });
    ASSERT_EQ(t.server.eventSocket->peerCount(), 1);

    old->abort(); // the end is on its way while the new ask is answered
    EXPECT_EQ(askPort(), port);
    pumpUntil([&] { return t.server.eventSocket && t.server.eventSocket->peerCount() == 0; }, 2000);
    ASSERT_TRUE(t.server.eventSocket);
    QTcpSocket again;
    ASSERT_TRUE(connectFrom(again, u"127.0.0.2"_s, port));
    EXPECT_EQ(readFrames(again, 13).size(), 13);

    again.disconnectFromHost();
    pumpUntil([&] { return !t.server.eventSocket; });
    EXPECT_FALSE(t.server.eventSocket);
}

TEST(LanEventSocket, ConnectionsAreCappedAndRevokedControlDropsThem)
{
    FakeState state;
    LanTestServer t;
    t.config.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    quint16 port = 0;
    // Nine controllers at addresses of their own.
    for (int i = 2; i <= 10; ++i) {
        const SnvLanAnswer_c a = runTask(t.server.onRequest(connectEventFrom(u"127.0.0.%1"_s.arg(i))));
        port = quint16(QJsonDocument::fromJson(a.body).object().value(u"data"_s).toInt());
    }
    ASSERT_GT(port, 0);
    const auto stillOpen = [](const std::vector<std::unique_ptr<QTcpSocket>> &links) {
        int n = 0;
        for (const auto &l : links)
            n += l->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return n;
    };
    // One address gets a few connections; the rest are closed.
    std::vector<std::unique_ptr<QTcpSocket>> one;
    for (int i = 0; i < 10; ++i) {
        one.push_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(connectFrom(*one.back(), u"127.0.0.2"_s, port));
    }
    pumpUntil([&] { return stillOpen(one) == SnvEventSocket_c::maxPeersPerAddress; });
    EXPECT_EQ(stillOpen(one), SnvEventSocket_c::maxPeersPerAddress);
    EXPECT_EQ(t.server.eventSocket->peerCount(), SnvEventSocket_c::maxPeersPerAddress);
    // All of them together get no more than the cap.
    std::vector<std::unique_ptr<QTcpSocket>> all;
    for (int i = 3; i <= 10; ++i)
        for (int k = 0; k < SnvEventSocket_c::maxPeersPerAddress; ++k) {
            all.push_back(std::make_unique<QTcpSocket>());
            ASSERT_TRUE(connectFrom(*all.back(), u"127.0.0.%1"_s.arg(i), port));
        }
    const int room = SnvEventSocket_c::maxPeers - SnvEventSocket_c::maxPeersPerAddress;
    pumpUntil([&] { return stillOpen(all) == room; });
    EXPECT_EQ(stillOpen(all), room);
    EXPECT_EQ(t.server.eventSocket->peerCount(), SnvEventSocket_c::maxPeers);

    // Control taken back: every connection goes, and the addresses are no longer let in.
    t.server.controlRevoked();
    pumpUntil([&] { return stillOpen(one) + stillOpen(all) == 0; });
    EXPECT_EQ(stillOpen(one) + stillOpen(all), 0);
    EXPECT_FALSE(t.server.eventSocket);
    QTcpSocket late;
    if (connectFrom(late, u"127.0.0.2"_s, port)) {
        pumpUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; });
        EXPECT_EQ(late.state(), QAbstractSocket::UnconnectedState);
    }
}

} // namespace
