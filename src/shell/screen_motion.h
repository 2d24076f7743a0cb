#pragma once
// What is moving on screen now, for the automation's "ui still": the running finite Qt
// animations of the visible windows, the kit's ticker hosts whose moving animations run (a page
// sliding in, a sheet, a drawer, a list scrolling), a rebuild of the pages waiting to run, layouts
// done and windows moved or resized in the last moments, and windows the window system has not
// shown yet.
// Decorations that never stop (ticker hosts repainted until unwatched: a turning cover, loading
// dots, a marquee; Qt animations that loop forever) and animations that only repaint in place (a
// progress fill, a splash) are left out: what they draw stays where it is.

#include <QStringList>

class SnvScreenMotion_c
{
public:
    // Starts following the layouts the application runs (once; the answer counts layouts from
    // then on).
    static void install();
    // One entry per moving thing ("animation <class> <owner>", "ticker <host class>",
    // "rebuild", "layout <widget class>", "window <class>"); empty when nothing moves.
    static QStringList now();
    // How long after a layout the screen counts as still moving.
    static constexpr int layoutQuietMs = 50;
};
