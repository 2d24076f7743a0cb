/*
 * Loads, pages, searches and edits the folders of one drive for a list controller. cLoadDir does
 * the fetching: it requests one page, stores the folder's next marker in the controller's context
 * and puts the sorted rows into the node; opening, load-more and whole-folder reads all go through
 * it. The marker decides what comes next: an empty one ends the paging, any other text is passed
 * to the next request. The drive id must be in the controller first, since loading, searching,
 * renaming, deleting and creating folders give up without it. The hook bodies take the widget as a
 * QPointer because it can be destroyed during a wait.
 */
#include "drives/ali_drive_folder_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "drives/ali_drive_plugin.h"
#include "kit/design_units.h"
#include "library/playlist_store.h"
#include "plugins/plugins_store.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

bool aliListShowAll()
{
    const PluginsStore *store = PluginsStore::to();
    return store && store->aliDriveShowAllFile;
}

// Waits so that one page takes at least `ms`.
QCoro::Task<> aliListPace(QElapsedTimer took, int ms)
{
    // The timer was started before the request: with 400, a page that needed 150 ms waits about
    // 250 more, and one that needed 500 does not wait.
    if (took.elapsed() < ms)
        co_await LoopSleep_c(std::chrono::milliseconds(ms - took.elapsed()));
}

// Pages through a folder with a known marker until its end (or `onSizeUpdate` says stop, or the
// cancel flag rises): (entries so far, more remain).
QCoro::Task<std::pair<int, bool>> aliListPages(MyDirCtrlPtr ctrl, QString driveId, MyDirPtr node, bool doUpdate,
                                               AliDriveFolderList::SizeUpdate onSizeUpdate,
                                               MyDirLoading_c::CountPtr count, MyDirLoading_c::CancelPtr cancel)
{
    while (true) {
        // The flag is checked before a request, so a page under way is still finished and kept.
        // This is the one exit that reports more remaining.
        if (MyDirLoading_c::isCancelled(cancel))
            co_return std::pair<int, bool>(int(node->children.value_or(QList<MyDirPtr>()).size()), true);
        // Read again in each round, because cLoadDir replaces the marker after a page arrives. An
        // absent marker ends the loop too, so the first page must have been loaded before.
        const std::optional<QString> marker = AliDriveFolderList::getControllerNextPageMark(ctrl, node->path);
        if (!marker || marker->isEmpty())
            break;
        QElapsedTimer took;
        took.start();
        auto load = AliDriveFolderList::cLoadDir(ctrl, driveId, node, marker, 100);
        const bool ok = co_await std::move(load);
        const QList<MyDirPtr> children = node->children.value_or(QList<MyDirPtr>());
        if (count)
            count->setValue(int(children.size()));
        if (!ok)
            break;
        if (doUpdate)
            ctrl->update_list(children);
        // The callback gets the node's rows so far, not just the new page; false ends the paging.
        if (onSizeUpdate && !onSizeUpdate(children))
            break;
        // Keeps the starts of two requests at least about 400 ms apart.
        auto pace = aliListPace(took, 400);
        co_await std::move(pace);
    }
    co_return std::pair<int, bool>(int(node->children.value_or(QList<MyDirPtr>()).size()), false);
}

} // namespace

// These values replace whatever the caller set in the same fields. The options come in by value,
// so the constructor's own copy is unchanged and still holds the caller's delete button.
OutDriveFolderListOptions_c AliDriveFolderList::withBase(OutDriveFolderListOptions_c o, bool enableSort)
{
    o.historyInfoType = 201;
    o.listSortId = enableSort ? std::optional<int>(MyListSortConfig_c::aliDriveId) : std::nullopt;
    o.listSortEnableType = QSet<SnvLocalFileSortType_e>{SnvLocalFileSortType_e::Name, SnvLocalFileSortType_e::CreatedTime,
                                                        SnvLocalFileSortType_e::ChangedTime, SnvLocalFileSortType_e::Size};
    o.enableFolderPathValue = false;
    o.enableDownload = false;
    return o;
}

