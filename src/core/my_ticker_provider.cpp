/*
 * Drives animation ticks through a chain of timers, each frame asking for the next while the
 * ticker is active and not muted. Ticker and provider hold plain pointers to each other, so
 * whichever is destroyed first clears the other's pointer.
 */
#include "core/my_ticker_provider.h"

#include <chrono>

MyWidgetTicker_c::MyWidgetTicker_c(MyTickerProviderStateMixin *owner, Tick tick)
    : m_owner(owner), m_tick(std::move(tick))
{
}

MyWidgetTicker_c::~MyWidgetTicker_c()
{
    dispose();
}

void MyWidgetTicker_c::start()
{
    // On a running ticker this only resets the elapsed time; the pending frame stays.
    m_active = true;
    m_startMs = LoopClock_c::current().nowMs();
    scheduleFrame();
}

void MyWidgetTicker_c::stop()
{
    m_active = false;
    m_frame.reset();
}

void MyWidgetTicker_c::setMuted(bool muted)
{
    if (m_muted == muted)
        return;
    // m_startMs is kept, so muted time counts: started at 0 and muted from 100 to 600 ms, the next
    // tick reports about 616.
    m_muted = muted;
    if (m_muted)
        m_frame.reset();
    else
        scheduleFrame();
}

void MyWidgetTicker_c::dispose()
{
    stop();
    if (m_owner) {
        m_owner->removeTicker(this);
        m_owner = nullptr;
    }
}

void MyWidgetTicker_c::scheduleFrame()
{
    if (!m_active || m_muted || m_frame)
        return;
    m_frame = LoopClock_c::current().startTimer(std::chrono::milliseconds(frameMs), [this] { onFrame(); });
}

void MyWidgetTicker_c::onFrame()
{
    // Cleared first, because scheduleFrame() returns early while m_frame is set and the chain
    // would end here.
    m_frame.reset();
    if (!m_active || m_muted)
        return;
    if (m_tick)
        m_tick(LoopClock_c::current().nowMs() - m_startMs);
    scheduleFrame();
}

MyTickerProviderStateMixin::~MyTickerProviderStateMixin()
{
    for (auto *t : m_tickers)
        t->m_owner = nullptr;
}

std::unique_ptr<MyWidgetTicker_c> MyTickerProviderStateMixin::createTicker(MyWidgetTicker_c::Tick tick)
{
    std::unique_ptr<MyWidgetTicker_c> t(new MyWidgetTicker_c(this, std::move(tick)));
    m_tickers.insert(t.get());
    return t;
}

void MyTickerProviderStateMixin::setTickerEnable(bool enable)
{
    const auto tickers = m_tickers; // copy: a tick may dispose a ticker
    for (auto *t : tickers) {
        if (m_tickers.count(t))
            t->setMuted(!enable);
    }
}

void MyTickerProviderStateMixin::removeTicker(MyWidgetTicker_c *ticker)
{
    m_tickers.erase(ticker);
}
