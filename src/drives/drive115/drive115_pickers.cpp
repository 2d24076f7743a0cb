// The 115 members of the drive pickers: the binding check, then the folder browser's folder or
// song picker on the 115 drive ("『115云盘』选择" and the item word).
#include "drives/plugin_bottom_sheet.h"

#include "drives/drive115/drive115_folder_list.h"
#include "drives/drive115/drive115_plugin.h"
#include "drives/drive_pickers.h"
#include "kit/popup/my_popup.h"

using namespace Qt::StringLiterals;

MyDirList::PickerArgs_c PluginBottomSheet::drive115PickerArgs(QString itemWord)
{
    return drivePickerArgs({&Drive115FolderList::folders(), u"『115云盘』选择"_s + itemWord, itemWord, u"drive115PickerList"_s, {}});
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelect115DriveItems(Picker mode, QString itemWord)
{
    auto check = MyPopup::showEasyLoadingFuture<std::optional<Drive115UserInfo_c>>(u"正在加载..."_s,
                                                                                   Drive115Plugin_c::to().isAllowLoad(true));
    const std::optional<std::optional<Drive115UserInfo_c>> info = co_await std::move(check);
    if (!info || !*info)
        co_return std::nullopt;
    auto run = drivePickerRun(Drive115FolderList::folders(), drive115PickerArgs(itemWord), Drive115FolderList::createRootEntity(),
                              std::move(mode));
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelect115DriveDir()
{
    auto run = showSelect115DriveItems([](MyDirList::PickerArgs_c a) { return MyDirList::showSelectDirSimple(std::move(a)); },
                                       u"文件夹"_s);
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelect115DriveSongs()
{
    auto run = showSelect115DriveItems([](MyDirList::PickerArgs_c a) { return MyDirList::showSelectSongsSimple(std::move(a)); },
                                       u"歌曲"_s);
    co_return co_await std::move(run);
}
