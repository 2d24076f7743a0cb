/*
 * Assembles a drive picker from a DriveFolderList and the picker's hooks, and runs it as a
 * coroutine. drivePickerArgs makes one controller and captures it in the browser, load and search
 * callbacks, so they work on the same rows. drivePickerRun starts the root's load, awaits the mode
 * and then deletes that controller. The callbacks keep the service by reference, so it must
 * outlive the picker. The chosen entries are shown in a second list, on a controller of its own,
 * with nearly every action switched off.
 */
#include "drives/drive_pickers.h"

#include "core/detached_task.h"
#include "folders/song_imports.h"
#include "kit/design_units.h"

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<std::optional<MyListCtrlBehavior_e>> drivePickerClear(MyList::BehaviorAction clear)
{
    // An empty `clear` is allowed and answers nullopt; otherwise the answer of `clear` is passed
    // on unchanged.
    if (!clear)
        co_return std::nullopt;
    auto run = clear();
    co_return co_await std::move(run);
}

// The picker's search: hits below the folder shown (`root` before the browser is built), or that
// folder's rows again for an empty text.
QCoro::Task<> drivePickerSearch(const DriveFolderService &svc, std::shared_ptr<QPointer<MyDirList>> holder, MyDirCtrlPtr ctrl,
                                MyDirPtr root, QString text)
{
    MyDirPtr folder = root;
    // The QPointer is null until the browser exists and again once it is destroyed.
    // currentFolder() may answer null too; in both cases `root` stays the folder searched.
    if (*holder)
        if (MyDirPtr open = (*holder)->currentFolder())
            folder = open;
    auto run = DriveFolderList::runSearch(svc, ctrl, folder, text);
    co_await std::move(run);
    // Set only after the search has finished. An empty text brings the folder's own rows back, so
    // the flag returns to the true that drivePickerArgs starts with; with a search text it is
    // false.
    ctrl->setCtxVal(u"isCrudeList"_s, text.isEmpty());
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> driveLeadSongs(std::function<QCoro::Task<std::optional<QList<MyDirPtr>>>()> pick,
                                                                SongListCtrlPtr ctrl)
{
    auto run = pick();
    const std::optional<QList<MyDirPtr>> nodes = co_await std::move(run);
    // No answer from the picker ends the lead here. An empty list of nodes is an answer and still
    // goes on to leadPickedSongs, with no songs.
    if (!nodes || !ctrl)
        co_return std::nullopt;
    QList<SongEntity_c> songs;
    // Nodes without a song, such as folders, are dropped: two songs and one folder picked give a
    // list of two, in the picked order.
    for (const MyDirPtr &n : *nodes)
        if (n->song)
            songs << *n->song;
    co_return SongBottomSheetImport_c::leadPickedSongs(ctrl, songs);
}

} // namespace

void driveSetSongsLead(SongsLead_e kind, std::function<QCoro::Task<std::optional<QList<MyDirPtr>>>()> pick)
{
    // The lambda keeps its own copy of `pick`, so the entry can be used repeatedly, and
    // driveLeadSongs takes it by value so that the coroutine's frame holds it while the picker is
    // open.
    SongsAddSheet_c::setLead(kind, [pick](SongListCtrlPtr ctrl) { return driveLeadSongs(pick, std::move(ctrl)); });
}

MyDirCtrlPtr drivePickerCtrl()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    // The window's width is read once, here: a window 1200 wide gives 600, and this code does not
    // adjust the number when the window is resized.
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    return ctrl;
}

OutDriveFolderListOptions_c drivePickerOptions(const MyDirList::PickerHooks_c &h)
{
    OutDriveFolderListOptions_c o;
    o.enableCheck = false;
    o.selected = h.selected;
    o.onPositionTap = h.positionBtn;
    o.onShowNewSongList = h.onShowNewSongList;
    // Copied because the lambdas below live on in the options, while `h` is only a reference for
    // the length of this call.
    auto tap = h.onItemTap;
    // Both kinds of tap end in the one hook and differ in its last argument: false for a tapped
    // row, true for a selected directory. An unset hook makes the tap do nothing.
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
    return o;
}

