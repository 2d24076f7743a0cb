/*
 * Decides whether a known device was heard recently enough to be offered, and builds the HTTP
 * addresses under which it is reached.
 */
#include "lan/my_available_lan_client.h"

using namespace Qt::StringLiterals;

bool MyAvailableLanClient_c::isAvailable(qint64 limitNotifyTimeOutMs, std::optional<int> limitServerVersion,
                                         std::optional<qint64> nowMs) const
{
    if (limitServerVersion && version < *limitServerVersion)
        return false;
    const qint64 now = nowMs.value_or(QDateTime::currentMSecsSinceEpoch());
    // With the default limit, a device heard 420000 ms (7 minutes) ago is still available and one
    // heard 420001 ms ago is not.
    return now - lastSeen.toMSecsSinceEpoch() <= limitNotifyTimeOutMs;
}

QString MyAvailableLanClient_c::getHttpUrl(const QString &path, const std::optional<QString> &params) const
{
    QString url = u"http://"_s + ip + u':' + QString::number(httpPort) + path;
    if (params)
        url += u'?' + *params;
    return url;
}
