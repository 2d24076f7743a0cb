#pragma once
// The main window as the shell's stores see it: the window installs these entries when it is
// built and empties them when it goes; without a window they do nothing (and answer false).
// Full screen goes through SnvGlobalUtil_c's window hooks, which the window installs as well.

#include <functional>

struct ShellServices_c
{
    std::function<void()> showWindow;
    std::function<void()> hideWindow;
    std::function<bool()> isWindowVisible;
    std::function<bool()> isWindowMinimized;
    std::function<void(bool)> setAlwaysOnTop;
    std::function<bool()> isAlwaysOnTop;
    std::function<void()> minimizeWindow;

    static ShellServices_c &get();
    // Every entry empty again (the window went; tests).
    static void clear();
};
