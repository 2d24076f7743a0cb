// The weather background page: the switches built once the stored sets are loaded (unusable rows
// keep the defaults, usable ones are written back), changes stored in display order, the last
// kind of a theme kept with a toast, and renders of the page.

#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "plugins/music_bg_weather_page.h"
#include "plugin_pages_fixture.h"
#include "shell/music_warp_background.h"
#include "support/ui_events.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Keys of the stored rows, one per theme; each holds a JSON list of kind codes.
constexpr qint64 weatherLightRow = 1210028;
constexpr qint64 weatherNightRow = 1210029;

// The enabled kinds live in statics of MusicWarpBackgroundType_c that outlast a test, so they are
// reset on the way in and on the way out.
class WeatherPageTest : public PluginPagesFixture
{
protected:
    void SetUp() override
    {
        PluginPagesFixture::SetUp();
        MusicWarpBackgroundType_c::resetForTest();
        // The weather plugin runs; its sets are not loaded yet.
        MusicWarpBackgroundType_c::isPluginInit = true;
        MusicWarpBackgroundType_c::isUseWeatherTypeInit = false;
        // Toasts show over a window.
        toastHost = new QWidget;
        toastHost->resize(540, 960);
        toastHost->show();
        MyOverlayManager::setRoot(toastHost);
    }
    void TearDown() override
    {
        // Every open popup is closed first, then the overlay root is cleared, and only then is the
        // host deleted, so the manager never points at a widget that is gone.
        while (MyPopup::closeTop()) {
        }
        MyOverlayManager::setRoot(nullptr);
        delete toastHost;
        MusicWarpBackgroundType_c::resetForTest();
        PluginPagesFixture::TearDown();
    }
    // A shown page whose rows have been built.
    std::unique_ptr<QWidget> loadedPage(QSize size = QSize(540, 960))
    {
        MyScreen_c::setWindowSize(size);
        // The caller owns the page, and the lists and switches found in it live no longer than it
        // does.
        std::unique_ptr<QWidget> page(MusicBgWeatherSettingPage::build());
        page->resize(size);
        page->show();
        // The rows appear some time after the page is shown, because the stored sets are read
        // first. This polls the light list for about one second (100 waits of 10 ms). If nothing
        // comes, the page is returned all the same and the caller's own checks fail.
        for (int i = 0; i < 100 && !(list(page.get(), true) && !list(page.get(), true)->rows.isEmpty()); ++i)
            QTest::qWait(10);
        pump();
        return page;
    }
    static MySettingList *list(QWidget *page, bool light)
    {
        // Null until the page has made its list, which is why the callers test the result.
        return page->findChild<MySettingList *>(light ? u"weatherLightList"_s : u"weatherNightList"_s);
    }
    static MySwitchBool *switchOf(QWidget *page, bool light, const QString &name)
    {
        MySettingList *l = list(page, light);
        // Finds the row by its title. A missing list, an unknown title, a row without a widget or
        // a control of another type all answer null.
        for (int i = 0; l && i < l->rows.size(); ++i)
            if (l->rows.at(i).title == name)
                return l->row(i) ? dynamic_cast<MySwitchBool *>(l->row(i)->control()) : nullptr;
        return nullptr;
    }
    // Taps the row of a kind, as the pointer gives it.
    static void tapKind(QWidget *page, bool light, const QString &name)
    {
        MySettingList *l = list(page, light);
        // An unknown title taps nothing, so a wrong name shows up only in the checks that follow.
        for (int i = 0; l && i < l->rows.size(); ++i)
            if (l->rows.at(i).title == name)
                click(l->row(i));
        QCoreApplication::processEvents();
    }
    static QList<qint64> codes(const QList<WeatherKind_e> &kinds) { return WeatherKind_c::toCodes(kinds); }
    QWidget *toastHost = nullptr;
};

TEST_F(WeatherPageTest, KindNamesAndOfferedOrders)
{
    QStringList light, night;
    for (WeatherKind_e k : MusicBgWeatherSettingPage::offered(true))
        light << MusicBgWeatherSettingPage::kindName(k);
    for (WeatherKind_e k : MusicBgWeatherSettingPage::offered(false))
        night << MusicBgWeatherSettingPage::kindName(k);
    // The order matters beyond the display: a kind's place in its theme's list is also the index
    // of its flag in State_c and the order in which codes are stored.
    EXPECT_EQ(light.join(u' '), u"大雪 中雪 雪 大雨 雨 中雨 多云 多云-2 雷阵雨"_s);
    EXPECT_EQ(night.join(u' '), u"多云夜晚 大雨 雨 中雨 大雪 中雪 雪 雷阵雨"_s);
    // Kinds that neither theme offers need a name too; the two checked below are on neither list.
    for (WeatherKind_e k : WeatherKind_c::all())
        EXPECT_FALSE(MusicBgWeatherSettingPage::kindName(k).isEmpty());
    EXPECT_EQ(MusicBgWeatherSettingPage::kindName(WeatherKind_e::sunnyNight), u"晴天夜晚"_s);
    EXPECT_EQ(MusicBgWeatherSettingPage::kindName(WeatherKind_e::dusty), u"浮尘"_s);
}

