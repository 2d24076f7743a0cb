/*
 * Keeps the one API origin used for AliDrive and tells whether a URL belongs to it. setApiOrigin
 * checks and replaces the origin, also for readEnvironment, and isApiUrl compares scheme, host and
 * port.
 */
#include "drives/ali_drive_hosts.h"

#include "core/logger.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

const QString AliDriveHosts_c::defaultApiOrigin = u"https://openapi.alipan.com"_s;
const QString AliDriveHosts_c::defaultVipOfferUrl = u"https://www.alipan.com/cpx/member"_s;

namespace {

QString &aliHostApi()
{
    static QString origin = AliDriveHosts_c::defaultApiOrigin;
    return origin;
}

QString aliHostOriginOf(const QUrl &u)
{
    if (!u.isValid() || u.host().isEmpty())
        return QString();
    const int defPort = u.scheme() == u"https"_s ? 443 : 80;
    return u.scheme() + u"://"_s + u.host().toLower() + u':' + QString::number(u.port(defPort));
}

} // namespace

QString AliDriveHosts_c::apiOrigin() { return aliHostApi(); }

QString AliDriveHosts_c::vipOfferUrl() { return defaultVipOfferUrl; }

bool AliDriveHosts_c::setApiOrigin(const QString &origin)
{
    if (origin.isEmpty()) {
        aliHostApi() = defaultApiOrigin;
        return true;
    }
    const QUrl u(origin, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || (!u.path().isEmpty() && u.path() != u"/"_s) || u.hasQuery()
        || !u.userInfo().isEmpty())
        return false;
    if (u.scheme() == u"http"_s) {
        const QHostAddress address(u.host());
        if (address.isNull() || !address.isLoopback())
            return false;
    } else if (u.scheme() != u"https"_s) {
        return false;
    }
    aliHostApi() = u.scheme() + u"://"_s + u.authority();
    return true;
}

bool AliDriveHosts_c::isApiUrl(const QString &url)
{
    const QString origin = aliHostOriginOf(QUrl(url, QUrl::StrictMode));
    return !origin.isEmpty() && origin == aliHostOriginOf(QUrl(aliHostApi()));
}

void AliDriveHosts_c::readEnvironment()
{
    if (!qEnvironmentVariableIsSet("SONVIA_ALIDRIVE_API_ORIGIN"))
        return;
    const QString origin = qEnvironmentVariable("SONVIA_ALIDRIVE_API_ORIGIN");
    // A refused value leaves the origin in use unchanged.
    if (!setApiOrigin(origin))
        Loggerzq::to().severe(LogzqItem(u"[阿里云盘]地址设置无效"_s, QStringList{u"SONVIA_ALIDRIVE_API_ORIGIN"_s}));
}
