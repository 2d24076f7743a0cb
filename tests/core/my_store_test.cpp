// Store base, global store base and the ticker provider.
#include "core/my_global_store_base.h"
#include "core/my_store.h"
#include "core/my_ticker_provider.h"
#include "support/run_task.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;

namespace {

// Test double of the settings-row batch reader: rows from a map, handlers in key order.
struct FakeRows
{
    // A key absent from the map reaches its handler as a null row pointer, while a key mapped to
    // nullopt reaches it as a row without data, so a test can set up either case.
    std::map<qint64, std::optional<QString>> rows;
    int reads = 0;
    // The returned function captures this, so the FakeRows object has to stay alive and in place
    // while the loader is installed. StoreTest meets this by uninstalling it in TearDown, before
    // its rows member is destroyed.
    MyStoreRowBatchLoader loader()
    {
        return [this](const MyStoreRowBatch &batch) -> QCoro::Task<> {
            // Counts batches, not rows: one call with ten entries adds 1.
            ++reads;
            for (const auto &[key, entry] : batch) {
                const auto it = rows.find(key);
                MyStoreRow_c row;
                const MyStoreRow_c *p = nullptr;
                // The pointer given to the handler points at a local of this loop pass. The
                // handler is awaited before the pass ends, so the row outlives its use, but a
                // handler must not keep the pointer.
                if (it != rows.end()) {
                    row = {key, it->second};
                    p = &row;
                }
                // With skipEmpty set, neither a missing row nor a row without data reaches the
                // handler, so such a handler may rely on having data.
                if (entry.skipEmpty && (!p || !p->data))
                    continue;
                co_await entry.handle(p);
            }
        };
    }
};

// A store whose row handler uses the same setter as ordinary callers. The setter calls update(),
// so loading would notify watchers halfway unless the store is not ready at that point. The class
// records what its watchers had seen by then.
class VolumeStore : public MyStore
{
public:
    int volume = 100;
    int updatesSeenDuringInit = 0;
    // Must point at the watcher's counter before a row is loaded, because the row handler reads
    // through it.
    int *watchCalls = nullptr;

    void setVolume(int v)
    {
        volume = v;
        update();
    }

    QCoro::Task<> initDo() override
    {
        // The base step runs first because it clears the ready flag. While that is off, the
        // update() inside setVolume reaches no watcher.
        co_await MyStore::initDo();
        MyStoreRowBatch batch;
        // The handler is itself a coroutine that reads this from its lambda. The lambda lives in
        // batch, a local of this coroutine's frame, so it stays valid until loadRowBatch has
        // finished.
        batch.append({1400001, MyStoreRowEntry_c{[this](const MyStoreRow_c *row) -> QCoro::Task<> {
                          setVolume(row->data->toInt());
                          updatesSeenDuringInit = *watchCalls;
                          co_return;
                      }}});
        co_await loadRowBatch(batch);
        // Ready has to be set before update(): an update without ids is dropped while the store is
        // not ready, and the one closing notification would be lost.
        setReady(true);
        update();
    }
};

class StoreTest : public ::testing::Test
{
protected:
    // The loader is installed through a static call and not per store, so it is put in place
    // before each test and taken out afterwards.
    void SetUp() override { MyStore::installRowBatchLoader(rows.loader()); }
    void TearDown() override { MyStore::installRowBatchLoader(nullptr); }
    FakeRows rows;
};

} // namespace

// Two rules meet here: an update without ids needs a ready store, while an update with ids goes
// through at once but reaches just the watchers that named one of those ids.
TEST_F(StoreTest, UpdateWithoutIdsWaitsForReady)
{
    MyStore store;
    int all = 0, tagged = 0;
    // The returned handle keeps the watcher registered, which is why it is stored. Resetting w2
    // further down is what unregisters the second watcher.
    auto w1 = store.addWatcher([&] { ++all; });
    auto w2 = store.addWatcher([&] { ++tagged; }, {u"volume"_s});
    store.update();
    EXPECT_EQ(all + tagged, 0);
    store.update(QStringList{u"volume"_s});
    EXPECT_EQ(all, 0);
    EXPECT_EQ(tagged, 1);
    store.update(QStringList{u"other"_s});
    EXPECT_EQ(tagged, 1);
    store.setReady(true);
    // Once ready, an update without ids reaches tagged watchers too: all goes from 0 to 1 and
    // tagged from 1 to 2.
    store.update();
    EXPECT_EQ(all, 1);
    EXPECT_EQ(tagged, 2);
    w2.reset();
    store.update();
    EXPECT_EQ(tagged, 2);
    EXPECT_EQ(store.watcherCount(), 1);
}

