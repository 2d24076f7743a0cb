/*
 * Runs the network client against small local HTTP servers and checks what went over the wire,
 * what the caller gets back, which messages the user sees and what is logged. The my... calls go
 * to the configured server with identity headers and read a JSON envelope of code, data and tip;
 * get, put and download take a full address and judge by HTTP status. An envelope code of 4000
 * leads to one shared token renewal through the app hooks and one replay of the request. The
 * hooks, the log capture and the stub servers record everything, so tests with several steps clear
 * those records in between. Redirects and peer-named hosts are checked with controlled name
 * lookups.
 */
#include "core/net/my_response.h"
#include "core/net/snv_net_client.h"
#include "net_test_support.h"

#include "core/net/target_address.h"
#include "support/name_answers.h"
#include "support/rebinding_lookup.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <atomic>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kRenew = u"/api/user/login/sign/flush_access_token"_s;

// A server client on the stub (prefix without a final "/", so paths stay single-slashed), with
// a renewal that goes through the client itself as the user store does.
class NetClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, u"{\"name\":\"sonvia\"}"_s, u"api.test"_s,
                                               u"https://music.test"_s, server.url().toString(),
                                               u"https://music.test/"_s);
        // Runs when the client asks for a renewal and reaches net through this, so it uses the
        // client as it is at that moment, not as it was in the set-up.
        hooks.flush = [this]() -> QCoro::Task<bool> {
            MyPostArgs_c args;
            args.doErrTip = false;
            // The renewal uses the same client, so an expired-token answer to it must not ask for
            // another renewal. Its messages are off too, leaving the original request to report
            // the failure.
            args.doFlushJwt = false;
            args.header.insert(u"ReflushToken"_s, u"REFRESH-SECRET"_s);
            auto resp = co_await net->myPost(kRenew, std::move(args));
            const MyResponse_c env = MyResponse_c::fromResp(resp);
            // With true, an answer without data counts as a failure, so a success code that brings
            // no token does not go on to replace the present one.
            if (!env.isSuccess(true))
                co_return false;
            // The new token has to be in place before true is returned, because the replay that
            // follows is sent with the client's current token.
            net->setAccessToken(env.data.toObject().value(u"AccessToken"_s).toString());
            co_return true;
        };
    }

    MyResponse_c envOf(const MyHttpResponsePtr &r) { return MyResponse_c::fromResp(r); }

    StubHttpServer server;
    RecordingHooks hooks;
    // Follows hooks so that it is destroyed before them, and net comes last so that the client
    // goes first, while the server, hooks and log it uses still exist.
    AppHooksGuard_c guard{&hooks};
    LogCapture logs;
    std::unique_ptr<SnvNetClient_c> net;
};

// Sends the code as a number and includes all three members every time. Tests about a missing
// member or a code of another kind write their JSON by hand instead.
StubResponse envelope(int code, const QString &tip = {}, const QJsonValue &data = QJsonObject())
{
    return StubResponse::json(QJsonDocument(QJsonObject{{u"code"_s, code}, {u"data"_s, data}, {u"tip"_s, tip}})
                                  .toJson(QJsonDocument::Compact));
}

} // namespace

