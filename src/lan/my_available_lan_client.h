#pragma once
// One known device on the local network: what its first datagram said (version, app type,
// address), its HTTP port, when it was last heard, and the device info it announced.

#include "lan/lan_server_config.h"

#include <QDateTime>
#include <QString>

#include <optional>

class MyAvailableLanClient_c
{
public:
    static constexpr qint64 defaultNotifyTimeOutMs = 420000;

    int version = -1;
    int appType = 0;
    QString ip;
    int httpPort = 0;
    QDateTime lastSeen = QDateTime::currentDateTime();
    std::optional<qint64> uid;
    std::optional<QString> name;
    std::optional<QString> viewName;
    LanServerConfig_AcceptRemoteCtrl_e acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Self;
    MyLanServerType_e lanServerType = MyLanServerType_e::InAndOut;

    // Heard within the limit (exactly the limit still counts) and, with a version limit, at
    // least that version. `nowMs` (ms since the epoch) defaults to the present time.
    bool isAvailable(qint64 limitNotifyTimeOutMs = defaultNotifyTimeOutMs,
                     std::optional<int> limitServerVersion = std::nullopt,
                     std::optional<qint64> nowMs = std::nullopt) const;

    // "http://" ip ":" httpPort path, then "?" and params (an encoded query) when given.
    QString getHttpUrl(const QString &path, const std::optional<QString> &params = std::nullopt) const;
};
