// The real program's now-playing control bar: its play button is the turning play button, and a
// click on it pauses and plays again.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingCtrlBarEndToEnd = UserAppTest;

// Judges each click by the state the player itself reports, not by how the button looks, so a
// click that only redraws the button fails.
TEST_F(NowplayingCtrlBarEndToEnd, ThePlayButtonOfTheBarPausesAndPlays)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"bar.mp3"_s;
    // Long enough that the song is still running when the clicks come, though each wait for a
    // state may take up to 10 s.
    spec.seconds = 60;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    const auto play = userStill(hand, u"musicPlayButton"_s, true);
    ASSERT_TRUE(play) << "no play button on the screen";
    const auto bar = hand.findRole(u"warpCtrlBar"_s, 5000);
    ASSERT_TRUE(bar) << hand.texts().toStdString();
    // Compares heights only: centres at y 380 and 395 differ by 15 and pass, wherever they stand
    // sideways.
    EXPECT_LT(std::abs(play->y() - bar->y()), 20) << "the play button is not in the bar";
    // The second space-separated field: "player state=Play pos=1200" gives "state=Play"; an answer
    // without one gives an empty string, which matches no wanted state.
    auto state = [&] { return hand.ask(u"player"_s, u"player "_s).section(u' ', 1, 1); };
    auto waitState = [&](const QString &want) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && state() != want)
            QThread::msleep(200);
        // Asked afresh, so after a timeout the failed comparison prints the state actually
        // reached.
        return state();
    };
    // The click toggles, so playback must have begun first.
    ASSERT_EQ(waitState(u"state=Play"_s), u"state=Play"_s);
    ASSERT_TRUE(hand.clickAt(*play));
    EXPECT_EQ(waitState(u"state=Pause"_s), u"state=Pause"_s);
    // Located again, so the second click does not rely on the button's place before the pause.
    const auto again = hand.findRole(u"musicPlayButton"_s, 5000);
    ASSERT_TRUE(again);
    ASSERT_TRUE(hand.clickAt(*again));
    EXPECT_EQ(waitState(u"state=Play"_s), u"state=Play"_s);
}

} // namespace
