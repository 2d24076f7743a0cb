#include "drives/alidrive/ali_drive_hosts.h"

#include "core/logger.h"
#include "drives/drive_hosts.h"

using namespace Qt::StringLiterals;

const QString AliDriveHosts_c::defaultApiOrigin = u"https://openapi.alipan.com"_s;
const QString AliDriveHosts_c::defaultVipOfferUrl = u"https://www.alipan.com/cpx/member"_s;

namespace {

QString &aliHostApi()
{
    static QString origin = AliDriveHosts_c::defaultApiOrigin;
    return origin;
}


} // namespace

QString AliDriveHosts_c::apiOrigin() { return aliHostApi(); }

QString AliDriveHosts_c::vipOfferUrl() { return defaultVipOfferUrl; }

bool AliDriveHosts_c::setApiOrigin(const QString &origin)
{
    return driveSetOrigin(aliHostApi(), origin, defaultApiOrigin);
}

bool AliDriveHosts_c::isApiUrl(const QString &url)
{
    return driveIsOriginUrl(url, aliHostApi());
}

void AliDriveHosts_c::readEnvironment()
{
    if (!qEnvironmentVariableIsSet("SONVIA_ALIDRIVE_API_ORIGIN"))
        return;
    const QString origin = qEnvironmentVariable("SONVIA_ALIDRIVE_API_ORIGIN");
    if (!setApiOrigin(origin))
        Loggerzq::to().severe(LogzqItem(u"[阿里云盘]地址设置无效"_s, QStringList{u"SONVIA_ALIDRIVE_API_ORIGIN"_s}));
}
