/*
 * Builds and reads the JSON of LAN discovery datagrams. An outgoing message starts in msg() and
 * leaves through toJsonStr(); an incoming one passes from fromBytes() to fromJson(), which gives
 * either a whole message or nothing. The device info is a second JSON text carried as a string in
 * data: buildSelfInfoString() writes it, and fromSelfInfo() reads it field by field, skipping what
 * it can't use.
 */
#include "lan/udp_broadcast_msg.h"

#include "lan/lan_json.h"
#include "lan/my_available_lan_client.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

QString MyUDPBroadcastMsg_c::toJsonStr() const
{
    LanOrderedJson_c o;
    o.add(u"clientId"_s, clientId)
        .add(u"appType"_s, appType)
        .add(u"version"_s, version)
        .add(u"udpPort"_s, udpPort)
        .add(u"httpPort"_s, httpPort)
        .add(u"cmd"_s, cmd);
    // The test is for presence, not for content: an empty string is still written as "data":"", so
    // the receiver can tell it from no data.
    if (data)
        o.add(u"data"_s, *data);
    return o.toString();
}

std::optional<MyUDPBroadcastMsg_c> MyUDPBroadcastMsg_c::fromJson(const QJsonObject &json)
{
    MyUDPBroadcastMsg_c m;
    // A missing key is undefined and keeps the empty default, but an explicit JSON null is neither
    // undefined nor a string, so it rejects the message.
    const QJsonValue id = json.value(u"clientId"_s);
    if (id.isString())
        m.clientId = id.toString();
    else if (!id.isUndefined())
        return std::nullopt;
    // An integer field: absent gives the default, another type rejects the datagram.
    const auto readInt = [&json](const QString &key, int def) -> std::optional<int> {
        const QJsonValue v = json.value(key);
        if (v.isUndefined())
            return def;
        const auto n = lanJsonInt(v);
        // The range is tested before narrowing: 2147483648 is refused here, where the cast below
        // would change its value.
        if (!n || *n < INT_MIN || *n > INT_MAX)
            return std::nullopt;
        return int(*n);
    };
    const auto appType = readInt(u"appType"_s, 0);
    const auto udpPort = readInt(u"udpPort"_s, 0);
    const auto httpPort = readInt(u"httpPort"_s, 0);
    const auto version = readInt(u"version"_s, -1);
    const auto cmd = readInt(u"cmd"_s, 1);
    if (!appType || !udpPort || !httpPort || !version || !cmd)
        return std::nullopt;
    m.appType = *appType;
    m.udpPort = *udpPort;
    m.httpPort = *httpPort;
    m.version = *version;
    m.cmd = *cmd;
    const QJsonValue data = json.value(u"data"_s);
    if (data.isString())
        m.data = data.toString();
    else if (!data.isUndefined())
        return std::nullopt;
    // ip is still empty, so isAvailable() stays false until the receiver fills in the sender's
    // address.
    return m;
}

std::optional<MyUDPBroadcastMsg_c> MyUDPBroadcastMsg_c::fromBytes(const QByteArray &bytes)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    // A well-formed array parses without error, so the object test is needed as well.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

MyUDPBroadcastMsg_c MyUDPBroadcastMsg_c::msg(int cmd, std::optional<QString> data, const QString &clientId,
                                             int httpPort, int udpPort)
{
    MyUDPBroadcastMsg_c m;
    m.cmd = cmd;
    m.data = std::move(data);
    m.clientId = clientId;
    m.appType = appTypeSelf;
    m.version = lanVersion;
    m.httpPort = httpPort;
    m.udpPort = udpPort;
    return m;
}

QString MyUDPBroadcastMsg_c::buildSelfInfoString(const LanSelfInfo_c &info)
{
    return LanOrderedJson_c()
        .add(u"uid"_s, info.uid)
        .add(u"name"_s, info.name)
        .add(u"viewName"_s, info.viewName)
        .add(u"platform"_s, info.platform)
        .add(u"lanServerType"_s, MyLanServerType_c::toCode(info.lanServerType))
        .add(u"acceptRemoteCtrl"_s, LanServerConfig_c::acceptRemoteCtrlToCode(info.acceptRemoteCtrl))
        .toString();
}

void MyUDPBroadcastMsg_c::fromSelfInfo(const QJsonObject &info, MyAvailableLanClient_c &peer)
{
    if (const QJsonValue v = info.value(u"name"_s); v.isString())
        peer.name = v.toString();
    if (const QJsonValue v = info.value(u"viewName"_s); v.isString())
        peer.viewName = v.toString();
    if (const auto uid = lanJsonInt(info.value(u"uid"_s)))
        peer.uid = *uid;
    // A code with no matching enum value leaves the peer's current setting untouched.
    if (const auto code = lanJsonInt(info.value(u"lanServerType"_s)))
        if (const auto e = MyLanServerType_c::toEnum(*code))
            peer.lanServerType = *e;
    if (const auto code = lanJsonInt(info.value(u"acceptRemoteCtrl"_s)))
        if (const auto e = LanServerConfig_c::acceptRemoteCtrlFromCode(*code))
            peer.acceptRemoteCtrl = *e;
}
