#pragma once
// The timing of a running text (the kit's marquee, and views that draw one themselves): still for
// 1 s, then one round of `distance` pixels (text and gap) at `speed` pixels a second, then a pause.

#include <QString>
#include <QtGlobal>

namespace MyMarqueeRun {

// The gap between the end of a text and its next start.
inline QString gap()
{
    return QString(10, u' ');
}

// The scroll offset in pixels `elapsedMs` after the text started.
double offset(double distance, double speed, int pauseMs, qint64 elapsedMs);

} // namespace MyMarqueeRun
