#pragma once
// Waits that handle the test thread's events.
//
// A fixed wait that handles the test thread's events as they come for `ms`, sleeping in between
// instead of spinning: a timer wakes it at least every 20 ms. Events are handled at the caller's
// loop level, as QCoreApplication::processEvents() does. `deleteLetGo`: widgets let go of
// (deleteLater) are deleted at each turn, as the program's own event loop does.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>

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

// Runs a real event loop (as a waiting caller does) until `done` or `ms` went by; whether it is done.
inline bool runEventsUntil(const std::function<bool()> &done, int ms = 10000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

} // namespace sonvia::test
