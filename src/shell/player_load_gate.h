#pragma once
// The player's library loads once the main window has drawn its first frame, or at once when the
// window stays hidden at start. Its loading holds the dynamic loader's lock for a hundred
// milliseconds and more, and the first frame's own work takes that lock too (a thread's first
// cache, a plugin): a song given at launch would otherwise hold the first frame back.

class SnvPlayerLoadGate_c
{
public:
    // From the start: a song opened before the release loads the library after it.
    static void hold();
    // The first frame is drawn or the window stays hidden; later calls do nothing.
    static void release();
};