TEST_F(NetClientTest, ServerRequestsCarryTheIdentityHeaders)
{
    // With the real prefix form (final "/"), paths beginning with "/" keep "//" at the seam.
    SnvNetClient_c slashed(u"en_US"_s, u"{\"k\":1}"_s, u"api.test"_s, u"https://music.test"_s,
                           server.url(u"/"_s).toString(), u"https://music.test/"_s);
    slashed.setAccessToken(u"TOKEN-1"_s);
    // Answers any path without a route of its own, so the test need not know how the seam between
    // prefix and path comes out.
    server.otherwise([](const StubRequest &) { return envelope(2000); });
    auto resp = runTask(slashed.myGet(u"/api/x"_s, true,
                                      {.header = {{u"user-agent"_s, u"caller"_s},
                                                  {u"accesstoken"_s, u"forged"_s},
                                                  {u"X-Extra"_s, u"1"_s}},
                                       .queryParameters = {{u"q"_s, u"a b&c"_s}}}));
    ASSERT_TRUE(resp);
    EXPECT_TRUE(envOf(resp).isSuccess());
    const StubRequest r = server.requests().last();
    EXPECT_TRUE(r.target.contains("/api/x?")) << r.target.constData();
    // The space and "&" must be encoded on the way, otherwise the value would end at "a b" and "c"
    // would become a second parameter.
    EXPECT_EQ(r.query(u"q"_s), u"a b&c"_s);
    // The caller's user-agent and accesstoken are missing from the expected values: names are
    // matched without regard to case and the client's own values win. The unrelated X-Extra passes
    // through.
    const QMap<QByteArray, QByteArray> want = {
        {"accesstoken", "TOKEN-1"}, {"apiversion", "16010"}, {"accept-language", "en_US"},
        {"user-agent", MyNetClient_c::agentText.toUtf8()}, {"clientinfo", R"({"k":1})"},
        {"referer", "https://music.test/"}, {"origin", "https://music.test"}, {"x-extra", "1"},
    };
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(r.headers.value(it.key()), it.value()) << it.key().constData();

    // Signed out: the token header goes out empty.
    slashed.signOut_todo();
    runTask(slashed.myPost_json(u"/api/y"_s, {.data = QVariantMap{{u"a"_s, 1}}}));
    const StubRequest p = server.requests().last();
    EXPECT_EQ(p.method, "POST");
    EXPECT_TRUE(p.headers.contains("accesstoken"));
    EXPECT_TRUE(p.headers.value("accesstoken").isEmpty());
    EXPECT_EQ(p.headers.value("content-type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(p.body).object().value(u"a"_s).toInt(), 1);
    EXPECT_TRUE(hooks.toasts.isEmpty());
}

TEST_F(NetClientTest, FormPostsAreUrlEncoded)
{
    server.on(u"/api/form"_s, envelope(2000));
    runTask(net->myPost(u"/api/form"_s, {.data = QVariantMap{{u"name"_s, u"周 杰&伦"_s}, {u"n"_s, 3}}}));
    const StubRequest r = server.requests().last();
    EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded");
    // The map is ordered by key, which puts n before name. The text goes out as UTF-8 bytes in
    // percent form, with the space as %20 and the inner "&" as %26 so that it does not start
    // another field.
    EXPECT_EQ(r.body, "n=3&name=%E5%91%A8%20%E6%9D%B0%26%E4%BC%A6");
}

TEST_F(NetClientTest, AnswerCodesAndTheirMessages)
{
    // A table of its own with a single row. For 4001 it has none, and the server's tip is shown
    // then, not the default table's text.
    auto own = std::make_shared<MyErrTipStr_c>(false, QMap<int, QString>{{4011, u"自己的4011"_s}});
    struct Case
    {
        const char *name;
        StubResponse answer;
        std::shared_ptr<const MyErrTipStr_c> table;
        // -1 stands for an answer that is no usable envelope: no numeric code, no object, no JSON,
        // or the status 201 even with 2000 in its body.
        int wantCode;
        QStringList wantToasts;
        bool wantLog;
    };
    StubResponse status201 = envelope(2000);
    status201.status = 201;
    // The codes from 2000 to 2777 shown here are successes, so their tip is not displayed. For a
    // failure the table's row comes first and the server's tip second; 4777 has no row, so an
    // empty tip shows nothing. An unknown code like 9999 gets the general message.
    const Case cases[] = {
        {"2000", envelope(2000), {}, 2000, {}, false},
        {"2304", envelope(2304, u"ignored"_s), {}, 2304, {}, false},
        {"2777", envelope(2777, u"done"_s), {}, 2777, {}, false},
        {"4001 default table", envelope(4001, u"server says"_s), {}, 4001, {u"权限不足"_s}, true},
        {"4001 own table without the row", envelope(4001, u"server says"_s), own, 4001, {u"server says"_s}, true},
        {"4011 own row", envelope(4011, u"server says"_s), own, 4011, {u"自己的4011"_s}, true},
        {"4777 empty tip", envelope(4777), {}, 4777, {}, true},
        {"4777 with tip", envelope(4777, u"tip text"_s), {}, 4777, {u"tip text"_s}, true},
        {"no code no tip", StubResponse::json(R"({"data":1})"), {}, -1, {u"未知网络错误"_s}, true},
        {"code as text", StubResponse::json(R"({"code":"2000"})"), {}, -1, {u"未知网络错误"_s}, true},
        {"list body", StubResponse::json(R"([1,2])"), {}, -1, {u"未知网络错误"_s}, true},
        {"not JSON", StubResponse::text("<html>oops</html>"), {}, -1, {u"未知网络错误"_s}, true},
        {"status 201", status201, {}, -1, {u"未知网络错误"_s}, true},
        {"unknown code", envelope(9999), {}, 9999, {u"未知网络错误"_s}, true},
    };
    for (const Case &c : cases) {
        // Setting the route again replaces its answer. Toasts and log are emptied with it, because
        // the checks below compare the complete list of one case.
        server.on(u"/api/c"_s, c.answer);
        hooks.toasts.clear();
        logs.records.clear();
        auto resp = runTask(net->myGet(u"/api/c"_s, true, {.errTipObj = c.table}));
        ASSERT_TRUE(resp) << c.name;
        EXPECT_EQ(envOf(resp).code, c.wantCode) << c.name;
        EXPECT_EQ(hooks.toasts, c.wantToasts) << c.name;
        EXPECT_EQ(logs.anyContains(u"服务请求失败"_s), c.wantLog) << c.name;
    }
    // Tips off: the same failure shows nothing but is still logged.
    hooks.toasts.clear();
    server.on(u"/api/c"_s, envelope(4001));
    runTask(net->myGet(u"/api/c"_s, false));
    EXPECT_TRUE(hooks.toasts.isEmpty());
}

TEST_F(NetClientTest, DataAbsentReadsAsEmptyMapAndTheEnvelopeIsShared)
{
    server.on(u"/api/d"_s, StubResponse::json(R"({"code":2000,"tip":"t"})"));
    auto resp = runTask(net->myGet(u"/api/d"_s));
    const MyResponse_c env = envOf(resp);
    EXPECT_TRUE(env.data.isObject());
    EXPECT_TRUE(env.data.toObject().isEmpty());
    EXPECT_TRUE(env.isSuccess());
    // The strict form also wants data. An absent member reads as an empty object, so the same
    // answer is a success without the flag and none with it.
    EXPECT_FALSE(env.isSuccess(true));
    // The parsed envelope is kept on the response, where the client and its caller can both use
    // it.
    ASSERT_TRUE(resp->myRespCache);
    EXPECT_EQ(env.toString(), u"2000; {}; t"_s);
}

TEST_F(NetClientTest, ErrorStatusIsToastedLoggedAndHandedOn)
{
    server.on(u"/api/missing"_s, StubResponse::text("nope", 404));
    auto resp = runTask(net->myGet(u"/api/missing"_s));
    // An error status still gives the caller a response with its status; a null answer is for
    // requests that got no complete answer.
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->statusCode, 404);
    EXPECT_EQ(envOf(resp).code, -1);
    // One message only. The body "nope" is no envelope either, but the 404 has been reported and
    // no second message about the unreadable body may follow.
    EXPECT_EQ(hooks.toasts, QStringList{u"请求不存在"_s});
    EXPECT_TRUE(logs.anyContains(u"网络请求错误"_s));

    // Plain client, and writeErrorLog false keeps the log quiet.
    hooks.toasts.clear();
    logs.records.clear();
    server.on(u"/plain/500"_s, StubResponse::text("err", 500));
    // Switching the log off does not affect the message to the user, which is checked separately
    // below.
    resp = runTask(net->get(server.url(u"/plain/500"_s).toString(), {.writeErrorLog = false}));
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->statusCode, 500);
    EXPECT_EQ(hooks.toasts, QStringList{u"服务错误"_s});
    EXPECT_TRUE(logs.records.isEmpty());
}

