#pragma once
// The keyboard shortcuts beyond their stored form (the shell's CustomShortcutKey_c): display names
// of the actions and of key combinations, and the registration of every hot key with the system:
// six media keys without modifiers, then the user's bindings in their stored order. A combination
// the system refuses (no global grab on this window system, or another program holds it) still
// works while a window of the program has the keyboard focus.

#include "shell/setting_store.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct PlatformHotKey_c;

class CustomShortcutKeyExt_c
{
public:
    // The actions in the order the shortcuts page lists them.
    static const QList<CustomShortcutKey_e> &pageOrder();
    // The display name of an action (translation table).
    static QString toName(CustomShortcutKey_e action);
    // The English name of a key by its HID usage; nothing outside the key-name table.
    static std::optional<QString> keyName(qint64 usage);
    static int keyNameCount();
    // "Alt + Shift + Control + Meta + " (those set) and the key's name, "[未知:<usage>]" for a key
    // outside the table; "无" for none.
    static QString keyFormat(const std::optional<HotKeyCombo> &combo);

    // The handles the system granted in the last registration.
    static QList<int> createdHotKeys;
    // Replaces every hot key of the program (see above). Never throws; failures are logged.
    static void registerKeys();

    // What the last registration did, for the log and the automation: "granted/asked".
    struct RegistrationReport_c
    {
        int asked = 0;
        int granted = 0;
        QStringList refused; // keyFormat of each refused combination
    };
    static RegistrationReport_c lastReport;

    // The media keys registered on every run (usage, handler).
    static QList<std::pair<qint64, std::function<void()>>> mediaKeys();
    // The handler of a user binding.
    static std::function<void()> handlerOf(CustomShortcutKey_e action);
    static PlatformHotKey_c platformCombo(const HotKeyCombo &combo);
};
