#pragma once
// Event shapers on the application's event loop.
//
//   EventzqThrottle_c<int> progress(300ms, [](const int &p) { ... }, /*leading=*/true);
//   progress.notify(42);
//
//   EventzqQueue_c<QString> queue;
//   auto item = EventzqQueueItem_c<QString>::make([](auto) -> QCoro::Task<std::optional<QString>> {...});
//   std::optional<QString> r = co_await queue.notify(item);
//
// Timers come from LoopClock_c::current() (loop_clock.h): tests install a manual clock.
// Shapers own their timers: destroying a shaper cancels what it had pending.

#include "core/completer.h"
#include "core/loop_clock.h"
#include "core/stream.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

// The run step shared by the throttle and the debounce.
class EventzqBase_c
{
public:
    virtual ~EventzqBase_c() = default;

protected:
    // Runs `fn` and logs what it throws ("MyEvent.run Error").
    template<typename Fn>
    static void guardedRun(Fn &&fn)
    {
        try {
            fn();
        } catch (...) {
            streamzq_detail::logCaught("MyEvent.run Error");
        }
    }
};

template<typename T>
class EventzqDebounce_c;

template<typename T = std::monostate>
class EventzqThrottle_c : public EventzqBase_c
{
public:
    using Callback = std::function<void(const T &)>;

    EventzqThrottle_c(std::chrono::milliseconds interval, Callback callback, bool leading)
        : m_interval(interval), m_callback(std::move(callback)), m_leading(leading)
    {
    }

    // Answers true when this call ran the value (leading) or started an interval (trailing).
    bool notify(T value = T{})
    {
        m_last = std::move(value);
        m_pending = true;
        if (m_leading) {
            if (m_timer)
                return false;
            startTimer();
            m_pending = false;
            onListenRun(*m_last);
            return true;
        }
        if (!m_timer) {
            startTimer();
            return true;
        }
        return false;
    }

    // With runNow, runs `value` at once; then drops the pending value and the timer.
    void clear(bool runNow = false, T value = T{})
    {
        if (runNow)
            onListenRun(value);
        m_pending = false;
        m_timer.reset();
    }

    // A plain callback that forwards to notify (for owners that pass the throttle around).
    std::function<bool(T)> asCallback()
    {
        return [this](T v) { return notify(std::move(v)); };
    }

    bool isPending() const { return m_pending; }
    bool isRunning() const { return bool(m_timer); }
    std::chrono::milliseconds interval() const { return m_interval; }
    bool leading() const { return m_leading; }

protected:
    // _onListenRun
    virtual void onListenRun(const T &value)
    {
        guardedRun([&] {
            if (m_callback)
                m_callback(value);
        });
    }

private:
    void startTimer()
    {
        m_timer = LoopClock_c::current().startTimer(m_interval, [this] { onTimer(); });
    }
    void onTimer()
    {
        m_timer.reset();
        if (m_leading) {
            if (m_pending && m_last)
                notify(*m_last);
            return;
        }
        if (m_last)
            onListenRun(*m_last);
        m_pending = false;
    }

    bool m_pending = false;
    std::optional<T> m_last;
    std::unique_ptr<LoopTimer_c> m_timer;
    std::chrono::milliseconds m_interval;
    Callback m_callback;
    bool m_leading;
};

template<typename T = std::monostate>
class EventzqDebounce_c : public EventzqBase_c
{
public:
    using Callback = std::function<void(const T &)>;

    EventzqDebounce_c(std::chrono::milliseconds delay, Callback callback)
        : m_delay(delay), m_callback(std::move(callback))
    {
    }

    // A 200 ms debounce fed by every value that `stream` passes to its listeners. The listener is
    // removed when the debounce is destroyed.
    static std::unique_ptr<EventzqDebounce_c> fromMyStream(Callback callback, Streamzq_c<T> &stream)
    {
        auto d = std::make_unique<EventzqDebounce_c>(std::chrono::milliseconds(200), std::move(callback));
        auto *raw = d.get();
        d->m_subscription = stream.addListener(
            [raw](const T &v, std::optional<bool>) { raw->notify(v); });
        return d;
    }

