#pragma once
// The session's quit signals (SIGTERM at logout, SIGINT, SIGHUP) end the program as its own exit
// does: the handler only writes a byte to a pipe, and the event loop runs `quit` once it reads it.
// A second signal while that quit runs ends the process at once.

#include <functional>

class PlatformQuitSignals_c
{
public:
    // Installs the handlers (once; later calls replace `quit`).
    static void install(std::function<void()> quit);
};
