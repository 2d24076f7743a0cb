/*
 * Fills one process-wide table of libmpv function pointers with dlopen and dlsym. Whichever of
 * get(), loadError() or the background task comes first does the loading, and the others wait for
 * it and share its result, failure included. holdLoadUntil() has to be called before
 * loadInBackground() to have an effect, and it delays only that task: a direct get() loads at
 * once, whatever the gate.
 */
#include "playback/mpv_api.h"

#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <mutex>

#include <dlfcn.h>


namespace {

// When ok is false, api may be partly filled, so it must not be handed out without testing ok.
struct Loaded
{
    SnvMpvApi_c api;
    bool ok = false;
    QString error;
};

// The names to try: the one of the client API major version the headers describe, then the
// development link.
const char *const kLibraryNames[] = {
#if MPV_CLIENT_API_VERSION >> 16 == 2
    "libmpv.so.2",
#elif MPV_CLIENT_API_VERSION >> 16 == 1
    "libmpv.so.1",
#endif
    "libmpv.so",
};

// F is deduced from the slot, so the pointer type follows the field, but nothing checks that the
// name fits it. The first missing name stays in error.
template <typename F>
bool bind(void *lib, const char *name, F &slot, QString &error)
{
    slot = reinterpret_cast<F>(dlsym(lib, name));
    if (!slot && error.isEmpty())
        error = QStringLiteral("libmpv lacks ") + QString::fromLatin1(name);
    return slot != nullptr;
}

Loaded load()
{
    Loaded out;
    void *lib = nullptr;
    for (const char *name : kLibraryNames) {
        // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL
        // keeps the library's symbols from resolving those of libraries loaded afterwards.
        lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (lib)
            break;
        // Only the first failure is kept, so the message concerns the versioned name when there is
        // one.
        if (out.error.isEmpty())
            out.error = QString::fromLocal8Bit(dlerror());
    }
    if (!lib)
        return out;
    out.error.clear();
    SnvMpvApi_c &a = out.api;
    // A new field in SnvMpvApi_c needs its own bind line here: without one it stays nullptr while
    // ok is still true.
    bool ok = true;
    ok &= bind(lib, "mpv_create", a.create, out.error);
    ok &= bind(lib, "mpv_initialize", a.initialize, out.error);
    ok &= bind(lib, "mpv_terminate_destroy", a.terminateDestroy, out.error);
    ok &= bind(lib, "mpv_set_option_string", a.setOptionString, out.error);
    ok &= bind(lib, "mpv_request_log_messages", a.requestLogMessages, out.error);
    ok &= bind(lib, "mpv_error_string", a.errorString, out.error);
    ok &= bind(lib, "mpv_observe_property", a.observeProperty, out.error);
    ok &= bind(lib, "mpv_hook_add", a.hookAdd, out.error);
    ok &= bind(lib, "mpv_hook_continue", a.hookContinue, out.error);
    ok &= bind(lib, "mpv_set_wakeup_callback", a.setWakeupCallback, out.error);
    ok &= bind(lib, "mpv_wait_event", a.waitEvent, out.error);
    ok &= bind(lib, "mpv_set_property", a.setProperty, out.error);
    ok &= bind(lib, "mpv_set_property_string", a.setPropertyString, out.error);
    ok &= bind(lib, "mpv_set_property_async", a.setPropertyAsync, out.error);
    ok &= bind(lib, "mpv_get_property", a.getProperty, out.error);
    ok &= bind(lib, "mpv_get_property_string", a.getPropertyString, out.error);
    ok &= bind(lib, "mpv_free", a.free, out.error);
    ok &= bind(lib, "mpv_free_node_contents", a.freeNodeContents, out.error);
    ok &= bind(lib, "mpv_command", a.command, out.error);
    ok &= bind(lib, "mpv_command_ret", a.commandRet, out.error);
    ok &= bind(lib, "mpv_command_string", a.commandString, out.error);
    ok &= bind(lib, "mpv_render_context_create", a.renderContextCreate, out.error);
    ok &= bind(lib, "mpv_render_context_set_update_callback", a.renderContextSetUpdateCallback, out.error);
    ok &= bind(lib, "mpv_render_context_update", a.renderContextUpdate, out.error);
    ok &= bind(lib, "mpv_render_context_render", a.renderContextRender, out.error);
    ok &= bind(lib, "mpv_render_context_free", a.renderContextFree, out.error);
    // The library stays loaded for the process: its threads may outlive any one engine.
    out.ok = ok;
    return out;
}

// once guards value, while startMutex guards running and gate; done can be read without either.
struct LoadState
{
    std::once_flag once;
    Loaded value;
    std::atomic<bool> done{false};
    QMutex startMutex;
    QFuture<void> running;
    QFuture<void> gate;
};

LoadState &loadState()
{
    static LoadState s;
    return s;
}

const Loaded &loaded()
{
    LoadState &s = loadState();
    std::call_once(s.once, [&s] {
        s.value = load();
        // Stored after value is complete; the release pairs with the acquire in isLoaded().
        s.done.store(true, std::memory_order_release);
    });
    return s.value;
}

} // namespace

const SnvMpvApi_c *SnvMpvApi_c::get()
{
    const Loaded &l = loaded();
    return l.ok ? &l.api : nullptr;
}

QString SnvMpvApi_c::loadError()
{
    return loaded().error;
}

// True means the attempt is over, not that it succeeded: get() may still return nullptr.
bool SnvMpvApi_c::isLoaded()
{
    return loadState().done.load(std::memory_order_acquire);
}

QFuture<void> SnvMpvApi_c::loadInBackground()
{
    LoadState &s = loadState();
    QMutexLocker lock(&s.startMutex);
    // A default-made future is not valid, which marks the first call; later calls return the same
    // future and start nothing.
    if (!s.running.isValid()) {
        const auto load = [] { loaded(); };
        // Behind a gate that goes away unfinished the future ends cancelled: get() then loads.
        s.running = s.gate.isValid() && !s.gate.isFinished() ? s.gate.then(QtFuture::Launch::Async, load)
                                                              : QtConcurrent::run(load);
    }
    return s.running;
}

void SnvMpvApi_c::holdLoadUntil(QFuture<void> gate)
{
    LoadState &s = loadState();
    QMutexLocker lock(&s.startMutex);
    s.gate = std::move(gate);
}
