// The real program on a display of its own: what it is given plays at once, with nothing pressing
// play: a file on the command line (absolute, or relative to the launch folder), a file handed
// over by a second launch, a file opened through the program's desktop entry (as a file manager
// starts it), a play link it starts with, and a file dropped on the window. A dropped video does
// not mark the library's song as playing. Closing the fatal error screen ends the process, so the
// next launch starts normally.

#include "app_process.h"
#include "desktop_entry_steps.h"
#include "data/db_managers.h"
#include "data/local_song_entity.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"
#include "user_hand.h"
#include "user_steps.h"
#include "support/process_end.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Asks `command` until the answer matches `want`; the last answer.
QString startFilesPoll(UserHand &hand, const QProcess &app, const QString &command, const QString &prefix,
                       const QRegularExpression &want, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString last;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        last = hand.ask(command, prefix, 5000);
        if (want.match(last).hasMatch())
            return last;
        QThread::msleep(250);
    }
    return last;
}

// The player plays `path` and its position has moved.
QRegularExpression startFilesPlaying(const QString &path)
{
    return QRegularExpression(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(QRegularExpression::escape(path)));
}

// Waits until the player plays `path`; the last answer.
QString startFilesWaitPlay(UserHand &hand, const QProcess &app, const QString &path)
{
    return startFilesPoll(hand, app, u"player"_s, u"player "_s, startFilesPlaying(path));
}

// The environment appStartOn gives the program, for a launch that is not waited on.
QProcessEnvironment startFilesEnv(const QString &dataDir, const UserDisplay &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, display.name());
    env.insert(u"XDG_RUNTIME_DIR"_s, dataDir + u"/run"_s);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    return env;
}

// A later launch with `args` from the folder `cwd`; true when it handed over and ended with 0.
bool startFilesSecondLaunch(const QString &dataDir, const UserDisplay &display, const QString &program,
                            const QStringList &args, const QString &cwd)
{
    QProcess second;
    second.setProcessEnvironment(startFilesEnv(dataDir, display));
    second.setWorkingDirectory(cwd);
    second.start(program, args);
    return second.waitForStarted(10000) && second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit
           && second.exitCode() == 0;
}

} // namespace

class StartFilesEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        ASSERT_TRUE(display.start());
        home = dir.path() + u"/home"_s;
        music = dir.path() + u"/音乐 files"_s;
        QDir().mkpath(music + u"/sub"_s);
    }
    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    QString song(const QString &name, int frequency = 440)
    {
        MediaSpec spec;
        spec.fileName = name;
        spec.seconds = 30;
        spec.frequency = frequency;
        return makeMedia(music, spec);
    }
    // Stored rows in the database under the home, as the program keeps them.
    void putRows(const QList<QPair<qint64, QString>> &rows, const QList<SongEntity_c> &currentSongs = {})
    {
        SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
        QCoro::waitFor([rows]() -> QCoro::Task<> {
            for (const auto &[key, value] : rows)
                co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
        }());
        if (!currentSongs.isEmpty()) {
            SongEntityDB row = SongEntityDB::fromCreate(PlaylistPid_e::CurrentListSongs, currentSongs);
            SnvDataBase::song->setSync(row);
        }
        SnvDataBase::closeForTests();
    }

    TempDataDir dir;
    UserDisplay display;
    QString home, music;
    QProcess app;
};

TEST_F(StartFilesEndToEnd, FileOnTheCommandLinePlays)
{
    const QString tone = song(u"tone one.mp3"_s);
    ASSERT_FALSE(tone.isEmpty());
    appFirstRunDone(home);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {tone})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const QString p = startFilesWaitPlay(hand, app, tone);
    EXPECT_TRUE(startFilesPlaying(tone).match(p).hasMatch()) << p.toStdString();
    appQuit(app);
}

