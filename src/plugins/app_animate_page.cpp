#include "plugins/app_animate_page.h"

#include "core/i18n/snv_langs.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "plugins/plugin_page_cards.h"
#include "kit/rebuilding_holder.h"
#include "overlaylink/lyric_setting_page.h"
#include "plugins/plugins_store.h"
#include "shell/page_views.h"
#include "shell/store_setting_rows.h"
#include "shell/ui_setting_page.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Changes the held config in place, then notifies and saves it.
void appAnimateChange(const std::function<void(AppAnimateConfig_c &)> &change)
{
    PluginsStore *s = PluginsStore::to();
    if (!s)
        return;
    change(s->appAnimateConfig());
    s->setAppAnimateConfig();
}

AppAnimateConfig_c appAnimateNow()
{
    PluginsStore *s = PluginsStore::to();
    return s ? s->appAnimateConfig() : AppAnimateConfig_c();
}

} // namespace

std::optional<double> AppAnimatePage::scaleFromStep(std::optional<double> v)
{
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return std::round(std::clamp(*v, 0.1, 1.0) * 100) / 100;
}

MySettingListItemData_c AppAnimatePage::createScrollLyricAnimateType()
{
    using T = ScrollLyricAnimateStyleType_e;
    SnvStoreRows_c::Choice_c<T> c{
        .values = {T::Scale, T::TextAnimate, T::None},
        .defaultValue = T::Scale,
        .value = [] { return appAnimateNow().scrollLyricAnimateType; },
        .name = [](const T &t) { return ScrollLyricAnimateStyle_c::toName(t); },
        .onChange = [](const T &t) { appAnimateChange([t](AppAnimateConfig_c &c) { c.scrollLyricAnimateType = t; }); },
    };
    auto row = SnvStoreRows_c::choiceRow<T>(PluginsStore::to(), u"滚动歌词动画"_s, c, u"动画效果选择[无]时将会禁用该效果"_s);
    row.leaderSvgImg = u"menuRight_d"_s;
    return row;
}

MySettingListItemData_c AppAnimatePage::createMiniLyricType()
{
    using T = MiniLyricAutoType_e;
    SnvStoreRows_c::Choice_c<T> c{
        .values = {T::Auto, T::Mini},
        .defaultValue = T::Mini,
        .value = [] { return appAnimateNow().musicWarpMiniLyricType; },
        .name = [](const T &t) { return MiniLyricAuto::toName(t); },
        .onChange = [](const T &t) { appAnimateChange([t](AppAnimateConfig_c &c) { c.musicWarpMiniLyricType = t; }); },
        .toDepict = [](const T &t) -> std::optional<QString> { return MiniLyricAuto::toDepict(t); },
    };
    auto row = SnvStoreRows_c::choiceRow<T>(PluginsStore::to(), u"竖屏迷你歌词"_s, c, u"调整竖屏时播放页面迷你歌词类型"_s);
    row.leaderSvgImg = u"textSize"_s;
    return row;
}

QWidget *AppAnimatePage::buildMiniLyricScale()
{
    const SnvRebuildingHolder_c holder = snvRebuildingHolder([] {
        MySetBtnsOptions o;
        o.interval = 0.1;
        o.littleInterval = 0.01;
        o.lower = 0.1;
        o.upper = 1.0;
        o.isInContentBlock = true;
        auto *btns = MyCtrlBtns::buildSetBtns(
            [](std::optional<double> v) {
                const std::optional<double> scale = scaleFromStep(v);
                appAnimateChange([scale](AppAnimateConfig_c &c) { c.miniLyricScale = scale; });
            },
            &LyricSettingPage::miniLyricScaleLabel, appAnimateNow().miniLyricScale.value_or(0.7), o);
        btns->setObjectName(u"miniLyricScaleBtns"_s);
        return btns;
    });
    if (PluginsStore *s = PluginsStore::to())
        StreamzqSubscription_c::keepWhileAlive(holder.holder, s->addWatcher(holder.refresh));
    auto *card = new MySettingTitleContentBlock(u"迷你歌词缩放"_s, holder.holder);
    card->setObjectName(u"miniLyricScaleCard"_s);
    return card;
}

QWidget *AppAnimatePage::buildSettinglist()
{
    auto *list = new MySettingList({createScrollLyricAnimateType(), createMiniLyricType()}, true);
    list->setObjectName(u"appAnimateList"_s);
    return pluginPagesRowsCard(list);
}

QWidget *AppAnimatePage::build()
{
    MyPageBaseVHParams_c p;
    p.title = SnvTranslationExtension::xtr(u"plugin_appAnimate"_s);
    p.columnBody = [] {
        return new MyPageContent({UISettingPage::buildSelectAnimatedBlock(), buildSettinglist(), buildMiniLyricScale()});
    };
    p.rowBody = [] { return new MyPageContent({UISettingPage::buildSelectAnimatedBlock(), buildSettinglist()}); };
    p.rowSBody = [] { return new MyPageContent({buildMiniLyricScale()}); };
    auto *page = new MyPageBaseVH(p);
    page->setObjectName(u"AppAnimatePage"_s);
    return page;
}
