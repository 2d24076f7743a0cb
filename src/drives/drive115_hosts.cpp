#include "drives/drive115_hosts.h"

#include "core/logger.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

const QString Drive115Hosts_c::defaultApiOrigin = u"https://proapi.115.com"_s;
const QString Drive115Hosts_c::defaultPassportOrigin = u"https://passportapi.115.com"_s;
const QString Drive115Hosts_c::defaultQrStatusOrigin = u"https://qrcodeapi.115.com"_s;
// The program's registered id goes here; until then the environment or a test supplies it.
const QString Drive115Hosts_c::defaultClientId = u"sonvia-desktop"_s;

namespace {

struct Drive115HostValues
{
    QString api = Drive115Hosts_c::defaultApiOrigin;
    QString passport = Drive115Hosts_c::defaultPassportOrigin;
    QString qrStatus = Drive115Hosts_c::defaultQrStatusOrigin;
    QString clientId = Drive115Hosts_c::defaultClientId;
};

Drive115HostValues &drive115Hosts()
{
    static Drive115HostValues values;
    return values;
}

// The origin text of an address, or nothing when it may not serve as one.
std::optional<QString> drive115OriginText(const QString &origin)
{
    const QUrl u(origin, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty() || (!u.path().isEmpty() && u.path() != u"/"_s) || u.hasQuery()
        || !u.userInfo().isEmpty())
        return std::nullopt;
    if (u.scheme() == u"http"_s) {
        const QHostAddress address(u.host());
        if (address.isNull() || !address.isLoopback())
            return std::nullopt;
    } else if (u.scheme() != u"https"_s) {
        return std::nullopt;
    }
    return u.scheme() + u"://"_s + u.authority();
}

bool drive115SetOrigin(QString &slot, const QString &origin, const QString &fallback)
{
    if (origin.isEmpty()) {
        slot = fallback;
        return true;
    }
    const std::optional<QString> text = drive115OriginText(origin);
    if (!text)
        return false;
    slot = *text;
    return true;
}

QString drive115OriginOf(const QUrl &u)
{
    if (!u.isValid() || u.host().isEmpty())
        return QString();
    const int defPort = u.scheme() == u"https"_s ? 443 : 80;
    return u.scheme() + u"://"_s + u.host().toLower() + u':' + QString::number(u.port(defPort));
}

} // namespace

QString Drive115Hosts_c::apiOrigin() { return drive115Hosts().api; }
QString Drive115Hosts_c::passportOrigin() { return drive115Hosts().passport; }
QString Drive115Hosts_c::qrStatusOrigin() { return drive115Hosts().qrStatus; }
QString Drive115Hosts_c::clientId() { return drive115Hosts().clientId; }

bool Drive115Hosts_c::setApiOrigin(const QString &origin) { return drive115SetOrigin(drive115Hosts().api, origin, defaultApiOrigin); }

bool Drive115Hosts_c::setPassportOrigin(const QString &origin)
{
    return drive115SetOrigin(drive115Hosts().passport, origin, defaultPassportOrigin);
}

bool Drive115Hosts_c::setQrStatusOrigin(const QString &origin)
{
    return drive115SetOrigin(drive115Hosts().qrStatus, origin, defaultQrStatusOrigin);
}

bool Drive115Hosts_c::setAllOrigins(const QString &origin)
{
    if (!origin.isEmpty() && !drive115OriginText(origin))
        return false;
    return setApiOrigin(origin) && setPassportOrigin(origin) && setQrStatusOrigin(origin);
}

void Drive115Hosts_c::setClientId(const QString &id) { drive115Hosts().clientId = id.isEmpty() ? defaultClientId : id; }

bool Drive115Hosts_c::isApiUrl(const QString &url)
{
    const QString origin = drive115OriginOf(QUrl(url, QUrl::StrictMode));
    return !origin.isEmpty() && origin == drive115OriginOf(QUrl(drive115Hosts().api));
}

void Drive115Hosts_c::readEnvironment()
{
    if (qEnvironmentVariableIsSet("SONVIA_DRIVE115_API_ORIGIN") && !setAllOrigins(qEnvironmentVariable("SONVIA_DRIVE115_API_ORIGIN")))
        Loggerzq::to().severe(LogzqItem(u"[115]地址设置无效"_s, QStringList{u"SONVIA_DRIVE115_API_ORIGIN"_s}));
    if (qEnvironmentVariableIsSet("SONVIA_DRIVE115_CLIENT_ID"))
        setClientId(qEnvironmentVariable("SONVIA_DRIVE115_CLIENT_ID"));
}
