#pragma once
// What the seek bar asks of the audio-wave plugin's settings (see core/provider.h).

#include "core/provider.h"

struct MediaProgressAsks
{
    // The audio-wave controller exists and its progress-bar spectrum flag (row 1130028) is on.
    // Without the settings module: off.
    static inline SnvProvider_c<bool()> showProgressWave{"showProgressWave", "settings", [] { return false; }};
};