AliDriveFolderList::AliDriveFolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options, QWidget *parent)
    : OutDriveFolderList(std::move(controller), withBase(options, enableSort), parent), m_givenRemove(options.onRemoveDo)
{
    // Automation finds the file page's list by this name; the search, picker and chosen lists are
    // renamed after construction, so that lookup does not match them.
    setObjectName(u"aliDriveFolderList"_s);
}

// ---- controller keepers

std::optional<QString> AliDriveFolderList::getControllerDriveId(const MyDirCtrlPtr &ctrl)
{
    if (!ctrl)
        return std::nullopt;
    return ctrl->getCtxVal<QString>(u"driveId"_s);
}

void AliDriveFolderList::setControllerDriveId(const MyDirCtrlPtr &ctrl, const QString &driveId)
{
    if (ctrl)
        ctrl->setCtxVal(u"driveId"_s, driveId);
}

std::optional<QString> AliDriveFolderList::getControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &folderId)
{
    if (!ctrl)
        return std::nullopt;
    const QVariantMap map = ctrl->getCtxVal<QVariantMap>(u"nextPageMarker"_s).value_or(QVariantMap());
    const auto it = map.constFind(folderId);
    if (it == map.constEnd())
        return std::nullopt;
    return it->toString();
}

void AliDriveFolderList::setControllerNextPageMark(const MyDirCtrlPtr &ctrl, const QString &folderId, const QString &marker)
{
    if (!ctrl)
        return;
    // The map is a copy, so it has to be written back; the markers of other folders go back with
    // it unchanged.
    QVariantMap map = ctrl->getCtxVal<QVariantMap>(u"nextPageMarker"_s).value_or(QVariantMap());
    map.insert(folderId, marker);
    ctrl->setCtxVal(u"nextPageMarker"_s, map);
}

// ---- loading

MyDirPtr AliDriveFolderList::createRootEntity()
{
    auto root = MyDirEntity_c::make(u"root"_s, SnvLangs::labelText_rootFolders(), MyDirType_e::Dir);
    // An empty list and not none, although no page was loaded yet. The missing marker is what
    // tells cLoadDirAll that the root still needs its first page.
    root->children = QList<MyDirPtr>();
    return root;
}


// Opens the start folder for a controller: the drive id goes in so that later hooks find it, the
// first page loads, and then the browser is pointed at the folder. A null holder means there is no
// browser to wait for. The result is that of the load alone: a browser that does not appear during
// the 100 waits of 50 ms, about five seconds, does not turn it into false.
QCoro::Task<bool> AliDriveFolderList::cInitDo(MyDirCtrlPtr ctrl, QString driveId, Holder holder, MyDirPtr start)
{
    initControllerWorker(ctrl);
    ctrl->setIsAllShimmer(true);
    setControllerDriveId(ctrl, driveId);
    auto load = cLoadDir(ctrl, driveId, start, std::nullopt, 50);
    const bool ok = co_await std::move(load);
    // A picker's browser may be built after the load (its sheet opens meanwhile).
    for (int i = 0; ok && holder && i < 100 && !*holder; ++i)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    if (ok && holder && *holder) {
        auto init = (*holder)->initDo(start);
        co_await std::move(init);
    }
    // Lowered after a failed load as well, or the list would stay in its loading look.
    ctrl->setIsAllShimmer(false);
    co_return ok;
}

