// The request dispatcher: methods, the plugin flag, the caller's address, the sharing mode, the
// control rule with its sign, the peers refreshed by requests, /parseSrc; and the routes served
// over real loopback HTTP.

#include "lan/lan_http_types.h"
#include "lan/lan_src_urls.h"
#include "lan/user_identify.h"

#include "lan_test_server.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include "core/net/my_response.h"
#include "data/src_infos.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Builds the request in memory, so no socket is involved. `from` becomes the caller's address,
// which the dispatcher reads to tell a peer from this device. Headers stay empty, so a request
// made here carries no Host unless the test appends one.
SnvLanRequest_c lanReq(const QString &method, const QString &pathAndQuery, const QString &from,
                       const QByteArray &body = {})
{
    SnvLanRequest_c r;
    r.method = method;
    // The scheme and host are there just to make an absolute URL, so that QUrl splits path and
    // query. "/parseSrc?src=a" gives the path "/parseSrc" and one query item, src.
    const QUrl u(u"http://x"_s + pathAndQuery);
    r.path = u.path();
    r.query = QUrlQuery(u);
    r.remote = QHostAddress(from);
    r.body = body;
    return r;
}

// The code of a JSON answer, -1 for an empty body.
int lanCode(const SnvLanAnswer_c &a)
{
    if (a.body.isEmpty())
        return -1;
    // -2 stands for a body that is not a JSON object or has no integer code. It differs from the
    // -1 of an empty body, so a malformed answer cannot pass where a test expects an empty one.
    return QJsonDocument::fromJson(a.body).object().value(u"code"_s).toInt(-2);
}

// Runs the dispatcher's coroutine to its answer, so a test can check `t.sent` and the peers map
// right after the call.
SnvLanAnswer_c lanAsk(LanTestServer &t, const SnvLanRequest_c &r) { return runTask(t.server.onRequest(r)); }

// A request of the program itself: loopback, with the run's token.
SnvLanRequest_c lanOwnReq(const QString &method, const QString &pathAndQuery)
{
    SnvLanRequest_c r = lanReq(method, pathAndQuery, u"127.0.0.1"_s);
    // The token is appended to the query the path brought along, so a src given there is kept.
    r.query.addQueryItem(u"token"_s, SnvLanSrcUrls_c::runToken());
    return r;
}

const QString kPeer = u"192.168.1.20"_s;
const QString kLocal = u"127.0.0.1"_s;

TEST(LanDispatch, MethodsAndTheAlwaysOpenRoutes)
{
    LanTestServer t;
    // With the flag off, the answers below show that /active and /proxy do not depend on it, for a
    // peer either.
    t.pluginOn = false;
    EXPECT_EQ(lanAsk(t, lanReq(u"DELETE"_s, u"/active"_s, kLocal)).status, 405);
    EXPECT_EQ(lanAsk(t, lanReq(u"PUT"_s, u"/control"_s, kPeer)).status, 405);
    // The method is matched without regard to case: "get" is served, not answered with 405.
    EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"get"_s, u"/active"_s, kPeer))), 2000);
    const SnvLanAnswer_c active = lanAsk(t, lanReq(u"POST"_s, u"/active"_s, kPeer));
    EXPECT_EQ(QString::fromUtf8(active.body), uR"({"code":2000,"data":"","tip":""})"_s);
    const SnvLanAnswer_c proxy = lanAsk(t, lanReq(u"GET"_s, u"/proxy"_s, kPeer));
    EXPECT_EQ(proxy.status, 200);
    EXPECT_TRUE(proxy.body.isEmpty());
    // An unknown path gets the same 200 and empty body as /proxy, so the status alone does not
    // tell whether a route exists.
    EXPECT_EQ(lanAsk(t, lanReq(u"GET"_s, u"/nothing"_s, kLocal)).status, 200);
    EXPECT_TRUE(lanAsk(t, lanReq(u"GET"_s, u"/nothing"_s, kLocal)).body.isEmpty());
    // Nothing of that greets anybody while the plugin is off.
    EXPECT_TRUE(t.sent.isEmpty());
}

