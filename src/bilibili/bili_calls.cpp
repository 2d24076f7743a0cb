// The web calls: account, video, favourites, search and the QR login.
#include "bilibili/bili_hosts.h"
#include "bilibili/bili_plugin.h"
#include "core/logger.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "core/text/html_unescape.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// "4:05", "1:02:03": pieces read from the last backwards with weights 1, 60, 3600...; a piece
// that is no number adds nothing.
qint64 biliCallsDuration(const QString &text)
{
    const QStringList pieces = text.split(u':');
    qint64 total = 0;
    qint64 weight = 1;
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        bool ok = false;
        const qint64 n = pieces[i].toLongLong(&ok);
        if (ok)
            total += n * weight;
        weight *= 60;
    }
    return total;
}

QString biliCallsUnescape(const QString &text)
{
    return HtmlUnescapeSmall().convert(text).value_or(text);
}

JsonNode_c biliCallsData(const MyHttpResponsePtr &resp)
{
    const auto body = BiliPlugin_c::bodyOf(resp);
    return body ? body->value(u"data"_s) : JsonNode_c();
}

} // namespace

QCoro::Task<std::optional<BiliUserInfo_c>> BiliPlugin_c::getUserInfo(bool doErrTip)
{
    // Without a bound login there is no account to read: the site is not asked.
    if (!isLogin())
        co_return std::nullopt;
    BiliRequest_c r;
    r.loginCookie = true;
    r.doErrTip = doErrTip;
    auto task = get(BiliHosts_c::apiBase() + u"/x/member/web/account"_s, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    const auto [ok, data] = respIsSuccess(resp, true);
    if (!ok || !data)
        co_return std::nullopt;
    try {
        BiliUserInfo_c info;
        info.mid = data->optInt(u"mid"_s).value_or(-1);
        info.uname = data->optString(u"uname"_s).value_or(QString());
        info.rank = data->optString(u"rank"_s).value_or(QString());
        data->optString(u"userid"_s);
        data->optString(u"sign"_s);
        userInfo = info;
        co_return info;
    } catch (const JsonTypeError_c &e) {
        Loggerzq::to().severe(LogzqItem(u"Bili getUserInfo 请求数据转换失败"_s, QStringList{e.text()}));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<BiliVideoInfoEntity_c>> BiliPlugin_c::getBiliVideoInfo(QString bvid)
{
    BiliRequest_c r;
    r.loginCookie = true;
    r.query = {{u"bvid"_s, bvid}};
    auto task = get(BiliHosts_c::apiBase() + u"/x/web-interface/view"_s, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!respIsSuccessSimple(resp))
        co_return std::nullopt;
    const JsonNode_c data = biliCallsData(resp);
    if (!data.isObject())
        co_return std::nullopt;
    try {
        co_return BiliVideoInfoEntity_c::fromJson(data);
    } catch (const JsonTypeError_c &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<BiliStarFolderEntity_c>> BiliPlugin_c::getBiliStarListInfo(QString mediaId)
{
    BiliRequest_c r;
    r.query = {{u"media_id"_s, mediaId}};
    auto task = get(BiliHosts_c::apiBase() + u"/x/v3/fav/folder/info"_s, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!respIsSuccessSimple(resp))
        co_return std::nullopt;
    const JsonNode_c data = biliCallsData(resp);
    if (!data.isObject())
        co_return std::nullopt;
    try {
        BiliStarFolderEntity_c f;
        f.id = data.optInt(u"id"_s).value_or(-1);
        f.mediaCount = data.optInt(u"media_count"_s).value_or(0);
        f.title = data.optString(u"title"_s).value_or(QString());
        f.intro = data.optString(u"intro"_s).value_or(QString());
        co_return f;
    } catch (const JsonTypeError_c &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<BiliVideoInfoEntity_c>>> BiliPlugin_c::getBiliStarlistVideo(
    BiliStarFolderEntity_c folder, std::function<bool(const QList<BiliVideoInfoEntity_c> &)> onPage)
{
    if (folder.id < 0)
        co_return std::nullopt;
    QList<BiliVideoInfoEntity_c> out;
    const qint64 pages = (folder.mediaCount + 19) / 20;
    for (qint64 n = 1; n <= pages; ++n) {
        BiliRequest_c r;
        r.loginCookie = true;
        r.query = {{u"media_id"_s, QString::number(folder.id)}, {u"pn"_s, QString::number(n)}, {u"ps"_s, u"20"_s},
                   {u"order"_s, u"mtime"_s}, {u"type"_s, u"0"_s}, {u"tid"_s, u"0"_s}, {u"platform"_s, u"web"_s},
                   {u"jsonp"_s, u"jsonp"_s}};
        // The page's request and a 500 ms pause run together.
        const qint64 started = LoopClock_c::current().nowMs();
        auto task = get(BiliHosts_c::apiBase() + u"/x/v3/fav/resource/list"_s, r);
        const MyHttpResponsePtr resp = co_await std::move(task);
        co_await LoopSleep_c(std::chrono::milliseconds(qMax<qint64>(0, 500 - (LoopClock_c::current().nowMs() - started))));
        bool pageOk = respIsSuccessSimple(resp);
        QList<BiliVideoInfoEntity_c> items;
        if (pageOk) {
            try {
                const JsonNode_c medias = biliCallsData(resp).value(u"medias"_s);
                if (medias.isArray()) {
                    for (const JsonNode_c &m : medias.toArray()) {
                        const JsonNode_c upper = m.value(u"upper"_s);
                        BiliVideoInfoEntity_c v(m.optString(u"bvid"_s).value_or(QString()),
                                                MySrcImage_c(m.optString(u"cover"_s).value_or(QString()), MySrcType_e::Bili));
                        v.title = m.optString(u"title"_s).value_or(QString());
                        v.own = upper.isObject() ? upper.optString(u"name"_s).value_or(QString()) : QString();
                        const auto na = BiliVideoInfoEntity_c::nameArtist(v.title, v.own);
                        v.subtitle = BiliVideoInfoEntity_c::fromatNameArtists(na.first, na.second);
                        v.attr = m.optInt(u"attr"_s).value_or(0);
                        v.duration = m.optInt(u"duration"_s).value_or(0) * 1000;
                        BiliVideoInfoPagesItem_c part;
                        part.duration = v.duration;
                        part.img = v.img;
                        part.part = v.title;
                        // An element without a whole "page" plays the first part.
                        part.page = m.value(u"page"_s).isInt() ? m.value(u"page"_s).toInt() : 1;
                        v.pages << part;
                        items << v;
                    }
                }
            } catch (const JsonTypeError_c &) {
                pageOk = false;
                items.clear();
            }
        }
        if (!pageOk)
            AppHooks_c::current().showEasyToast(u"拉取失败"_s);
        out << items;
        if (onPage && !onPage(out))
            break;
    }
    co_return out;
}

QCoro::Task<std::optional<QList<BiliStarFolderEntity_c>>> BiliPlugin_c::getBiliUserStarListInfo(QString mid)
{
    BiliRequest_c r;
    r.headers = SnvBiliHeaders_e::Space;
    r.loginCookie = true;
    r.query = {{u"up_mid"_s, mid}};
    auto task = get(BiliHosts_c::apiBase() + u"/x/v3/fav/folder/created/list-all"_s, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!respIsSuccessSimple(resp))
        co_return std::nullopt;
    try {
        const JsonNode_c data = biliCallsData(resp);
        const qint64 count = data.isObject() ? data.optInt(u"count"_s).value_or(0) : 0;
        const JsonNode_c list = data.isObject() ? data.value(u"list"_s) : JsonNode_c();
        QList<BiliStarFolderEntity_c> out;
        if (list.isArray()) {
            const auto &items = list.toArray();
            for (qint64 i = 0; i < count && i < qint64(items.size()); ++i) {
                BiliStarFolderEntity_c f;
                f.id = items[i].optInt(u"id"_s).value_or(-1);
                f.mediaCount = items[i].optInt(u"media_count"_s).value_or(0);
                f.title = items[i].optString(u"title"_s).value_or(QString());
                out << f;
            }
        }
        co_return out;
    } catch (const JsonTypeError_c &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<BiliVideoInfoEntity_c>>> BiliPlugin_c::searchType(QString keyword, int page)
{
    auto cookies = biliCookies.flushCookies(true);
    if (!co_await std::move(cookies))
        co_return std::nullopt;
    auto ids = biliCookies.initBuvid_3_4(true);
    if (!co_await std::move(ids))
        co_return std::nullopt;
    auto sign = encodeWbiQuery({{u"keyword"_s, keyword}, {u"search_type"_s, u"video"_s}, {u"page"_s, page}});
    const auto query = co_await std::move(sign);
    if (!query)
        co_return std::nullopt;
    BiliRequest_c r;
    r.loginCookie = true;
    r.anonymousCookie = biliCookies.getString();
    auto task = get(BiliHosts_c::apiBase() + u"/x/web-interface/wbi/search/type?"_s + *query, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!respIsSuccessSimple(resp))
        co_return std::nullopt;
    const JsonNode_c result = biliCallsData(resp).value(u"result"_s);
    if (!result.isArray())
        co_return std::nullopt;
    QList<BiliVideoInfoEntity_c> out;
    try {
        for (const JsonNode_c &e : result.toArray()) {
            QString pic = e.optString(u"pic"_s).value_or(QString());
            if (pic.startsWith(u"//"_s))
                pic.prepend(u"https:"_s);
            BiliVideoInfoEntity_c v(e.optString(u"bvid"_s).value_or(QString()), MySrcImage_c(pic, MySrcType_e::Bili));
            QString title = e.optString(u"title"_s).value_or(QString());
            title.remove(u"<em class=\"keyword\">"_s).remove(u"</em>"_s);
            v.title = biliCallsUnescape(title);
            v.own = biliCallsUnescape(e.optString(u"author"_s).value_or(QString()));
            const auto na = BiliVideoInfoEntity_c::nameArtist(v.title, std::nullopt);
            v.subtitle = BiliVideoInfoEntity_c::fromatNameArtists(na.first, na.second);
            v.avid = e.optInt(u"aid"_s).value_or(-1);
            v.playNum = e.optInt(u"play"_s).value_or(0);
            v.duration = biliCallsDuration(e.optString(u"duration"_s).value_or(QString())) * 1000;
            const auto pub = e.optInt(u"pubdate"_s);
            v.created_time = (pub ? *pub : e.optInt(u"senddate"_s).value_or(0)) * 1000;
            out << v;
        }
    } catch (const JsonTypeError_c &) {
        co_return std::nullopt;
    }
    co_return out;
}

QCoro::Task<std::pair<std::optional<QString>, std::optional<QString>>> BiliPlugin_c::getLoginQrcode()
{
    BiliRequest_c r;
    auto task = get(BiliHosts_c::passportBase() + u"/x/passport-login/web/qrcode/generate"_s, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!respIsSuccessSimple(resp))
        co_return std::pair<std::optional<QString>, std::optional<QString>>{};
    const JsonNode_c data = biliCallsData(resp);
    if (!data.value(u"url"_s).isString() || !data.value(u"qrcode_key"_s).isString())
        co_return std::pair<std::optional<QString>, std::optional<QString>>{};
    co_return std::pair<std::optional<QString>, std::optional<QString>>{data.value(u"url"_s).toString(),
                                                                        data.value(u"qrcode_key"_s).toString()};
}

QCoro::Task<BiliPlugin_c::QrPoll> BiliPlugin_c::tryLoginQrcode(QString qrcodeKey)
{
    BiliRequest_c r;
    r.query = {{u"qrcode_key"_s, qrcodeKey}};
    auto task = get(BiliHosts_c::passportBase() + u"/x/passport-login/web/qrcode/poll"_s, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!respIsSuccessSimple(resp))
        co_return QrPoll{};
    const JsonNode_c data = biliCallsData(resp);
    const JsonNode_c code = data.value(u"code"_s);
    const JsonNode_c refresh = data.value(u"refresh_token"_s);
    if (!code.isInt() || !(refresh.isNull() || refresh.isString()))
        co_return QrPoll{};
    QList<QNetworkCookie> cookies;
    for (const auto &[name, value] : resp->headers) {
        if (!QString::fromLatin1(name).contains(u"set-cookie"_s, Qt::CaseInsensitive))
            continue;
        for (const QByteArray &line : value.split('\n'))
            cookies << QNetworkCookie::parseCookies(line);
    }
    std::optional<QString> token;
    if (refresh.isString())
        token = refresh.toString();
    co_return QrPoll{code.toInt(), token, cookies};
}
