#pragma once
// The client of the video site's web API: one process-wide instance (made at first use) holding
// the anonymous cookie set, the mixing key of signed queries, the bound account as last read and
// the play-report counters. Requests go through SnvNetClient_c::bili_get / bili_post; the login
// cookies and the csrf value are added here, and only for the site's own hosts.
//
//   auto info = co_await BiliPlugin_c::to().getBiliVideoInfo(u"BV1xx411c7mQ"_s);

#include "bilibili/bili_cookies.h"
#include "bilibili/bili_records.h"
#include "bilibili/bili_sign.h"
#include "core/event_shapers.h"
#include "core/net/http_types.h"
#include "core/net/snv_net_client.h"

#include <QNetworkCookie>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

// One play to report: the song's first audio source and its play count after this play.
struct BiliPlayEvent_c
{
    MySrc_c src;
    qint64 count = 0;
};

// A request of the client: header set, login cookie, error tip, query and further headers.
struct BiliRequest_c
{
    SnvBiliHeaders_e headers = SnvBiliHeaders_e::WWW;
    bool loginCookie = false;
    bool doErrTip = true;
    MyQueryParams query;
    std::optional<QString> anonymousCookie; // sent first in the Cookie header
};

using BiliQuery = QList<QPair<QString, QVariant>>;

class BiliPlugin_c
{
public:
    static BiliPlugin_c &to();
    // Tests: a fresh instance (counters, cookies, key and account cleared).
    static void resetForTest();

    int reportFailNum = 0;
    int reportStarted = 0; // video reports started in this run
    BiliWbi_c biliWbi;
    BiliCookies_c biliCookies;
    std::optional<BiliUserInfo_c> userInfo;
    EventzqDebounce_c<BiliPlayEvent_c> &addPlayAndLikeEvent();

    // What the report handler asks of the player (the module installs them).
    std::function<std::optional<MySrc_c>()> currentAudioSrc = [] { return std::optional<MySrc_c>(); };
    std::function<qint64()> currentDurationMs = [] { return qint64(0); };

    // ---- login (the token lives in the signed-in user's account record)
    static bool isLogin();
    // "a=1; b=2" of the login cookies, nothing without any.
    static std::optional<QString> loginCookieText();
    QCoro::Task<bool> checkReflushCookie();

    // ---- answer checks
    static std::pair<bool, std::optional<JsonNode_c>> respIsSuccess(const MyHttpResponsePtr &resp,
                                                                    bool checkDataMapNotEmpty = false,
                                                                    bool checkInnerCode = true);
    static bool respIsSuccessSimple(const MyHttpResponsePtr &resp);
    static void respLog(const MyHttpResponsePtr &resp);
    // The answer's body as JSON, nothing when it does not decode.
    static std::optional<JsonNode_c> bodyOf(const MyHttpResponsePtr &resp);

    // ---- requests
    QCoro::Task<MyHttpResponsePtr> get(QString url, BiliRequest_c request);
    // A form POST with the csrf field; nothing is sent without a login cookie text.
    QCoro::Task<MyHttpResponsePtr> postForm(QString url, QVariantMap form);

    // ---- signed queries
    QCoro::Task<bool> flushWbi();
    // The signed query text of the parameters (wts added), nothing without a mixing key.
    QCoro::Task<std::optional<QString>> encodeWbiQuery(BiliQuery params);

    // ---- web calls
    QCoro::Task<std::optional<BiliUserInfo_c>> getUserInfo(bool doErrTip = true);
    QCoro::Task<std::optional<BiliVideoInfoEntity_c>> getBiliVideoInfo(QString bvid);
    QCoro::Task<std::optional<BiliStarFolderEntity_c>> getBiliStarListInfo(QString mediaId);
    QCoro::Task<std::optional<QList<BiliVideoInfoEntity_c>>> getBiliStarlistVideo(
        BiliStarFolderEntity_c folder, std::function<bool(const QList<BiliVideoInfoEntity_c> &)> onPage);
    QCoro::Task<std::optional<QList<BiliStarFolderEntity_c>>> getBiliUserStarListInfo(QString mid);
    QCoro::Task<std::optional<QList<BiliVideoInfoEntity_c>>> searchType(QString keyword, int page = 1);
    QCoro::Task<std::pair<std::optional<QString>, std::optional<QString>>> getLoginQrcode();
    using QrPoll = std::tuple<std::optional<qint64>, std::optional<QString>, std::optional<QList<QNetworkCookie>>>;
    QCoro::Task<QrPoll> tryLoginQrcode(QString qrcodeKey);

    // ---- play reports and likes
    QCoro::Task<bool> addLike(std::optional<QString> bvid);
    QCoro::Task<bool> addPlay(std::optional<QString> bvid);
    QCoro::Task<bool> addPlayComplete(std::optional<QString> bvid, qint64 durationS);
    // The handler of addPlayAndLikeEvent.
    QCoro::Task<void> reportPlay(BiliPlayEvent_c event);

    // Seconds since the epoch (the reports' and signatures' clock).
    static qint64 nowSeconds();

private:
    BiliPlugin_c() = default;
    QCoro::Task<bool> prepareReport(bool needAccount);
    QCoro::Task<bool> sendReport(QString url, QVariantMap form);
    std::unique_ptr<EventzqDebounce_c<BiliPlayEvent_c>> m_playEvent;
};
