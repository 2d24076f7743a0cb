#include "drives/baidupan/baidu_pan_hosts.h"

#include "core/logger.h"
#include "drives/drive_hosts.h"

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
    return driveSetOrigin(baiduHostApi(), origin, defaultApiOrigin);
}

void BaiduPanHosts_c::readEnvironment()
{
    if (!qEnvironmentVariableIsSet("SONVIA_BAIDUPAN_API_ORIGIN"))
        return;
    const QString origin = qEnvironmentVariable("SONVIA_BAIDUPAN_API_ORIGIN");
    if (!setApiOrigin(origin))
        Loggerzq::to().severe(LogzqItem(u"[百度云盘] 地址设置无效"_s, QStringList{u"SONVIA_BAIDUPAN_API_ORIGIN"_s}));
}
