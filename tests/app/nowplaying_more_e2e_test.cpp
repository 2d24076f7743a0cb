// The real program's now-playing more page, reached by the user's clicks: while a song plays, its
// "音乐" block, below the buttons, names the audio format: the file's extension, the sample format
// and rate, the channels; the next song of the same format keeps it.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingMoreEndToEnd = UserAppTest;

TEST_F(NowplayingMoreEndToEnd, TheMorePageShowsThePlayingSongsAudioFormat)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"format.flac"_s;
    spec.seconds = 30;
    spec.extraArgs = {u"-ar"_s, u"48000"_s};
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(userClick(hand, u"更多"_s)) << hand.texts().toStdString();
    // The block sits under the buttons: the page scrolls down to it.
    const auto step = userStill(hand, u"步长"_s);
    ASSERT_TRUE(step) << hand.texts().toStdString();
    for (int i = 0; i < 10 && !hand.find(u"48000 Hz"_s, 1000); ++i)
        hand.wheel(*step, 3);
    EXPECT_TRUE(hand.find(u"48000 Hz"_s, 20000)) << hand.texts().toStdString();
    // The first line starts with the file's extension.
    EXPECT_TRUE(hand.find(u"FLAC S16 48000 Hz"_s)) << hand.texts().toStdString();
}

TEST_F(NowplayingMoreEndToEnd, TheNextSongOfTheSameFormatKeepsTheBlock)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    // Two songs whose audio parameters are the same: the player reports them for the first only.
    QStringList songs;
    for (const QString &name : {u"first.flac"_s, u"second.flac"_s}) {
        MediaSpec spec;
        spec.fileName = name;
        spec.seconds = 30;
        spec.extraArgs = {u"-ar"_s, u"48000"_s};
        songs << makeMedia(dir.path(), spec);
        ASSERT_FALSE(songs.last().isEmpty());
    }
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, songs)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(userClick(hand, u"更多"_s)) << hand.texts().toStdString();
    const auto step = userStill(hand, u"步长"_s);
    ASSERT_TRUE(step) << hand.texts().toStdString();
    for (int i = 0; i < 10 && !hand.find(u"48000 Hz"_s, 1000); ++i)
        hand.wheel(*step, 3);
    ASSERT_TRUE(hand.find(u"48000 Hz"_s, 20000)) << hand.texts().toStdString();
    // Down plays the next song.
    ASSERT_TRUE(hand.key(u"Down"_s));
    QElapsedTimer t;
    t.start();
    QString player;
    const auto playsSecond = [&] {
        player = hand.ask(u"player"_s, u"player "_s);
        return player.startsWith(u"player state=Play"_s) && player.contains(u"second.flac"_s);
    };
    while (t.elapsed() < 20000 && !playsSecond())
        QThread::msleep(200);
    ASSERT_TRUE(playsSecond()) << player.toStdString();
    EXPECT_TRUE(hand.find(u"FLAC S16 48000 Hz"_s, 10000)) << hand.texts().toStdString();
}

} // namespace