TEST_F(NetClientTest, ConcurrentExpiredTokensShareOneRenewalAndReplayOnce)
{
    net->setAccessToken(u"old"_s);
    std::atomic<int> renewals = 0;
    server.on(kRenew, [&](const StubRequest &r) {
        ++renewals;
        EXPECT_EQ(r.headers.value("reflushtoken"), "REFRESH-SECRET");
        StubResponse resp = envelope(2000, {}, QJsonObject{{u"AccessToken"_s, u"new"_s}});
        // The delay keeps the renewal running while the other two requests get their 4000, so they
        // have to wait for it instead of starting their own.
        resp.delayMs = 150;
        return resp;
    });
    server.on(u"/api/data"_s, [](const StubRequest &r) {
        // The answer depends only on the token sent: "old" gets 4000 and "new" gets the payload,
        // so a replay carrying the old token would show up as a failure.
        return r.headers.value("accesstoken") == "new" ? envelope(2000, {}, QJsonValue(u"payload"_s))
                                                       : envelope(4000);
    });
    // A QCoro task starts running when it is created, so all three requests are under way before
    // the first runTask waits for an answer.
    auto t1 = net->myGet(u"/api/data"_s);
    auto t2 = net->myPost(u"/api/data"_s, {.data = u"body"_s});
    auto t3 = net->myPost_json(u"/api/data"_s, {.data = QVariantMap{{u"k"_s, 1}}});
    const MyHttpResponsePtr answers[] = {runTask(std::move(t1)), runTask(std::move(t2)),
                                         runTask(std::move(t3))};
    for (const auto &a : answers) {
        ASSERT_TRUE(a);
        EXPECT_EQ(envOf(a).data.toString(), u"payload"_s);
    }
    EXPECT_EQ(renewals.load(), 1);
    EXPECT_EQ(hooks.flushCalls, 1);
    // Three first attempts and three replays.
    EXPECT_EQ(server.requestCount(u"/api/data"_s), 6);
    EXPECT_TRUE(hooks.toasts.isEmpty());
    // The replay carries the same body and content type.
    const auto reqs = server.requests();
    QList<QByteArray> bodies;
    for (const auto &r : reqs) {
        // The new token marks the replays, since the first attempts all went out with the old one.
        if (r.path == u"/api/data"_s && r.headers.value("accesstoken") == "new")
            bodies << r.headers.value("content-type") + "|" + r.body;
    }
    EXPECT_TRUE(bodies.contains("application/x-www-form-urlencoded|body"));
    EXPECT_TRUE(bodies.contains(R"(application/json|{"k":1})"));
}

