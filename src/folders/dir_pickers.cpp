// The pickers over folder trees: songs across folders (whole folders included) and folders, in
// one sheet with search, the selection bar, select-all and the sheet of the chosen items.
#include "folders/dir_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/halves_box.h"
#include "kit/inputs.h"
#include "kit/popup/my_popup.h"
#include "kit/search_history.h"
#include "kit/search_history_row.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "lists/song_bottom_sheet.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// State of one open sheet. The showSelectSongs coroutine owns it until the sheet has closed, while
// the widgets' callbacks hold it weakly and do nothing once it is gone.
struct DirPickerSheet_c
{
    MyTextHolder text = std::make_shared<QString>();
    std::shared_ptr<MyRxObj_c<bool>> searchBusy = std::make_shared<MyRxObj_c<bool>>(false);
    std::shared_ptr<MyRxObj_c<bool>> selectAllBusy = std::make_shared<MyRxObj_c<bool>>(false);
    std::shared_ptr<MySearchHistory> history = std::make_shared<MySearchHistory>(MySearchHistory::songRow);
    // Set by the confirm button alone, so a sheet closed in another way answers nullopt.
    bool confirmed = false;
    // Turns null with the sheet's widgets, so a late controller update can't write to a deleted
    // label.
    QPointer<MyTextCross> count;
    StreamzqSubscription_c countSub;
};

// The default view of the chosen items: a folder list whose rows carry the remove button and
// whose remove control reads "清空".
QWidget *dirPickerDefaultChosen(MyDirCtrlPtr ctrl, std::function<QWidget *(const MyDirPtr &, int)> rowAction, MyList::BehaviorAction clear)
{
    MyDirListOptions_c o;
    o.itemActions = rowAction;
    o.removeTipTitle = u"清空"_s;
    // An empty handler, so a tap on a chosen row neither opens a folder nor changes the selection.
    o.onItemTap = [](const MyDirPtr &, int) {};
    // The index list is ignored: this control empties the whole selection, whichever rows are
    // checked. Without a `clear` action it answers nullopt.
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                       [clear](QList<int>) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                                                           if (!clear)
                                                               co_return std::nullopt;
                                                           auto run = clear();
                                                           co_return co_await std::move(run);
                                                       });
    auto *list = new MyDirList(ctrl, o);
    list->setObjectName(u"chosenList"_s);
    return list;
}

