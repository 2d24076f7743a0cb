/*
 * Options are built in layers: the struct's defaults, then the test-runner values, then each
 * environment variable that is set and usable, so a later layer overrides an earlier one.
 */
#include "lan/lan_net_options.h"

SnvLanNetOptions_c SnvLanNetOptions_c::fromEnvironment()
{
    SnvLanNetOptions_c o;
    // Under the test runner the program keeps to the loopback address and a port of its own.
    if (qEnvironmentVariableIsSet("SONVIA_TESTING")) {
        o.bindAddress = QHostAddress(QHostAddress::LocalHost);
        o.udpPort = 0;
        o.fixedTargets = QStringList{QStringLiteral("127.0.0.1")};
    }
    const QString bind = qEnvironmentVariable("SONVIA_LAN_BIND");
    if (!bind.isEmpty()) {
        QHostAddress a;
        // A text that does not parse as an IP address leaves the earlier bind address in place.
        if (a.setAddress(bind))
            o.bindAddress = a;
    }
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("SONVIA_LAN_UDP_PORT", &ok);
    // ok is false for an unset or non-numeric variable. 1 to 65535 is accepted and sets both
    // ports, so 0 cannot be asked for here.
    if (ok && port > 0 && port < 65536)
        o.udpPort = o.sendPort = quint16(port);
    if (qEnvironmentVariableIsSet("SONVIA_LAN_TARGETS"))
        o.fixedTargets = qEnvironmentVariable("SONVIA_LAN_TARGETS").split(u',', Qt::SkipEmptyParts);
    return o;
}
