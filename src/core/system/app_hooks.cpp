/*
 * Routes the core layer's requests to one installed hooks object, or to a default that reads every
 * row as absent and drops writes.
 */
#include "core/system/app_hooks.h"

namespace {
AppHooks_c *g_installedHooks = nullptr;
}

QCoro::Task<std::optional<QString>> AppHooks_c::readSettingRow(int key)
{
    Q_UNUSED(key);
    co_return std::nullopt;
}

QCoro::Task<void> AppHooks_c::writeSettingRow(int key, std::optional<QString> value)
{
    Q_UNUSED(key);
    Q_UNUSED(value);
    co_return;
}

AppHooks_c &AppHooks_c::current()
{
    static AppHooks_c defaults;
    return g_installedHooks ? *g_installedHooks : defaults;
}

void AppHooks_c::install(AppHooks_c *hooks)
{
    // Only the pointer is kept, so the hooks must outlive their installation.
    g_installedHooks = hooks;
}