// The sheet of the chosen items of one selection.
QCoro::Task<> dirPickerShowChosen(MyDirList::PickerArgs_c args, MyDirSelectionPtr selection, MyDirSelectionPtr alsoClear,
                                  QString title, QString clearText)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    // Starts as placeholder rows; `doFill` below puts in the real list and then switches them off.
    co.isAllShimmer = true;
    auto chosen = MyDirCtrl::make({}, co);
    chosen->initialize();
    chosen->editOpen(false);
    if (args.ctrlHook)
        args.ctrlHook(chosen);
    // A copy taken on opening. Later removals must therefore change both the sheet's list and the
    // selection, as the row button does.
    const QList<MyDirPtr> nodes = selection->nodes();
    std::unique_ptr<LoopTimer_c> fill;
    auto doFill = [chosen, nodes] {
        chosen->list = nodes;
        chosen->setIsAllShimmer(false);
    };
    // 100 items are filled in before the sheet is shown; 101 wait 500 ms behind the placeholders,
    // so a long list isn't built while the sheet is opening.
    if (nodes.size() <= 100)
        doFill();
    else
        fill = LoopClock_c::current().startTimer(500ms, doFill);
    // The button closures hold the sheet's controller weakly, so a leftover button doesn't prolong
    // its life.
    std::weak_ptr<MyDirCtrl> weakChosen = chosen;
    auto main = args.ctrl;
    auto holder = args.holder;
    auto key = args.key;
    auto rowAction = [weakChosen, selection, main, holder, key](const MyDirPtr &node, int) -> QWidget * {
        MyBtnParams p;
        p.svgName = u"subtract"_s;
        p.shadow = false;
        p.onTap = [weakChosen, selection, main, holder, key, node] {
            auto c = weakChosen.lock();
            if (!c)
                return;
            if (*holder)
                (*holder)->clearSongsCateIndex();
            c->list.removeOne(node);
            // Checked rows are kept by index, and a removal shifts the rows after it: with row 1
            // gone, a checked 3 would point at the former row 4.
            c->checkIndexList.clear();
            selection->remove(key(node));
            c->update();
            // Refreshes the picker underneath as well, whose row marks and count depend on the
            // same selection.
            if (main)
                main->update();
        };
        auto *b = new MyBtn(p);
        b->setObjectName(u"chosenRemove"_s);
        return b;
    };
    // Asks before emptying the selection. An empty list skips the question, and the answer to the
    // list is the same whether the user confirms or declines, so the selection itself is changed
    // in `onConfirm` alone.
    MyList::BehaviorAction clear = [weakChosen, selection, alsoClear, main, holder, clearText]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        auto c = weakChosen.lock();
        if (!c || c->list.isEmpty())
            co_return MyListCtrlBehavior_e::ClearCheckAndUpdate;
        MyAlertOptions_c o;
        o.contentStr = clearText;
        o.onConfirm = [weakChosen, selection, alsoClear, main, holder] {
            // Closes the alert. The second closeTop, at the end, then takes the sheet of chosen
            // items below it, so the order and number of these calls matter.
            MyPopup::closeTop();
            if (*holder)
                (*holder)->clearSongsCateIndex();
            if (auto c = weakChosen.lock())
                c->update_list({});
            selection->clear();
            // The song picker passes its folder marks here, so that no folder stays marked once
            // its songs are cleared. The folder picker passes null.
            if (alsoClear)
                alsoClear->clear();
            if (main)
                main->update();
            MyPopup::closeTop();
            return QVariant(true);
        };
        auto alert = MyPopup::showAlert(u"是否清空"_s, o);
        co_await std::move(alert);
        co_return MyListCtrlBehavior_e::ClearCheckAndUpdate;
    };
    MyDirList::ChosenBuilder builder = args.chosenBuilder ? args.chosenBuilder : MyDirList::ChosenBuilder(&dirPickerDefaultChosen);
    MyBottomSheetOptions_c so;
    so.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto sheet = MyPopup::showBottomSheet([builder, chosen, rowAction, clear] { return builder(chosen, rowAction, clear); }, title, so);
    co_await std::move(sheet);
    // Runs after the sheet has closed, because the list inside uses this controller until then.
    chosen->deleteCtrl();
}

// Adds every file row with a song (song picker) or folder row (folder picker) of the controller.
void dirPickerAddRows(const MyDirCtrlPtr &ctrl, MyDirSelection_c &sel, const std::function<QString(const MyDirPtr &)> &key, bool folders)
{
    // Adds and never removes, so a second select-all doesn't undo the first. From two folders,
    // three files with songs and one file without, the song picker takes the three files and the
    // folder picker the two folders; folders aren't opened to reach the songs inside.
    for (const MyDirPtr &n : ctrl->list)
        if (folders ? n->isDir() : (n->isFile() && n->song.has_value()))
            sel.insert(key(n), n);
}

// Selects the rows of the controller's list, first loading the rest of the current folder where
// that is needed and possible. The picker's list must already have been built, unless the context
// value below is false.
QCoro::Task<> dirPickerSelectAll(MyDirList::PickerArgs_c args, MyDirSelectionPtr sel, bool folders)
{
    const auto crude = args.ctrl->getCtxVal<bool>(u"isCrudeList"_s);
    // Three cases: a stored false takes the rows as they are, while a stored true and a missing
    // value both go on to the folder load.
    if (crude && !*crude) {
        dirPickerAddRows(args.ctrl, *sel, args.key, folders);
        args.ctrl->update();
        co_return;
    }
    QPointer<MyDirList> view = *args.holder;
    if (!view || !view->currentFolder())
        co_return;
    // Without `loadAll`, just the rows already in the list are selected. If it answers false,
    // nothing is added, so a failed load doesn't leave a partial selection.
    if (args.loadAll) {
        auto load = args.loadAll(view->currentFolder());
        const bool ok = co_await std::move(load);
        if (!ok)
            co_return;
    }
    // Reads the list after the load, so the entries `loadAll` brought into the controller are
    // included.
    dirPickerAddRows(args.ctrl, *sel, args.key, folders);
    args.ctrl->update();
}

