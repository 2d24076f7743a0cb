#include "settings/hotkeys_automation.h"

#include "core/detached_task.h"
#include "core/my_store.h"
#include "core/net/my_url.h"
#include "kit/route.h"
#include "platform/global_hot_keys.h"
#include "settings/custom_shortcut_key_ext.h"
#include "settings/hot_key_window_shortcuts.h"
#include "settings/server_network_setting_page.h"
#include "shell/automation.h"
#include "shell/global_store.h"
#include "shell/setting_store.h"
#include "shell/snv_route.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

ServerNetWorkSettingPage *hotKeysAutoServerPage()
{
    return snvAutoFindVisible<ServerNetWorkSettingPage>();
}

void hotKeysAutoSayFields()
{
    ServerNetWorkSettingPage *page = hotKeysAutoServerPage();
    if (!page) {
        ShellAutomation_c::say(u"srvaddr fields none"_s);
        return;
    }
    const auto &s = page->state();
    ShellAutomation_c::say(u"srvaddr fields base="_s + *s.baseUrl + u" referer="_s + *s.referer + u" origin="_s + *s.origin
                           + u" host="_s + *s.host + u" status="_s + s.status);
}

QCoro::Task<> hotKeysAutoOpen()
{
    SnvRoute_c::open(u"/setting/hideSetting/serverNetworkSetting"_s);
    for (int i = 0; i < 50 && !hotKeysAutoServerPage(); ++i)
        co_await QCoro::sleepFor(100ms);
    ShellAutomation_c::say(u"srvaddr page="_s + (hotKeysAutoServerPage() ? u"1"_s : u"0"_s));
}

QCoro::Task<> hotKeysAutoSave()
{
    ServerNetWorkSettingPage *page = hotKeysAutoServerPage();
    if (!page) {
        ShellAutomation_c::say(u"srvaddr saved=0 route="_s + MyRoute_c::currentRoute());
        co_return;
    }
    auto state = page->sharedState();
    auto saving = ServerNetWorkSettingPage::save(state);
    const bool saved = co_await std::move(saving);
    ShellAutomation_c::say(u"srvaddr saved="_s + (saved ? u"1"_s : u"0"_s) + u" route="_s + MyRoute_c::currentRoute());
}

QCoro::Task<> hotKeysAutoAvailable()
{
    GlobalStore *global = MyStore::tryFind<GlobalStore>();
    int code = -1;
    if (global) {
        auto asking = global->getServerAvailable();
        code = co_await std::move(asking);
    }
    ShellAutomation_c::say(u"srvaddr available code="_s + QString::number(code));
}

} // namespace

void snvInstallHotKeysAutomation()
{
    ShellAutomation_c::addCommand(u"hotkeys"_s, [](const QString &rest) {
        const QString word = rest.section(u' ', 0, 0);
        if (word == u"report"_s) {
            const auto &r = CustomShortcutKeyExt_c::lastReport;
            ShellAutomation_c::say(u"hotkeys report available="_s
                                   + (PlatformGlobalHotKeys_c::to().available() ? u"1"_s : u"0"_s) + u" asked="_s
                                   + QString::number(r.asked) + u" granted="_s + QString::number(r.granted)
                                   + u" window="_s + QString::number(HotKeyWindowShortcuts_c::to().count()));
        } else if (word == u"bindings"_s) {
            // The bindings as the settings row holds them.
            const SettingStore *store = MyStore::tryFind<SettingStore>();
            ShellAutomation_c::say(u"hotkeys bindings "_s + (store ? CustomShortcutKey_c::toJson(store->customShortKeys) : QString()));
        } else {
            ShellAutomation_c::say(u"hotkeys unknown "_s + rest);
        }
    });
    ShellAutomation_c::addCommand(u"srvaddr"_s, [](const QString &rest) {
        const QString word = rest.section(u' ', 0, 0);
        const QString arg = rest.section(u' ', 1);
        if (word == u"open"_s) {
            snvDetach(hotKeysAutoOpen(), "HotKeysAutomation.open");
        } else if (word == u"base"_s) {
            if (ServerNetWorkSettingPage *page = hotKeysAutoServerPage()) {
                *page->state().baseUrl = arg;
                ServerNetWorkSettingPage::applyBaseUrl(page->state());
            }
            hotKeysAutoSayFields();
        } else if (word == u"fields"_s) {
            hotKeysAutoSayFields();
        } else if (word == u"check"_s) {
            if (ServerNetWorkSettingPage *page = hotKeysAutoServerPage()) {
                auto state = page->sharedState();
                snvDetach(ServerNetWorkSettingPage::checkServer(state), "HotKeysAutomation.check");
            }
            ShellAutomation_c::say(u"srvaddr checking"_s);
        } else if (word == u"save"_s) {
            snvDetach(hotKeysAutoSave(), "HotKeysAutomation.save");
        } else if (word == u"current"_s) {
            ShellAutomation_c::say(u"srvaddr current prefix="_s + MyUrl_e::prefix + u" host="_s + MyUrl_e::host);
        } else if (word == u"available"_s) {
            snvDetach(hotKeysAutoAvailable(), "HotKeysAutomation.available");
        } else {
            ShellAutomation_c::say(u"srvaddr unknown "_s + rest);
        }
    });
}
