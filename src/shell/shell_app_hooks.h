#pragma once
// The shell's answers to the core layer: toasts (kit), settings rows (database), the branch.

#include "kit/popup/kit_app_hooks.h"

class ShellAppHooks_c : public MyKitAppHooks_c
{
public:
    QCoro::Task<std::optional<QString>> readSettingRow(int key) override;
    QCoro::Task<void> writeSettingRow(int key, std::optional<QString> value) override;
    QString appBranchStr() const override;
};
