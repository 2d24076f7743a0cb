#include "plugins/plugin_pages_automation.h"

#include "kit/setting_rows.h"
#include "kit/theme_store_base.h"
#include "kit/kit_env.h"
#include "plugins/plugins_store.h"
#include "plugins/tavrel_clock_page.h"
#include "shell/automation.h"
#include "shell/music_warp_background.h"

#include <QApplication>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

void pluginPagesAutoTap(const QString &rest)
{
    const QString name = rest.section(u' ', 0, 0);
    bool ok = false;
    const int index = rest.section(u' ', 1, 1).toInt(&ok);
    MySettingList *list = snvAutoFindVisible<MySettingList>(name);
    MySettingRow *row = list && ok ? list->row(index) : nullptr;
    // The row takes the tap (its control ignores the pointer), as the pointer gives it.
    QWidget *target = row;
    if (!target) {
        ShellAutomation_c::say(u"pluginpages tap-none "_s + rest);
        return;
    }
    const QPoint c = target->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, c, target->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, c, target->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    ShellAutomation_c::say(u"pluginpages tapped "_s + rest);
}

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

void pluginPagesAutoWeather(const QString &rest)
{
    if (rest == u"pick"_s)
        MusicWarpBackgroundType_c::setWeatherType();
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
        const QString word = line.section(u' ', 0, 0);
        const QString args = line.section(u' ', 1).trimmed();
        if (word == u"tap"_s)
            pluginPagesAutoTap(args);
        else if (word == u"clock"_s)
            pluginPagesAutoClock();
        else if (word == u"weather"_s)
            pluginPagesAutoWeather(args);
        else
            ShellAutomation_c::say(u"pluginpages unknown "_s + line);
    });
}
