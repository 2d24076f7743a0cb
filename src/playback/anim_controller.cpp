/*
 * Turns a ticker's elapsed time into a value between two bounds. The run methods record the
 * starting fraction and restart the ticker; onTick() then computes each value from that start and
 * not from the previous frame, so late or dropped frames cause no drift.
 */
#include "playback/anim_controller.h"

#include <algorithm>
#include <cmath>

// A duration below 1 ms becomes 1, because onTick() divides by it. Without a provider there is no
// ticker and run() returns at once.
MyAnimController_c::MyAnimController_c(MyTickerProviderStateMixin *provider, int durationMs,
                                       double lowerBound, double upperBound)
    : m_durationMs(std::max(1, durationMs)), m_lower(lowerBound), m_upper(upperBound), m_value(lowerBound)
{
    if (provider)
        m_ticker = provider->createTicker([this](qint64 elapsedMs) { onTick(elapsedMs); });
}

MyAnimController_c::~MyAnimController_c() = default;

void MyAnimController_c::setValue(double v)
{
    stop();
    m_value = std::clamp(v, m_lower, m_upper);
}

double MyAnimController_c::fraction() const
{
    const double span = m_upper - m_lower;
    // Equal bounds give 0 instead of a division by zero.
    return span > 0 ? (m_value - m_lower) / span : 0;
}

void MyAnimController_c::forward() { run(1, false, false); }
void MyAnimController_c::reverse() { run(-1, false, false); }
void MyAnimController_c::repeat(bool reverse) { run(1, true, reverse); }

void MyAnimController_c::run(int direction, bool repeat, bool reverse)
{
    if (!m_ticker)
        return;
    m_startFrac = fraction();
    m_direction = direction;
    m_repeat = repeat;
    m_reverse = reverse;
    m_ticker->stop();
    m_ticker->start();
}

void MyAnimController_c::stop()
{
    m_repeat = false;
    if (m_ticker)
        m_ticker->stop();
}

bool MyAnimController_c::isAnimating() const { return m_ticker && m_ticker->isActive(); }

void MyAnimController_c::dispose()
{
    stop();
    m_ticker.reset();
}

void MyAnimController_c::onTick(qint64 elapsedMs)
{
    const double laps = double(elapsedMs) / m_durationMs;
    double frac;
    if (m_repeat && m_reverse) {
        // One cycle is two laps, up and then down: from 0.5 after 0.75 laps, p is 1.25 and the
        // fraction 0.75, falling.
        const double p = std::fmod(m_startFrac + laps, 2.0);
        frac = p <= 1 ? p : 2 - p;
    } else if (m_repeat) {
        frac = std::fmod(m_startFrac + laps, 1.0);
    } else {
        // The duration covers the full span, so reverse() from 0.4 arrives after 0.4 laps.
        frac = std::clamp(m_startFrac + m_direction * laps, 0.0, 1.0);
        if ((m_direction > 0 && frac >= 1) || (m_direction < 0 && frac <= 0)) {
            if (m_ticker)
                m_ticker->stop();
        }
    }
    m_value = m_lower + frac * (m_upper - m_lower);
}
