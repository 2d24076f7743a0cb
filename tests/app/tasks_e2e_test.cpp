// The real program on a user's desktop, the automatic-task plugin installed and a local playlist
// holding a song: the user opens the song's task sheet from its menu in the playlist, makes a task
// on the add page (every play → the volume at 37%, a notice), saves it with the song, and when the
// song plays its works change the volume and show the notice; after a restart the song still
// carries the task and it runs again.

#include "drive_steps.h"
#include "installed_plugins.h"
#include "local_playlist_home.h"
#include "user_app_test.h"

#include "data/src_infos.h"
#include "support/media_files.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kTasksList = u"任务歌单"_s;

// A home past its first run with the automatic-task plugin installed and one local playlist of
// `song` (also the library's song).
void tasksE2ePrepare(const QString &home, SongEntity_c song)
{
    appPrepareLocalPlaylist(home, {song}, {song}, kTasksList);
    appInstallPlugins(home, {{5, u"自动任务"_s, 10000}});
}

// The music tab's local playlists, the task list, its song at rest (the songs are tiles under the
// list's header: the user scrolls to them).
std::optional<QPoint> tasksE2eOpenSong(UserHand &hand)
{
    if (!userClick(hand, u"本地歌单"_s, 20000) || !userClick(hand, kTasksList, 20000) || !userReveal(hand, u"Task Song"_s))
        return std::nullopt;
    return userStill(hand, u"Task Song"_s);
}

// Polls "tasks <what>" until its line contains `wanted`; the last line.
QString tasksE2ePoll(UserHand &hand, const QString &what, const QString &wanted, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(u"tasks "_s + what, u"tasks "_s + what);
        if (line.contains(wanted))
            break;
        QThread::msleep(300);
    }
    return line;
}

// Taps the step button `role` of the value sheet until its value reads `value`, each tap once the
// value before has shown.
bool tasksE2eStepTo(UserHand &hand, const QString &role, int percentFrom, int step, int percentTo)
{
    for (int v = percentFrom; v != percentTo; v -= step) {
        if (!userClickRole(hand, u"scriptStepValue/"_s + role) || !userStill(hand, u"%1%"_s.arg(v - step)))
            return false;
    }
    return true;
}

using TasksEndToEnd = UserAppTest;

TEST_F(TasksEndToEnd, TaskMadeOnTheAddPageRunsWhenItsSongPlaysAndSurvivesARestart)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    const QString path = makeMedia(dir.path() + u"/music"_s, {.fileName = u"task_song.mp3"_s, .seconds = 20, .frequency = 500});
    ASSERT_FALSE(path.isEmpty());
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->duration = 20000;
    tasksE2ePrepare(dir.path() + u"/home"_s, SongEntity_c(u"Task Song"_s, u"E2E"_s, {MySrc_c(path, info)}, 1));

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The song's menu in the playlist opens its task sheet; its add button the add page.
    const auto row = tasksE2eOpenSong(hand);
    ASSERT_TRUE(row) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(*row, 3));
    ASSERT_TRUE(userReveal(hand, u"自动任务"_s) && userClick(hand, u"自动任务"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"scriptAdd"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/script/addscript"_s), u"route /script/addscript"_s) << hand.texts().toStdString();

    // If: every play.
    ASSERT_TRUE(userClickRole(hand, u"scriptAddCondition"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"选择条件"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"每一次播放"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"选择条件"_s)) << hand.texts().toStdString();
    // Then: the volume at 37% (six steps of 10, three of 1 down from 100%) and a notice.
    ASSERT_TRUE(driveRoleWhole(hand, u"scriptAddWork"_s) && userClickRole(hand, u"scriptAddWork"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"调整音量"_s, 2) && userClick(hand, u"调整音量"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"100%"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(tasksE2eStepTo(hand, u"subtract"_s, 100, 10, 40)) << hand.texts().toStdString();
    ASSERT_TRUE(tasksE2eStepTo(hand, u"subtract_circle"_s, 40, 1, 37)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"sheetConfirm"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"调整音量 37%"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(driveRoleWhole(hand, u"scriptAddWork"_s) && userClickRole(hand, u"scriptAddWork"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"发送通知"_s, 2) && userClick(hand, u"发送通知"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/global/textInput"_s), u"route /global/textInput"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"QLineEdit"_s) && hand.type(u"任务到了"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"  确定  "_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"发送通知 任务到了"_s)) << hand.texts().toStdString();

    // Created: the sheet lists the task; its confirmation saves it with the song.
    ASSERT_TRUE(driveRoleWhole(hand, u"scriptSubmit"_s) && userClickRole(hand, u"scriptSubmit"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"每一次播放"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"调整音量 37%, 发送通知 任务到了"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"sheetConfirm"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"添加自动任务"_s)) << hand.texts().toStdString();

    // A tap plays the song, which binds its set; the first Play runs the works.
    ASSERT_TRUE(userClick(hand, u"Task Song"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"任务到了"_s, 1000, 30000)) << hand.texts().toStdString();
    const QString ran = tasksE2ePoll(hand, u"state"_s, u"volume=37 snacks=任务到了"_s);
    EXPECT_TRUE(ran.startsWith(u"tasks state song=1 "_s)) << ran.toStdString();
    EXPECT_TRUE(ran.contains(u"volume=37 snacks=任务到了"_s)) << ran.toStdString();
    appQuit(app, 15000);

    // After a restart the song still carries the task, and playing it runs the works again.
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    const auto again = tasksE2eOpenSong(hand);
    ASSERT_TRUE(again && hand.clickAt(*again)) << hand.texts().toStdString();
    const QString ranAgain = tasksE2ePoll(hand, u"state"_s, u"snacks=任务到了"_s);
    EXPECT_TRUE(ranAgain.startsWith(u"tasks state song=1 "_s)) << ranAgain.toStdString();
    EXPECT_TRUE(ranAgain.contains(u"volume=37 snacks=任务到了"_s)) << ranAgain.toStdString();
}

} // namespace
