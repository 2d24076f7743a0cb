#include "platform/overlay_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(OverlayWindow, ClickThroughUnfocusableTopWindowOutsideTheTaskbar)
{
    QWidget w;
    PlatformOverlayWindow_c::prepare(&w);
    EXPECT_EQ(w.size(), QSize(960, 640));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sonvia-悬浮歌词"));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w.testAttribute(Qt::WA_TranslucentBackground));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(w.geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(w.geometry().center().y() - area.center().y()), 1);

    PlatformOverlayWindow_c::show(&w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isActiveWindow());
    EXPECT_EQ(w.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(w.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool) << "no taskbar entry";
    EXPECT_EQ(w.size(), QSize(960, 640)) << "the set-up keeps the size";
}

} // namespace
