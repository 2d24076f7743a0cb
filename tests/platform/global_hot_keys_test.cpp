// Global hot keys: the key tables, the refusal where the window system offers no grab, and the
// grab on a real X server (an Xvfb of the test's own: the keyboard of a display shared with other
// tests carries their modifiers): xdotool presses a combination and its handler runs, a
// combination another client holds is refused, a released one no longer fires. The X part runs
// in a child of this program on Qt's xcb platform (the tests themselves run offscreen).
#include "platform/global_hot_keys.h"
#include "platform/hid_keys.h"
#include "platform/x11_keys.h"
#include "support/private_display.h"
#include "support/process_end.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Letters: the X server keeps Control + Alt + F<n> for itself (switching terminals).
constexpr qint64 kJ = 0x7000D;
constexpr qint64 kK = 0x7000E;
constexpr qint64 kL = 0x7000F;

TEST(HidKeys, UsagesKeysymsAndQtKeys)
{
    EXPECT_EQ(PlatformHidKeys_c::keysymOf(0x70004), std::optional<quint32>('a'));
    EXPECT_EQ(PlatformHidKeys_c::keysymOf(0x70042), std::optional<quint32>(0xFFC6)); // F9
    EXPECT_EQ(PlatformHidKeys_c::keysymOf(0xC00CD), std::optional<quint32>(0x1008FF14)); // XF86AudioPlay
    EXPECT_FALSE(PlatformHidKeys_c::keysymOf(0x70032).has_value());
    EXPECT_EQ(PlatformHidKeys_c::usageOfKeysym('P'), std::optional<qint64>(0x70013));
    EXPECT_EQ(PlatformHidKeys_c::usageOfKeysym(0xFF9C), std::optional<qint64>(0x70059)); // KP_End: Numpad 1
    EXPECT_EQ(PlatformHidKeys_c::usageOfKeysym(0xFFB1), std::optional<qint64>(0x70059)); // KP_1
    EXPECT_EQ(PlatformHidKeys_c::usageOfQtKey(Qt::Key_F5, false), std::optional<qint64>(0x7003E));
    EXPECT_EQ(PlatformHidKeys_c::usageOfQtKey(Qt::Key_1, true), std::optional<qint64>(0x70059));
    EXPECT_EQ(PlatformHidKeys_c::usageOfQtKey(Qt::Key_1, false), std::optional<qint64>(0x7001E));
    EXPECT_EQ(PlatformHidKeys_c::usageOfQtKey(Qt::Key_Enter, true), std::optional<qint64>(0x70058));
    EXPECT_EQ(PlatformHidKeys_c::usageOfQtKey(Qt::Key_Up, true), std::optional<qint64>(0x70052));
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(PlatformHidKeys_c::usageOf(shifted), std::optional<qint64>(0x7003E));
}

TEST(GlobalHotKeys, RefusedWhereTheWindowSystemOffersNoGrab)
{
    if (PlatformX11Keys_c::connection())
        GTEST_SKIP() << "runs on X";
    PlatformGlobalHotKeys_c &keys = PlatformGlobalHotKeys_c::to();
    EXPECT_FALSE(keys.available());
    EXPECT_FALSE(keys.registerKey(PlatformHotKey_c{kJ, true, false, true}, [] {}).has_value());
    EXPECT_FALSE(keys.lastError().isEmpty());
    EXPECT_EQ(keys.count(), 0);
}

// Starts the X part in a child on the xcb platform and expects it to pass.
TEST(GlobalHotKeysX11, GrabsOnTheXServer)
{
    sonvia::test::expectOneChildTestPassesOnAPrivateDisplay(u"SONVIA_HOTKEYS_X11_CHILD"_s, u"GlobalHotKeysX11Child.*"_s,
                                                           /*needsXdotool=*/true);
}

void hotKeyXdotool(const QStringList &args)
{
    QProcess x;
    x.start(u"xdotool"_s, args);
    ASSERT_TRUE(sonvia::test::ended(x, 20000));
    ASSERT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
}

// Presses a combination with xdotool.
void hotKeyPress(const QString &combo) { hotKeyXdotool({u"key"_s, combo}); }

bool hotKeyWait(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return done();
}

