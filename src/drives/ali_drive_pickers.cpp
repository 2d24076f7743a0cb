/*
 * Lets the user choose folders or songs from an AliDrive account in a sheet.
 * showSelectAliDriveItems runs the steps in order: check the account, choose a drive, build a
 * controller with its picker hooks, start the first load, run the sheet and delete the controller
 * afterwards. The hooks from aliDrivePickerArgs share that controller, which carries the drive id,
 * and the search reaches the browser through a shared holder that may still be empty. The folder
 * and song variants differ in the sheet they run and in how much of the answer they pass on.
 */
#include "drives/plugin_bottom_sheet.h"

#include "core/detached_task.h"
#include "drives/ali_drive_folder_list.h"
#include "drives/ali_drive_plugin.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "plugins/plugins_store.h"

using namespace Qt::StringLiterals;

namespace {

// The picker's search: the drive's search for a text, the open folder's rows for an empty one.
QCoro::Task<> aliPickerSearch(std::shared_ptr<QPointer<MyDirList>> holder, MyDirCtrlPtr ctrl, QString text)
{
    if (text.isEmpty()) {
        QList<MyDirPtr> open;
        // The holder is empty while no browser exists; the list is then set to no rows.
        if (*holder)
            if (MyDirPtr folder = (*holder)->currentFolder())
                open = folder->children.value_or(QList<MyDirPtr>());
        ctrl->update_list(open);
        // The flag goes with the rows just set: true for a folder's own rows, false for search
        // results.
        ctrl->setCtxVal(u"isCrudeList"_s, true);
        co_return;
    }
    const std::optional<QString> driveId = AliDriveFolderList::getControllerDriveId(ctrl);
    if (!driveId)
        co_return;
    const PluginsStore *plugins = PluginsStore::to();
    const QString query = AliDrivePlugin_c::searchQuery(text, plugins && plugins->aliDriveShowAllFile);
    auto find = AliDrivePlugin_c::to().search(*driveId, query);
    const AliDrivePlugin_c::NodesAndMarker found = co_await std::move(find);
    ctrl->update_list(found.first.value_or(QList<MyDirPtr>()));
    ctrl->setCtxVal(u"isCrudeList"_s, false);
}

QCoro::Task<bool> aliPickerLoad(MyDirCtrlPtr ctrl, MyDirPtr node)
{
    const std::optional<QString> driveId = AliDriveFolderList::getControllerDriveId(ctrl);
    if (!driveId)
        co_return false;
    auto load = AliDriveFolderList::cLoadDir(ctrl, std::move(node));
    co_return co_await std::move(load);
}

// Holds the action in a frame of its own, so it stays alive while its task runs; an unset action
// gives no behavior.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> aliPickerClear(MyList::BehaviorAction clear)
{
    if (!clear)
        co_return std::nullopt;
    auto run = clear();
    co_return co_await std::move(run);
}

// Shows the items chosen so far as a plain list. It is the same browser class as the picker's, so
// the functions that make no sense here, such as checking, search and refresh, have to be switched
// off one by one.
QWidget *aliPickerChosen(MyDirCtrlPtr ctrl, std::function<QWidget *(const MyDirPtr &, int)> rowAction, MyList::BehaviorAction clear)
{
    OutDriveFolderListOptions_c o;
    o.enableCheck = false;
    o.onItemTap = [](const MyDirPtr &, int) {};
    o.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>::hide();
    o.onItemMenu = MyListCtrlBtn_c<MyDirListOptions_c::ItemMenuFun>::hide();
    o.onSearchTap = MyListCtrlBtn_c<OutDriveFolderListOptions_c::Action>::hide();
    o.onShowNewSongList = MyListCtrlBtn_c<MyDirListOptions_c::NewSongsFun>::hide();
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
    o.itemActions = rowAction;
    o.removeTipTitle = u"清空"_s;
    o.selected = [](const MyDirPtr &, int) { return false; };
    // Takes the place of the browser's own delete, which would remove the files from the drive.
    // The indexes are ignored because the button clears the whole choice.
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                       [clear](QList<int>) { return aliPickerClear(clear); });
    auto *list = new AliDriveFolderList(ctrl, false, o);
    // Load-more is switched off on the finished list, unlike the other switches, which go through
    // the options.
    list->givenLoadMore = MyListEvent_c<MyList::LoadMoreFun>(MyListEventState_e::Disable);
    list->setObjectName(u"chosenList"_s);
    return list;
}

} // namespace

