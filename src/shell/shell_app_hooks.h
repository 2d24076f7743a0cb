#pragma once
// The shell's answers to the core layer: toasts (kit) and settings rows (database); and the
// shell's answers to the network clients' questions (core/net/net_asks.h).

#include "kit/popup/kit_app_hooks.h"

class ShellAppHooks_c : public MyKitAppHooks_c
{
public:
    QCoro::Task<std::optional<QString>> readSettingRow(int key) override;
    QCoro::Task<void> writeSettingRow(int key, std::optional<QString> value) override;

    // Installs the shell's providers of core's questions (the branch); called from the shell's
    // install().
    static void installProviders();
};
