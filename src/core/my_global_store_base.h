#pragma once
// The base of the global store: the process-wide whole-app rebuild (300 ms trailing throttle), its
// event and counter, the three store bindings the UI kit reads, and the exit of the process.

#include "core/my_store.h"
#include "core/stream.h"

#include <functional>
#include <variant>

class MyThemeStoreBase;
class MySettingStoreBase;

class MyGlobalStoreBase : public MyStore
{
    Q_OBJECT
public:
    using MyStore::MyStore;

    // Each binding is written once; a second write or a read before the write throws
    // std::logic_error.
    static MyThemeStoreBase &theme_s();
    static MyGlobalStoreBase &global_s();
    static MySettingStoreBase &setting_s();
    static void setTheme_s(MyThemeStoreBase *store);
    static void setGlobal_s(MyGlobalStoreBase *store);
    static void setSetting_s(MySettingStoreBase *store);
    static bool hasTheme_s();
    static bool hasGlobal_s();
    static bool hasSetting_s();

    // Rebuilds every view: at once with `immediately`, else through the 300 ms trailing throttle
    // (any number of requests within the interval cause one rebuild at its end).
    static void appRebuild(bool immediately = false);
    // Notified with no value after every rebuild.
    static StreamzqVoid_c &rebuildAppEvent();
    // Grows by one before every rebuild; views that must be rebuilt from scratch use it as a key.
    static int rebuildCount();
    // Whether a throttled rebuild waits to run.
    static bool rebuildPending();
    // What a rebuild asks of the UI toolkit (the shell installs the root window's rebuild).
    static void installRebuildHandler(std::function<void()> handler);

    // Ends the process at once with exit code 0; nothing is saved, no clean-up runs.
    [[noreturn]] static void appClose();

    // Tests: forgets the bindings, the handler, the counter and a pending rebuild.
    static void resetForTest();
};
