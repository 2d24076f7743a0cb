/*
 * Tests the last part of the program's start: the ready phases, the work held back until the first
 * frame, the delayed greeting, the choice between playing and pausing, and the page startRoute()
 * opens. The plain tests register steps or providers, and where time matters they move a manual
 * clock. The StartRoute tests write rows to a database, load the stores from them and check the
 * routes opened and the rows left behind. Steps, launch state, tab index and registered stores are
 * static and would carry over into the next test unless put back.
 */
#include "route_host.h"
#include "core/app_modules.h"
#include "core/loop_clock.h"
#include "data/history_entities.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/theme_store_rows.h"
#include "overlay/lyric_style_rows.h"
#include "shell/app_state.h"
#include "shell/first_frame.h"
#include "shell/global_store.h"
#include "shell/route_middlewares.h"
#include "shell/setting_store.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"
#include "shell/tabs_page.h"
#include "shell/theme_store.h"
#include "playlist_probe.h"
#include "store_fixture.h"
#include "support/ui_events.h"

#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "shell/main_window.h"
#include "shell/shell_services.h"

#include <QStackedWidget>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The ready step runs the phases in their order; the steps of one phase run together (a later
// phase waits for all of them); a step that throws is logged and the others go on.
TEST(ReadyStep, PhasesRunInOrderTogetherWithinAPhaseAndPastAFailure)
{
    // With the manual clock the slow step below wakes only on advance(), so the state halfway
    // through a phase can be checked.
    ManualLoopClockGuard_c clock;
    MyAppState::resetForTest();
    SnvAppModules_c::resetForTest();
    QStringList seen;
    // Makes a step that notes its name and finishes at once. The name is captured by value because
    // the step runs long after this call has returned.
    auto record = [&seen](const QString &name) {
        return [&seen, name]() -> QCoro::Task<> {
            seen << name;
            co_return;
        };
    };
    // Registered out of order, as modules installed lowest first would.
    SnvAppModules_c::addStep(SnvPhase_e::ReadyCacheTrim, u"last"_s, record(u"last"_s));
    SnvAppModules_c::addStep(SnvPhase_e::ReadyPlaylist, u"after"_s, record(u"after"_s));
    SnvAppModules_c::addStep(SnvPhase_e::ReadyStores, u"slow"_s, [&seen]() -> QCoro::Task<> {
        seen << u"slow begins"_s;
        co_await LoopSleep_c(std::chrono::milliseconds(100));
        seen << u"slow ends"_s;
    });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyStores, u"failing"_s, []() -> QCoro::Task<> {
        throw std::runtime_error("step failed");
        // Never reached, but it makes the lambda a coroutine: the exception is then kept in the
        // task and thrown where that is awaited, not at the call.
        co_return;
    });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyStores, u"quick"_s, record(u"quick"_s));
    SnvAppModules_c::addStep(SnvPhase_e::ReadyLog, u"first"_s, record(u"first"_s));
    // A phase before the ready step is not part of it.
    SnvAppModules_c::addStep(SnvPhase_e::AppStart, u"start"_s, record(u"start"_s));
    {
        MyAppState state;
        auto ready = state.onInitAppLast();
        // The call has already run up to the sleep. "quick" ran although "slow", registered before
        // it, is still waiting and "failing" has thrown; "after" belongs to a later phase and has
        // to wait.
        EXPECT_EQ(seen, (QStringList{u"first"_s, u"slow begins"_s, u"quick"_s}));
        // Waking the sleeper also carries the remaining phases through to the end within this
        // call, so the list is complete before the task is awaited.
        clock.clock.advance(100);
        EXPECT_EQ(seen, (QStringList{u"first"_s, u"slow begins"_s, u"quick"_s, u"slow ends"_s, u"after"_s, u"last"_s}));
        QCoro::waitFor(std::move(ready));
        // Once only.
        seen.clear();
        // A second call must finish without running any step again.
        QCoro::waitFor(state.onInitAppLast());
        EXPECT_TRUE(seen.isEmpty());
    }
    SnvAppModules_c::resetForTest();
    MyAppState::resetForTest();
}

