/*
 * Starts the real application as a child process and talks to it over its standard streams. Each
 * test gives it a temporary data folder, a private runtime folder and the offscreen platform, with
 * the automation switch set so that it prints lines the test can wait for. One test plays a file
 * from the command line and quits in the normal way; the other makes the start fail and reads the
 * error line.
 */
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A database that has seen its first run (no welcome dialog).
void markFirstRunDone(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    auto put = []() -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(std::nullopt, 1200000));
    };
    QCoro::waitFor(put());
    // This process must let go of the database before the application is started on the same data.
    SnvDataBase::closeForTests();
}

using sonvia::test::waitLine;

// `sonvia song.mp3`: the file given on the command line becomes the player's source and plays.
TEST(StartWithFiles, CommandLineFileIsPlayed)
{
    if (!sonvia::test::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    sonvia::test::TempDataDir dir;
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    // XDG_RUNTIME_DIR has to be accessible to its owner alone, and Qt complains about wider
    // permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString song = sonvia::test::makeMedia(dir.path(), {.fileName = u"tone.mp3"_s, .seconds = 3});
    ASSERT_FALSE(song.isEmpty());
    markFirstRunDone(dir.path() + u"/home"_s);

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), {song});
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();
    QString src;
    QElapsedTimer t;
    t.start();
    // The position must begin with a digit from 1 to 9, so pos=0 does not match: playback has to
    // have moved on, not just been requested. The path is escaped because its dots would match any
    // character.
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(QRegularExpression::escape(song)));
    // The state is printed only on request, so ask again until it matches or 20 seconds have
    // passed; src keeps the last answer for the failure message.
    while (!playing.match(src).hasMatch() && t.elapsed() < 20000) {
        app.write("player\n");
        src = waitLine(app, u"player "_s, 2000);
    }
    EXPECT_TRUE(playing.match(src).hasMatch()) << src.toStdString();
    // Quits through the tray entry, so that the exit code below is that of an orderly end. The
    // label is not ASCII and is sent as UTF-8.
    app.write(QStringLiteral("tray 退出Sonvia\n").toUtf8());
    ASSERT_TRUE(app.waitForFinished(15000));
    EXPECT_EQ(app.exitCode(), 0);
}

} // namespace

namespace {

// A start step that throws shows the error screen naming the step instead of the application.
TEST(FatalErrorScreen, FailedStoreConstructionNamesTheStep)
{
    sonvia::test::TempDataDir dir;
    const QString runtime = dir.path() + u"/run"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The documents folder is a file: the database cannot open.
    dir.writeFile(u"home/Documents/sonvia"_s, "not a folder");

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
    app.setProcessEnvironment(env);
    app.start(QString::fromUtf8(SONVIA_EXE), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    EXPECT_EQ(waitLine(app, u"error "_s, 60000), u"error _runMain"_s);
    // Nothing here asks the application to quit, so it is killed, then waited for before its data
    // folder is removed.
    app.kill();
    app.waitForFinished(10000);
}

} // namespace
