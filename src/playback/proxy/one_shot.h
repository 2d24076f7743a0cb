#pragma once
// A one-shot result that coroutines can wait for. complete()/completeError() act once; waiters
// are resumed from the event loop, never inside the call that settled it.

#include "playback/proxy/cache_errors.h"

#include <QObject>

#include <qcoro/qcorotask.h>

class OneShot : public QObject
{
    Q_OBJECT
public:
    bool isComplete() const { return m_settled; }
    const CacheErrorPtr &error() const { return m_error; }
    void complete();
    void completeError(const CacheErrorPtr &error);
    // Waits until settled; rethrows the error it settled with.
    QCoro::Task<void> wait();

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
    bool m_signalled = false;
    CacheErrorPtr m_error;
};
