/*
 * Reads the header as the host part of an http URL, then compares that host and port with this
 * device.
 */
#include "lan/lan_host_check.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrl>

using namespace Qt::StringLiterals;

bool snvLanHostAllowed(const std::optional<QByteArray> &host, quint16 serverPort)
{
    if (!host)
        return true;
    const QUrl url(u"http://"_s + QString::fromLatin1(host->trimmed()) + u'/');
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.path() != u"/"_s)
        return false;
    // QUrl gives -1 when no port is written, so a bare "localhost" passes.
    if (url.port() != -1 && url.port() != serverPort)
        return false;
    const QString name = url.host().toLower();
    if (name == u"localhost"_s)
        return true;
    QHostAddress address;
    if (!address.setAddress(name))
        return false;
    if (address.isLoopback())
        return true;
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : own)
        if (a.isEqual(address, QHostAddress::TolerantConversion))
            return true;
    return false;
}
