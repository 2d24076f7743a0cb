/*
 * Runs the life cycle of stores and delivers their updates. Registration calls onInit at once and
 * queues onReady for the event loop; update() collects the matching watchers, calls them and then
 * emits the signal. The registry maps types to plain pointers and does not own the stores.
 */
#include "core/my_store.h"

#include <QPointer>
#include <QTimer>

#include <unordered_map>

namespace {
std::unordered_map<std::type_index, MyStore *> &storeRegistry()
{
    static std::unordered_map<std::type_index, MyStore *> stores;
    return stores;
}

MyStoreRowBatchLoader &rowBatchLoader()
{
    static MyStoreRowBatchLoader loader;
    return loader;
}
} // namespace

MyStore::MyStore(QObject *parent)
    : QObject(parent), m_watchers(std::make_shared<std::map<int, Watcher>>())
{
}

MyStore::~MyStore() = default;

void MyStore::close()
{
    if (m_closed)
        return;
    // Set before onClose, so a close() made from inside it returns at once.
    m_closed = true;
    onClose();
}

QCoro::Task<> MyStore::initDo()
{
    m_ready = false;
    co_return;
}

void MyStore::update(const std::optional<QStringList> &ids)
{
    if (!ids && !m_ready)
        return;
    // Copy: a watcher may add or remove watchers.
    std::vector<std::pair<int, std::function<void()>>> targets;
    for (const auto &[id, w] : *m_watchers) {
        bool hit = !ids;
        // A watcher without ids never matches here. One watching "a" and "b" is still called once
        // for an update of both, since the search stops at the first hit.
        if (ids) {
            for (const auto &want : *ids) {
                if (w.ids.contains(want)) {
                    hit = true;
                    break;
                }
            }
        }
        if (hit)
            targets.emplace_back(id, w.callback);
    }
    auto watchers = m_watchers;
    for (auto &[id, cb] : targets) {
        // Skips a watcher that an earlier callback removed. One added during the loop waits for
        // the next update.
        if (watchers->count(id) && cb)
            cb();
    }
    emit updated(ids.value_or(QStringList()));
}

StreamzqSubscription_c MyStore::addWatcher(std::function<void()> callback, const QStringList &ids)
{
    const int id = m_nextWatcherId++;
    m_watchers->emplace(id, Watcher{std::move(callback), ids});
    // The weak pointer lets a subscription outlive the store: its dispose then does nothing.
    std::weak_ptr<std::map<int, Watcher>> weak = m_watchers;
    return StreamzqSubscription_c::fromDispose([weak, id] {
        if (auto w = weak.lock())
            w->erase(id);
    });
}

void MyStore::registerStore(MyStore *store)
{
    // Putting the same store again does not repeat onInit or onReady.
    if (!store || store->m_initialized)
        return;
    store->m_initialized = true;
    store->onInit();
    QPointer<MyStore> guard(store);
    QTimer::singleShot(0, store, [guard] {
        if (guard)
            guard->onReady();
    });
}

void MyStore::installRowBatchLoader(MyStoreRowBatchLoader loader)
{
    rowBatchLoader() = std::move(loader);
}

bool MyStore::hasRowBatchLoader()
{
    return bool(rowBatchLoader());
}

QCoro::Task<> MyStore::loadRowBatch(const MyStoreRowBatch &batch)
{
    // The coroutine keeps its own copy, so installing another loader during the wait does not
    // affect this run. The batch is a reference and must live until the task finishes.
    auto loader = rowBatchLoader();
    if (!loader)
        throw std::logic_error("MyStore::loadRowBatch: no settings-row batch loader installed");
    co_await loader(batch);
}

void MyStore::registryPut(std::type_index type, MyStore *store)
{
    // A second store of the same type replaces the first without closing it.
    if (store)
        storeRegistry()[type] = store;
    else
        storeRegistry().erase(type);
}

MyStore *MyStore::registryGet(std::type_index type)
{
    const auto it = storeRegistry().find(type);
    return it == storeRegistry().end() ? nullptr : it->second;
}