TEST(GlobalHotKeysX11Child, PressesReachTheHandlerAndTakenCombinationsAreRefused)
{
    if (qEnvironmentVariableIsEmpty("SONVIA_HOTKEYS_X11_CHILD"))
        GTEST_SKIP() << "the X part runs in a child of GlobalHotKeysX11";
    PlatformGlobalHotKeys_c &keys = PlatformGlobalHotKeys_c::to();
    ASSERT_TRUE(keys.available());

    int fired = 0;
    int probe = 0;
    const auto handle = keys.registerKey(PlatformHotKey_c{kJ, true, false, true}, [&fired] { ++fired; });
    ASSERT_TRUE(handle.has_value()) << keys.lastError().toStdString();
    const auto probeHandle = keys.registerKey(PlatformHotKey_c{kK, true, false, true}, [&probe] { ++probe; });
    ASSERT_TRUE(probeHandle.has_value()) << keys.lastError().toStdString();
    hotKeyPress(u"ctrl+alt+j"_s);
    ASSERT_TRUE(hotKeyWait([&] { return fired == 1; }));
    // Another combination of the same key, then the probe: only the probe fires.
    hotKeyPress(u"shift+j"_s);
    hotKeyPress(u"ctrl+alt+k"_s);
    ASSERT_TRUE(hotKeyWait([&] { return probe == 1; }));
    EXPECT_EQ(fired, 1);
    // The same combination twice in this program: refused.
    EXPECT_FALSE(keys.registerKey(PlatformHotKey_c{kJ, true, false, true}, [] {}).has_value());

    // Released: no longer fires.
    keys.unregisterKey(*handle);
    hotKeyPress(u"ctrl+alt+j"_s);
    hotKeyPress(u"ctrl+alt+k"_s);
    ASSERT_TRUE(hotKeyWait([&] { return probe == 2; }));
    EXPECT_EQ(fired, 1);

    // A combination another client holds is refused; once that client lets go, it is granted.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const auto keycode = PlatformX11Keys_c::keycodeOf('l');
    ASSERT_TRUE(keycode.has_value());
    xcb_generic_error_t *error = xcb_request_check(
        other, xcb_grab_key_checked(other, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, *keycode,
                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);
    EXPECT_FALSE(keys.registerKey(PlatformHotKey_c{kL, false, true, true}, [] {}).has_value());
    EXPECT_TRUE(keys.lastError().contains(u"refused"_s)) << keys.lastError().toStdString();
    xcb_disconnect(other);
    // The server frees the other client's grab when it has handled its going, which may come after
    // our next request: ask until it is granted.
    int tenth = 0;
    std::optional<int> granted;
    hotKeyWait([&] {
        if (const auto h = keys.registerKey(PlatformHotKey_c{kL, false, true, true}, [&tenth] { ++tenth; }))
            granted = *h;
        return granted.has_value();
    });
    ASSERT_TRUE(granted.has_value()) << keys.lastError().toStdString();
    hotKeyPress(u"ctrl+shift+l"_s);
    EXPECT_TRUE(hotKeyWait([&] { return tenth == 1; }));
    keys.unregisterKey(*granted);

    // Suspended: the program holds no grab (another client may take its combinations), a
    // registration meanwhile is kept, and the last resume grabs them all again.
    keys.suspend();
    keys.suspend();
    EXPECT_TRUE(keys.isSuspended());
    const auto later = keys.registerKey(PlatformHotKey_c{kJ, true, false, true}, [&fired] { ++fired; });
    ASSERT_TRUE(later.has_value()) << keys.lastError().toStdString();
    xcb_connection_t *probeClient = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(probeClient));
    const xcb_window_t probeRoot = xcb_setup_roots_iterator(xcb_get_setup(probeClient)).data->root;
    for (const char c : {'j', 'k'}) {
        const auto code = PlatformX11Keys_c::keycodeOf(quint32(c));
        ASSERT_TRUE(code.has_value());
        const quint16 mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        EXPECT_EQ(xcb_request_check(probeClient, xcb_grab_key_checked(probeClient, 0, probeRoot, mods, *code, XCB_GRAB_MODE_ASYNC,
                                                                      XCB_GRAB_MODE_ASYNC)),
                  nullptr)
            << "free while suspended: " << c;
        EXPECT_EQ(xcb_request_check(probeClient, xcb_ungrab_key_checked(probeClient, *code, probeRoot, mods)), nullptr);
    }
    xcb_disconnect(probeClient);
    keys.resume();
    EXPECT_TRUE(keys.isSuspended()) << "one suspend is still open";
    keys.resume();
    EXPECT_FALSE(keys.isSuspended());
    hotKeyPress(u"ctrl+alt+k"_s);
    hotKeyPress(u"ctrl+alt+j"_s);
    EXPECT_TRUE(hotKeyWait([&] { return probe == 3 && fired == 2; })) << probe << " " << fired;

    // Held past the server's repeat delay (660 ms), the combination repeats: one press all the
    // same. (The press after it shows that the events of the hold were all read.)
    hotKeyXdotool({u"keydown"_s, u"ctrl+alt+k"_s});
    ASSERT_TRUE(hotKeyWait([&] { return probe == 4; })) << probe;
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    hotKeyXdotool({u"keyup"_s, u"ctrl+alt+k"_s});
    hotKeyPress(u"ctrl+alt+j"_s);
    EXPECT_TRUE(hotKeyWait([&] { return fired == 3; })) << fired;
    EXPECT_EQ(probe, 4);
    keys.unregisterKey(*later);
    keys.unregisterKey(*probeHandle);
    EXPECT_EQ(keys.count(), 0);
}

} // namespace
