#pragma once
// One discovery datagram: the UTF-8 JSON object {"clientId", "appType", "version", "udpPort",
// "httpPort", "cmd", "data"} (keys in this order, "data" left out when there is none), and the
// device-info JSON it carries in "data".

#include "lan/lan_server_config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class MyAvailableLanClient_c;

// The device info this copy announces.
struct LanSelfInfo_c
{
    qint64 uid = -1;
    QString name;
    QString viewName;
    QString platform;
    MyLanServerType_e lanServerType = MyLanServerType_e::InAndOut;
    LanServerConfig_AcceptRemoteCtrl_e acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Self;
};

class MyUDPBroadcastMsg_c
{
public:
    static constexpr int cmdAnnounce = 10;
    static constexpr int cmdGreeting = 11;
    static constexpr int appTypeSelf = 1;
    static constexpr int lanVersion = 12;

    QString ip;             // the sender's address, filled on receipt; never sent
    QString clientId;
    int appType = 0;
    int httpPort = 0;
    int udpPort = 0;
    int version = -1;
    int cmd = 1;
    std::optional<QString> data;

    QString toJsonStr() const;
    QByteArray toBytes() const { return toJsonStr().toUtf8(); }
    // Nothing when a key holds a value of another type; missing keys give "", 0, -1 (version) and
    // 1 (cmd).
    static std::optional<MyUDPBroadcastMsg_c> fromJson(const QJsonObject &json);
    // Nothing unless the bytes are a JSON object that reads as a datagram.
    static std::optional<MyUDPBroadcastMsg_c> fromBytes(const QByteArray &bytes);

    // An outgoing datagram of this copy: appType 1, version 12, ip empty.
    static MyUDPBroadcastMsg_c msg(int cmd, std::optional<QString> data, const QString &clientId, int httpPort,
                                   int udpPort);

    // httpPort > 0, udpPort > 0 and ip not empty.
    bool isAvailable() const { return httpPort > 0 && udpPort > 0 && !ip.isEmpty(); }
    bool isNotSelfMsg(const QString &selfClientId) const { return clientId != selfClientId; }

    // The device-info JSON: "uid", "name", "viewName", "platform", "lanServerType",
    // "acceptRemoteCtrl" in this order.
    static QString buildSelfInfoString(const LanSelfInfo_c &info);
    // Copies the device info of a JSON object into a peer: texts and integers (codes 1..3 for the
    // enums) of the right type only; other fields keep their values.
    static void fromSelfInfo(const QJsonObject &info, MyAvailableLanClient_c &peer);
};
