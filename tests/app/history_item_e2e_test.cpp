// The real program's history page of an artist, reached from the now-playing more page's link:
// once the played songs are listed, the list's loading placeholders are gone.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using HistoryItemEndToEnd = UserAppTest;

// True when the list's loading placeholder stays away for `ms` (checked every 100 ms).
bool placeholderStaysAway(UserHand &hand, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (hand.ask(u"ui role mylist-loading"_s, u"ui "_s).startsWith(u"ui at"_s))
            return false;
        QThread::msleep(100);
    }
    return true;
}

TEST_F(HistoryItemEndToEnd, ArtistPageShowsItsSongsWithoutPlaceholders)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    MediaSpec spec;
    spec.fileName = u"history.flac"_s;
    spec.seconds = 60;
    spec.tags = {{u"title"_s, u"晚风里的长歌"_s}, {u"artist"_s, u"远山乐队"_s}};
    const QString song = makeMedia(dir.path(), spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(userClick(hand, u"更多"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"步长"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"远山乐队"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"远山乐队"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/song/history/artist/item"_s), u"route /song/history/artist/item"_s);
    // The played song is listed, and nothing of the loading view lies under it.
    ASSERT_TRUE(userStill(hand, u"晚风里的长歌"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(placeholderStaysAway(hand, 2000)) << hand.ask(u"ui role mylist-loading"_s, u"ui "_s).toStdString();
}

} // namespace
