#pragma once
// Physical keys by USB HID usage (usage page << 16 | usage id, e.g. Key A = 0x70004), with the X
// keysym that grabs the key and the Qt key a key event carries for it.

#include <QtGlobal>

#include <optional>

class QKeyEvent;

class PlatformHidKeys_c
{
public:
    // The keysym of a usage (nothing: the key has none on X).
    static std::optional<quint32> keysymOf(qint64 usage);
    // The usage of a keysym (keypad keysyms of either NumLock state).
    static std::optional<qint64> usageOfKeysym(quint32 keysym);
    // The usage of a Qt key; `keypad` for keys of the number pad.
    static std::optional<qint64> usageOfQtKey(int key, bool keypad);
    // The physical key of a key event: by its X key code when the event came from the X server,
    // else by its Qt key.
    static std::optional<qint64> usageOf(const QKeyEvent &event);
};
