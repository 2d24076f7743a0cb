#include "core/loop_clock.h"
#include "shell/app_state.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StoreConstruction, StepsRunInTheFixedOrder)
{
    QStringList names;
    for (const MyStoreStep_c &s : MyAppState::storeSteps())
        names << s.name;
    EXPECT_EQ(names, (QStringList{u"database"_s, u"language"_s, u"player"_s, u"GlobalStore"_s, u"SrcStore"_s,
                                  u"SettingStore"_s, u"ThemeStore"_s, u"AudioStore"_s, u"LyricStore"_s,
                                  u"UserStore"_s, u"PlaylistStore"_s, u"WebdavStore"_s, u"MsgStore"_s,
                                  u"PluginsStore"_s, u"bindKitStores"_s}));
}

TEST(StartWatchdog, FiresOnceAfterTenSecondsUnlessReady)
{
    ManualLoopClockGuard_c clock;
    MyAppState::resetForTest();
    MyAppState state;
    int splashRemoved = 0;
    MyAppState::removeSplash = [&] { ++splashRemoved; };
    state.startWatchdog();
    clock.clock.advance(9999);
    EXPECT_EQ(state.watchdogFired, 0);
    clock.clock.advance(1);
    EXPECT_EQ(state.watchdogFired, 1);
    EXPECT_EQ(splashRemoved, 1);
    clock.clock.advance(60000);
    EXPECT_EQ(state.watchdogFired, 1);
    EXPECT_FALSE(state.watchdogPending());
    MyAppState::removeSplash = {};
}

TEST(StartWatchdog, StandsDownWhenTheReadyStepBegan)
{
    ManualLoopClockGuard_c clock;
    MyAppState::resetForTest();
    MyAppState state;
    state.startWatchdog();
    // The ready step sets its flag before any of its work.
    auto t = state.onInitAppLast();
    Q_UNUSED(t);
    EXPECT_TRUE(MyAppState::ready());
    clock.clock.advance(10000);
    EXPECT_EQ(state.watchdogFired, 0);
    MyAppState::resetForTest();
}

TEST(SecondLaunch, FirstElementNamingTheProgramIsDropped)
{
    EXPECT_TRUE(MyAppState::namesProgram(u"C:\\Program Files\\Sonvia\\sonvia.exe"_s));
    EXPECT_TRUE(MyAppState::namesProgram(u"/opt/sonapp/bin/sonapp"_s));
    EXPECT_TRUE(MyAppState::namesProgram(u"/usr/bin/sonvia"_s));
    EXPECT_FALSE(MyAppState::namesProgram(u"/sonvia/music/song.mp3"_s));
    EXPECT_FALSE(MyAppState::namesProgram(u"/music/a.flac"_s));
}

struct GeoCase
{
    std::optional<QString> max, size, pos;
    QSizeF wantSize;
    bool wantMax;
    bool hasPos;
};

TEST(WindowGeometryRows, RowsRestoreWithDefaultsAndMinimum)
{
    const QList<GeoCase> cases = {
        {std::nullopt, std::nullopt, std::nullopt, {960, 540}, false, false},
        {u"true"_s, u"{\"width\":1200.0,\"height\":700.0}"_s, std::nullopt, {1200, 700}, true, false},
        {u"TRUE"_s, u"{\"width\":300.0,\"height\":800.0}"_s, std::nullopt, {400, 400}, false, false},
        {std::nullopt, u"not json"_s, u"{\"dx\":\"a\"}"_s, {960, 540}, false, false},
        {std::nullopt, u"{\"width\":1000}"_s, u"{\"dx\":0.0,\"dy\":0.0}"_s, {960, 540}, false, true},
    };
    for (const GeoCase &c : cases) {
        const auto g = MyWindowGeometry_c::fromRows(c.max, c.size, c.pos);
        EXPECT_EQ(g.size, c.wantSize);
        EXPECT_EQ(g.maximized, c.wantMax);
        EXPECT_EQ(g.position.has_value(), c.hasPos);
    }
}

TEST(WindowGeometryRows, OffScreenPositionComesBackOnTheDisplay)
{
    const auto g = MyWindowGeometry_c::fromRows(std::nullopt, u"{\"width\":960.0,\"height\":540.0}"_s,
                                                u"{\"dx\":-50000.0,\"dy\":50000.0}"_s);
    ASSERT_TRUE(g.position.has_value());
    EXPECT_DOUBLE_EQ(g.position->x(), -720);
    EXPECT_GE(g.position->y(), 0);
    EXPECT_LT(g.position->y(), 50000);
}

} // namespace
