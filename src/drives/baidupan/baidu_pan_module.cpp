#include "drives/baidupan/baidu_pan_module.h"

#include "account/drive_token_renewal.h"
#include "drives/baidupan/baidu_pan_hosts.h"
#include "drives/baidupan/baidu_pan_listener.h"
#include "drives/baidupan/baidu_pan_plugin.h"
#include "drives/baidupan/baidu_pan_setting_page.h"
#include "drives/baidupan/baidu_pan_src_row.h"
#include "drives/plugin_bottom_sheet.h"
#include "drives/drive_pickers.h"
#include "shell/snv_route.h"

using namespace Qt::StringLiterals;

void installBaiduPan()
{
    BaiduPanHosts_c::readEnvironment();
    BaiduPanSrcRow_c::install();
    UserDriveAsks::baiduPanRefresh.install([](bool doErrTip, QString refreshToken) {
        return BaiduPanPlugin_c::refreshAccessToken(doErrTip, std::move(refreshToken));
    });
    SnvRoute_c::registerPage(u"/plugins/baidupan/setting"_s, [](const QVariant &) { return BaiduPanSettingPage::build(); });
    SnvRoute_c::registerPage(u"/plugins/baidupan/list"_s, [](const QVariant &) { return BaiduPanListPage::build(); });
    driveSetSongsLead(SongsLead_e::BaiduPanSongs, [] { return PluginBottomSheet::showSelectBaiduPanSongs(); });
    BaiduPanListener_c::install();
}
