#pragma once
// The colours drawn over the now-playing background while its mask style is in use: the
// foreground, the dimmed foreground and the fill of the screen's blocks.

#include <QColor>

struct MusicWarpCrudeMaskStyle_c
{
    QColor color;
    QColor secondColor;
    QColor blockColor;

    static MusicWarpCrudeMaskStyle_c light();
    static MusicWarpCrudeMaskStyle_c night();
    // The light or the night value.
    static MusicWarpCrudeMaskStyle_c of(bool isLight) { return isLight ? light() : night(); }
};
