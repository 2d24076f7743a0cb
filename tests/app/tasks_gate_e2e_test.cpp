// The real program with the automatic-task plugin installed and a playlist whose song carries a
// task (starts playing → a notification): the song's task runs while the plugin is there; after
// the user removes the plugin in the plugin manager, playing the song again binds and runs nothing.

#include "app_process.h"
#include "installed_plugins.h"
#include "local_playlist_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/payload_entities.h"
#include "data/src_infos.h"
#include "plugins/script_entity.h"
#include "support/media_files.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kGateList = u"任务歌单"_s;
const QString kGateSnack = u"Task ran OK"_s;

// A home past its first run with the automatic-task plugin installed and one local playlist of `song`.
void gatePrepare(const QString &home, SongEntity_c song)
{
    appPrepareLocalPlaylist(home, {song}, {song}, kGateList);
    appInstallPlugins(home, {{5, u"自动任务"_s, 10000}});
}

// The "tasks state" line once it matches `re` (the last line either way).
QString gateState(UserHand &hand, const QRegularExpression &re, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(u"tasks state"_s, u"tasks state"_s);
        if (re.match(line).hasMatch())
            break;
        QThread::msleep(200);
    }
    return line;
}

bool gatePlaying(UserHand &hand, int ms = 40000)
{
    static const QRegularExpression re(u"^player state=Play pos=([1-9]\\d{3,}) "_s);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (re.match(hand.ask(u"player"_s, u"player "_s)).hasMatch())
            return true;
        QThread::msleep(200);
    }
    return false;
}

} // namespace

class TasksGateEndToEnd : public UserAppTest
{
};

TEST_F(TasksGateEndToEnd, ASongsTaskStopsRunningOnceTheTaskPluginIsRemoved)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    MediaSpec spec;
    spec.fileName = u"gate.mp3"_s;
    spec.seconds = 30.0;
    spec.frequency = 500;
    spec.tags = {{u"title"_s, u"Gate Tune"_s}, {u"artist"_s, u"E2E Band"_s}};
    const QString path = makeMedia(dir.path() + u"/music"_s, spec);
    ASSERT_FALSE(path.isEmpty());
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    info->duration = 30000;
    SongEntity_c song(u"Gate Tune"_s, u"E2E Band"_s, {MySrc_c(path, info)}, 1);
    auto set = std::make_shared<ScriptEntity_c>();
    set->list << std::make_shared<ScriptItem_c>(
        ScriptType_e::Song,
        QList<ScriptConditionPtr>{std::make_shared<ScriptCondition_c>(ScriptConditionType_e::EveryPlay, JsonNode_c::object())},
        QList<ScriptWorkPtr>{std::make_shared<ScriptWork_c>(ScriptWorkType_e::SendAppNotify,
                                                            JsonNode_c::object({{u"sendAppNotify"_s, kGateSnack}}))});
    song.script = set;
    gatePrepare(dir.path() + u"/home"_s, song);

    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // With the plugin: a tap on the song binds its task and the notification shows.
    ASSERT_TRUE(userClick(hand, u"本地歌单"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, kGateList, 20000)) << hand.texts().toStdString();
    // The songs are tiles under the list's header at this window: the user scrolls to them.
    ASSERT_TRUE(userReveal(hand, u"Gate Tune"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Gate Tune"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(gatePlaying(hand)) << hand.ask(u"player"_s, u"player "_s).toStdString();
    const QString ran = gateState(hand, QRegularExpression(u"^tasks state song=1 .*snacks=.*Task ran OK"_s));
    ASSERT_TRUE(ran.contains(kGateSnack)) << ran.toStdString();
    ASSERT_TRUE(hand.gone(kGateSnack, 20000)) << hand.texts().toStdString();

    // The user removes the plugin in the plugin manager.
    ASSERT_TRUE(userClickRole(hand, u"backArea"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"插件"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/manager"_s), u"route /plugins/manager"_s);
    // The manager's list sits in the middle of the window: the wheel turns there.
    const auto list = hand.find(u"Bilibili"_s);
    ASSERT_TRUE(list) << hand.texts().toStdString();
    for (int i = 0; i < 30 && !hand.find(u"移除"_s, 300); ++i)
        hand.wheel(*list + QPoint(150, 0), 3);
    ASSERT_TRUE(hand.find(u"移除"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"移除"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"确定移除插件?"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确定"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"确定移除插件?"_s, 15000)) << hand.texts().toStdString();
    const QString off = gateState(hand, QRegularExpression(u"^tasks state song=none "_s), 15000);
    EXPECT_TRUE(off.startsWith(u"tasks state song=none "_s)) << "the bound task stays after the removal: " << off.toStdString();

    // Back on the list, the song is played again: nothing is bound, nothing runs.
    ASSERT_TRUE(userClickRole(hand, u"backArea"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"backArea"_s)) << hand.texts().toStdString();
    // The side drawer the settings were opened from is still open: a key closes it.
    if (userStill(hand, u"夜间模式"_s, false, 3000)) {
        ASSERT_TRUE(hand.key(u"Escape"_s));
    }
    ASSERT_TRUE(userClick(hand, kGateList, 20000)) << hand.texts().toStdString();
    // The songs are tiles under the list's header at this window: the user scrolls to them.
    ASSERT_TRUE(userReveal(hand, u"Gate Tune"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"Gate Tune"_s)) << hand.texts().toStdString();
    QThread::msleep(3000);
    ASSERT_TRUE(gatePlaying(hand)) << hand.ask(u"player"_s, u"player "_s).toStdString();
    const QString after = hand.ask(u"tasks state"_s, u"tasks state"_s);
    EXPECT_TRUE(after.startsWith(u"tasks state song=none "_s)) << after.toStdString();
    EXPECT_FALSE(after.contains(kGateSnack)) << after.toStdString();
    EXPECT_FALSE(hand.shows(kGateSnack)) << hand.texts().toStdString();
}
