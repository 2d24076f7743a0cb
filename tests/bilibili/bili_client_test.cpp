// The client core against the stub: answer checks, the anonymous cookie set and web ticket,
// signed search, credentials only for the site's hosts, records and the web calls.
#include "bili_fixture.h"

#include "bilibili/bili_ids.h"
#include "core/logger.h"
#include "data/src_infos.h"

#include <QCryptographicHash>

#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

MyHttpResponsePtr clientAnswer(int status, const QByteArray &body)
{
    auto r = std::make_shared<MyHttpResponse_c>();
    r->statusCode = status;
    r->body = body;
    r->data = QString::fromUtf8(body);
    return r;
}

TEST_F(BiliTest, AnswerChecks)
{
    struct CheckCase
    {
        int status;
        QByteArray body;
        bool simple;
        bool withData;
    };
    const CheckCase cases[] = {
        {200, R"({"code":0,"data":{"a":1}})", true, true},
        {200, R"({"code":-101,"data":{"a":1}})", true, false}, // inner code fails only the data test
        {200, R"({"code":0,"data":{}})", true, false},
        {200, R"({"code":0})", true, false},
        {204, "not json", true, false},
        {404, R"({"code":0,"data":{"a":1}})", false, false},
        {0, "", false, false},
    };
    for (const CheckCase &c : cases) {
        const auto resp = clientAnswer(c.status, c.body);
        EXPECT_EQ(BiliPlugin_c::respIsSuccessSimple(resp), c.simple) << c.body.toStdString();
        EXPECT_EQ(BiliPlugin_c::respIsSuccess(resp, true).first, c.withData) << c.body.toStdString();
    }
    EXPECT_FALSE(BiliPlugin_c::respIsSuccessSimple(nullptr));
    // The inner code is skipped on request.
    EXPECT_TRUE(BiliPlugin_c::respIsSuccess(clientAnswer(200, R"({"code":5,"data":{"a":1}})"), true, false).first);
}

TEST_F(BiliTest, LoginCookieTextAndLoginState)
{
    EXPECT_FALSE(BiliPlugin_c::isLogin());
    bindLogin({u"a=1; Expires=Wed, 01 Jan 2031 00:00:00 GMT; Path=/"_s, u"b=2; Path=/x"_s});
    EXPECT_TRUE(BiliPlugin_c::isLogin());
    EXPECT_EQ(BiliPlugin_c::loginCookieText(), u"a=1; b=2"_s);
    // A token without cookies is no login, nor is any token after signing out.
    bindLogin({});
    EXPECT_FALSE(BiliPlugin_c::isLogin());
    bindLogin();
    users->isLogin.notify(false);
    EXPECT_FALSE(BiliPlugin_c::isLogin());
}

TEST_F(BiliTest, CookieSetLoadsOncePerLifetimeWithTicketAndDeviceIds)
{
    bindLogin();
    BiliCookies_c &cookies = BiliPlugin_c::to().biliCookies;
    EXPECT_TRUE(runTask(cookies.flushCookies(true)));
    EXPECT_TRUE(runTask(cookies.initBuvid_3_4(true)));
    EXPECT_TRUE(cookies.isAvailable());
    EXPECT_EQ(cookies.getString(), u"b_nut=100; _uuid=site-uuid; bili_ticket=ticket-abc; buvid3=b3-device; buvid4=b4-device"_s);

    // The ticket request: HMAC of "ts" + ts under the key, the csrf of the login, no login cookie.
    const auto ticket = requestsTo(u"/bapis/bilibili.api.ticket.v1.Ticket/GenWebTicket"_s);
    ASSERT_EQ(ticket.size(), 1);
    EXPECT_EQ(ticket[0].method, "POST");
    const QString ts = QString::fromLatin1(ticket[0].target).section(u"context%5Bts%5D="_s, 1).section(u'&', 0, 0);
    EXPECT_FALSE(ts.isEmpty()) << ticket[0].target.toStdString();
    EXPECT_EQ(ticket[0].query(u"key_id"_s), u"ec02"_s);
    EXPECT_EQ(ticket[0].query(u"hexsign"_s), BiliSign_c::hmacSha256Hex(BiliHosts_c::ticketKey(), u"ts"_s + ts));
    EXPECT_EQ(ticket[0].query(u"csrf"_s), u"csrf-secret"_s);
    EXPECT_FALSE(ticket[0].headers.value("cookie").contains("SESSDATA"));
    // The main page went with the login cookie.
    EXPECT_TRUE(requestsTo(u"/"_s).value(0).headers.value("cookie").contains("SESSDATA=sess-secret"));

    // Fresh: no further loads.
    EXPECT_TRUE(runTask(cookies.flushCookies(true)));
    EXPECT_TRUE(runTask(cookies.initBuvid_3_4(true)));
    EXPECT_EQ(requestsTo(u"/"_s).size(), 1);
    EXPECT_EQ(requestsTo(u"/x/frontend/finger/spi"_s).size(), 1);
}

