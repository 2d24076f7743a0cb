#pragma once
// A LAN server for tests: bound to the loopback address only, datagrams recorded (or sent only
// to loopback ports), and an environment the test sets.

#include "lan/lan_http_types.h"
#include "lan/snv_net_server_ext.h"

#include <QList>
#include <QPair>

#include <optional>

struct LanSentDatagram
{
    MyUDPBroadcastMsg_c msg;
    std::optional<QString> address;
};

class LanTestServer
{
public:
    // Records datagrams instead of sending them.
    LanTestServer()
    {
        server.options.bindAddress = QHostAddress(QHostAddress::LocalHost);
        server.options.udpPort = 0;
        server.options.sendPort = 9; // unused: nothing is sent while the sink records
        server.options.fixedTargets = QStringList{QStringLiteral("127.0.0.1")};
        server.env.clientId = [] { return QStringLiteral("self-id"); };
        server.env.pluginEnabled = [this] { return pluginOn; };
        server.env.config = [this] { return config; };
        server.env.signedInUid = [this] { return signedIn; };
        server.env.userUid = [this] { return signedIn.value_or(-1); };
        server.env.toast = [this](const QString &t) { toasts.append(t); };
        server.datagramSinkForTest = [this](const MyUDPBroadcastMsg_c &m, const std::optional<QString> &a) {
            sent.append({m, a});
        };
    }

    // Binds the HTTP server (the object's own start, not the program's one-instance init).
    QCoro::Task<> start() { return server.SnvNetServer_c::init(); }

    SnvNetServerExt server;
    bool pluginOn = true;
    LanServerConfig_c config;
    std::optional<qint64> signedIn;
    QList<LanSentDatagram> sent;
    QStringList toasts;
};
