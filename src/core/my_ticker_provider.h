#pragma once
// Lets a store own animation tickers and mute them all at once (the global store mutes them while
// the window is minimised or hidden).
//
//   class GlobalStore : public MyGlobalStoreBase, public MyTickerProviderStateMixin { ... };
//   auto ticker = createTicker([](qint64 elapsedMs) { ... });
//   ticker->start();
//   setTickerEnable(false);   // every ticker of the store stops asking for frames

#include "core/loop_clock.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <set>

class MyTickerProviderStateMixin;

// An animation ticker: while active and not muted it asks for frames (about 60 per second) and
// calls its tick callback with the time since start(). Destroying it disposes it.
class MyWidgetTicker_c
{
public:
    using Tick = std::function<void(qint64 elapsedMs)>;

    ~MyWidgetTicker_c();
    MyWidgetTicker_c(const MyWidgetTicker_c &) = delete;
    MyWidgetTicker_c &operator=(const MyWidgetTicker_c &) = delete;

    void start();
    void stop();
    bool isActive() const { return m_active; }
    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    // True while a frame has been asked for.
    bool isTicking() const { return bool(m_frame); }
    // Removes the ticker from its store's set and stops it.
    void dispose();

    static constexpr int frameMs = 16;

private:
    friend class MyTickerProviderStateMixin;
    MyWidgetTicker_c(MyTickerProviderStateMixin *owner, Tick tick);
    void scheduleFrame();
    void onFrame();

    MyTickerProviderStateMixin *m_owner;
    Tick m_tick;
    bool m_active = false;
    bool m_muted = false;
    qint64 m_startMs = 0;
    std::unique_ptr<LoopTimer_c> m_frame;
};

class MyTickerProviderStateMixin
{
public:
    MyTickerProviderStateMixin() = default;
    virtual ~MyTickerProviderStateMixin();
    MyTickerProviderStateMixin(const MyTickerProviderStateMixin &) = delete;
    MyTickerProviderStateMixin &operator=(const MyTickerProviderStateMixin &) = delete;

    // A new ticker, not muted, in this store's set.
    std::unique_ptr<MyWidgetTicker_c> createTicker(MyWidgetTicker_c::Tick tick);
    // Muted becomes !enable for every ticker whose state changes; an unmuted active ticker asks for
    // its next frame.
    void setTickerEnable(bool enable);
    int tickerCount() const { return int(m_tickers.size()); }

private:
    friend class MyWidgetTicker_c;
    void removeTicker(MyWidgetTicker_c *ticker); // _removeTicker
    std::set<MyWidgetTicker_c *> m_tickers;
};
