#pragma once
// The libmpv functions the player calls, loaded with dlopen when the first engine is made: the
// library and the couple of hundred libraries it pulls in stay out of the process until then.
// Types and signatures come from the installed client headers; nothing links libmpv itself.

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <QFuture>
#include <QString>

struct SnvMpvApi_c
{
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_request_log_messages) requestLogMessages = nullptr;
    decltype(&::mpv_error_string) errorString = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_hook_add) hookAdd = nullptr;
    decltype(&::mpv_hook_continue) hookContinue = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_set_property) setProperty = nullptr;
    decltype(&::mpv_set_property_string) setPropertyString = nullptr;
    decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&::mpv_get_property) getProperty = nullptr;
    decltype(&::mpv_get_property_string) getPropertyString = nullptr;
    decltype(&::mpv_free) free = nullptr;
    decltype(&::mpv_free_node_contents) freeNodeContents = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_command_ret) commandRet = nullptr;
    decltype(&::mpv_command_string) commandString = nullptr;
    decltype(&::mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&::mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&::mpv_render_context_render) renderContextRender = nullptr;
    decltype(&::mpv_render_context_free) renderContextFree = nullptr;

    // The loaded functions, or nullptr when the library or one of them is missing (then
    // loadError() says why). Loads once per process, on the first call; safe from any thread.
    static const SnvMpvApi_c *get();
    static QString loadError();
    // Loads it on a pool thread (once): loading and binding the library and the ones it pulls in
    // takes a few hundred milliseconds, which the event loop does not wait for. The future ends
    // once get() answers at once.
    static QFuture<void> loadInBackground();
    static bool isLoaded();
    // The background load starts only once `gate` has finished: the library's loading holds the
    // dynamic loader's lock, which work the program must not wait for (its first frame) takes too.
    static void holdLoadUntil(QFuture<void> gate);
};
