#pragma once
// An animation controller read at paint time: a value moving between two bounds over a duration,
// forward, backward or repeating (optionally back and forth), driven by a ticker of a provider
// (the global store in the program).
//
//   auto c = std::make_unique<MyAnimController_c>(provider, 15000);
//   c->repeat();           // 0 -> 1 every 15 s
//   paint(c->value());

#include "core/my_ticker_provider.h"

#include <memory>

class MyAnimController_c
{
public:
    MyAnimController_c(MyTickerProviderStateMixin *provider, int durationMs, double lowerBound = 0,
                       double upperBound = 1);
    ~MyAnimController_c();
    MyAnimController_c(const MyAnimController_c &) = delete;
    MyAnimController_c &operator=(const MyAnimController_c &) = delete;

    double value() const { return m_value; }
    void setValue(double v);
    int durationMs() const { return m_durationMs; }
    double lowerBound() const { return m_lower; }
    double upperBound() const { return m_upper; }

    // Runs from the current value to the upper (forward) or lower (reverse) bound and stops.
    void forward();
    void reverse();
    // Runs without end from the current value: lower -> upper again and again, or back and forth.
    void repeat(bool reverse = false);
    void stop();

    bool isAnimating() const;
    bool isRepeating() const { return m_repeat; }
    bool repeatsReversed() const { return m_repeat && m_reverse; }

    // Stops and releases the ticker; the controller does nothing afterwards.
    void dispose();
    bool isDisposed() const { return !m_ticker; }

    // One frame at `elapsedMs` since the last start (the ticker's callback; tests).
    void onTick(qint64 elapsedMs);

private:
    void run(int direction, bool repeat, bool reverse);
    double fraction() const;

    std::unique_ptr<MyWidgetTicker_c> m_ticker;
    int m_durationMs;
    double m_lower;
    double m_upper;
    double m_value;
    double m_startFrac = 0;
    int m_direction = 1;
    bool m_repeat = false;
    bool m_reverse = false;
};
