// The real program on a user's desktop: a folder of generated songs is scanned from the library
// page's scan sheet, the library list shows them with its index strip, a tapped row plays, and the
// strip's search cell opens a search that narrows them to the typed word.

#include "library_steps.h"
#include "linked_tracks.h"
#include "user_app_test.h"

#include <QDir>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {
using ListsEndToEnd = UserAppTest;
}

TEST_F(ListsEndToEnd, ScanSheetFillsTheLibraryListThatPlaysAndSearches)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    appFirstRunDone(dir.path() + u"/home"_s);
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    const QStringList titles{u"Apple Song"_s, u"Banana Song"_s, u"晴天"_s};
    for (int i = 0; i < titles.size(); ++i)
        ASSERT_FALSE(makeMedia(music, scannableSong(u"song%1.mp3"_s.arg(i),
                                                    {{u"title"_s, titles[i]}, {u"artist"_s, u"E2E Band"_s}}, 300 + 100 * i))
                         .isEmpty());
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    ASSERT_TRUE(userScanLibrary(hand, music, u"Apple Song"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(listsLocalSongs(hand, 3, 30000)) << listedLocalSongs(hand);
    EXPECT_TRUE(hand.roleStaysShown(u"songIndexBar"_s)) << hand.texts().toStdString();

    ASSERT_TRUE(userClick(hand, u"Banana Song"_s)) << hand.texts().toStdString();
    UserPlayer player;
    EXPECT_TRUE(userPlaying(hand, u"/song1.mp3"_s, 1, 30000, &player)) << player.state.toStdString() << " " << player.src.toStdString();

    // The strip's search cell, the word typed and Enter: only the matching song is listed.
    const auto search = userStripTag(hand, u"?"_s);
    ASSERT_TRUE(search) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*search));
    ASSERT_TRUE(userClickRole(hand, u"searchInput"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(u"banana"_s));
    ASSERT_TRUE(hand.key(u"Return"_s));
    ASSERT_TRUE(hand.roleStaysShown(u"searchResult"_s)) << hand.texts().toStdString();
    const QRect result = userRoleRect(hand, u"searchResult"_s);
    const auto banana = hand.find(u"Banana Song"_s);
    ASSERT_TRUE(banana) << hand.texts().toStdString();
    EXPECT_TRUE(result.contains(*banana)) << hand.texts().toStdString();
    for (const QString &other : {u"Apple Song"_s, u"晴天"_s}) {
        const auto at = hand.find(other, 500);
        EXPECT_FALSE(at && result.contains(*at)) << other.toStdString() << "\n" << hand.texts().toStdString();
    }
}
