#include "plugins/plugin_pages.h"

#include "lyrics/lyric_scroll_controller.h"
#include "overlaylink/lyric_setting_page.h"
#include "plugins/app_animate_page.h"
#include "plugins/hello_mrv_setting_page.h"
#include "plugins/laboratory_page.h"
#include "plugins/music_bg_weather_page.h"
#include "plugins/plugin_pages_automation.h"
#include "plugins/plugins_store.h"
#include "plugins/show_time_page.h"
#include "plugins/tavrel_clock_page.h"
#include "shell/automation.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The app animation config as the lyric views and the lyric settings page read it.
void pluginPagesAnswerAppAnimate()
{
    LyricScrollController::defaultStyleType() = [] {
        PluginsStore *s = PluginsStore::to();
        return s ? s->appAnimateConfig().scrollLyricAnimateType : ScrollLyricAnimateStyleType_e::Scale;
    };
    LyricSettingHooks_c &h = LyricSettingHooks_c::to();
    h.appAnimateInstalled = [] {
        const PluginsStore *s = PluginsStore::to();
        return s && s->enableAppAnimate;
    };
    h.miniLyricType = [] {
        PluginsStore *s = PluginsStore::to();
        return int(s ? s->appAnimateConfig().musicWarpMiniLyricType : MiniLyricAutoType_e::Mini);
    };
    h.setMiniLyricType = [](int v) {
        if (PluginsStore *s = PluginsStore::to()) {
            s->appAnimateConfig().musicWarpMiniLyricType = MiniLyricAutoType_e(std::clamp(v, 0, 2));
            s->setAppAnimateConfig();
        }
    };
    h.scrollLyricAnimateRow = [] { return AppAnimatePage::createScrollLyricAnimateType(); };
    h.miniLyricScaleCard = [] { return AppAnimatePage::buildMiniLyricScale(); };
}

} // namespace

void installPluginPages()
{
    SnvRoute_c::registerPage(u"/plugins/appAnimate"_s, [](const QVariant &) { return AppAnimatePage::build(); });
    SnvRoute_c::registerPage(u"/plugins/tavrelClock"_s, [](const QVariant &) -> QWidget * { return new TavrelClockPage(); });
    SnvRoute_c::registerPage(u"/plugins/tavrelClock/setting"_s, [](const QVariant &) { return TavrelClockSetting::build(); });
    SnvRoute_c::registerPage(u"/plugins/helloMRV"_s, [](const QVariant &) { return HelloMiravelSettingPage::build(); });
    SnvRoute_c::registerPage(u"/plugins/musicBgWeather"_s, [](const QVariant &) { return MusicBgWeatherSettingPage::build(); });
    SnvRoute_c::registerPage(u"/plugins/lab"_s, [](const QVariant &) { return LaboratoryPage::build(); });
    SnvRoute_c::registerPage(u"/musicWarp/showTime"_s, [](const QVariant &) -> QWidget * { return new ShowTimePage(); });
    ShellAsks::cancelClockTick.install(&TavrelClockPage::cancelTick);
    pluginPagesAnswerAppAnimate();
    if (ShellAutomation_c::enabled())
        PluginPagesAutomation_c::install();
}
