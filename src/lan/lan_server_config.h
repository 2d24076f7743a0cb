#pragma once
// This device's LAN settings (settings row 1230009): how it shares songs, who may control it, when
// its LAN notification shows, and the name other devices see.

#include "core/ability_state.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The sharing mode, stored Disable 1, InAndOut 2, OnlyIn 3.
enum class MyLanServerType_e { Disable, InAndOut, OnlyIn };

// Who may control this device, stored No 1, Self 2, Public 3.
enum class LanServerConfig_AcceptRemoteCtrl_e { No, Self, Public };

class MyLanServerType_c
{
public:
    static int toCode(MyLanServerType_e e) { return int(e) + 1; }
    // Nothing for codes outside 1..3.
    static std::optional<MyLanServerType_e> toEnum(qint64 code);
    static QString toName(MyLanServerType_e e);
    static QString toDepict(MyLanServerType_e e);
    static QString showNotifyToDepict(MyAbilityState_e e);
};

class LanServerConfig_c
{
public:
    MyLanServerType_e type = MyLanServerType_e::InAndOut;
    LanServerConfig_AcceptRemoteCtrl_e acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Self;
    MyAbilityState_e showNotify = MyAbilityState_e::Auto;
    std::optional<QString> viewName;

    static int acceptRemoteCtrlToCode(LanServerConfig_AcceptRemoteCtrl_e e) { return int(e) + 1; }
    static std::optional<LanServerConfig_AcceptRemoteCtrl_e> acceptRemoteCtrlFromCode(qint64 code);
    static QString acceptRemoteCtrlToName(LanServerConfig_AcceptRemoteCtrl_e e);
    static QString acceptRemoteCtrlToDepict(LanServerConfig_AcceptRemoteCtrl_e e);

    // Keys "type", "acceptRemoteCtrl", "showNotify", "viewName" in this order.
    QJsonObject toJson() const;
    QString toJsonStr() const;
    // Nothing when "type", "showNotify" or "viewName" has another JSON type; codes outside 1..3,
    // missing values and a non-integer "acceptRemoteCtrl" give the defaults.
    static std::optional<LanServerConfig_c> fromJson(const QJsonObject &json);
    static std::optional<LanServerConfig_c> fromJsonStr(const QString &text);

    // viewName, or this device's view name without one.
    QString useViewName() const;

    // Public: every caller; No: nobody; Self: only the sign of the signed-in account
    // (`signedInUid`, nothing when signed out: nobody).
    bool isAcceptRemoteCtrl(const std::optional<QString> &sign, std::optional<qint64> signedInUid) const;
};
