// Event shapers, with a manual loop clock (no sleeps).
#include "core/event_shapers.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct Fired
{
    qint64 at;
    int value;
    bool operator==(const Fired &) const = default;
};

// Awaits `task` and stores its result (the coroutine runs detached).
template<typename T>
QCoro::Task<> collect(QCoro::Task<T> task, std::optional<T> &out, bool &done)
{
    out = co_await task;
    done = true;
}

} // namespace

TEST(EventzqThrottle, LeadingRunsFirstAndReplaysLast)
{
    ManualLoopClockGuard_c g;
    std::vector<Fired> runs;
    EventzqThrottle_c<int> t(300ms, [&](const int &v) { runs.push_back({g.clock.nowMs(), v}); }, true);
    std::vector<bool> answers;
    answers.push_back(t.notify(0));
    g.clock.advance(100);
    answers.push_back(t.notify(100));
    g.clock.advance(100);
    answers.push_back(t.notify(200));
    g.clock.advance(2000);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(runs, (std::vector<Fired>{{0, 0}, {300, 200}}));
    EXPECT_FALSE(t.isRunning());
}

TEST(EventzqThrottle, TrailingRunsOnceAtEnd)
{
    ManualLoopClockGuard_c g;
    std::vector<Fired> runs;
    EventzqThrottle_c<int> t(300ms, [&](const int &v) { runs.push_back({g.clock.nowMs(), v}); }, false);
    std::vector<bool> answers;
    answers.push_back(t.notify(0));
    g.clock.advance(100);
    answers.push_back(t.notify(100));
    g.clock.advance(100);
    answers.push_back(t.notify(200));
    g.clock.advance(2000);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(runs, (std::vector<Fired>{{300, 200}}));
    EXPECT_FALSE(t.isPending());
}

TEST(EventzqThrottle, ClearRunNowDropsReplay)
{
    ManualLoopClockGuard_c g;
    std::vector<Fired> runs;
    EventzqThrottle_c<int> t(300ms, [&](const int &v) { runs.push_back({g.clock.nowMs(), v}); }, true);
    t.notify(1);
    g.clock.advance(50);
    t.notify(2); // pending replay
    t.clear(true, 9);
    g.clock.advance(1000);
    EXPECT_EQ(runs, (std::vector<Fired>{{0, 1}, {50, 9}}));
    // Idle again: the next value runs at once.
    EXPECT_TRUE(t.notify(3));
}

TEST(EventzqThrottle, AbsentCallbackAndErrors)
{
    ManualLoopClockGuard_c g;
    EventzqThrottle_c<int> none(100ms, nullptr, true);
    EXPECT_TRUE(none.notify(1));

    int after = 0;
    EventzqThrottle_c<int> bad(100ms, [&](const int &v) {
        if (v == 1)
            throw std::runtime_error("x");
        after = v;
    }, true);
    EXPECT_TRUE(bad.notify(1)); // logged, state as if it had run
    g.clock.advance(10);
    EXPECT_FALSE(bad.notify(2));
    g.clock.advance(100);
    EXPECT_EQ(after, 2);
}

TEST(EventzqThrottle, DestroyedThrottleCancelsItsTimer)
{
    ManualLoopClockGuard_c g;
    int runs = 0;
    {
        EventzqThrottle_c<int> t(300ms, [&](const int &) { ++runs; }, false);
        t.notify(1);
    }
    g.clock.advance(1000);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(g.clock.pendingTimers(), 0);
}

TEST(EventzqDebounce, RunsOnceAfterBurst)
{
    ManualLoopClockGuard_c g;
    std::vector<Fired> runs;
    EventzqDebounce_c<int> d(200ms, [&](const int &v) { runs.push_back({g.clock.nowMs(), v}); });
    for (int t = 0; t <= 1000; t += 100) {
        d.notify(t);
        g.clock.advance(t == 1000 ? 0 : 100);
    }
    g.clock.advance(5000);
    EXPECT_EQ(runs, (std::vector<Fired>{{1200, 1000}}));
}

TEST(EventzqDebounce, Cancel)
{
    ManualLoopClockGuard_c g;
    int runs = 0;
    EventzqDebounce_c<int> d(200ms, [&](const int &) { ++runs; });
    d.notify(1);
    d.cancel();
    g.clock.advance(1000);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(d.isWaiting());
}

TEST(EventzqDebounce, FromMyStream)
{
    ManualLoopClockGuard_c g;
    Streamzq_c<int> s(0);
    std::vector<Fired> runs;
    {
        auto d = EventzqDebounce_c<int>::fromMyStream([&](const int &v) { runs.push_back({g.clock.nowMs(), v}); }, s);
        s.notify(1);
        g.clock.advance(100);
        s.notify(2);
        g.clock.advance(199);
        EXPECT_TRUE(runs.empty());
        g.clock.advance(1);
        EXPECT_EQ(runs, (std::vector<Fired>{{300, 2}}));
    }
    EXPECT_EQ(s.listenerCount(), 0);
}