TEST_F(NetClientTest, RenewalIsBoundedAndFailuresFallThrough)
{
    net->setAccessToken(u"old"_s);
    server.on(u"/api/always4000"_s, envelope(4000));

    // The renewal fails: the 4000 goes on as a failure with its message.
    server.on(kRenew, envelope(4011));
    auto resp = runTask(net->myGet(u"/api/always4000"_s));
    EXPECT_EQ(envOf(resp).code, 4000);
    // The message is the one for 4000. The renewal's own 4011 stays silent because its request was
    // made with messages off.
    EXPECT_EQ(hooks.toasts, QStringList{u"请登录账号"_s});
    EXPECT_EQ(server.requestCount(u"/api/always4000"_s), 1);

    // The renewal works but the server keeps answering 4000: one replay, then the caller sees it.
    hooks.toasts.clear();
    server.clearRequests();
    server.on(kRenew, envelope(2000, {}, QJsonObject{{u"AccessToken"_s, u"fresh"_s}}));
    resp = runTask(net->myGet(u"/api/always4000"_s));
    EXPECT_EQ(envOf(resp).code, 4000);
    // The first attempt and one replay. The replay's 4000 must not start a renewal again, or a
    // server that keeps refusing would hold the client in a loop.
    EXPECT_EQ(server.requestCount(u"/api/always4000"_s), 2);
    EXPECT_EQ(server.requestCount(kRenew), 1);

    // Without flushJwt nothing is renewed.
    server.clearRequests();
    hooks.toasts.clear();
    // The renewal route would succeed at this point, so the count of zero below shows that the
    // flag alone prevented it.
    resp = runTask(net->myPost(u"/api/always4000"_s, {.doFlushJwt = false}));
    EXPECT_EQ(envOf(resp).code, 4000);
    EXPECT_EQ(server.requestCount(kRenew), 0);
    EXPECT_EQ(hooks.toasts, QStringList{u"请登录账号"_s});
}

TEST_F(NetClientTest, TimeoutsAndCancellation)
{
    // The answer's head arrives, then its body stalls.
    StubResponse slow = envelope(2000);
    slow.stallAfter = 0;
    server.on(u"/api/slow"_s, slow);
    // Only the third limit is short. The head has arrived and the body is silent, so the request
    // ends after about 300 ms with the receive message and not after two seconds.
    net->setServerTimeouts({std::chrono::milliseconds(2000), std::chrono::milliseconds(2000),
                            std::chrono::milliseconds(300)});
    auto resp = runTask(net->myGet(u"/api/slow"_s));
    EXPECT_FALSE(resp);
    EXPECT_EQ(hooks.toasts, QStringList{u"网络接收超时"_s});
    EXPECT_TRUE(logs.anyContains(u"网络请求错误"_s));

    // A stalled body also times out between chunks.
    hooks.toasts.clear();
    StubResponse stall = StubResponse::text(QByteArray(1000, 'x'));
    // Ten of the 1000 bytes arrive and then nothing more. The part received is not handed on: the
    // caller gets null.
    stall.stallAfter = 10;
    server.on(u"/plain/stall"_s, stall);
    // The limit belongs to this one request; the client's own limits are unchanged by it.
    resp = runTask(net->get(server.url(u"/plain/stall"_s).toString(), {.timeout = std::chrono::milliseconds(300)}));
    EXPECT_FALSE(resp);
    EXPECT_EQ(hooks.toasts, QStringList{u"网络接收超时"_s});

    // Cancelled: "请求取消", nothing logged, null answer.
    hooks.toasts.clear();
    logs.records.clear();
    auto token = std::make_shared<MyCancelToken_c>();
    // The cancel has to come before the 300 ms receive limit set above, which still applies to
    // this route; otherwise the timeout would end the request first. The lambda's copy of the
    // pointer keeps the token alive until the timer fires.
    QTimer::singleShot(100, token.get(), [token] { token->cancel(); });
    resp = runTask(net->myPost(u"/api/slow"_s, {.cancelToken = token}));
    EXPECT_FALSE(resp);
    EXPECT_EQ(hooks.toasts, QStringList{u"请求取消"_s});
    // A cancelled request is the caller's own wish, so the user is told but no error is logged,
    // unlike for the timeouts above.
    EXPECT_TRUE(logs.records.isEmpty());
    // A request with an already cancelled token never goes out.
    server.clearRequests();
    // The token stays cancelled after its first use, so a new request needs a new token.
    resp = runTask(net->myPost(u"/api/slow"_s, {.cancelToken = token, .doErrTip = false}));
    EXPECT_FALSE(resp);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(NetClientTest, ConnectionRefused)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    // Nothing listens on the port any more, so the attempt fails at once. A refusal has no message
    // of its own and falls under the general one.
    auto resp = runTask(net->get(u"http://127.0.0.1:%1/x"_s.arg(port)));
    EXPECT_FALSE(resp);
    EXPECT_EQ(hooks.toasts, QStringList{u"未知网络错误"_s});
}