// A file named after itself until its tags are read: then the footer and the now-playing queue show
// the title tag and the artist.
TEST_F(StartFilesEndToEnd, ACommandLineFileTakesItsTitleTag)
{
    MediaSpec spec;
    spec.fileName = u"track01.mp3"_s;
    spec.seconds = 30;
    spec.tags = {{u"title"_s, u"Tagged Title"_s}, {u"artist"_s, u"Tag Artist"_s}};
    const QString tagged = makeMedia(music, spec);
    ASSERT_FALSE(tagged.isEmpty());
    appFirstRunDone(home);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {tagged})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    EXPECT_TRUE(hand.find(u"Tagged Title"_s, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickRole(u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.click(u"歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"Tag Artist"_s)) << hand.texts().toStdString();
    // The queue's row and the screen's title: no row is left named after the file.
    EXPECT_FALSE(hand.shows(u"track01"_s)) << hand.texts().toStdString();
    appQuit(app);
}

TEST_F(StartFilesEndToEnd, RelativePathsPlayFromTheLaunchFolder)
{
    const QString first = song(u"first.mp3"_s);
    const QString second = song(u"second.mp3"_s, 550);
    ASSERT_FALSE(second.isEmpty());
    appFirstRunDone(home);
    // `cd music; sonvia first.mp3`
    app.setWorkingDirectory(music);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {u"first.mp3"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    QString p = startFilesWaitPlay(hand, app, first);
    EXPECT_TRUE(startFilesPlaying(first).match(p).hasMatch()) << p.toStdString();

    // `cd music/sub; sonvia ../second.mp3` while it runs: the running copy plays it.
    ASSERT_TRUE(startFilesSecondLaunch(dir.path(), display, QString::fromUtf8(SONVIA_EXE), {u"../second.mp3"_s},
                                       music + u"/sub"_s));
    p = startFilesWaitPlay(hand, app, second);
    EXPECT_TRUE(startFilesPlaying(second).match(p).hasMatch()) << p.toStdString();
    appQuit(app);
}

// `sonvia` with 400 files of long names while it runs: the running copy gets every one of them,
// in order, and the second launch ends with 0.
TEST_F(StartFilesEndToEnd, ALaterLaunchWithHundredsOfLongPathsHandsThemAllOver)
{
    const QString first = song(u"first.mp3"_s);
    MediaSpec spec;
    spec.fileName = u"tone.mp3"_s;
    const QString tone = makeMedia(music, spec);
    ASSERT_FALSE(tone.isEmpty());
    const QString folder = music + u"/"_s + QString(80, u'长');
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList files;
    for (int i = 0; i < 400; ++i) {
        const QString path = folder + u"/%1 "_s.arg(i, 3, 10, QChar(u'0')) + QString(60, u'歌') + u".mp3"_s;
        ASSERT_TRUE(QFile::copy(tone, path)) << path.toStdString();
        files << path;
    }
    appFirstRunDone(home);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {first})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    QString p = startFilesWaitPlay(hand, app, first);
    ASSERT_TRUE(startFilesPlaying(first).match(p).hasMatch()) << p.toStdString();

    ASSERT_TRUE(startFilesSecondLaunch(dir.path(), display, QString::fromUtf8(SONVIA_EXE), files, music));
    const QRegularExpression all(u"^current-list n=400 first=%1 last=%2$"_s.arg(QRegularExpression::escape(files.first()),
                                                                              QRegularExpression::escape(files.last())));
    const QString list = startFilesPoll(hand, app, u"current-list"_s, u"current-list "_s, all, 60000);
    EXPECT_TRUE(all.match(list).hasMatch()) << list.toStdString();
    appQuit(app);
}

// The program offers itself to the desktop in its entry; a file manager starts the entry's Exec
// line with the file, first to start the program, then while it runs.
TEST_F(StartFilesEndToEnd, FilesOpenedThroughTheDesktopEntryPlay)
{
    const QString one = song(u"夜曲 #1.mp3"_s);
    const QString two = song(u"two & more.flac"_s, 660);
    ASSERT_FALSE(two.isEmpty());
    appFirstRunDone(home);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    const QString exec = desktopEntryExec(home);
    ASSERT_FALSE(exec.isEmpty()) << home.toStdString();
    appQuit(app);

    QStringList command = desktopExecFor(exec, one);
    ASSERT_GE(command.size(), 2) << exec.toStdString();
    const QString program = command.takeFirst();
    // Started from the desktop: the program the entry names, with the file as the entry gives it,
    // from a folder that is not the file's.
    QProcessEnvironment env = startFilesEnv(dir.path(), display);
    appLanOnLoopback(env);
    app.setProcessEnvironment(env);
    app.setWorkingDirectory(QDir::rootPath());
    app.start(program, command);
    ASSERT_TRUE(app.waitForStarted(10000)) << program.toStdString();
    ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    QString p = startFilesWaitPlay(hand, app, one);
    EXPECT_TRUE(startFilesPlaying(one).match(p).hasMatch()) << exec.toStdString() << " " << p.toStdString();

    QStringList again = desktopExecFor(exec, two);
    again.removeFirst();
    ASSERT_TRUE(startFilesSecondLaunch(dir.path(), display, program, again, QDir::rootPath()));
    p = startFilesWaitPlay(hand, app, two);
    EXPECT_TRUE(startFilesPlaying(two).match(p).hasMatch()) << p.toStdString();
    appQuit(app);
}

// `sonvia "sonvia://play/?filename=…"` plays the link's song, not the song saved at the last exit.
TEST_F(StartFilesEndToEnd, PlayLinkItStartsWithPlays)
{
    const QString saved = song(u"saved.mp3"_s);
    const QString linked = song(u"linked.mp3"_s, 550);
    ASSERT_FALSE(linked.isEmpty());
    appFirstRunDone(home);
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        const SongEntity_c last(u"saved"_s, QString(), {MySrc_c(saved, info)}, 7);
        PlaylistEntity_c list = PlaylistPid_e::createPlaylist_Temp();
        list.setSongs(QList<SongEntity_c>{last});
        // The list and the song saved at the last exit.
        putRows({{1100002, list.toJsonStr_noSong()}, {1120001, last.toJsonStr()}}, list.song);
    }
    const QString link = u"sonvia://play/?filename="_s + QString::fromUtf8(QUrl::toPercentEncoding(linked));
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {link})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const QString p = startFilesWaitPlay(hand, app, linked);
    EXPECT_TRUE(startFilesPlaying(linked).match(p).hasMatch()) << p.toStdString();
    appQuit(app);
}

// The library holds a song as an older build's scan stored it (the first scanned song kept the
// probe's sid 1000000); a song tapped there is marked as playing; a video dropped on the window
// plays and the library's song is no longer marked.
TEST_F(StartFilesEndToEnd, DroppedVideoPlaysAndTheLibraryDoesNotMarkItsSong)
{
    MediaSpec spec;
    spec.fileName = u"晴天.mp3"_s;
    spec.seconds = 30.0;
    spec.tags = {{u"title"_s, u"晴天"_s}, {u"artist"_s, u"歌手"_s}};
    const QString sunny = makeMedia(music + u"/library"_s, spec);
    MediaSpec videoSpec;
    videoSpec.fileName = u"video.mp4"_s;
    videoSpec.seconds = 30;
    videoSpec.video = true;
    const QString video = makeMedia(music, videoSpec);
    ASSERT_FALSE(sunny.isEmpty());
    ASSERT_FALSE(video.isEmpty());
    appFirstRunDone(home);
    putRows({{1200015, u"/songs/local"_s}}); // start on the library page
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->fileName = u"晴天.mp3"_s;
        const SongEntity_c stored(u"晴天"_s, u"歌手"_s, {MySrc_c(sunny, info)}, 1000000);
        SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
        QCoro::waitFor(LocalSongEntityDB::saveLocalSonglist({stored}));
        SnvDataBase::closeForTests();
    }
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // A click on the song plays it, and its row is marked.
    ASSERT_TRUE(hand.click(u"晴天"_s, 20000)) << hand.texts().toStdString();
    QString p = startFilesWaitPlay(hand, app, sunny);
    ASSERT_TRUE(startFilesPlaying(sunny).match(p).hasMatch()) << p.toStdString();
    QString marked = startFilesPoll(hand, app, u"localsongs marked"_s, u"localsongs "_s,
                                    QRegularExpression(u"^localsongs marked=0$"_s), 10000);
    ASSERT_EQ(marked.toStdString(), "localsongs marked=0");

    // The video dropped on the middle of the window plays by itself.
    EXPECT_EQ(hand.dropUris({video}, userWindowRect(hand).center()).toStdString(), "copy");
    p = startFilesWaitPlay(hand, app, video);
    EXPECT_TRUE(startFilesPlaying(video).match(p).hasMatch()) << p.toStdString();
    marked = startFilesPoll(hand, app, u"localsongs marked"_s, u"localsongs "_s,
                            QRegularExpression(u"^localsongs marked=none$"_s), 10000);
    EXPECT_EQ(marked.toStdString(), "localsongs marked=none");
    // ... and stays so.
    QThread::msleep(1500);
    EXPECT_EQ(hand.ask(u"localsongs marked"_s, u"localsongs "_s).toStdString(), "localsongs marked=none");
    appQuit(app);
}

