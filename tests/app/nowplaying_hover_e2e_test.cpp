// The real program's now-playing screen: its controls hide after a while without input, and the
// pointer moving over the screen (over the cover, whose children take the moves) brings them
// back, without a click that would play or pause. A sideways drag across the cover neither plays
// nor pauses; a click on it still does.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingHoverEndToEnd = UserAppTest;

TEST_F(NowplayingHoverEndToEnd, MovingThePointerBringsTheHiddenControlsBack)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"hover.mp3"_s;
    spec.seconds = 60;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    const auto down = hand.findRole(u"warpDown"_s, 10000);
    ASSERT_TRUE(down) << hand.texts().toStdString();
    const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
    ASSERT_GE(w.size(), 6);
    // Left alone, the controls hide.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && hand.findRole(u"warpDown"_s, 200))
        QThread::msleep(250);
    ASSERT_FALSE(hand.findRole(u"warpDown"_s, 200)) << "the controls did not hide";
    const QString before = hand.ask(u"player"_s, u"player "_s);
    // A move over the cover's middle, and a second one a little further.
    const QPoint centre(w[2].toInt() + w[4].toInt() / 4, w[3].toInt() + w[5].toInt() / 2);
    hand.moveTo(centre);
    hand.moveTo(centre + QPoint(30, 20));
    EXPECT_TRUE(hand.findRole(u"warpDown"_s, 5000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.ask(u"player"_s, u"player "_s).startsWith(u"player state=Play"_s)) << before.toStdString();
}

TEST_F(NowplayingHoverEndToEnd, ADragAcrossTheCoverIsNoTap)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"drag.mp3"_s;
    spec.seconds = 60;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    const auto cover = userStill(hand, u"WarpIcon"_s, true);
    ASSERT_TRUE(cover) << hand.texts().toStdString();
    auto playing = [&] { return hand.ask(u"player"_s, u"player "_s).startsWith(u"player state=Play"_s); };
    // The song given at launch may still be loading when the screen has opened.
    const QString started = userAskUntil(hand, u"player"_s, u"player "_s,
                                         [](const QString &line) { return line.startsWith(u"player state=Play"_s); }, 20000);
    ASSERT_TRUE(started.startsWith(u"player state=Play"_s)) << started.toStdString();
    ASSERT_TRUE(hand.drag(*cover - QPoint(60, 0), *cover + QPoint(60, 0)));
    QThread::msleep(800);
    EXPECT_TRUE(playing()) << hand.ask(u"player"_s, u"player "_s).toStdString();
    EXPECT_EQ(userRoute(hand, u"/musicWarp"_s).toStdString(), "route /musicWarp");
    // A click is a tap: it pauses.
    ASSERT_TRUE(hand.clickAt(*cover));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && playing())
        QThread::msleep(200);
    EXPECT_FALSE(playing()) << hand.ask(u"player"_s, u"player "_s).toStdString();
}

} // namespace
