// The real program's now-playing lyric while the song holds one line far down the lyric: the line
// stays on screen when the page opens, while the pointer brings the controls back and they hide
// again, and when the window changes size.

#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingLyricRelayoutEndToEnd = UserAppTest;

const QString kHeld = u"Held line 夜空"_s;
const QString kLast = u"Closing line"_s;

// Forty quick lines, then one held from 0:06 to 1:20, then a few more.
QByteArray heldLyric()
{
    QByteArray lrc;
    for (int i = 0; i < 40; ++i)
        lrc += QStringLiteral("[00:%1.%2]Early line %3\n")
                   .arg(i / 8, 2, 10, QChar(u'0'))
                   .arg((i % 8) * 12, 2, 10, QChar(u'0'))
                   .arg(i)
                   .toUtf8();
    lrc += "[00:06.00]" + kHeld.toUtf8() + "\n";
    for (int i = 0; i < 8; ++i)
        lrc += QStringLiteral("[01:%1.00]Later line %2\n").arg(20 + i * 2).arg(i).toUtf8();
    lrc += "[01:40.00]" + kLast.toUtf8() + "\n";
    return lrc;
}

bool controlsHidden(UserHand &hand)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && hand.findRole(u"warpDown"_s, 200))
        QThread::msleep(250);
    return !hand.findRole(u"warpDown"_s, 200);
}

TEST_F(NowplayingLyricRelayoutEndToEnd, TheCurrentLineStaysShownWhenTheListIsLaidOutAgain)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"held.mp3"_s;
    spec.seconds = 120;
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    QFile lrc(dir.path() + u"/held.lrc"_s);
    ASSERT_TRUE(lrc.open(QIODevice::WriteOnly));
    lrc.write(heldLyric());
    lrc.close();
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const UserPlayerState held = userPlayerUntil(hand, [](const UserPlayerState &p) { return p.position >= 7000; });
    ASSERT_GE(held.position, 7000) << held.state.toStdString();

    // Opening the page shows the held line at once, not the lyric's end on the way to it.
    ASSERT_TRUE(userOpenNowPlaying(hand)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(kLast, 1500)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(kHeld, 1500, 10000)) << hand.texts().toStdString();

    // The controls hide (the list grows), come back with the pointer (it shrinks), hide again.
    ASSERT_TRUE(controlsHidden(hand)) << "the controls did not hide";
    EXPECT_TRUE(hand.staysShown(kHeld, 1500, 1000)) << "controls hidden: " << hand.texts().toStdString();
    const QRect w = userWindowRect(hand);
    ASSERT_TRUE(w.isValid());
    const QPoint middle = w.center();
    hand.moveTo(middle);
    hand.moveTo(middle + QPoint(30, 20));
    ASSERT_TRUE(hand.findRole(u"warpDown"_s, 5000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(kHeld, 1500, 1000)) << "controls shown: " << hand.texts().toStdString();
    ASSERT_TRUE(controlsHidden(hand)) << "the controls did not hide again";
    EXPECT_TRUE(hand.staysShown(kHeld, 1500, 1000)) << "controls hidden again: " << hand.texts().toStdString();

    // A bigger and a smaller window.
    for (const QSize size : {QSize(1400, 860), QSize(900, 600)}) {
        ASSERT_TRUE(hand.resizeWindowAt(middle, size.width(), size.height()));
        EXPECT_TRUE(hand.staysShown(kHeld, 1500, 3000)) << size.width() << ": " << hand.texts().toStdString();
    }
    EXPECT_LT(userNowPlayingPlayer(hand).position, 80000) << "the held line ended before the checks";
}

} // namespace
