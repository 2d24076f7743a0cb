/*
 * Connects the Netdisk feature to the rest of the program at start-up: its source row, token
 * refresh, two page routes, the song import entry and its listener. The callbacks registered here
 * do their work later, when the program asks for a page, a new token or an import.
 */
#include "drives/baidu_pan_module.h"

#include "account/drive_token_renewal.h"
#include "drives/baidu_pan_hosts.h"
#include "drives/baidu_pan_listener.h"
#include "drives/baidu_pan_plugin.h"
#include "drives/baidu_pan_setting_page.h"
#include "drives/baidu_pan_src_row.h"
#include "drives/plugin_bottom_sheet.h"
#include "folders/song_imports.h"
#include "librarypages/songs_add_sheet.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

namespace {

// "导入百度云盘歌曲": the songs picked on the Netdisk join the list.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> baiduModuleLeadSongs(SongListCtrlPtr ctrl)
{
    auto pick = PluginBottomSheet::showSelectBaiduPanSongs();
    const std::optional<QList<MyDirPtr>> nodes = co_await std::move(pick);
    // The list may have gone while the picker was open; that ends like a cancelled pick.
    if (!nodes || !ctrl)
        co_return std::nullopt;
    QList<SongEntity_c> songs;
    // Picked entries without a song are passed over.
    for (const MyDirPtr &n : *nodes)
        if (n->song)
            songs << *n->song;
    co_return SongBottomSheetImport_c::leadPickedSongs(ctrl, songs);
}

} // namespace

void installBaiduPan()
{
    // Read first, so an origin from the environment applies before anything below is installed.
    BaiduPanHosts_c::readEnvironment();
    BaiduPanSrcRow_c::install();
    UserDriveAsks::baiduPanRefresh.install([](bool doErrTip, QString refreshToken) {
        return BaiduPanPlugin_c::refreshAccessToken(doErrTip, std::move(refreshToken));
    });
    SnvRoute_c::registerPage(u"/plugins/baidupan/setting"_s, [](const QVariant &) { return BaiduPanSettingPage::build(); });
    SnvRoute_c::registerPage(u"/plugins/baidupan/list"_s, [](const QVariant &) { return BaiduPanListPage::build(); });
    SongsAddSheet_c::setLead(SongsLead_e::BaiduPanSongs, [](SongListCtrlPtr ctrl) { return baiduModuleLeadSongs(std::move(ctrl)); });
    BaiduPanListener_c::install();
}
