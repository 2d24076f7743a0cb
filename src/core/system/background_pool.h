#pragma once
// The program's own background jobs (a scan's listings and parses, cover pictures, large values
// freed, index builds) run on a pool of their own at a lower scheduling priority, as do the
// database's writer and the probe worker. Qt's painting splits large fills and image scales over
// QThreadPool::globalInstance() and waits for the parts: long jobs there keep the event loop
// waiting, and on a busy machine the loop's thread goes first.
//
//   QFuture<qsizetype> f = snvRunInBackground([](const QString &p) { return p.size(); }, path);

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

// The nice value background threads take.
inline constexpr int snvBackgroundNice = 5;

// Lowers the calling thread to snvBackgroundNice and names it (shown by ps, top and perf), once:
// a thread stays lowered.
void snvLowerThisThread(const char *name = "snv-background");

QThreadPool *snvBackgroundPool();

// QtConcurrent::run on the background pool.
template<typename F, typename... A>
auto snvRunInBackground(F &&f, A &&...args)
{
    return QtConcurrent::run(
        snvBackgroundPool(),
        [f = std::forward<F>(f)](auto &&...a) mutable {
            snvLowerThisThread();
            return std::invoke(f, std::forward<decltype(a)>(a)...);
        },
        std::forward<A>(args)...);
}