// What the first frame does not show waits for it, not for the ready phases: the
// FirstFrameShown phase and the work handed to SnvFirstFrame_c run once, at the first frame;
// work handed over later runs at once.
TEST(ReadyStep, WorkAfterTheFirstFrameRunsOnceAtIt)
{
    ManualLoopClockGuard_c clock;
    MyAppState::resetForTest();
    SnvAppModules_c::resetForTest();
    SnvFirstFrame_c::resetForTest();
    QStringList seen;
    SnvAppModules_c::addStep(SnvPhase_e::FirstFrameShown, u"server"_s, [&seen]() -> QCoro::Task<> {
        seen << u"server"_s;
        co_return;
    });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyLateData, u"late"_s, [&seen]() -> QCoro::Task<> {
        seen << u"late"_s;
        co_return;
    });
    // Handed over before the first frame, so it is held until reached() is called.
    SnvFirstFrame_c::after([&seen] { seen << u"entry"_s; });
    {
        MyAppState state;
        QCoro::waitFor(state.onInitAppLast());
        // All ready phases are over, yet neither the held work nor the FirstFrameShown step has
        // run.
        EXPECT_EQ(seen, QStringList{u"late"_s});
        SnvFirstFrame_c::reached();
        // The work handed over comes before the steps of the phase.
        EXPECT_EQ(seen, (QStringList{u"late"_s, u"entry"_s, u"server"_s}));
        SnvFirstFrame_c::reached();
        SnvFirstFrame_c::after([&seen] { seen << u"later"_s; });
        EXPECT_EQ(seen, (QStringList{u"late"_s, u"entry"_s, u"server"_s, u"later"_s}));
    }
    SnvFirstFrame_c::resetForTest();
    SnvAppModules_c::resetForTest();
    MyAppState::resetForTest();
}

TEST(ReadyStep, GreetingTipOneSecondLaterWhenThePluginIsOn)
{
    ManualLoopClockGuard_c clock;
    bool pluginOn = false;
    int tips = 0;
    SnvProviderGuard_c<bool()> enabled(ShellAsks::helloMRVEnabled, [&] { return pluginOn; });
    SnvProviderGuard_c<QCoro::Task<>()> tip(ShellAsks::helloMRVShowTip, [&]() -> QCoro::Task<> {
        ++tips;
        co_return;
    });
    MyAppState state;
    // The off round comes first so that `tips` is still 0 when the on round checks it just before
    // the delay ends.
    for (bool on : {false, true}) {
        pluginOn = on;
        state.scheduleHelloTip();
        // One millisecond short of the delay; the next advance(1) lands exactly on it.
        clock.clock.advance(MyAppState::helloTipDelayMs - 1);
        EXPECT_EQ(tips, 0);
        clock.clock.advance(1);
        EXPECT_EQ(tips, on ? 1 : 0);
    }
}