TEST_F(BiliTest, CookiesWithoutExpiryAreReloadedEveryTimeAndAFailedTicketDoesNotFailTheLoad)
{
    site.setMainCookieLifetime(0);
    site.failAlways(u"/bapis/bilibili.api.ticket.v1.Ticket/GenWebTicket"_s, 500);
    BiliCookies_c &cookies = BiliPlugin_c::to().biliCookies;
    EXPECT_TRUE(runTask(cookies.flushCookies(false)));
    EXPECT_FALSE(cookies.isAvailable());
    EXPECT_TRUE(runTask(cookies.flushCookies(false)));
    EXPECT_EQ(requestsTo(u"/"_s).size(), 2);
    EXPECT_FALSE(cookies.getString()->contains(u"bili_ticket"_s));
    site.failAlways(u"/"_s, 503);
    EXPECT_FALSE(runTask(cookies.flushCookies(false)));
}

TEST_F(BiliTest, SearchIsSignedWithTheDaysMixingKeyAndReadsTheResults)
{
    bindLogin();
    const auto results = runTask(BiliPlugin_c::to().searchType(u"a b"_s));
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 1);
    const BiliVideoInfoEntity_c &v = results->first();
    EXPECT_EQ(v.title, u"abc&d"_s);
    EXPECT_EQ(v.own, u"A&B"_s);
    EXPECT_EQ(v.duration, (3600 + 2 * 60 + 3) * 1000);
    EXPECT_EQ(v.img.src, u"https://i0.example/p.jpg"_s);
    EXPECT_EQ(v.created_time, 1700000000LL * 1000);
    EXPECT_TRUE(v.pages.isEmpty());

    const auto search = requestsTo(u"/x/web-interface/wbi/search/type"_s);
    ASSERT_EQ(search.size(), 1);
    const QString target = QString::fromLatin1(search[0].target);
    const QString query = target.section(u'?', 1);
    const QString signedPart = query.section(u"&w_rid="_s, 0, 0);
    EXPECT_TRUE(signedPart.startsWith(u"keyword=a+b&page=1&search_type=video&wts="_s)) << target.toStdString();
    // The key came from the ticket answer's nav addresses: no nav request.
    const QString mixin = *BiliSign_c::mixinKeyOf(VideoSiteStub::imgKey(), VideoSiteStub::subKey());
    EXPECT_EQ(query.section(u"&w_rid="_s, 1),
              QString::fromLatin1(QCryptographicHash::hash((signedPart + mixin).toLatin1(), QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(requestsTo(u"/x/web-interface/nav"_s).size(), 0);
    const QByteArray cookie = search[0].headers.value("cookie");
    EXPECT_TRUE(cookie.startsWith("b_nut=100; _uuid=site-uuid; bili_ticket=ticket-abc; buvid3=b3-device"));
    EXPECT_TRUE(cookie.endsWith("SESSDATA=sess-secret; bili_jct=csrf-secret"));
}

TEST_F(BiliTest, MixingKeyFromTheNavEndpointAndNoSearchWithoutIt)
{
    BiliPlugin_c &bili = BiliPlugin_c::to();
    EXPECT_TRUE(runTask(bili.flushWbi()));
    EXPECT_EQ(requestsTo(u"/x/web-interface/nav"_s).size(), 1);
    EXPECT_EQ(bili.biliWbi.mixinKey, u"ea1db124af3c7062474693fa704f4ff8"_s);
    EXPECT_TRUE(runTask(bili.flushWbi())); // same day: kept
    EXPECT_EQ(requestsTo(u"/x/web-interface/nav"_s).size(), 1);

    BiliPlugin_c::resetForTest();
    site.failAlways(u"/x/web-interface/nav"_s, 500);
    site.failAlways(u"/bapis/bilibili.api.ticket.v1.Ticket/GenWebTicket"_s, 500);
    EXPECT_EQ(runTask(BiliPlugin_c::to().searchType(u"x"_s)), std::nullopt);
    EXPECT_EQ(requestsTo(u"/x/web-interface/wbi/search/type"_s).size(), 0);
}

TEST_F(BiliTest, CredentialsGoOnlyToTheSitesHosts)
{
    bindLogin();
    StubHttpServer other;
    other.otherwise([](const StubRequest &) { return StubResponse::json(R"({"code":0,"data":{"a":1}})"); });
    BiliRequest_c r;
    r.loginCookie = true;
    runTask(BiliPlugin_c::to().get(other.url(u"/x"_s).toString(), r));
    ASSERT_EQ(other.requests().size(), 1);
    EXPECT_FALSE(other.requests().first().headers.contains("cookie"));
    // A form post to another host sends nothing at all.
    EXPECT_EQ(runTask(BiliPlugin_c::to().postForm(other.url(u"/y"_s).toString(), {})), nullptr);
    EXPECT_EQ(other.requests().size(), 1);
    // Only loopback servers can stand in for the site.
    EXPECT_FALSE(BiliHosts_c::setStubOriginForTest(u"http://example.org:80"_s));
    EXPECT_TRUE(BiliHosts_c::mayCarryCredentials(u"https://api.bilibili.com/x"_s));
    EXPECT_FALSE(BiliHosts_c::mayCarryCredentials(u"https://bilibili.com.evil.org/x"_s));
}

TEST_F(BiliTest, WithoutABoundLoginTheAccountIsNoneAndTheSiteIsNotAsked)
{
    site.failAlways(u"/x/member/web/account"_s, 404);
    EXPECT_EQ(runTask(BiliPlugin_c::to().getUserInfo(true)), std::nullopt);
    bindLogin({});
    EXPECT_EQ(runTask(BiliPlugin_c::to().getUserInfo(true)), std::nullopt);
    EXPECT_EQ(site.http().requests().size(), 0);
}

TEST_F(BiliTest, FailedAnswersAreLoggedWithoutTheLoginSecrets)
{
    bindLogin();
    QStringList lines;
    const int id = LogzqRoot_c::listen([&lines](const LogzqPlatformRecord_c &r) { lines << r.message; });
    site.failAlways(u"/x/member/web/account"_s, 404);
    EXPECT_EQ(runTask(BiliPlugin_c::to().getUserInfo(false)), std::nullopt);
    LogzqRoot_c::unlisten(id);
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(all.contains(u"[bili]请求失败"_s)) << all.toStdString();
    EXPECT_FALSE(all.contains(u"sess-secret"_s));
    EXPECT_FALSE(all.contains(u"csrf-secret"_s));
}

TEST_F(BiliTest, VideoRecordsPartsAndSongs)
{
    site.addVideo({.bvid = u"BV1xx411c7mQ"_s, .aid = 1, .title = u"Three parts"_s, .owner = u"uploader"_s,
                   .pic = u"https://i0.example/cover.jpg"_s,
                   .pages = {{1, 101, u"one"_s, 60}, {2, 102, u"two"_s, 70}, {3, 103, u"three"_s, 80}}});
    site.addVideo({.bvid = u"BV17x411w7KC"_s, .aid = 170001, .title = u"Single"_s, .owner = u"up2"_s,
                   .pic = u"https://i0.example/single.jpg"_s, .pages = {{1, 201, u"only"_s, 30}}});
    const auto three = runTask(BiliPlugin_c::to().getBiliVideoInfo(u"BV1xx411c7mQ"_s));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->subtitle, u"Three parts uploader"_s);
    EXPECT_EQ(three->pages.size(), 3);
    EXPECT_TRUE(three->pages[1].img.src.endsWith(u"/frame/102.jpg"_s));
    const QList<BiliVideoInfoEntity_c> list = three->getList();
    ASSERT_EQ(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(list[i].pages.size(), 1);
        const auto song = list[i].toSong();
        ASSERT_TRUE(song);
        EXPECT_EQ(song->audio.first().src, u"BV1xx411c7mQ"_s);
        EXPECT_EQ(song->audio.first().infoAs<SongAudioSrcInfo_c>()->appInfo1, QString::number(i + 1));
        EXPECT_EQ(song->audio.first().type(), MySrcType_e::Bili);
    }
    // A one-part video shows the video's cover even though the part has a picture of its own.
    const auto single = runTask(BiliPlugin_c::to().getBiliVideoInfo(u"BV17x411w7KC"_s));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->pages.first().img.src, u"https://i0.example/single.jpg"_s);
    // attr 9 gives no song; a record without parts neither.
    BiliVideoInfoEntity_c gone = *single;
    gone.attr = 9;
    EXPECT_FALSE(gone.toSong());
    // An unknown video: none.
    EXPECT_FALSE(runTask(BiliPlugin_c::to().getBiliVideoInfo(u"BV1y7411Q7Eq"_s)));
    EXPECT_EQ(BiliVideoInfoEntity_c::fromatNameArtists(u"name"_s, QStringList{}), u"name"_s);
    EXPECT_EQ(BiliVideoInfoEntity_c::fromatNameArtists(QString(), QStringList{u"a"_s}), u"a"_s);
}

