/*
 * Gives a line's horizontal shift in proportion to its text width, or 0 without a lane.
 */
#include "overlay/barrage_item.h"

double MyBarrageItem_c::xAt(double controllerValue) const
{
    if (!lane)
        return 0;
    return SnvBarrageScheduling_c::motionDx(startPhase, controllerValue, lane->travel) * textWidth;
}