TEST(EventzqDebounceThrottle, ThrottleThenOneDebounce)
{
    ManualLoopClockGuard_c g;
    std::vector<Fired> throttled, debounced;
    EventzqDebounceThrottle_c<int> dt([&](const int &v) { debounced.push_back({g.clock.nowMs(), v}); },
                                      [&](const int &v) { throttled.push_back({g.clock.nowMs(), v}); });
    for (int t = 0; t < 2000; t += 100) {
        dt.notify(t);
        g.clock.advance(100);
    }
    // now = 2000; the last value (1900) is replayed at the end of the interval that holds it.
    g.clock.advance(10000);
    ASSERT_FALSE(throttled.empty());
    EXPECT_EQ(throttled.front(), (Fired{0, 0}));
    for (size_t i = 1; i < throttled.size(); ++i)
        EXPECT_EQ(throttled[i].at - throttled[i - 1].at, 500);
    EXPECT_EQ(throttled.back().value, 1900);
    ASSERT_EQ(debounced.size(), 1u);
    EXPECT_EQ(debounced[0].value, 1900);
    EXPECT_EQ(debounced[0].at, throttled.back().at + 3000);

    // Stopping the whole shaper.
    dt.notify(1);
    dt.clear(false);
    dt.debounce.cancel();
    const auto before = debounced.size();
    g.clock.advance(10000);
    EXPECT_EQ(debounced.size(), before);
}

TEST(EventzqQueue, RunsInOrderWithOwnResults)
{
    EventzqQueue_c<int, int> q;
    std::vector<int> started;
    std::vector<std::shared_ptr<Completerzq_c<int>>> gates;
    auto job = [&](std::optional<int> a) -> QCoro::Task<std::optional<int>> {
        started.push_back(*a);
        auto gate = std::make_shared<Completerzq_c<int>>();
        gates.push_back(gate);
        const int v = co_await *gate;
        if (v < 0)
            throw std::runtime_error("job failed");
        co_return v * 10;
    };
    std::optional<std::optional<int>> r1, r2, r3;
    bool d1 = false, d2 = false, d3 = false;
    collect(q.notify(EventzqQueueItem_c<int, int>::make(job, 1)), r1, d1);
    collect(q.notify(EventzqQueueItem_c<int, int>::make(job, 2)), r2, d2);
    collect(q.notify(EventzqQueueItem_c<int, int>::make(job, 3)), r3, d3);
    EXPECT_EQ(started, (std::vector<int>{1}));
    EXPECT_TRUE(q.isRunning());
    gates[0]->complete(1);
    EXPECT_TRUE(d1);
    EXPECT_EQ(*r1, 10);
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    gates[1]->complete(-1); // fails: absent result, the queue goes on
    EXPECT_TRUE(d2);
    EXPECT_EQ(*r2, std::nullopt);
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    gates[2]->complete(3);
    EXPECT_EQ(*r3, 30);
    EXPECT_FALSE(q.isRunning());
    EXPECT_EQ(q.length(), 0);
}

TEST(EventzqQueue, CompleteWhereSettlesWaitingItem)
{
    EventzqQueue_c<QString> q;
    std::vector<QString> ran;
    auto gate = std::make_shared<Completerzq_c<int>>();
    auto slow = EventzqQueueItem_c<QString>::make([&](auto) -> QCoro::Task<std::optional<QString>> {
        ran.push_back(u"slow"_s);
        co_await *gate;
        co_return u"slow-done"_s;
    });
    auto waiting = EventzqQueueItem_c<QString>::make([&](auto) -> QCoro::Task<std::optional<QString>> {
        ran.push_back(u"waiting"_s);
        co_return u"never"_s;
    });
    std::optional<std::optional<QString>> r1, r2;
    bool d1 = false, d2 = false;
    collect(q.notify(slow), r1, d1);
    collect(q.notify(waiting), r2, d2);
    q.completeWhere([&](const EventzqQueueItem_c<QString> &item) {
        return std::make_pair(&item == waiting.get(), std::optional<QString>(u"settled"_s));
    });
    EXPECT_TRUE(d2);
    EXPECT_EQ(*r2, u"settled"_s);
    gate->complete(0);
    EXPECT_EQ(*r1, u"slow-done"_s);
    EXPECT_EQ(ran, (std::vector<QString>{u"slow"_s}));
    EXPECT_FALSE(q.isRunning());
}

