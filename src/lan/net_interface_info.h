#pragma once
// The device's network interfaces with their IPv4 address records (address, mask and gateway as
// texts): QNetworkInterface for the addresses, /proc/net/route for the default gateways.

#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>

#include <optional>

struct NetworkInfo
{
    QString ip;
    QString ipMask;
    QString gateway;
};

struct NetworkDevice
{
    QString name;
    int index = 0;
    QList<NetworkInfo> addresses;
};

class ShowNetworkInterfaceInfo
{
public:
    // Interfaces that are up, with their IPv4 records (loopback left out).
    static QList<NetworkDevice> getNetWorkInfo();
    // The default gateway of each interface name from the text of /proc/net/route.
    static QList<QPair<QString, QString>> parseRouteTable(const QString &routeText);
};

class MyNetUtil_c
{
public:
    static QList<NetworkDevice> getDeviceList() { return ShowNetworkInterfaceInfo::getNetWorkInfo(); }
    // Every IPv4 and IPv6 address the operating system lists, without loopback and link-local ones.
    static QStringList osInterfaceAddresses();
    // The address AND the mask, byte by byte; nothing unless both are IPv4 addresses.
    static std::optional<quint32> getIPHost(const QString &ip, const QString &mask);
    // 10/8; 172 with a second byte above 15; 192.168/16.
    static bool isPrivateIPv4(quint32 ip);
};
