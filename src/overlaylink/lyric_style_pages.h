#pragma once
// The lyric style pages: desktop, status bar and barrage (they edit the overlay's live style: every
// change is stored, sent to the overlay and written at once) and the scrolling lyric style page.

#include "shell/page_views.h"

class LyricStylePages_c
{
public:
    // The pages (the route guards of the table send the range preview 1001 on entry and exit).
    static QWidget *desktopPage();
    static QWidget *statuBarPage();
    static QWidget *barragePage();
    static QWidget *scrollPage();
    // Registers the four routes' builders.
    static void registerRoutes();
};