// Scrolls to the first row that passes `selected`. The test runs on the tap, so it sees the
// selection of that moment and not the one at creation.
MyListCtrlBtn_c<MyList::PositionFun> dirPickerPosition(MyDirCtrlPtr ctrl, MyDirListOptions_c::NodeTest selected)
{
    std::weak_ptr<MyDirCtrl> weak = ctrl;
    return MyListCtrlBtn_c<MyList::PositionFun>(MyListCtrlBtnState_e::Show, [weak, selected] {
        if (auto c = weak.lock())
            c->scrollToFirstWhen([selected](const MyDirPtr &n, int i) { return selected(n, i); });
    });
}

// Picks or unpicks a folder with the songs below it. Both directions gather the contents first,
// since unpicking needs to know which songs to drop; folders whose songs are already loaded aren't
// loaded again.
QCoro::Task<> dirPickerWholeFolder(MyDirList::PickerArgs_c args, MyDirSelectionPtr songs, MyDirSelectionPtr folders, MyDirPtr node)
{
    auto loadFolder = args.loadFolder;
    // Ignores the inner count, so the number in the overlay moves once per folder and not while a
    // folder is loading.
    MyDirLoading_c::FolderLoader loader = [loadFolder](MyDirPtr n, MyDirLoading_c::CountPtr) -> QCoro::Task<> {
        // At least 200 ms per folder.
        QElapsedTimer took;
        took.start();
        if (loadFolder) {
            auto load = loadFolder(n);
            co_await std::move(load);
        }
        // A load of 50 ms is followed by a sleep of 150 ms, one of 300 ms by none.
        if (took.elapsed() < 200)
            co_await LoopSleep_c(std::chrono::milliseconds(200 - took.elapsed()));
    };
    auto collect = MyDirLoading_c::defLoadFoldersSongs({node}, loader);
    const MyDirLoading_c::FoldersSongs_c found = co_await std::move(collect);
    MyDirList::applyFolderChoice(node, found.nodes, *songs, *folders, args.key);
    args.ctrl->update();
}

} // namespace

// Toggles a folder: its presence in `folders` decides between removing and adding. `key` must give
// the same string for a node at each call, because both selections are looked up by it.
void MyDirList::applyFolderChoice(const MyDirPtr &folder, const QList<MyDirPtr> &found, MyDirSelection_c &songs,
                                  MyDirSelection_c &folders, const std::function<QString(const MyDirPtr &)> &key)
{
    if (folders.contains(key(folder))) {
        folders.remove(key(folder));
        // Also drops songs that were picked one by one before the folder was, as the selection
        // doesn't record how a song got in.
        for (const MyDirPtr &n : found)
            if (n->isFile() && n->song)
                songs.remove(key(n));
        // Subfolders can carry marks of their own. If B lies in A and both were picked, unpicking
        // A clears B too; otherwise B would stay marked with its songs gone.
        if (folder->children)
            MyDirWalk_c::foreachDir(*folder->children, [&folders, &key](const MyDirPtr &n, QList<MyDirPtr> &) {
                if (n->isDir())
                    folders.remove(key(n));
                return std::pair<bool, std::optional<QList<MyDirPtr>>>(false, std::nullopt);
            });
        return;
    }
    // Marks the chosen folder alone. Its subfolders get no mark, though the songs found in them
    // are added.
    folders.insert(key(folder), folder);
    for (const MyDirPtr &n : found)
        if (n->isFile() && n->song)
            songs.insert(key(n), n);
}