TEST(ReadyStep, PlaybackAtStart)
{
    using P = MyAppState::StartPlay_e;
    struct Case
    {
        bool files, source, restored, autoPlay;
        P want;
    };
    // Given files decide first and lead to Nothing. Without them an unrestored song also gives
    // Nothing, and a restored one plays only with both a source and auto-start: {false, true,
    // true, false} has the source but not auto-start, so it pauses.
    const QList<Case> cases = {
        {true, true, true, true, P::Nothing},   // files given: they play by themselves, unpaused
        {true, false, false, false, P::Nothing},
        {false, false, true, true, P::Pause},   // no source: paused even with auto-start, no toast
        {false, true, true, true, P::Play},
        {false, true, true, false, P::Pause},
        {false, true, false, true, P::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyAppState::startPlayAction(c.files, c.source, c.restored, c.autoPlay), c.want)
            << c.files << c.source << c.restored << c.autoPlay;
}

// A database with stored rows, the settings and theme stores registered and loaded, and the route
// table on a navigator.
class StartRoute : public StoreRowsFixture
{
protected:
    void SetUp() override
    {
        StoreRowsFixture::SetUp();
        nav = attachRouteTable(host);
        // Starts on tab 1 so that a start page which selects tab 0 can be told from one that
        // leaves the tab alone.
        TabsPage::currentIndex().setValue(1);
    }
    void TearDown() override
    {
        // The members own the stores and the registry was given plain pointers, so the entries go
        // before the objects do.
        MyStore::forget<SettingStore>();
        MyStore::forget<ThemeStore>();
        setting.reset();
        theme.reset();
        detachRouteTable(nav);
        StoreRowsFixture::TearDown();
    }
    // Loads the stores from the rows, then runs the first-page step.
    void start()
    {
        // Assigning here destroys the stores of an earlier start(), so a test that calls it in a
        // loop forgets the registered ones at the end of each round.
        setting.reset(SettingStore::buildInstance());
        theme.reset(ThemeStore::buildInstance(true));
        MyStore::put(setting.get());
        MyStore::put(theme.get());
        run([this] { return theme->initDo(); });
        run([this] { return setting->initDo(); });
        // startRoute() is not handed the stores, so both are registered and loaded by now. The
        // database rows must therefore be written before start() is called.
        run([] { return MyAppState::startRoute(); });
        settle();
    }
    // Writes the rows of a program that has been started before: the marker, which keeps the
    // first-run dialog away, and the last build if one is given. With nullopt an existing build
    // row is left as it is, not removed.
    void seenBefore(const std::optional<QString> &lastBuild)
    {
        put(SettingStore::firstRunKey, u"1"_s);
        if (lastBuild)
            put(SettingStore::lastVersionKey, *lastBuild);
    }
    static int historyRows() { return int(SnvDataBase::historySong->findAllSync().size()); }

    QStackedWidget host;
    MyNavigator_c *nav = nullptr;
    std::unique_ptr<SettingStore> setting;
    std::unique_ptr<ThemeStore> theme;
    int newFuture = 0;
    // Counts the requests to show the news. Declared after `newFuture`, so the provider is gone
    // before the counter it writes to.
    SnvProviderGuard_c<void()> news{ShellAsks::helloShowNewFuture, [this] { ++newFuture; }};
};

TEST_F(StartRoute, UpgradeStepsByTheLastStartedBuild)
{
    struct Case
    {
        QString lastBuild;
        bool historyCleared, lyricStyleReset;
    };
    // The builds sit around the limits: 7800 loses the history and the lyric style, 7805 only the
    // lyric style, 7806 and 7905 neither. The limit for the style thus lies between 7805 and 7806.
    const QList<Case> cases = {
        {u"7800"_s, true, true},
        {u"7805"_s, false, true},
        {u"7806"_s, false, false},
        {u"7905"_s, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lastBuild.toStdString());
        HistorySongEntityDB h;
        h.count = 3;
        SnvDataBase::historySong->setSync(h);
        // Size 40 and not bold differ from the reset style, which has size 90 and is bold, so a
        // reset and a kept row cannot be confused.
        MyLyricScrollStyle_c small;
        small.fontSize = 40;
        small.isBlod = false;
        put(MyLyricStyleRows_c::scrollKey, small.toJsonStr());
        put(MyThemeStoreRows_c::animatedLevelKey, u"10"_s);
        seenBefore(c.lastBuild);
        newFuture = 0;
        start();
        EXPECT_EQ(historyRows() == 0, c.historyCleared);
        EXPECT_EQ(theme->lyricScrollStyle.fontSize == 90, c.lyricStyleReset);
        EXPECT_EQ(theme->lyricScrollStyle.isBlod, c.lyricStyleReset);
        // The reset style is the default one: its row goes.
        EXPECT_EQ(hasRow(MyLyricStyleRows_c::scrollKey), !c.lyricStyleReset);
        // Holds for all four builds: the stored level 10 becomes Max and its row goes.
        // LaterBuildOnlyShowsTheNews stores the same row and reads it as Disable, because this
        // step does not run there.
        EXPECT_EQ(theme->animatedLevel, MyAnimatedLevel_e::Max);
        EXPECT_FALSE(hasRow(MyThemeStoreRows_c::animatedLevelKey));
        EXPECT_EQ(newFuture, 1);
        EXPECT_EQ(SnvRoute_c::openCount(u"/hello"_s), 1);
        // The row now holds this build.
        EXPECT_EQ(row(SettingStore::lastVersionKey), u"8005"_s);
        // Closes the page again, so that the next round counts one open "/hello" and not two.
        SnvRoute_c::back();
        settle();
        SnvDataBase::historySong->clearSync();
        MyStore::forget<SettingStore>();
        MyStore::forget<ThemeStore>();
    }
}

// Files handed over by a later launch during the first-run welcome dialog wait for the agreement.
TEST_F(StartRoute, HandedOverFilesWaitForTheFirstRunAgreement)
{
    // The launch gate is static, so it is put back before the test as well as after it.
    MyAppState::resetForTest();
    MyMainWindow window;
    window.resize(1000, 700);
    window.show();
    MyScreen_c::setWindowSize(window.size());
    ShellServices_c::clear();
    // Does nothing, so a request to show the window has no effect here.
    ShellServices_c::get().showWindow = [] {};
    PlaylistProbe_c songs;
    const QStringList before = songs.listFiles();

    // The steps of start() are written out because that helper waits for startRoute() to finish,
    // which cannot happen before the dialog is answered. seenBefore() is left out so that this
    // counts as a first run.
    setting.reset(SettingStore::buildInstance());
    theme.reset(ThemeStore::buildInstance(true));
    MyStore::put(setting.get());
    MyStore::put(theme.get());
    run([this] { return theme->initDo(); });
    run([this] { return setting->initDo(); });
    ASSERT_TRUE(setting->isFirstRun);
    auto route = MyAppState::startRoute();
    settle();
    QWidget *dialog = MyPopup::topModal();
    ASSERT_TRUE(dialog);

    MyAppState::onSecondLaunch({u"/m/a.mp3"_s});
    settle();
    // The file is neither played nor lost: it is kept back while the gate is shut, and reaches the
    // playlist once the dialog is confirmed.
    EXPECT_EQ(songs.listFiles(), before);
    EXPECT_FALSE(MyAppState::launchGateOpen());

    sonvia::test::click(dialog->findChild<QWidget *>(u"alertConfirm"_s));
    settle();
    EXPECT_TRUE(route.isReady());
    EXPECT_TRUE(MyAppState::launchGateOpen());
    EXPECT_EQ(songs.listFiles(), QStringList{u"/m/a.mp3"_s});

    SnvRoute_c::back();
    settle();
    ShellServices_c::clear();
    MyScreen_c::setWindowSize({0, 0});
    MyAppState::resetForTest();
}

TEST_F(StartRoute, LaterBuildOnlyShowsTheNews)
{
    put(MyThemeStoreRows_c::animatedLevelKey, u"10"_s);
    // 9000 is above this build's 8005, so no upgrade step applies, but the number differs and the
    // hello page still opens.
    seenBefore(u"9000"_s);
    start();
    EXPECT_EQ(theme->animatedLevel, MyAnimatedLevel_e::Disable);
    EXPECT_EQ(newFuture, 1);
    EXPECT_EQ(SnvRoute_c::openCount(u"/hello"_s), 1);
}

TEST_F(StartRoute, SameBuildOpensTheStartPage)
{
    struct Case
    {
        std::optional<QString> lastBuild;
        std::optional<QString> startPage;
        int tab;
        // Empty when the start opens no page on top of the tabs.
        QString opened;
    };
    // No row 1200005 after a first run reads as this build.
    const QList<Case> cases = {
        {u"8005"_s, u"/songs/local"_s, 0, u"/songs/local"_s},
        {std::nullopt, u"/home/user"_s, 0, QString()},
        {u"8005"_s, std::nullopt, 1, QString()},
        {u"8005"_s, u"/nowhere"_s, 1, QString()},
    };
    // "/songs/local" selects tab 0 and opens its page over it, while "/home/user" only selects the
    // tab. A missing or unknown start page leaves tab 1 as it was.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.startPage.value_or(u"-"_s).toStdString());
        seenBefore(c.lastBuild);
        if (c.startPage)
            put(SettingStore::startPageKey, *c.startPage);
        // An earlier round may have moved to tab 0, which would hide whether this one changes the
        // tab.
        TabsPage::currentIndex().setValue(1);
        start();
        EXPECT_EQ(TabsPage::currentIndex().value(), c.tab);
        EXPECT_EQ(SnvRoute_c::openCount(u"/hello"_s), 0);
        EXPECT_EQ(newFuture, 0);
        if (!c.opened.isEmpty()) {
            EXPECT_EQ(SnvRoute_c::openCount(c.opened), 1);
            SnvRoute_c::back();
            settle();
        }
        // Rows outlive the stores. Without this the round with no start page would read
        // "/home/user" from the round before and end on tab 0.
        SnvDataBase::singletion->removesSync({SettingStore::startPageKey.key, SettingStore::lastVersionKey.key});
        MyStore::forget<SettingStore>();
        MyStore::forget<ThemeStore>();
    }
}

} // namespace