TEST_F(NetClientTest, ConnectTimeout)
{
    // A listener whose accept queue is full drops further connection attempts, so the connection
    // never completes.
    QTcpServer full;
    full.setListenBacklogSize(0);
    ASSERT_TRUE(full.listen(QHostAddress::LocalHost));
    // Holds the connections open until the end of the test; closing one could free a place in the
    // queue and let the request through.
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 4; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, full.serverPort());
        // The result is ignored on purpose: the first sockets may connect, and the later ones are
        // expected to hang once the queue is full.
        s->waitForConnected(200);
        fillers.push_back(std::move(s));
    }
    // All limits are equal, so the request ends after about 400 ms whichever phase it is in.
    net->setPlainTimeouts({std::chrono::milliseconds(400), std::chrono::milliseconds(400), std::chrono::milliseconds(400)});
    auto resp = runTask(net->get(u"http://127.0.0.1:%1/x"_s.arg(full.serverPort())));
    EXPECT_FALSE(resp);
    // The request counts as sent once it is queued on the socket, so a connection that never
    // completes may end in the receive phase; either way it ends at the limit.
    ASSERT_EQ(hooks.toasts.size(), 1);
    EXPECT_TRUE(hooks.toasts[0] == u"网络连接超时"_s || hooks.toasts[0] == u"网络接收超时"_s)
        << hooks.toasts[0].toStdString();
}

TEST_F(NetClientTest, RedirectsAreFollowedWithoutCarryingCredentialsElsewhere)
{
    StubHttpServer other;
    other.on(u"/final"_s, StubResponse::text("elsewhere"));
    StubResponse toOther = StubResponse::text("", 302);
    // A complete address on another port, which makes it another origin, while the Location
    // "/r/final" below is relative and is resolved against the address that sent it.
    toOther.headers = {{"Location", other.url(u"/final"_s).toEncoded()}};
    server.on(u"/r/other"_s, toOther);
    StubResponse same = StubResponse::text("", 307);
    same.headers = {{"Location", "/r/final"}};
    server.on(u"/r/same"_s, same);
    server.on(u"/r/final"_s, StubResponse::text("here"));
    StubResponse loop = StubResponse::text("", 302);
    loop.headers = {{"Location", "/r/loop"}};
    server.on(u"/r/loop"_s, loop);

    const MyHttpHeaders creds{{u"Authorization"_s, u"Bearer SECRET-A"_s}, {u"Cookie"_s, u"sid=SECRET-C"_s}};
    auto resp = runTask(net->get(server.url(u"/r/same"_s).toString(), {.header = creds}));
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->data.toString(), u"here"_s);
    // realUri holds the address that finally answered, not the one asked for.
    EXPECT_EQ(resp->realUri.path(), u"/r/final"_s);
    EXPECT_EQ(server.requests().last().headers.value("authorization"), "Bearer SECRET-A");

    resp = runTask(net->get(server.url(u"/r/other"_s).toString(), {.header = creds}));
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->data.toString(), u"elsewhere"_s);
    ASSERT_EQ(other.requests().size(), 1);
    // Both credentials were sent to the first server by request of the caller; the second was
    // chosen by that server's answer and must not get them.
    EXPECT_FALSE(other.requests()[0].headers.contains("authorization"));
    EXPECT_FALSE(other.requests()[0].headers.contains("cookie"));

    hooks.toasts.clear();
    resp = runTask(net->get(server.url(u"/r/loop"_s).toString()));
    EXPECT_FALSE(resp);
    // The first request and ten followed redirects. The eleventh redirect is not followed, and the
    // caller gets null with the general message.
    EXPECT_EQ(server.requestCount(u"/r/loop"_s), 11);
    EXPECT_EQ(hooks.toasts, QStringList{u"未知网络错误"_s});
}

// A redirect from an outside server to a name: the request goes to the address the name was
// judged by when the redirect was checked, with the name as its Host, even though the name
// answers loopback when asked again (a loopback server on the same port is never reached).
TEST_F(NetClientTest, ARedirectGoesToTheAddressItsNameWasJudgedBy)
{
    RebindingLookup lookup;
    RebindingServers servers;
    // The two servers share one port number on different addresses, so the address connected to
    // decides which of them answers.
    ASSERT_TRUE(servers.make());
    StubHttpServer &outside = *servers.outside, &inner = *servers.inner;
    const QString port = QString::number(outside.port());
    const QString name = RebindingLookup::loopbackNames(1).first();
    StubResponse hop = StubResponse::text("", 302);
    hop.headers = {{"Location", (u"http://"_s + name + u':' + port + u"/final"_s).toUtf8()}};
    for (StubHttpServer *s : {&outside, &inner}) {
        // Both servers have the same routes and differ only in the text, so the body shows which
        // one was reached.
        s->on(u"/hop"_s, hop);
        s->on(u"/final"_s, StubResponse::text(s == &inner ? "inner" : "outside"));
    }
    // Starts from a literal address, so the first request needs no name lookup and the only one
    // comes from the redirect.
    auto resp = runTask(net->get(u"http://"_s + QString::fromLatin1(RebindingLookup::outsideAddress) + u':' + port + u"/hop"_s));
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->data.toString(), u"outside"_s);
    EXPECT_EQ(inner.requestCount(), 0);
    ASSERT_EQ(outside.requestCount(u"/final"_s), 1);
    EXPECT_EQ(outside.requests().last().headers.value("host"), (name + u':' + port).toUtf8());
    // One lookup serves both the check and the connection. A second would bring the loopback
    // answer and lead past the check.
    EXPECT_EQ(lookup.calls(name), 1);
}

