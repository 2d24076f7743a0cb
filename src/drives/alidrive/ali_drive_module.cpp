#include "drives/alidrive/ali_drive_module.h"

#include "account/drive_token_renewal.h"
#include "core/app_modules.h"
#include "core/detached_task.h"
#include "drives/alidrive/ali_drive_hosts.h"
#include "drives/alidrive/ali_drive_list_page.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "drives/alidrive/ali_drive_setting_page.h"
#include "drives/alidrive/ali_drive_src_row.h"
#include "drives/plugin_bottom_sheet.h"
#include "drives/drive_pickers.h"
#include "plugins/plugins_store.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> aliModuleReadyRefresh()
{
    const PluginsStore *plugins = PluginsStore::to();
    if (!plugins || !plugins->enableAliDrive)
        co_return;
    snvDetach(AliDrivePlugin_c::to().getUserVipInfo(false, true, false), "AliDrivePlugin_c.getUserVipInfo");
}

} // namespace

void installAliDrive()
{
    AliDriveHosts_c::readEnvironment();
    AliDriveSrcRow_c::install();
    UserDriveAsks::aliDriveRefresh.install([](QString refreshToken) {
        return AliDrivePlugin_c::refreshAccessToken(std::nullopt, std::move(refreshToken));
    });
    SnvAppModules_c::addStep(SnvPhase_e::ReadyAliDrive, u"AliDrivePlugin_c"_s, &aliModuleReadyRefresh);
    SnvRoute_c::registerPage(u"/plugins/aliDrive/setting"_s, [](const QVariant &) { return AliDriveSettingPage::build(); });
    SnvRoute_c::registerPage(u"/plugins/aliDrive/list"_s, [](const QVariant &a) { return AliDriveListPage::build(a); });
    driveSetSongsLead(SongsLead_e::AliDriveSongs, [] { return PluginBottomSheet::showSelectAliDriveSongs(); });
}
