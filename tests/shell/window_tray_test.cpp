// The tray: its nine menu entries in order with their actions, and the left click that brings
// the hidden window back.
#include "playlist_probe.h"
#include "platform/system_tray.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/shell_asks.h"
#include "shell/shell_services.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WindowTray : public ::testing::Test
{
protected:
    void SetUp() override { ShellServices_c::clear(); }
    void TearDown() override { ShellServices_c::clear(); }
};

TEST_F(WindowTray, NineEntriesInOrderWithTheirActions)
{
    QStringList calls;
    PlaylistProbe_c songs(&calls);
    SnvProviderGuard_c<void()> overlay(ShellAsks::toggleLyricOverlay, [&calls] { calls << u"overlay"_s; });
    auto &s = ShellServices_c::get();
    MyAppState state;
    state.initDesktopSystemTray();
    ASSERT_TRUE(state.tray());
    // After the state: the window installs its own show and hide.
    s.showWindow = [&calls] { calls << u"show"_s; };
    s.hideWindow = [&calls] { calls << u"hide"_s; };
    QStringList labels;
    for (QAction *a : state.tray()->menu()->actions())
        labels << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(labels, (QStringList{u"上一曲"_s, u"播放/暂停"_s, u"下一曲"_s, u"-"_s, u"打开/关闭『悬浮歌词』"_s, u"-"_s,
                                   u"显示窗口"_s, u"隐藏窗口"_s, u"退出Sonvia"_s}));
    for (const QString &label : {u"上一曲"_s, u"播放/暂停"_s, u"下一曲"_s, u"打开/关闭『悬浮歌词』"_s, u"显示窗口"_s, u"隐藏窗口"_s})
        EXPECT_TRUE(state.tray()->trigger(label)) << label.toStdString();
    // Play/pause goes to the player, which this test has none of.
    EXPECT_EQ(calls, (QStringList{u"prev"_s, u"next"_s, u"overlay"_s, u"show"_s, u"hide"_s}));
    // The tray's switches keep the playlist store's guard time.
    calls.clear();
    songs.armGuard();
    state.tray()->trigger(u"上一曲"_s);
    state.tray()->trigger(u"下一曲"_s);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u' ').toStdString();
}

TEST_F(WindowTray, LeftClickShowsAndFocusesTheHiddenWindow)
{
    MyMainWindow window;
    window.resize(600, 500);
    window.show();
    MyAppState state;
    state.initDesktopSystemTray();
    ASSERT_TRUE(state.tray()->trigger(u"隐藏窗口"_s));
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(state.tray()->onLeftClick);
    state.tray()->onLeftClick();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isActiveWindow());
    window.hide();
}

} // namespace
