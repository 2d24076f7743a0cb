// The real program: deep links handed from a second launch to the running copy play and search;
// files, folders and links dropped on the window play.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

QProcessEnvironment linksDropEnv(const TempDataDir &dir)
{
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    return env;
}

// Asks until a line of `command`'s answer contains `needle`; answers the last line.
QString linksDropPoll(QProcess &app, const QString &command, const QString &prefix, const QString &needle, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 3000);
        if (line.contains(needle))
            return line;
        QThread::msleep(300);
    }
    return line;
}

class ShellLinksDropEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        app.setProcessEnvironment(linksDropEnv(dir));
        app.start(QString::fromUtf8(SONVIA_EXE), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    // A second launch with `args`: it hands them over and ends.
    void secondLaunch(const QStringList &args)
    {
        QProcess second;
        second.setProcessEnvironment(linksDropEnv(dir));
        second.start(QString::fromUtf8(SONVIA_EXE), args);
        ASSERT_TRUE(second.waitForStarted(10000));
        ASSERT_TRUE(second.waitForFinished(20000));
    }
    TempDataDir dir;
    QString music, songA, songB, albumSong;
    QProcess app;
};

TEST_F(ShellLinksDropEndToEnd, LinksFromASecondLaunchPlayAndSearch)
{
    const QString play = u"sonvia://play/?filename="_s + QString::fromUtf8(QUrl::toPercentEncoding(songB));
    secondLaunch({play});
    const QString player = linksDropPoll(app, u"player"_s, u"player "_s, u"src="_s + songB);
    EXPECT_TRUE(player.contains(u"src="_s + songB)) << player.toStdString();
    const QString playing = linksDropPoll(app, u"player"_s, u"player "_s, u"state=Play"_s);
    EXPECT_TRUE(playing.contains(u"state=Play"_s) && playing.contains(songB)) << playing.toStdString();

    secondLaunch({u"sonvia://search/?type=localsong&keyword=abc"_s});
    const QString route = linksDropPoll(app, u"route"_s, u"route "_s, u"/search"_s);
    EXPECT_EQ(route, u"route /search"_s);
}

TEST_F(ShellLinksDropEndToEnd, DroppedFilesFoldersAndLinksPlay)
{
    // Two audio files and a lyric file: the audio files play as the external list.
    const QString lrc = dir.writeFile(u"music/words.LRC"_s, "[00:01.00]la\n");
    app.write((u"drop "_s + QString::fromUtf8(QUrl::fromLocalFile(songA).toEncoded()) + u' ' +
               QString::fromUtf8(QUrl::fromLocalFile(songB).toEncoded()) + u' ' +
               QString::fromUtf8(QUrl::fromLocalFile(lrc).toEncoded()) + u'\n')
                  .toUtf8());
    ASSERT_EQ(waitLine(app, u"drop "_s, 10000), u"drop done"_s);
    QString player = linksDropPoll(app, u"player"_s, u"player "_s, u"src="_s + songA);
    EXPECT_TRUE(player.contains(u"src="_s + songA)) << player.toStdString();

    // A folder: its media files, in name order.
    app.write((u"drop "_s + QString::fromUtf8(QUrl::fromLocalFile(music + u"/album"_s).toEncoded()) + u'\n').toUtf8());
    ASSERT_EQ(waitLine(app, u"drop "_s, 10000), u"drop done"_s);
    player = linksDropPoll(app, u"player"_s, u"player "_s, u"src="_s + albumSong);
    EXPECT_TRUE(player.contains(u"src="_s + albumSong)) << player.toStdString();

    // A web link on the loopback server, dropped as text.
    QFile f(songB);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    StubHttpServer server;
    server.on(u"/web/tune.mp3"_s, [bytes](const StubRequest &r) { return serveBytes(r, bytes, "audio/mpeg"); });
    const QString link = server.url(u"/web/tune.mp3"_s).toString();
    app.write((u"droptext "_s + link + u'\n').toUtf8());
    ASSERT_EQ(waitLine(app, u"drop "_s, 10000), u"drop done"_s);
    player = linksDropPoll(app, u"player"_s, u"player "_s, u"src="_s + link);
    EXPECT_TRUE(player.contains(u"src="_s + link)) << player.toStdString();
    // The player reads the link from the loopback server.
    QElapsedTimer t;
    t.start();
    while (server.requestCount(u"/web/tune.mp3"_s) == 0 && t.elapsed() < 15000)
        QThread::msleep(200);
    EXPECT_GT(server.requestCount(u"/web/tune.mp3"_s), 0);
}

} // namespace