TEST(LanDispatch, WithThePluginOffOnlyThisDeviceIsServed)
{
    TempDataDir dir;
    const QString file = dir.path() + u"/song.mp3"_s;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
    f.close();
    LanTestServer t;
    t.pluginOn = false;
    // The most open control setting, so that the peer's empty answer to /control below can come
    // from the plugin flag alone.
    t.config.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    // A source string is its type as JSON followed directly by the path. It is percent-encoded as
    // a whole, so that a character such as & or # in it cannot end the query item.
    const QString q = u"/parseSrc?src="_s + QString::fromUtf8(QUrl::toPercentEncoding(u"{\"type\":\"local\"}"_s + file));
    EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"GET"_s, q, kPeer))), -1);
    EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"POST"_s, u"/control"_s, kPeer, R"({"id":99})"))), -1);
    // A local process without the run's token is answered as a peer is.
    EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"GET"_s, q, kLocal))), -1);
    EXPECT_EQ(lanCode(lanAsk(t, lanOwnReq(u"GET"_s, q))), 2000);
    // /control asks no token of a loopback caller. Here and in the table of the next test, 4004
    // for id 99 marks a request that passed the control rule, and 4001 one that was refused.
    EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"POST"_s, u"/control"_s, kLocal, R"({"id":99})"))), 4004);
}

TEST(LanDispatch, TheControlRuleAndTheSign)
{
    LanTestServer t;
    // Both callers are devices the user let in.
    t.server.routeEnv.askControl = [](SnvLanControlAsker_c) -> QCoro::Task<bool> { co_return true; };
    // Each address gets a peer entry under its own id. With the consent above always given, the
    // codes below depend on the setting, the signed-in uid and the sign alone.
    for (const QString &ip : {kPeer, kLocal}) {
        MyAvailableLanClient_c p;
        p.ip = ip;
        t.server.setAvailClient(u"device at "_s + ip, p);
    }
    using A = LanServerConfig_AcceptRemoteCtrl_e;
    const QString mine = UserIdentify_c::identify(1000007);
    const QString other = UserIdentify_c::identify(1000008);
    // `No` refuses even a loopback caller with the right sign, and `Public` needs neither a sign
    // nor an account. `Self` wants the sign of the signed-in uid, from loopback too. While signed
    // out, `Self` refuses everything tried here, even a sign made from -1, the uid of the
    // signed-out record.
    struct Case
    {
        A accept;
        std::optional<qint64> signedIn;
        std::optional<QString> sign;
        QString from;
        int code;
    } cases[] = {
        {A::No, 1000007, mine, kLocal, 4001},
        {A::No, 1000007, mine, kPeer, 4001},
        {A::Public, std::nullopt, std::nullopt, kPeer, 4004},
        {A::Self, 1000007, mine, kPeer, 4004},
        {A::Self, 1000007, mine, kLocal, 4004},
        {A::Self, 1000007, other, kPeer, 4001},
        {A::Self, 1000007, std::nullopt, kLocal, 4001},
        {A::Self, std::nullopt, UserIdentify_c::identify(-1), kPeer, 4001},
        {A::Self, std::nullopt, std::nullopt, kPeer, 4001},
    };
    // One server serves all rows, so the setting and the account must be read anew at each
    // request. A value cached at the first row would answer 4001 to the third.
    for (const Case &c : cases) {
        t.config.acceptRemoteCtrl = c.accept;
        t.signedIn = c.signedIn;
        QString path = u"/control"_s;
        // Without a sign the query is left out entirely, so these rows test a missing sign and not
        // an empty one.
        if (c.sign)
            path += u"?sign="_s + *c.sign;
        EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"POST"_s, path, c.from, R"({"id":99})"))), c.code)
            << int(c.accept) << " " << c.from.toStdString();
        // /connectEvent follows the same rule.
        if (c.code == 4001) {
            // `replace` edits `path` in place. That is harmless because the /control request was
            // already made and the next row builds its own path.
            EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"GET"_s, path.replace(u"/control"_s, u"/connectEvent"_s), c.from))), 4001);
        }
    }
}

TEST(LanDispatch, TheSharingModeClosesTheSourceRoutesToPeers)
{
    LanTestServer t;
    // Both modes give the same result: an empty answer to the peer and to a local caller without
    // the token, while the program's own request gets through.
    for (MyLanServerType_e type : {MyLanServerType_e::OnlyIn, MyLanServerType_e::Disable}) {
        t.config.type = type;
        EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"GET"_s, u"/parseSrc"_s, kPeer))), -1);
        EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"GET"_s, u"/parseSrc"_s, kLocal))), -1);
        // 4010 is the route's answer to a missing src, so it proves that the request reached the
        // route. An empty answer means it was stopped before.
        EXPECT_EQ(lanCode(lanAsk(t, lanOwnReq(u"GET"_s, u"/parseSrc"_s))), 4010);
    }
    t.config.type = MyLanServerType_e::InAndOut;
    EXPECT_EQ(lanCode(lanAsk(t, lanReq(u"GET"_s, u"/parseSrc"_s, kPeer))), 4010);
}

