#include "drives/drive_folder_list.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "kit/design_units.h"
#include "library/playlist_store.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Waits so that one page takes at least 400 ms.
QCoro::Task<> drivePagePace(QElapsedTimer took)
{
    constexpr int ms = 400;
    if (took.elapsed() < ms)
        co_await LoopSleep_c(std::chrono::milliseconds(ms - took.elapsed()));
}

// Pages through a folder with a known marker until its end (or `onSizeUpdate` says stop, or the
// cancel flag rises): (entries so far, more remain). Each page takes at least 400 ms.
QCoro::Task<std::pair<int, bool>> drivePages(const DriveFolderService &svc, MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate,
                                             DriveFolderList::SizeUpdate onSizeUpdate, MyDirLoading_c::CountPtr count,
                                             MyDirLoading_c::CancelPtr cancel)
{
    while (true) {
        if (MyDirLoading_c::isCancelled(cancel))
            co_return std::pair<int, bool>(int(node->children.value_or(QList<MyDirPtr>()).size()), true);
        const std::optional<QVariant> marker = DriveFolderList::pageMark(svc, ctrl, node->path);
        if (!marker || svc.isEnd(*marker))
            break;
        QElapsedTimer took;
        took.start();
        auto load = DriveFolderList::cLoadDir(svc, ctrl, node, marker, std::nullopt, svc.allPageSize);
        const bool ok = co_await std::move(load);
        auto pace = drivePagePace(took);
        co_await std::move(pace);
        const QList<MyDirPtr> children = node->children.value_or(QList<MyDirPtr>());
        if (count)
            count->setValue(int(children.size()));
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
QCoro::Task<> driveInnerFolder(const DriveFolderService &svc, MyDirCtrlPtr ctrl, MyDirPtr n, MyDirLoading_c::CountPtr count)
{
    if (n->path.isEmpty())
        co_return;
    QElapsedTimer took;
    took.start();
    DriveFolderList::SizeUpdate sizes = [count](const QList<MyDirPtr> &list) {
        if (count)
            count->setValue(int(list.size()));
        return true;
    };
    auto all = DriveFolderList::cLoadDirAll(svc, ctrl, n, false, sizes, false);
    co_await std::move(all);
    auto pace = drivePagePace(took);
    co_await std::move(pace);
}

// ---- hook bodies (coroutines of their own: a lambda's captures do not outlive its call)

QCoro::Task<MyRefreshResult_e> driveListLoadMore(QPointer<DriveFolderList> self)
{
    if (!self)
        co_return MyRefreshResult_e::fail;
    auto run = self->loadMore();
    co_return co_await std::move(run);
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> driveListRemove(QPointer<DriveFolderList> self, QList<int> indices)
{
    if (!self)
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    auto run = self->removeIndices(std::move(indices));
    co_return co_await std::move(run);
}

QCoro::Task<bool> driveListRename(QPointer<DriveFolderList> self, const DriveFolderService &svc, MyDirCtrlPtr ctrl,
                                  MyDirPtr node, QString newName)
{
    if (!node || !svc.ready(ctrl) || !OutDriveFolderList::checkName(newName))
        co_return false;
    auto rename = svc.rename(ctrl, node, newName);
    if (!co_await std::move(rename))
        co_return false;
    auto refresh = OutDriveFolderList::saveAndReflush(self.data());
    co_await std::move(refresh);
    co_return true;
}

QCoro::Task<bool> driveListCreateDir(QPointer<DriveFolderList> self, const DriveFolderService &svc, MyDirCtrlPtr ctrl,
                                     QString name)
{
    const MyDirPtr folder = self ? self->currentFolder() : nullptr;
    if (!folder || !svc.ready(ctrl) || !OutDriveFolderList::checkName(name))
        co_return false;
    auto create = svc.createDir(ctrl, folder, name);
    co_return co_await std::move(create);
}

QCoro::Task<> driveListShowSearch(std::function<MyDirList *()> builder, MyDirList::SearchFun onSearch, MyDirCtrlPtr ctrl)
{
    auto sheet = MyDirList::showSearchSongs(std::move(builder), std::move(onSearch));
    co_await std::move(sheet);
    ctrl->deleteCtrl();
}

QCoro::Task<> driveListCheckAll(QPointer<DriveFolderList> view, const DriveFolderService &svc, MyDirCtrlPtr c, MyDirPtr f)
{
    if (f) {
        auto all = DriveFolderList::cLoadDirAll(svc, c, f, true, {}, true);
        co_await std::move(all);
    }
    if (view)
        c->checkAll();
}

} // namespace

OutDriveFolderListOptions_c DriveFolderList::withBase(const Service &svc, OutDriveFolderListOptions_c o, bool enableSort)
{
    o.historyInfoType = svc.historyInfoType;
    o.listSortId = enableSort ? std::optional<int>(svc.sortId) : std::nullopt;
    o.listSortEnableType = svc.sortTypes;
    if (!svc.uploads)
        o.onUploadTap.reset();
    o.enableFolderPathValue = svc.showFolderPath;
    o.enableDownload = false;
    return o;
}

DriveFolderList::DriveFolderList(const Service &svc, MyDirCtrlPtr controller, bool enableSort,
                                 OutDriveFolderListOptions_c options, QWidget *parent)
    : OutDriveFolderList(std::move(controller), withBase(svc, options, enableSort), parent), service(svc),
      enableSort(enableSort), m_givenRemove(options.onRemoveDo)
{
}

// ---- controller keepers

std::optional<QVariant> DriveFolderList::pageMark(const Service &svc, const MyDirCtrlPtr &ctrl, const QString &path)
{
    if (!ctrl)
        return std::nullopt;
    const QVariantMap map = ctrl->getCtxVal<QVariantMap>(svc.pageKey).value_or(QVariantMap());
    const auto it = map.constFind(path);
    if (it == map.constEnd())
        return std::nullopt;
    return *it;
}

void DriveFolderList::setPageMark(const Service &svc, const MyDirCtrlPtr &ctrl, const QString &path, const QVariant &marker)
{
    if (!ctrl)
        return;
    QVariantMap map = ctrl->getCtxVal<QVariantMap>(svc.pageKey).value_or(QVariantMap());
    map.insert(path, marker);
    ctrl->setCtxVal(svc.pageKey, map);
}

// ---- loading

QCoro::Task<bool> DriveFolderList::cInitDo(const Service &svc, MyDirCtrlPtr ctrl, Holder holder, MyDirPtr start)
{
    initControllerWorker(ctrl);
    ctrl->setIsAllShimmer(true);
    auto load = cLoadDir(svc, ctrl, start, std::nullopt, std::nullopt, svc.openPageSize);
    const bool ok = co_await std::move(load);
    // A picker's browser may be built after the load (its sheet opens meanwhile).
    for (int i = 0; ok && holder && i < 100 && !*holder; ++i)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    if (ok && holder && *holder) {
        auto init = (*holder)->initDo(start);
        co_await std::move(init);
    }
    ctrl->setIsAllShimmer(false);
    co_return ok;
}

QCoro::Task<bool> DriveFolderList::cLoadDir(const Service &svc, MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<QVariant> marker,
                                            std::optional<MyListSortConfig_c> sortConfig, int loadPageSize)
{
    if (!node || !svc.ready(ctrl))
        co_return false;
    if (marker && svc.isEnd(*marker))
        co_return true;
    MyListSortConfig_c sort;
    if (sortConfig) {
        sort = *sortConfig;
    } else {
        auto stored = MyListSortConfig_c::getListSortConfig(svc.sortId);
        sort = co_await std::move(stored);
    }
    auto list = svc.listPage(ctrl, node, marker, loadPageSize, sort);
    const DrivePage_c page = co_await std::move(list);
    if (!page.nodes)
        co_return false;
    setPageMark(svc, ctrl, node->path, page.next);
    QList<MyDirPtr> nodes = *page.nodes;
    MyDirEntity_c::sortList(nodes, sort);
    node->putPage(nodes, marker.has_value());
    co_return true;
}

QCoro::Task<bool> DriveFolderList::cLoadDirAll(const Service &svc, MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate,
                                               SizeUpdate onSizeUpdate, bool showLoading)
{
    if (!node || !svc.ready(ctrl))
        co_return false;
    if (!node->children || node->children->isEmpty() || !pageMark(svc, ctrl, node->path)) {
        auto first = cLoadDir(svc, ctrl, node, std::nullopt, std::nullopt, svc.allPageSize);
        co_await std::move(first);
    }
    const std::optional<QVariant> marker = pageMark(svc, ctrl, node->path);
    if (!marker)
        co_return false;
    if (svc.isEnd(*marker))
        co_return true;
    if (showLoading) {
        MyDirLoading_c::PageLoader pages = [&svc, ctrl, node, doUpdate, onSizeUpdate](MyDirLoading_c::CountPtr count,
                                                                                    MyDirLoading_c::CancelPtr cancel) {
            return drivePages(svc, ctrl, node, doUpdate, onSizeUpdate, std::move(count), std::move(cancel));
        };
        auto run = MyDirLoading_c::defLoadCurrentFolder(pages);
        co_await std::move(run);
    } else {
        auto run = drivePages(svc, ctrl, node, doUpdate, onSizeUpdate, nullptr, nullptr);
        co_await std::move(run);
    }
    co_return true;
}

QCoro::Task<OutDriveFolderList::FolderSongs> DriveFolderList::cLoadAllInnerDir(const Service &svc, MyDirCtrlPtr ctrl,
                                                                               QList<MyDirPtr> folders)
{
    if (!svc.ready(ctrl))
        co_return FolderSongs(std::nullopt, false);
    MyDirLoading_c::FolderLoader loader = [&svc, ctrl](MyDirPtr n, MyDirLoading_c::CountPtr count) {
        return driveInnerFolder(svc, ctrl, std::move(n), std::move(count));
    };
    auto run = MyDirLoading_c::defLoadFoldersSongs(folders, loader);
    const MyDirLoading_c::FoldersSongs_c r = co_await std::move(run);
    co_return FolderSongs(r.songs, r.aborted);
}

QCoro::Task<> DriveFolderList::runSearch(const Service &svc, MyDirCtrlPtr ctrl, MyDirPtr folder, QString text)
{
    if (text.isEmpty()) {
        ctrl->update_list(folder ? folder->children.value_or(QList<MyDirPtr>()) : QList<MyDirPtr>());
        co_return;
    }
    if (!svc.ready(ctrl))
        co_return;
    auto find = svc.search(ctrl, folder, text);
    const std::optional<QList<MyDirPtr>> found = co_await std::move(find);
    ctrl->update_list(found.value_or(QList<MyDirPtr>()));
}

// ---- hooks

std::optional<MyListSortConfig_c> DriveFolderList::pageSort() const
{
    if (enableSort || !service.unsortedByName)
        return std::nullopt;
    return MyListSortConfig_c{};
}

QCoro::Task<bool> DriveFolderList::loadDir(MyDirPtr node)
{
    auto load = cLoadDir(service, typedController, std::move(node), std::nullopt, pageSort(), service.openPageSize);
    co_return co_await std::move(load);
}

QCoro::Task<MyRefreshResult_e> DriveFolderList::loadMore()
{
    QPointer<DriveFolderList> self = this;
    const Service &svc = service;
    const MyDirCtrlPtr ctrl = typedController;
    const MyDirPtr folder = currentFolder();
    if (!folder || !svc.ready(ctrl))
        co_return MyRefreshResult_e::fail;
    const std::optional<QVariant> marker = pageMark(svc, ctrl, folder->path);
    auto load = cLoadDir(svc, ctrl, folder, marker, pageSort(), svc.morePageSize);
    co_await std::move(load);
    if (self) {
        self->clearSongsCateIndex();
        auto sync = self->syncHistoryInfo();
        co_await std::move(sync);
    }
    if (self && self->currentFolder() == folder)
        ctrl->update_list(folder->children.value_or(QList<MyDirPtr>()));
    const std::optional<QVariant> now = pageMark(svc, ctrl, folder->path);
    if (!now)
        co_return MyRefreshResult_e::fail;
    co_return svc.isEnd(*now) ? MyRefreshResult_e::noMore : MyRefreshResult_e::success;
}

std::function<QString()> DriveFolderList::folderPathBuilderFun()
{
    QPointer<DriveFolderList> self = this;
    return [self]() -> QString { return self ? defFolderPathBuilder(self->folderStack) : QString(); };
}

std::function<QString()> DriveFolderList::historyInfoPathFun()
{
    if (dirOptions.historyInfoPath || !folderPath)
        return OutDriveFolderList::historyInfoPathFun();
    QPointer<DriveFolderList> self = this;
    return [self]() -> QString { return self ? self->folderPath.value_or(QString()) : QString(); };
}

bool DriveFolderList::hasMoreToLoad() const
{
    const MyDirPtr folder = currentFolder();
    if (!folder)
        return false;
    const std::optional<QVariant> marker = pageMark(service, typedController, folder->path);
    return marker && !service.isEnd(*marker);
}

MyList::LoadMoreFun DriveFolderList::onLoadMoreFun()
{
    QPointer<DriveFolderList> self = this;
    return givenLoadMoreOr([self]() { return driveListLoadMore(self); });
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> DriveFolderList::removeIndices(QList<int> indices)
{
    const MyDirCtrlPtr ctrl = typedController;
    const QList<MyDirPtr> nodes = rowsAt(ctrl, std::move(indices));
    if (nodes.isEmpty() || !service.ready(ctrl))
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    const MyDirPtr folder = currentFolder();
    auto remove = service.remove(ctrl, nodes, folder);
    const QList<MyDirPtr> gone = co_await std::move(remove);
    if (!gone.isEmpty())
        dropDeleted(ctrl, gone, folder);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

MyListCtrlBtn_c<MyList::RemoveDoFun> DriveFolderList::onRemoveDoFun()
{
    if (m_givenRemove)
        return *m_givenRemove;
    QPointer<DriveFolderList> self = this;
    return MyListCtrlBtn_c<RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                        [self](QList<int> indices) { return driveListRemove(self, std::move(indices)); });
}

void DriveFolderList::openSearch()
{
    const Service &svc = service;
    if (!svc.ready(typedController))
        return;
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    auto ctrl = MyDirCtrl::make(typedController->list, co);
    ctrl->initialize();
    svc.shareScope(typedController, ctrl);
    initControllerWorker(ctrl);
    const MyDirPtr folder = currentFolder();
    const std::optional<MyListCtrlBtn_c<RemoveDoFun>> remove = m_givenRemove;
    const std::optional<QString> removeTitle = dirOptions.removeTipTitle;
    auto builder = [&svc, ctrl, folder, remove, removeTitle]() -> MyDirList * {
        OutDriveFolderListOptions_c o;
        o.onRemoveDo = remove;
        o.removeTipTitle = removeTitle;
        o.onSearchTap = MyListCtrlBtn_c<Action>::hide();
        o.initEntity = folder;
        DriveFolderList *l = svc.makeList(ctrl, o, false);
        l->setObjectName(svc.searchListName);
        if (folder)
            l->scheduleInit(folder);
        return l;
    };
    MyDirList::SearchFun onSearch = [&svc, ctrl, folder](MyDirList *result, QString text) {
        const MyDirPtr open = result && result->currentFolder() ? result->currentFolder() : folder;
        return runSearch(svc, ctrl, open, std::move(text));
    };
    snvDetach(driveListShowSearch(builder, onSearch, ctrl), "DriveFolderList.search");
}

MyListCtrlBtn_c<OutDriveFolderList::Action> DriveFolderList::onSearchTapFun()
{
    if (onSearchTap)
        return *onSearchTap;
    QPointer<DriveFolderList> self = this;
    return MyListCtrlBtn_c<Action>(MyListCtrlBtnState_e::Show, [self] {
        if (self)
            self->openSearch();
    });
}

MyListCtrlBtn_c<OutDriveFolderList::RenameFun> DriveFolderList::onItemRenameTapFun()
{
    if (!service.editable)
        return MyListCtrlBtn_c<RenameFun>::hide();
    QPointer<DriveFolderList> self = this;
    const Service &svc = service;
    const MyDirCtrlPtr ctrl = typedController;
    return MyListCtrlBtn_c<RenameFun>(MyListCtrlBtnState_e::Show, [self, &svc, ctrl](MyDirPtr node, QString, QString newName) {
        return driveListRename(self, svc, ctrl, std::move(node), std::move(newName));
    });
}

MyListCtrlBtn_c<OutDriveFolderList::CreateDirFun> DriveFolderList::onCreateDirTapFun()
{
    if (!service.editable)
        return MyListCtrlBtn_c<CreateDirFun>::hide();
    QPointer<DriveFolderList> self = this;
    const Service &svc = service;
    const MyDirCtrlPtr ctrl = typedController;
    return MyListCtrlBtn_c<CreateDirFun>(MyListCtrlBtnState_e::Show, [self, &svc, ctrl](QString name) {
        return driveListCreateDir(self, svc, ctrl, std::move(name));
    });
}

QCoro::Task<OutDriveFolderList::FolderSongs> DriveFolderList::onAddFolderSongs(QList<MyDirPtr> folders)
{
    QPointer<DriveFolderList> self = this;
    auto run = cLoadAllInnerDir(service, typedController, std::move(folders));
    const FolderSongs r = co_await std::move(run);
    if (self)
        self->typedController->update();
    co_return r;
}

QString DriveFolderList::getItemInfoCross(const MyDirPtr &node) const
{
    if (const std::optional<QString> own = service.infoCross(node))
        return *own;
    return OutDriveFolderList::getItemInfoCross(node);
}

MyDirList::ListenerMaker DriveFolderList::onCreateSongListener() const
{
    const Service &svc = service;
    const MyDirCtrlPtr ctrl = typedController;
    return [&svc, ctrl](const MyDirPtr &n) -> std::optional<JsonNode_c> { return svc.listenerOf(ctrl, n); };
}

std::function<void()> DriveFolderList::onCheckAllTapFun()
{
    QPointer<DriveFolderList> self = this;
    return [self] {
        if (!self)
            return;
        const MyDirCtrlPtr ctrl = self->typedController;
        if (!ctrl->list.isEmpty() && ctrl->checkIndexList.size() == ctrl->list.size()) {
            ctrl->checkIndexList.clear();
            ctrl->update();
            return;
        }
        const MyDirPtr folder = self->currentFolder();
        snvDetach(driveListCheckAll(self, self->service, ctrl, folder), "DriveFolderList.checkAll");
    };
}
