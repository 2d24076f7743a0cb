/*
 * Shows Baidu Netdisk folders as a paged list of songs and sub-folders on top of
 * OutDriveFolderList. Static loaders do the reading: cLoadDir fetches one page, records in the
 * controller's context where the next one starts and puts the rows in the folder's node, and
 * cLoadDirAll repeats this until the recorded marker is negative. The widget's hooks wrap loading,
 * searching and deleting in coroutines. Several of these hold a QPointer, because the widget may
 * be gone when a request returns. Controller and node outside the widget carry the state, so
 * pickers and folder walks can use the loaders without it.
 */
#include "drives/baidu_pan_folder_list.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "drives/baidu_pan_plugin.h"
#include "kit/design_units.h"
#include "library/playlist_store.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Waits so that one page takes at least `ms`.
QCoro::Task<> baiduListPace(QElapsedTimer took, int ms)
{
    // With 150 ms gone and `ms` at 400 the wait is 250 ms; a page that already took 400 ms adds
    // nothing.
    if (took.elapsed() < ms)
        co_await LoopSleep_c(std::chrono::milliseconds(ms - took.elapsed()));
}

// Pages through a folder with a known marker until its end (or `onSizeUpdate` says stop, or the
// cancel flag rises): (entries so far, more remain). Each page takes at least 400 ms.
QCoro::Task<std::pair<int, bool>> baiduListPages(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate,
                                                 BaiduPanFolderList::SizeUpdate onSizeUpdate,
                                                 MyDirLoading_c::CountPtr count, MyDirLoading_c::CancelPtr cancel)
{
    // Each pass reads the marker again, because cLoadDir replaces it after every successful page.
    // The loop ends once the marker is negative or missing.
    while (true) {
        // Cancelling is noticed only between pages, so a request under way finishes first. This is
        // the one exit that returns true.
        if (MyDirLoading_c::isCancelled(cancel))
            co_return std::pair<int, bool>(int(node->children.value_or(QList<MyDirPtr>()).size()), true);
        const std::optional<qint64> marker = BaiduPanFolderList::getControllerNextPageMark(ctrl, node->path);
        if (!marker || *marker < 0)
            break;
        QElapsedTimer took;
        took.start();
        auto load = BaiduPanFolderList::cLoadDir(ctrl, node, marker, std::nullopt, BaiduPanFolderList::loadAllPageSize);
        const bool ok = co_await std::move(load);
        // The pause comes before the rows are published and before the checks that stop the loop,
        // so a failed page is paced as well.
        auto pace = baiduListPace(took, 400);
        co_await std::move(pace);
        const QList<MyDirPtr> children = node->children.value_or(QList<MyDirPtr>());
        // The count is the folder's total so far, not the size of the last page. It is null when
        // cLoadDirAll runs without the loading display.
        if (count)
            count->setValue(int(children.size()));
        // A failed page leaves the stored marker as it was, so a later call goes on from the same
        // place.
        if (!ok)
            break;
        // Only a visible read shows the folder's rows: a walk below chosen folders must not put a
        // sub-folder's rows into the list that shows their parent.
        if (doUpdate)
            ctrl->update_list(children);
        if (onSizeUpdate && !onSizeUpdate(children))
            break;
    }
    co_return std::pair<int, bool>(int(node->children.value_or(QList<MyDirPtr>()).size()), false);
}

// One folder of a walk below chosen folders: read whole, silently, at least 400 ms.
QCoro::Task<> baiduListInnerFolder(MyDirCtrlPtr ctrl, MyDirPtr n, MyDirLoading_c::CountPtr count)
{
    if (n->path.isEmpty())
        co_return;
    QElapsedTimer took;
    took.start();
    // Always returning true means this callback reports progress but never cuts the read short.
    BaiduPanFolderList::SizeUpdate sizes = [count](const QList<MyDirPtr> &list) {
        if (count)
            count->setValue(int(list.size()));
        return true;
    };
    auto all = BaiduPanFolderList::cLoadDirAll(ctrl, n, false, sizes, false);
    co_await std::move(all);
    // This pause covers the folder as a whole. cLoadDirAll does not pace its first page, so a
    // one-page folder read in 100 ms is stretched to 400 ms here.
    auto pace = baiduListPace(took, 400);
    co_await std::move(pace);
}

} // namespace

