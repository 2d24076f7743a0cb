#pragma once
// Running the real program in an end-to-end test: a home past the first-run step, the program
// started with automation on and null audio output, and a clean quit.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace sonvia::test {

// Opens the database under `home`, marks the first-run step done (row 1200000) and closes it, so
// the program opens straight on its pages.
void appFirstRunDone(const QString &home);
// The LAN server of a started program binds and sends on the loopback address only (a free UDP
// port of this run); values already in `env` stay.
void appLanOnLoopback(QProcessEnvironment &env);
// Starts `sonvia` with `args`: under the display server when there is one (ctest runs under
// Xvfb), else offscreen; a private runtime folder under `dataDir`. True once it says "ready".
bool appStart(QProcess &app, const QString &dataDir, const QStringList &args = {});
// A TCP port on the loopback address that nothing listens on now (0 when none is free).
quint16 appFreeTcpPort();
// Waits until something accepts connections on the loopback `port`.
bool appTcpListening(quint16 port, int ms);
// Quits through the tray menu; kills the program when it does not end in `ms`.
void appQuit(QProcess &app, int ms = 30000);

} // namespace sonvia::test