TEST(LanDispatch, RequestsRefreshThePeersAtTheCallersAddress)
{
    LanTestServer t;
    // Unknown address: one greeting to it.
    lanAsk(t, lanReq(u"GET"_s, u"/parseSrc"_s, kPeer));
    ASSERT_EQ(t.sent.size(), 1);
    // Command 11 is a greeting, sent to an address not in the peers map; command 10, checked
    // further down, is the announcement for a peer already known.
    EXPECT_EQ(t.sent[0].msg.cmd, 11);
    EXPECT_EQ(t.sent[0].address, kPeer);
    // A peer heard 10 s ago: nothing; 20 s ago: one announcement, and it counts as heard now.
    MyAvailableLanClient_c p;
    p.ip = kPeer;
    // The limit for announcing again lies between the two ages tried: 10 s sends nothing, 20 s
    // sends one datagram.
    p.lastSeen = QDateTime::currentDateTime().addSecs(-10);
    t.server.setAvailClient(u"a"_s, p);
    t.sent.clear();
    lanAsk(t, lanReq(u"GET"_s, u"/parseSrc"_s, kPeer));
    EXPECT_TRUE(t.sent.isEmpty());
    // Only the time is set back, directly in the map; the entry keeps its id and address, so the
    // next request finds the same peer.
    t.server.availClientMap[u"a"_s].lastSeen = QDateTime::currentDateTime().addSecs(-20);
    // A refused sign still refreshes the peer.
    lanAsk(t, lanReq(u"POST"_s, u"/control"_s, kPeer, R"({"id":99})"));
    ASSERT_EQ(t.sent.size(), 1);
    EXPECT_EQ(t.sent[0].msg.cmd, 10);
    // The age falls from 20 s to about zero. The margin of 5 s allows for a slow run.
    EXPECT_LT(t.server.availClientMap[u"a"_s].lastSeen.secsTo(QDateTime::currentDateTime()), 5);
    // Loopback callers are this device: no datagram.
    t.sent.clear();
    lanAsk(t, lanReq(u"GET"_s, u"/parseSrc"_s, kLocal));
    EXPECT_TRUE(t.sent.isEmpty());
}

TEST(LanDispatch, ParseSrcAnswersALocalCopy)
{
    TempDataDir dir;
    const QString song = dir.path() + u"/a.flac"_s;
    const QString text = dir.path() + u"/notes.txt"_s;
    for (const QString &p : {song, text}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when `f` goes out of scope at the end of each round, so both files
        // are complete before the first request.
        f.write("x");
    }
    LanTestServer t;
    // The song passes both this check and the next one, the text file neither. A peer's request
    // for the text file is therefore answered as if it did not exist.
    t.server.routeEnv.isFileMedia = [](const QString &p) { return p.endsWith(u".flac"_s); };
    t.server.routeEnv.isKnownSourceFile = [song](const QString &p) { return p == song; };
    const auto ask = [&](const QString &src, const QString &from) {
        return lanAsk(t, lanReq(u"GET"_s, u"/parseSrc?src="_s + QString::fromUtf8(QUrl::toPercentEncoding(src)), from));
    };
    const QString local = u"{\"type\":\"local\"}"_s;
    const SnvLanAnswer_c found = ask(local + song, kPeer);
    EXPECT_EQ(lanCode(found), 2000);
    // The answer's data is itself a source string, so it is parsed back to compare type and path
    // separately.
    const MySrc_c answered = MySrc_c::fromString(QJsonDocument::fromJson(found.body).object().value(u"data"_s).toString(),
                                                 std::make_shared<MySrcInfo_c>());
    EXPECT_EQ(answered.type(), MySrcType_e::Local);
    EXPECT_EQ(answered.src, song);
    // A file that is not a media source of this program is not reported to a peer.
    EXPECT_EQ(lanCode(ask(local + text, kPeer)), 4004);
    // Nor to a local process without the run's token (it would learn which files exist).
    EXPECT_EQ(lanCode(ask(local + text, kLocal)), 4004);
    const auto askOwn = [&](const QString &src) {
        return lanAsk(t, lanOwnReq(u"GET"_s, u"/parseSrc?src="_s + QString::fromUtf8(QUrl::toPercentEncoding(src))));
    };
    // With the token the same text file is reported: the two checks do not limit the program's own
    // requests, which fail only when there is no file or no local copy.
    EXPECT_EQ(lanCode(askOwn(local + text)), 2000);
    EXPECT_EQ(lanCode(askOwn(local + dir.path() + u"/gone.flac"_s)), 4004);
    EXPECT_EQ(lanCode(askOwn(u"https://example.invalid/a.mp3"_s)), 4004);
    EXPECT_EQ(lanCode(lanAsk(t, lanOwnReq(u"GET"_s, u"/parseSrc"_s))), 4010);
    // A copy the player finds (a cache file) is answered in its place.
    t.server.routeEnv.tryGetLocalCopy = [song](MySrc_c) -> QCoro::Task<std::optional<MySrc_c>> {
        co_return MySrc_c(song, std::make_shared<MySrcInfo_c>(MySrcType_e::LocalCache));
    };
    const SnvLanAnswer_c cached = ask(u"https://example.invalid/a.mp3"_s, kPeer);
    EXPECT_EQ(lanCode(cached), 2000);
    // The type comes before the path in the source string, so only the end is compared. The caller
    // asked for a web address and gets the cached file's path.
    EXPECT_TRUE(QJsonDocument::fromJson(cached.body).object().value(u"data"_s).toString().endsWith(song));
}

