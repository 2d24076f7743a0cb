// The real program in its minimum window (400×400): the now-playing more page's "定时停止" opens
// the sleep-timer sheet, whose quick picks and switches stand over the time wheels (side by side,
// half of the narrow sheet squeezed the switch titles to a character a line and hid "30分钟" under
// the wheels); a quick pick is whole and sets the timer.

#include "user_app_test.h"
#include "user_steps.h"

#include "support/media_files.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using SleepTimerSheetEndToEnd = UserAppTest;

TEST_F(SleepTimerSheetEndToEnd, QuickPicksAndSwitchesAreWholeInTheMinimumWindow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"sleep.flac"_s;
    spec.seconds = 180;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"circleMediaProgress"_s, true)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"circleMediaProgress"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    // The wide layout of a square window has no page buttons: Control+Left turns to the more page.
    ASSERT_TRUE(hand.key(u"ctrl+Left"_s));
    ASSERT_TRUE(userClick(hand, u"定时停止"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"定时停止播放"_s)) << hand.texts().toStdString();

    for (const QString &text : {u"1 小时"_s, u"30分钟"_s, u"播放完整首歌再停止"_s})
        EXPECT_TRUE(hand.findWhole(text)) << text.toStdString() << "; " << hand.ask(u"ui find "_s + text, u"ui "_s).toStdString()
                                          << "; cut: " << hand.cutTexts().toStdString();
    // A switch title on one line: its middle level with its switch's, not a column of characters
    // running down beside it.
    const auto title = hand.find(u"播放完整首歌再停止"_s);
    const auto sleep = hand.find(u"睡眠模式"_s);
    ASSERT_TRUE(title && sleep) << hand.texts().toStdString();
    EXPECT_LT(sleep->y() - title->y(), 120) << "the first switch row is " << sleep->y() - title->y() << " px high";

    ASSERT_TRUE(userClick(hand, u"30分钟"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"定时停止播放"_s)) << hand.texts().toStdString();
}

} // namespace
