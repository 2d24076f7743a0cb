#pragma once
// What the drawer and the home page ask of modules that are not built yet.

#include "core/provider.h"
#include "kit/popup/my_popup.h"

struct MainPagesAsks
{
    // The sleep-timer sheet (SnvClocking_c::showSetClocking); without it a toast says so.
    static inline SnvProvider_c<void()> showSetClocking{"showSetClocking", "sleep_timer",
                                                               [] { MyPopup::showEasyToast(QStringLiteral("定时停止暂不可用")); }};
};