// Over real loopback HTTP through the LAN client.
TEST(LanHttpLoopback, RoutesAnswerThroughTheLanClient)
{
    LanTestServer t;
    t.pluginOn = false;
    // The port is known only once the server has started, so the base address has to be built
    // after this.
    runTask(t.start());
    ASSERT_TRUE(t.server.isInit());
    const QString base = u"http://127.0.0.1:"_s + QString::number(t.server.httpPort());
    const auto active = runTask(t.server.lanRequestGet(base + u"/active"_s, true));
    ASSERT_TRUE(active);
    EXPECT_EQ(MyResponse_c::fromResp(active).code, 2000);
    const auto refused = runTask(t.server.lanRequestPostJson(base + u"/control"_s, QJsonObject{{u"id"_s, 100}},
                                                             {{u"sign"_s, u"not-a-sign"_s}}));
    ASSERT_TRUE(refused);
    // A refusal by the control rule is still a response: the client returns it with its code, and
    // no toast is shown for it, as the last check confirms.
    EXPECT_EQ(MyResponse_c::fromResp(refused).code, 4001);

    QNetworkAccessManager nam;
    QNetworkRequest del(QUrl(base + u"/active"_s));
    QNetworkReply *r = nam.sendCustomRequest(del, "DELETE");
    // The spy is connected before the event loop runs again, so the finished signal cannot be
    // missed.
    QSignalSpy done(r, &QNetworkReply::finished);
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 405);
    r->deleteLater();
    EXPECT_TRUE(t.toasts.isEmpty());
}

TEST(LanHttpLoopback, AFailedRequestAnswersNullAndTellsTheUserOnlyWhenAsked)
{
    LanTestServer t;
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The port must be read before `close()`, since a closed QTcpServer reports 0. After closing,
    // nothing listens there and the connection is refused.
    const QString url = u"http://127.0.0.1:"_s + QString::number(closed.serverPort()) + u"/active"_s;
    closed.close();
    EXPECT_FALSE(runTask(t.server.lanRequestGet(url, false)));
    EXPECT_TRUE(t.toasts.isEmpty());
    // The second argument decides whether a failure is shown: the result is null both times, but
    // only this call adds a toast.
    EXPECT_FALSE(runTask(t.server.lanRequestGet(url, true)));
    EXPECT_EQ(t.toasts.size(), 1);

    MyHttpError_c e;
    e.kind = MyHttpFailure_e::ConnectTimeout;
    EXPECT_EQ(SnvNetServer_c::failureCode(e), 7001);
    e.kind = MyHttpFailure_e::ReceiveTimeout;
    EXPECT_EQ(SnvNetServer_c::failureCode(e), 7003);
    e.kind = MyHttpFailure_e::BadResponse;
    EXPECT_EQ(SnvNetServer_c::failureCode(e), 7004);
    // Once a response is attached, its HTTP status is the code: the same BadResponse kind gives
    // 7004 without one and 404 here.
    e.response = std::make_shared<MyHttpResponse_c>();
    e.response->statusCode = 404;
    EXPECT_EQ(SnvNetServer_c::failureCode(e), 404);
}

