/*
 * Lets the user choose which weather kinds may appear as the playing page's background, separately
 * for the light and the night theme. The page is built first with empty lists; weatherLoad() then
 * fills the flags from the stored sets and notifies pageCtrl, which makes both theme cards rebuild
 * their rows. A switch calls State_c::toggle(), which stores the change or takes it back. Flags
 * and offered kinds are matched by index, so both must keep the same order.
 */
#include "plugins/music_bg_weather_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "kit/content_blocks.h"
#include "kit/popup/my_popup.h"
#include "kit/rebuilding_holder.h"
#include "kit/rx_controller.h"
#include "kit/setting_rows.h"
#include "shell/music_warp_background.h"
#include "shell/page_views.h"
#include "shell/theme_setting_page.h"

using namespace Qt::StringLiterals;

namespace {

using WeatherState = MusicBgWeatherSettingPage::State_c;

// Taking the state by value keeps it alive until loading ends, even if the page is closed before
// that.
QCoro::Task<> weatherLoad(std::shared_ptr<WeatherState> state)
{
    auto load = MusicWarpBackgroundType_c::initUseWeatherType();
    co_await std::move(load);
    state->buildRows(true);
    state->buildRows(false);
    // Set after both flag lists are filled and before the update, because the rebuild this
    // triggers creates rows only when loaded is true.
    state->loaded = true;
    state->pageCtrl->update();
}

QWidget *weatherRowsOf(std::shared_ptr<WeatherState> state, bool light)
{
    QList<MySettingListItemData_c> rows;
    const QList<WeatherKind_e> kinds = MusicBgWeatherSettingPage::offered(light);
    const auto ctrl = light ? state->lightCtrl : state->nightCtrl;
    // The row callbacks hold the state weakly: it owns the controllers the rows are bound to, and
    // strong references there could keep both alive in a circle. After the state is gone a switch
    // reads as off and a tap changes nothing.
    std::weak_ptr<WeatherState> weak = state;
    // Before loading is done the loop does not run and the list stays empty, so no switch can
    // write flags that were never read.
    for (int i = 0; state->loaded && i < kinds.size(); ++i) {
        rows << MySettingListItemData_c::buildSwitchBoolGetBuilder(
            ctrl,
            [weak, light, i](MyRxControllerBase &) {
                auto s = weak.lock();
                return s && (light ? s->lightFlags : s->nightFlags).value(i);
            },
            MusicBgWeatherSettingPage::kindName(kinds.at(i)),
            [weak, light, i](MyRxControllerBase &c) {
                if (auto s = weak.lock())
                    s->toggle(light, i);
                // Sent after a refusal as well. The flag has been put back by then, and the switch
                // must be told to read it again.
                c.update();
            });
    }
    auto *list = new MySettingList(rows, true);
    list->setObjectName(light ? u"weatherLightList"_s : u"weatherNightList"_s);
    return list;
}

QWidget *weatherThemeCard(std::shared_ptr<WeatherState> state, bool light)
{
    // Unlike the rows, this builder holds the state strongly, so the state lives as long as the
    // holder can still rebuild.
    const SnvRebuildingHolder_c holder = snvRebuildingHolder([state, light] { return weatherRowsOf(state, light); });
    StreamzqSubscription_c::keepWhileAlive(holder.holder, state->pageCtrl->addWatcher(holder.refresh));
    return new MySettingTitleContentBlock(light ? u"白昼 • 启用天气类型"_s : u"夜间 • 启用天气类型"_s, holder.holder);
}

QWidget *weatherStyleCard()
{
    auto *list = new MySettingList({ThemeSettingPage::createMusicWarpBackSelect()}, true);
    list->setObjectName(u"weatherStyleList"_s);
    MyTitleBlockOptions_c o;
    o.info = u"• 当选择天气背景时，播放页面背景将会随机选择以下启用的天气"_s;
    return new MySettingTitleContentBlock(u"天气背景样式"_s, list, o);
}

} // namespace

