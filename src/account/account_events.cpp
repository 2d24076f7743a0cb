/*
 * Keeps named asynchronous sign-in handlers and runs them together, beside a plain stream for
 * sign-outs. run starts each handler through a wrapper that logs its exception, then waits for the
 * tasks in turn.
 */
#include "account/account_events.h"

#include "core/app_modules.h"
#include "core/logger.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Parameters are taken by value so that the handler and the event it refers to live in the
// coroutine frame until the handler ends.
QCoro::Task<> runAccountHandler(QString name, SnvAsyncEvent_c::Handler handler, SnvSignIn_c event)
{
    std::exception_ptr failure;
    try {
        co_await handler(event);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        Loggerzq::to().severe(LogzqItem(u"signIn_todo"_s, QStringList{name, snvErrorText(failure)}));
}
} // namespace

StreamzqSubscription_c SnvAsyncEvent_c::subscribe(const QString &name, Handler handler)
{
    const int id = m_nextId++;
    m_handlers->append(Entry{id, name, std::move(handler)});
    // Weak, so a handle that outlives the event object removes nothing instead of touching a freed
    // list.
    std::weak_ptr<QList<Entry>> weak = m_handlers;
    return StreamzqSubscription_c::fromDispose([weak, id] {
        if (auto list = weak.lock())
            list->removeIf([id](const Entry &e) { return e.id == id; });
    });
}

QCoro::Task<> SnvAsyncEvent_c::run(SnvSignIn_c event)
{
    const QList<Entry> now = *m_handlers; // a handler may subscribe or leave meanwhile
    // QCoro tasks start when created, so the handlers overlap before the first wait.
    std::vector<QCoro::Task<>> running;
    running.reserve(size_t(now.size()));
    for (const Entry &e : now)
        running.push_back(runAccountHandler(e.name, e.handler, event));
    for (QCoro::Task<> &t : running)
        co_await std::move(t);
}

SnvAsyncEvent_c &SnvAccountEvents_c::signIn()
{
    static SnvAsyncEvent_c e;
    return e;
}

Streamzq_c<std::monostate> &SnvAccountEvents_c::signOut()
{
    static Streamzq_c<std::monostate> s;
    return s;
}