    void notify(T value = T{})
    {
        m_last = std::move(value);
        m_timer = LoopClock_c::current().startTimer(m_delay, [this] {
            m_timer.reset();
            if (m_last)
                run(*m_last);
        });
    }

    void cancel() { m_timer.reset(); }
    bool isWaiting() const { return bool(m_timer); }

private:
    void run(const T &value)
    {
        guardedRun([&] {
            if (m_callback)
                m_callback(value);
        });
    }

    std::optional<T> m_last;
    std::unique_ptr<LoopTimer_c> m_timer;
    std::chrono::milliseconds m_delay;
    Callback m_callback;
    StreamzqSubscription_c m_subscription;
};

// A 500 ms leading throttle whose every run also feeds a 3-second debounce.
template<typename T = std::monostate>
class EventzqDebounceThrottle_c : public EventzqThrottle_c<T>
{
public:
    using Callback = std::function<void(const T &)>;

    EventzqDebounceThrottle_c(Callback debounceCallback, Callback throttleCallback)
        : EventzqThrottle_c<T>(std::chrono::milliseconds(500), std::move(throttleCallback), true),
          debounce(std::chrono::milliseconds(3000), std::move(debounceCallback))
    {
    }

    EventzqDebounce_c<T> debounce;

protected:
    void onListenRun(const T &value) override
    {
        EventzqThrottle_c<T>::onListenRun(value);
        EventzqBase_c::guardedRun([&] { debounce.notify(value); });
    }
};

// One job of a queue: an argument, an asynchronous job and the result its caller awaits.
template<typename R, typename A = std::monostate>
class EventzqQueueItem_c
{
public:
    using Job = std::function<QCoro::Task<std::optional<R>>(std::optional<A>)>;
    using Ptr = std::shared_ptr<EventzqQueueItem_c>;

    EventzqQueueItem_c(Job job, std::optional<A> arg = std::nullopt)
        : arg(std::move(arg)), job(std::move(job))
    {
    }
    static Ptr make(Job job, std::optional<A> arg = std::nullopt)
    {
        return std::make_shared<EventzqQueueItem_c>(std::move(job), std::move(arg));
    }

    std::optional<A> arg;
    Job job;
    Completerzq_c<std::optional<R>> result;
};

// A serial queue of asynchronous jobs with one result per job.
template<typename R, typename A = std::monostate>
class EventzqQueue_c
{
public:
    using Item = EventzqQueueItem_c<R, A>;
    using ItemPtr = typename Item::Ptr;

    EventzqQueue_c() : m_state(std::make_shared<State>()) {}

    // Runs the item (at once with fastRun, else after the items before it); answers its result.
    QCoro::Task<std::optional<R>> notify(ItemPtr item, bool fastRun = false)
    {
        if (fastRun)
            co_return co_await runOne(item);
        auto state = m_state;
        state->queue.push_back(item);
        processLoop(state); // not awaited: the loop goes on by itself
        co_return co_await item->result;
    }

    // Queues the item with nobody awaiting it: no coroutine waits per queued item.
    void post(ItemPtr item)
    {
        m_state->queue.push_back(std::move(item));
        processLoop(m_state); // not awaited: the loop goes on by itself
    }

    // Queues the items in their order, as post does each, with one start of the queue's loop.
    template<typename Items>
    void postAll(const Items &items)
    {
        for (const ItemPtr &item : items)
            m_state->queue.push_back(item);
        processLoop(m_state);
    }

    // Settles waiting items for which `test` answers (true, value); their jobs never run.
    void completeWhere(const std::function<std::pair<bool, std::optional<R>>(const Item &)> &test)
    {
        std::vector<std::pair<ItemPtr, std::optional<R>>> settled;
        auto &q = m_state->queue;
        for (auto it = q.begin(); it != q.end();) {
            auto [done, value] = test(**it);
            if (done) {
                settled.emplace_back(*it, std::move(value));
                // The running item stays in place; the loop removes it when its job ends.
                if (m_state->running && it == q.begin() && m_state->frontRunning) {
                    m_state->frontSettled = true;
                    ++it;
                } else {
                    it = q.erase(it);
                }
            } else {
                ++it;
            }
        }
        for (auto &[item, value] : settled)
            item->result.complete(std::move(value));
    }