TEST_F(BiliTest, FavouritesArePagedAndAFailedPageCostsOnlyThatPage)
{
    bindLogin();
    site.addFavFolder(55, 41);
    const auto folder = runTask(BiliPlugin_c::to().getBiliStarListInfo(u"55"_s));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->mediaCount, 41);
    QList<qsizetype> seen;
    site.failNext(u"/x/v3/fav/resource/list"_s, 500);
    const auto items = runTask(BiliPlugin_c::to().getBiliStarlistVideo(*folder, [&seen](const auto &l) {
        seen << l.size();
        return true;
    }));
    ASSERT_TRUE(items);
    EXPECT_EQ(seen, (QList<qsizetype>{0, 20, 21}));
    EXPECT_EQ(hooks.toasts.count(u"拉取失败"_s), 1);
    EXPECT_EQ(requestsTo(u"/x/v3/fav/resource/list"_s).size(), 3);
    // A callback answering false stops the walk.
    seen.clear();
    runTask(BiliPlugin_c::to().getBiliStarlistVideo(*folder, [&seen](const auto &l) {
        seen << l.size();
        return false;
    }));
    EXPECT_EQ(seen, (QList<qsizetype>{20}));
    // id -1: no request; no items: an empty list without a request.
    site.http().clearRequests();
    EXPECT_FALSE(runTask(BiliPlugin_c::to().getBiliStarlistVideo(BiliStarFolderEntity_c{}, {})));
    EXPECT_EQ(runTask(BiliPlugin_c::to().getBiliStarlistVideo(BiliStarFolderEntity_c{7, 0, {}, {}}, {}))->size(), 0);
    EXPECT_EQ(site.http().requests().size(), 0);
    // The user's folders: the answer claims more than it lists.
    const auto folders = runTask(BiliPlugin_c::to().getBiliUserStarListInfo(u"7788"_s));
    ASSERT_TRUE(folders);
    EXPECT_EQ(folders->size(), 1);
}

TEST_F(BiliTest, QrLoginSteps)
{
    const auto [url, key] = runTask(BiliPlugin_c::to().getLoginQrcode());
    EXPECT_EQ(key, u"key-1"_s);
    EXPECT_TRUE(url);
    site.setQrPoll(0, {"SESSDATA=s1; Path=/", "bili_jct=j1; Path=/"});
    const auto [code, token, cookies] = runTask(BiliPlugin_c::to().tryLoginQrcode(u"key-1"_s));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(token, u"refresh-1"_s);
    ASSERT_TRUE(cookies);
    EXPECT_EQ(cookies->size(), 2);
    EXPECT_EQ(requestsTo(u"/x/passport-login/web/qrcode/poll"_s).first().query(u"qrcode_key"_s), u"key-1"_s);
    // A code that is no whole number: nothing, even with cookies set.
    site.setQrPoll(u"86038"_s, {"SESSDATA=s1; Path=/"});
    const auto [code2, token2, cookies2] = runTask(BiliPlugin_c::to().tryLoginQrcode(u"key-1"_s));
    EXPECT_FALSE(code2);
    EXPECT_FALSE(token2);
    EXPECT_FALSE(cookies2);
}

} // namespace
