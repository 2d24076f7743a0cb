#include "core/media_src/my_src.h"
#include "core/net/my_url.h"
#include "core/net/net_asks.h"
#include "core/net/snv_net_client.h"
#include "net_test_support.h"

#include "support/stub_http_server.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class SnvNetTest : public ::testing::Test
{
protected:
    void SetUp() override { MyUrl_e::resetDefaults(); }
    void TearDown() override { MyUrl_e::resetDefaults(); }
    RecordingHooks hooks;
    AppHooksGuard_c guard{&hooks};
    LogCapture logs;
};

} // namespace

TEST_F(SnvNetTest, ClientInfoTextKeepsItsKeyOrder)
{
    const QString text = SnvNetClient_c::getUserAgentStr();
    EXPECT_TRUE(text.startsWith(uR"({"name":"sonvia","version":8005,"versionStr":"0.80.5","appBranch":"Main","system_type":)"_s))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(uR"("device_info":""})"_s));
    EXPECT_EQ(SnvNetClient_c::getUserAgentStr(), text);
    EXPECT_EQ(SnvNetClient_c::getBiliUA(), SnvNetClient_c::getBiliUA());
}

TEST_F(SnvNetTest, BilibiliHeaderSets)
{
    auto h = SnvNetClient_c::getBiliSrcHeaders(u"https://api.bilibili.com/x/web"_s);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"host"), u"api.bilibili.com"_s);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Referer"), MyUrl_e::biliSite + u'/');
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Origin"), MyUrl_e::biliSite);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"User-Agent"), SnvNetClient_c::getBiliUA());
    h = SnvNetClient_c::getBiliSpaceHeaders(u"no-host"_s);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Host"), u"space.bilibili.com"_s);
}

// The login cookies and the csrf value go to Bilibili hosts only. The loopback stub plays both:
// as an HTTP proxy it receives the requests for Bilibili addresses (no name is looked up), and
// as itself it is a host of someone else.
TEST_F(SnvNetTest, LoginCookiesAndCsrfGoOnlyToBilibiliHosts)
{
    StubHttpServer server;
    server.otherwise([](const StubRequest &) { return StubResponse::json(R"({"code":0})"); });
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, server.port()));
    struct ProxyReset
    {
        QNetworkProxy kept;
        ~ProxyReset() { QNetworkProxy::setApplicationProxy(kept); }
    } reset{before};

    SnvNetClient_c net(u"zh_Hans"_s, {}, {}, {}, {}, {});
    hooks.cookies = QList<QPair<QString, QString>>{{u"SESSDATA"_s, u"s1"_s}, {u"bili_jct"_s, u"csrf1"_s}};
    struct Case
    {
        QString url;
        bool bili;
    };
    const Case cases[] = {
        {u"http://api.bilibili.com/x/nav"_s, true},
        {u"http://bilibili.com/x"_s, true},
        {u"http://API.Bilibili.COM/x"_s, true},
        {server.url(u"/g"_s).toString(), false},
        {u"http://bilibili.com.evil.example/x"_s, false},
        {u"http://evilbilibili.com/x"_s, false},
        {u"http://bilibili.com@evil.example/x"_s, false},
        {u"http://i0.hdslb.com/a.jpg"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(SnvNetClient_c::isBiliHost(c.url), c.bili);
        server.clearRequests();
        runTask(net.bili_get(c.url, {.addBiliTokenCookie = true, .header = {{u"cookie"_s, u"mine=1"_s}}}));
        ASSERT_EQ(server.requestCount(), 1);
        StubRequest r = server.requests().last();
        // The caller's own cookie always goes; the login only to Bilibili.
        EXPECT_EQ(r.headers.value("cookie"), c.bili ? QByteArray("mine=1; SESSDATA=s1; bili_jct=csrf1") : QByteArray("mine=1"));

        server.clearRequests();
        runTask(net.bili_post(c.url, {.addBiliTokenCookie = true, .addCSRFParam = true, .data = {{u"a"_s, 1}}}));
        ASSERT_EQ(server.requestCount(), 1);
        r = server.requests().last();
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        EXPECT_EQ(body.value(u"a"_s).toInt(), 1);
        EXPECT_EQ(body.contains(u"csrf"_s), c.bili);
        if (c.bili) {
            EXPECT_EQ(body.value(u"csrf"_s).toString(), u"csrf1"_s);
        }
        EXPECT_EQ(r.headers.contains("cookie"), c.bili);
    }
    EXPECT_EQ(server.requests().last().headers.value("host"), QByteArray("i0.hdslb.com"));

    // Cookies without bili_jct: sent without csrf. No login at all: not sent.
    const QString api = u"http://api.bilibili.com/x/post"_s;
    hooks.cookies = QList<QPair<QString, QString>>{{u"SESSDATA"_s, u"s1"_s}};
    runTask(net.bili_post(api, {.addCSRFParam = true}));
    EXPECT_FALSE(QJsonDocument::fromJson(server.requests().last().body).object().contains(u"csrf"_s));
    const int sent = server.requestCount();
    hooks.cookies.reset();
    EXPECT_FALSE(runTask(net.bili_post(api, {.addCSRFParam = true})));
    EXPECT_FALSE(runTask(net.bili_post(api, {.addBiliTokenCookie = true, .checkLogin = true})));
    EXPECT_EQ(server.requestCount(), sent);
    EXPECT_TRUE(hooks.toasts.isEmpty());
}

