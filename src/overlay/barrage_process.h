#pragma once
// The overlay process ("overlayzq <port>"): holds the "overlayzq" key (a newer overlay makes this
// one quit), connects back to the main process on 127.0.0.1, presents the per-run token from the
// environment as its first frame, and shows the overlay window driven by the link's commands.
// It builds only its own store and window, never the main program's stores.
//
// Exit codes: 0 on command 2, when the link ends, when no link can be made, when the arguments
// are too short or a newer overlay takes over; 170 when the store or window cannot be built; 173
// when the start of the store fails.
//
// With SONVIA_AUTOMATION=1 it prints "overlay connected", "overlay cmd <code>", "overlay painted"
// and "overlay placed <x> <y> <w> <h>" on standard output and reads "shot <png path>" (a screen
// grab of its window, answered by "overlay shot <path>") from standard input.

#include <QString>
#include <QStringList>

#include <optional>

class BarrageProcess_c
{
public:
    static constexpr int exitSetupError = 170;
    static constexpr int exitInitError = 173;
    // The environment variable that carries the per-run token.
    static QString tokenEnvName() { return QStringLiteral("SONVIA_OVERLAY_TOKEN"); }

    // Runs the process (QApplication exists); answers the exit code.
    static int run(const QStringList &args);
    // The port of the arguments: the second, else (when it does not parse and there are three or
    // more) the third; none without one.
    static std::optional<quint16> portOf(const QStringList &args);
};
