// The real program under the display server: a scanned folder shows on the local library page
// ("/songs/local"); the folder view is the song folder list with the scanned folder, the artist
// view the song group list of its artists, and the chosen view comes back when the program starts
// again. A click on an artist opens its songs in the list, a click on a song plays it.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "app_process.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Sends `command` until the answer starts with `want` (or the time is up); the last answer.
QString localE2eRepeat(QProcess &app, const QByteArray &command, const QString &want, int ms)
{
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms) {
        app.write(command + '\n');
        last = waitLine(app, u"localsongs "_s, 3000);
        if (last.startsWith(want))
            return last;
        QThread::msleep(250);
    }
    return last;
}

} // namespace

TEST(LocalSongsEndToEnd, ArtistViewGroupsTheScannedSongsAndComesBack)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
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

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    app.write(QString(u"lists-scan "_s + music + u"\n"_s).toUtf8());
    EXPECT_EQ(waitLine(app, u"lists-scanned"_s, 90000), u"lists-scanned count=3"_s);

    app.write("localsongs open\n");
    ASSERT_EQ(waitLine(app, u"localsongs "_s, 10000), u"localsongs opened"_s);
    QString st = localE2eRepeat(app, "localsongs state", u"localsongs page=1 view=1 library=3"_s, 15000);
    EXPECT_TRUE(st.startsWith(u"localsongs page=1 view=1 library=3"_s)) << st.toStdString();
    const QString folderView = u"localsongs page=1 view=2 library=3 groups=music:3 list=MySongDirList:1"_s;
    const QString artistView = u"localsongs page=1 view=3 library=3 groups=Ann:2,Bob:1 list=MySongSortList:2"_s;
    app.write("localsongs view 2\n");
    waitLine(app, u"localsongs "_s, 5000);
    st = localE2eRepeat(app, "localsongs state", folderView, 15000);
    EXPECT_EQ(st, folderView);
    app.write("localsongs view 3\n");
    waitLine(app, u"localsongs "_s, 5000);
    st = localE2eRepeat(app, "localsongs state", artistView, 15000);
    EXPECT_EQ(st, artistView);
    // A click on Bob opens his songs in the same list; a click on his song plays it.
    app.write("localsongs tap 1\n");
    EXPECT_EQ(waitLine(app, u"localsongs "_s, 5000), u"localsongs tapped 1"_s);
    const QString bobOpen = u"localsongs page=1 view=3 library=3 groups=Ann:2,Bob:1 list=MySongSortList:1"_s;
    st = localE2eRepeat(app, "localsongs state", bobOpen, 10000);
    EXPECT_EQ(st, bobOpen);
    app.write("localsongs tap 0\n");
    EXPECT_EQ(waitLine(app, u"localsongs "_s, 5000), u"localsongs tapped 0"_s);
    QString player;
    for (int k = 0; k < 60 && !player.contains(u"state=Play"_s); ++k) {
        app.write("player\n");
        player = waitLine(app, u"player "_s, 5000);
        if (!player.contains(u"state=Play"_s))
            QThread::msleep(250);
    }
    EXPECT_TRUE(player.contains(u"state=Play"_s)) << player.toStdString();
    EXPECT_TRUE(player.endsWith(u"/song1.mp3"_s)) << player.toStdString();
    appQuit(app);

    // The next start opens the page on the artists again.
    QProcess again;
    ASSERT_TRUE(appStart(again, dir.path())) << again.readAllStandardError().toStdString();
    again.write("localsongs open\n");
    ASSERT_EQ(waitLine(again, u"localsongs "_s, 10000), u"localsongs opened"_s);
    st = localE2eRepeat(again, "localsongs state", artistView, 20000);
    EXPECT_EQ(st, artistView);
    appQuit(again);
}
