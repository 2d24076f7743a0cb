// The side drawer in a narrow window: a row's title shares the row with its switch and keeps a
// width of its own (one line, not one character a line).

#include "user_app_test.h"
#include "user_steps.h"

#include <QImage>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using DrawerNarrowEndToEnd = UserAppTest;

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

TEST_F(DrawerNarrowEndToEnd, SwitchTitlesKeepOneLineInANarrowWindow)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userResizeWindow(hand, u"主页"_s, 400, 600)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userClickRole(hand, u"drawerBtn"_s)) << hand.texts().toStdString();
    for (const QString &title : {u"悬浮歌词"_s, u"全屏显示"_s}) {
        const auto at = userStill(hand, title);
        ASSERT_TRUE(at) << title.toStdString() << " " << hand.texts().toStdString();
        const int h = inkHeight(hand, *at);
        EXPECT_GT(h, 0) << title.toStdString();
        EXPECT_LT(h, 40) << title.toStdString() << " wraps: " << h << " px tall";
    }
}

} // namespace
