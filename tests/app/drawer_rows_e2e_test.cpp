// The side drawer after the window was resized: each row's icon stands level with its title.

#include "screen_colours.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QImage>

#include <optional>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class DrawerRowsEndToEnd : public UserAppTest, public ::testing::WithParamInterface<QSize>
{
};

// The vertical middle of the ink left of a title centred at `title` within `band` pixels above
// and below it (the row's icon), seen from the window's left edge `left` to the title's first
// ink; none without ink there.
std::optional<double> iconMiddleLeftOf(UserHand &hand, QPoint title, int left, int band)
{
    const QRect area(left, title.y() - band, title.x() - left, 2 * band);
    const QImage img = hand.look(area).convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        return std::nullopt;
    const QColor ground = QColor::fromRgb(img.pixel(0, 0));
    const auto inkIn = [&](int x) {
        for (int y = 0; y < img.height(); ++y)
            if (channelGap(QColor::fromRgb(img.pixel(x, y)), ground) > 60)
                return true;
        return false;
    };
    // Left of the title's ink: the first empty gap of 8 columns ends the title.
    int x = img.width() - 1, empty = 0;
    for (; x >= 0 && empty < 8; --x)
        empty = inkIn(x) ? 0 : empty + 1;
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int c = 0; c <= x; ++c)
            if (channelGap(QColor::fromRgb(img.pixel(c, y)), ground) > 60) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    if (top < 0)
        return std::nullopt;
    return area.top() + (top + bottom) / 2.0;
}

TEST_P(DrawerRowsEndToEnd, RowIconsStandLevelWithTheirTitles)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const QSize size = GetParam();
    ASSERT_TRUE(userResizeWindow(hand, u"主页"_s, size.width(), size.height()))
        << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userClickRole(hand, u"drawerBtn"_s)) << hand.texts().toStdString();
    const QRect window = userWindowRect(hand);
    ASSERT_TRUE(window.isValid());
    // Half the lowest row's height: the band holds this row's icon and none of its neighbours'.
    const double factor = std::min(size.width() / 1080.0, std::max(size.height(), 700) / 1920.0);
    const int band = int(100 * factor);
    for (const QString &title : {u"悬浮歌词"_s, u"全屏显示"_s}) {
        ASSERT_TRUE(userReveal(hand, title, 2)) << title.toStdString() << " " << hand.texts().toStdString();
        const auto at = userStill(hand, title);
        ASSERT_TRUE(at) << title.toStdString() << " " << hand.texts().toStdString();
        const auto icon = iconMiddleLeftOf(hand, *at, window.left(), band);
        ASSERT_TRUE(icon) << title.toStdString() << ": no icon beside the title";
        EXPECT_NEAR(*icon, at->y(), 3.0) << title.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DrawerRowsEndToEnd, ::testing::Values(QSize(960, 540), QSize(1920, 1080)),
                         [](const auto &info) { return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height()); });

} // namespace