TEST(LanServerStart, ASecondInitFailsBeforeStartingAnything)
{
    int setups = 0;
    const auto setup = [&setups](SnvNetServerExt &s) {
        ++setups;
        s.options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        s.options.fixedTargets = QStringList{u"127.0.0.1"_s};
    };
    runTask(SnvNetServerExt::init(setup));
    SnvNetServerExt *first = SnvNetServerExt::instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(SnvNetServer_c::instance(), first);
    EXPECT_TRUE(first->isInit());
    bool threw = false;
    try {
        // The task is not run: the exception has to leave the call itself, as one thrown inside a
        // coroutine would stay in its task until awaited.
        auto second = SnvNetServerExt::init(setup);
        Q_UNUSED(second);
    } catch (const std::logic_error &e) {
        threw = QString::fromUtf8(e.what()).contains(u"instance"_s);
    }
    EXPECT_TRUE(threw);
    // The setup function was not called a second time, so the refusal comes before any option is
    // touched.
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(SnvNetServerExt::instance(), first);
    // The instance is shared by the whole process; without this a later `init` would be refused as
    // the second one.
    SnvNetServerExt::resetForTest();
}

TEST(LanServerStart, ABindFailureShowsTheNoticeAndLeavesItUnstarted)
{
    LanTestServer t;
    QStringList notices;
    t.server.env.onInitFailed = [&notices](const QString &e) { notices << e; };
    t.server.options.bindAddress = QHostAddress(u"192.0.2.1"_s); // not an address of this machine
    // `start()` ends normally although binding fails. The failure is reported once through
    // `onInitFailed`, and `isInit()` stays false.
    runTask(t.start());
    EXPECT_FALSE(t.server.isInit());
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(t.server.httpPort(), 0);
    // Even a scan that re-initialises must not open the UDP side of a server that did not start.
    runTask(t.server.scanClient(true));
    EXPECT_FALSE(t.server.udpClient);
}

TEST(LanHeaders, LinkHeadersAreCompleted)
{
    Httpzq_Header h;
    h.insert(u"User-Agent"_s, u"Lavf/59.27.100"_s);
    h.insert(u"Range"_s, u"bytes=0-"_s);
    // The player's own Lavf agent is replaced by a browser's, while Range is left alone. Host
    // comes from the URL and keeps the port 8443. Names are looked up without regard to case:
    // "user-agent" finds "User-Agent".
    SnvNetServer_c::resetHttpHeader(h, u"https://media.example.com:8443/a/b.mp3?x=1"_s);
    EXPECT_EQ(h.value(u"skip_zrok_interstitial"), u"1"_s);
    EXPECT_EQ(h.value(u"host"), u"media.example.com:8443"_s);
    EXPECT_TRUE(h.value(u"user-agent")->startsWith(u"Mozilla/5.0"_s));
    EXPECT_EQ(h.value(u"Accept-Encoding"), u"identity"_s);
    EXPECT_EQ(h.value(u"Range"), u"bytes=0-"_s);
    Httpzq_Header keep;
    keep.insert(u"User-Agent"_s, u"mine/1"_s);
    keep.insert(u"skip_zrok_interstitial"_s, u"0"_s);
    // Without a URL no Host is added, and values the caller chose, here the agent and the skip
    // header, are not overwritten.
    SnvNetServer_c::resetHttpHeader(keep);
    EXPECT_EQ(keep.value(u"User-Agent"), u"mine/1"_s);
    EXPECT_EQ(keep.value(u"skip_zrok_interstitial"), u"0"_s);
    EXPECT_FALSE(keep.contains(u"Host"));
}

