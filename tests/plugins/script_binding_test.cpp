// Automatic tasks bound by the running playlist store against the real player (libmpv, ao=null,
// generated media): the order of the Init and Dispose reports, when each condition counts as met,
// what the works change, and what runs before the manager's streams exist.

#include "core/my_store.h"
#include "core/system/app_hooks.h"
#include "data/db_managers.h"
#include "library/play_mode.h"
#include "lists/lists_asks.h"
#include "library/playlist_store.h"
#include "playback/my_player_mpvlink.h"
#include "plugins/script_entity.h"
#include "plugins/script_install.h"
#include "plugins/script_manager.h"
#include "support/db_fixture.h"
#include "support/db_row_hooks.h"
#include "support/media_files.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QTest>

#include <gtest/gtest.h>

// Plays songs through the playlist store and judges whether an automatic task ran by what it
// leaves behind, mostly the store's play mode. The fixture joins store, player, script manager and
// database through process-wide hooks and instances, so teardown has to undo those links before
// the next test. A test builds songs and lists that carry sets of conditions and works, and makes
// one current through the store. It then checks at once for effects due before that call returns,
// or runs the event loop until effects that follow the player's state show up.
void snvInstall_library();

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The data defaults to an empty object, so a condition without a parameter needs only its type.
// Seek is the one here that passes data.
ScriptConditionPtr cond(ScriptConditionType_e t, JsonNode_c data = JsonNode_c::object())
{
    return std::make_shared<ScriptCondition_c>(t, std::move(data));
}

ScriptWorkPtr work(ScriptWorkType_e t, JsonNode_c data = JsonNode_c::object())
{
    return std::make_shared<ScriptWork_c>(t, std::move(data));
}

// A work that switches the play mode at once: the tests read it to see whether a task ran.
ScriptWorkPtr modeWork(MyPlayMode_e mode)
{
    // The mode travels as its number under playLoopModel. The last test writes such numbers by
    // hand: 3 there gives Only.
    return work(ScriptWorkType_e::PlayLoopModel, JsonNode_c::object({{u"playLoopModel"_s, MyPlayMode_c::toCode(mode)}}));
}

// Wraps a single task: one item whose conditions must all have been met before its works run.
// Tests that need two independent tasks in a set append the items themselves.
std::shared_ptr<ScriptEntity_c> setOf(ScriptType_e type, QList<ScriptConditionPtr> conditions, QList<ScriptWorkPtr> works)
{
    auto s = std::make_shared<ScriptEntity_c>();
    s->list.append(std::make_shared<ScriptItem_c>(type, std::move(conditions), std::move(works)));
    return s;
}