// Shows the sheet and waits until it closes, then answers the nodes of `args.first`. Folders
// marked in the song picker are therefore not part of the answer; their songs are. The search
// history is loaded before the sheet is built, so its row has the words from the start.
QCoro::Task<std::optional<QList<MyDirPtr>>> MyDirList::showSelectSongs(SelectSheetArgs_c args)
{
    auto st = std::make_shared<DirPickerSheet_c>();
    auto load = st->history->loadHistorySearchList();
    co_await std::move(load);
    std::weak_ptr<DirPickerSheet_c> weak = st;
    auto doSearch = [weak, args](QString text) {
        auto st = weak.lock();
        // A submit that arrives while a search is marked busy is dropped, not queued.
        if (!st || st->searchBusy->value().value_or(false))
            return;
        // The coroutine takes its data as parameters, which are copied into its frame. Captures
        // would live in this local lambda, which is gone when `doSearch` returns, while the search
        // is still suspended. The strong `st` keeps the busy flag valid even if the sheet closes
        // first.
        auto run = [](std::shared_ptr<DirPickerSheet_c> st, SelectSheetArgs_c args, QString text) -> QCoro::Task<> {
            if (QWidget *f = QApplication::focusWidget())
                f->clearFocus();
            auto add = st->history->add(text);
            co_await std::move(add);
            st->searchBusy->setValue(true);
            if (args.search) {
                auto s = args.search(text);
                co_await std::move(s);
            }
            st->searchBusy->setValue(false);
        };
        snvDetach(run(st, args, text), "MyDirList.pickerSearch");
    };
    auto body = [st, args, doSearch]() -> QWidget * {
        std::weak_ptr<DirPickerSheet_c> weak = st;
        MyInputParams ip;
        // The string is shared by the input, the search button and the history row, so all three
        // search for the same text.
        ip.value = st->text;
        ip.label = SnvLangs::tip_needInputSearchStr();
        ip.onSubmitted = [doSearch](const QString &t) { doSearch(t); };
        MyBtnParams sb;
        sb.text = SnvLangs::labelText_search();
        sb.shadow = false;
        sb.isLoading = st->searchBusy;
        sb.onTap = [weak, doSearch] {
            if (auto st = weak.lock())
                doSearch(*st->text);
        };
        auto *input = new MyInput(ip, std::nullopt, false, new MyBtn(sb));
        input->setObjectName(u"pickerSearch"_s);

        auto *bar = new QWidget;
        auto *br = new QHBoxLayout(bar);
        br->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
        br->setSpacing(0);
        auto *tileBox = new QWidget;
        tileBox->setMinimumHeight(int(r(128)));
        auto *tb = new QHBoxLayout(tileBox);
        tb->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
        // Written once here, since the watcher further down acts on later updates only.
        auto *count = new MyTextCross(u"已选『"_s + QString::number(args.first->size()) + u"』"_s);
        count->setObjectName(u"pickerCount"_s);
        st->count = count;
        tb->addWidget(count, 1);
        tb->addWidget(new MySimpleBtn_pointRight);
        auto showChosen = args.showChosen;
        auto *tile = new MyGestureDetector(tileBox, [showChosen] {
            if (showChosen)
                showChosen();
        });
        tile->setObjectName(u"pickerChosenTile"_s);
        br->addWidget(tile, 1);
        br->addSpacing(int(r(30)));
        MyBtnParams ap;
        ap.text = u" 全选 "_s;
        ap.shadow = false;
        ap.selected = false;
        ap.isLoading = st->selectAllBusy;
        auto selectAll = args.selectAll;
        ap.onAsyncTap = [weak, selectAll]() -> QCoro::Task<> {
            // The locked pointer stays in the coroutine frame across the wait, so the busy flag
            // can be lowered after the sheet has closed. The captures are read before the wait and
            // not after it.
            auto st = weak.lock();
            if (!st || !selectAll)
                co_return;
            st->selectAllBusy->setValue(true);
            auto run = selectAll();
            co_await std::move(run);
            st->selectAllBusy->setValue(false);
        };
        auto *all = new MyBtn(ap);
        all->setObjectName(u"pickerSelectAll"_s);
        br->addWidget(all);
        // The count follows the list's controller.
        auto first = args.first;
        // The selection itself isn't watched, so code that changes it must call `update()` on this
        // controller afterwards, as the taps, select-all and the chosen sheet do. Without that the
        // count and the row marks would be stale.
        st->countSub = args.ctrl->addWatcher([weak, first] {
            auto st = weak.lock();
            if (st && st->count)
                st->count->setText(u"已选『"_s + QString::number(first->size()) + u"』"_s);
        });

        MySearchHistoryRowOptions_c ho;
        ho.rowRole = u"pickerHistory"_s;
        QPointer<MyInput> field = input;
        auto *history = new MySearchHistoryRow(st->history, [weak, doSearch, field](const QString &word) {
            if (auto st = weak.lock()) {
                *st->text = word;
                // The shared string was changed outside the input, which has to be told to show
                // the new word before the search starts.
                if (field)
                    field->base()->refresh();
                doSearch(word);
            }
        }, ho);
        // `confirmed` is set before the sheet closes, because the waiting coroutine reads it as
        // soon as it resumes. Confirming with nothing selected closes the sheet too, but counts as
        // no choice.
        auto *ok = new MyFullBtn([weak, first] {
            if (auto st = weak.lock())
                st->confirmed = !first->isEmpty();
            MyPopup::closeTop();
        }, u"确定"_s);
        ok->setObjectName(u"pickerConfirm"_s);

        QWidget *list = args.listBuilder ? args.listBuilder() : new QWidget;
        return myPickerBody(u"dirPickerBody"_s, {input, bar, history}, list, ok);
    };
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto show = MyPopup::showBottomSheet(body, args.title, o);
    co_await std::move(show);
    if (!st->confirmed || args.first->isEmpty())
        co_return std::nullopt;
    co_return args.first->nodes();
}

