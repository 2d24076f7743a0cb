#pragma once
// Waiting for a started process to end.
//
// QProcess::waitForFinished() answers false for a process that is no longer running, and a
// process may end (and its end be handled) while a test runs the event loop for something else.

#include <QProcess>

namespace sonvia::test {

// Whether the started process `p` has ended, waiting up to `ms` for it when it still runs.
inline bool ended(QProcess &p, int ms)
{
    return p.state() == QProcess::NotRunning || p.waitForFinished(ms);
}

} // namespace sonvia::test
