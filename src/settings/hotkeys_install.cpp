#include "settings/hotkeys_install.h"

#include "settings/custom_keyboard_page.h"
#include "settings/custom_shortcut_key_ext.h"
#include "settings/hide_setting_page.h"
#include "settings/hotkeys_automation.h"
#include "settings/server_network_setting_page.h"
#include "shell/automation.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

void installHotKeysAndHiddenSettings()
{
    ShellAsks::registerHotKeys.install(&CustomShortcutKeyExt_c::registerKeys);
    using B = SnvRoutePage::Builder;
    SnvRoute_c::registerPage(u"/setting/ui/customKeyboard"_s, B([](const QVariant &) { return new CustomKeyboardPage(); }));
    SnvRoute_c::registerPage(u"/setting/hideSetting"_s, B([](const QVariant &) { return new HideSettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/hideSetting/serverNetworkSetting"_s,
                             B([](const QVariant &) { return new ServerNetWorkSettingPage(); }));
    if (ShellAutomation_c::enabled())
        snvInstallHotKeysAutomation();
}
