#include "core/net/my_response.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/rx_controller.h"
#include "kit/theme_store_rows.h"
#include "shell/global_store.h"
#include "shell/theme_store.h"
#include "store_fixture.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

class ThemeStoreRows : public StoreRowsFixture
{
protected:
    ThemeStore *load()
    {
        auto *s = ThemeStore::buildInstance(true);
        stores.emplace_back(s);
        run([s] { return s->initDo(); });
        return s;
    }
    std::vector<std::unique_ptr<ThemeStore>> stores;
};

TEST_F(ThemeStoreRows, NoRowsGiveNightAndTheModelRowIsWritten)
{
    ThemeStore *s = load();
    EXPECT_EQ(s->useModel, MyThemeUseModel_e::Night);
    EXPECT_TRUE(s->isNight());
    EXPECT_EQ(s->animatedLevel, MyAnimatedLevel_e::Max);
    EXPECT_EQ(s->windowScale(), 1.0);
    EXPECT_EQ(s->lightStartTime, QTime(7, 0));
    EXPECT_EQ(row(MyThemeStoreRows_c::useModelKey), u"2"_s);
}

TEST_F(ThemeStoreRows, UnreadableModelIsNightAndRewritten)
{
    for (const QString &text : {u"7"_s, u"abc"_s}) {
        put(MyThemeStoreRows_c::useModelKey, text);
        ThemeStore *s = load();
        EXPECT_EQ(s->useModel, MyThemeUseModel_e::Night) << text.toStdString();
        EXPECT_EQ(row(MyThemeStoreRows_c::useModelKey), u"2"_s);
    }
}

TEST_F(ThemeStoreRows, StoredRowsApply)
{
    put(MyThemeStoreRows_c::useModelKey, u"1"_s);
    put(MyThemeStoreRows_c::animatedLevelKey, u"20"_s);
    put(ThemeStore::lyricOverlayTypeKey, u"3"_s);
    put(ThemeStore::musicWarpBackgroundTypeKey, u"9"_s);
    ThemeStore *s = load();
    EXPECT_TRUE(s->isLight());
    EXPECT_EQ(s->animatedLevel, MyAnimatedLevel_e::Low);
    EXPECT_EQ(s->lyricOverlayType, MyLyricOverlayType_e::Desktop);
    EXPECT_EQ(s->musicWarpBackgroundType, 5);
}

TEST_F(ThemeStoreRows, LevelAndScaleDeleteTheirRowsAtTheDefault)
{
    ThemeStore *s = load();
    s->setEnableAnimatedLevel(MyAnimatedLevel_e::Disable, false);
    EXPECT_EQ(row(MyThemeStoreRows_c::animatedLevelKey), u"10"_s);
    EXPECT_EQ(ThemeStore::imageCacheLimits(MyAnimatedLevel_e::Disable), (std::pair<int, qint64>{100, 20971520}));
    EXPECT_EQ(ThemeStore::imageCacheLimits(MyAnimatedLevel_e::Medium), (std::pair<int, qint64>{500, 52428800}));
    s->setEnableAnimatedLevel(MyAnimatedLevel_e::Max, false);
    EXPECT_FALSE(hasRow(MyThemeStoreRows_c::animatedLevelKey));
    run([s] { return s->setWindowScan(1.2, false); });
    EXPECT_EQ(row(MyThemeStoreRows_c::windowScaleKey), u"1.2"_s);
    run([s] { return s->setWindowScan(1.0, false); });
    EXPECT_FALSE(hasRow(MyThemeStoreRows_c::windowScaleKey));
}

TEST_F(ThemeStoreRows, ContentHeightDecidesTheBars)
{
    ThemeStore *s = load();
    MyScreen_c::setWindowSize({1080, 1920});  // one design unit per pixel
    struct Case
    {
        double usable; // design units
        double content;
        bool bottomBar;
    };
    for (const Case &c : {Case{1300, 1170, false}, Case{1400, 1270, true}, Case{1330, 1200, false}}) {
        const double cut = (1920 - c.usable) / 1920;
        run([s, cut] { return s->setWindowPadding(MyPadding_c{cut, 0, 0, 0}, false); });
        EXPECT_NEAR(s->windowContentHeight(), c.content, 1e-6);
        EXPECT_EQ(s->isBuildPageBottomBar(), c.bottomBar) << c.usable;
        if (c.bottomBar)
            EXPECT_FALSE(s->isBuildPageLeftBar());
    }
    MyScreen_c::setWindowSize({0, 0});
}

class GlobalStoreRows : public StoreRowsFixture
{
protected:
    GlobalStore *load()
    {
        auto *s = GlobalStore::buildInstance();
        stores.emplace_back(s);
        run([s] { return s->initDo(); });
        return s;
    }
    void TearDown() override
    {
        HapticFeedbackUtil_c::setEnabled(true);
        StoreRowsFixture::TearDown();
    }
    std::vector<std::unique_ptr<GlobalStore>> stores;
};

TEST_F(GlobalStoreRows, InstallIdIsCreatedOnceAndKept)
{
    load();
    const QString id = GlobalStore::appInstallId;
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(row(GlobalStore::installIdKey), id);
    GlobalStore::appInstallId.clear();
    load();
    EXPECT_EQ(GlobalStore::appInstallId, id);
}

TEST_F(GlobalStoreRows, CloseButtonCodesAndFlags)
{
    put(GlobalStore::exitBtnKey, u"3"_s);
    put(GlobalStore::alwaysTopKey, u"TRUE"_s);
    put(GlobalStore::hapticKey, u"false"_s);
    GlobalStore *s = load();
    EXPECT_EQ(s->exitAppBtnClickEventType, ExitAppBtnClickEventType_e::HideApp);
    EXPECT_FALSE(s->alwaysTopWindow);
    EXPECT_FALSE(HapticFeedbackUtil_c::isEnabled());
    s->setEnableHapticFeedback(true);
    EXPECT_FALSE(hasRow(GlobalStore::hapticKey));
    put(GlobalStore::exitBtnKey, u"7"_s);
    GlobalStore *other = load();
    EXPECT_EQ(other->exitAppBtnClickEventType, ExitAppBtnClickEventType_e::AskForUser);
}

TEST(GlobalStoreServer, AvailabilityOfAnswers)
{
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(200)), 200);
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(u"404"_s)), 404);
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(u"down"_s)), 500);
    EXPECT_EQ(GlobalStore::availableOf(true, QJsonValue(QJsonValue::Null)), 500);
    EXPECT_EQ(GlobalStore::availableOf(false, QJsonValue(200)), 500);
}

} // namespace
