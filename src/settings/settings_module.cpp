// The setting pages module: the settings index, the playback settings, the permission page with
// the storage checks, and the about, open-source and licence pages.

#include "core/app_modules.h"
#include "core/logger.h"
#include "library/library_asks.h"
#include "settings/about_page.h"
#include "settings/audiofx_module.h"
#include "settings/music_play_setting_page.h"
#include "settings/open_source_pages.h"
#include "settings/permission_setting_page.h"
#include "settings/setting_page.h"
#include "settings/settings_automation.h"
#include "shell/automation.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// Global hot keys are not built yet: nothing is registered; the first request says so once.
void settingsRegisterNoHotKeys()
{
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    Loggerzq::to().warning(LogzqItem(u"CustomShortcutKey_c.registerKeys"_s,
                                     QStringList{u"global hot keys are not available in this build; none registered"_s}));
}

} // namespace

void snvInstall_settings()
{
    LibraryAsks::requiredNormalStoragePermission.install([] { return PermissionSettingPage::requiredNormalStoragePermission(); });
    ShellAsks::registerHotKeys.install(&settingsRegisterNoHotKeys);

    using B = SnvRoutePage::Builder;
    SnvRoute_c::registerPage(u"/setting"_s, B([](const QVariant &) { return new SettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/musicplay"_s, B([](const QVariant &) { return new MusicPlaySettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/systemPermission"_s, B([](const QVariant &) { return new PermissionSettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/about"_s, B([](const QVariant &) { return new AboutPage(); }));
    SnvRoute_c::registerPage(u"/openSourceList"_s, B([](const QVariant &) { return new OpenSourceListPage(); }));
    SnvRoute_c::registerPage(u"/setting/openSourceLicense"_s, B([](const QVariant &) { return new OpenSourceLicensePage(); }));
    if (ShellAutomation_c::enabled())
        snvInstallSettingsAutomation();
    installAudioFx();
}
