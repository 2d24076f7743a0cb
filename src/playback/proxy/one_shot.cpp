/*
 * Settles once and resumes waiters through a zero timer; wait() tests m_signalled, set just before
 * settled() is emitted, so a late waiter does not wait for a signal already sent.
 */
#include "playback/proxy/one_shot.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

void OneShot::complete()
{
    if (m_settled)
        return;
    m_settled = true;
    QTimer::singleShot(0, this, [this] {
        m_signalled = true;
        Q_EMIT settled();
    });
}

void OneShot::completeError(const CacheErrorPtr &error)
{
    if (m_settled)
        return;
    m_error = error;
    complete();
}

QCoro::Task<void> OneShot::wait()
{
    if (!m_signalled)
        co_await qCoro(this, &OneShot::settled);
    if (m_error)
        m_error->raise();
}
