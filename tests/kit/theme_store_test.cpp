#include "kit_fixture.h"

#include "kit/system_brightness.h"

#include "core/my_global_store_base.h"
#include "support/run_task.h"

#include <QGuiApplication>
#include <QSignalSpy>

using sonvia::test::runTask;

class ThemeStoreTest : public KitTest
{
};

TEST_F(ThemeStoreTest, DefaultState)
{
    EXPECT_EQ(store->animatedLevel, MyAnimatedLevel_e::Max);
    EXPECT_EQ(store->windowScale(), 1.0);
    EXPECT_EQ(store->windowPadding(), MyPadding_c{});
    EXPECT_FALSE(store->getBackgroundImg());
    EXPECT_FALSE(store->enableNightImageForegroundColor);
    EXPECT_EQ(store->useModel, MyThemeUseModel_e::Night);
    EXPECT_EQ(store->currentIndex.value(), MyThemeIndex_e::None);
    EXPECT_FALSE(store->isLight());
    EXPECT_FALSE(store->isNight());
    EXPECT_EQ(store->lightStartTime, QTime(7, 0));
    EXPECT_EQ(store->nightStartTime, QTime(18, 0));
}

TEST_F(ThemeStoreTest, IsableAnimated)
{
    using L = MyAnimatedLevel_e;
    struct Case
    {
        L store, asked;
        bool ok;
    };
    const Case cases[] = {{L::Low, L::Medium, false}, {L::Medium, L::Medium, true}, {L::Max, L::Medium, true},
                          {L::Disable, L::Low, false},  {L::Max, L::Disable, false}, {L::High, L::Max, false},
                          {L::Undefined, L::Low, false}};
    for (const Case &c : cases) {
        setLevel(c.store);
        EXPECT_EQ(store->isableAnimated(c.asked), c.ok) << int(c.store) << " " << int(c.asked);
    }
}

TEST_F(ThemeStoreTest, UsableWindowAndPaddingGuards)
{
    MyScreen_c::setWindowSize({1000, 500});
    runTask(store->setWindowPadding({0, 0, 0.1, 0.1}, false));
    EXPECT_DOUBLE_EQ(store->windowWidth(), 800);
    EXPECT_DOUBLE_EQ(store->windowMinLine(), 500);
    // Fractions that leave no usable area are dropped; the other pair stays.
    runTask(store->setWindowPadding({0.6, 0.5, 0.1, 0.2}, false));
    EXPECT_DOUBLE_EQ(store->windowPadding().top, 0);
    EXPECT_DOUBLE_EQ(store->windowPadding().left, 0.1);
    EXPECT_GT(store->windowHeight(), 0);
    runTask(store->setWindowPadding({-1, std::nan(""), 0, 0}, false));
    EXPECT_EQ(store->windowPadding(), MyPadding_c{});
}

TEST_F(ThemeStoreTest, WindowScaleGuardAndFactor)
{
    runTask(store->setWindowScan(2.0, false));
    EXPECT_DOUBLE_EQ(MyScreen_c::factor(), 0.28125);
    runTask(store->setWindowScan(0, false));
    EXPECT_DOUBLE_EQ(store->windowScale(), 1.0);
    EXPECT_DOUBLE_EQ(MyScreen_c::factor(), 0.5625);
}

TEST_F(ThemeStoreTest, PaddingJson)
{
    EXPECT_EQ(MyPadding_c::fromJsonStr(QStringLiteral(R"({"top":0.1,"bottom":0.2,"left":0.0,"right":0.05})")),
              (MyPadding_c{0.1, 0.2, 0.0, 0.05}));
    // An integer is not a real: all zeros.
    EXPECT_EQ(MyPadding_c::fromJsonStr(QStringLiteral(R"({"top":0,"bottom":0.1,"left":0.0,"right":0.0})")), MyPadding_c{});
    EXPECT_EQ(MyPadding_c::fromJsonStr(QStringLiteral(R"({"top":0.3})")).top, 0.3);
    for (const char *bad : {"", "nope", "[1]", R"({"top":"0.1"})", R"({"top":0.1)"})
        EXPECT_EQ(MyPadding_c::fromJsonStr(QString::fromUtf8(bad)), MyPadding_c{}) << bad;
    const MyPadding_c p{0.1, 0.0, 0.25, 0.0};
    EXPECT_EQ(MyPadding_c::fromJsonStr(p.toJsonStr()), p);
    EXPECT_EQ(p.toJsonStr(), QStringLiteral(R"({"top":0.1,"bottom":0.0,"left":0.25,"right":0.0})"));
}

