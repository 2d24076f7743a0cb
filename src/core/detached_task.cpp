/*
 * Awaits a task to its end and turns an exception that leaves it into one error log entry, so
 * nothing reaches the dropped outer task.
 */
#include "core/detached_task.h"

#include "core/logger.h"

#include <exception>

namespace snv_detached_detail {

void reportCurrent(const char *where) noexcept
{
    QString what = QStringLiteral("unknown exception");
    try {
        // Rethrows the exception in flight to read its type; with none in flight this would
        // terminate.
        throw;
    } catch (const std::exception &e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
    }
    try {
        SnvLogger::reportAsyncError(QString::fromUtf8(where) + QStringLiteral(": ") + what, QString());
    } catch (...) {
        // Logging is best effort here: the task has ended either way.
    }
}

QCoro::Task<> run(QCoro::Task<> task, const char *where)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportCurrent(where);
    }
}

} // namespace snv_detached_detail