namespace {

// What both simple pickers share: a folder's tap opens it in the picker's list, the new-songs view
// picks into `selection`, and the list is the caller's, made once.
void dirPickerOpenFolder(const MyDirList::PickerArgs_c &args, const MyDirPtr &n)
{
    // Null until the list has been built, and again after it was destroyed; a tap then does
    // nothing.
    QPointer<MyDirList> view = *args.holder;
    if (view)
        snvDetach(MyDirList::defOnItemTap(view, n, args.ctrl, view->folderStack, args.loadFolder), "MyDirList.pickerOpen");
}

MyListCtrlBtn_c<MyDirListOptions_c::NewSongsFun> dirPickerNewSongs(MyDirSelectionPtr selection)
{
    return MyListCtrlBtn_c<MyDirListOptions_c::NewSongsFun>(MyListCtrlBtnState_e::Show, [selection](MyDirList *view) {
        snvDetach(MyDirList::showNewSongListSimple(view, selection), "MyDirList.pickerNewSongs");
    });
}

// Builds the list on the first call and returns the same one later, as long as it exists. The
// holder forgets a destroyed list, so the next call builds a new one. Storing it in the holder is
// also what lets select-all and folder opening find the view.
std::function<QWidget *()> dirPickerList(MyDirList::PickerArgs_c args, MyDirList::PickerHooks_c hooks)
{
    return [args, hooks]() -> QWidget * {
        if (*args.holder)
            return *args.holder;
        MyDirList *v = args.listBuilder ? args.listBuilder(hooks) : nullptr;
        *args.holder = v;
        return v ? static_cast<QWidget *>(v) : new QWidget;
    };
}

} // namespace