// Store, player and database are made anew for each test, while the script manager is shared by
// the process and is put back with resetForTest.
class ScriptBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here leaves db, store and player unset. GoogleTest still calls TearDown after a
        // skip, which is why it checks the pointers before using them.
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg missing";
        db.emplace();
        AppHooks_c::install(&hooks);
        // The automatic-task plugin is installed and on.
        ListsAsks::enableScript.install([] { return true; });
        store = std::make_unique<PlaylistStore>();
        MyStore::put(store.get());
        // Kept as the concrete type just long enough to call initPlayer; the tests use the base
        // pointer. The null outputs let mpv play without a sound device or a window.
        auto *p = new MyPlayerMpvlink_c(false, {{u"ao"_s, u"null"_s}, {u"vo"_s, u"null"_s}});
        p->initPlayer();
        player = p;
        MyMediaPlayer_c::setInstance(player);
        snvInstall_library();
        static bool installed = false;
        // SetUp runs for each test, but the static flag lets installScripts run once per process.
        // The tests therefore rely on what it installs outlasting resetForTest.
        if (!installed) {
            installScripts();
            installed = true;
        }
        store->onInit();
        // Waits for the manager to finish starting, because its two report streams are watched
        // further down.
        runTask(SnvScriptManager::to().initDo());
        // Thirty seconds is long enough that a track does not end during the short settles, and it
        // leaves room for the seek to 20000 in the last test.
        a = makeMedia(tmp.path(), {u"a.mp3"_s, 30.0, 440});
        b = makeMedia(tmp.path(), {u"b.mp3"_s, 30.0, 660});
        // A failed assertion in SetUp skips the test body, so no test goes on with a missing media
        // file.
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        // Both watchers append to the same list, so reports keeps the order of disposals and inits
        // relative to each other. They capture the fixture and must not outlive it.
        m_subs << SnvScriptManager::to().initStream->watch([this](const ScriptType_e &t) { reports << u"init:"_s + typeName(t); }, false);
        m_subs << SnvScriptManager::to().disposeStream->watch([this](const ScriptType_e &t) { reports << u"dispose:"_s + typeName(t); },
                                                              false);
    }
    void TearDown() override
    {
        // The watchers go first, so that nothing set off by the rest of the teardown is meant to
        // land in reports.
        m_subs = StreamzqSubscriptions_c();
        SnvScriptManager::to().resetForTest();
        if (player) {
            // The player is stopped while it is still the shared instance. That pointer is then
            // cleared before the delete, so it never refers to a destroyed player.
            runTask(player->stop());
            MyMediaPlayer_c::setInstance(nullptr);
            delete player;
            player = nullptr;
        }
        if (store) {
            // Withdrawn from the registry before it is destroyed, for the same reason as the
            // player.
            MyStore::forget<PlaylistStore>();
            store.reset();
        }
        // The hooks object is a member of the fixture and dies with it, so the global pointer to
        // it has to be cleared here.
        AppHooks_c::install(nullptr);
        ListsAsks::enableScript.reset();
        // Closed last, after the store and the player are gone.
        db.reset();
    }
    static QString typeName(ScriptType_e t) { return t == ScriptType_e::Song ? u"song"_s : (t == ScriptType_e::Playlist ? u"list"_s : u"other"_s); }
    static SongEntity_c song(qint64 sid, const QString &path, std::shared_ptr<ScriptEntity_c> set = nullptr)
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        SongEntity_c s(u"s%1"_s.arg(sid), QString(), {MySrc_c(path, info)}, sid);
        s.script = std::move(set);
        return s;
    }
    PlaylistEntity_c list(qint64 pid, QList<SongEntity_c> songs, std::shared_ptr<ScriptEntity_c> set = nullptr)
    {
        PlaylistEntity_c l;
        l.pid = pid;
        l.type = 101;
        l.state = 200;
        l.access = 200;
        l.name = u"list%1"_s.arg(pid);
        l.setSongs(songs);
        l.script = std::move(set);
        return l;
    }
    // Blocks until the store's task is done and returns its result. True does not mean that sound
    // has started: tests that need that wait for the Play state afterwards. The index must be
    // valid for the list.
    bool play(const PlaylistEntity_c &l, int index) { return runTask(store->play_ssong(l, l.song[index], false)); }
    // Returns as soon as the state matches, even if it already did before the call, and gives up
    // after 15 seconds.
    bool waitState(SnvPlayState_e s) { return QTest::qWaitFor([&] { return player->state.value() == s; }, 15000); }
    // Also passes at once when the mode is already the wanted one. Tests therefore set Order, or
    // use a different mode per task, so that a wait proves a fresh run.
    bool waitMode(MyPlayMode_e m) { return QTest::qWaitFor([&] { return store->playModel == m; }, 15000); }
    // Lets the event loop run a while (for "nothing more happens").
    static void settle() { QTest::qWait(600); }

    // Declared first and so destroyed last, after the members that may still use files in it.
    TempDataDir tmp;
    std::optional<TempDatabase> db;
    DbRowHooks hooks;
    std::unique_ptr<PlaylistStore> store;
    // Owned by the fixture through a raw pointer; TearDown deletes it.
    MyMediaPlayer_c *player = nullptr;
    QString a, b;
    // Collects entries such as "init:song" in the order they arrive. Tests clear it between steps
    // to compare one step at a time.
    QStringList reports;

private:
    StreamzqSubscriptions_c m_subs;
};

TEST_F(ScriptBindingTest, SongChangeRebindsTheListThenTheSong)
{
    // Neither the list nor its songs carry a set, yet reports are expected: they mark the change
    // of what is current, not the running of a task.
    const PlaylistEntity_c first = list(201, {song(1, a), song(2, b)});
    ASSERT_TRUE(play(first, 0));
    // No dispose entries, since nothing was bound before the first play.
    EXPECT_EQ(reports, (QStringList{u"init:list"_s, u"init:song"_s}));
    reports.clear();

    // Another song of the same list: the list stays bound.
    ASSERT_TRUE(play(first, 1));
    EXPECT_EQ(reports, (QStringList{u"dispose:song"_s, u"init:song"_s}));
    reports.clear();

    // A song of another list: the list is rebound when it is made current, then the song.
    const PlaylistEntity_c second = list(202, {song(3, a)});
    ASSERT_TRUE(play(second, 0));
    // The list pair is complete before the song pair begins, so the old song is still bound while
    // the new list is being set up.
    EXPECT_EQ(reports, (QStringList{u"dispose:list"_s, u"init:list"_s, u"dispose:song"_s, u"init:song"_s}));
}

