#pragma once
// The moment the main window's first frame is drawn, or the start finds the window hidden (or
// it draws nothing within a second): the player's library may load (SnvPlayerLoadGate_c), the
// FirstFrameShown phase runs, and so does what waited for it here: the work that frame does not
// show.

#include <functional>

class SnvFirstFrame_c
{
public:
    // The first call only; later ones do nothing.
    static void reached();
    // `work` at that moment, or now when it has passed.
    static void after(std::function<void()> work);

    // Tests: not reached, nothing waiting.
    static void resetForTest();
};