// Keeps two selections: the songs that are answered, and the folders picked as a whole, which
// serve to mark rows and to tell a later tap on the same folder that it should unpick. The rest is
// wiring for showSelectSongs.
QCoro::Task<std::optional<QList<MyDirPtr>>> MyDirList::showSelectSongsSimple(PickerArgs_c args)
{
    auto songs = std::make_shared<MyDirSelection_c>();
    auto folders = std::make_shared<MyDirSelection_c>();
    auto key = args.key;
    PickerHooks_c hooks;
    hooks.songs = songs;
    hooks.folders = folders;
    hooks.selected = [songs, folders, key](const MyDirPtr &n, int) { return songs->contains(key(n)) || folders->contains(key(n)); };
    hooks.positionBtn = dirPickerPosition(args.ctrl, hooks.selected);
    hooks.onItemTap = [args, songs, folders](const MyDirPtr &n, int, bool selectDir) {
        // Files are toggled directly, and one without a song gets a toast. For a folder,
        // `selectDir` separates picking everything below it from merely opening it.
        if (n->isFile()) {
            if (!n->song) {
                MyPopup::showEasyToast(u"请选择歌曲文件"_s);
                return;
            }
            songs->toggle(args.key(n), n);
            args.ctrl->update();
            return;
        }
        if (selectDir) {
            snvDetach(dirPickerWholeFolder(args, songs, folders, n), "MyDirList.pickFolder");
            return;
        }
        dirPickerOpenFolder(args, n);
    };
    hooks.onShowNewSongList = dirPickerNewSongs(songs);
    SelectSheetArgs_c sa;
    sa.ctrl = args.ctrl;
    sa.first = songs;
    sa.second = folders;
    sa.title = args.title.isEmpty() ? u"选择歌曲"_s : args.title;
    sa.search = args.search;
    sa.listBuilder = dirPickerList(args, hooks);
    sa.selectAll = [args, songs]() { return dirPickerSelectAll(args, songs, false); };
    sa.showChosen = [args, songs, folders] {
        snvDetach(dirPickerShowChosen(args, songs, folders, u"已选择的歌曲"_s, u"是否清空已选择的歌曲？"_s), "MyDirList.pickerChosen");
    };
    auto run = showSelectSongs(sa);
    co_return co_await std::move(run);
}

// Uses a single selection, of folders. Unlike in the song picker, picking a folder toggles that
// one entry and loads nothing from below it.
QCoro::Task<std::optional<QList<MyDirPtr>>> MyDirList::showSelectDirSimple(PickerArgs_c args)
{
    auto sel = std::make_shared<MyDirSelection_c>();
    auto key = args.key;
    const QString item = args.itemName;
    PickerHooks_c hooks;
    // The folder selection travels in the `songs` hook, the same slot the song picker uses for its
    // main selection; `hooks.folders` stays unset.
    hooks.songs = sel;
    hooks.selected = [sel, key](const MyDirPtr &n, int) { return sel->contains(key(n)); };
    hooks.positionBtn = dirPickerPosition(args.ctrl, hooks.selected);
    hooks.onItemTap = [args, sel, item](const MyDirPtr &n, int, bool selectDir) {
        if (n->isFile()) {
            MyPopup::showEasyToast(u"请选择"_s + item);
            return;
        }
        if (selectDir) {
            sel->toggle(args.key(n), n);
            args.ctrl->update();
            return;
        }
        dirPickerOpenFolder(args, n);
    };
    hooks.onShowNewSongList = dirPickerNewSongs(sel);
    SelectSheetArgs_c sa;
    sa.ctrl = args.ctrl;
    sa.first = sel;
    // `itemName` completes the texts: with "目录" the title becomes "选择目录" and the toast for a
    // tapped file reads "请选择目录".
    sa.title = args.title.isEmpty() ? u"选择"_s + item : args.title;
    sa.search = args.search;
    sa.listBuilder = dirPickerList(args, hooks);
    sa.selectAll = [args, sel]() { return dirPickerSelectAll(args, sel, true); };
    sa.showChosen = [args, sel, item] {
        snvDetach(dirPickerShowChosen(args, sel, nullptr, u"已选择的"_s + item, u"是否清空已选择的"_s + item + u"？"_s),
                  "MyDirList.pickerChosen");
    };
    auto run = showSelectSongs(sa);
    co_return co_await std::move(run);
}