// Runs before the base constructor sees the options, so the values set here win over the caller's.
// An upload button passed in is dropped, and without sorting no sort id is handed on.
OutDriveFolderListOptions_c BaiduPanFolderList::withBase(OutDriveFolderListOptions_c o, bool enableSort)
{
    o.historyInfoType = 202;
    o.listSortId = enableSort ? std::optional<int>(MyListSortConfig_c::baiduPanId) : std::nullopt;
    o.listSortEnableType = QSet<SnvLocalFileSortType_e>{SnvLocalFileSortType_e::Name, SnvLocalFileSortType_e::ChangedTime,
                                                        SnvLocalFileSortType_e::Size};
    o.onUploadTap.reset();
    o.enableFolderPathValue = true;
    o.enableDownload = false;
    return o;
}

// `options` is copied into withBase, not moved, because the remove button is read from it once
// more for m_givenRemove.
BaiduPanFolderList::BaiduPanFolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options,
                                       QWidget *parent)
    : OutDriveFolderList(std::move(controller), withBase(options, enableSort), parent), enableSort(enableSort),
      m_givenRemove(options.onRemoveDo)
{
    setObjectName(u"baiduPanFolderList"_s);
}

// ---- controller keepers

std::optional<qint64> BaiduPanFolderList::getControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &path)
{
    // The result has three meanings: nullopt says no page of this path is recorded (or there is no
    // controller), a negative number says the end was reached, and any other number is what the
    // next request starts from.
    if (!ctrl)
        return std::nullopt;
    const QVariantMap map = ctrl->getCtxVal<QVariantMap>(u"nextPageMarker"_s).value_or(QVariantMap());
    const auto it = map.constFind(path);
    if (it == map.constEnd())
        return std::nullopt;
    return it->toLongLong();
}

void BaiduPanFolderList::setControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &path, qint64 marker)
{
    if (!ctrl)
        return;
    // The map is taken out, changed and stored back whole. Markers of other folders stay in it, so
    // each folder keeps its own place in the paging.
    QVariantMap map = ctrl->getCtxVal<QVariantMap>(u"nextPageMarker"_s).value_or(QVariantMap());
    map.insert(path, marker);
    ctrl->setCtxVal(u"nextPageMarker"_s, map);
}

// ---- loading


QCoro::Task<bool> BaiduPanFolderList::cInitDo(MyDirCtrlPtr ctrl, Holder holder, MyDirPtr root)
{
    initControllerWorker(ctrl);
    // The shimmer covers both the request and the wait for the browser, and is switched off on
    // success and failure alike.
    ctrl->setIsAllShimmer(true);
    auto load = cLoadDir(ctrl, root, std::nullopt, std::nullopt, defaultPageSize);
    const bool ok = co_await std::move(load);
    // A picker's browser may be built after the load (its sheet opens meanwhile).
    for (int i = 0; ok && holder && i < 100 && !*holder; ++i)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    // The wait above gives up after 100 rounds of 50 ms, about 5 s. If the browser is still
    // missing, initDo is skipped but the load's result is returned all the same.
    if (ok && holder && *holder) {
        auto init = (*holder)->initDo(root);
        co_await std::move(init);
    }
    ctrl->setIsAllShimmer(false);
    co_return ok;
}

// Reads one page into `node`. No marker means a fresh read from 0, a marker means a continuation,
// and putPage is told which of the two it is. When the request yields no list, neither the marker
// nor the node's rows change.
QCoro::Task<bool> BaiduPanFolderList::cLoadDir(MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<qint64> pageMarker,
                                               std::optional<MyListSortConfig_c> sortConfig, int loadPageSize)
{
    if (!node)
        co_return false;
    // A negative marker means the folder is complete, so this counts as success and sends no
    // request.
    if (pageMarker && *pageMarker < 0)
        co_return true;
    MyListSortConfig_c sort;
    // A sort passed in wins; the user's stored choice is read only without one. The same sort goes
    // into the request and into the local sorting below.
    if (sortConfig) {
        sort = *sortConfig;
    } else {
        auto stored = MyListSortConfig_c::getListSortConfig(MyListSortConfig_c::baiduPanId);
        sort = co_await std::move(stored);
    }
    auto list = BaiduPanPlugin_c::to().getFileList(loadPageSize, node->path, sort, pageMarker.value_or(0));
    const BaiduPanPlugin_c::NodesAndNext page = co_await std::move(list);
    if (!page.first)
        co_return false;
    // -1 records that no page follows. It has to overwrite the old marker, or the page loop would
    // ask for the last page again and again.
    setControllerNextPageMark(ctrl, node->path, page.second.value_or(-1));
    QList<MyDirPtr> nodes = *page.first;
    // Only the new page is sorted here, before it goes into the node.
    MyDirEntity_c::sortList(nodes, sort);
    node->putPage(nodes, pageMarker.has_value());
    co_return true;
}

