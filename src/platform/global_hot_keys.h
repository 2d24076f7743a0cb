#pragma once
// System-wide hot keys: a physical key (USB HID usage) with the modifiers alt, shift, control and
// meta, and a handler run on the UI loop when it is pressed, also while the program's windows
// are hidden or not focused; once a press: a held key's repeats do not run it again. On X11 the combination is grabbed on the root window through Qt's
// own connection (with the NumLock and CapsLock variants); other window systems offer no grab,
// and every registration is refused there.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct PlatformHotKey_c
{
    qint64 usage = 0;
    bool alt = false;
    bool shift = false;
    bool control = false;
    bool meta = false;
    bool operator==(const PlatformHotKey_c &) const = default;
};

class PlatformGlobalHotKeys_c
{
public:
    static PlatformGlobalHotKeys_c &to();

    // Whether the window system lets the program grab keys.
    bool available() const;
    // The handle of a granted combination; nothing when it is refused: no grab on this window
    // system, a key the keyboard map does not have, a combination another client holds or one
    // this program holds already. lastError() says why.
    std::optional<int> registerKey(const PlatformHotKey_c &combo, std::function<void()> onPress);
    // Releases a granted combination (an unknown handle does nothing).
    void unregisterKey(int handle);
    // How many combinations are held.
    int count() const;
    // Why the last registration was refused (empty after a grant).
    QString lastError() const;
    // While suspended the program holds no grab, so the combinations reach the focused window
    // like any key; they stay registered (also ones registered meanwhile) and are grabbed again
    // when the last suspend() is matched by resume().
    void suspend();
    void resume();
    bool isSuspended() const;

    ~PlatformGlobalHotKeys_c();

private:
    PlatformGlobalHotKeys_c();
    struct Impl;
    std::unique_ptr<Impl> d;
};
