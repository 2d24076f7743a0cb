// The real program under the display server: a task is made on the add page from a library
// song's task sheet, saved with the song, and when the song plays its works change the volume and
// show a notice; after a restart the song still carries the task and it runs again.

#include "app_process.h"
#include "installed_plugins.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Sends `command` until its answer line (starting with `prefix`) contains `wanted`; the last line.
QString tasksE2ePoll(QProcess &app, const QString &command, const QString &prefix, const QString &wanted, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 5000);
        if (line.contains(wanted))
            return line;
        QThread::msleep(300);
    }
    return line;
}

void tasksE2eSay(QProcess &app, const QString &command)
{
    app.write((command + u'\n').toUtf8());
}

} // namespace

TEST(TasksEndToEnd, TaskMadeOnTheAddPageRunsWhenItsSongPlaysAndSurvivesARestart)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    // Tasks bind only while the automatic-task plugin is installed.
    appInstallPlugins(dir.path() + u"/home"_s, {{5, u"自动任务"_s, 10000}});
    const QString music = dir.path() + u"/music"_s;
    QDir().mkpath(music);
    MediaSpec spec = scannableSong(u"task_song.mp3"_s, {{u"title"_s, u"Task Song"_s}, {u"artist"_s, u"E2E"_s}});
    spec.seconds = 20.0;
    ASSERT_FALSE(makeMedia(music, spec).isEmpty());

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    tasksE2eSay(app, u"lists-scan "_s + music);
    ASSERT_EQ(waitLine(app, u"lists-scanned"_s, 90000), u"lists-scanned count=1"_s);
    EXPECT_EQ(tasksE2ePoll(app, u"tasks library"_s, u"tasks library"_s, u"count=1"_s), u"tasks library count=1 scripts=0"_s);

    // The song's task sheet, its add button, the add page with a condition and two works.
    tasksE2eSay(app, u"tasks sheet 0"_s);
    EXPECT_TRUE(waitLine(app, u"tasks sheet open"_s, 10000).startsWith(u"tasks sheet open"_s));
    EXPECT_EQ(tasksE2ePoll(app, u"tasks sheet-add"_s, u"tasks sheet-add"_s, u"tapped"_s, 10000), u"tasks sheet-add tapped"_s);
    EXPECT_EQ(tasksE2ePoll(app, u"tasks page-condition 101"_s, u"tasks page"_s, u"rows=1"_s, 10000), u"tasks page-condition rows=1"_s);
    tasksE2eSay(app, u"tasks page-work 141 {\"setVolume\":37}"_s);
    EXPECT_EQ(waitLine(app, u"tasks page-work"_s, 10000), u"tasks page-work rows=1"_s);
    tasksE2eSay(app, u"tasks page-work 130 {\"sendAppNotify\":\"任务到了\"}"_s);
    EXPECT_EQ(waitLine(app, u"tasks page-work"_s, 10000), u"tasks page-work rows=2"_s);
    tasksE2eSay(app, u"tasks submit"_s);
    EXPECT_EQ(waitLine(app, u"tasks submit"_s, 10000), u"tasks submit tapped"_s);
    EXPECT_EQ(tasksE2ePoll(app, u"tasks sheet-rows"_s, u"tasks sheet-rows"_s, u"n=1"_s, 10000),
              u"tasks sheet-rows n=1 每一次播放 => 调整音量 37%, 发送通知 任务到了"_s);
    tasksE2eSay(app, u"tasks sheet-confirm"_s);
    EXPECT_EQ(waitLine(app, u"tasks saved"_s, 10000), u"tasks saved count=1"_s);
    EXPECT_EQ(waitLine(app, u"tasks sheet closed"_s, 10000), u"tasks sheet closed"_s);
    EXPECT_EQ(tasksE2ePoll(app, u"tasks library"_s, u"tasks library"_s, u"scripts=1"_s), u"tasks library count=1 scripts=1"_s);

    // Playing the song binds its set; the first Play runs the works.
    tasksE2eSay(app, u"tasks play 0"_s);
    EXPECT_EQ(waitLine(app, u"tasks play"_s, 10000), u"tasks play Task Song"_s);
    const QString ran = tasksE2ePoll(app, u"tasks state"_s, u"tasks state"_s, u"volume=37 snacks=任务到了"_s);
    EXPECT_TRUE(ran.startsWith(u"tasks state song=1 "_s)) << ran.toStdString();
    EXPECT_TRUE(ran.contains(u"volume=37 snacks=任务到了"_s)) << ran.toStdString();
    appQuit(app, 15000);

    // After a restart the song still carries the task, and playing it runs the works again.
    QProcess again;
    ASSERT_TRUE(appStart(again, dir.path())) << again.readAllStandardError().toStdString();
    EXPECT_EQ(tasksE2ePoll(again, u"tasks library"_s, u"tasks library"_s, u"scripts=1"_s), u"tasks library count=1 scripts=1"_s);
    tasksE2eSay(again, u"tasks play 0"_s);
    EXPECT_EQ(waitLine(again, u"tasks play"_s, 10000), u"tasks play Task Song"_s);
    const QString ranAgain = tasksE2ePoll(again, u"tasks state"_s, u"tasks state"_s, u"snacks=任务到了"_s);
    EXPECT_TRUE(ranAgain.startsWith(u"tasks state song=1 "_s)) << ranAgain.toStdString();
    EXPECT_TRUE(ranAgain.contains(u"volume=37 snacks=任务到了"_s)) << ranAgain.toStdString();
    appQuit(again, 15000);
}
