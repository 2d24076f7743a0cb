#include "shell/global_store.h"
#include "shell/shell_services.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LifeState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellServices_c::resetForTest();
        GlobalStore::resetStaticsForTest();
        auto &s = ShellServices_c::get();
        s.showWindow = [this] { calls << u"show"_s; visible = true; };
        s.hideWindow = [this] { calls << u"hide"_s; visible = false; };
        s.isWindowVisible = [this] { return visible; };
        s.isWindowMinimized = [] { return false; };
        s.lyricOverlayShown = [] { return true; };
        s.overlayOut = [this](int cmd, bool on) { calls << u"%1:%2"_s.arg(cmd).arg(on); };
    }
    void TearDown() override
    {
        ShellServices_c::resetForTest();
        GlobalStore::resetStaticsForTest();
    }
    static void run(QCoro::Task<> t) { QCoro::waitFor(std::move(t)); }
    QStringList calls;
    bool visible = true;
};

TEST_F(LifeState, SwitchgroundHidesAResumedWindowAndShowsAPausedOne)
{
    run(GlobalStore::appSwitchground());
    EXPECT_EQ(calls.first(), u"hide"_s);
    // Hiding records the window's state: no longer visible.
    EXPECT_EQ(GlobalStore::appLifeState, AppLifecycleState_e::hidden);
    calls.clear();
    GlobalStore::appLifeState = AppLifecycleState_e::paused;
    run(GlobalStore::appSwitchground());
    EXPECT_EQ(calls, QStringList{u"show"_s});
    calls.clear();
    GlobalStore::appLifeState = AppLifecycleState_e::detached;
    run(GlobalStore::appSwitchground());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(LifeState, PausedLetsTheOverlayLinesShow)
{
    run(GlobalStore::updateAppLifeState(AppLifecycleState_e::paused));
    EXPECT_EQ(calls, QStringList{u"1007:1"_s});
    EXPECT_EQ(GlobalStore::appLifeState, AppLifecycleState_e::paused);
}

} // namespace
