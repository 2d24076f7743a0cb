#pragma once
// The kit's part of the upward hooks of the core layer: toasts. The shell derives its hook class
// from this one (adding settings rows) and installs it at start-up:
//
//   class ShellAppHooks_c : public MyKitAppHooks_c { ... };
//   static ShellAppHooks_c hooks;
//   AppHooks_c::install(&hooks);

#include "core/system/app_hooks.h"

class MyKitAppHooks_c : public AppHooks_c
{
public:
    // MyPopup::showEasyToast on the UI thread (queued there when called from another thread).
    void showEasyToast(const QString &text) override;
};
