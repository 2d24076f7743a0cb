// The real program on a user's desktop: a scanned folder shows on the local library page; the
// folder view is the song folder list with the scanned folder, the artist view the song group list
// of its artists, and the chosen view comes back when the program starts again. A click on an
// artist opens its songs in the list, a click on a song plays it.

#include "library_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using LocalSongsEndToEnd = UserAppTest;

// Asks the page's state until it is `want` (or the time is up); the last answer.
QString localSongsState(UserHand &hand, const QString &want, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms) {
        last = hand.ask(u"localsongs"_s, u"localsongs "_s);
        if (last.startsWith(want))
            return last;
        QThread::msleep(250);
    }
    return last;
}

} // namespace

TEST_F(LocalSongsEndToEnd, ArtistViewGroupsTheScannedSongsAndComesBack)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    appFirstRunDone(dir.path() + u"/home"_s);
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    const struct
    {
        QString title, artist;
    } songs[] = {{u"Apple"_s, u"Ann"_s}, {u"Banana"_s, u"Bob"_s}, {u"Cherry"_s, u"Ann"_s}};
    int i = 0;
    for (const auto &s : songs) {
        ASSERT_FALSE(makeMedia(music, scannableSong(u"song%1.mp3"_s.arg(i),
                                                    {{u"title"_s, s.title}, {u"artist"_s, s.artist}}, 300 + 100 * i))
                         .isEmpty());
        ++i;
    }

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        ASSERT_TRUE(userScanLibrary(hand, music, u"Apple"_s)) << hand.texts().toStdString();
        QString st = localSongsState(hand, u"localsongs page=1 view=1 library=3"_s);
        EXPECT_TRUE(st.startsWith(u"localsongs page=1 view=1 library=3"_s)) << st.toStdString();

        // The page's view choice: the folders, then the artists.
        const QString folderView = u"localsongs page=1 view=2 library=3 groups=music:3 list=MySongDirList:1"_s;
        const QString artistView = u"localsongs page=1 view=3 library=3 groups=Ann:2,Bob:1 list=MySongSortList:2"_s;
        ASSERT_TRUE(userClick(hand, u"目录"_s)) << hand.texts().toStdString();
        EXPECT_EQ(localSongsState(hand, folderView), folderView);
        ASSERT_TRUE(userClick(hand, u"歌手"_s)) << hand.texts().toStdString();
        EXPECT_EQ(localSongsState(hand, artistView), artistView);

        // A click on Bob opens his songs in the same list; a click on his song plays it.
        ASSERT_TRUE(userClick(hand, u"Bob"_s)) << hand.texts().toStdString();
        const QString bobOpen = u"localsongs page=1 view=3 library=3 groups=Ann:2,Bob:1 list=MySongSortList:1"_s;
        EXPECT_EQ(localSongsState(hand, bobOpen), bobOpen);
        ASSERT_TRUE(userClick(hand, u"Banana"_s)) << hand.texts().toStdString();
        UserPlayer player;
        EXPECT_TRUE(userPlaying(hand, u"/song1.mp3"_s, 1, 30000, &player)) << player.src.toStdString();
    }
    appQuit(app);

    // The next start opens the page on the artists again.
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenLocalSongs(hand)) << hand.texts().toStdString();
    const QString artistView = u"localsongs page=1 view=3 library=3 groups=Ann:2,Bob:1 list=MySongSortList:2"_s;
    EXPECT_EQ(localSongsState(hand, artistView, 20000), artistView);
}
