#pragma once
// What the core layer asks of the layers above it. The shell installs one AppHooks_c at start-up
// (toasts of the UI kit, settings rows of the database, the user store's token renewal and drive
// authorisations, the LAN server's header fix-up); until then the defaults below answer.
// Tests install a recording subclass.
//
//   AppHooks_c::current().showEasyToast(u"请求取消"_s);

#include "core/containers.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class AppHooks_c
{
public:
    virtual ~AppHooks_c() = default;

    // MyPopup::showEasyToast. Never called with an empty text.
    virtual void showEasyToast(const QString &text) { Q_UNUSED(text); }

    // A settings row's text (SnvDataBase::singletion), nothing when the row is absent.
    virtual QCoro::Task<std::optional<QString>> readSettingRow(int key);
    // SnvDataBase::setSingle: stores the text under the key, or removes the row for nothing.
    virtual QCoro::Task<void> writeSettingRow(int key, std::optional<QString> value);

    // UserStore::flushAccessToken without a tip: renews the access token (and sets it on the
    // server client) and answers whether that worked.
    virtual QCoro::Task<bool> flushAccessToken();

    // The cookies (name, value) of the signed-in user's Bilibili login; nothing without a login.
    virtual std::optional<QList<QPair<QString, QString>>> biliCookies() const { return std::nullopt; }
    // UserStore::getAliDriveAuthorization / get115DriveAuthorization.
    virtual QCoro::Task<std::optional<QString>> aliDriveAuthorization();
    virtual QCoro::Task<std::optional<QString>> drive115Authorization();

    // SnvNetServer_c::resetHttpHeader.
    virtual void resetHttpHeader(Httpzq_Header &headers, const std::optional<QString> &url)
    {
        Q_UNUSED(headers);
        Q_UNUSED(url);
    }

    // SettingStore::appBranchStr.
    virtual QString appBranchStr() const { return QStringLiteral("Main"); }

    // The installed hooks, or the defaults.
    static AppHooks_c &current();
    // Installs hooks (not owned); nullptr returns to the defaults.
    static void install(AppHooks_c *hooks);
};

// Installs hooks for the lifetime of the guard (tests).
class AppHooksGuard_c
{
public:
    explicit AppHooksGuard_c(AppHooks_c *hooks) { AppHooks_c::install(hooks); }
    ~AppHooksGuard_c() { AppHooks_c::install(nullptr); }
    AppHooksGuard_c(const AppHooksGuard_c &) = delete;
    AppHooksGuard_c &operator=(const AppHooksGuard_c &) = delete;
};
