#pragma once
// The clock and one-shot timers of the application's event loop, behind a small seam so that the
// event shapers, the whole-app rebuild throttle and every other timer
// user can be tested with controlled time.
//
// In the program, LoopClock_c::current() is the Qt loop (QTimer, wall clock). Tests install a
// ManualLoopClock_c and move time with advance(); timers then fire in due order without sleeps.

#include <QtGlobal>

#include <chrono>
#include <coroutine>
#include <functional>
#include <map>
#include <memory>

// A running one-shot timer; destroying the handle cancels it (a timer never outlives its owner).
class LoopTimer_c
{
public:
    virtual ~LoopTimer_c() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

class LoopClock_c
{
public:
    virtual ~LoopClock_c() = default;

    // Starts a one-shot timer; `fire` runs on the loop after `delay` unless the handle is
    // cancelled or destroyed first. It is safe to destroy the handle from inside `fire`.
    virtual std::unique_ptr<LoopTimer_c> startTimer(std::chrono::milliseconds delay,
                                                    std::function<void()> fire) = 0;
    // Milliseconds of a monotonic clock (only differences are meaningful).
    virtual qint64 nowMs() const = 0;

    // The clock in use: the Qt loop unless a test installed another one.
    static LoopClock_c &current();
    // The Qt loop's clock, whatever is installed.
    static LoopClock_c &qtLoop();
    // Installs a clock (not owned); nullptr returns to the Qt loop.
    static void install(LoopClock_c *clock);
};

// A clock whose time moves only when a test says so. Timers due at the same instant fire in the
// order they were started.
class ManualLoopClock_c : public LoopClock_c
{
public:
    ManualLoopClock_c();
    ~ManualLoopClock_c() override;

    std::unique_ptr<LoopTimer_c> startTimer(std::chrono::milliseconds delay,
                                            std::function<void()> fire) override;
    qint64 nowMs() const override { return m_now; }

    // Moves time forward by `ms`, firing every timer that falls due on the way (including timers
    // started by fired timers), each at its own due time.
    void advance(qint64 ms);
    // Number of timers waiting.
    int pendingTimers() const { return int(m_timers.size()); }

private:
    struct Entry
    {
        std::function<void()> fire;
        bool *activeFlag = nullptr;
    };
    class Timer;
    friend class Timer;
    void remove(std::pair<qint64, quint64> key);

    qint64 m_now = 0;
    quint64 m_nextSeq = 0;
    std::map<std::pair<qint64, quint64>, Entry> m_timers;
    std::shared_ptr<bool> m_alive;
};

// Installs a ManualLoopClock_c for the lifetime of the guard (tests).
class ManualLoopClockGuard_c
{
public:
    ManualLoopClockGuard_c() { LoopClock_c::install(&clock); }
    ~ManualLoopClockGuard_c() { LoopClock_c::install(nullptr); }
    ManualLoopClockGuard_c(const ManualLoopClockGuard_c &) = delete;
    ManualLoopClockGuard_c &operator=(const ManualLoopClockGuard_c &) = delete;
    ManualLoopClock_c clock;
};

// `co_await LoopSleep_c(200ms);` waits on the current loop clock, so tests can drive it with a
// ManualLoopClock_c. Destroying the waiting coroutine cancels the timer.
class LoopSleep_c
{
public:
    explicit LoopSleep_c(std::chrono::milliseconds delay) : m_delay(delay) {}
    bool await_ready() const noexcept { return m_delay.count() <= 0; }
    void await_suspend(std::coroutine_handle<> h)
    {
        m_timer = LoopClock_c::current().startTimer(m_delay, [h] { h.resume(); });
    }
    void await_resume() noexcept {}

private:
    std::chrono::milliseconds m_delay;
    std::unique_ptr<LoopTimer_c> m_timer;
};

// `co_await LoopTurn_c();` resumes at a later turn of the Qt loop, whichever clock is installed:
// what is queued meanwhile (input, paints, replies) is handled first. Destroying the waiting
// coroutine cancels it.
class LoopTurn_c
{
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        m_timer = LoopClock_c::qtLoop().startTimer(std::chrono::milliseconds(0), [h] { h.resume(); });
    }
    void await_resume() noexcept {}

private:
    std::unique_ptr<LoopTimer_c> m_timer;
};
