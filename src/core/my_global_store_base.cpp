/*
 * Holds the process-wide state behind the static members of the global store. appRebuild reaches
 * rebuildNow either directly or through a throttle, and rebuildNow counts, calls the handler and
 * then notifies listeners. The store bindings are plain pointers that are checked on every read
 * and do not own their stores.
 */
#include "core/my_global_store_base.h"

#include "core/event_shapers.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

struct GlobalState
{
    MyThemeStoreBase *theme = nullptr;
    MyGlobalStoreBase *global = nullptr;
    MySettingStoreBase *setting = nullptr;
    int rebuildCount = 0;
    std::function<void()> rebuildHandler;
    StreamzqVoid_c rebuildEvent{std::monostate{}, false};
    std::unique_ptr<EventzqThrottle_c<std::monostate>> throttle;
};

// Never destroyed: timers and listeners may still be around while the process exits.
GlobalState &state()
{
    static GlobalState *s = new GlobalState();
    return *s;
}

template<typename T>
T &readBinding(T *p, const char *name)
{
    if (!p)
        throw std::logic_error(std::string("MyGlobalStoreBase::") + name + " is not initialised");
    return *p;
}

template<typename T>
void writeBinding(T *&slot, T *value, const char *name)
{
    // The filled slot is tested first, so passing null cannot clear a binding; it reports "already
    // set". Only resetForTest empties the slots.
    if (slot)
        throw std::logic_error(std::string("MyGlobalStoreBase::") + name + " is already set");
    if (!value)
        throw std::logic_error(std::string("MyGlobalStoreBase::") + name + " set to null");
    slot = value;
}

void rebuildNow()
{
    auto &s = state();
    // The counter grows before the handler runs, so views rebuilt by it already see the new key:
    // the first rebuild reads 1. The event comes last, when the handler has returned.
    s.rebuildCount += 1;
    if (s.rebuildHandler)
        s.rebuildHandler();
    s.rebuildEvent.notify(std::monostate{});
}

EventzqThrottle_c<std::monostate> &throttle()
{
    auto &s = state();
    // Made on the first delayed request, and again on the first one after resetForTest.
    if (!s.throttle)
        s.throttle = std::make_unique<EventzqThrottle_c<std::monostate>>(
            std::chrono::milliseconds(300), [](const std::monostate &) { rebuildNow(); }, false);
    return *s.throttle;
}

} // namespace

MyThemeStoreBase &MyGlobalStoreBase::theme_s() { return readBinding(state().theme, "theme_s"); }
MyGlobalStoreBase &MyGlobalStoreBase::global_s() { return readBinding(state().global, "global_s"); }
MySettingStoreBase &MyGlobalStoreBase::setting_s() { return readBinding(state().setting, "setting_s"); }

void MyGlobalStoreBase::setTheme_s(MyThemeStoreBase *store) { writeBinding(state().theme, store, "theme_s"); }
void MyGlobalStoreBase::setGlobal_s(MyGlobalStoreBase *store) { writeBinding(state().global, store, "global_s"); }
void MyGlobalStoreBase::setSetting_s(MySettingStoreBase *store)
{
    writeBinding(state().setting, store, "setting_s");
}

bool MyGlobalStoreBase::hasTheme_s() { return state().theme; }
bool MyGlobalStoreBase::hasGlobal_s() { return state().global; }
bool MyGlobalStoreBase::hasSetting_s() { return state().setting; }

void MyGlobalStoreBase::appRebuild(bool immediately)
{
    // An immediate rebuild leaves a waiting throttled one in place, so appRebuild() followed by
    // appRebuild(true) counts two rebuilds.
    if (immediately) {
        rebuildNow();
        return;
    }
    throttle().notify(std::monostate{});
}

StreamzqVoid_c &MyGlobalStoreBase::rebuildAppEvent() { return state().rebuildEvent; }

int MyGlobalStoreBase::rebuildCount() { return state().rebuildCount; }

// Tests the pointer instead of calling throttle(), so asking does not create one.
bool MyGlobalStoreBase::rebuildPending() { return state().throttle && state().throttle->isPending(); }

void MyGlobalStoreBase::installRebuildHandler(std::function<void()> handler)
{
    state().rebuildHandler = std::move(handler);
}

void MyGlobalStoreBase::appClose()
{
    // _Exit skips destructors and atexit handlers and need not flush stdio, so buffered output is
    // written out first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void MyGlobalStoreBase::resetForTest()
{
    auto &s = state();
    s.theme = nullptr;
    s.global = nullptr;
    s.setting = nullptr;
    s.rebuildCount = 0;
    s.rebuildHandler = nullptr;
    // Dropping the throttle drops its waiting request. Listeners of rebuildEvent stay subscribed
    // across a reset.
    s.throttle.reset();
}
