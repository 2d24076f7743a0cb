/*
 * Keeps the one origin that Netdisk API requests are built on, shared by the whole process and
 * starting as the public default. An environment variable can replace it at start-up through
 * setApiOrigin, which leaves the old value in place when it refuses a new one.
 */
#include "drives/baidu_pan_hosts.h"

#include "core/logger.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

const QString BaiduPanHosts_c::defaultApiOrigin = u"https://pan.baidu.com"_s;

namespace {

QString &baiduHostApi()
{
    static QString origin = BaiduPanHosts_c::defaultApiOrigin;
    return origin;
}

} // namespace

QString BaiduPanHosts_c::apiOrigin() { return baiduHostApi(); }

bool BaiduPanHosts_c::setApiOrigin(const QString &origin)
{
    if (origin.isEmpty()) {
        baiduHostApi() = defaultApiOrigin;
        return true;
    }
    const QUrl u(origin, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || (!u.path().isEmpty() && u.path() != u"/"_s) || u.hasQuery()
        || !u.userInfo().isEmpty())
        return false;
    // Plain http is accepted only for a literal loopback IP, so a host name is refused here.
    if (u.scheme() == u"http"_s) {
        const QHostAddress address(u.host());
        if (address.isNull() || !address.isLoopback())
            return false;
    } else if (u.scheme() != u"https"_s) {
        return false;
    }
    // Only scheme and authority are kept: a port survives, a lone trailing slash does not.
    baiduHostApi() = u.scheme() + u"://"_s + u.authority();
    return true;
}

void BaiduPanHosts_c::readEnvironment()
{
    if (!qEnvironmentVariableIsSet("SONVIA_BAIDUPAN_API_ORIGIN"))
        return;
    const QString origin = qEnvironmentVariable("SONVIA_BAIDUPAN_API_ORIGIN");
    if (!setApiOrigin(origin))
        Loggerzq::to().severe(LogzqItem(u"[百度云盘] 地址设置无效"_s, QStringList{u"SONVIA_BAIDUPAN_API_ORIGIN"_s}));
}
