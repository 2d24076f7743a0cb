// The 115 members of the drive pickers: the binding check, then the folder browser's folder or
// song picker on the 115 drive ("『115云盘』选择" and the item word).
#include "drives/plugin_bottom_sheet.h"

#include "core/detached_task.h"
#include "drives/drive115_folder_list.h"
#include "drives/drive115_plugin.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"

using namespace Qt::StringLiterals;

namespace {

// The picker's search: the drive's search for a text (sent as typed), the open folder's rows for
// an empty one.
QCoro::Task<> drive115PickerSearch(std::shared_ptr<QPointer<MyDirList>> holder, MyDirCtrlPtr ctrl, QString text)
{
    if (text.isEmpty()) {
        QList<MyDirPtr> open;
        if (*holder)
            if (MyDirPtr folder = (*holder)->currentFolder())
                open = folder->children.value_or(QList<MyDirPtr>());
        ctrl->update_list(open);
        ctrl->setCtxVal(u"isCrudeList"_s, true);
        co_return;
    }
    auto find = Drive115Plugin_c::to().search(text, true, 100, std::nullopt, Drive115FolderList::typeFilter());
    const Drive115Plugin_c::NodesAndOffset found = co_await std::move(find);
    ctrl->update_list(found.first.value_or(QList<MyDirPtr>()));
    ctrl->setCtxVal(u"isCrudeList"_s, false);
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> drive115PickerClear(MyList::BehaviorAction clear)
{
    if (!clear)
        co_return std::nullopt;
    auto run = clear();
    co_return co_await std::move(run);
}

QWidget *drive115PickerChosen(MyDirCtrlPtr ctrl, std::function<QWidget *(const MyDirPtr &, int)> rowAction,
                              MyList::BehaviorAction clear)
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
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                       [clear](QList<int>) { return drive115PickerClear(clear); });
    auto *list = new Drive115FolderList(ctrl, false, o);
    list->givenLoadMore = MyListEvent_c<MyList::LoadMoreFun>(MyListEventState_e::Disable);
    list->setObjectName(u"chosenList"_s);
    return list;
}

} // namespace

MyDirList::PickerArgs_c PluginBottomSheet::drive115PickerArgs(QString itemWord)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    MyDirList::PickerArgs_c args;
    args.ctrl = ctrl;
    args.title = u"『115云盘』选择"_s + itemWord;
    args.itemName = itemWord;
    auto holder = args.holder;
    args.listBuilder = [ctrl](const MyDirList::PickerHooks_c &h) -> MyDirList * {
        OutDriveFolderListOptions_c o;
        o.enableCheck = false;
        o.selected = h.selected;
        o.onPositionTap = h.positionBtn;
        o.onShowNewSongList = h.onShowNewSongList;
        auto tap = h.onItemTap;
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
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>::hide();
        auto *l = new Drive115FolderList(ctrl, true, o);
        l->setObjectName(u"drive115PickerList"_s);
        return l;
    };
    args.loadFolder = [ctrl](MyDirPtr node) { return Drive115FolderList::cLoadDir(ctrl, std::move(node)); };
    args.loadAll = [ctrl](MyDirPtr node) { return Drive115FolderList::cLoadDirAll(ctrl, std::move(node), true, {}, true); };
    args.search = [holder, ctrl](QString text) { return drive115PickerSearch(holder, ctrl, std::move(text)); };
    args.ctrlHook = [](const MyDirCtrlPtr &chosen) { Drive115FolderList::initControllerWorker(chosen); };
    args.chosenBuilder = &drive115PickerChosen;
    return args;
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelect115DriveItems(Picker mode, QString itemWord)
{
    auto check = MyPopup::showEasyLoadingFuture<std::optional<Drive115UserInfo_c>>(u"正在加载..."_s,
                                                                                   Drive115Plugin_c::to().isAllowLoad(true));
    const std::optional<std::optional<Drive115UserInfo_c>> info = co_await std::move(check);
    if (!info || !*info)
        co_return std::nullopt;
    MyDirList::PickerArgs_c args = drive115PickerArgs(itemWord);
    const MyDirCtrlPtr ctrl = args.ctrl;
    snvDetach(Drive115FolderList::cInitDo(ctrl, args.holder, Drive115FolderList::createRootEntity()), "PluginBottomSheet.drive115Init");
    auto run = mode(std::move(args));
    std::optional<QList<MyDirPtr>> chosen = co_await std::move(run);
    ctrl->deleteCtrl();
    co_return chosen;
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
