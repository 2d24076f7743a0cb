// The real program around its main screen (home and music tabs, the drawer, the greeting page and
// the interface, theme and window size pages), each reached as a user reaches it: every icon and
// picture it draws has its file.

#include "app_process.h"
#include "support/render_file.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class ShellIconsEndToEnd : public UserAppTest
{
};

TEST_F(ShellIconsEndToEnd, MainScreenDrawerAndPagesDrawNoMissingIcon)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
    // A window tall enough for every row of the drawer.
    ASSERT_TRUE(userResizeWindow(hand, QString(), 1600, 1000));

    ASSERT_TRUE(userClick(hand, u"主页"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"drawerBtn"_s));
    ASSERT_TRUE(userStill(hand, u"使用帮助"_s)) << hand.texts().toStdString();
    {
        // The drawer as the user sees it, for review.
        const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/shell_drawer_open.png"_s;
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_TRUE(sonvia::test::saveRender(hand.look(userWindowRect(hand)), shot));
    }
    // A click on the dimmed page beside the drawer closes it.
    const QRect window = userWindowRect(hand);
    ASSERT_TRUE(hand.clickAt(QPoint(window.right() - window.width() / 8, window.center().y())));
    ASSERT_TRUE(userClick(hand, u"歌单"_s)) << hand.texts().toStdString();

    // The settings' pages, then the greeting page from the drawer's help row.
    ASSERT_TRUE(userOpenSettings(hand));
    ASSERT_TRUE(userClick(hand, u"主题"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/theme"_s), u"route /setting/theme"_s);
    ASSERT_TRUE(userBackTo(hand, u"/setting"_s));
    ASSERT_TRUE(userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/ui"_s), u"route /setting/ui"_s);
    ASSERT_TRUE(userReveal(hand, u"屏幕缩放与边距调整"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"屏幕缩放与边距调整"_s));
    ASSERT_EQ(userRoute(hand, u"/setting/ui/windowPadding"_s), u"route /setting/ui/windowPadding"_s);
    ASSERT_TRUE(userBackTo(hand, u"/"_s));
    ASSERT_TRUE(userClickDrawerRow(hand, u"使用帮助"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/hello"_s), u"route /hello"_s);
    // The last page drawn at rest.
    ASSERT_TRUE(userStill(hand, u"HelloPage"_s, true));

    const QString icons = hand.ask(u"shell icons"_s, u"shell "_s, kUserAnswerMs);
    EXPECT_EQ(icons, u"shell icons missing=0"_s) << icons.toStdString();
}

} // namespace
