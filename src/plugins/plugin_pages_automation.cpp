#include "plugins/plugin_pages_automation.h"

#include "kit/theme_store_base.h"
#include "kit/kit_env.h"
#include "plugins/plugins_store.h"
#include "plugins/tavrel_clock_page.h"
#include "shell/automation.h"
#include "shell/music_warp_background.h"

using namespace Qt::StringLiterals;

namespace {

void pluginPagesAutoClock()
{
    const PluginsStore *s = PluginsStore::to();
    ShellAutomation_c::say(u"pluginpages clock icon=%1 feedback=%2 tick=%3 page=%4"_s.arg(s && s->tavrelClockShowIcon ? 1 : 0)
                               .arg(s && s->tavrelClockFeedback ? 1 : 0)
                               .arg(TavrelClockPage::tickRunning() ? 1 : 0)
                               .arg(snvAutoFindVisible<TavrelClockFace>() ? 1 : 0));
}

QString pluginPagesCodes(const QList<WeatherKind_e> &kinds)
{
    QStringList out;
    for (qint64 c : WeatherKind_c::toCodes(kinds))
        out << QString::number(c);
    return out.join(u',');
}

void pluginPagesAutoWeather()
{
    const MyThemeStoreBase *t = MyKit_c::themeStoreOrNull();
    ShellAutomation_c::say(u"pluginpages weather light=%1 night=%2 theme=%3 current=%4"_s
                               .arg(pluginPagesCodes(MusicWarpBackgroundType_c::lightWeather()),
                                    pluginPagesCodes(MusicWarpBackgroundType_c::nightWeather()),
                                    !t || t->isLight() ? u"light"_s : u"night"_s)
                               .arg(WeatherKind_c::toCode(MusicWarpBackgroundType_c::useWeatherType())));
}

} // namespace

void PluginPagesAutomation_c::install()
{
    ShellAutomation_c::addCommand(u"pluginpages"_s, [](const QString &rest) {
        const QString line = rest.trimmed();
        if (line == u"clock"_s)
            pluginPagesAutoClock();
        else if (line == u"weather"_s)
            pluginPagesAutoWeather();
        else
            ShellAutomation_c::say(u"pluginpages unknown "_s + line);
    });
}