// A name with several addresses is fetched at the next one when connecting to one fails, and an
// address the rule refuses is never tried: after a redirect from this machine (inner addresses
// allowed) and from outside (refused), and for a host a peer's song named (refused).
TEST_F(NetClientTest, ANameIsFetchedAtItsNextAcceptedAddressWhenOneCannotBeReached)
{
    RebindingServers servers;
    ASSERT_TRUE(servers.make());
    StubHttpServer &outside = *servers.outside, &inner = *servers.inner;
    const QString port = QString::number(outside.port());
    const QHostAddress dead(u"127.0.0.2"_s); // nothing listens there
    const QHostAddress loopback(QHostAddress::LocalHost);
    // The order of the addresses matters, as they are tried in turn. dead-first.test has one that
    // cannot be reached in front, and inner-first.test has one that is refused when the redirect
    // comes from outside.
    NameAnswers names({{u"dead-first.test"_s, {dead, loopback}},
                       {u"inner-first.test"_s, {loopback, NameAnswers::outside()}},
                       {u"peer-named.test"_s, {loopback, dead, NameAnswers::outside()}}});
    const auto to = [&](const QString &host, const QString &path) -> QString { return u"http://"_s + host + u':' + port + path; };
    for (StubHttpServer *s : {&outside, &inner}) {
        s->on(u"/final"_s, StubResponse::text(s == &inner ? "inner" : "outside"));
        // Gives each server a path such as /to-dead-first.test that redirects to that name, so the
        // server asked first decides whether the redirect comes from inside or outside.
        for (const QString &host : {u"dead-first.test"_s, u"inner-first.test"_s}) {
            StubResponse hop = StubResponse::text("", 302);
            hop.headers = {{"Location", to(host, u"/final"_s).toUtf8()}};
            s->on(u"/to-"_s + host, hop);
        }
    }
    // Marks the host as named by someone else, which makes the client apply the rule to a direct
    // request too, without a redirect.
    SnvTargetAddress_c::markChosenElsewhere(QUrl(to(u"peer-named.test"_s, u"/final"_s)));
    struct Case
    {
        QString first;
        QString answer;
        int innerSees; // requests the loopback server gets
    } const cases[] = {
        {to(u"127.0.0.1"_s, u"/to-dead-first.test"_s), u"inner"_s, 2},
        {to(QString::fromLatin1(RebindingLookup::outsideAddress), u"/to-inner-first.test"_s), u"outside"_s, 0},
        {to(u"peer-named.test"_s, u"/final"_s), u"outside"_s, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        // The count is compared per case, so the two requests of the first row must not be carried
        // into the next.
        inner.clearRequests();
        auto resp = runTask(net->get(c.first));
        ASSERT_TRUE(resp);
        EXPECT_EQ(resp->data.toString(), c.answer);
        EXPECT_EQ(inner.requestCount(), c.innerSees);
    }
}

// A host named by a peer's song, judged outside when the song was taken, answers loopback when
// its cover or lyric is fetched later: the fetch is refused and the loopback server never reached;
// while it still answers outside, the fetch goes to that address.
TEST_F(NetClientTest, AHostNamedByAPeerIsJudgedAgainWhenItIsFetched)
{
    RebindingLookup lookup;
    RebindingServers servers;
    ASSERT_TRUE(servers.make());
    StubHttpServer &outside = *servers.outside, &inner = *servers.inner;
    for (StubHttpServer *s : {&outside, &inner})
        s->on(u"/cover.jpg"_s, StubResponse::text(s == &inner ? "inner" : "outside"));
    // Two names, because the answer changes from one lookup to the next: the first name has its
    // outside answer used up by the judging below, and the second is still unasked when it is
    // fetched.
    const QStringList names = RebindingLookup::loopbackNames(2);
    const auto address = [&](const QString &name) -> QString {
        return u"http://"_s + name + u':' + QString::number(outside.port()) + u"/cover.jpg"_s;
    };
    // Taken: judged (the outside answer), and remembered.
    EXPECT_FALSE(runTask(SnvTargetAddress_c::isInnerUrl(QUrl(address(names[0])))));
    SnvTargetAddress_c::markChosenElsewhere(QUrl(address(names[0])));
    // The earlier verdict is not reused. This fetch looks the name up again, gets loopback, and
    // ends with null before any connection is made.
    auto refused = runTask(net->get(address(names[0])));
    EXPECT_FALSE(refused);
    // A name remembered before it was judged answers outside first.
    SnvTargetAddress_c::markChosenElsewhere(QUrl(address(names[1])));
    auto fetched = runTask(net->get(address(names[1])));
    ASSERT_TRUE(fetched);
    // Marking alone does not look the name up, so the fetch gets the first, outside answer and
    // connects to it.
    EXPECT_EQ(fetched->data.toString(), u"outside"_s);
    EXPECT_EQ(inner.requestCount(), 0);
}

// Every credential header of the shared list, and the Host of the first origin, stay behind when
// a redirect leads to another port; the same origin keeps them.
TEST_F(NetClientTest, RedirectsToAnotherPortDropEveryCredentialHeader)
{
    // Same address as the first server but another port, which is enough to count as a different
    // origin.
    StubHttpServer other;
    other.on(u"/final"_s, StubResponse::text("elsewhere"));
    StubResponse toOther = StubResponse::text("", 307);
    toOther.headers = {{"Location", other.url(u"/final"_s).toEncoded()}};
    server.on(u"/r/other"_s, toOther);
    StubResponse same = StubResponse::text("", 302);
    same.headers = {{"Location", "/r/final"}};
    server.on(u"/r/same"_s, same);
    server.on(u"/r/final"_s, StubResponse::text("here"));

    const QString host = u"127.0.0.1:%1"_s.arg(server.port());
    // A mix of credential names, an explicit Host and one harmless header, so that dropping too
    // little and dropping too much would both be noticed.
    const MyHttpHeaders sent{{u"X-Auth-Token"_s, u"T1"_s},  {u"SESSDATA"_s, u"S1"_s},   {u"AccessToken"_s, u"A1"_s},
                             {u"Proxy-Authorization"_s, u"P1"_s}, {u"Host"_s, host}, {u"X-Plain"_s, u"kept"_s}};
    auto resp = runTask(net->get(server.url(u"/r/same"_s).toString(), {.header = sent}));
    ASSERT_TRUE(resp);
    const StubRequest kept = server.requests().last();
    // Makes sure that the request examined is the one after the redirect and not the first.
    EXPECT_EQ(kept.path, u"/r/final"_s);
    EXPECT_EQ(kept.headers.value("x-auth-token"), "T1");
    EXPECT_EQ(kept.headers.value("sessdata"), "S1");
    EXPECT_EQ(kept.headers.value("x-plain"), "kept");

    resp = runTask(net->get(server.url(u"/r/other"_s).toString(), {.header = sent}));
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->data.toString(), u"elsewhere"_s);
    ASSERT_EQ(other.requests().size(), 1);
    const StubRequest moved = other.requests()[0];
    for (const char *name : {"x-auth-token", "sessdata", "accesstoken", "proxy-authorization"})
        EXPECT_FALSE(moved.headers.contains(name)) << name;
    EXPECT_EQ(moved.headers.value("x-plain"), "kept");
    // The Host set by the caller names the first server. Carried along it would be wrong for the
    // second, so it has to be built anew from the new address.
    EXPECT_EQ(moved.headers.value("host"), QByteArray("127.0.0.1:") + QByteArray::number(other.port()));

    // A redirect to a local file is not followed.
    StubResponse toFile = StubResponse::text("", 302);
    toFile.headers = {{"Location", "file:///etc/hostname"}};
    server.on(u"/r/file"_s, toFile);
    resp = runTask(net->get(server.url(u"/r/file"_s).toString(), {.doErrTip = false}));
    // Null and not a response holding the file's content: only the web address that sent the
    // redirect was ever asked for.
    EXPECT_FALSE(resp);
}