TEST_F(ThemeStoreTest, BackgroundJson)
{
    MyThemeBackgroundImg_c b{QStringLiteral("a.png"), std::nullopt};
    EXPECT_EQ(b.toJsonStr(), QStringLiteral(R"({"img":"a.png","musicWarpImg":null})"));
    EXPECT_EQ(MyThemeBackgroundImg_c::fromJsonStr(b.toJsonStr()), b);
    EXPECT_TRUE(MyThemeBackgroundImg_c::fromJsonStr(QStringLiteral(R"({"img":3})")).isEmpty());
    EXPECT_TRUE(MyThemeBackgroundImg_c::fromJsonStr(QStringLiteral("x")).isEmpty());
}

TEST_F(ThemeStoreTest, EnumCodes)
{
    EXPECT_EQ(MyAnimatedLevel_c::toEnum(30), MyAnimatedLevel_e::Medium);
    EXPECT_EQ(MyAnimatedLevel_c::toEnum(35), std::nullopt);
    EXPECT_EQ(MyAnimatedLevel_c::toCode(MyAnimatedLevel_e::Undefined), -1);
    EXPECT_EQ(MyAnimatedLevel_c::toText(MyAnimatedLevel_e::Max), QStringLiteral("MyAnimatedLevel_e.Max"));
    EXPECT_EQ(MyThemeIndex_c::toEnum(1), MyThemeIndex_e::tavrelNight);
    EXPECT_EQ(MyThemeIndex_c::toEnum(2), std::nullopt);
    EXPECT_EQ(MyThemeUseModel_c::toEnum(3), MyThemeUseModel_e::followSystem);
    EXPECT_EQ(MyThemeUseModel_c::toName(MyThemeUseModel_e::followTime), QStringLiteral("跟随时间"));
    EXPECT_EQ(MyImmersionModel_c::toEnum(4), MyImmersionModel_e::HideAndLock);
    EXPECT_EQ(MyImmersionModel_c::toEnum(1), std::nullopt);
    EXPECT_EQ(MyImmersionModel_c::toCode(MyImmersionModel_e::Disable), 2);
    EXPECT_TRUE(MyImmersionModel_c::toDepict(MyImmersionModel_e::Disable).isEmpty());
}

TEST_F(ThemeStoreTest, NightDimmingRules)
{
    int rebuilds = 0;
    MyGlobalStoreBase::installRebuildHandler([&] { ++rebuilds; });
    int notified = 0;
    auto sub = store->addWatcher([&] { ++notified; });
    useTheme(MyThemeIndex_e::tavrelLight);
    runTask(store->setEnableNightImageForegroundColor(true));
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(store->imageForegroundColor());
    QTest::qWait(400);
    EXPECT_EQ(rebuilds, 0); // no rebuild in the light theme
    useTheme(MyThemeIndex_e::tavrelNight);
    EXPECT_EQ(store->imageForegroundColor()->rgba(), 0x80000000u);
    runTask(store->setEnableNightImageForegroundColor(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rebuilds == 1; }, 2000));
}

TEST_F(ThemeStoreTest, ThemeSwitchNotifiesOnceAndReplacesData)
{
    int rebuilds = 0;
    MyGlobalStoreBase::installRebuildHandler([&] { ++rebuilds; });
    std::vector<MyThemeIndex_e> seen;
    QColor seenColour;
    auto sub = StreamzqSubscription_c(store->currentIndex.addListener([&](const MyThemeIndex_e &i, std::optional<bool>) {
        seen.push_back(i);
        seenColour = MyKit_c::theme().textMainColor; // listeners run before the data is replaced
    }));
    useTheme(MyThemeIndex_e::tavrelLight);
    runTask(store->setIndex(MyThemeIndex_e::tavrelNight, true));
    EXPECT_EQ(seen, (std::vector<MyThemeIndex_e>{MyThemeIndex_e::tavrelLight, MyThemeIndex_e::tavrelNight}));
    EXPECT_EQ(seenColour.rgba(), 0xFF3C3C3Cu);
    EXPECT_EQ(MyKit_c::theme().textMainColor.rgba(), 0xFFDDE8FCu);
    EXPECT_EQ(rebuilds, 1);
    runTask(store->setIndex(MyThemeIndex_e::None, false));
    EXPECT_EQ(MyKit_c::theme().blockColor.rgba(), 0xFFF2F2F9u);
}

