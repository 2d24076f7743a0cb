// The real program with the moving colourful now-playing background: opened from the main tabs'
// progress cover and paused with the bar's play button, the background keeps moving, at no more
// frames a second than its smooth motion needs (one every 150 ms, not every 100 ms).

#include "data/snv_database.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingBackgroundPaceEndToEnd = UserAppTest;

TEST_F(NowplayingBackgroundPaceEndToEnd, PausedTheMovingBackgroundDrawsAtItsOwnPace)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"pace.mp3"_s;
    spec.seconds = 60;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    // The moving colourful background (row 12000031 = 4), not one drawn at random for the run.
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(4), 12000031);
    SnvDataBase::closeForTests();
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    auto state = [&] { return hand.ask(u"player"_s, u"player "_s).section(u' ', 1, 1); };
    auto waitState = [&](const QString &want) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && state() != want)
            QThread::msleep(200);
        return state();
    };
    ASSERT_EQ(waitState(u"state=Play"_s), u"state=Play"_s);
    const auto play = userStill(hand, u"musicPlayButton"_s, true);
    ASSERT_TRUE(play) << "no play button on the screen";
    ASSERT_TRUE(hand.clickAt(*play));
    ASSERT_EQ(waitState(u"state=Pause"_s), u"state=Pause"_s);

    const QRegularExpression shown(u"^nowplaying background shown=1 moving=1 frames=(\\d+) drawn=\\d+$"_s);
    auto frames = [&] {
        const QString answer = hand.ask(u"nowplaying background"_s, u"nowplaying background"_s);
        const auto m = shown.match(answer);
        EXPECT_TRUE(m.hasMatch()) << answer.toStdString();
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const int before = frames();
    ASSERT_GE(before, 0);
    QElapsedTimer t;
    t.start();
    QThread::sleep(5);
    const int after = frames();
    const double seconds = t.elapsed() / 1000.0;
    // Still moving while paused, and a frame at most every 150 ms less the quarter the ticker
    // allows for its timer's jitter (one frame of the span spared).
    EXPECT_GT(after, before) << "the background stood still";
    EXPECT_LE((after - before - 1) / seconds, 1000.0 / (150 - 150 / 4)) << (after - before) << " frames in " << seconds << " s";
    appQuit(app);
}

} // namespace
