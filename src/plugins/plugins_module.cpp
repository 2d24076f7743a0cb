// The plugin registry module: the plugin store in its start slot, its start after the first
// stores, the answers to what the lower modules ask of the plugins, the manager page and the
// automation command "plugins".

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "kit/popup/my_popup.h"
#include "lists/lists_asks.h"
#include "lyrics/lyric_view_asks.h"
#include "musiccloud/music_cloud_store.h"
#include "nowplaying/nowplaying_asks.h"
#include "plugins/list_task_sheet.h"
#include "plugins/plugin_pages.h"
#include "plugins/plugins_automation.h"
#include "plugins/plugins_manager_page.h"
#include "plugins/plugins_store.h"
#include "plugins/script_install.h"
#include "shell/hello_page.h"
#include "shell/shell_asks.h"
#include "shell/shell_page_asks.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool pluginsFlag(bool PluginsStore::*flag)
{
    const PluginsStore *s = PluginsStore::to();
    return s && s->*flag;
}

void pluginsInstallAnswers()
{
    ShellPageAsks::pluginEnabled.install([](const QString &name) {
        const PluginsStore *s = PluginsStore::to();
        return s && s->flag(name);
    });
    ShellAsks::helloMRVEnabled.install([] { return pluginsFlag(&PluginsStore::enableHelloMRV); });
    ShellAsks::helloMRVShowTip.install([]() -> QCoro::Task<> {
        if (PluginsStore *s = PluginsStore::to()) {
            auto tip = s->helloMRVShowTip();
            co_await std::move(tip);
        }
    });
    ShellAsks::pluginsFirstRunDo.install([]() -> QCoro::Task<> {
        if (PluginsStore *s = PluginsStore::to()) {
            auto first = s->firstRunDo();
            co_await std::move(first);
        }
    });
    ShellAsks::helloShowNewFuture.install([] { HelloPage::showType().setValue(HelloPageShowType_e::NewFuture); });
    ShellAsks::cloudGetVipInfo.install([] {
        snvDetach([]() -> QCoro::Task<> {
            auto vip = MusicCloudStore::to().cloud_getVipInfo();
            co_await std::move(vip);
        }(),
                  "PluginsStore.cloud_getVipInfo");
    });
    SnvLyricViewAsks::miniLyricScale.install([] {
        PluginsStore *s = PluginsStore::to();
        return s ? s->appAnimateConfig().miniLyricScale : std::nullopt;
    });
    NowplayingAsks::miniLyricAuto.install([] {
        PluginsStore *s = PluginsStore::to();
        return s && s->appAnimateConfig().musicWarpMiniLyricType == MiniLyricAutoType_e::Auto;
    });
    ShellAsks::hasLyricWordPlugin.install([] { return PluginsStore::hasInstallTag(PluginItemLyricWord_c::kTag); });

    ListsAsks::enableLanServer.install([] { return pluginsFlag(&PluginsStore::enableLanServer); });
    ListsAsks::enableScript.install([] { return pluginsFlag(&PluginsStore::enableScript); });
    ListsAsks::hasBiliPlugin.install([] { return PluginsStore::hasInstallTag(PluginItemBilibili_c::kTag); });
}

bool pluginsHasStep(SnvPhase_e phase, const QString &name)
{
    const QList<SnvAppStep_c> steps = SnvAppModules_c::steps(phase);
    return std::any_of(steps.cbegin(), steps.cend(), [&name](const SnvAppStep_c &s) { return s.name == name; });
}

} // namespace

void snvInstall_plugins()
{
    SnvAppModules_c::addStore(SnvStoreSlot_e::PluginsStore, u"PluginsStore"_s, []() -> QCoro::Task<> {
        MyStore::put(PluginsStore::buildInstance());
        co_return;
    });
    if (!pluginsHasStep(SnvPhase_e::AppStart, u"PluginsStore"_s)) {
        SnvAppModules_c::addStep(SnvPhase_e::AppStart, u"PluginsStore"_s, []() -> QCoro::Task<> {
            if (PluginsStore *s = PluginsStore::to()) {
                auto init = s->initDo();
                co_await std::move(init);
            }
        });
    }
    pluginsInstallAnswers();
    PluginsManagerPage::registerRoute();
    PluginsAutomation_c::install();
    installPluginPages();
    installScripts();
    installListTaskSheet();
}
