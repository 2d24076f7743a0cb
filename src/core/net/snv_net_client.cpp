#include "core/net/snv_net_client.h"

#include "core/i18n/snv_langs.h"
#include "core/json_node.h"
#include "core/logger.h"
#include "core/media_src/my_src.h"
#include "core/net/my_url.h"
#include "core/net/net_asks.h"
#include "core/net/platformzq.h"
#include "core/utilzq.h"

#include <QRandomGenerator>
#include <QUrl>

using namespace Qt::StringLiterals;

const QString SnvNetClient_c::versionStr = u"0.80.5"_s;
const QString SnvNetClient_c::baiduPanUserAgent = u"pan.baidu.com"_s;

namespace {

const QStringList &biliAgents()
{
    static const QStringList agents = {
        u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/95.0.4621.0 Safari/537.36"_s,
        u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0.6045.160 Safari/537.36"_s,
        u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0.0.0 Safari/537.36 Edg/119.0.0.0"_s,
        u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0"_s,
        u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/136.0.0.0 Safari/537.36"_s,
    };
    return agents;
}

QString hostOf(const QString &site)
{
    return MyNetClient_c::getUrlHost(site).value_or(site);
}

std::optional<QString> cookieText()
{
    const auto cookies = NetAsks::biliCookies();
    if (!cookies || cookies->isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const auto &[name, value] : *cookies)
        parts << name + u'=' + value;
    return parts.join(u"; "_s);
}

} // namespace

SnvNetClient_c &SnvNetClient_c::to()
{
    static SnvNetClient_c _instance(SnvViewStr_e::localeStr, getUserAgentStr(), MyUrl_e::host, MyUrl_e::origin,
                                    MyUrl_e::prefix, MyUrl_e::referer);
    return _instance;
}

QCoro::Task<bool> SnvNetClient_c::flushSignIn()
{
    co_return co_await NetAsks::flushAccessToken();
}

QJsonObject SnvNetClient_c::getUserAgent()
{
    return QJsonObject{
        {u"name"_s, u"sonvia"_s},
        {u"version"_s, buildNumber},
        {u"versionStr"_s, versionStr},
        {u"appBranch"_s, NetAsks::appBranchStr()},
        {u"system_type"_s, Platformzq_c::currentPlatformName()},
        {u"device_info"_s, SnvGlobalUtil_c::deviceUA()},
    };
}

QString SnvNetClient_c::getUserAgentStr()
{
    static QString kept;
    if (!kept.isEmpty())
        return kept;
    kept = JsonNode_c::object({{u"name"_s, u"sonvia"_s},
                               {u"version"_s, qint64(buildNumber)},
                               {u"versionStr"_s, versionStr},
                               {u"appBranch"_s, NetAsks::appBranchStr()},
                               {u"system_type"_s, Platformzq_c::currentPlatformName()},
                               {u"device_info"_s, SnvGlobalUtil_c::deviceUA()}})
               .toJsonText();
    return kept;
}

int SnvNetClient_c::biliFaildUAIndex()
{
    static const int index = int(QRandomGenerator::global()->bounded(5));
    return index;
}

QString SnvNetClient_c::getBiliUA()
{
    return biliAgents().at(biliFaildUAIndex());
}

static MyHttpHeaders biliPreset(const QString &site, const QString &url)
{
    MyHttpHeaders h{{u"Host"_s, hostOf(site)},
                    {u"Referer"_s, site + u'/'},
                    {u"Origin"_s, site},
                    {u"User-Agent"_s, SnvNetClient_c::getBiliUA()}};
    if (const auto host = MyNetClient_c::getUrlHost(url))
        MyHttpHeader_c::set(h, u"Host"_s, *host);
    return h;
}

MyHttpHeaders SnvNetClient_c::getBiliSrcHeaders(const QString &url)
{
    return biliPreset(MyUrl_e::biliSite, url);
}

MyHttpHeaders SnvNetClient_c::getBiliSpaceHeaders(const QString &url)
{
    return biliPreset(MyUrl_e::biliSpaceSite, url);
}

static MyHttpHeaders storageHeaders(const QString &url, bool addUA, bool originWithSlash)
{
    MyHttpHeaders h{{u"Host"_s, MyNetClient_c::getUrlHost(url).value_or(MyUrl_e::host)}};
    // The music site, else the configured server's origin; neither: no Referer and Origin.
    const QString site = MyUrl_e::musicSite.isEmpty() ? MyNetClient_c::urlRtrim(MyUrl_e::origin) : MyUrl_e::musicSite;
    if (!site.isEmpty()) {
        h.insert(u"Referer"_s, site + u'/');
        h.insert(u"Origin"_s, originWithSlash ? site + u'/' : site);
    }
    if (addUA)
        h.insert(u"User-Agent"_s, SnvNetClient_c::getUserAgentStr());
    return h;
}

MyHttpHeaders SnvNetClient_c::getMyCosHeaders(const QString &url, bool addUA)
{
    return storageHeaders(url, addUA, true);
}

