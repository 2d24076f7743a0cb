#include "bilibili/bili_cookies.h"

#include "account/user_store.h"
#include "bilibili/bili_hosts.h"
#include "bilibili/bili_plugin.h"
#include "bilibili/bili_sign.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

void BiliCookieJar_c::put(const QNetworkCookie &cookie)
{
    QList<QNetworkCookie> all = allCookies();
    for (QNetworkCookie &c : all) {
        if (c.name() == cookie.name()) {
            c = cookie;
            setAllCookies(all);
            return;
        }
    }
    all.append(cookie);
    setAllCookies(all);
}

bool BiliCookies_c::isAvailable() const
{
    return QDateTime::currentMSecsSinceEpoch() < expiresTime;
}

std::optional<QString> BiliCookies_c::getString() const
{
    const QList<QNetworkCookie> all = cookieMap.cookies();
    if (all.isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const QNetworkCookie &c : all)
        parts << QString::fromUtf8(c.name() + '=' + c.value());
    return parts.join(u"; "_s);
}

QString BiliCookies_c::getHmacSha256(const QString &text)
{
    return BiliSign_c::hmacSha256Hex(BiliHosts_c::ticketKey(), text);
}

std::optional<QString> BiliCookies_c::getBiliCSRF()
{
    const UserStore *s = UserStore::to();
    if (!s || !s->user.value().token_bili)
        return std::nullopt;
    for (const auto &[name, value] : s->user.value().token_bili->cookiePairs())
        if (name == u"bili_jct"_s)
            return value;
    return std::nullopt;
}

QCoro::Task<bool> BiliCookies_c::flushCookies(bool doErrTip)
{
    if (isAvailable())
        co_return true;
    buvid3.reset();
    buvid4.reset();
    cookieMap.clear();
    BiliRequest_c r;
    r.headers = SnvBiliHeaders_e::None;
    r.loginCookie = true;
    r.doErrTip = doErrTip;
    auto task = BiliPlugin_c::to().get(BiliHosts_c::mainSite(), r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!BiliPlugin_c::respIsSuccessSimple(resp))
        co_return false;
    for (const auto &[name, value] : resp->headers) {
        if (!QString::fromLatin1(name).contains(u"set-cookie"_s, Qt::CaseInsensitive))
            continue;
        // Several values may come joined by line breaks.
        for (const QByteArray &line : value.split('\n')) {
            for (const QNetworkCookie &c : QNetworkCookie::parseCookies(line)) {
                cookieMap.put(c);
                if (c.expirationDate().isValid())
                    expiresTime = c.expirationDate().toMSecsSinceEpoch();
            }
        }
    }
    auto ticket = initBiliTicket(getBiliCSRF());
    co_await std::move(ticket);
    co_return true;
}

QCoro::Task<bool> BiliCookies_c::initBuvid_3_4(bool doErrTip)
{
    if (buvid3 && buvid4)
        co_return true;
    BiliRequest_c r;
    r.headers = SnvBiliHeaders_e::None;
    r.doErrTip = doErrTip;
    auto task = BiliPlugin_c::to().get(BiliHosts_c::apiBase() + u"/x/frontend/finger/spi"_s, r);
    const MyHttpResponsePtr resp = co_await std::move(task);
    const auto [ok, data] = BiliPlugin_c::respIsSuccess(resp, true);
    if (!ok || !data || !data->value(u"b_3"_s).isString() || !data->value(u"b_4"_s).isString())
        co_return false;
    buvid3 = data->value(u"b_3"_s).toString();
    buvid4 = data->value(u"b_4"_s).toString();
    cookieMap.put(QNetworkCookie("buvid3", buvid3->toUtf8()));
    cookieMap.put(QNetworkCookie("buvid4", buvid4->toUtf8()));
    co_return true;
}

QCoro::Task<bool> BiliCookies_c::initBiliTicket(std::optional<QString> csrf)
{
    const qint64 ts = BiliPlugin_c::nowSeconds();
    const QString hexsign = getHmacSha256(u"ts"_s + QString::number(ts));
    QUrl url(BiliHosts_c::apiBase() + u"/bapis/bilibili.api.ticket.v1.Ticket/GenWebTicket"_s);
    QString query = u"key_id=ec02&hexsign="_s + hexsign + u"&context%5Bts%5D="_s + QString::number(ts) + u"&csrf="_s
                    + BiliSign_c::encodeComponent(csrf.value_or(QString()));
    SnvBiliPostArgs_c args;
    auto task = SnvNetClient_c::to().bili_post(url.toString() + u'?' + query, std::move(args));
    const MyHttpResponsePtr resp = co_await std::move(task);
    if (!BiliPlugin_c::respIsSuccessSimple(resp))
        co_return false;
    const auto body = BiliPlugin_c::bodyOf(resp);
    if (!body)
        co_return false;
    const JsonNode_c data = body->value(u"data"_s);
    if (data.value(u"ticket"_s).isString()) {
        biliTicket = data.value(u"ticket"_s).toString();
        cookieMap.put(QNetworkCookie("bili_ticket", biliTicket->toUtf8()));
    }
    if (data.value(u"nav"_s).isObject())
        nav = data.value(u"nav"_s);
    co_return true;
}