TEST_F(NetClientTest, PlainClientAgentUploadAndDownload)
{
    server.on(u"/p"_s, StubResponse::text("ok"));
    runTask(net->get(server.url(u"/p"_s).toString()));
    EXPECT_EQ(server.requests().last().headers.value("user-agent"), MyNetClient_c::plainUserAgent.toUtf8());
    // On a full-address request the caller's agent replaces the default, whatever the case of the
    // header's name. The server calls differ, as they put their own agent over the caller's.
    runTask(net->get(server.url(u"/p"_s).toString(), {.header = {{u"USER-AGENT"_s, u"mine"_s}}}));
    EXPECT_EQ(server.requests().last().headers.value("user-agent"), "mine");

    // Answers with the number of bytes received, so the response itself shows that the whole 3 MiB
    // body arrived.
    server.on(u"/put"_s, [](const StubRequest &r) { return StubResponse::text(QByteArray::number(r.body.size())); });
    QList<QPair<qint64, qint64>> progress;
    const QByteArray big(3 * 1024 * 1024, 'z');
    auto resp = runTask(net->put(server.url(u"/put"_s).toString(),
                                 {.data = big, .onSendProgress = [&](qint64 s, qint64 t) { progress.append({s, t}); }}));
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->data.toString(), QString::number(big.size()));
    ASSERT_FALSE(progress.isEmpty());
    // The number of progress calls is left open, but the last has to report all 3145728 bytes as
    // sent out of the same total.
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>{big.size(), big.size()}));

    TempDataDir dir;
    QByteArray media(200000, 'm');
    server.on(u"/file.bin"_s, [&](const StubRequest &r) { return serveBytes(r, media); });
    const QString target = dir.filePath(u"file.bin"_s);
    qint64 lastGot = 0;
    resp = runTask(net->download(server.url(u"/file.bin"_s).toString(), target, {},
                                 [&](qint64 got, qint64) { lastGot = got; }));
    ASSERT_TRUE(resp);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), media);
    // The last progress value must match the file's size, so a caller showing progress ends at the
    // full amount.
    EXPECT_EQ(lastGot, media.size());

    // A failed download leaves no file behind.
    server.on(u"/gone.bin"_s, StubResponse::text("no", 404));
    const QString gone = dir.filePath(u"gone.bin"_s);
    // The file name is new to the directory, so a file found there could only have come from this
    // download, for example one holding the text of the 404 answer.
    resp = runTask(net->download(server.url(u"/gone.bin"_s).toString(), gone));
    EXPECT_FALSE(QFile::exists(gone));
}

