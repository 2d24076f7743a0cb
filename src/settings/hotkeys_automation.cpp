#include "settings/hotkeys_automation.h"

#include "core/my_store.h"
#include "core/net/my_url.h"
#include "platform/global_hot_keys.h"
#include "settings/custom_shortcut_key_ext.h"
#include "settings/hot_key_window_shortcuts.h"
#include "settings/server_network_setting_page.h"
#include "shell/automation.h"
#include "shell/setting_store.h"

using namespace Qt::StringLiterals;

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
        if (word == u"fields"_s) {
            hotKeysAutoSayFields();
        } else if (word == u"current"_s) {
            ShellAutomation_c::say(u"srvaddr current prefix="_s + MyUrl_e::prefix + u" host="_s + MyUrl_e::host);
        } else {
            ShellAutomation_c::say(u"srvaddr unknown "_s + rest);
        }
    });
}
