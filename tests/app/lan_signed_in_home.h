#pragma once
// Homes for the LAN end-to-end tests: after the first run, the maker's server at a loopback stub
// that holds the account "ada", the LAN sharing plugin installed as the plugin page leaves it; and
// the environment of two programs that see each other on loopback addresses of their own.

#include "account_steps.h"
#include "app_process.h"

#include "core/json_node.h"
#include "lan/lan_server_config.h"
#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"

#include <QStringList>
#include <QUdpSocket>

#include <functional>
#include <string>

#include <qcoro/qcorotask.h>

namespace sonvia::test {

// The account "ada" (uid 12) on `maker`.
inline void lanAddAda(MakerServerStub &maker)
{
    maker.addAccount({.uid = 12, .name = QStringLiteral("ada"), .email = QStringLiteral("ada@example.org"),
                      .password = kAccountPassword});
}

// The LAN sharing plugin installed, in an open database.
inline void lanPluginRow()
{
    JsonNode_c plugin = JsonNode_c::object();
    plugin.insert(QStringLiteral("tag"), 11);
    plugin.insert(QStringLiteral("name"), QStringLiteral("共享与控制"));
    plugin.insert(QStringLiteral("version"), 10000);
    plugin.insert(QStringLiteral("isInstalled"), true);
    QCoro::waitFor([](JsonNode_c item) -> QCoro::Task<> {
        co_await SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 11));
    }(plugin));
}

// `extra` writes more rows while the database is open.
inline void lanSignedInHome(const QString &home, MakerServerStub &maker, const std::function<void()> &extra = {})
{
    lanAddAda(maker);
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    accountPutServerRow(maker.prefix());
    if (extra)
        extra();
    lanPluginRow();
    SnvDataBase::closeForTests();
}

// The home of a device that others control: past its first run, the LAN plugin installed, anybody
// may control it, and it shows itself as "被控设备".
inline void lanControlledHome(const QString &home)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + QStringLiteral("/Documents"));
    lanPluginRow();
    LanServerConfig_c c;
    c.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    c.viewName = QStringLiteral("被控设备");
    SnvDataBase::setSingleSync(SnvSingleValue(c.toJsonStr()), 1230009);
    SnvDataBase::closeForTests();
}

// The environment of a program of the data folder `dir` whose LAN server binds `address` and
// sends its discovery to both loopback devices on `udpPort`.
inline QStringList lanDeviceEnv(const QString &dir, const QString &address, quint16 udpPort)
{
    const QString home = dir + QStringLiteral("/home");
    return {QStringLiteral("SONVIA_LAN_BIND=") + address,
            QStringLiteral("SONVIA_LAN_UDP_PORT=") + QString::number(udpPort),
            QStringLiteral("SONVIA_LAN_TARGETS=127.0.0.1,127.0.0.2"),
            QStringLiteral("SONVIA_TESTING=1"),
            QStringLiteral("HOME=") + home,
            QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share"),
            QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
            QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache")};
}

inline quint16 lanFreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Starts the programs of the data folders `dirA` and `dirB`, each on a display of its own, seeing
// each other on 127.0.0.1 and 127.0.0.2; empty when both run, else what failed.
inline std::string lanStartPair(QProcess &a, const QString &dirA, UserDisplay &displayA, QProcess &b, const QString &dirB,
                                UserDisplay &displayB)
{
    const quint16 udp = lanFreeUdpPort();
    if (!displayA.start() || !displayB.start())
        return "no display";
    if (!appStartOn(a, dirA, displayA, {}, lanDeviceEnv(dirA, QStringLiteral("127.0.0.1"), udp)))
        return a.readAllStandardError().toStdString();
    if (!appStartOn(b, dirB, displayB, {}, lanDeviceEnv(dirB, QStringLiteral("127.0.0.2"), udp)))
        return b.readAllStandardError().toStdString();
    return {};
}

} // namespace sonvia::test
