#pragma once
// What the user store publishes for the subsystems that follow the account: every sign-in
// (also each token renewal and the restore at start) and every sign-out. A subsystem subscribes
// in its own install() and keeps the handle for the program's life.
//
//   static StreamzqSubscriptions_c subs;
//   subs << SnvAccountEvents_c::signIn().subscribe(u"WebdavStore"_s,
//       [](const SnvSignIn_c &e) -> QCoro::Task<> { co_await WebdavStore::to()->signIn_todo(e.isInitApp); });
//   subs << SnvAccountEvents_c::signOut().watch([](const std::monostate &) { ... }, false);

#include "core/stream.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <variant>

// One sign-in as its subscribers see it.
struct SnvSignIn_c
{
    bool isInitApp = false;     // the restore at start
    bool offlineStart = false;  // with the offline-start setting on: load caches only
    qint64 uid = -1;
};

// Handlers that the publisher runs together and waits for (a sign-in step of each subscriber).
class SnvAsyncEvent_c
{
public:
    using Handler = std::function<QCoro::Task<>(const SnvSignIn_c &)>;

    // Adds a handler until the handle goes.
    [[nodiscard]] StreamzqSubscription_c subscribe(const QString &name, Handler handler);
    // Runs every handler together and waits for all; a handler that throws is logged with its name
    // and the others go on.
    QCoro::Task<> run(SnvSignIn_c event);
    int count() const { return int(m_handlers->size()); }

private:
    struct Entry
    {
        int id = 0;
        QString name;
        Handler handler;
    };
    std::shared_ptr<QList<Entry>> m_handlers = std::make_shared<QList<Entry>>();
    int m_nextId = 1;
};

class SnvAccountEvents_c
{
public:
    // After the user store took a sign-in; the sign-in waits for every handler.
    static SnvAsyncEvent_c &signIn();
    // After the sign-out steps of the user store (record reset, token dropped).
    static Streamzq_c<std::monostate> &signOut();
};