// Without a server set (the default), or with a reserved ".invalid" name, nothing goes out:
// every request would reach the stub through the application proxy.
TEST_F(SnvNetTest, NoServerSendsNothingAndTellsNothing)
{
    StubHttpServer server;
    server.otherwise([](const StubRequest &) { return StubResponse::json(R"({"code":2000,"data":1})"); });
    const QNetworkProxy before = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, server.port()));
    struct ProxyReset
    {
        QNetworkProxy kept;
        ~ProxyReset() { QNetworkProxy::setApplicationProxy(kept); }
    } reset{before};

    EXPECT_FALSE(MyUrl_e::hasServer());
    EXPECT_TRUE(MyUrl_e::prefix.isEmpty());
    struct Case
    {
        QString prefix;
        bool sent;
    };
    const Case cases[] = {
        {QString(), false},
        {u"https://api.sonvia.invalid/"_s, false},
        {u"https://INVALID./"_s, false},
        {u"http://a.b.Invalid/x/"_s, false},
        {u"http://invalid.example/"_s, true},
        {u"http://server.example/"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        MyUrl_e::prefix = c.prefix;
        EXPECT_EQ(MyUrl_e::hasServer(), c.sent);
        SnvNetClient_c net(u"zh_Hans"_s, {}, {}, {}, c.prefix, {});
        server.clearRequests();
        hooks.toasts.clear();
        logs.records.clear();
        const auto got = runTask(net.myGet(u"/api/procedure/get/lastNotice"_s));
        runTask(net.myPost(u"/api/user/login"_s, {.data = QVariantMap{{u"a"_s, 1}}}));
        EXPECT_EQ(server.requestCount(), c.sent ? 2 : 0);
        EXPECT_EQ(bool(got), c.sent);
        EXPECT_TRUE(hooks.toasts.isEmpty());
        if (!c.sent) {
            EXPECT_TRUE(logs.records.isEmpty());
        }
    }

    // A plain request to a reserved name fails as an unknown host, without a lookup or a packet.
    SnvNetClient_c net(u"zh_Hans"_s, {}, {}, {}, {}, {});
    server.clearRequests();
    hooks.toasts.clear();
    EXPECT_FALSE(runTask(net.get(u"https://help.sonvia.invalid/a"_s)));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(hooks.toasts.size(), 1);
    EXPECT_TRUE(logs.anyContains(u"help.sonvia.invalid not found"_s));
}