// Fetches one page into the node. No marker asks for the first page, and an empty one stands for a
// finished folder and succeeds without a request. For example, if the first page returns "m1", the
// next call passes "m1"; if that page returns no marker, "" is stored and a further call with it
// returns true at once.
QCoro::Task<bool> AliDriveFolderList::cLoadDir(MyDirCtrlPtr ctrl, QString driveId, MyDirPtr node,
                                               std::optional<QString> pageMarker, int loadPageSize)
{
    if (!node || driveId.isEmpty())
        co_return false;
    if (pageMarker && pageMarker->isEmpty())
        co_return true;
    auto stored = MyListSortConfig_c::getListSortConfig(MyListSortConfig_c::aliDriveId);
    // The stored sort is read at each load and used twice, in the request and on the page
    // received, so a load after a change of sort uses the new order.
    const MyListSortConfig_c sort = co_await std::move(stored);
    const std::optional<QString> category = aliListShowAll() ? std::nullopt : std::optional<QString>(u"video,audio"_s);
    auto list = AliDrivePlugin_c::to().getFileList(driveId, node->path, category, pageMarker, loadPageSize, sort);
    const AliDrivePlugin_c::NodesAndMarker page = co_await std::move(list);
    if (!page.first)
        co_return false;
    // Reached only with a page in hand: a failed request leaves the old marker, so the same page
    // can be asked for again.
    setControllerNextPageMark(ctrl, node->path, page.second.value_or(QString()));
    QList<MyDirPtr> nodes = *page.first;
    MyDirEntity_c::sortList(nodes, sort);
    // Only the new page was sorted, not the rows already in the node. The flag is false for a
    // first page and true for a continuation.
    node->putPage(nodes, pageMarker.has_value());
    co_return true;
}

// Gets the first page if the folder has none, then leaves the rest to aliListPages. True does not
// promise a complete folder, as onSizeUpdate may have ended the paging early.
QCoro::Task<bool> AliDriveFolderList::cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate, SizeUpdate onSizeUpdate,
                                                  bool showLoading)
{
    const std::optional<QString> driveId = getControllerDriveId(ctrl);
    if (!driveId || !node)
        co_return false;
    if (!node->children || !getControllerNextPageMark(ctrl, node->path)) {
        auto first = cLoadDir(ctrl, *driveId, node, std::nullopt, 100);
        co_await std::move(first);
    }
    const std::optional<QString> marker = getControllerNextPageMark(ctrl, node->path);
    if (!marker)
        co_return false;
    if (marker->isEmpty())
        co_return true;
    const QString id = *driveId;
    if (showLoading) {
        MyDirLoading_c::PageLoader pages = [ctrl, id, node, doUpdate, onSizeUpdate](MyDirLoading_c::CountPtr count,
                                                                                  MyDirLoading_c::CancelPtr cancel) {
            // This lambda is no coroutine: aliListPages takes its arguments by value into its own
            // frame, so the captures need not outlive the call.
            return aliListPages(ctrl, id, node, doUpdate, onSizeUpdate, std::move(count), std::move(cancel));
        };
        auto run = MyDirLoading_c::defLoadCurrentFolder(pages);
        co_await std::move(run);
    } else {
        auto run = aliListPages(ctrl, id, node, doUpdate, onSizeUpdate, nullptr, nullptr);
        co_await std::move(run);
    }
    co_return true;
}

QCoro::Task<OutDriveFolderList::FolderSongs> AliDriveFolderList::cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders)
{
    if (!getControllerDriveId(ctrl))
        co_return FolderSongs(std::nullopt, false);
    MyDirLoading_c::FolderLoader loader = [ctrl](MyDirPtr n, MyDirLoading_c::CountPtr) -> QCoro::Task<> {
        if (n->path.isEmpty())
            co_return;
        QElapsedTimer took;
        took.start();
        auto all = cLoadDirAll(ctrl, n, false, {}, false);
        co_await std::move(all);
        // A folder that fits in one page never reaches the pacing in aliListPages, so the folders
        // themselves are spaced out here.
        auto pace = aliListPace(took, 400);
        co_await std::move(pace);
    };
    auto run = MyDirLoading_c::defLoadFoldersSongs(folders, loader);
    const MyDirLoading_c::FoldersSongs_c r = co_await std::move(run);
    co_return FolderSongs(r.songs, r.aborted);
}

// ---- hook bodies (coroutines of their own: a lambda's captures do not outlive its call)

static QCoro::Task<MyRefreshResult_e> aliListLoadMore(QPointer<AliDriveFolderList> self)
{
    if (!self)
        co_return MyRefreshResult_e::fail;
    auto run = self->loadMore();
    co_return co_await std::move(run);
}