QList<PluginBottomSheet::DriveRow_c> PluginBottomSheet::aliDriveRows(const AliDriveUserInfo_c &info)
{
    QList<DriveRow_c> rows;
    // If the default id equals the backup id and the resource id differs, the first row reads
    // "备份盘（默认）" and the second has no mark. A drive the account lacks gets no row, so there are
    // zero to two rows.
    auto mark = [&info](const QString &id) { return id == info.default_drive_id ? u"（默认）"_s : QString(); };
    if (info.backup_drive_id)
        rows << DriveRow_c{u"备份盘"_s + mark(*info.backup_drive_id), u"『备份盘』选择"_s, *info.backup_drive_id};
    if (info.resource_drive_id)
        rows << DriveRow_c{u"资源库"_s + mark(*info.resource_drive_id), u"『资源库』选择"_s, *info.resource_drive_id};
    return rows;
}

MyDirList::PickerArgs_c PluginBottomSheet::aliDrivePickerArgs(QString driveId, QString title, QString itemWord)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    // Needed before the hooks run, because the search and the whole-folder read look up the drive
    // id in the controller.
    AliDriveFolderList::setControllerDriveId(ctrl, driveId);
    MyDirList::PickerArgs_c args;
    args.ctrl = ctrl;
    args.title = title + itemWord;
    args.itemName = itemWord;
    // A copy of the shared pointer, so the search sees the browser as soon as the holder is
    // filled.
    auto holder = args.holder;
    args.listBuilder = [ctrl](const MyDirList::PickerHooks_c &h) -> MyDirList * {
        OutDriveFolderListOptions_c o;
        o.enableCheck = false;
        o.selected = h.selected;
        o.onPositionTap = h.positionBtn;
        o.onShowNewSongList = h.onShowNewSongList;
        auto tap = h.onItemTap;
        // Both gestures go to one handler and are told apart by the last argument: false for a tap
        // on the row, true for selecting a folder.
        o.onItemTap = [tap](const MyDirPtr &n, int i) {
            if (tap)
                tap(n, i, false);
        };
        o.onSelectDir = [tap](const MyDirPtr &n, int i) {
            if (tap)
                tap(n, i, true);
        };
        o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
        o.onSearchTap = MyListCtrlBtn_c<OutDriveFolderListOptions_c::Action>::hide();
        // Also keeps the browser's own drive delete out of the picker, because a given button,
        // even a hidden one, wins in onRemoveDoFun.
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>::hide();
        auto *l = new AliDriveFolderList(ctrl, true, o);
        l->setObjectName(u"aliDrivePickerList"_s);
        return l;
    };
    args.loadFolder = [ctrl](MyDirPtr node) { return aliPickerLoad(ctrl, std::move(node)); };
    args.loadAll = [ctrl](MyDirPtr node) { return AliDriveFolderList::cLoadDirAll(ctrl, std::move(node), true, {}, true); };
    args.search = [holder, ctrl](QString text) { return aliPickerSearch(holder, ctrl, std::move(text)); };
    args.ctrlHook = [](const MyDirCtrlPtr &chosen) {
        AliDriveFolderList::setControllerDriveId(chosen, QString());
        AliDriveFolderList::initControllerWorker(chosen);
    };
    args.chosenBuilder = &aliPickerChosen;
    return args;
}

QCoro::Task<PluginBottomSheet::AliAnswer> PluginBottomSheet::showSelectAliDriveItems(Picker mode, QString itemWord)
{
    auto check = MyPopup::showEasyLoadingFuture<std::optional<AliDriveUserInfo_c>>(
        u"正在加载..."_s, AliDrivePlugin_c::to().isAllowLoad(true));
    const std::optional<std::optional<AliDriveUserInfo_c>> info = co_await std::move(check);
    // Two levels can be empty: no answer from the loading popup, or an answer without user info.
    // Both end the pick with an empty answer.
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
    // The index counts rows, which were built from drives in the same order, so it fits drives
    // directly once it is in range.
    if (!picked || *picked < 0 || *picked >= drives.size())
        co_return AliAnswer();
    const DriveRow_c drive = drives[*picked];
    MyDirList::PickerArgs_c args = aliDrivePickerArgs(drive.driveId, drive.title, itemWord);
    const MyDirCtrlPtr ctrl = args.ctrl;
    // Detached so that the sheet can open while the first page loads; cInitDo waits for the
    // browser on its side. The holder is read here, and ctrl just above, because args is moved
    // into the sheet next.
    snvDetach(AliDriveFolderList::cInitDo(ctrl, drive.driveId, args.holder, AliDriveFolderList::createRootEntity()),
              "PluginBottomSheet.aliInit");
    auto run = mode(std::move(args));
    std::optional<QList<MyDirPtr>> chosen = co_await std::move(run);
    // The hooks use the controller while the sheet runs, so it is deleted only after the sheet has
    // answered.
    ctrl->deleteCtrl();
    // The drive id is returned even if nothing was chosen.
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
    // The drive id of the answer is dropped here; the caller gets the chosen nodes or none.
    co_return answer.first;
}
