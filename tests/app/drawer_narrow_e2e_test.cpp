// The side drawer in a narrow window: a row's title shares the row with its switch and keeps a
// width of its own (one line, not one character a line), the user row keeps its name, and a click
// on a row opens that row's page.

#include "user_app_test.h"
#include "user_steps.h"

#include <QImage>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class DrawerNarrowEndToEnd : public UserAppTest, public ::testing::WithParamInterface<QSize>
{
};

// The height of the ink (text) in a thin column through `at`, within one row's height.
int inkHeight(UserHand &hand, QPoint at)
{
    const QRect area(at.x() - 6, at.y() - 55, 12, 110);
    const QImage img = hand.look(area).convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        return -1;
    const QRgb bg = img.pixel(0, 0);
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (std::abs(qGray(c) - qGray(bg)) > 60) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST_P(DrawerNarrowEndToEnd, SwitchTitlesKeepOneLineInANarrowWindow)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const QSize size = GetParam();
    ASSERT_TRUE(userResizeWindow(hand, u"主页"_s, size.width(), size.height()))
        << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userClickRole(hand, u"drawerBtn"_s)) << hand.texts().toStdString();
    // The user row names the visitor.
    EXPECT_TRUE(hand.findWhole(u"点击登录账号"_s)) << hand.cutTexts().toStdString() << " | " << hand.texts().toStdString();
    // In a low window the drawer's list scrolls to its lower rows.
    for (const QString &title : {u"悬浮歌词"_s, u"全屏显示"_s}) {
        ASSERT_TRUE(userReveal(hand, title, 2)) << title.toStdString() << " " << hand.texts().toStdString();
        const auto at = userStill(hand, title);
        ASSERT_TRUE(at) << title.toStdString() << " " << hand.texts().toStdString();
        EXPECT_TRUE(hand.findWhole(title, 2000)) << title.toStdString() << " cut: " << hand.cutTexts().toStdString();
        const int h = inkHeight(hand, *at);
        EXPECT_GT(h, 0) << title.toStdString();
        EXPECT_LT(h, 40) << title.toStdString() << " wraps: " << h << " px tall";
    }
    // A click on a row lower down opens its page, not a neighbour's.
    ASSERT_TRUE(userClickDrawerRow(hand, u"关于Sonvia"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/setting/about"_s).toStdString(), "route /setting/about");
}

INSTANTIATE_TEST_SUITE_P(Windows, DrawerNarrowEndToEnd, ::testing::Values(QSize(400, 600), QSize(400, 400)),
                         [](const auto &info) { return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height()); });

} // namespace
