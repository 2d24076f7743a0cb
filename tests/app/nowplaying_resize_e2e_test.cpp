// The real program's now-playing screen while the user drags the window to another size: the
// app bar, its title and artist, the seek row with its times and the control bar take the new
// size in place, standing where a fresh open at that size puts them, with nothing cut.

#include "player_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingResizeEndToEnd = UserAppTest;

// The parts of the screen whose lengths are fixed in design units (the title stands between the
// bar's buttons, which hide while the pointer rests).
const QStringList kSizedParts{u"warpTitle"_s, u"mediaProgress"_s, u"mediaProgressCurrent"_s,
                              u"mediaProgressDuration"_s, u"warpCtrlBar"_s};

// Where each sized part stands in the window, one line each.
QString partPlaces(UserHand &hand)
{
    const QPoint origin = userWindowRect(hand).topLeft();
    QStringList lines;
    for (const QString &part : kSizedParts) {
        const QRect box = userRoleRect(hand, part).translated(-origin);
        lines << u"%1 %2,%3 %4x%5"_s.arg(part).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    }
    return lines.join(u'\n');
}

TEST_F(NowplayingResizeEndToEnd, TheOpenScreenTakesEachNewWindowSizeAsAFreshOpenDoes)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"grow.mp3"_s;
    spec.seconds = 180;
    spec.tags = {{u"title"_s, u"Yesterday"_s}, {u"artist"_s, u"The Beatles"_s}};
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    // The bars stay at their full height while the pointer rests.
    appNowPlayingImmersionOff(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song}));
    UserHand hand(app, display);
    ASSERT_TRUE(userStill(hand, u"circleMediaProgress"_s, true)) << hand.texts().toStdString();
    const QString home = hand.ask(u"route"_s, u"route "_s).mid(6);
    ASSERT_TRUE(userOpenNowPlayingAt(hand, {960, 540})) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"The Beatles"_s)) << hand.texts().toStdString();

    // Larger (the same wide layout), then the square minimum (the wide layout without room for
    // the page buttons, where the artist is cut between the bar's buttons as on a fresh open).
    struct Case
    {
        QSize size;
        bool artistWhole;
    };
    const Case cases[] = {{{1920, 1080}, true}, {{400, 400}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(u"%1x%2"_s.arg(c.size.width()).arg(c.size.height()).toStdString());
        ASSERT_TRUE(userResizeWindow(hand, u"The Beatles"_s, c.size.width(), c.size.height()));
        if (c.artistWhole) {
            for (const QString &text : {u"Yesterday"_s, u"The Beatles"_s})
                EXPECT_TRUE(hand.staysShown(text)) << text.toStdString() << "; cut: " << hand.cutTexts().toStdString();
        }
        for (const QString &part : {u"mediaProgressCurrent"_s, u"mediaProgressDuration"_s})
            EXPECT_TRUE(hand.findRoleWhole(part)) << part.toStdString() << "; cut: " << hand.cutTexts().toStdString();
        ASSERT_TRUE(userStill(hand, u"warpCtrlBar"_s, true));
        const QString resized = partPlaces(hand);

        // Closed with Escape and opened again from the footer at this size.
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_EQ(userRoute(hand, home), u"route "_s + home);
        ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userStill(hand, u"The Beatles"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userStill(hand, u"warpCtrlBar"_s, true));
        EXPECT_EQ(resized.toStdString(), partPlaces(hand).toStdString());
    }
}

} // namespace
