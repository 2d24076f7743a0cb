#pragma once
// The window of the lyric overlay process: transparent, above every other window, without title
// bar, outside the taskbar; it lets every click through and never takes the keyboard focus.
//
// On X the window bypasses the window manager (override-redirect): a reparenting manager would
// put it in a frame of its own, and the frame takes the pointer whatever the window asks. Its
// input shape is empty, and so is that of any window it sits in below the root, so the pointer
// passes through on every window manager, with and without a compositor.

#include <QString>

class QWidget;

class PlatformOverlayWindow_c
{
public:
    // The size the window has until its first placement.
    static constexpr int firstWidth = 960;
    static constexpr int firstHeight = 640;
    static QString title();

    // Options before the first show: always on top, outside the window manager, transparent
    // background, the title, no title bar or window buttons, no focus, no input.
    static void prepare(QWidget *window);
    // Shows the window without activating it and lets the pointer through it.
    static void show(QWidget *window);
    // Empties the input shape of the shown window and of the windows it sits in (up to the root);
    // nothing off X or before the window exists.
    static void passPointer(QWidget *window);
};
