#include "drives/drive115/drive115_hosts.h"

#include "core/logger.h"
#include "drives/drive_hosts.h"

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

} // namespace

QString Drive115Hosts_c::apiOrigin() { return drive115Hosts().api; }
QString Drive115Hosts_c::passportOrigin() { return drive115Hosts().passport; }
QString Drive115Hosts_c::qrStatusOrigin() { return drive115Hosts().qrStatus; }
QString Drive115Hosts_c::clientId() { return drive115Hosts().clientId; }

bool Drive115Hosts_c::setApiOrigin(const QString &origin) { return driveSetOrigin(drive115Hosts().api, origin, defaultApiOrigin); }

bool Drive115Hosts_c::setPassportOrigin(const QString &origin)
{
    return driveSetOrigin(drive115Hosts().passport, origin, defaultPassportOrigin);
}

bool Drive115Hosts_c::setQrStatusOrigin(const QString &origin)
{
    return driveSetOrigin(drive115Hosts().qrStatus, origin, defaultQrStatusOrigin);
}

bool Drive115Hosts_c::setAllOrigins(const QString &origin)
{
    if (!origin.isEmpty() && !driveOriginText(origin))
        return false;
    return setApiOrigin(origin) && setPassportOrigin(origin) && setQrStatusOrigin(origin);
}

void Drive115Hosts_c::setClientId(const QString &id) { drive115Hosts().clientId = id.isEmpty() ? defaultClientId : id; }

bool Drive115Hosts_c::isApiUrl(const QString &url)
{
    return driveIsOriginUrl(url, drive115Hosts().api);
}

void Drive115Hosts_c::readEnvironment()
{
    if (qEnvironmentVariableIsSet("SONVIA_DRIVE115_API_ORIGIN") && !setAllOrigins(qEnvironmentVariable("SONVIA_DRIVE115_API_ORIGIN")))
        Loggerzq::to().severe(LogzqItem(u"[115]地址设置无效"_s, QStringList{u"SONVIA_DRIVE115_API_ORIGIN"_s}));
    if (qEnvironmentVariableIsSet("SONVIA_DRIVE115_CLIENT_ID"))
        setClientId(qEnvironmentVariable("SONVIA_DRIVE115_CLIENT_ID"));
}