MyHttpHeaders SnvNetClient_c::getMySrcHeaders(const QString &url, bool addUA)
{
    return storageHeaders(url, addUA, false);
}

MyHttpHeaders SnvNetClient_c::getLinkHeaders(const std::optional<QString> &url)
{
    MyHttpHeaders h;
    NetAsks::resetHttpHeader(h, url);
    return h;
}

QCoro::Task<MyHttpHeaders> SnvNetClient_c::getBaiduPanHeaders()
{
    co_return MyHttpHeaders{{u"User-Agent"_s, baiduPanUserAgent}, {u"X-PRE-Head"_s, u"1"_s}};
}

bool SnvNetClient_c::isHostOrSubdomain(const QString &url, const QString &domain)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || (u.scheme() != u"https"_s && u.scheme() != u"http"_s))
        return false;
    const QString host = u.host().toLower();
    return host == domain || host.endsWith(u'.' + domain);
}

bool SnvNetClient_c::isBiliHost(const QString &url)
{
    return isHostOrSubdomain(url, u"bilibili.com"_s);
}

QCoro::Task<std::optional<MyHttpHeaders>> SnvNetClient_c::getAliDriveHeaders(QString url)
{
    if (!isHostOrSubdomain(url, u"alipan.com"_s) && !isHostOrSubdomain(url, u"aliyundrive.com"_s))
        co_return std::nullopt;
    const auto auth = co_await NetAsks::aliDriveAuthorization();
    if (!auth)
        co_return std::nullopt;
    co_return MyHttpHeaders{{u"Authorization"_s, *auth}};
}

QCoro::Task<std::optional<MyHttpHeaders>> SnvNetClient_c::get115DriveHeaders(QString url)
{
    if (!isHostOrSubdomain(url, u"115.com"_s))
        co_return std::nullopt;
    const auto auth = co_await NetAsks::drive115Authorization();
    if (!auth)
        co_return std::nullopt;
    co_return MyHttpHeaders{{u"Authorization"_s, *auth}};
}

QCoro::Task<std::optional<MyHttpHeaders>> SnvNetClient_c::imgAutoGetHeaders(const MySrcImage_c &image)
{
    if (image.type() == MySrcType_e::Bili)
        co_return getBiliSrcHeaders(image.src);
    co_return std::nullopt;
}

MyHttpHeaders SnvNetClient_c::biliHeaders(const QString &url, SnvBiliHeaders_e type, const MyHttpHeaders &header,
                                          const std::optional<QString> &cookie)
{
    MyHttpHeaders h;
    if (type == SnvBiliHeaders_e::Space)
        h = getBiliSpaceHeaders(url);
    else if (type == SnvBiliHeaders_e::WWW)
        h = getBiliSrcHeaders(url);
    MyHttpHeader_c::merge(h, header);
    if (cookie && !cookie->isEmpty()) {
        const auto existing = MyHttpHeader_c::value(h, u"Cookie");
        MyHttpHeader_c::set(h, u"Cookie"_s,
                            existing && !existing->isEmpty() ? *existing + u"; "_s + *cookie : *cookie);
    }
    return h;
}

QCoro::Task<MyHttpResponsePtr> SnvNetClient_c::bili_get(QString url, SnvBiliGetArgs_c args)
{
    const auto cookie = args.addBiliTokenCookie && isBiliHost(url) ? cookieText() : std::nullopt;
    MyPlainGetArgs_c get;
    get.header = biliHeaders(url, args.headerType, args.header, cookie);
    get.queryParameters = args.queryParameters;
    get.responseType = args.responseType;
    get.onReceiveProgress = args.onReceiveProgress;
    get.doErrTip = args.doErrTip;
    co_return co_await this->get(url, std::move(get));
}

QCoro::Task<MyHttpResponsePtr> SnvNetClient_c::bili_post(QString url, SnvBiliPostArgs_c args)
{
    QVariantMap data = args.data;
    const bool biliHost = isBiliHost(url);
    if (args.addCSRFParam && biliHost) {
        const auto cookies = NetAsks::biliCookies();
        if (!cookies || cookies->isEmpty())
            co_return MyHttpResponsePtr();
        for (const auto &[name, value] : *cookies) {
            if (name == u"bili_jct"_s) {
                data.insert(u"csrf"_s, value);
                break;
            }
        }
    }
    const auto cookie = args.addBiliTokenCookie && biliHost ? cookieText() : std::nullopt;
    if (args.addBiliTokenCookie && args.checkLogin && (!cookie || cookie->isEmpty()))
        co_return MyHttpResponsePtr();
    MyPlainPostArgs_c post;
    post.contentType = args.contentType;
    post.data = data;
    post.doErrTip = false;
    post.header = biliHeaders(url, SnvBiliHeaders_e::WWW, args.header, cookie);
    co_return co_await this->post(url, std::move(post));
}
