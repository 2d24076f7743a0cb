/*
 * Carries a signal from the handler, where little may be called, to the Qt event loop, where the
 * quit callback can run normally.
 */
#include "platform/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A read end of -1 means that nothing is installed yet.
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_caught = 0;

void onSignal(int sig)
{
    if (g_caught) {
        // A second signal while the quit runs: the default action now.
        std::signal(sig, SIG_DFL);
        // The signal is blocked inside its own handler, so the default action strikes when the
        // handler returns.
        std::raise(sig);
        return;
    }
    g_caught = 1;
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
}

std::function<void()> &quitAction()
{
    static std::function<void()> quit;
    return quit;
}

} // namespace

void PlatformQuitSignals_c::install(std::function<void()> quit)
{
    quitAction() = std::move(quit);
    if (g_pipe[0] >= 0)
        return;
    // Non-blocking, so the drain loop below ends once the pipe is empty.
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        while (read(g_pipe[0], &byte, 1) > 0) {
        }
        if (quitAction())
            quitAction()();
    });
    struct sigaction sa = {};
    sa.sa_handler = &onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}
