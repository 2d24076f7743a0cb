#pragma once
// Where the LAN machinery binds and sends: the program binds every IPv4 address and announces
// itself on UDP port 17777 to its private networks and the group 239.7.7.7. The environment
// (SONVIA_LAN_BIND, SONVIA_LAN_UDP_PORT, SONVIA_LAN_TARGETS) or a test may narrow this, for
// instance to the loopback address: with fixed targets the datagrams go only to them. Under the
// test runner (SONVIA_TESTING) the defaults are the loopback address and a system-chosen port.

#include <QHostAddress>
#include <QStringList>

#include <optional>

struct SnvLanNetOptions_c
{
    QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    quint16 udpPort = 17777;    // bound
    quint16 sendPort = 17777;   // every datagram goes to this port
    QHostAddress group = QHostAddress(QStringLiteral("239.7.7.7"));
    // Replaces the targets found from the interfaces; the group is then neither joined nor sent to.
    std::optional<QStringList> fixedTargets;

    static SnvLanNetOptions_c fromEnvironment();
};