TEST_F(ScriptBindingTest, InitAndDisposeTasksRunForTheirOwnSongAndList)
{
    // Song task with Init: runs when its song is made current, before playback starts.
    auto initSet = setOf(ScriptType_e::Song, {cond(ScriptConditionType_e::Init)}, {modeWork(MyPlayMode_e::Only)});
    const PlaylistEntity_c l = list(203, {song(1, a, initSet), song(2, b)});
    ASSERT_TRUE(play(l, 0));
    // Checked without waiting: the Init work has to be done by the time play returns.
    EXPECT_EQ(store->playModel, MyPlayMode_e::Only);
    store->setPlayModel(MyPlayMode_e::Order);

    // Song task with Dispose: runs when another song is made current.
    auto disposeSet = setOf(ScriptType_e::Song, {cond(ScriptConditionType_e::Dispose)}, {modeWork(MyPlayMode_e::RealRand)});
    // Same list and song numbers as before but another set. Playing it must replace the bound set,
    // or the Dispose task below would not be found.
    const PlaylistEntity_c l2 = list(203, {song(1, a, disposeSet), song(2, b)});
    ASSERT_TRUE(play(l2, 0));
    // Binding alone must not run a Dispose task, and Only here would mean that the earlier Init
    // set was still in use.
    EXPECT_EQ(store->playModel, MyPlayMode_e::Order);
    ASSERT_TRUE(play(l2, 1));
    EXPECT_EQ(store->playModel, MyPlayMode_e::RealRand);
    store->setPlayModel(MyPlayMode_e::Order);

    // Playlist tasks: Init when the list becomes current, Dispose when another replaces it.
    auto listSet = std::make_shared<ScriptEntity_c>();
    // The two tasks set different modes, so the mode read afterwards tells which of them ran.
    listSet->list << std::make_shared<ScriptItem_c>(ScriptType_e::Playlist, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::Init)},
                                                    QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::SimulateRand)})
                  << std::make_shared<ScriptItem_c>(ScriptType_e::Playlist, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::Dispose)},
                                                    QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::Only)});
    const PlaylistEntity_c withTasks = list(204, {song(5, a)}, listSet);
    ASSERT_TRUE(play(withTasks, 0));
    EXPECT_EQ(store->playModel, MyPlayMode_e::SimulateRand);
    const PlaylistEntity_c other = list(205, {song(6, b)});
    ASSERT_TRUE(play(other, 0));
    // The new list carries no tasks, so Only can come just from the outgoing list's Dispose task.
    EXPECT_EQ(store->playModel, MyPlayMode_e::Only);
}

// With the plugin off (removed, or never installed) neither a song's nor a list's tasks bind,
// whatever the list or song carries.
TEST_F(ScriptBindingTest, NothingBindsWhileThePluginIsOff)
{
    // Replaces the answer installed by SetUp; the manager was already started with the plugin on.
    ListsAsks::enableScript.install([] { return false; });
    auto set = std::make_shared<ScriptEntity_c>();
    set->list << std::make_shared<ScriptItem_c>(ScriptType_e::Song, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::StartPlay)},
                                                QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::Only)});
    auto listSet = std::make_shared<ScriptEntity_c>();
    listSet->list << std::make_shared<ScriptItem_c>(ScriptType_e::Playlist, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::StartPlay)},
                                                    QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::RealRand)});
    // Starts from a mode that neither task sets: a song task that ran would leave Only, a list
    // task RealRand.
    store->setPlayModel(MyPlayMode_e::Order);
    ASSERT_TRUE(play(list(207, {song(1, a, set)}, listSet), 0));
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    // StartPlay would be met around the change to Play, so the checks wait a little past it;
    // otherwise they could pass before a task had its chance.
    settle();
    EXPECT_FALSE(SnvScriptManager::to().songScript);
    EXPECT_FALSE(SnvScriptManager::to().playlistScript);
    EXPECT_EQ(store->playModel, MyPlayMode_e::Order);
}

