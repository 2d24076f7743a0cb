/*
 * Asks the user first for one of the account's drives and then for folders or songs inside it. The
 * two short coroutines at the end supply the picker to show and the word for its title; the shared
 * one checks the account, offers the drives and runs that picker. Leaving at either of the first
 * two steps answers an empty AliAnswer.
 */
#include "drives/plugin_bottom_sheet.h"

#include "core/detached_task.h"
#include "drives/alidrive/ali_drive_folder_list.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "drives/drive_pickers.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "plugins/plugins_store.h"

using namespace Qt::StringLiterals;

// The backup drive comes before the resource drive, and a drive the account lacks gets no row, so
// the list can be empty. The default mark goes to the row whose id equals default_drive_id.
QList<PluginBottomSheet::DriveRow_c> PluginBottomSheet::aliDriveRows(const AliDriveUserInfo_c &info)
{
    QList<DriveRow_c> rows;
    auto mark = [&info](const QString &id) { return id == info.default_drive_id ? u"（默认）"_s : QString(); };
    if (info.backup_drive_id)
        rows << DriveRow_c{u"备份盘"_s + mark(*info.backup_drive_id), u"『备份盘』选择"_s, *info.backup_drive_id};
    if (info.resource_drive_id)
        rows << DriveRow_c{u"资源库"_s + mark(*info.resource_drive_id), u"『资源库』选择"_s, *info.resource_drive_id};
    return rows;
}

MyDirList::PickerArgs_c PluginBottomSheet::aliDrivePickerArgs(QString driveId, QString title, QString itemWord)
{
    // The title is joined from two parts: "『备份盘』选择" with "文件夹" reads "『备份盘』选择文件夹".
    MyDirList::PickerArgs_c args = drivePickerArgs({&AliDriveFolderList::folders(), title + itemWord, itemWord, u"aliDrivePickerList"_s, {}});
    // The folder list object is shared, so the drive id is attached to this picker's own
    // controller.
    AliDriveFolderList::setControllerDriveId(args.ctrl, driveId);
    return args;
}

QCoro::Task<PluginBottomSheet::AliAnswer> PluginBottomSheet::showSelectAliDriveItems(Picker mode, QString itemWord)
{
    auto check = MyPopup::showEasyLoadingFuture<std::optional<AliDriveUserInfo_c>>(
        u"正在加载..."_s, AliDrivePlugin_c::to().isAllowLoad(true));
    // The outer optional belongs to the loading popup, the inner one to the account check; both
    // must be filled before **info is read.
    const std::optional<std::optional<AliDriveUserInfo_c>> info = co_await std::move(check);
    if (!info || !*info)
        co_return AliAnswer();
    const QList<DriveRow_c> drives = aliDriveRows(**info);
    QList<MyPopup::SimpleRow_c> rows;
    for (const DriveRow_c &d : drives) {
        MyPopup::SimpleRow_c r;
        r.text = d.text;
        rows << r;
    }
    auto choose = MyPopup::showSelectSimpleRows(rows, u"选择阿里云盘"_s, {}, std::nullopt,
                                                [] { return static_cast<QWidget *>(new MySimpleBtn_pointRight); }, false,
                                                [](double h) -> std::optional<MySize_c> {
                                                    return MyPopup::bottomSheetAutoHeightLimitWidth(h);
                                                });
    const std::optional<int> picked = co_await std::move(choose);
    // rows was filled in the order of drives, so one index serves both lists.
    if (!picked || *picked < 0 || *picked >= drives.size())
        co_return AliAnswer();
    const DriveRow_c drive = drives[*picked];
    auto run = drivePickerRun(AliDriveFolderList::folders(), aliDrivePickerArgs(drive.driveId, drive.title, itemWord),
                              AliDriveFolderList::createRootEntity(), std::move(mode));
    std::optional<QList<MyDirPtr>> chosen = co_await std::move(run);
    // The drive id is filled even when chosen is empty, so callers have to test the first half.
    co_return AliAnswer(chosen, drive.driveId);
}

QCoro::Task<PluginBottomSheet::AliAnswer> PluginBottomSheet::showSelectAliDriveDir()
{
    auto run = showSelectAliDriveItems([](MyDirList::PickerArgs_c a) { return MyDirList::showSelectDirSimple(std::move(a)); },
                                       u"文件夹"_s);
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelectAliDriveSongs()
{
    auto run = showSelectAliDriveItems([](MyDirList::PickerArgs_c a) { return MyDirList::showSelectSongsSimple(std::move(a)); },
                                       u"歌曲"_s);
    const AliAnswer answer = co_await std::move(run);
    co_return answer.first;
}