static QCoro::Task<std::optional<MyListCtrlBehavior_e>> aliListRemove(QPointer<AliDriveFolderList> self, QList<int> checked)
{
    if (!self)
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    auto run = self->removeChecked(std::move(checked));
    co_return co_await std::move(run);
}

static QCoro::Task<bool> aliListRename(QPointer<AliDriveFolderList> self, MyDirCtrlPtr ctrl, MyDirPtr node, QString newName)
{
    const std::optional<QString> driveId = AliDriveFolderList::getControllerDriveId(ctrl);
    if (!driveId || !node)
        co_return false;
    auto rename = AliDrivePlugin_c::to().updateFile(*driveId, node->path, newName);
    if (!co_await std::move(rename))
        co_return false;
    // Runs only after the drive accepted the new name. The view may have gone during the request,
    // so the pointer is read here and not before.
    auto refresh = OutDriveFolderList::saveAndReflush(self.data());
    co_await std::move(refresh);
    co_return true;
}

static QCoro::Task<bool> aliListCreateDir(QPointer<AliDriveFolderList> self, MyDirCtrlPtr ctrl, QString name)
{
    const std::optional<QString> driveId = AliDriveFolderList::getControllerDriveId(ctrl);
    // Taken before the request, so the new folder goes where the user was when asking for it.
    const MyDirPtr folder = self ? self->currentFolder() : nullptr;
    if (!driveId || !folder)
        co_return false;
    auto create = AliDrivePlugin_c::to().createDir(*driveId, name, folder->path);
    const AliDriveFileRef_c made = co_await std::move(create);
    co_return bool(made.file_id);
}

static QCoro::Task<> aliListShowSearch(std::function<MyDirList *()> builder, MyDirList::SearchFun onSearch, MyDirCtrlPtr ctrl)
{
    auto sheet = MyDirList::showSearchSongs(std::move(builder), std::move(onSearch));
    co_await std::move(sheet);
    // The sheet's list and its searches use this controller, so it is deleted only once the sheet
    // has ended.
    ctrl->deleteCtrl();
}

static QCoro::Task<> aliListCheckAll(QPointer<AliDriveFolderList> view, MyDirCtrlPtr c, MyDirPtr f)
{
    if (f) {
        // Brings the remaining pages into the list first; checking earlier would cover only the
        // rows loaded so far.
        auto all = AliDriveFolderList::cLoadDirAll(c, f, true, {}, true);
        co_await std::move(all);
    }
    if (view)
        c->checkAll();
}

// ---- hooks

QCoro::Task<bool> AliDriveFolderList::loadDir(MyDirPtr node)
{
    const MyDirCtrlPtr ctrl = typedController;
    const std::optional<QString> driveId = getControllerDriveId(ctrl);
    if (!driveId)
        co_return false;
    // Without a marker this starts the folder again at its first page, even if later pages were
    // loaded.
    auto load = cLoadDir(ctrl, *driveId, node, std::nullopt, 50);
    co_return co_await std::move(load);
}

QCoro::Task<MyRefreshResult_e> AliDriveFolderList::loadMore()
{
    QPointer<AliDriveFolderList> self = this;
    const MyDirCtrlPtr ctrl = typedController;
    const std::optional<QString> driveId = getControllerDriveId(ctrl);
    const MyDirPtr folder = currentFolder();
    if (!driveId || !folder)
        co_return MyRefreshResult_e::fail;
    // An unknown marker becomes "", for which cLoadDir sends no request; the marker check at the
    // end then answers fail.
    auto load = cLoadDir(ctrl, *driveId, folder, getControllerNextPageMark(ctrl, folder->path).value_or(QString()), 100);
    co_await std::move(load);
    if (self) {
        self->clearSongsCateIndex();
        auto sync = self->syncHistoryInfo();
        co_await std::move(sync);
    }
    // The user may have moved to another folder during the waits, and that list must not get these
    // rows. They stay in the node they were loaded for.
    if (self && self->currentFolder() == folder)
        ctrl->update_list(folder->children.value_or(QList<MyDirPtr>()));
    const std::optional<QString> marker = getControllerNextPageMark(ctrl, folder->path);
    if (!marker)
        co_return MyRefreshResult_e::fail;
    co_return marker->isEmpty() ? MyRefreshResult_e::noMore : MyRefreshResult_e::success;
}