    bool isRunning() const { return m_state->running; }
    int length() const { return int(m_state->queue.size()); }

private:
    struct State
    {
        std::deque<ItemPtr> queue;
        bool running = false;
        bool frontRunning = false;
        bool frontSettled = false;
    };

    static QCoro::Task<std::optional<R>> runOne(ItemPtr item)
    {
        std::optional<R> value;
        bool failed = false;
        try {
            value = co_await item->job(item->arg);
        } catch (...) {
            failed = true;
        }
        if (failed) {
            item->result.complete(std::nullopt);
            co_return std::nullopt;
        }
        item->result.complete(value);
        co_return value;
    }

    static QCoro::Task<> processLoop(std::shared_ptr<State> state)
    {
        if (state->running)
            co_return;
        state->running = true;
        while (!state->queue.empty()) {
            ItemPtr item = state->queue.front();
            state->frontRunning = true;
            state->frontSettled = false;
            co_await runOne(item);
            state->frontRunning = false;
            if (!state->queue.empty() && state->queue.front() == item)
                state->queue.pop_front();
        }
        state->running = false;
    }

    std::shared_ptr<State> m_state;
};

// A serial line of values handled one at a time by one asynchronous handler.
template<typename T>
class EventzqLine_c
{
public:
    // Answers true to drop every value still waiting in the line.
    using Handler = std::function<QCoro::Task<bool>(T)>;

    explicit EventzqLine_c(Handler handler) : m_state(std::make_shared<State>())
    {
        m_state->handler = std::move(handler);
    }

    // Appends the value; answers false when a pass was already running (it will reach the value),
    // true when this call ran the pass to its end.
    QCoro::Task<bool> notify(T value)
    {
        auto state = m_state;
        state->line.push_back(std::move(value));
        if (state->running)
            co_return false;
        state->running = true;
        while (!state->line.empty()) {
            bool dropRest = false;
            bool failed = false;
            try {
                dropRest = co_await state->handler(state->line.front());
            } catch (...) {
                failed = true;
            }
            if (failed)
                break; // the value stays first and is offered again by the next notify
            if (dropRest)
                state->line.clear();
            else if (!state->line.empty())
                state->line.pop_front();
        }
        state->running = false;
        co_return true;
    }

    bool isRunning() const { return m_state->running; }
    int length() const { return int(m_state->line.size()); }

private:
    struct State
    {
        std::deque<T> line;
        Handler handler;
        bool running = false;
    };
    std::shared_ptr<State> m_state;
};

// A callback that runs once.
class EventzqOnce_c
{
public:
    explicit EventzqOnce_c(std::function<void()> callback) : m_callback(std::move(callback)) {}

    // True when the callback ran now; false when it had run before. Its exception reaches the
    // caller and the shaper stays done.
    bool notify()
    {
        if (m_done)
            return false;
        m_done = true;
        if (m_callback)
            m_callback();
        return true;
    }
    bool isDone() const { return m_done; }

private:
    std::function<void()> m_callback;
    bool m_done = false;
};

class EventzqControl_c
{
public:
    static constexpr qint64 slowAfterMs = 499;

    // Awaits `operation`, then answers callback(result, slow), slow when more than 499 ms passed
    // (LoopClock_c time) between the call and the completion.
    template<typename R, typename F>
    static auto checkTimeOut(QCoro::Task<R> operation, F callback)
        -> QCoro::Task<std::invoke_result_t<F, R, bool>>
    {
        const qint64 start = LoopClock_c::current().nowMs();
        R result = co_await operation;
        const bool slow = LoopClock_c::current().nowMs() - start > slowAfterMs;
        co_return callback(std::move(result), slow);
    }
};