// Ensures that a first page and a marker exist, then pages on to the end. The rows are left in
// node->children; true says that the folder has a marker, also when paging was stopped early.
QCoro::Task<bool> BaiduPanFolderList::cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate, SizeUpdate onSizeUpdate,
                                                  bool showLoading)
{
    if (!node)
        co_return false;
    // Both are needed: rows without a marker give no place to go on from, and a marker without
    // rows would leave out the folder's beginning.
    if (!node->children || !getControllerNextPageMark(ctrl, node->path)) {
        auto first = cLoadDir(ctrl, node, std::nullopt, std::nullopt, loadAllPageSize);
        co_await std::move(first);
    }
    // Read again because the first page may just have set it. The result of that load is not
    // looked at above; a marker still missing here is what shows that it failed.
    const std::optional<qint64> marker = getControllerNextPageMark(ctrl, node->path);
    if (!marker)
        co_return false;
    if (*marker < 0)
        co_return true;
    if (showLoading) {
        // The lambda only passes copies on to baiduListPages, whose coroutine frame then keeps
        // them for the whole run.
        MyDirLoading_c::PageLoader pages = [ctrl, node, doUpdate, onSizeUpdate](MyDirLoading_c::CountPtr count,
                                                                              MyDirLoading_c::CancelPtr cancel) {
            return baiduListPages(ctrl, node, doUpdate, onSizeUpdate, std::move(count), std::move(cancel));
        };
        auto run = MyDirLoading_c::defLoadCurrentFolder(pages);
        co_await std::move(run);
    } else {
        auto run = baiduListPages(ctrl, node, doUpdate, onSizeUpdate, nullptr, nullptr);
        co_await std::move(run);
    }
    co_return true;
}

QCoro::Task<OutDriveFolderList::FolderSongs> BaiduPanFolderList::cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders)
{
    // defLoadFoldersSongs runs the walk and calls this for the folders it wants read; the songs
    // and the aborted flag are then handed on together.
    MyDirLoading_c::FolderLoader loader = [ctrl](MyDirPtr n, MyDirLoading_c::CountPtr count) {
        return baiduListInnerFolder(ctrl, std::move(n), std::move(count));
    };
    auto run = MyDirLoading_c::defLoadFoldersSongs(folders, loader);
    const MyDirLoading_c::FoldersSongs_c r = co_await std::move(run);
    co_return FolderSongs(r.songs, r.aborted);
}

// The folder must not be null. For one at "/Music" the result has id 60 and a listData array with
// a single object whose path is "/Music".
JsonNode_c BaiduPanFolderList::songListenerOf(const MyDirPtr &folder)
{
    return JsonNode_c::object({{u"id"_s, 60},
                               {u"listData"_s, JsonNode_c::array({JsonNode_c::object({{u"path"_s, folder->path}})})}});
}

// ---- hook bodies (coroutines of their own: a lambda's captures do not outlive its call)

static QCoro::Task<MyRefreshResult_e> baiduListLoadMore(QPointer<BaiduPanFolderList> self)
{
    if (!self)
        co_return MyRefreshResult_e::fail;
    auto run = self->loadMore();
    co_return co_await std::move(run);
}

static QCoro::Task<std::optional<MyListCtrlBehavior_e>> baiduListRemove(QPointer<BaiduPanFolderList> self, QList<int> indices)
{
    if (!self)
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    auto run = self->removeIndices(std::move(indices));
    co_return co_await std::move(run);
}

static QCoro::Task<> baiduListShowSearch(std::function<MyDirList *()> builder, MyDirList::SearchFun onSearch, MyDirCtrlPtr ctrl)
{
    auto sheet = MyDirList::showSearchSongs(std::move(builder), std::move(onSearch));
    co_await std::move(sheet);
    // openSearch made this controller for the sheet alone. The result list and the search callback
    // use it until the sheet closes, so it may go only now.
    ctrl->deleteCtrl();
}

