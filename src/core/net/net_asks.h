#pragma once
// What the network clients of core ask of the modules above them (see core/provider.h): the
// user store's token renewal, drive authorisations and Bilibili login ("account"), the LAN
// server's header fix-up ("lan") and the settings store's branch ("shell"). Until a module lands
// the defaults here answer.
//
//   const auto cookies = NetAsks::biliCookies();

#include "core/containers.h"
#include "core/provider.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// Cookies as (name, value) pairs.
using SnvCookieList = QList<QPair<QString, QString>>;

struct NetAsks
{
    // UserStore::flushAccessToken without a tip: renews the access token (and sets it on the
    // server client) and answers whether that worked.
    static inline SnvProvider_c<QCoro::Task<bool>()> flushAccessToken{
        "flushAccessToken", "account", []() -> QCoro::Task<bool> { co_return false; }};
    // The cookies of the signed-in user's Bilibili login; nothing without a login.
    static inline SnvProvider_c<std::optional<SnvCookieList>()> biliCookies{
        "biliCookies", "account", [] { return std::optional<SnvCookieList>(); }};
    // UserStore::getAliDriveAuthorization: the Authorization value, nothing when signed out.
    static inline SnvProvider_c<QCoro::Task<std::optional<QString>>()> aliDriveAuthorization{
        "aliDriveAuthorization", "account", []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }};
    // UserStore::get115DriveAuthorization.
    static inline SnvProvider_c<QCoro::Task<std::optional<QString>>()> drive115Authorization{
        "drive115Authorization", "account", []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }};
    // SnvNetServer_c::resetHttpHeader: the LAN server's fix-up of a link's request headers.
    static inline SnvProvider_c<void(Httpzq_Header &, const std::optional<QString> &)> resetHttpHeader{
        "resetHttpHeader", "lan", [](Httpzq_Header &, const std::optional<QString> &) {}};
    // SettingStore::appBranchStr.
    static inline SnvProvider_c<QString()> appBranchStr{"appBranchStr", "shell",
                                                        [] { return QStringLiteral("Main"); }};
};
