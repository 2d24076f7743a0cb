/*
 * Checks what changing a theme setting causes: which row is written or deleted, whether a rebuild
 * comes at once or after the throttle, and what is handed to the image cache and the now-playing
 * background. Tests load a store over prepared rows, call a setter, then compare rebuilds() before
 * and after advancing the loop clock. Two separate times are in play: the loop clock drives the
 * throttle, and timeOfDay decides between light and night. SetUp and TearDown install and remove
 * the process-wide clock and rebuild state, while window size, scale and full screen are put back
 * by the tests that touch them.
 */
#include "core/loop_clock.h"
#include "core/my_global_store_base.h"
#include "core/utilzq.h"
#include "kit/design_units.h"
#include "kit/theme_store_rows.h"
#include "shell/shell_asks.h"
#include "shell/theme_store.h"
#include "store_fixture.h"

#include <QPixmapCache>

using namespace Qt::StringLiterals;

namespace {

// A theme store of the main process over a database on disk; rebuilds are counted and the
// rebuild throttle runs on a hand-driven loop clock.
class ThemeStoreSettings : public StoreRowsFixture
{
protected:
    void SetUp() override
    {
        StoreRowsFixture::SetUp();
        LoopClock_c::install(&clock);
        MyGlobalStoreBase::resetForTest();
        // The handler does nothing: the tests look only at the number of rebuilds.
        MyGlobalStoreBase::installRebuildHandler([] {});
    }
    void TearDown() override
    {
        // The stores go first, while the loop clock they were used with is still installed. The
        // clock is then uninstalled before the fixture, whose member it is, is destroyed.
        stores.clear();
        MyGlobalStoreBase::resetForTest();
        LoopClock_c::install(nullptr);
        StoreRowsFixture::TearDown();
    }
    ThemeStore *load()
    {
        auto *s = ThemeStore::buildInstance(true);
        stores.emplace_back(s);
        // Set before initDo, so loading already sees the test's time. The function reads the
        // member on every call, so a test can change timeOfDay after loading.
        s->setClock([this] { return timeOfDay; });
        run([s] { return s->initDo(); });
        return s;
    }
    static int rebuilds() { return MyGlobalStoreBase::rebuildCount(); }

