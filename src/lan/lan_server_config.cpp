/*
 * Turns the LAN settings into their stored JSON and back, supplies the texts the settings page
 * shows for them, and decides whether a caller may control this device. Stored codes are the enum
 * values plus one, so the enumerators' order is part of the stored format. Reading runs from
 * fromJsonStr through fromJson to the code lookups and yields either a whole config or nothing.
 */
#include "lan/lan_server_config.h"

#include "core/utilzq.h"
#include "lan/lan_json.h"
#include "lan/user_identify.h"

#include <QJsonDocument>
#include <QJsonValue>

using namespace Qt::StringLiterals;

std::optional<MyLanServerType_e> MyLanServerType_c::toEnum(qint64 code)
{
    // The range check must precede the cast, which would accept a number that names no enumerator.
    // Code 3 becomes 2, OnlyIn; 0 and 4 yield nothing.
    if (code < 1 || code > 3)
        return std::nullopt;
    return MyLanServerType_e(code - 1);
}

QString MyLanServerType_c::toName(MyLanServerType_e e)
{
    switch (e) {
    case MyLanServerType_e::Disable:
        return u"关闭"_s;
    case MyLanServerType_e::InAndOut:
        return u"开启"_s;
    case MyLanServerType_e::OnlyIn:
        return u"仅接收"_s;
    }
    // Reached just by a value outside the enumerators; leaving out a default label lets compilers
    // warn when a new one is not handled.
    return QString();
}

QString MyLanServerType_c::toDepict(MyLanServerType_e e)
{
    switch (e) {
    case MyLanServerType_e::Disable:
        return u"禁用接收和对其他设备共享"_s;
    case MyLanServerType_e::InAndOut:
        return u"• 启用接收局域网内其他设备的歌曲\n• 启用将本机的歌曲共享给其他设备"_s;
    case MyLanServerType_e::OnlyIn:
        return u"• 仅启用接收局域网内其他设备的歌曲\n• 不允许将本机的歌曲共享给其他设备"_s;
    }
    return QString();
}

QString MyLanServerType_c::showNotifyToDepict(MyAbilityState_e e)
{
    switch (e) {
    case MyAbilityState_e::Auto:
        return u"有连接到其他设备时才会显示通知"_s;
    case MyAbilityState_e::Enable:
        return u"常驻显示通知"_s;
    case MyAbilityState_e::Disable:
        return u"不显示通知"_s;
    }
    return QString();
}

std::optional<LanServerConfig_AcceptRemoteCtrl_e> LanServerConfig_c::acceptRemoteCtrlFromCode(qint64 code)
{
    if (code < 1 || code > 3)
        return std::nullopt;
    return LanServerConfig_AcceptRemoteCtrl_e(code - 1);
}

QString LanServerConfig_c::acceptRemoteCtrlToName(LanServerConfig_AcceptRemoteCtrl_e e)
{
    switch (e) {
    case LanServerConfig_AcceptRemoteCtrl_e::No:
        return u"不允许"_s;
    case LanServerConfig_AcceptRemoteCtrl_e::Self:
        return u"仅自己账号"_s;
    case LanServerConfig_AcceptRemoteCtrl_e::Public:
        return u"公开"_s;
    }
    return QString();
}

QString LanServerConfig_c::acceptRemoteCtrlToDepict(LanServerConfig_AcceptRemoteCtrl_e e)
{
    switch (e) {
    case LanServerConfig_AcceptRemoteCtrl_e::No:
        return u"不允许远程控制"_s;
    case LanServerConfig_AcceptRemoteCtrl_e::Self:
        return u"仅登录着自己账号的其他设备可以远程控制本机"_s;
    case LanServerConfig_AcceptRemoteCtrl_e::Public:
        return u"任意设备可以远程控制本机，一般适用于电视、车机等允许多人操作的设备"_s;
    }
    return QString();
}