QString MusicBgWeatherSettingPage::kindName(WeatherKind_e kind)
{
    // There is no default branch, so a compiler can warn when a new kind lacks a name. A value
    // outside the enum yields an empty string.
    switch (kind) {
    case WeatherKind_e::heavySnow: return u"大雪"_s;
    case WeatherKind_e::middleSnow: return u"中雪"_s;
    case WeatherKind_e::lightSnow: return u"雪"_s;
    case WeatherKind_e::cloudy: return u"多云"_s;
    case WeatherKind_e::overcast: return u"多云-2"_s;
    case WeatherKind_e::sunny: return u"晴天"_s;
    case WeatherKind_e::heavyRainy: return u"大雨"_s;
    case WeatherKind_e::cloudyNight: return u"多云夜晚"_s;
    case WeatherKind_e::lightRainy: return u"雨"_s;
    case WeatherKind_e::middleRainy: return u"中雨"_s;
    case WeatherKind_e::thunder: return u"雷阵雨"_s;
    case WeatherKind_e::sunnyNight: return u"晴天夜晚"_s;
    case WeatherKind_e::haze: return u"霾"_s;
    case WeatherKind_e::foggy: return u"雾"_s;
    case WeatherKind_e::dusty: return u"浮尘"_s;
    }
    return QString();
}

QList<WeatherKind_e> MusicBgWeatherSettingPage::offered(bool light)
{
    return light ? WeatherKind_c::lightOffered() : WeatherKind_c::nightOffered();
}

// value(i) gives false past the end, so a short or empty flag list is accepted: three offered
// kinds with the flags true, false give only the first kind.
QList<WeatherKind_e> MusicBgWeatherSettingPage::enabledKinds(bool light, const QList<bool> &flags)
{
    QList<WeatherKind_e> out;
    const QList<WeatherKind_e> kinds = offered(light);
    for (int i = 0; i < kinds.size(); ++i)
        if (flags.value(i))
            out << kinds.at(i);
    return out;
}

QString MusicBgWeatherSettingPage::refusedText(bool light)
{
    return light ? u"白昼主题至少需要启用一种天气"_s : u"夜间主题至少需要启用一种天气"_s;
}

// Makes one flag per offered kind, in offered order. A stored kind that is not offered for the
// theme gets no flag, and so drops out of the set at the next accepted toggle.
void MusicBgWeatherSettingPage::State_c::buildRows(bool light)
{
    const QList<WeatherKind_e> &set = light ? MusicWarpBackgroundType_c::lightWeather() : MusicWarpBackgroundType_c::nightWeather();
    QList<bool> flags;
    for (WeatherKind_e k : offered(light))
        flags << set.contains(k);
    (light ? lightFlags : nightFlags) = flags;
}

bool MusicBgWeatherSettingPage::State_c::toggle(bool light, int index)
{
    QList<bool> &flags = light ? lightFlags : nightFlags;
    // Also covers a call before buildRows(), when the flag list is still empty.
    if (index < 0 || index >= flags.size())
        return false;
    // Flipped before storing, because enabledKinds() builds the new set from these flags. If the
    // set is refused, the second flip restores the old state: with only the first flag on, turning
    // it off would send an empty set.
    flags[index] = !flags[index];
    if (MusicWarpBackgroundType_c::setUseWeatherType(enabledKinds(light, flags), light))
        return true;
    flags[index] = !flags[index];
    MyPopup::showEasyToast(refusedText(light));
    return false;
}

// The controllers must exist before build(state), since the cards subscribe to pageCtrl and bind
// their rows to the other two.
QWidget *MusicBgWeatherSettingPage::build()
{
    auto state = std::make_shared<State_c>();
    state->lightCtrl = std::make_shared<MyRxControllerBase>();
    state->nightCtrl = std::make_shared<MyRxControllerBase>();
    state->pageCtrl = std::make_shared<MyRxControllerBase>();
    QWidget *page = build(state);
    snvDetach(weatherLoad(state), "MusicBgWeatherSettingPage.load");
    return page;
}

// Builds from a state the caller has prepared and starts no loading. With loaded still false the
// theme cards stay empty until someone fills the flags, sets loaded and updates pageCtrl.
QWidget *MusicBgWeatherSettingPage::build(std::shared_ptr<State_c> state)
{
    MyPageBaseVHParams_c p;
    p.title = SnvTranslationExtension::xtr(u"plugin_musicBgWeather"_s);
    p.columnBody = [state] {
        return new MyPageContent({weatherStyleCard(), weatherThemeCard(state, true), weatherThemeCard(state, false)});
    };
    // The wide layout puts the night card alone in the second part; together both parts hold the
    // same cards as the column.
    p.rowBody = [state] { return new MyPageContent({weatherStyleCard(), weatherThemeCard(state, true)}); };
    p.rowSBody = [state] { return new MyPageContent({weatherThemeCard(state, false)}); };
    auto *page = new MyPageBaseVH(p);
    page->setObjectName(u"MusicBgWeatherSettingPage"_s);
    return page;
}