TEST_F(NetClientTest, NoSecretReachesTheLog)
{
    net->setAccessToken(u"ACCESS-SECRET"_s);
    // The two requests take different ways to the log: this one has status 200 and a failing
    // envelope, the other an HTTP error status. Between them they put secrets in the token, the
    // query, the request headers and the answer's headers.
    StubResponse bad = envelope(4001);
    bad.headers = {{"Set-Cookie", "session=SETCOOKIE-SECRET; Path=/"}};
    server.on(u"/api/bad"_s, bad);
    server.on(u"/api/missing"_s, StubResponse::text("no", 404));
    runTask(net->myGet(u"/api/bad"_s, true, {.queryParameters = {{u"token"_s, u"QUERY-SECRET"_s}}}));
    runTask(net->myPost(u"/api/missing"_s,
                        {.header = {{u"Authorization"_s, u"Bearer AUTH-SECRET"_s},
                                    {u"Cookie"_s, u"c=COOKIE-SECRET"_s},
                                    {u"ReflushToken"_s, u"REFRESH-SECRET"_s}}}));
    // Without this the search below would also pass if nothing had been logged at all.
    ASSERT_GE(logs.records.size(), 2);
    for (const QString &secret : {u"ACCESS-SECRET"_s, u"SETCOOKIE-SECRET"_s, u"QUERY-SECRET"_s, u"AUTH-SECRET"_s,
                                  u"COOKIE-SECRET"_s, u"REFRESH-SECRET"_s})
        EXPECT_FALSE(logs.anyContains(secret)) << secret.toStdString() << "\n"
                                               << logs.messages().join(u'\n').toStdString();
}

namespace {

// Cookies an answer sets are not kept by the client: a later request (to another port of the same
// host too) carries only the Cookie header its caller set.
TEST_F(NetClientTest, AnswersCookiesNeverTravelWithLaterRequests)
{
    StubResponse setting = StubResponse::text("ok");
    // Path=/ makes the cookie valid for every path of the host, and cookies are not kept apart by
    // port, so a client with a cookie store would send it to both servers below.
    setting.headers << qMakePair(QByteArray("Set-Cookie"), QByteArray("SESSDATA=site-secret; Path=/"));
    server.on(u"/cookie/set"_s, setting);
    server.on(u"/cookie/check"_s, StubResponse::text("ok"));
    StubHttpServer other;
    other.otherwise([](const StubRequest &) { return StubResponse::text("ok"); });

    runTask(net->get(server.url(u"/cookie/set"_s).toString()));
    runTask(net->get(server.url(u"/cookie/check"_s).toString()));
    runTask(net->get(other.url(u"/x"_s).toString()));
    MyPlainGetArgs_c withCookie;
    withCookie.header.insert(u"Cookie"_s, u"a=1"_s);
    runTask(net->get(server.url(u"/cookie/check"_s).toString(), std::move(withCookie)));

    const auto checks = server.requests();
    // The requests are in order: the one that sets the cookie, a bare one, and the one with the
    // caller's own cookie. The request to the other port is counted by that server.
    ASSERT_EQ(checks.size(), 3);
    EXPECT_FALSE(checks[1].headers.contains("cookie"));
    // Compared in full, so the answer's cookie must not have been joined to the caller's either.
    EXPECT_EQ(checks[2].headers.value("cookie"), "a=1");
    ASSERT_EQ(other.requests().size(), 1);
    EXPECT_FALSE(other.requests().first().headers.contains("cookie"));
}

} // namespace
