#pragma once
// The base of every store: the ready flag of initDo, watchers notified by update(), the
// container life-cycle flags, and the seam through which a store reads its settings rows in one batch.
//
//   QCoro::Task<> SettingStore::initDo() {
//       co_await MyStore::initDo();
//       MyStoreRowBatch batch;   // built before the first co_await (GCC 12 and init-lists)
//       batch.append({1200013, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {...}}});
//       co_await loadRowBatch(batch);
//       setReady(true);
//       update();
//   }

#include "core/stream.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>

// One settings row as a store's row handlers see it: the key and the value text (absent when the
// row holds no value).
struct MyStoreRow_c
{
    qint64 id = 0;
    std::optional<QString> data;
};

// The handler of one key of a store's batch. `row` is null when the key has no row.
struct MyStoreRowEntry_c
{
    std::function<QCoro::Task<>(const MyStoreRow_c *row)> handle;
    bool skipEmpty = true;
};

// A store's batch: keys with their handlers, in the order the handlers run.
using MyStoreRowBatch = QList<QPair<qint64, MyStoreRowEntry_c>>;
// Runs a whole batch (one database read, then each handler in order). The data layer installs it
// at start-up; tests install a double.
using MyStoreRowBatchLoader = std::function<QCoro::Task<>(const MyStoreRowBatch &batch)>;

class MyStore : public QObject
{
    Q_OBJECT
public:
    explicit MyStore(QObject *parent = nullptr);
    ~MyStore() override;

    // Start-up step. The base clears the ready flag; each store calls it first, reads its rows,
    // sets ready and calls update().
    virtual QCoro::Task<> initDo();

    // Optional steps a store may provide: after sign-in, after sign-out, on the program's first run.
    virtual QCoro::Task<> signIn_todo() { co_return; }
    virtual QCoro::Task<> signOut_todo() { co_return; }
    virtual QCoro::Task<> firstRunDo() { co_return; }

    // With ids: notifies the watchers of those ids at once, ready or not. Without ids: notifies every
    // watcher, but only when the store is ready (before that the call does nothing).
    void update(const std::optional<QStringList> &ids = std::nullopt);

    // A watcher is called on every notification that reaches it: all notifications without ids, and
    // those with ids when one of `ids` is among them. The returned handle removes the watcher.
    [[nodiscard]] StreamzqSubscription_c addWatcher(std::function<void()> callback,
                                                    const QStringList &ids = {});
    int watcherCount() const { return int(m_watchers->size()); }

    bool ready() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }
    bool initialized() const { return m_initialized; }
    bool isClosed() const { return m_closed; }

    // Container life-cycle: put() runs onInit (and marks initialised), onReady follows on the next
    // loop turn; forget() (the container's delete) runs onClose once through close(). The base
    // steps do nothing.
    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
    void close();

    // The one store registry behind every X::to() and GlobalStore getter: `put` registers the
    // store under its type and runs its initialisation step; `find` answers it (throws
    // std::logic_error when missing); `forget` closes and removes it.
    template<typename S>
    static S *put(S *store)
    {
        registryPut(std::type_index(typeid(S)), store);
        registerStore(store);
        return store;
    }
    template<typename S>
    static S &find()
    {
        MyStore *s = registryGet(std::type_index(typeid(S)));
        if (!s)
            throw std::logic_error(std::string("store not registered: ") + typeid(S).name());
        return *static_cast<S *>(s);
    }
    // The store, or null when none is registered.
    template<typename S>
    static S *tryFind()
    {
        return static_cast<S *>(registryGet(std::type_index(typeid(S))));
    }
    template<typename S>
    static bool isRegistered()
    {
        return registryGet(std::type_index(typeid(S))) != nullptr;
    }
    template<typename S>
    static void forget()
    {
        if (MyStore *s = registryGet(std::type_index(typeid(S))))
            s->close();
        registryPut(std::type_index(typeid(S)), nullptr);
    }

    // The batch reader seam.
    static void installRowBatchLoader(MyStoreRowBatchLoader loader);
    static bool hasRowBatchLoader();
    // Runs `batch` through the installed loader; throws std::logic_error when none is installed.
    static QCoro::Task<> loadRowBatch(const MyStoreRowBatch &batch);

signals:
    // Emitted for every notification that reaches watchers (empty list: without ids).
    void updated(const QStringList &ids);

private:
    static void registerStore(MyStore *store);
    static void registryPut(std::type_index type, MyStore *store);
    static MyStore *registryGet(std::type_index type);

    struct Watcher
    {
        std::function<void()> callback;
        QStringList ids;
    };
    bool m_ready = false;
    bool m_initialized = false;
    bool m_closed = false;
    int m_nextWatcherId = 1;
    std::shared_ptr<std::map<int, Watcher>> m_watchers;
};