TEST(EventzqQueue, CompleteWhereOnRunningItemWinsOverItsJob)
{
    EventzqQueue_c<int> q;
    auto gate = std::make_shared<Completerzq_c<int>>();
    auto item = EventzqQueueItem_c<int>::make([&](auto) -> QCoro::Task<std::optional<int>> {
        co_await *gate;
        co_return 1;
    });
    std::optional<std::optional<int>> r;
    bool d = false;
    collect(q.notify(item), r, d);
    q.completeWhere([](const auto &) { return std::make_pair(true, std::optional<int>(7)); });
    EXPECT_EQ(*r, 7);
    gate->complete(0);
    EXPECT_EQ(*r, 7);
    EXPECT_FALSE(q.isRunning());
    EXPECT_EQ(q.length(), 0);
}

TEST(EventzqQueue, FastRunBypassesQueue)
{
    EventzqQueue_c<int> q;
    auto gate = std::make_shared<Completerzq_c<int>>();
    auto blocker = EventzqQueueItem_c<int>::make([&](auto) -> QCoro::Task<std::optional<int>> {
        co_await *gate;
        co_return 1;
    });
    auto fast = EventzqQueueItem_c<int>::make([](auto) -> QCoro::Task<std::optional<int>> { co_return 2; });
    std::optional<std::optional<int>> r1, r2;
    bool d1 = false, d2 = false;
    collect(q.notify(blocker), r1, d1);
    collect(q.notify(fast, true), r2, d2);
    EXPECT_TRUE(d2);
    EXPECT_EQ(*r2, 2);
    EXPECT_FALSE(d1);
    EXPECT_EQ(q.length(), 1);
    gate->complete(0);
    EXPECT_EQ(*r1, 1);
}

namespace {
// Jobs that note their argument as they start and end when their gate is completed.
struct GatedJobs_c
{
    std::vector<int> started;
    std::vector<std::shared_ptr<Completerzq_c<int>>> gates;
    auto job()
    {
        return [this](std::optional<int> a) -> QCoro::Task<std::optional<int>> {
            started.push_back(*a);
            auto gate = std::make_shared<Completerzq_c<int>>();
            gates.push_back(gate);
            co_return co_await *gate;
        };
    }
};
} // namespace

// Posted items run in order behind awaited ones; a posted item's result still settles.
TEST(EventzqQueue, PostedItemsRunInTurnWithoutAnAwaiter)
{
    EventzqQueue_c<int, int> q;
    GatedJobs_c jobs;
    auto job = jobs.job();
    const std::vector<int> &started = jobs.started;
    auto &gates = jobs.gates;
    std::optional<std::optional<int>> r1;
    bool d1 = false;
    collect(q.notify(EventzqQueueItem_c<int, int>::make(job, 1)), r1, d1);
    auto posted = EventzqQueueItem_c<int, int>::make(job, 2);
    q.post(posted);
    q.post(EventzqQueueItem_c<int, int>::make(job, 3));
    EXPECT_EQ(started, (std::vector<int>{1}));
    EXPECT_EQ(q.length(), 3);
    gates[0]->complete(1);
    EXPECT_EQ(*r1, 1);
    EXPECT_EQ(started, (std::vector<int>{1, 2}));
    gates[1]->complete(2);
    EXPECT_TRUE(posted->result.isCompleted());
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    gates[2]->complete(3);
    EXPECT_FALSE(q.isRunning());
    EXPECT_EQ(q.length(), 0);
}

// Items queued together run one after another in their order, behind those already queued, and
// an idle queue starts the first at once.
TEST(EventzqQueue, PostedTogetherRunInTurnInTheirOrder)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "behind a running item" : "on an idle queue");
        EventzqQueue_c<int, int> q;
        GatedJobs_c jobs;
        auto job = jobs.job();
        const std::vector<int> &started = jobs.started;
        auto &gates = jobs.gates;
        if (busy)
            q.post(EventzqQueueItem_c<int, int>::make(job, 0));
        std::vector<EventzqQueueItem_c<int, int>::Ptr> items;
        for (int i = 1; i <= 3; ++i)
            items.push_back(EventzqQueueItem_c<int, int>::make(job, i));
        q.postAll(items);
        q.post(EventzqQueueItem_c<int, int>::make(job, 4));
        std::vector<int> want{busy ? 0 : 1};
        EXPECT_EQ(started, want);
        EXPECT_EQ(q.length(), busy ? 5 : 4);
        for (int i = busy ? 0 : 1; i <= 4; ++i) {
            gates.back()->complete(i);
            if (i < 4)
                want.push_back(i + 1);
            EXPECT_EQ(started, want);
        }
        for (const auto &item : items)
            EXPECT_TRUE(item->result.isCompleted());
        EXPECT_FALSE(q.isRunning());
        EXPECT_EQ(q.length(), 0);
    }
}

