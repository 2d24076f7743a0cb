// The real program: deep links handed from a second launch to the running copy play and search;
// files, folders and links dragged onto the window from another program (XDND) play.

#include "app_process.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"
#include "user_app_test.h"
#include "user_steps.h"
#include "support/process_end.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class ShellLinksDropEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        appFirstRunDone(dir.path() + u"/home"_s);
        music = dir.path() + u"/music"_s;
        QDir().mkpath(music + u"/album"_s);
        songA = makeMedia(music, {.fileName = u"drop a.mp3"_s});
        songB = makeMedia(music, {.fileName = u"drop b.mp3"_s, .frequency = 550});
        albumSong = makeMedia(music + u"/album"_s, {.fileName = u"01 inside.flac"_s});
        ASSERT_FALSE(songA.isEmpty());
        ASSERT_FALSE(albumSong.isEmpty());
        ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
        hand = std::make_unique<UserHand>(app, display);
        ASSERT_TRUE(hand->findRole(u"TabsPage"_s, 30000)) << hand->texts().toStdString();
    }
    // A second launch with `args`, as a file manager or a browser starts it: it hands them over
    // and ends.
    void secondLaunch(const QStringList &args)
    {
        QProcess second;
        ASSERT_TRUE(appLaunchOn(second, dir.path(), display, args));
        ASSERT_TRUE(sonvia::test::ended(second, 20000));
    }
    // Asks until the answer to `command` contains `needle`; answers the last one.
    QString poll(const QString &command, const QString &prefix, const QString &needle, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        QString line;
        while (t.elapsed() < ms) {
            line = hand->ask(command, prefix);
            if (line.contains(needle))
                return line;
            QThread::msleep(300);
        }
        return line;
    }
    // Where drops go: the middle of the main window.
    QPoint middle() { return userWindowRect(*hand).center(); }
    QString music, songA, songB, albumSong;
    std::unique_ptr<UserHand> hand;
};

TEST_F(ShellLinksDropEndToEnd, LinksFromASecondLaunchPlayAndSearch)
{
    const QString play = u"sonvia://play/?filename="_s + QString::fromUtf8(QUrl::toPercentEncoding(songB));
    secondLaunch({play});
    const QString player = poll(u"player"_s, u"player "_s, u"src="_s + songB);
    EXPECT_TRUE(player.contains(u"src="_s + songB)) << player.toStdString();
    const QString playing = poll(u"player"_s, u"player "_s, u"state=Play"_s);
    EXPECT_TRUE(playing.contains(u"state=Play"_s) && playing.contains(songB)) << playing.toStdString();

    secondLaunch({u"sonvia://search/?type=localsong&keyword=abc"_s});
    const QString route = poll(u"route"_s, u"route "_s, u"/search"_s);
    EXPECT_EQ(route, u"route /search"_s);
}

TEST_F(ShellLinksDropEndToEnd, DroppedFilesFoldersAndLinksPlay)
{
    // Two audio files and a lyric file: the audio files play as the external list.
    const QString lrc = dir.writeFile(u"music/words.LRC"_s, "[00:01.00]la\n");
    ASSERT_EQ(hand->dropUris({songA, songB, lrc}, middle()), u"copy"_s);
    QString player = poll(u"player"_s, u"player "_s, u"src="_s + songA);
    EXPECT_TRUE(player.contains(u"src="_s + songA)) << player.toStdString();

    // A folder: its media files, in name order.
    ASSERT_EQ(hand->dropUris({music + u"/album"_s}, middle()), u"copy"_s);
    player = poll(u"player"_s, u"player "_s, u"src="_s + albumSong);
    EXPECT_TRUE(player.contains(u"src="_s + albumSong)) << player.toStdString();

    // A web link on the loopback server, dragged from a browser as text.
    QFile f(songB);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    StubHttpServer server;
    server.on(u"/web/tune.mp3"_s, [bytes](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });
    const QString link = server.url(u"/web/tune.mp3"_s).toString();
    ASSERT_EQ(hand->dropText(link, middle()), u"copy"_s);
    player = poll(u"player"_s, u"player "_s, u"src="_s + link);
    EXPECT_TRUE(player.contains(u"src="_s + link)) << player.toStdString();
    // The player reads the link from the loopback server.
    QElapsedTimer t;
    t.start();
    while (server.requestCount(u"/web/tune.mp3"_s) == 0 && t.elapsed() < 15000)
        QThread::msleep(200);
    EXPECT_GT(server.requestCount(u"/web/tune.mp3"_s), 0);
}

} // namespace