// HOME/Documents/sonvia is a file: the database cannot open and the error screen shows. Closing
// it ends the process; once the file is gone the next launch shows the program's window.
TEST_F(StartFilesEndToEnd, ClosingTheErrorScreenEndsTheProcess)
{
    const QString blocker = dir.writeFile(u"home/Documents/sonvia"_s, "not a folder");
    ASSERT_TRUE(appLaunchOn(app, dir.path(), display));
    ASSERT_EQ(waitLine(app, u"error "_s, 60000), u"error _runMain"_s) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const auto title = hand.find(u"异常(Error)-_runMain"_s, 20000);
    ASSERT_TRUE(title.has_value()) << hand.texts().toStdString();
    ASSERT_TRUE(hand.closeWindowAt(*title));
    ASSERT_TRUE(sonvia::test::ended(app, 20000)) << "the process goes on without a window";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    ASSERT_TRUE(QFile::remove(blocker));
    appFirstRunDone(home);
    QProcess next;
    ASSERT_TRUE(appStartOn(next, dir.path(), display)) << next.readAllStandardError().toStdString();
    UserHand nextHand(next, display);
    const QString window = nextHand.ask(u"ui window"_s, u"ui window"_s);
    static const QRegularExpression shown(u"^ui window -?\\d+ -?\\d+ [1-9]\\d* [1-9]\\d* "_s);
    EXPECT_TRUE(shown.match(window).hasMatch()) << window.toStdString();
    appQuit(next);
}