TEST_F(StoreTest, InitDoReadsBatchAndNotifiesOnceAtTheEnd)
{
    rows.rows[1400001] = u"42"_s;
    VolumeStore store;
    int calls = 0;
    store.watchCalls = &calls;
    auto w = store.addWatcher([&] { ++calls; });
    store.setReady(true); // initDo must clear it first
    runTask(store.initDo());
    EXPECT_EQ(store.volume, 42);
    // Zero shows that the update() in setVolume was held back. The single call counted below is
    // therefore the one at the end of initDo.
    EXPECT_EQ(store.updatesSeenDuringInit, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(store.ready());
    EXPECT_EQ(rows.reads, 1);
}

TEST_F(StoreTest, MissingLoaderIsAnError)
{
    MyStore::installRowBatchLoader(nullptr);
    VolumeStore store;
    int calls = 0;
    store.watchCalls = &calls;
    // (waitFor never returns when its task throws: catch inside a wrapper task.)
    auto run = [&]() -> QCoro::Task<bool> {
        // The exception leaves initDo before its setReady(true) line, so the store is still not
        // ready when the test checks it afterwards.
        try {
            co_await store.initDo();
        } catch (const std::logic_error &) {
            co_return true;
        }
        co_return false;
    };
    EXPECT_TRUE(runTask(run()));
    EXPECT_FALSE(store.ready());
}

TEST_F(StoreTest, UpdatedSignalAndLifecycle)
{
    // log has to be set before the store is registered, since onInit writes through it.
    struct LifeStore : MyStore
    {
        int *closed;
        std::vector<QString> *log;
        void onInit() override { log->push_back(u"init"_s); }
        void onReady() override { log->push_back(u"ready"_s); }
        void onClose() override { log->push_back(u"close"_s); }
    };
    std::vector<QString> log;
    {
        auto *s = new LifeStore;
        s->log = &log;
        // Starts non-empty so that an empty list afterwards proves the signal arrived and carried
        // no ids.
        QStringList lastIds{u"x"_s};
        QObject::connect(s, &MyStore::updated, [&](const QStringList &ids) { lastIds = ids; });
        MyStore::put(s);
        EXPECT_TRUE(s->initialized());
        EXPECT_EQ(&MyStore::find<LifeStore>(), s);
        QCoreApplication::processEvents();
        s->setReady(true);
        s->update();
        EXPECT_TRUE(lastIds.isEmpty());
        // Forgetting a store closes it and ends its lookup by type but does not delete it; the
        // test still owns the object and deletes it itself.
        MyStore::forget<LifeStore>();
        EXPECT_TRUE(s->isClosed());
        delete s;
    }
    EXPECT_EQ(log, (std::vector<QString>{u"init"_s, u"ready"_s, u"close"_s}));
    EXPECT_THROW(MyStore::find<LifeStore>(), std::logic_error);
}

class GlobalBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bindings, the rebuild count and the handler are reached through static calls and
        // would carry over from test to test, so both SetUp and TearDown reset them.
        MyGlobalStoreBase::resetForTest();
        MyGlobalStoreBase::installRebuildHandler([this] { ++rebuilds; });
    }
    void TearDown() override { MyGlobalStoreBase::resetForTest(); }
    // Time moves just when a test calls advance, so the delays below are exact and take no real
    // time.
    ManualLoopClockGuard_c g;
    int rebuilds = 0;
};