static QCoro::Task<> baiduListCheckAll(QPointer<BaiduPanFolderList> view, MyDirCtrlPtr c, MyDirPtr f)
{
    // The remaining pages are read first, so that the check covers the whole folder and not just
    // the rows loaded so far. If the view closes meanwhile, nothing is checked.
    if (f) {
        auto all = BaiduPanFolderList::cLoadDirAll(c, f, true, {}, true);
        co_await std::move(all);
    }
    if (view)
        c->checkAll();
}

// ---- hooks

std::optional<MyListSortConfig_c> BaiduPanFolderList::pageSort() const
{
    // nullopt makes cLoadDir use the stored sort choice; the default config keeps a list without
    // sorting independent of that choice.
    if (enableSort)
        return std::nullopt;
    return MyListSortConfig_c{};
}

QCoro::Task<bool> BaiduPanFolderList::loadDir(MyDirPtr node)
{
    const MyDirCtrlPtr ctrl = typedController;
    // Passing no marker starts the folder over at its first page, and a successful load replaces
    // its old marker.
    auto load = cLoadDir(ctrl, node, std::nullopt, pageSort(), defaultPageSize);
    co_return co_await std::move(load);
}

QCoro::Task<MyRefreshResult_e> BaiduPanFolderList::loadMore()
{
    // Controller and folder are noted before the first wait, so the rest works on the same folder
    // even if the widget closes or another folder is opened meanwhile.
    QPointer<BaiduPanFolderList> self = this;
    const MyDirCtrlPtr ctrl = typedController;
    const MyDirPtr folder = currentFolder();
    if (!folder)
        co_return MyRefreshResult_e::fail;
    // With nothing recorded this loads the first page. With -1 recorded cLoadDir returns at once
    // and the result below is noMore.
    const std::optional<qint64> marker = getControllerNextPageMark(ctrl, folder->path);
    auto load = cLoadDir(ctrl, folder, marker, pageSort(), loadMorePageSize);
    co_await std::move(load);
    if (self) {
        self->clearSongsCateIndex();
        auto sync = self->syncHistoryInfo();
        co_await std::move(sync);
    }
    // The rows go on screen only while their folder is still open; otherwise they would replace
    // those of the folder opened since.
    if (self && self->currentFolder() == folder)
        ctrl->update_list(folder->children.value_or(QList<MyDirPtr>()));
    const std::optional<qint64> now = getControllerNextPageMark(ctrl, folder->path);
    if (!now)
        co_return MyRefreshResult_e::fail;
    co_return *now < 0 ? MyRefreshResult_e::noMore : MyRefreshResult_e::success;
}

