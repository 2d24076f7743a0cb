// The setting pages module: the settings index, the playback settings, the permission page with
// the storage checks, and the about, open-source and licence pages.

#include "core/app_modules.h"
#include "library/library_asks.h"
#include "overlaylink/lyric_setting_page.h"
#include "settings/about_links.h"
#include "settings/about_page.h"
#include "settings/audiofx_module.h"
#include "settings/hotkeys_install.h"
#include "settings/music_play_setting_page.h"
#include "settings/open_source_pages.h"
#include "settings/permission_setting_page.h"
#include "settings/setting_page.h"
#include "settings/settings_automation.h"
#include "shell/automation.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

// Connects the setting pages to the rest of the program: hooks are filled first, then routes are
// registered. Nothing is shown here; a page is built only when its builder runs.
void snvInstall_settings()
{
    // The library scan calls this through LibraryAsks and so needs no knowledge of the permission
    // page.
    LibraryAsks::requiredNormalStoragePermission.install([] { return PermissionSettingPage::requiredNormalStoragePermission(); });
    installHotKeysAndHiddenSettings();
    LyricSettingHooks_c::to().codecRepository = AboutLinks_c::lrcLibraryRepository;

    using B = SnvRoutePage::Builder;
    // Each builder ignores its argument and returns a new page. The musicplay, systemPermission
    // and about routes must stay identical to the strings in SettingPage::rows, or those rows
    // would point to routes not registered here.
    SnvRoute_c::registerPage(u"/setting"_s, B([](const QVariant &) { return new SettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/musicplay"_s, B([](const QVariant &) { return new MusicPlaySettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/systemPermission"_s, B([](const QVariant &) { return new PermissionSettingPage(); }));
    SnvRoute_c::registerPage(u"/setting/about"_s, B([](const QVariant &) { return new AboutPage(); }));
    SnvRoute_c::registerPage(u"/openSourceList"_s, B([](const QVariant &) { return new OpenSourceListPage(); }));
    SnvRoute_c::registerPage(u"/setting/openSourceLicense"_s, B([](const QVariant &) { return new OpenSourceLicensePage(); }));
    // Without automation the "settings" command is not added at all.
    if (ShellAutomation_c::enabled())
        snvInstallSettingsAutomation();
    installAudioFx();
}
