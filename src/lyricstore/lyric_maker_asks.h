#pragma once
// What the lyric maker asks of modules above it (see core/provider.h).

#include "core/provider.h"

struct LyricMakerAsks
{
    // The player's speed sheet of the now-playing screen (long press on the maker's speed
    // button). Without the now-playing screen: nothing.
    static inline SnvProvider_c<void()> showSpeedSheet{"showSpeedSheet", "nowplaying", [] {}};
};
