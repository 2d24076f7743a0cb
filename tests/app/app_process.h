#pragma once
// Running the real program in an end-to-end test: a home past the first-run step, the program
// started with automation on and null audio output, and a clean quit.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace sonvia::test {

// Opens the database under `home`, marks the first-run step done (row 1200000) and closes it, so
// the program opens straight on its pages.
void appFirstRunDone(const QString &home);
// The LAN server of a started program binds and sends on the loopback address only (a free UDP
// port of this run); values already in `env` stay.
void appLanOnLoopback(QProcessEnvironment &env);
// Starts `sonvia` with `args` on a desktop of its own (appStartOn on a UserDisplay, ended by
// appQuit; defined with the user's hand); a private runtime folder under `dataDir`. True once it
// says "ready".
bool appStart(QProcess &app, const QString &dataDir, const QStringList &args = {});
// The same on this process's display (DISPLAY), else offscreen: the benches' programs, measured on
// the display their peers use.
bool appStartOnThisDisplay(QProcess &app, const QString &dataDir, const QStringList &args = {});
// Waits until the started program has said both that it is ready and that its window has drawn
// its first frame (on a busy machine the frame may come after "ready").
bool appReadyAndDrawn(QProcess &app, int ms = 60000);
// The program's cache folder for `what` ("audio", "image") in a test's data folder: under the
// user's cache home (XDG_CACHE_HOME = <dataDir>/home/.cache).
inline QString appCacheFolder(const QString &dataDir, const QString &what)
{
    return dataDir + QStringLiteral("/home/.cache/sonvia/sonapp/") + what;
}
// The last records of each error log the program wrote under `dataDir`.
QString appErrorLog(const QString &dataDir);
// A TCP port on the loopback address that nothing listens on now (0 when none is free).
quint16 appFreeTcpPort();
// Waits until something accepts connections on the loopback `port`.
bool appTcpListening(quint16 port, int ms);
// Quits as the session does at logout (SIGTERM: the program runs its own exit); kills the program
// when it does not end in `ms`.
void appQuit(QProcess &app, int ms = 30000);
// Run by appQuit once the program has ended (what it started beside the program goes with it).
std::function<void(const QProcess &)> &appQuitHook();

} // namespace sonvia::test