TEST_F(WeatherPageTest, StoredRowsLoadBeforeTheSwitchesAreBuilt)
{
    putRow(weatherLightRow, u"[15, 21]"_s);     // nothing the light theme offers: refused
    putRow(weatherNightRow, u"[21, 99, 24]"_s); // 99 dropped, written back
    auto page = loadedPage();
    // 11 is the light default, shown as 中雪, and it stays because the whole stored row was refused.
    EXPECT_EQ(codes(MusicWarpBackgroundType_c::lightWeather()), (QList<qint64>{11}));
    EXPECT_EQ(codes(MusicWarpBackgroundType_c::nightWeather()), (QList<qint64>{21, 24}));
    // The refused row keeps its text, space included, while the night row is rewritten without
    // spaces and without 99. The spacing therefore shows which row was written.
    EXPECT_EQ(row(weatherLightRow), u"[15, 21]"_s);
    EXPECT_EQ(row(weatherNightRow), u"[21,24]"_s);
    ASSERT_EQ(list(page.get(), true)->rows.size(), 9);
    ASSERT_EQ(list(page.get(), false)->rows.size(), 8);
    EXPECT_TRUE(switchOf(page.get(), true, u"中雪"_s)->value());
    EXPECT_FALSE(switchOf(page.get(), true, u"大雪"_s)->value());
    EXPECT_TRUE(switchOf(page.get(), false, u"多云夜晚"_s)->value());
    EXPECT_TRUE(switchOf(page.get(), false, u"雷阵雨"_s)->value());
    EXPECT_FALSE(switchOf(page.get(), false, u"雨"_s)->value());
}

TEST_F(WeatherPageTest, AnUnparsableRowKeepsTheDefault)
{
    putRow(weatherLightRow, u"not a list"_s);
    // Valid JSON this time, but its element is no number; it ends like the text that does not
    // parse, with the default 22.
    putRow(weatherNightRow, uR"(["a"])"_s);
    auto page = loadedPage();
    EXPECT_EQ(codes(MusicWarpBackgroundType_c::lightWeather()), (QList<qint64>{11}));
    EXPECT_EQ(codes(MusicWarpBackgroundType_c::nightWeather()), (QList<qint64>{22}));
    EXPECT_EQ(row(weatherLightRow), u"not a list"_s);
}

TEST_F(WeatherPageTest, ChangesAreStoredInDisplayOrderAndTheLastKindStays)
{
    auto page = loadedPage();
    // Tapped in the opposite order to the display: 24 first, then 10. With the default 11 already
    // on, the row must read [10,11,24], sorted by the offered list and not by the taps.
    tapKind(page.get(), true, u"雷阵雨"_s);
    pump();
    tapKind(page.get(), true, u"大雪"_s);
    pump();
    EXPECT_EQ(codes(MusicWarpBackgroundType_c::lightWeather()), (QList<qint64>{10, 11, 24}));
    EXPECT_EQ(row(weatherLightRow), u"[10,11,24]"_s);
    EXPECT_TRUE(switchOf(page.get(), true, u"雷阵雨"_s)->value());

    // The night theme's only kind cannot be turned off.
    MySwitchBool *rain = switchOf(page.get(), false, u"雨"_s);
    ASSERT_TRUE(rain && rain->value());
    tapKind(page.get(), false, u"雨"_s);
    pump();
    // The tap was refused, so the switch has to show on again and not the position it was tapped
    // to.
    EXPECT_TRUE(switchOf(page.get(), false, u"雨"_s)->value());
    EXPECT_EQ(codes(MusicWarpBackgroundType_c::nightWeather()), (QList<qint64>{22}));
    EXPECT_EQ(MyPopup::currentToastText(), u"夜间主题至少需要启用一种天气"_s);
    // No night row was stored before, and a refused change must not create one.
    EXPECT_FALSE(row(weatherNightRow));
}

TEST_F(WeatherPageTest, TheStateRefusesAnEmptySetForEitherTheme)
{
    // The state works without a page: buildRows fills one flag per offered kind from the current
    // sets, and toggle answers whether the change was accepted.
    MusicBgWeatherSettingPage::State_c s;
    s.buildRows(true);
    s.buildRows(false);
    EXPECT_EQ(s.lightFlags, (QList<bool>{false, true, false, false, false, false, false, false, false}));
    // Index 1 is the only light flag that is on, so turning it off would empty the set.
    EXPECT_FALSE(s.toggle(true, 1));
    EXPECT_EQ(MyPopup::currentToastText(), u"白昼主题至少需要启用一种天气"_s);
    EXPECT_TRUE(s.lightFlags.at(1));
    // An index past the nine rows is refused instead of being read.
    EXPECT_FALSE(s.toggle(true, 42));
    EXPECT_TRUE(s.toggle(false, 0));
    // Night flags 0 (just turned on) and 2 (the default) are set, and the kinds come back in
    // offered order.
    EXPECT_EQ(MusicBgWeatherSettingPage::enabledKinds(false, s.nightFlags),
              (QList<WeatherKind_e>{WeatherKind_e::cloudyNight, WeatherKind_e::lightRainy}));
}

TEST_F(WeatherPageTest, RendersOfThePage)
{
    MusicWarpBackgroundType_c::lightWeather() = {WeatherKind_e::heavySnow, WeatherKind_e::thunder};
    renderBoth(u"music_bg_weather_page"_s, [] {
        QWidget *page = MusicBgWeatherSettingPage::build();
        // Lets the page load its sets and build its rows before it is drawn, in 20 rounds of at
        // least 5 ms each.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
        return page;
    });
}

} // namespace
