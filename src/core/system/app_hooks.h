#pragma once
// What the core layer asks of the application: toasts (the UI kit) and settings rows (the
// database). The shell installs one AppHooks_c at start-up; until then the defaults below answer.
// Tests install a recording subclass. Questions for single modules are providers
// (core/net/net_asks.h).
//
//   AppHooks_c::current().showEasyToast(u"请求取消"_s);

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
