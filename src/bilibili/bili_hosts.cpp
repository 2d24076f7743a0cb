#include "bilibili/bili_hosts.h"

#include "core/net/snv_net_client.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

struct BiliHostValues
{
    QString stubOrigin; // empty: the service's hosts
    QString ticketKey = u"XgwSnGZ1p"_s;
};

BiliHostValues &biliHostValues()
{
    static BiliHostValues v;
    return v;
}

QString biliOriginOf(const QUrl &u)
{
    return u.scheme().toLower() + u"://"_s + u.host().toLower() + u':' + QString::number(u.port(u.scheme() == u"https"_s ? 443 : 80));
}

} // namespace

QString BiliHosts_c::apiBase()
{
    const QString &o = biliHostValues().stubOrigin;
    return o.isEmpty() ? u"https://api.bilibili.com"_s : o;
}

QString BiliHosts_c::passportBase()
{
    const QString &o = biliHostValues().stubOrigin;
    return o.isEmpty() ? u"https://passport.bilibili.com"_s : o;
}

QString BiliHosts_c::mainSite()
{
    const QString &o = biliHostValues().stubOrigin;
    return o.isEmpty() ? u"https://www.bilibili.com"_s : o;
}

QString BiliHosts_c::audioBase()
{
    const QString &o = biliHostValues().stubOrigin;
    return o.isEmpty() ? u"https://www.bilibili.com"_s : o;
}

QString BiliHosts_c::ticketKey() { return biliHostValues().ticketKey; }

void BiliHosts_c::setTicketKey(const QString &key) { biliHostValues().ticketKey = key; }

bool BiliHosts_c::setStubOriginForTest(const QString &origin)
{
    if (origin.isEmpty()) {
        biliHostValues().stubOrigin.clear();
        return true;
    }
    const QUrl u(origin);
    const QHostAddress address(u.host());
    if (!u.isValid() || u.scheme() != u"http"_s || address.isNull() || !address.isLoopback() || u.port() <= 0
        || (!u.path().isEmpty() && u.path() != u"/"_s))
        return false;
    biliHostValues().stubOrigin = u"http://"_s + u.authority();
    return true;
}

bool BiliHosts_c::mayCarryCredentials(const QString &url)
{
    if (SnvNetClient_c::isBiliHost(url))
        return true;
    const QString &stub = biliHostValues().stubOrigin;
    return !stub.isEmpty() && biliOriginOf(QUrl(url)) == biliOriginOf(QUrl(stub));
}
