// Confirm dialogs that do their work and close, in the real program on a private X server, driven
// by the pointer: the lyric settings page's style rows ("开启" starts the overlay, then the style
// page opens), its lyric-cache clearing, the style pages' "恢复默认样式", and the resets of the
// scrolling-text and screen-mask plugin pages.

#include "app_process.h"
#include "installed_plugins.h"
#include "overlay_steps.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"
#include "user_app_test.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class ConfirmAlertsEndToEnd : public UserAppTest
{
protected:
    // Past the first run; `plugins` (tag, name) installed.
    void start(const QList<QPair<int, QString>> &plugins = {})
    {
        const QString home = dir.path() + u"/home"_s;
        appFirstRunDone(home);
        QList<InstalledPlugin> installed;
        for (const auto &[tag, name] : plugins)
            installed.append({tag, name});
        if (!installed.isEmpty())
            appInstallPlugins(home, installed);
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    }
    // Confirms the open alert titled `title` with `confirm`; true once the alert is gone.
    bool confirm(UserHand &hand, const QString &title, const QString &confirmText)
    {
        return hand.find(title) && userClick(hand, confirmText) && hand.gone(title, 15000);
    }

};

TEST_F(ConfirmAlertsEndToEnd, LyricSettingsStyleRowsAndResetsCloseTheirAlerts)
{
    start();
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"歌词"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/lyric"_s), u"route /setting/lyric"_s);

    // Each style row: a row whose overlay is not on asks first; "开启" starts it (or switches its
    // kind), the question goes away and the style page opens. Its reset asks, and confirming
    // closes the question and goes back to the lyric settings.
    struct StylePage
    {
        QString row;
        QString ask; // empty: the page opens at once
        QString route;
    };
    const QList<StylePage> pages{
        {u"歌词弹幕样式"_s, u"请先开启歌词弹幕"_s, u"/setting/lyric/barrageStyle"_s},
        {u"桌面歌词样式"_s, u"请先开启桌面歌词"_s, u"/setting/lyric/desktopStyle"_s},
        {u"滚动歌词样式"_s, QString(), u"/setting/lyric/scrollStyle"_s},
    };
    for (const StylePage &p : pages) {
        SCOPED_TRACE(p.row.toStdString());
        ASSERT_TRUE(userReveal(hand, p.row)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, p.row)) << hand.texts().toStdString();
        if (!p.ask.isEmpty()) {
            ASSERT_TRUE(hand.find(p.ask)) << hand.texts().toStdString();
            ASSERT_TRUE(userClick(hand, u"开启"_s)) << hand.texts().toStdString();
            EXPECT_TRUE(hand.gone(p.ask, 20000)) << "the question stays after 开启: " << hand.texts().toStdString();
            // The overlay process starts and connects in its own time.
            EXPECT_EQ(overlayState(hand, u"overlay shown=1 link=1"_s), u"overlay shown=1 link=1"_s);
        }
        ASSERT_EQ(userRoute(hand, p.route, 20000), u"route "_s + p.route) << hand.texts().toStdString();
        ASSERT_TRUE(userReveal(hand, u"恢复默认样式"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, u"恢复默认样式"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(confirm(hand, u"是否恢复默认样式?"_s, u"确定"_s)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, u"/setting/lyric"_s), u"route /setting/lyric"_s) << hand.texts().toStdString();
    }

    // Clearing the lyric cache: confirmed, the question closes.
    ASSERT_TRUE(userReveal(hand, u"清理歌词缓存"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"清理歌词缓存"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(confirm(hand, u"是否清理歌词缓存?"_s, u"确定"_s)) << hand.texts().toStdString();

    // A style row of the kind that is already on opens its page without asking.
    ASSERT_TRUE(userReveal(hand, u"桌面歌词样式"_s, -5)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"桌面歌词样式"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/setting/lyric/desktopStyle"_s), u"route /setting/lyric/desktopStyle"_s);
    EXPECT_FALSE(hand.shows(u"请先开启桌面歌词"_s));
}

// The plugin pages' resets, opened from the home tab's entries. The screen mask is left off.
TEST_F(ConfirmAlertsEndToEnd, PluginPageResetsCloseTheirAlerts)
{
    start({{4, u"屏幕遮罩"_s}, {17, u"滚动弹幕"_s}});
    UserHand hand(app, display);
    struct PluginReset
    {
        QString entry;
        QString route;
        QString row;
        QString ask;
    };
    const QList<PluginReset> resets{
        {u"滚动弹幕"_s, u"/plugins/scrollBarrage/setting"_s, u"恢复默认"_s, u"是否恢复默认设置？"_s},
        {u"屏幕遮罩"_s, u"/plugins/screenMask"_s, u"恢复默认颜色"_s, u"是否恢复默认颜色"_s},
    };
    for (const PluginReset &p : resets) {
        SCOPED_TRACE(p.entry.toStdString());
        ASSERT_TRUE(userClick(hand, u"主页"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, p.entry)) << hand.texts().toStdString();
        ASSERT_EQ(userRoute(hand, p.route), u"route "_s + p.route) << hand.texts().toStdString();
        ASSERT_TRUE(userReveal(hand, p.row)) << hand.texts().toStdString();
        ASSERT_TRUE(userClick(hand, p.row)) << hand.texts().toStdString();
        EXPECT_TRUE(confirm(hand, p.ask, u"确定"_s)) << hand.texts().toStdString();
        EXPECT_EQ(userRoute(hand, p.route), u"route "_s + p.route);
        ASSERT_TRUE(userClickRole(hand, u"backArea"_s)) << hand.texts().toStdString();
    }
    EXPECT_EQ(hand.ask(u"overlay mask state"_s, u"overlay mask "_s).left(22), u"overlay mask enable=0 "_s);
}

} // namespace
