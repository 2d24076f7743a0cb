/*
 * Lookups on a request that has already been taken apart.
 */
#include "lan/lan_http_types.h"

QString SnvLanRequest_c::remoteText() const
{
    bool ok = false;
    const quint32 v4 = remote.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : remote.toString();
}

std::optional<QString> SnvLanRequest_c::queryValue(const QString &key) const
{
    if (!query.hasQueryItem(key))
        return std::nullopt;
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

std::optional<QByteArray> SnvLanRequest_c::header(const QByteArray &name) const
{
    // With a repeated header, the first one counts.
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return std::nullopt;
}
