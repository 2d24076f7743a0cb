// One device controlling another over loopback HTTP: the sign of the sender's account decides
// under "own account only", floating values arrive as floating values, task sets are not sent,
// and the controller connects to the other's event socket.

#include "lan/lan_control.h"
#include "lan/lan_http_server.h"
#include "lan/lan_peer_calls.h"

#include "lan_test_server.h"
#include "support/run_task.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

MyAvailableLanClient_c peerOf(const SnvNetServer_c &s)
{
    MyAvailableLanClient_c p;
    p.ip = u"127.0.0.1"_s;
    p.httpPort = s.httpPort();
    p.version = 12;
    return p;
}

TEST(LanPeerCalls, TwoCopiesOfOneAccountControlEachOther)
{
    const SnvLanControlActions_c saved = SnvLanControlActions_c::to();
    QStringList calls;
    SnvLanControlActions_c::to().setSpeed = [&calls](double v) { calls << u"speed "_s + QString::number(v); };
    SnvLanControlActions_c::to().appendSongsToPlay = [&calls](QList<SongEntity_c> songs, bool) {
        for (const auto &s : songs)
            calls << u"append "_s + s.name + (s.script ? u" script"_s : QString());
    };

    LanTestServer sender, target;
    sender.signedIn = 1000007;
    target.signedIn = 1000007;
    runTask(target.start());
    ASSERT_TRUE(target.server.isInit());
    const MyAvailableLanClient_c peer = peerOf(target.server);
    // The target heard the sender and its user lets it in.
    target.server.setAvailClient(u"sender"_s, peerOf(sender.server));
    target.server.routeEnv.askControl = [](SnvLanControlAsker_c) -> QCoro::Task<bool> { co_return true; };

    const auto speed = runTask(MyAvailableLanClientzq::sendHttpControlMsg(
        &sender.server, peer, {43, JsonNode_c::object({{u"speed"_s, 1.0}})}));
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->code, 2000);
    EXPECT_EQ(calls, QStringList{u"speed 1"_s});

    SongEntity_c song(u"a"_s, u"b"_s);
    JsonNode_c withScript = song.toJson();
    withScript.insert(u"script"_s, JsonNode_c::object({{u"tasks"_s, JsonNode_c::array({JsonNode_c::object()})}}));
    calls.clear();
    const auto append = runTask(MyAvailableLanClientzq::sendHttpControlMsg(
        &sender.server, peer, {25, JsonNode_c::object({{u"songlist"_s, JsonNode_c::array({withScript})}})}));
    ASSERT_TRUE(append);
    EXPECT_EQ(append->code, 2000);
    EXPECT_EQ(calls, QStringList{u"append a"_s});

    // Another account, or none: refused.
    sender.signedIn = 1000008;
    EXPECT_EQ(runTask(MyAvailableLanClientzq::sendHttpControlMsg(&sender.server, peer, MyHttpServerCmd_c::next()))->code, 4001);
    sender.signedIn.reset();
    EXPECT_EQ(runTask(MyAvailableLanClientzq::sendHttpControlMsg(&sender.server, peer, MyHttpServerCmd_c::next()))->code, 4001);
    EXPECT_FALSE(runTask(MyAvailableLanClientzq::connectEventSocket(&sender.server, peer, false)));

    // The same account again: the event socket connects and delivers the state.
    sender.signedIn = 1000007;
    auto events = runTask(MyAvailableLanClientzq::connectEventSocket(&sender.server, peer, false));
    ASSERT_TRUE(events);
    QList<int> cmds;
    events->listen([&cmds](const SnvEventSocketMsg_c &m) { cmds << m.cmd; }, [] {});
    QElapsedTimer t;
    t.start();
    while (cmds.size() < 13 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(cmds.size(), 13);
    EXPECT_EQ(cmds.value(0), 12);
    events->close();

    // A peer that is not there: nothing, and no message unless asked.
    MyAvailableLanClient_c gone = peer;
    target.server.httpServer.reset();
    EXPECT_FALSE(runTask(MyAvailableLanClientzq::sendHttpControlMsg(&sender.server, gone, MyHttpServerCmd_c::prev())));
    EXPECT_EQ(sender.toasts.size(), 1);
    SnvLanControlActions_c::to() = saved;
}

} // namespace
