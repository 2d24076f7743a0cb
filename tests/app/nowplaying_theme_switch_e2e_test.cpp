// The real program under a user's keys: F12 on the open now-playing screen switches the theme and
// its play button follows the other controls into the new theme's colour, so it stays as plain
// against the screen as before.

#include "app_process.h"
#include "screen_colours.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// How many pixels of the play button stand out from its background (its corner).
int playButtonInk(UserHand &hand, const QString &shotName)
{
    return inkOverCorner(userLookRole(hand, u"musicPlayButton"_s, shotName), 60);
}

struct ThemeSwitchCase
{
    const char *name;
    bool startNight; // F12 on the main screen first
};

class NowplayingThemeSwitchEndToEnd : public UserAppTest, public ::testing::WithParamInterface<ThemeSwitchCase>
{
};

TEST_P(NowplayingThemeSwitchEndToEnd, ThePlayButtonTakesTheNewThemesColour)
{
    const ThemeSwitchCase &c = GetParam();
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"本地歌单"_s, false, 20000)) << hand.texts().toStdString();
    if (c.startNight) {
        ASSERT_TRUE(hand.key(u"F12"_s));
    }
    ASSERT_TRUE(hand.key(u"Return"_s));
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(userStill(hand, u"musicPlayButton"_s, true)) << hand.texts().toStdString();
    const QRect win = userWindowRect(hand);
    ASSERT_TRUE(hand.moveTo(win.topLeft() + QPoint(win.width() / 2, 5)));
    const int before = playButtonInk(hand, u"nowplaying_play_before_"_s + QString::fromLatin1(c.name));
    ASSERT_TRUE(hand.key(u"F12"_s));
    ASSERT_TRUE(userStill(hand, u"musicPlayButton"_s, true)) << hand.texts().toStdString();
    // The theme's colours cross-fade: the settled look.
    ASSERT_TRUE(hand.roleStaysShown(u"musicPlayButton"_s, 1500)) << hand.texts().toStdString();
    const int after = playButtonInk(hand, u"nowplaying_play_after_"_s + QString::fromLatin1(c.name));
    ASSERT_GT(before, 0);
    EXPECT_GT(after * 2, before) << "the play button fades into the new theme's screen: " << before << " pixels stood out, "
                                 << after << " do";
}

INSTANTIATE_TEST_SUITE_P(Themes, NowplayingThemeSwitchEndToEnd,
                         ::testing::Values(ThemeSwitchCase{"DayToNight", false}, ThemeSwitchCase{"NightToDay", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
