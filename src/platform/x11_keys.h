#pragma once
// The X server behind Qt's xcb platform: its connection and root window, and key codes and
// keysyms of its keyboard map. Nothing when the program does not run on X (offscreen, Wayland).

#include <QtGlobal>

#include <optional>

struct xcb_connection_t;

class PlatformX11Keys_c
{
public:
    // Qt's own connection to the X server, or null.
    static xcb_connection_t *connection();
    // The root window of the first screen (0 without X).
    static quint32 rootWindow();
    // The first key code whose map holds `keysym` (nothing: none does, or no X).
    static std::optional<quint8> keycodeOf(quint32 keysym);
    // The keysym of a key code without modifiers (column 0).
    static std::optional<quint32> plainKeysymOf(quint32 keycode);
    // The modifier bit that NumLock sets (Mod2 when the map does not say).
    static quint16 numLockMask();
    // Re-reads the keyboard map (after the server reported a change).
    static void refreshKeyMap();
};