TEST_F(SnvNetTest, StorageAndOtherHeaderSets)
{
    // No music site and no server: no Referer and no Origin; a configured server's origin stands in.
    auto h = SnvNetClient_c::getMySrcHeaders(u"https://cos.example/a"_s);
    EXPECT_FALSE(MyHttpHeader_c::contains(h, u"Referer"));
    EXPECT_FALSE(MyHttpHeader_c::contains(h, u"Origin"));
    MyUrl_e::origin = u"http://127.0.0.1:8087"_s;
    h = SnvNetClient_c::getMyCosHeaders(u"https://cos.example/a"_s);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Referer"), u"http://127.0.0.1:8087/"_s);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Origin"), u"http://127.0.0.1:8087/"_s);

    MyUrl_e::musicSite = u"https://music.example"_s;
    MyUrl_e::host = u"api.example"_s;
    h = SnvNetClient_c::getMySrcHeaders(u"no-double-slash/file.mp3"_s);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Host"), MyUrl_e::host);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Origin"), MyUrl_e::musicSite);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"User-Agent"), SnvNetClient_c::getUserAgentStr());
    h = SnvNetClient_c::getMyCosHeaders(u"https://cos.example/a"_s, false);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Host"), u"cos.example"_s);
    EXPECT_EQ(MyHttpHeader_c::value(h, u"Origin"), MyUrl_e::musicSite + u'/');
    EXPECT_FALSE(MyHttpHeader_c::contains(h, u"User-Agent"));

    const auto baidu = runTask(SnvNetClient_c::getBaiduPanHeaders());
    EXPECT_EQ(MyHttpHeader_c::value(baidu, u"X-PRE-Head"), u"1"_s);
    EXPECT_FALSE(runTask(SnvNetClient_c::getAliDriveHeaders(u"https://api.alipan.com/v2/file/get"_s)));
    EXPECT_TRUE(runTask(SnvNetClient_c::imgAutoGetHeaders(MySrcImage_c(u"https://i0.hdslb.com/a.jpg"_s, MySrcType_e::Bili))));
    EXPECT_FALSE(runTask(SnvNetClient_c::imgAutoGetHeaders(MySrcImage_c(u"https://x/a.jpg"_s, MySrcType_e::UrlLink))));
}

// The drive authorisations, the LAN header fix-up and the branch come from the modules that
// answer them; without an answer the defaults hold (no drive headers, the "Main" branch).
TEST_F(SnvNetTest, AskedAnswersReachTheHeaders)
{
    EXPECT_FALSE(runTask(SnvNetClient_c::get115DriveHeaders(u"https://proapi.115.com/open/ufile/downurl"_s)));
    EXPECT_EQ(SnvNetClient_c::getUserAgent().value(u"appBranch"_s).toString(), u"Main"_s);
    EXPECT_TRUE(SnvNetClient_c::getLinkHeaders(u"http://x/a"_s).isEmpty());

    SnvProviderGuard_c ali(NetAsks::aliDriveAuthorization,
                           []() -> QCoro::Task<std::optional<QString>> { co_return u"Bearer ALI"_s; });
    SnvProviderGuard_c d115(NetAsks::drive115Authorization,
                            []() -> QCoro::Task<std::optional<QString>> { co_return u"Bearer 115"_s; });
    std::optional<QString> seenUrl;
    SnvProviderGuard_c lan(NetAsks::resetHttpHeader, [&seenUrl](Httpzq_Header &h, const std::optional<QString> &url) {
        seenUrl = url;
        h.insert(u"X-Lan"_s, u"1"_s);
    });
    SnvProviderGuard_c branch(NetAsks::appBranchStr, [] { return u"Beta"_s; });

    // The drive's Authorization goes to its API hosts only, never to a CDN or any other host.
    struct DriveCase
    {
        QString url;
        std::optional<QString> ali, d115;
    };
    const DriveCase drives[] = {
        {u"https://api.alipan.com/v2/file/get_download_url"_s, u"Bearer ALI"_s, std::nullopt},
        {u"https://open.aliyundrive.com/adrive/v1.0/openFile/get"_s, u"Bearer ALI"_s, std::nullopt},
        {u"https://alipan.com/x"_s, u"Bearer ALI"_s, std::nullopt},
        {u"https://proapi.115.com/open/ufile/downurl"_s, std::nullopt, u"Bearer 115"_s},
        {u"https://115.com/x"_s, std::nullopt, u"Bearer 115"_s},
        {u"https://cn-beijing-data.aliyundrive.net/file.mp3?x-oss-signature=s"_s, std::nullopt, std::nullopt},
        {u"https://cdnfhnfile.115cdn.net/a.mp3?t=1"_s, std::nullopt, std::nullopt},
        {u"https://alipan.com.evil.example/x"_s, std::nullopt, std::nullopt},
        {u"https://my115.com/x"_s, std::nullopt, std::nullopt},
        {u"http://127.0.0.1:9/a.mp3"_s, std::nullopt, std::nullopt},
        {u"not a url"_s, std::nullopt, std::nullopt},
    };
    for (const DriveCase &c : drives) {
        SCOPED_TRACE(c.url.toStdString());
        const auto ali = runTask(SnvNetClient_c::getAliDriveHeaders(c.url));
        EXPECT_EQ(ali ? MyHttpHeader_c::value(*ali, u"Authorization") : std::nullopt, c.ali);
        const auto d115 = runTask(SnvNetClient_c::get115DriveHeaders(c.url));
        EXPECT_EQ(d115 ? MyHttpHeader_c::value(*d115, u"Authorization") : std::nullopt, c.d115);
    }
    EXPECT_EQ(MyHttpHeader_c::value(SnvNetClient_c::getLinkHeaders(u"http://x/a"_s), u"X-Lan"), u"1"_s);
    EXPECT_EQ(seenUrl, u"http://x/a"_s);
    EXPECT_EQ(SnvNetClient_c::getUserAgent().value(u"appBranch"_s).toString(), u"Beta"_s);
}

