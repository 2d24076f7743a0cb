/*
 * Derives the offset from elapsed time alone, keeping no state: 200 px at 100 px/s with a 500 ms
 * pause cycles in 2500 ms, so 2000 ms elapsed gives 100 px.
 */
#include "kit/marquee_run.h"

#include <algorithm>
#include <cmath>

double MyMarqueeRun::offset(double distance, double speed, int pauseMs, qint64 elapsedMs)
{
    if (distance <= 0 || speed <= 0)
        return 0;
    const qint64 startDelay = 1000;
    if (elapsedMs < startDelay)
        return 0;
    const double runMs = distance / speed * 1000.0;
    const double pause = std::max(0, pauseMs);
    const double cycle = runMs + pause;
    const double t = std::fmod(double(elapsedMs - startDelay), cycle);
    return t < runMs ? distance * t / runMs : 0;
}
