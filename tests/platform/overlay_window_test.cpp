#include "platform/overlay_window.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(OverlayWindow, ClickThroughUnfocusableTopWindowOutsideTheTaskbar)
{
    QWidget w;
    w.resize(300, 200);
    PlatformOverlayWindow_c::prepare(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sonvia-悬浮歌词"));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) << "no frame of the window manager";
    EXPECT_TRUE(w.testAttribute(Qt::WA_TranslucentBackground));

    PlatformOverlayWindow_c::show(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isActiveWindow());
    EXPECT_EQ(w.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(w.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool) << "no taskbar entry";
    EXPECT_EQ(w.size(), QSize(300, 200)) << "the set-up keeps the size";
}

} // namespace