MyList::LoadMoreFun BaiduPanFolderList::onLoadMoreFun()
{
    QPointer<BaiduPanFolderList> self = this;
    return givenLoadMoreOr([self]() { return baiduListLoadMore(self); });
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> BaiduPanFolderList::removeIndices(QList<int> indices)
{
    const MyDirCtrlPtr ctrl = typedController;
    // Row numbers may no longer fit after the request, so they are turned into nodes before it is
    // sent.
    const QList<MyDirPtr> nodes = rowsAt(ctrl, std::move(indices));
    if (nodes.isEmpty())
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    QStringList paths;
    for (const MyDirPtr &node : nodes)
        paths << node->path;
    const MyDirPtr folder = currentFolder();
    auto remove = BaiduPanPlugin_c::to().deleteFiles(paths);
    const bool gone = co_await std::move(remove);
    // The rows leave the list only after the deletion succeeded; on failure they stay.
    if (gone)
        dropDeleted(ctrl, nodes, folder);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

MyListCtrlBtn_c<MyList::RemoveDoFun> BaiduPanFolderList::onRemoveDoFun()
{
    // A button from the options replaces the built-in deletion, even a hidden one. The picker's
    // browser hides deletion this way, and its list of chosen items runs its own clear action.
    if (m_givenRemove)
        return *m_givenRemove;
    QPointer<BaiduPanFolderList> self = this;
    return MyListCtrlBtn_c<RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                        [self](QList<int> indices) { return baiduListRemove(self, std::move(indices)); });
}

QCoro::Task<> BaiduPanFolderList::runSearch(MyDirCtrlPtr ctrl, MyDirPtr folder, QString text)
{
    // An empty text sends no request: it puts the folder's own rows back, or empties the list if
    // there is no folder.
    if (text.isEmpty()) {
        ctrl->update_list(folder ? folder->children.value_or(QList<MyDirPtr>()) : QList<MyDirPtr>());
        co_return;
    }
    // Double quotes become spaces, so a"b is searched as a b. Without a folder the search starts
    // at the root, and a search that returns no list shows as an empty one.
    const QString query = QString(text).replace(u'"', u' ');
    const QString path = folder ? folder->path : u"/"_s;
    auto find = BaiduPanPlugin_c::to().search(path, query, true, true);
    const std::optional<QList<MyDirPtr>> found = co_await std::move(find);
    ctrl->update_list(found.value_or(QList<MyDirPtr>()));
}

void BaiduPanFolderList::openSearch()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    // The search gets a controller of its own, started with the present rows, so hits do not
    // replace the rows of the list behind it.
    auto ctrl = MyDirCtrl::make(typedController->list, co);
    ctrl->initialize();
    initControllerWorker(ctrl);
    const MyDirPtr folder = currentFolder();
    // Copied out now because the builder must not depend on this widget when the sheet calls it.
    const std::optional<MyListCtrlBtn_c<RemoveDoFun>> remove = m_givenRemove;
    const std::optional<QString> removeTitle = dirOptions.removeTipTitle;
    auto builder = [ctrl, folder, remove, removeTitle]() -> MyDirList * {
        OutDriveFolderListOptions_c o;
        o.onRemoveDo = remove;
        o.removeTipTitle = removeTitle;
        // Hiding the button keeps a second search from being opened inside the results.
        o.onSearchTap = MyListCtrlBtn_c<Action>::hide();
        o.initEntity = folder;
        auto *l = new BaiduPanFolderList(ctrl, false, o);
        l->setObjectName(u"baiduPanSearchList"_s);
        if (folder)
            l->scheduleInit(folder);
        return l;
    };
    MyDirList::SearchFun onSearch = [ctrl, folder](MyDirList *result, QString text) {
        // If a folder has been opened in the results, the next search starts below that one;
        // otherwise it starts below the folder from which the search was opened.
        const MyDirPtr open = result && result->currentFolder() ? result->currentFolder() : folder;
        return runSearch(ctrl, open, std::move(text));
    };
    snvDetach(baiduListShowSearch(builder, onSearch, ctrl), "BaiduPanFolderList.search");
}

MyListCtrlBtn_c<OutDriveFolderList::Action> BaiduPanFolderList::onSearchTapFun()
{
    if (onSearchTap)
        return *onSearchTap;
    QPointer<BaiduPanFolderList> self = this;
    return MyListCtrlBtn_c<Action>(MyListCtrlBtnState_e::Show, [self] {
        if (self)
            self->openSearch();
    });
}

QCoro::Task<OutDriveFolderList::FolderSongs> BaiduPanFolderList::onAddFolderSongs(QList<MyDirPtr> folders)
{
    QPointer<BaiduPanFolderList> self = this;
    auto run = cLoadAllInnerDir(typedController, std::move(folders));
    const FolderSongs r = co_await std::move(run);
    if (self)
        self->typedController->update();
    co_return r;
}

MyDirList::ListenerMaker BaiduPanFolderList::onCreateSongListener() const
{
    return [](const MyDirPtr &n) -> std::optional<JsonNode_c> { return songListenerOf(n); };
}

std::function<void()> BaiduPanFolderList::onCheckAllTapFun()
{
    QPointer<BaiduPanFolderList> self = this;
    return [self] {
        if (!self)
            return;
        const MyDirCtrlPtr ctrl = self->typedController;
        // With 30 of 30 rows checked a tap clears the checks; with 29 it loads the remaining pages
        // and checks everything. An empty list does not count as fully checked, although 0 equals
        // 0.
        if (!ctrl->list.isEmpty() && ctrl->checkIndexList.size() == ctrl->list.size()) {
            ctrl->checkIndexList.clear();
            ctrl->update();
            return;
        }
        const MyDirPtr folder = self->currentFolder();
        snvDetach(baiduListCheckAll(self, ctrl, folder), "BaiduPanFolderList.checkAll");
    };
}