    ManualLoopClock_c clock;
    QTime timeOfDay{12, 0};
    std::vector<std::unique_ptr<ThemeStore>> stores;
};

TEST_F(ThemeStoreSettings, NoRowsGiveTheDefaults)
{
    ThemeStore *s = load();
    EXPECT_EQ(s->nightStartTime, QTime(18, 0));
    EXPECT_EQ(s->windowPadding(), MyPadding_c{});
    EXPECT_FALSE(s->enableNightImageForegroundColor);
    EXPECT_TRUE(s->lightBackground.isEmpty());
    EXPECT_TRUE(s->nightBackground.isEmpty());
    EXPECT_EQ(s->lyricOverlayType, MyLyricOverlayType_e::Barrage);
    EXPECT_FALSE(s->lyricOverlayShown);
    EXPECT_FALSE(s->lyricOverlayLoading);
    // The night preset is applied without a rebuild.
    EXPECT_EQ(rebuilds(), 0);
    EXPECT_TRUE(s->ready());
}

TEST_F(ThemeStoreSettings, StoredPaddingAndScaleRebuildAtOnceAndAreWrittenAgain)
{
    const QString padding = MyPadding_c{0.1, 0, 0.05, 0}.toJsonStr();
    // Each of the two stored rows causes its own rebuild, hence 2, and the clock is not advanced:
    // both come during the load.
    put(MyThemeStoreRows_c::windowPaddingKey, padding);
    put(MyThemeStoreRows_c::windowScaleKey, u"1.2"_s);
    ThemeStore *s = load();
    EXPECT_EQ(s->windowPadding(), (MyPadding_c{0.1, 0, 0.05, 0}));
    EXPECT_DOUBLE_EQ(s->windowScale(), 1.2);
    EXPECT_EQ(rebuilds(), 2);
    EXPECT_EQ(row(MyThemeStoreRows_c::windowPaddingKey), padding);
    EXPECT_EQ(row(MyThemeStoreRows_c::windowScaleKey), u"1.2"_s);
    // This fixture does not restore the process's window scale, so a test that changes it does so
    // itself.
    MyScreen_c::setWindowScale(1.0);
}

TEST_F(ThemeStoreSettings, StoredDimmingOnlyAppliesTrue)
{
    struct Case
    {
        QString text;
        bool applied;
    };
    // "yes" counts as off, like "false". The row keeps the text it had, whereas an unreadable
    // model row is rewritten.
    for (const Case &c : {Case{u"true"_s, true}, Case{u"false"_s, false}, Case{u"yes"_s, false}}) {
        put(MyThemeStoreRows_c::nightDimKey, c.text);
        ThemeStore *s = load();
        EXPECT_EQ(s->enableNightImageForegroundColor, c.applied) << c.text.toStdString();
        EXPECT_EQ(row(MyThemeStoreRows_c::nightDimKey), c.text);
    }
    // Moves well past the throttle, so a rebuild that was only waiting would be counted too.
    clock.advance(1000);
    EXPECT_EQ(rebuilds(), 0);
}

TEST_F(ThemeStoreSettings, RebuildsByKindOfChange)
{
    ThemeStore *s = load();
    // The "preset" case switches to light, which is a change only from night.
    ASSERT_TRUE(s->isNight());
    struct Case
    {
        const char *what;
        std::function<void()> change;
        bool atOnce;
    };
    const Case cases[] = {
        {"scale", [this, s] { run([s] { return s->setWindowScan(1.1); }); }, true},
        {"padding", [this, s] { run([s] { return s->setWindowPadding(MyPadding_c{0, 0, 0.1, 0}); }); }, true},
        {"preset", [this, s] { run([s] { return s->useLight(); }); }, true},
        {"level", [s] { s->setEnableAnimatedLevel(MyAnimatedLevel_e::High); }, false},
        {"background", [s] { s->saveLightBackgroundImg(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = rebuilds();
        c.change();
        // At this point the clock has not moved: scale, padding and preset must have rebuilt
        // already, level and background not yet.
        EXPECT_EQ(rebuilds(), before + (c.atOnce ? 1 : 0));
        // Lets the throttled rebuild happen. It also shows that a change which rebuilt at once
        // leaves no second one waiting, and the next case starts with nothing pending.
        clock.advance(300);
        EXPECT_EQ(rebuilds(), before + 1);
    }
    MyScreen_c::setWindowScale(1.0);
}

TEST_F(ThemeStoreSettings, NightDimmingRebuildsOnlyAtNight)
{
    ThemeStore *s = load();
    for (bool night : {true, false}) {
        run([s, night] { return night ? s->useNight(false) : s->useLight(false); });
        // Taken after the preset switch, so only the dimming change is counted.
        const int before = rebuilds();
        // Flips the flag, so both passes make a real change: on at night, then off by day. The row
        // must exist after both, so "off" is stored and not deleted.
        run([s] { return s->setEnableNightImageForegroundColor(!s->enableNightImageForegroundColor); });
        clock.advance(300);
        EXPECT_EQ(rebuilds(), before + (night ? 1 : 0)) << night;
        EXPECT_TRUE(hasRow(MyThemeStoreRows_c::nightDimKey));
    }
}

TEST_F(ThemeStoreSettings, LevelSizesTheImageCache)
{
    std::optional<std::pair<int, qint64>> limits;
    // In place before load(), and filled whenever the store hands out its limits.
    SnvProviderGuard_c<void(int, qint64)> cache(ShellAsks::setImageCacheLimits,
                                                [&limits](int count, qint64 bytes) { limits = {count, bytes}; });
    ThemeStore *s = load();
    struct Case
    {
        MyAnimatedLevel_e level;
        int count;
        qint64 bytes;
        std::optional<QString> row;
    };
    const Case cases[] = {
        {MyAnimatedLevel_e::Disable, 100, 20971520, u"10"_s},
        {MyAnimatedLevel_e::Low, 100, 20971520, u"20"_s},
        {MyAnimatedLevel_e::Medium, 500, 52428800, u"30"_s},
        {MyAnimatedLevel_e::High, 1000, 104857600, u"40"_s},
        {MyAnimatedLevel_e::Max, 1000, 104857600, std::nullopt},
    };
    for (const Case &c : cases) {
        s->setEnableAnimatedLevel(c.level, false);
        EXPECT_EQ(limits, (std::pair<int, qint64>{c.count, c.bytes})) << int(c.level);
        // Qt's pixmap cache limit is in kilobytes: 20971520 bytes become 20480.
        EXPECT_EQ(QPixmapCache::cacheLimit(), int(c.bytes / 1024));
        EXPECT_EQ(row(MyThemeStoreRows_c::animatedLevelKey), c.row);
    }
}

TEST_F(ThemeStoreSettings, FollowTimeSwitchesAtTheTwoTimes)
{
    ThemeStore *s = load();
    struct Case
    {
        QTime at;
        bool light;
    };
    // With light from 07:00 and night from 18:00, each start minute belongs to the new part: 06:59
    // is still night and 07:00 light, 17:59 is still light and 18:00 night.
    for (const Case &c : {Case{{6, 59}, false}, Case{{7, 0}, true}, Case{{17, 59}, true}, Case{{18, 0}, false}}) {
        timeOfDay = c.at;
        s->setUseModel(MyThemeUseModel_e::followTime);
        EXPECT_EQ(s->isLight(), c.light) << c.at.toString().toStdString();
        EXPECT_TRUE(s->hasFollowTimer());
        // Leaving the mode stops its timer, as checked after the loop, and lets the next pass
        // enter it afresh at the new time.
        s->setUseModel(MyThemeUseModel_e::Night, false);
    }
    EXPECT_FALSE(s->hasFollowTimer());
    EXPECT_EQ(row(MyThemeStoreRows_c::useModelKey), u"2"_s);
}

TEST_F(ThemeStoreSettings, ChangedTimeTakesEffectNowAndTheNextCheckStillSwitches)
{
    timeOfDay = QTime(6, 0);
    ThemeStore *s = load();
    run([s] { return s->useLight(false); });
    s->setUseModel(MyThemeUseModel_e::followTime);  // switches to night in the 07:00 to 18:00 split
    ASSERT_TRUE(s->isNight());
    // 06:00 was night with light starting at 07:00. With light from 05:00 it falls into the day,
    // so the switch comes without waiting for a check. The row holds minutes since midnight: 5 *
    // 60 = 300.
    run([s] { return s->setFollowingTimeToLightTime(QTime(5, 0)); });
    EXPECT_TRUE(s->isLight());
    EXPECT_EQ(row(MyThemeStoreRows_c::lightStartKey), u"300"_s);
    // What the 60-second check does at 18:00.
    timeOfDay = QTime(18, 0);
    // The check is called by hand with the point kept from the last one. If it returns a new
    // point, that must be stored for the next check.
    if (auto p = s->followingTime(true, s->followPoint))
        s->followPoint = p;
    EXPECT_TRUE(s->isNight());
}

TEST_F(ThemeStoreSettings, ChangedTimeInFollowSystemOnlyStoresIt)
{
    ThemeStore *s = load();
    run([s] { return s->useNight(false); });
    // The field is set directly, so setUseModel does nothing here and only the time setter is
    // tested.
    s->useModel = MyThemeUseModel_e::followSystem;
    timeOfDay = QTime(12, 0);
    // At 12:00 a day starting at 08:30 would be light. Staying at night shows the new time was
    // stored (8 * 60 + 30 = 510) but not applied.
    run([s] { return s->setFollowingTimeToLightTime(QTime(8, 30)); });
    EXPECT_TRUE(s->isNight());
    EXPECT_EQ(s->lightStartTime, QTime(8, 30));
    EXPECT_EQ(row(MyThemeStoreRows_c::lightStartKey), u"510"_s);
}

TEST_F(ThemeStoreSettings, BackgroundRowsFollowTheImages)
{
    ThemeStore *s = load();
    s->lightBackground.img = u"a.png"_s;
    s->lightBackground.musicWarpImg = u"b.png"_s;
    s->saveLightBackgroundImg();
    ASSERT_TRUE(hasRow(MyThemeStoreRows_c::lightBackgroundKey));
    // One image is enough to keep the row. It is deleted only when the second is gone as well.
    s->lightBackground.img.reset();
    s->saveLightBackgroundImg();
    const auto kept = MyThemeBackgroundImg_c::fromJsonStr(row(MyThemeStoreRows_c::lightBackgroundKey).value_or(QString()));
    EXPECT_FALSE(kept.img.has_value());
    EXPECT_EQ(kept.musicWarpImg, u"b.png"_s);
    s->lightBackground.musicWarpImg.reset();
    s->saveLightBackgroundImg();
    EXPECT_FALSE(hasRow(MyThemeStoreRows_c::lightBackgroundKey));
}

TEST_F(ThemeStoreSettings, PresetSwitchFlushesTheNowPlayingBackground)
{
    QList<bool> flushes;
    SnvProviderGuard_c<void(bool)> background(ShellAsks::flushMusicWarpBackground,
                                              [&flushes](bool isMust) { flushes << isMust; });
    ThemeStore *s = load();
    // Drops whatever loading itself flushed, so the list holds only what the switch asked for.
    flushes.clear();
    run([s] { return s->useLight(false); });
    EXPECT_EQ(flushes, QList<bool>{true});
}

TEST_F(ThemeStoreSettings, OverlayFlagsNotifyTheirIdBeforeReady)
{
    // Built without load(): initDo never runs, so the setters work on a store that is not ready.
    auto *s = ThemeStore::buildInstance(true);
    stores.emplace_back(s);
    int byId = 0, plain = 0;
    auto a = s->addWatcher([&byId] { ++byId; }, {ThemeStore::showLyricOverlayId()});
    auto b = s->addWatcher([&plain] { ++plain; }, {u"IconColor"_s});
    s->setShowLyricOverlayLoading(true);
    s->setShowLyricOverlay(true);
    // One notification from each of the two setters. The watcher registered for another id hears
    // neither.
    EXPECT_EQ(byId, 2);
    EXPECT_EQ(plain, 0);
    EXPECT_TRUE(s->lyricOverlayShown);
    EXPECT_TRUE(s->lyricOverlayLoading);
}

TEST_F(ThemeStoreSettings, ContentHeightInFullScreenIsTheWindowHeight)
{
    ThemeStore *s = load();
    MyScreen_c::setWindowSize({1080, 1920});
    // Full screen and window size outlast the store, so both are set back before the test ends.
    // Outside full screen, and without padding, the content loses 130 design units of the window's
    // height.
    QCoro::waitFor(SnvGlobalUtil_c::setFullScreen(true));
    EXPECT_DOUBLE_EQ(s->windowContentHeight(), s->windowHeight());
    QCoro::waitFor(SnvGlobalUtil_c::setFullScreen(false));
    EXPECT_DOUBLE_EQ(s->windowContentHeight(), s->windowHeight() - r(130));
    MyScreen_c::setWindowSize({0, 0});
}

} // namespace
