// The real program's window moved by the user's drags (the window manager moves it once the
// program hands the move over): the main window's title area, and the now-playing screen's app-bar
// title, whose drag neither closes the screen nor counts as a tap.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using WindowDragEndToEnd = UserAppTest;

// Where the main window is on screen ("ui window x y w h active=n").
std::optional<QPoint> windowAt(UserHand &hand)
{
    const QStringList f = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
    if (f.size() < 6)
        return std::nullopt;
    return QPoint(f[2].toInt(), f[3].toInt());
}

// Drags from `from` by `by` in 12 steps and answers whether the window moved by the same, less at
// most the first step when `late`: the window manager moves the window from where the pointer was
// when it took the move over, which is a step in for a title that waits for the drag distance, and
// can be on a busy machine for a title that hands the move over at the press.
::testing::AssertionResult dragMovesWindow(UserHand &hand, QPoint from, QPoint by, bool late = false)
{
    const auto before = windowAt(hand);
    if (!before)
        return ::testing::AssertionFailure() << "no window";
    if (!hand.drag(from, from + by, 12))
        return ::testing::AssertionFailure() << "no drag";
    QPoint now;
    for (int i = 0; i < 50; ++i) {
        now = windowAt(hand).value_or(QPoint());
        const QPoint short_ = *before + by - now;
        if (short_ == QPoint() || (late && short_.x() * by.x() >= 0 && short_.y() * by.y() >= 0
                                   && std::abs(short_.x()) <= std::abs(by.x()) / 12 + 1
                                   && std::abs(short_.y()) <= std::abs(by.y()) / 12 + 1))
            return ::testing::AssertionSuccess();
        QThread::msleep(100);
    }
    return ::testing::AssertionFailure() << "window at " << now.x() << "," << now.y() << " want "
                                         << (*before + by).x() << "," << (*before + by).y();
}

TEST_F(WindowDragEndToEnd, TheTitleAreasOfTheMainWindowAndTheNowPlayingScreenMoveTheWindow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"drag.mp3"_s;
    spec.seconds = 60;
    spec.tags = {{u"title"_s, u"DragTitle"_s}};
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    const auto area = userStill(hand, u"titleDragArea"_s, true);
    ASSERT_TRUE(area) << hand.texts().toStdString();
    EXPECT_TRUE(dragMovesWindow(hand, *area, QPoint(90, 60), true));

    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    const QString page = hand.ask(u"nowplaying page"_s, u"nowplaying page"_s);
    const auto title = userStill(hand, u"DragTitle"_s);
    ASSERT_TRUE(title) << hand.texts().toStdString();
    // Down and to the side: the window moves, the screen stays open on its page.
    EXPECT_TRUE(dragMovesWindow(hand, *title, QPoint(120, 80), true));
    EXPECT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    EXPECT_EQ(hand.ask(u"nowplaying page"_s, u"nowplaying page"_s), page);
}

} // namespace
