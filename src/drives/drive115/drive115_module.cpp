#include "drives/drive115/drive115_module.h"

#include "account/drive_token_renewal.h"
#include "drives/drive115/drive115_folder_list.h"
#include "drives/drive115/drive115_hosts.h"
#include "drives/drive115/drive115_list_page.h"
#include "drives/drive115/drive115_listener_loader.h"
#include "drives/drive115/drive115_plugin.h"
#include "drives/drive115/drive115_setting_page.h"
#include "drives/drive115/drive115_src_row.h"
#include "drives/plugin_bottom_sheet.h"
#include "drives/drive_pickers.h"
#include "plugins/song_listener_sheet.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// The sync sheet's kind 40: one item per chosen folder.
QCoro::Task<std::optional<SongListenerBase_c>> drive115ModulePickBinding()
{
    auto pick = PluginBottomSheet::showSelect115DriveDir();
    const std::optional<QList<MyDirPtr>> folders = co_await std::move(pick);
    if (!folders || folders->isEmpty())
        co_return std::nullopt;
    QList<JsonNode_c> items;
    for (const MyDirPtr &f : *folders)
        items << JsonNode_c::object({{u"file_id"_s, f->path}, {u"name"_s, f->name}});
    co_return SongListenerBase_c::make(Drive115ListenerLoader_c::kind, std::nullopt, items);
}

} // namespace

void installDrive115()
{
    Drive115Hosts_c::readEnvironment();
    Drive115SrcRow_c::install();
    UserDriveAsks::drive115Refresh.install([](QString refreshToken) { return Drive115Plugin_c::refreshAccessToken(std::move(refreshToken)); });
    SnvRoute_c::registerPage(u"/plugins/115Drive/setting"_s, [](const QVariant &) { return Drive115SettingPage::build(); });
    SnvRoute_c::registerPage(u"/plugins/115Drive/list"_s, [](const QVariant &) { return Drive115ListPage::build(); });
    driveSetSongsLead(SongsLead_e::Drive115Songs, [] { return PluginBottomSheet::showSelect115DriveSongs(); });
    Drive115ListenerLoader_c::install();
    SongListenerSheet_c::registerPicker(Drive115ListenerLoader_c::kind, &drive115ModulePickBinding);
}
