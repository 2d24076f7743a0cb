// The Baidu Netdisk pickers: the bound-account check, then the folder browser's folder or song
// picker on one controller from the root "/", searching below the folder shown.
#include "drives/plugin_bottom_sheet.h"

#include "core/detached_task.h"
#include "drives/baidu_pan_folder_list.h"
#include "drives/baidu_pan_plugin.h"
#include "folders/local_folder_list.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"

using namespace Qt::StringLiterals;

namespace {

// The picker's search: hits below the folder shown (the root before the browser is built), or
// that folder's rows again for an empty text.
QCoro::Task<> baiduPickerSearch(std::shared_ptr<QPointer<MyDirList>> holder, MyDirCtrlPtr ctrl, MyDirPtr root, QString text)
{
    MyDirPtr folder = root;
    // The holder exists from the start, but the pointer inside it is null until the browser is
    // built and again once it is destroyed.
    if (*holder)
        if (MyDirPtr open = (*holder)->currentFolder())
            folder = open;
    auto run = BaiduPanFolderList::runSearch(ctrl, folder, text);
    co_await std::move(run);
    // True while the list shows a folder's own rows, false while it shows hits. It changes only
    // after the search has finished and the rows are in place.
    ctrl->setCtxVal(u"isCrudeList"_s, text.isEmpty());
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> baiduPickerClear(MyList::BehaviorAction clear)
{
    if (!clear)
        co_return std::nullopt;
    auto run = clear();
    co_return co_await std::move(run);
}

// Shows what has been picked so far. Opening, searching, refreshing and paging are switched off,
// which leaves the caller's action on each row and a remove button that serves as "清空".
QWidget *baiduPickerChosen(MyDirCtrlPtr ctrl, std::function<QWidget *(const MyDirPtr &, int)> rowAction,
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
    // The row numbers are ignored: the button calls `clear` for the whole choice, not for single
    // rows.
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                       [clear](QList<int>) { return baiduPickerClear(clear); });
    auto *list = new BaiduPanFolderList(ctrl, false, o);
    // Paging works on a current folder, and this list is given none to start from.
    list->givenLoadMore = MyListEvent_c<MyList::LoadMoreFun>(MyListEventState_e::Disable);
    list->setObjectName(u"chosenList"_s);
    return list;
}

} // namespace

// Gathers the controller and the callbacks for a picker but loads nothing. The caller has to start
// cInitDo with args.holder, and delete the controller when the picker is done.
MyDirList::PickerArgs_c PluginBottomSheet::baiduPanPickerArgs(QString itemWord, MyDirPtr root)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    ctrl->setCtxVal(u"isCrudeList"_s, true);
    MyDirList::PickerArgs_c args;
    args.ctrl = ctrl;
    args.title = u"『百度网盘』选择"_s + itemWord;
    args.itemName = itemWord;
    // The path is the key, so a file has the same key whether it was reached by browsing or by
    // searching.
    args.key = [](const MyDirPtr &n) { return n->path; };
    // Copied because `args` is moved away later, while the search still has to find the browser
    // through the same holder.
    auto holder = args.holder;
    args.listBuilder = [ctrl, root](const MyDirList::PickerHooks_c &h) -> MyDirList * {
        OutDriveFolderListOptions_c o;
        o.enableCheck = false;
        o.initEntity = root;
        o.selected = h.selected;
        o.onPositionTap = h.positionBtn;
        o.onShowNewSongList = h.onShowNewSongList;
        auto tap = h.onItemTap;
        // Row taps and folder choices share one handler; its last argument is false for the first
        // and true for the second.
        o.onItemTap = [tap](const MyDirPtr &n, int i) {
            if (tap)
                tap(n, i, false);
        };
        o.onSelectDir = [tap](const MyDirPtr &n, int i) {
            if (tap)
                tap(n, i, true);
        };
        o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
        // The browser's own search button is hidden because the picker searches through
        // args.search.
        o.onSearchTap = MyListCtrlBtn_c<OutDriveFolderListOptions_c::Action>::hide();
        o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>::hide();
        // Sorting is on, so the browser's pages follow the stored sort choice. loadFolder below
        // passes no sort and therefore uses the same one.
        auto *l = new BaiduPanFolderList(ctrl, true, o);
        l->setObjectName(u"baiduPanPickerList"_s);
        return l;
    };
    args.loadFolder = [ctrl](MyDirPtr node) {
        return BaiduPanFolderList::cLoadDir(ctrl, std::move(node), std::nullopt, std::nullopt,
                                            BaiduPanFolderList::defaultPageSize);
    };
    // The two true values show rows as the pages arrive and run the paging through
    // defLoadCurrentFolder, which supplies the count and the cancel flag.
    args.loadAll = [ctrl](MyDirPtr node) { return BaiduPanFolderList::cLoadDirAll(ctrl, std::move(node), true, {}, true); };
    args.search = [holder, ctrl, root](QString text) { return baiduPickerSearch(holder, ctrl, root, std::move(text)); };
    // The controller for the chosen items is made elsewhere, so it gets here the worker set-up
    // that cInitDo gives the main one.
    args.ctrlHook = [](const MyDirCtrlPtr &chosen) { BaiduPanFolderList::initControllerWorker(chosen); };
    args.chosenBuilder = &baiduPickerChosen;
    return args;
}

QCoro::Task<std::optional<QList<MyDirPtr>>> PluginBottomSheet::showSelectBaiduPanItems(Picker mode, QString itemWord)
{
    auto check = MyPopup::showEasyLoadingFuture<bool>(u"正在加载..."_s, BaiduPanPlugin_c::to().isAllowLoad());
    const std::optional<bool> allowed = co_await std::move(check);
    // No answer and a refusal are treated alike, and both return before a controller exists that
    // would need deleting.
    if (!allowed || !*allowed)
        co_return std::nullopt;
    const MyDirPtr root = LocalFolderList::createRootEntity();
    MyDirList::PickerArgs_c args = baiduPanPickerArgs(itemWord, root);
    const MyDirCtrlPtr ctrl = args.ctrl;
    // Detached so that the sheet can open while the first page loads; cInitDo then waits for the
    // browser to turn up in the holder. This has to come before `args` is moved into `mode`.
    snvDetach(BaiduPanFolderList::cInitDo(ctrl, args.holder, root), "PluginBottomSheet.baiduInit");
    auto run = mode(std::move(args));
    std::optional<QList<MyDirPtr>> chosen = co_await std::move(run);
    // Runs whether or not something was chosen. It must wait for the picker to end, as the
    // picker's callbacks use this controller.
    ctrl->deleteCtrl();
    co_return chosen;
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
