#pragma once
// Slots of the now-playing screen that modules below it fill: the lyric page of its pager.
// Unset, the screen shows its own placeholder (the no-lyric text).

#include <functional>

class QWidget;

class MusicWarpSlots_c
{
public:
    using PageBuilder = std::function<QWidget *()>;
    // The lyric page (a new widget each call, owned by the caller).
    static PageBuilder &lyricPage()
    {
        static PageBuilder builder;
        return builder;
    }
};