TEST_F(ThemeStoreTest, NativeWidgetsTakeTheThemesColours)
{
    runTask(store->setIndex(MyThemeIndex_e::tavrelNight, false));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::WindowText), MyKit_c::theme().textMainColor);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Base), MyKit_c::theme().blockColor);
    runTask(store->setIndex(MyThemeIndex_e::tavrelLight, false));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::WindowText).rgba(), 0xFF3C3C3Cu);
}

class ThemeSwitchTest : public KitTest
{
protected:
    QTime now{12, 0};
    void SetUp() override
    {
        KitTest::SetUp();
        store->setClock([this] { return now; });
    }
};

TEST_F(ThemeSwitchTest, DefaultUseModelGivesNight)
{
    store->setUseModel(MyThemeUseModel_e::Night, false);
    EXPECT_EQ(store->currentIndex.value(), MyThemeIndex_e::tavrelNight);
    EXPECT_TRUE(store->isNight());
}

TEST_F(ThemeSwitchTest, FollowTimeSegments)
{
    struct Case
    {
        QTime light, night, at;
        bool day;
        int point;
    };
    const Case cases[] = {
        {{7, 0}, {18, 0}, {6, 59}, false, 2}, {{7, 0}, {18, 0}, {7, 0}, true, 1},  {{7, 0}, {18, 0}, {18, 0}, false, 2},
        {{9, 0}, {2, 0}, {1, 59}, true, 4},   {{9, 0}, {2, 0}, {2, 0}, false, 3},  {{9, 0}, {2, 0}, {9, 0}, true, 4},
        {{8, 0}, {8, 0}, {8, 0}, false, 2}, // equal start times: always night
    };
    for (const Case &c : cases) {
        runTask(store->setIndex(MyThemeIndex_e::None, false));
        store->lightStartTime = c.light;
        store->nightStartTime = c.night;
        now = c.at;
        EXPECT_EQ(store->followingTime(false), std::optional<int>(c.point)) << c.at.toString().toStdString();
        EXPECT_EQ(store->isLight(), c.day);
        // Already in that segment's theme: nothing happens.
        EXPECT_EQ(store->followingTime(false), std::nullopt);
    }
}

TEST_F(ThemeSwitchTest, FollowTimeTickAfterManualSwitchKeepsChoice)
{
    now = QTime(10, 0);
    store->setUseModel(MyThemeUseModel_e::followTime, false);
    EXPECT_TRUE(store->hasFollowTimer());
    EXPECT_EQ(store->followPoint, 1);
    runTask(store->useNight(false)); // by hand
    // A tick in the same segment (point 1) changes nothing.
    EXPECT_EQ(store->followingTime(true, store->followPoint), std::nullopt);
    EXPECT_TRUE(store->isNight());
    // Leaving follow-time cancels the timer and the point before the light preset is applied.
    store->setUseModel(MyThemeUseModel_e::Light, false);
    EXPECT_FALSE(store->hasFollowTimer());
    EXPECT_EQ(store->followPoint, std::nullopt);
    EXPECT_TRUE(store->isLight());
}

TEST_F(ThemeSwitchTest, FollowSystemFollowsBrightness)
{
    auto brightness = std::make_shared<MyManualBrightness_c>();
    store->setBrightnessSource(brightness);
    store->setUseModel(MyThemeUseModel_e::followSystem, false);
    EXPECT_TRUE(store->isLight());
    brightness->setDark(true);
    EXPECT_TRUE(store->isNight());
    store->setUseModel(MyThemeUseModel_e::Light, false);
    EXPECT_FALSE(store->isFollowingSystem());
    brightness->setDark(false);
    brightness->setDark(true);
    EXPECT_TRUE(store->isLight()); // the callback is gone
}

TEST_F(ThemeSwitchTest, PortalSourceAnswersWithoutBus)
{
    MyPortalBrightness_c portal; // no session bus in the test environment is fine
    (void)portal.isDark();
    SUCCEED();
}
