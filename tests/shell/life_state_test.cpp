/*
 * Checks how the application's life state follows the window, and what a change of it does to the
 * overlay lines and the store's tickers. The window is simulated: show and hide callbacks flip a
 * flag that the visibility query reads back, and they log their calls together with the overlay
 * commands. The state itself is static in GlobalStore, so each test starts and ends with a reset.
 */
#include "shell/app_state.h"
#include "shell/global_store.h"
#include "shell/shell_asks.h"
#include "shell/shell_services.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QtGui/QtEvents>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The provider guards are declared after the members their lambdas use, so they are destroyed
// before them.
class LifeState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellServices_c::clear();
        GlobalStore::resetStaticsForTest();
        auto &s = ShellServices_c::get();
        // Flipping `visible` closes the circle: the store asks isWindowVisible after its own show
        // or hide and gets the matching answer.
        s.showWindow = [this] { calls << u"show"_s; visible = true; };
        s.hideWindow = [this] { calls << u"hide"_s; visible = false; };
        s.isWindowVisible = [this] { return visible; };
        s.isWindowMinimized = [this] { return minimized; };
    }
    void TearDown() override
    {
        ShellServices_c::clear();
        GlobalStore::resetStaticsForTest();
    }
    static void run(QCoro::Task<> t) { QCoro::waitFor(std::move(t)); }
    QStringList calls;
    bool visible = true;
    bool minimized = false;
    int toolbarChecks = 0;
    SnvProviderGuard_c<void()> toolbar{ShellAsks::updateWindowsToolbarAvailable, [this] { ++toolbarChecks; }};
    SnvProviderGuard_c<bool()> overlayShown{ShellAsks::lyricOverlayShown, [] { return true; }};
    SnvProviderGuard_c<void(int, bool)> overlayOut{ShellAsks::overlayOut,
                                                   [this](int cmd, bool on) { calls << u"%1:%2"_s.arg(cmd).arg(on); }};
};

TEST_F(LifeState, SwitchgroundHidesAResumedWindowAndShowsAPausedOne)
{
    // Only the first logged call is compared here. The hide has also made `visible` false, from
    // which the inactive state below follows.
    run(GlobalStore::appSwitchground());
    EXPECT_EQ(calls.first(), u"hide"_s);
    // Hiding records the window's state: it has lost the focus, and switching brings it back.
    EXPECT_EQ(GlobalStore::appLifeState, AppLifecycleState_e::inactive);
    EXPECT_EQ(toolbarChecks, 1);
    calls.clear();
    run(GlobalStore::appSwitchground());
    EXPECT_EQ(calls, QStringList{u"show"_s});
    calls.clear();
    // The state is set by hand from here on, so that paused and detached are tried without
    // bringing the window into them.
    GlobalStore::appLifeState = AppLifecycleState_e::paused;
    run(GlobalStore::appSwitchground());
    EXPECT_EQ(calls, QStringList{u"show"_s});
    calls.clear();
    // Detached is the state in which switching neither shows nor hides the window.
    GlobalStore::appLifeState = AppLifecycleState_e::detached;
    run(GlobalStore::appSwitchground());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(LifeState, PausedLetsTheOverlayLinesShow)
{
    // The overlay guard logs "command:flag", and true prints as 1.
    run(GlobalStore::updateAppLifeState(AppLifecycleState_e::paused));
    EXPECT_EQ(calls, QStringList{u"1007:1"_s});
    EXPECT_EQ(GlobalStore::appLifeState, AppLifecycleState_e::paused);
}

// The global store's tickers stop while the window is hidden or minimised and go on when it is back.
TEST_F(LifeState, TickersMutedWhileHiddenOrMinimised)
{
    // The store is registered because the static updateAppLifeState gets no store passed in, yet
    // has to reach this one's ticker.
    GlobalStore *g = MyStore::put(GlobalStore::buildInstance());
    auto ticker = g->createTicker([](qint64) {});
    ticker->start();
    struct Step
    {
        bool visible, minimized;
        std::optional<AppLifecycleState_e> given;
        AppLifecycleState_e state;
        bool muted;
    };
    // Without a given state it is derived from the window: hidden gives inactive, minimised gives
    // paused. Muting follows the window and not the state: inactive is muted in the first and last
    // steps but not in the fifth. The steps share one ticker, so the resumed ones also show that
    // muting is undone.
    const QList<Step> steps = {
        {false, false, std::nullopt, AppLifecycleState_e::inactive, true},
        {true, false, AppLifecycleState_e::resumed, AppLifecycleState_e::resumed, false},
        {true, true, std::nullopt, AppLifecycleState_e::paused, true},
        {true, false, AppLifecycleState_e::resumed, AppLifecycleState_e::resumed, false},
        // Another program has the focus: the window stays visible and keeps animating.
        {true, false, AppLifecycleState_e::inactive, AppLifecycleState_e::inactive, false},
        {true, true, AppLifecycleState_e::inactive, AppLifecycleState_e::inactive, true},
    };
    for (const Step &st : steps) {
        visible = st.visible;
        minimized = st.minimized;
        run(GlobalStore::updateAppLifeState(st.given));
        EXPECT_EQ(GlobalStore::appLifeState, st.state);
        EXPECT_EQ(ticker->muted(), st.muted) << int(st.state);
    }
    // Minimised: switching shows the window.
    minimized = true;
    // `visible` is still true from the last step, so it is the minimised flag alone that gives
    // paused and makes the switch show the window.
    run(GlobalStore::updateAppLifeState());
    calls.clear();
    run(GlobalStore::appSwitchground());
    EXPECT_EQ(calls, QStringList{u"show"_s});
    // The ticker goes before the store that created it, and the registration goes before the
    // delete, so that no lookup can return a deleted store.
    ticker.reset();
    MyStore::forget<GlobalStore>();
    delete g;
}

// Minimising the window reaches the store without waiting for a change of the application's state.
TEST_F(LifeState, WindowMinimiseReachesTheStore)
{
    GlobalStore *g = MyStore::put(GlobalStore::buildInstance());
    auto ticker = g->createTicker([](qint64) {});
    ticker->start();
    MyAppState state;
    QWidget window;
    window.installEventFilter(&state);
    minimized = true;
    // The event carries the old window state only. The widget is never minimised here; the new
    // state comes from the isWindowMinimized service, which is why the flag is set before the
    // event is sent.
    QWindowStateChangeEvent change(Qt::WindowNoState);
    QCoreApplication::sendEvent(&window, &change);
    EXPECT_EQ(GlobalStore::appLifeState, AppLifecycleState_e::paused);
    EXPECT_TRUE(ticker->muted());
    ticker.reset();
    MyStore::forget<GlobalStore>();
    delete g;
}

} // namespace