TEST_F(SnvNetTest, RenewalGoesThroughTheUserStoreHook)
{
    SnvNetClient_c net(u"zh_Hans"_s, {}, {}, {}, {}, {});
    hooks.flush = []() -> QCoro::Task<bool> { co_return true; };
    EXPECT_TRUE(runTask(net.flushSignIn()));
    EXPECT_EQ(hooks.flushCalls, 1);
    net.setAccessToken(u"t"_s);
    net.signOut_todo();
    EXPECT_TRUE(net.accessToken().isEmpty());
}

TEST_F(SnvNetTest, ServerAddressRow)
{
    struct Case
    {
        std::optional<QString> row;
        QString wantPrefix, wantHost;
        bool wantLog;
    };
    const QString defPrefix = MyUrl_e::prefix;
    const QString defHost = MyUrl_e::host;
    const Case cases[] = {
        {std::nullopt, defPrefix, defHost, false},
        {uR"({"prefix":"https://my.server/","host":null})"_s, u"https://my.server/"_s, defHost, false},
        {u"null"_s, defPrefix, defHost, false},
        {u"{broken"_s, defPrefix, defHost, true},
        {u"[1]"_s, defPrefix, defHost, true},
    };
    for (const Case &c : cases) {
        MyUrl_e::resetDefaults();
        logs.records.clear();
        hooks.rows.clear();
        if (c.row)
            hooks.rows.insert(int(MyUrl_e::settingsRow.key), *c.row);
        runTask(MyUrl_e::initDo());
        EXPECT_EQ(MyUrl_e::prefix, c.wantPrefix);
        EXPECT_EQ(MyUrl_e::host, c.wantHost);
        EXPECT_EQ(logs.anyContains(u"Json解析错误"_s), c.wantLog);
    }
    MyUrl_e::prefix = u"https://p/"_s;
    MyUrl_e::referer = u"https://r/"_s;
    MyUrl_e::origin = u"https://r"_s;
    MyUrl_e::host = u"p"_s;
    runTask(MyUrl_e::save_myServer());
    EXPECT_EQ(hooks.rows.value(int(MyUrl_e::settingsRow.key)),
              uR"({"prefix":"https://p/","referer":"https://r/","origin":"https://r","host":"p"})"_s);
}