MyList::LoadMoreFun AliDriveFolderList::onLoadMoreFun()
{
    QPointer<AliDriveFolderList> self = this;
    return givenLoadMoreOr([self]() { return aliListLoadMore(self); });
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> AliDriveFolderList::removeChecked(QList<int> checked)
{
    const MyDirCtrlPtr ctrl = typedController;
    const std::optional<QString> driveId = getControllerDriveId(ctrl);
    if (!driveId)
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    // Indexes are turned into nodes before the first delete, since dropping a row would shift the
    // positions after it.
    const QList<MyDirPtr> nodes = rowsAt(ctrl, std::move(checked));
    const MyDirPtr folder = currentFolder();
    for (const MyDirPtr &node : nodes) {
        auto remove = AliDrivePlugin_c::to().deleteFile(*driveId, node->path);
        // Files are deleted one by one, and one whose delete fails keeps its row.
        if (co_await std::move(remove))
            dropDeleted(ctrl, {node}, folder);
    }
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

MyListCtrlBtn_c<MyList::RemoveDoFun> AliDriveFolderList::onRemoveDoFun()
{
    // A button given by the caller replaces the delete on the drive. The picker's list of chosen
    // items depends on this: its button clears the choice and must not delete files.
    if (m_givenRemove)
        return *m_givenRemove;
    QPointer<AliDriveFolderList> self = this;
    return MyListCtrlBtn_c<RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                        [self](QList<int> checked) { return aliListRemove(self, std::move(checked)); });
}

// The search sheet's search: the drive's own search, or the open folder's rows for an empty text.
static QCoro::Task<> aliListRunSearch(MyDirCtrlPtr ctrl, QString driveId, MyDirPtr folder, QString text)
{
    if (text.isEmpty()) {
        ctrl->update_list(folder ? folder->children.value_or(QList<MyDirPtr>()) : QList<MyDirPtr>());
        co_return;
    }
    const QString query = AliDrivePlugin_c::searchQuery(text, aliListShowAll());
    auto find = AliDrivePlugin_c::to().search(driveId, query);
    const AliDrivePlugin_c::NodesAndMarker found = co_await std::move(find);
    // A search without a result list shows no rows, just like one without matches.
    ctrl->update_list(found.first.value_or(QList<MyDirPtr>()));
}

void AliDriveFolderList::openSearch()
{
    const std::optional<QString> driveId = getControllerDriveId(typedController);
    if (!driveId)
        return;
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    // The search has its own controller, starting with the current rows, so that results do not
    // replace the rows of the page beneath. Its context is new, so the drive id has to be set
    // again for searching, renaming and deleting.
    auto ctrl = MyDirCtrl::make(typedController->list, co);
    ctrl->initialize();
    setControllerDriveId(ctrl, *driveId);
    initControllerWorker(ctrl);
    const MyDirPtr folder = currentFolder();
    const std::optional<MyListCtrlBtn_c<RemoveDoFun>> remove = m_givenRemove;
    const std::optional<QString> removeTitle = dirOptions.removeTipTitle;
    // Captures copies and not the browser, so the sheet does not depend on the browser staying
    // alive.
    auto builder = [ctrl, folder, remove, removeTitle]() -> MyDirList * {
        OutDriveFolderListOptions_c o;
        o.onRemoveDo = remove;
        o.removeTipTitle = removeTitle;
        o.onSearchTap = MyListCtrlBtn_c<Action>::hide();
        o.initEntity = folder;
        auto *l = new AliDriveFolderList(ctrl, false, o);
        l->setObjectName(u"aliDriveSearchList"_s);
        return l;
    };
    const QString id = *driveId;
    MyDirList::SearchFun onSearch = [ctrl, id, folder](MyDirList *, QString text) {
        return aliListRunSearch(ctrl, id, folder, std::move(text));
    };
    snvDetach(aliListShowSearch(builder, onSearch, ctrl), "AliDriveFolderList.search");
}

MyListCtrlBtn_c<OutDriveFolderList::Action> AliDriveFolderList::onSearchTapFun()
{
    if (onSearchTap)
        return *onSearchTap;
    QPointer<AliDriveFolderList> self = this;
    return MyListCtrlBtn_c<Action>(MyListCtrlBtnState_e::Show, [self] {
        if (self)
            self->openSearch();
    });
}

MyListCtrlBtn_c<OutDriveFolderList::RenameFun> AliDriveFolderList::onItemRenameTapFun()
{
    QPointer<AliDriveFolderList> self = this;
    const MyDirCtrlPtr ctrl = typedController;
    return MyListCtrlBtn_c<RenameFun>(MyListCtrlBtnState_e::Show, [self, ctrl](MyDirPtr node, QString, QString newName) {
        return aliListRename(self, ctrl, std::move(node), std::move(newName));
    });
}

MyListCtrlBtn_c<OutDriveFolderList::CreateDirFun> AliDriveFolderList::onCreateDirTapFun()
{
    QPointer<AliDriveFolderList> self = this;
    const MyDirCtrlPtr ctrl = typedController;
    return MyListCtrlBtn_c<CreateDirFun>(MyListCtrlBtnState_e::Show,
                                         [self, ctrl](QString name) { return aliListCreateDir(self, ctrl, std::move(name)); });
}

QCoro::Task<OutDriveFolderList::FolderSongs> AliDriveFolderList::onAddFolderSongs(QList<MyDirPtr> folders)
{
    QPointer<AliDriveFolderList> self = this;
    auto run = cLoadAllInnerDir(typedController, std::move(folders));
    const FolderSongs r = co_await std::move(run);
    // Reading many folders can take long, so the view is checked again before it is redrawn.
    if (self)
        self->typedController->update();
    co_return r;
}

QString AliDriveFolderList::getItemInfoCross(const MyDirPtr &node) const
{
    if (node->song)
        return node->song->artist;
    return node->getContext<QString>(u"name_path"_s).value_or(QString());
}

MyDirList::ListenerMaker AliDriveFolderList::onCreateSongListener() const
{
    // The drive id is fixed when the maker is created. For file "f1" named "a.mp3" on drive "d1"
    // the maker yields id 50, contextData with drive_id "d1", and listData with one object of
    // file_id "f1" and name "a.mp3".
    const std::optional<QString> driveId = getControllerDriveId(typedController);
    return [driveId](const MyDirPtr &n) -> std::optional<JsonNode_c> {
        return JsonNode_c::object({{u"id"_s, 50},
                                   {u"contextData"_s, JsonNode_c::object({{u"drive_id"_s, JsonNode_c(driveId)}})},
                                   {u"listData"_s, JsonNode_c::array({JsonNode_c::object({{u"file_id"_s, n->path}, {u"name"_s, n->name}})})}});
    };
}

std::function<void()> AliDriveFolderList::onCheckAllTapFun()
{
    QPointer<AliDriveFolderList> self = this;
    return [self] {
        if (!self)
            return;
        const MyDirCtrlPtr ctrl = self->typedController;
        // With 3 of 3 rows checked the tap unchecks them; with 2 of 3 it loads the rest and checks
        // all. Without the isEmpty test an empty list would count as fully checked, 0 of 0, and
        // the tap would load nothing.
        if (!ctrl->list.isEmpty() && ctrl->checkIndexList.size() == ctrl->list.size()) {
            ctrl->checkIndexList.clear();
            ctrl->update();
            return;
        }
        const MyDirPtr folder = self->currentFolder();
        snvDetach(aliListCheckAll(self, ctrl, folder), "AliDriveFolderList.checkAll");
    };
}