// The requests fall at 0, 10 and so on up to 90 ms, and the loop leaves the clock at 100. The one
// rebuild comes at 300 ms, counted from the first request; a 300 ms delay restarted by each
// request would have ended at 390.
TEST_F(GlobalBaseTest, TenRequestsOneRebuild)
{
    int events = 0;
    StreamzqSubscription_c sub = MyGlobalStoreBase::rebuildAppEvent().addListener(
        [&](const std::monostate &, std::optional<bool>) { ++events; });
    const int before = MyGlobalStoreBase::rebuildCount();
    for (int i = 0; i < 10; ++i) {
        MyGlobalStoreBase::appRebuild();
        g.clock.advance(10);
    }
    EXPECT_EQ(rebuilds, 0);
    g.clock.advance(199); // now 299
    EXPECT_EQ(rebuilds, 0);
    g.clock.advance(1);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(MyGlobalStoreBase::rebuildCount(), before + 1);
    // A long wait shows that the nine later requests left no timers of their own behind.
    g.clock.advance(5000);
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(GlobalBaseTest, ImmediateRebuildDoesNotCancelPendingOne)
{
    MyGlobalStoreBase::appRebuild();
    g.clock.advance(100);
    // The immediate form rebuilds inside the call, at 100 ms. The request made at 0 keeps its own
    // time and fires at 300, giving two rebuilds.
    MyGlobalStoreBase::appRebuild(true);
    EXPECT_EQ(rebuilds, 1);
    g.clock.advance(200);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(MyGlobalStoreBase::rebuildCount(), 2);
}

TEST_F(GlobalBaseTest, BindingsAreWrittenOnceAndReadAfter)
{
    EXPECT_THROW(MyGlobalStoreBase::global_s(), std::logic_error);
    EXPECT_THROW(MyGlobalStoreBase::theme_s(), std::logic_error);
    EXPECT_THROW(MyGlobalStoreBase::setting_s(), std::logic_error);
    MyGlobalStoreBase g1, g2;
    MyGlobalStoreBase::setGlobal_s(&g1);
    EXPECT_EQ(&MyGlobalStoreBase::global_s(), &g1);
    // A second binding throws and leaves the first in place, so a reference obtained earlier still
    // names the current store.
    EXPECT_THROW(MyGlobalStoreBase::setGlobal_s(&g2), std::logic_error);
    EXPECT_EQ(&MyGlobalStoreBase::global_s(), &g1);
    EXPECT_TRUE(MyGlobalStoreBase::hasGlobal_s());
    EXPECT_FALSE(MyGlobalStoreBase::hasTheme_s());
}

TEST(MyTickerProvider, MuteAndRestart)
{
    ManualLoopClockGuard_c g;
    struct Provider : MyTickerProviderStateMixin
    {
    } p;
    int ticksA = 0, ticksB = 0;
    auto a = p.createTicker([&](qint64) { ++ticksA; });
    // This ticker is never started. It shows that unmuting resumes active tickers without starting
    // idle ones.
    auto b = p.createTicker([&](qint64) { ++ticksB; });
    EXPECT_EQ(p.tickerCount(), 2);
    EXPECT_FALSE(a->muted());
    a->start();
    g.clock.advance(MyWidgetTicker_c::frameMs * 3);
    EXPECT_EQ(ticksA, 3);
    EXPECT_EQ(ticksB, 0);

    p.setTickerEnable(false);
    p.setTickerEnable(false); // no change the second time
    EXPECT_TRUE(a->muted());
    EXPECT_TRUE(b->muted());
    EXPECT_FALSE(a->isTicking());
    g.clock.advance(1000);
    EXPECT_EQ(ticksA, 3);

    p.setTickerEnable(true); // only the active ticker asks for frames again
    EXPECT_TRUE(a->isTicking());
    EXPECT_FALSE(b->isTicking());
    // The 1000 ms spent muted are not made up for: one frame after unmuting adds one tick, from 3
    // to 4.
    g.clock.advance(MyWidgetTicker_c::frameMs);
    EXPECT_EQ(ticksA, 4);

    b.reset(); // disposed: no longer in the set
    EXPECT_EQ(p.tickerCount(), 1);
    a->dispose();
    EXPECT_EQ(p.tickerCount(), 0);
    p.setTickerEnable(false);
    // A disposed ticker has left the provider's set, so the provider's switch no longer reaches it
    // and it keeps the unmuted state from before.
    EXPECT_FALSE(a->muted());
}