TEST(LanDispatch, OnlyTheNamesOfThisDeviceAreAnswered)
{
    LanTestServer t;
    // The port in Host is compared with the real one, so the server must be listening before the
    // table is built.
    runTask(t.start());
    const QByteArray port = QByteArray::number(t.server.httpPort());
    // A missing Host and an empty one are different cases: the first is answered, the second
    // refused. A name without a port is accepted, a wrong port is not.
    const struct
    {
        std::optional<QByteArray> host;
        bool answered;
    } cases[] = {
        {std::nullopt, true}, // an HTTP/1.0 caller
        {"127.0.0.1:" + port, true},
        {"127.0.0.1", true},
        {"localhost:" + port, true},
        {"LOCALHOST:" + port, true},
        {"[::1]:" + port, true},
        {"127.0.0.9:" + port, true},
        {"attacker.example:" + port, false},
        {"attacker.example", false},
        {"127.0.0.1:1", false},            // another port
        {"127.0.0.1.attacker.example:" + port, false},
        {"user@127.0.0.1:" + port, false},
        {"127.0.0.1:" + port + "/x", false},
        {"", false},
        {"8.8.8.8:" + port, false},        // not an address of this device
    };
    for (const auto &c : cases) {
        // /active is open to everyone and the caller is loopback, so a 403 here can come only from
        // the Host header.
        SnvLanRequest_c r = lanReq(u"GET"_s, u"/active"_s, kLocal);
        if (c.host)
            r.headers.append(qMakePair(QByteArray("Host"), *c.host));
        const SnvLanAnswer_c a = lanAsk(t, r);
        EXPECT_EQ(a.status, c.answered ? 200 : 403) << c.host.value_or("(none)").toStdString();
        EXPECT_EQ(lanCode(a), c.answered ? 2000 : -1) << c.host.value_or("(none)").toStdString();
    }
}

// Without the plugin the server listens on the loopback address only; turned on and off, it moves
// and keeps its port, and a transfer already running goes on.
TEST(LanServerStart, TheListenerFollowsThePlugin)
{
    TempDataDir dir;
    // 4 MiB against a read buffer of 64 KiB, so that the transfer is still under way when the
    // listener moves.
    const QByteArray body(4 * 1024 * 1024, 'b');
    const QString file = dir.writeFile(u"big.bin"_s, body);
    LanTestServer t;
    t.server.options.bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    t.pluginOn = false;
    runTask(t.start());
    ASSERT_TRUE(t.server.isInit());
    const quint16 port = t.server.httpPort();
    // A connection counts as reached once the system accepts it on the listening port, so the
    // server's event loop need not run during this blocking wait.
    const auto reaches = [port](const QString &address) {
        QTcpSocket s;
        s.connectToHost(QHostAddress(address), port);
        return s.waitForConnected(3000);
    };
    EXPECT_TRUE(reaches(u"127.0.0.1"_s));
    EXPECT_FALSE(reaches(u"127.0.0.5"_s));

    t.pluginOn = true;
    t.server.rebindForPlugin();
    // Keeping the port means that links already handed out, which contain it, go on working after
    // the move.
    EXPECT_EQ(t.server.httpPort(), port);
    EXPECT_TRUE(reaches(u"127.0.0.5"_s));
    EXPECT_TRUE(t.server.udpClient);

    // A read of the program's own, under way while the plugin goes off.
    const MySrc_c src(file, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(t.server.getHttpUrl_getSrc(std::nullopt, std::nullopt, false, src))));
    reply->setReadBufferSize(64 * 1024); // the transfer waits for the reader
    QSignalSpy head(reply, &QNetworkReply::metaDataChanged);
    // Waiting for the headers makes sure that the server has accepted this connection and begun
    // its answer before the listener is moved.
    ASSERT_TRUE(head.wait(5000));
    t.pluginOn = false;
    t.server.rebindForPlugin();
    EXPECT_EQ(t.server.httpPort(), port);
    EXPECT_FALSE(reaches(u"127.0.0.5"_s));
    EXPECT_FALSE(t.server.udpClient); // discovery no longer listens either
    EXPECT_TRUE(reaches(u"127.0.0.1"_s));
    QByteArray got;
    QElapsedTimer t0;
    t0.start();
    // Client and server share this thread, so the events must be processed for either to advance.
    // Each read makes room in the reply's buffer and lets more data come; the time limit ends a
    // stalled transfer, which the size check then reports.
    while (!reply->isFinished() && t0.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        got += reply->readAll();
    }
    // Data can still be buffered when the reply finishes, so the rest is read before the sizes are
    // compared.
    got += reply->readAll();
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(got.size(), body.size());
    reply->deleteLater();
}

} // namespace