TEST_F(ScriptBindingTest, SongStartPlayRunsOncePerBindingWhileEveryPlayRunsAtEachPlay)
{
    auto set = std::make_shared<ScriptEntity_c>();
    set->list << std::make_shared<ScriptItem_c>(ScriptType_e::Song, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::StartPlay)},
                                                QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::Only)});
    const PlaylistEntity_c l = list(206, {song(1, a, set)});
    ASSERT_TRUE(play(l, 0));
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    ASSERT_TRUE(waitMode(MyPlayMode_e::Only));
    // Put back to Order so that a second run at the resume below would show.
    store->setPlayModel(MyPlayMode_e::Order);
    runTask(player->pause());
    ASSERT_TRUE(waitState(SnvPlayState_e::Pause));
    runTask(player->play());
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    settle();
    EXPECT_EQ(store->playModel, MyPlayMode_e::Order) << "StartPlay of a song task is met once per binding";

    // Made current again: bound again, runs again.
    ASSERT_TRUE(play(l, 0));
    // Neither song nor list has changed, yet playing it through the store counts as a new binding,
    // unlike pause and resume on the player.
    ASSERT_TRUE(waitMode(MyPlayMode_e::Only));
    store->setPlayModel(MyPlayMode_e::Order);

    // EveryPlay and Pause: at each change to Play, at each change to Pause.
    auto every = std::make_shared<ScriptEntity_c>();
    // With one mode per task the expected sequence is RealRand, SimulateRandReflush, RealRand.
    // Each wait thus needs a real change, and no reset to Order is needed in between.
    every->list << std::make_shared<ScriptItem_c>(ScriptType_e::Song, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::EveryPlay)},
                                                  QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::RealRand)})
                << std::make_shared<ScriptItem_c>(ScriptType_e::Song, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::Pause)},
                                                  QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::SimulateRandReflush)});
    const PlaylistEntity_c l2 = list(206, {song(1, a, every)});
    ASSERT_TRUE(play(l2, 0));
    ASSERT_TRUE(waitMode(MyPlayMode_e::RealRand));
    runTask(player->pause());
    ASSERT_TRUE(waitMode(MyPlayMode_e::SimulateRandReflush));
    runTask(player->play());
    ASSERT_TRUE(waitMode(MyPlayMode_e::RealRand));
}

TEST_F(ScriptBindingTest, PlaylistStartPlayRunsAtTheFirstPlayOfEachNewSong)
{
    auto set = setOf(ScriptType_e::Playlist, {cond(ScriptConditionType_e::StartPlay)}, {modeWork(MyPlayMode_e::Only)});
    const PlaylistEntity_c l = list(207, {song(1, a), song(2, b)}, set);
    ASSERT_TRUE(play(l, 0));
    ASSERT_TRUE(waitMode(MyPlayMode_e::Only));
    store->setPlayModel(MyPlayMode_e::Order);
    runTask(player->pause());
    ASSERT_TRUE(waitState(SnvPlayState_e::Pause));
    runTask(player->play());
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    settle();
    EXPECT_EQ(store->playModel, MyPlayMode_e::Order) << "the same song playing again";
    // The list stays bound, but its StartPlay is met again by the first play of song 2. A song
    // task counts per binding instead.
    ASSERT_TRUE(play(l, 1));
    ASSERT_TRUE(waitMode(MyPlayMode_e::Only));
}

TEST_F(ScriptBindingTest, AllConditionsMustHaveBeenMetAndSeekZeroIsMetInTheFirstSecond)
{
    // Pause and EveryPlay: nothing runs until both have been met.
    auto both = setOf(ScriptType_e::Song, {cond(ScriptConditionType_e::Pause), cond(ScriptConditionType_e::EveryPlay)},
                      {modeWork(MyPlayMode_e::Only)});
    const PlaylistEntity_c l = list(208, {song(1, a, both)});
    ASSERT_TRUE(play(l, 0));
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    settle();
    // Playback has met EveryPlay but not Pause, so the works must not have run yet.
    EXPECT_EQ(store->playModel, MyPlayMode_e::Order);
    runTask(player->pause());
    ASSERT_TRUE(waitMode(MyPlayMode_e::Only)) << "both met: the pause report runs the works";
    store->setPlayModel(MyPlayMode_e::Order);
    runTask(player->play());
    ASSERT_TRUE(waitMode(MyPlayMode_e::Only)) << "flags stay set: every later report runs them";
    store->setPlayModel(MyPlayMode_e::Order);

    // A target of 0 is met by playback near the start, without any seek being made.
    auto seek = setOf(ScriptType_e::Song, {cond(ScriptConditionType_e::Seek, JsonNode_c::object({{u"seek"_s, 0}}))},
                      {modeWork(MyPlayMode_e::RealRand)});
    const PlaylistEntity_c l2 = list(209, {song(2, b, seek)});
    ASSERT_TRUE(play(l2, 0));
    ASSERT_TRUE(waitMode(MyPlayMode_e::RealRand));

    // A lone LockScreen condition never runs.
    store->setPlayModel(MyPlayMode_e::Order);
    auto lock = setOf(ScriptType_e::Song, {cond(ScriptConditionType_e::LockScreen)}, {modeWork(MyPlayMode_e::Only)});
    const PlaylistEntity_c l3 = list(210, {song(3, a, lock)});
    ASSERT_TRUE(play(l3, 0));
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));
    // Gives the task both a change to Play and a change to Pause before the mode is checked.
    runTask(player->pause());
    settle();
    EXPECT_EQ(store->playModel, MyPlayMode_e::Order);
}

