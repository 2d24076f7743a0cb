// The weather plugin's start and removal over a real settings database: the stored kinds of both
// themes are read once while it runs (bad rows and unknown codes dropped), a new weather is drawn
// from them only while the weather background is chosen, and removal puts the defaults back.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "shell/music_warp_background.h"
#include "shell/theme_store.h"
#include "support/db_fixture.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WeatherPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MusicWarpBackgroundType_c::resetForTest();
        theme = ThemeStore::buildInstance(false);
        MyStore::put(theme);
    }
    void TearDown() override
    {
        MyStore::forget<ThemeStore>();
        delete theme;
        MusicWarpBackgroundType_c::resetForTest();
    }
    static void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
    static int weatherTicks() { return MusicWarpBackgroundType_c::weatherChanged().value(); }
    std::optional<QString> row(qint64 key)
    {
        const auto r = SnvDataBase::singletion->getSync(key);
        return r ? r->info.data : std::nullopt;
    }
    sonvia::test::TempDatabase db;
    ThemeStore *theme = nullptr;
};

TEST_F(WeatherPluginTest, StartReadsTheStoredKindsAndDrawsAWeatherWhenTheWeatherIsChosen)
{
    SnvDataBase::setSingleSync(u"[10,13,99,11]"_s, 1210028);
    SnvDataBase::setSingleSync(u"not a list"_s, 1210029);
    theme->musicWarpBackgroundType = MusicWarpBackgroundType_c::toCode(MusicWarpBackgroundType_e::WeatherAuto);
    const int ticks = weatherTicks();
    run(MusicWarpBackgroundType_c::startWeatherPlugin());
    EXPECT_TRUE(MusicWarpBackgroundType_c::isPluginInit);
    EXPECT_TRUE(MusicWarpBackgroundType_c::isUseWeatherTypeInit);
    EXPECT_TRUE(MusicWarpBackgroundType_c::weatherPluginEnabled());
    // The unknown code goes; the night row does not parse, so its list stays the default.
    const QList<WeatherKind_e> light{WeatherKind_e::heavySnow, WeatherKind_e::cloudy, WeatherKind_e::middleSnow};
    EXPECT_EQ(MusicWarpBackgroundType_c::lightWeather(), light);
    EXPECT_EQ(MusicWarpBackgroundType_c::nightWeather(), WeatherKind_c::nightDefault());
    EXPECT_EQ(weatherTicks(), ticks + 1);
    const QList<WeatherKind_e> &offered = theme->isLight() ? MusicWarpBackgroundType_c::lightWeather()
                                                           : MusicWarpBackgroundType_c::nightWeather();
    EXPECT_TRUE(offered.contains(MusicWarpBackgroundType_c::useWeatherType()));
    db.settle();
    EXPECT_EQ(row(1210028), u"[10,13,11]"_s);
    EXPECT_EQ(row(1210029), u"not a list"_s);

    // Loaded once: a second load while running reads nothing new.
    SnvDataBase::setSingleSync(u"[12]"_s, 1210028);
    run(MusicWarpBackgroundType_c::initUseWeatherType());
    EXPECT_EQ(MusicWarpBackgroundType_c::lightWeather(), light);

    // Removal: the defaults again and a weather drawn from them.
    run(MusicWarpBackgroundType_c::removeWeatherPlugin());
    EXPECT_FALSE(MusicWarpBackgroundType_c::isPluginInit);
    EXPECT_EQ(MusicWarpBackgroundType_c::lightWeather(), WeatherKind_c::lightDefault());
    EXPECT_EQ(MusicWarpBackgroundType_c::nightWeather(), WeatherKind_c::nightDefault());
    EXPECT_EQ(weatherTicks(), ticks + 2);
    const WeatherKind_e drawn = MusicWarpBackgroundType_c::useWeatherType();
    EXPECT_TRUE(drawn == WeatherKind_e::middleSnow || drawn == WeatherKind_e::lightRainy);

    // A start after a removal reads the rows again.
    run(MusicWarpBackgroundType_c::startWeatherPlugin());
    EXPECT_EQ(MusicWarpBackgroundType_c::lightWeather(), QList<WeatherKind_e>{WeatherKind_e::lightSnow});
}

TEST_F(WeatherPluginTest, WithAnotherBackgroundChosenOnlyTheFlagsChange)
{
    SnvDataBase::setSingleSync(u"[10]"_s, 1210028);
    theme->musicWarpBackgroundType = MusicWarpBackgroundType_c::toCode(MusicWarpBackgroundType_e::MaskStaticColorful);
    const int ticks = weatherTicks();
    // Without the plugin the rows are never read.
    run(MusicWarpBackgroundType_c::initUseWeatherType());
    EXPECT_FALSE(MusicWarpBackgroundType_c::isUseWeatherTypeInit);
    run(MusicWarpBackgroundType_c::startWeatherPlugin());
    EXPECT_TRUE(MusicWarpBackgroundType_c::isPluginInit);
    EXPECT_FALSE(MusicWarpBackgroundType_c::isUseWeatherTypeInit);
    EXPECT_EQ(MusicWarpBackgroundType_c::lightWeather(), WeatherKind_c::lightDefault());
    run(MusicWarpBackgroundType_c::removeWeatherPlugin());
    EXPECT_FALSE(MusicWarpBackgroundType_c::isPluginInit);
    EXPECT_EQ(weatherTicks(), ticks);
}

TEST_F(WeatherPluginTest, ChoosingTheWeatherBackgroundLoadsTheKindsAndDrawsAWeather)
{
    SnvDataBase::setSingleSync(u"[11]"_s, 1210028);
    SnvDataBase::setSingleSync(u"[11]"_s, 1210029);
    run(MusicWarpBackgroundType_c::startWeatherPlugin());
    ASSERT_FALSE(MusicWarpBackgroundType_c::isUseWeatherTypeInit) << "started under another background";
    const int weather = MusicWarpBackgroundType_c::toCode(MusicWarpBackgroundType_e::WeatherAuto);
    const int ticks = weatherTicks();
    run(theme->setMusicWarpBackgroundType(weather));
    EXPECT_EQ(theme->musicWarpBackgroundType, weather);
    EXPECT_TRUE(MusicWarpBackgroundType_c::isUseWeatherTypeInit);
    EXPECT_EQ(weatherTicks(), ticks + 1);
    EXPECT_EQ(MusicWarpBackgroundType_c::useWeatherType(), WeatherKind_e(11)) << "drawn from the one stored kind";

    // Another kind draws nothing new.
    run(theme->setMusicWarpBackgroundType(ThemeStore::musicWarpBackgroundTypeKey.def));
    EXPECT_EQ(theme->musicWarpBackgroundType, ThemeStore::musicWarpBackgroundTypeKey.def);
    EXPECT_EQ(weatherTicks(), ticks + 1);
}

} // namespace