QJsonObject LanServerConfig_c::toJson() const
{
    // QJsonObject sorts its keys; toJsonStr writes them in the stored order.
    QJsonObject o;
    // Keep keys and values in step with toJsonStr, which builds the same four entries separately.
    o.insert(u"type"_s, MyLanServerType_c::toCode(type));
    o.insert(u"acceptRemoteCtrl"_s, acceptRemoteCtrlToCode(acceptRemoteCtrl));
    o.insert(u"showNotify"_s, MyAbilityState_c::toCode(showNotify));
    o.insert(u"viewName"_s, viewName ? QJsonValue(*viewName) : QJsonValue(QJsonValue::Null));
    return o;
}

QString LanServerConfig_c::toJsonStr() const
{
    // SnvLanSettings_c passes this text of a default config as removeData, so equal configs have
    // to give equal text.
    return LanOrderedJson_c()
        .add(u"type"_s, MyLanServerType_c::toCode(type))
        .add(u"acceptRemoteCtrl"_s, acceptRemoteCtrlToCode(acceptRemoteCtrl))
        .add(u"showNotify"_s, MyAbilityState_c::toCode(showNotify))
        .add(u"viewName"_s, viewName ? QJsonValue(*viewName) : QJsonValue(QJsonValue::Null))
        .toString();
}

std::optional<LanServerConfig_c> LanServerConfig_c::fromJson(const QJsonObject &json)
{
    LanServerConfig_c c;
    const QJsonValue type = json.value(u"type"_s);
    if (!type.isUndefined() && !type.isNull()) {
        const auto code = lanJsonInt(type);
        if (!code)
            return std::nullopt;
        // An integer outside the known codes is tolerated, unlike a value of another type: 7 gives
        // InAndOut, while the string "x" fails the whole read.
        c.type = MyLanServerType_c::toEnum(*code).value_or(MyLanServerType_e::InAndOut);
    }
    // A missing or unreadable value skips the assignment, so Self stays; there is no early return
    // here, unlike for the two other codes.
    if (const auto code = lanJsonInt(json.value(u"acceptRemoteCtrl"_s)))
        c.acceptRemoteCtrl = acceptRemoteCtrlFromCode(*code).value_or(LanServerConfig_AcceptRemoteCtrl_e::Self);
    const QJsonValue notify = json.value(u"showNotify"_s);
    if (!notify.isUndefined() && !notify.isNull()) {
        const auto code = lanJsonInt(notify);
        if (!code)
            return std::nullopt;
        c.showNotify = MyAbilityState_c::toEnum(*code).value_or(MyAbilityState_e::Auto);
    }
    const QJsonValue name = json.value(u"viewName"_s);
    // An empty string counts as a name and is kept; null or a missing key leaves viewName unset.
    if (name.isString())
        c.viewName = name.toString();
    else if (!name.isUndefined() && !name.isNull())
        return std::nullopt;
    return c;
}

std::optional<LanServerConfig_c> LanServerConfig_c::fromJsonStr(const QString &text)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

QString LanServerConfig_c::useViewName() const
{
    return viewName ? *viewName : SnvGlobalUtil_c::deviceViewName();
}

bool LanServerConfig_c::isAcceptRemoteCtrl(const std::optional<QString> &sign, std::optional<qint64> signedInUid) const
{
    switch (acceptRemoteCtrl) {
    case LanServerConfig_AcceptRemoteCtrl_e::Public:
        return true;
    case LanServerConfig_AcceptRemoteCtrl_e::No:
        return false;
    case LanServerConfig_AcceptRemoteCtrl_e::Self:
        // The tests run left to right: the account id is dereferenced at the end, after it and the
        // sign are known to exist. With nobody signed in, or an absent or empty sign, the answer
        // is false.
        return signedInUid && sign && !sign->isEmpty() && *sign == UserIdentify_c::identify(*signedInUid);
    }
    return false;
}