TEST_F(ScriptBindingTest, BeforeTheManagerStartsInitNeverRunsButEveryPlayDoes)
{
    // Undoes the start made in SetUp, while the plugin stays on and the installed parts stay in
    // place.
    SnvScriptManager::to().resetForTest();
    auto set = std::make_shared<ScriptEntity_c>();
    set->list << std::make_shared<ScriptItem_c>(ScriptType_e::Song, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::Init)},
                                                QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::Only)})
              << std::make_shared<ScriptItem_c>(ScriptType_e::Song, QList<ScriptConditionPtr>{cond(ScriptConditionType_e::EveryPlay)},
                                                QList<ScriptWorkPtr>{modeWork(MyPlayMode_e::RealRand)});
    const PlaylistEntity_c l = list(211, {song(1, a, set)});
    ASSERT_TRUE(play(l, 0));
    // With a started manager the Init task would have left Only by now, as the earlier Init test
    // shows.
    EXPECT_EQ(store->playModel, MyPlayMode_e::Order);
    ASSERT_TRUE(waitMode(MyPlayMode_e::RealRand));
    // Playing a song with tasks must not start the manager as a side effect.
    EXPECT_FALSE(SnvScriptManager::to().isInit());
}

TEST_F(ScriptBindingTest, WorksChangeThePlayerAndIgnoreMistypedData)
{
    const PlaylistEntity_c l = list(212, {song(1, a)});
    ASSERT_TRUE(play(l, 0));
    ASSERT_TRUE(waitState(SnvPlayState_e::Play));

    // The work takes a percentage and the player reports a factor: 130 becomes 1.3, so values
    // above 100 are passed on.
    work(ScriptWorkType_e::SetVolume, JsonNode_c::object({{u"setVolume"_s, 130}}))->run();
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(player->volumeEvent.value(), 1.3); }, 5000)) << player->volumeEvent.value();

    work(ScriptWorkType_e::SetSpeed, JsonNode_c::object({{u"setSpeed"_s, 2}}))->run();
    // Run straight after the other speed work; the wait looks for this later value.
    work(ScriptWorkType_e::SetSpeed, JsonNode_c::object({{u"setSpeed"_s, 1.5}}))->run();
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(player->speedEvent.value(), 1.5); }, 5000)) << player->speedEvent.value();

    // The mode is Order from the start and must still read Order after 6, then Only after 3. Both
    // are read directly, so the work has to take effect inside run.
    work(ScriptWorkType_e::PlayLoopModel, JsonNode_c::object({{u"playLoopModel"_s, 6}}))->run();
    EXPECT_EQ(store->playModel, MyPlayMode_e::Order);
    work(ScriptWorkType_e::PlayLoopModel, JsonNode_c::object({{u"playLoopModel"_s, 3}}))->run();
    EXPECT_EQ(store->playModel, MyPlayMode_e::Only);

    work(ScriptWorkType_e::Seek, JsonNode_c::object({{u"seek"_s, 20000}}))->run();
    // Accepts anything from 19000 up, which allows the seek to land a little before its target.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->position.value() >= 19000; }, 10000)) << player->position.value();

    // Needs no data. Pausing first makes the Play work below cause a real state change.
    work(ScriptWorkType_e::Pause)->run();
    EXPECT_TRUE(waitState(SnvPlayState_e::Pause));
    work(ScriptWorkType_e::Play)->run();
    EXPECT_TRUE(waitState(SnvPlayState_e::Play));
}

} // namespace
