#pragma once
// Starting a coroutine that nobody awaits. A QCoro::Task dropped unawaited keeps running, but an
// exception it throws is stored in the dropped task and lost; snvDetach awaits it instead and
// writes what it catches to the error log ("PlatformDispatcher Error", SnvLogger::reportAsyncError).
//
//   snvDetach(SnvDataBase::setSingle(value, key), "PlaylistStore.writeRow");

#include <qcoro/qcorotask.h>

#include <utility>

namespace snv_detached_detail {
// Logs the exception being handled (called inside a catch block).
void reportCurrent(const char *where) noexcept;
QCoro::Task<> run(QCoro::Task<> task, const char *where);

template<typename T>
QCoro::Task<> discardValue(QCoro::Task<T> task)
{
    co_await std::move(task);
}
} // namespace snv_detached_detail

// Runs `task` to its end on its own; `where` (a static text) names the caller in the log.
inline void snvDetach(QCoro::Task<> task, const char *where)
{
    auto running = snv_detached_detail::run(std::move(task), where);
    Q_UNUSED(running);
}

template<typename T>
void snvDetach(QCoro::Task<T> task, const char *where)
{
    snvDetach(snv_detached_detail::discardValue(std::move(task)), where);
}
