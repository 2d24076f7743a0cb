/*
 * Provides single-shot timers and a millisecond clock behind one interface, driven either by the
 * Qt event loop or by hand. current() returns the installed clock, or the Qt one when none is
 * installed. The manual clock keeps pending callbacks in a map ordered by due time and runs them
 * only inside advance(). In both, the returned handle controls the timer, and destroying it
 * cancels the callback.
 */
#include "core/loop_clock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QCoreApplication>
#include <QTimer>

namespace {

class QtLoopTimer final : public LoopTimer_c
{
public:
    QtLoopTimer(std::chrono::milliseconds delay, std::function<void()> fire)
        : m_fire(std::move(fire))
    {
        m_timer = new QTimer();
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
            // Move the callback out first: the callback may destroy this handle.
            auto fire = std::move(m_fire);
            // A moved-from std::function has no defined content, so it is cleared. This must
            // precede the call, after which the handle may be gone.
            m_fire = nullptr;
            if (fire)
                fire();
        });
        m_timer->start(delay);
    }
    ~QtLoopTimer() override { release(); }
    void cancel() override
    {
        if (m_timer)
            m_timer->stop();
        m_fire = nullptr;
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    void release()
    {
        if (!m_timer)
            return;
        // A handle kept in a static outlives the application: its timer is past use, and the
        // process is ending anyway.
        if (!QCoreApplication::instance()) {
            m_timer = nullptr;
            return;
        }
        m_timer->stop();
        m_timer->disconnect();
        // deleteLater: the handle may be destroyed from inside the timer's own signal.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    QTimer *m_timer = nullptr;
    std::function<void()> m_fire;
};

class QtLoopClock final : public LoopClock_c
{
public:
    QtLoopClock() { m_elapsed.start(); }
    std::unique_ptr<LoopTimer_c> startTimer(std::chrono::milliseconds delay,
                                            std::function<void()> fire) override
    {
        return std::make_unique<QtLoopTimer>(delay, std::move(fire));
    }
    qint64 nowMs() const override { return m_elapsed.elapsed(); }

private:
    QElapsedTimer m_elapsed;
};

LoopClock_c *g_installed = nullptr;

} // namespace

LoopClock_c &LoopClock_c::current()
{
    return g_installed ? *g_installed : qtLoop();
}

LoopClock_c &LoopClock_c::qtLoop()
{
    // Created on first use, so nowMs counts from that moment and is not wall-clock time.
    static QtLoopClock qtClock;
    return qtClock;
}

// Takes no ownership: the clock must outlive its installation. Null restores the Qt clock, and
// timers already started stay with the clock that made them.
void LoopClock_c::install(LoopClock_c *clock)
{
    g_installed = clock;
}

// ---- ManualLoopClock_c ----

class ManualLoopClock_c::Timer final : public LoopTimer_c
{
public:
    Timer(ManualLoopClock_c *clock, std::pair<qint64, quint64> key)
        : m_clock(clock), m_alive(clock->m_alive), m_key(key)
    {
    }
    ~Timer() override { cancel(); }
    void cancel() override
    {
        // The weak pointer tells whether the clock still exists, so a handle may outlive it.
        if (m_active && !m_alive.expired())
            m_clock->remove(m_key);
        m_active = false;
    }
    bool isActive() const override { return m_active && !m_alive.expired(); }
    bool m_active = true;

private:
    ManualLoopClock_c *m_clock;
    std::weak_ptr<bool> m_alive;
    std::pair<qint64, quint64> m_key;
};

ManualLoopClock_c::ManualLoopClock_c() : m_alive(std::make_shared<bool>(true)) {}

ManualLoopClock_c::~ManualLoopClock_c()
{
    for (auto &[key, entry] : m_timers) {
        if (entry.activeFlag)
            *entry.activeFlag = false;
    }
}

std::unique_ptr<LoopTimer_c> ManualLoopClock_c::startTimer(std::chrono::milliseconds delay,
                                                           std::function<void()> fire)
{
    // The sequence number makes timers with equal due times fire in start order. A negative delay
    // counts as zero.
    const auto key = std::make_pair(m_now + std::max<qint64>(0, delay.count()), m_nextSeq++);
    auto timer = std::make_unique<Timer>(this, key);
    // The entry points into the handle; this holds because the handle's destructor removes the
    // entry.
    m_timers[key] = Entry{std::move(fire), &timer->m_active};
    return timer;
}

void ManualLoopClock_c::remove(std::pair<qint64, quint64> key)
{
    m_timers.erase(key);
}

void ManualLoopClock_c::advance(qint64 ms)
{
    const qint64 target = m_now + std::max<qint64>(0, ms);
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        auto it = m_timers.begin();
        // Time stops at each due time, so timers started by a callback count from there. From 0,
        // advance(20) with a timer at 10 that starts one of 5 fires at 10 and 15, then ends at 20.
        m_now = std::max(m_now, it->first.first);
        Entry entry = std::move(it->second);
        // Erased and marked inactive before the call, because the callback may destroy its handle
        // or start timers.
        m_timers.erase(it);
        if (entry.activeFlag)
            *entry.activeFlag = false;
        if (entry.fire)
            entry.fire();
    }
    m_now = target;
}
