#pragma once
// The window of the lyric overlay process: transparent, above every other window, without title
// bar, outside the taskbar; it lets every click through and never takes the keyboard focus.

#include <QString>

class QWidget;

class PlatformOverlayWindow_c
{
public:
    static constexpr int firstWidth = 960;
    static constexpr int firstHeight = 640;
    static QString title();

    // Options before the first show: the first size centred on the primary display, always on
    // top, transparent background, the title, no title bar or window buttons, no focus.
    static void prepare(QWidget *window);
    // Shows the window without activating it, frameless, ignoring the mouse (nothing forwarded)
    // and hidden from the taskbar.
    static void show(QWidget *window);
};