TEST(EventzqLine, TrueDropsValuesAddedMeanwhile)
{
    std::vector<int> handled;
    std::vector<std::shared_ptr<Completerzq_c<bool>>> gates;
    EventzqLine_c<int> line([&](int v) -> QCoro::Task<bool> {
        handled.push_back(v);
        auto gate = std::make_shared<Completerzq_c<bool>>();
        gates.push_back(gate);
        co_return co_await *gate;
    });
    std::optional<bool> a1, a2, a3;
    bool d1 = false, d2 = false, d3 = false;
    collect(line.notify(1), a1, d1);
    collect(line.notify(2), a2, d2);
    collect(line.notify(3), a3, d3);
    EXPECT_TRUE(d2);
    EXPECT_EQ(*a2, false);
    EXPECT_EQ(*a3, false);
    EXPECT_EQ(line.length(), 3);
    gates[0]->complete(true);
    EXPECT_TRUE(d1);
    EXPECT_EQ(*a1, true);
    EXPECT_EQ(handled, (std::vector<int>{1}));
    EXPECT_EQ(line.length(), 0);
    EXPECT_FALSE(line.isRunning());
}

TEST(EventzqLine, FalseHandlesEachInOrder)
{
    std::vector<int> handled;
    EventzqLine_c<int> line([&](int v) -> QCoro::Task<bool> {
        handled.push_back(v);
        co_return false;
    });
    std::optional<bool> a;
    bool d = false;
    collect(line.notify(1), a, d);
    collect(line.notify(2), a, d);
    EXPECT_EQ(handled, (std::vector<int>{1, 2}));
}

TEST(EventzqLine, FailedValueIsRetriedFirst)
{
    std::vector<int> handled;
    bool fail = true;
    EventzqLine_c<int> line([&](int v) -> QCoro::Task<bool> {
        handled.push_back(v);
        if (v == 1 && fail)
            throw std::runtime_error("x");
        co_return false;
    });
    std::optional<bool> a;
    bool d = false;
    collect(line.notify(1), a, d);
    EXPECT_EQ(*a, true);
    EXPECT_FALSE(line.isRunning());
    EXPECT_EQ(line.length(), 1);
    fail = false;
    collect(line.notify(2), a, d);
    EXPECT_EQ(handled, (std::vector<int>{1, 1, 2}));
}

TEST(EventzqOnce, RunsOnce)
{
    int n = 0;
    EventzqOnce_c once([&] { ++n; });
    EXPECT_TRUE(once.notify());
    EXPECT_FALSE(once.notify());
    EXPECT_EQ(n, 1);

    EventzqOnce_c bad([] { throw std::runtime_error("x"); });
    EXPECT_THROW(bad.notify(), std::runtime_error);
    EXPECT_TRUE(bad.isDone());
    EXPECT_FALSE(bad.notify());
}

TEST(EventzqControl, CheckTimeOutBoundary)
{
    ManualLoopClockGuard_c g;
    for (const auto &[ms, slow] : std::vector<std::pair<int, bool>>{{499, false}, {500, true}, {0, false}}) {
        Completerzq_c<int> gate;
        auto op = [&]() -> QCoro::Task<int> { co_return co_await gate; };
        std::optional<QString> out;
        bool d = false;
        collect(EventzqControl_c::checkTimeOut(op(), [](int r, bool s) -> QString {
                    return QString::number(r) + (s ? u" slow"_s : u" fast"_s);
                }),
                out, d);
        g.clock.advance(ms);
        gate.complete(5);
        ASSERT_TRUE(d);
        EXPECT_EQ(*out, slow ? u"5 slow"_s : u"5 fast"_s) << ms;
    }
}

TEST(LoopClock, RealQtTimerFires)
{
    // One real-loop check of the Qt clock (short, bounded).
    bool fired = false;
    auto timer = LoopClock_c::current().startTimer(1ms, [&] { fired = true; });
    QElapsedTimer et;
    et.start();
    while (!fired && et.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(fired);
    auto cancelled = LoopClock_c::current().startTimer(1ms, [&] { fired = false; });
    cancelled.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(fired);
}

TEST(LoopClock, SleepFollowsTheManualClock)
{
    ManualLoopClockGuard_c g;
    std::vector<qint64> woke;
    auto sleeper = [&]() -> QCoro::Task<> {
        co_await LoopSleep_c(200ms);
        woke.push_back(g.clock.nowMs());
        co_await LoopSleep_c(100ms);
        woke.push_back(g.clock.nowMs());
    };
    auto task = sleeper();
    g.clock.advance(199);
    EXPECT_TRUE(woke.empty());
    g.clock.advance(1000);
    EXPECT_EQ(woke, (std::vector<qint64>{200, 300}));
    EXPECT_TRUE(task.isReady());
}