OutDriveFolderListOptions_c drivePickerChosenOptions(std::function<QWidget *(const MyDirPtr &, int)> rowAction,
                                                     MyList::BehaviorAction clear)
{
    OutDriveFolderListOptions_c o;
    o.enableCheck = false;
    // An empty function rather than an unset one, so that a tap on a chosen row is handled and has
    // no effect.
    o.onItemTap = [](const MyDirPtr &, int) {};
    o.onPositionTap = MyListCtrlBtn_c<MyList::PositionFun>::hide();
    o.onItemMenu = MyListCtrlBtn_c<MyDirListOptions_c::ItemMenuFun>::hide();
    o.onSearchTap = MyListCtrlBtn_c<OutDriveFolderListOptions_c::Action>::hide();
    o.onShowNewSongList = MyListCtrlBtn_c<MyDirListOptions_c::NewSongsFun>::hide();
    // Reloading is disabled here and loading more in chosenBuilder, so neither event changes the
    // rows of the chosen list.
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
    o.itemActions = std::move(rowAction);
    o.removeTipTitle = u"清空"_s;
    o.selected = [](const MyDirPtr &, int) { return false; };
    // The row indexes the button passes are ignored: `clear` takes no arguments, so it runs the
    // same way whatever rows are named.
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                       [clear](QList<int>) { return drivePickerClear(clear); });
    return o;
}

MyDirList::PickerArgs_c drivePickerArgs(const DrivePicker_c &picker)
{
    // `picker.service` must be set, as it is dereferenced without a test. `picker` itself may go
    // after the call, since its other fields are copied.
    const DriveFolderService &svc = *picker.service;
    const MyDirCtrlPtr ctrl = drivePickerCtrl();
    ctrl->setCtxVal(u"isCrudeList"_s, true);
    MyDirList::PickerArgs_c args;
    args.ctrl = ctrl;
    args.title = picker.title;
    args.itemName = picker.itemWord;
    // A copy of the shared holder, not of the browser in it: the search callback sees a browser
    // that is put there later.
    auto holder = args.holder;
    const MyDirPtr root = picker.root;
    const QString listName = picker.listName;
    args.listBuilder = [&svc, ctrl, root, listName](const MyDirList::PickerHooks_c &h) -> MyDirList * {
        OutDriveFolderListOptions_c o = drivePickerOptions(h);
        o.initEntity = root;
        DriveFolderList *l = svc.makeList(ctrl, o, true);
        l->setObjectName(listName);
        return l;
    };
    args.loadFolder = [&svc, ctrl](MyDirPtr node) {
        return DriveFolderList::cLoadDir(svc, ctrl, std::move(node), std::nullopt, std::nullopt, svc.openPageSize);
    };
    args.loadAll = [&svc, ctrl](MyDirPtr node) { return DriveFolderList::cLoadDirAll(svc, ctrl, std::move(node), true, {}, true); };
    args.search = [&svc, holder, ctrl, root](QString text) { return drivePickerSearch(svc, holder, ctrl, root, std::move(text)); };
    args.ctrlHook = [&svc](const MyDirCtrlPtr &chosen) {
        svc.shareScope(nullptr, chosen);
        OutDriveFolderList::initControllerWorker(chosen);
    };
    args.chosenBuilder = [&svc](MyDirCtrlPtr chosen, std::function<QWidget *(const MyDirPtr &, int)> rowAction,
                                MyList::BehaviorAction clear) -> QWidget * {
        DriveFolderList *list = svc.makeList(std::move(chosen), drivePickerChosenOptions(std::move(rowAction), std::move(clear)), false);
        // Set on the finished list, because it is a field of the list and not one of the options
        // handed to makeList.
        list->givenLoadMore = MyListEvent_c<MyList::LoadMoreFun>(MyListEventState_e::Disable);
        list->setObjectName(u"chosenList"_s);
        return list;
    };
    return args;
}

QCoro::Task<std::optional<QList<MyDirPtr>>> drivePickerRun(const DriveFolderService &svc, MyDirList::PickerArgs_c args, MyDirPtr root,
                                                          DrivePickerMode mode)
{
    // The controller is copied out first because `args` is moved into `mode` below, yet the
    // controller is still needed after the picker has closed.
    const MyDirCtrlPtr ctrl = args.ctrl;
    // Detached, so the picker opens without waiting for the root's rows. It must come before the
    // move of `args`, from which it reads the holder.
    snvDetach(DriveFolderList::cInitDo(svc, ctrl, args.holder, std::move(root)), "DrivePicker.init");
    auto run = mode(std::move(args));
    std::optional<QList<MyDirPtr>> chosen = co_await std::move(run);
    // Deleted only after `mode` has answered, with or without nodes, since the browser and its
    // callbacks use it until then.
    ctrl->deleteCtrl();
    co_return chosen;
}
