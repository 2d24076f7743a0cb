// The Baidu Netdisk pickers: the bound-account check, then the folder browser's folder or song
// picker on one controller from the root "/", searching below the folder shown.
#include "drives/plugin_bottom_sheet.h"

#include "drives/baidupan/baidu_pan_folder_list.h"
#include "drives/baidupan/baidu_pan_plugin.h"
#include "drives/drive_pickers.h"
#include "folders/local_folder_list.h"
#include "kit/popup/my_popup.h"

using namespace Qt::StringLiterals;

MyDirList::PickerArgs_c PluginBottomSheet::baiduPanPickerArgs(QString itemWord, MyDirPtr root)
{
    return drivePickerArgs({&BaiduPanFolderList::folders(), u"『百度网盘』选择"_s + itemWord, itemWord, u"baiduPanPickerList"_s, root});
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelectBaiduPanItems(Picker mode, QString itemWord)
{
    auto check = MyPopup::showEasyLoadingFuture<bool>(u"正在加载..."_s, BaiduPanPlugin_c::to().isAllowLoad());
    const std::optional<bool> allowed = co_await std::move(check);
    if (!allowed || !*allowed)
        co_return std::nullopt;
    const MyDirPtr root = LocalFolderList::createRootEntity();
    auto run = drivePickerRun(BaiduPanFolderList::folders(), baiduPanPickerArgs(itemWord, root), root, std::move(mode));
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelectBaiduPanDir()
{
    auto run = showSelectBaiduPanItems([](MyDirList::PickerArgs_c a) { return MyDirList::showSelectDirSimple(std::move(a)); },
                                       u"文件夹"_s);
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelectBaiduPanSongs()
{
    auto run = showSelectBaiduPanItems([](MyDirList::PickerArgs_c a) { return MyDirList::showSelectSongsSimple(std::move(a)); },
                                       u"歌曲"_s);
    co_return co_await std::move(run);
}
