/*
 * Lists the network interfaces with their IPv4 addresses, masks and gateways, and offers small
 * helpers for IPv4 arithmetic. Interfaces and addresses come from Qt, gateways from the kernel's
 * route table, and the two are joined by interface name. When the table cannot be read, the
 * gateways stay empty and the addresses are still reported.
 */
#include "lan/net_interface_info.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

QList<QPair<QString, QString>> ShowNetworkInterfaceInfo::parseRouteTable(const QString &routeText)
{
    QList<QPair<QString, QString>> out;
    const QStringList lines = routeText.split(u'\n', Qt::SkipEmptyParts);
    // Starts at 1 because the first line of the table holds the column titles.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        // The fields are interface, destination and gateway. The destination 00000000 marks a
        // default route; other routes are skipped.
        if (f.size() < 3 || f[1] != u"00000000")
            continue;
        bool ok = false;
        const quint32 le = f[2].toUInt(&ok, 16);
        // A gateway of zero means that the route leads straight onto the link, so there is no
        // address to report.
        if (!ok || le == 0)
            continue;
        // The table holds addresses in the kernel's (little-endian) byte order.
        const quint32 host = ((le & 0xff) << 24) | ((le & 0xff00) << 8) | ((le >> 8) & 0xff00) | (le >> 24);
        out.append({f[0], QHostAddress(host).toString()});
    }
    return out;
}

QList<NetworkDevice> ShowNetworkInterfaceInfo::getNetWorkInfo()
{
    QList<QPair<QString, QString>> gateways;
    QFile route(u"/proc/net/route"_s);
    if (route.open(QIODevice::ReadOnly))
        gateways = parseRouteTable(QString::fromUtf8(route.readAll()));
    QList<NetworkDevice> out;
    for (const QNetworkInterface &itf : QNetworkInterface::allInterfaces()) {
        if (!(itf.flags() & QNetworkInterface::IsUp) || (itf.flags() & QNetworkInterface::IsLoopBack))
            continue;
        NetworkDevice dev;
        dev.name = itf.name();
        dev.index = itf.index();
        QString gateway;
        // An interface can have several default routes; the first one in the table wins and is
        // given to every address of the interface.
        for (const auto &g : gateways)
            if (g.first == itf.name()) {
                gateway = g.second;
                break;
            }
        for (const QNetworkAddressEntry &e : itf.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            dev.addresses.append({e.ip().toString(), e.netmask().toString(), gateway});
        }
        // An interface that is up but has no IPv4 address is left out.
        if (!dev.addresses.isEmpty())
            out.append(dev);
    }
    return out;
}

QStringList MyNetUtil_c::osInterfaceAddresses()
{
    QStringList out;
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.isLoopback() || a.isLinkLocal())
            continue;
        QHostAddress plain(a);
        // An IPv6 address may carry the interface as a scope, as in "fd00::1%eth0"; without it the
        // text is the plain address.
        plain.setScopeId(QString());
        out.append(plain.toString());
    }
    return out;
}

std::optional<quint32> MyNetUtil_c::getIPHost(const QString &ip, const QString &mask)
{
    QHostAddress a, m;
    if (!a.setAddress(ip) || !m.setAddress(mask) || a.protocol() != QAbstractSocket::IPv4Protocol
        || m.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return a.toIPv4Address() & m.toIPv4Address();
}

bool MyNetUtil_c::isPrivateIPv4(quint32 ip)
{
    const quint32 b0 = ip >> 24, b1 = (ip >> 16) & 0xff;
    return b0 == 10 || (b0 == 172 && b1 > 15) || (b0 == 192 && b1 == 168);
}
