#pragma once
// Reading the automation lines of a program started by a test.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace sonvia::test {

// Reads lines of the program until one starts with `prefix` (empty when the time is up or the
// program ended first).
inline QString waitLine(QProcess &app, const QString &prefix, int ms)
{
    QElapsedTimer t;
    t.start();
    // Lines read already (with an earlier answer) first: waiting would wait for new output.
    while (app.state() == QProcess::Running) {
        while (app.canReadLine()) {
            const QString line = QString::fromUtf8(app.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        if (t.elapsed() >= ms)
            break;
        app.waitForReadyRead(100);
    }
    return {};
}

} // namespace sonvia::test
