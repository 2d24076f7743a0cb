#pragma once
// A fixed wait that handles the test thread's events as they come for `ms`, sleeping in between
// instead of spinning: a timer wakes it at least every 20 ms. Events are handled at the caller's
// loop level, as QCoreApplication::processEvents() does. `deleteLetGo`: widgets let go of
// (deleteLater) are deleted at each turn, as the program's own event loop does.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace sonvia::test {

inline void runEventsFor(int ms, bool deleteLetGo = false)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(std::clamp(ms, 1, 20));
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (deleteLetGo)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
}

} // namespace sonvia::test
