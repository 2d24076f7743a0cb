#include "drives/drive115_folder_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "drives/drive115_plugin.h"
#include "kit/design_units.h"
#include "kit/popup/my_popup.h"
#include "library/playlist_store.h"
#include "plugins/plugins_store.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Waits so that one page takes at least `ms`.
QCoro::Task<> drive115ListPace(QElapsedTimer took, int ms)
{
    if (took.elapsed() < ms)
        co_await LoopSleep_c(std::chrono::milliseconds(ms - took.elapsed()));
}

// Pages through a folder with a known offset until its end (or `onSizeUpdate` says stop, or the
// cancel flag rises): (entries so far, more remain).
QCoro::Task<std::pair<int, bool>> drive115ListPages(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate,
                                                    Drive115FolderList::SizeUpdate onSizeUpdate,
                                                    MyDirLoading_c::CountPtr count, MyDirLoading_c::CancelPtr cancel)
{
    while (true) {
        if (MyDirLoading_c::isCancelled(cancel))
            co_return std::pair<int, bool>(int(node->children.value_or(QList<MyDirPtr>()).size()), true);
        const std::optional<qint64> offset = Drive115FolderList::getControllerPageOffset(ctrl, node->path);
        if (!offset || *offset < 0)
            break;
        QElapsedTimer took;
        took.start();
        auto load = Drive115FolderList::cLoadDir(ctrl, node, offset, Drive115FolderList::allPageSize);
        const bool ok = co_await std::move(load);
        const QList<MyDirPtr> children = node->children.value_or(QList<MyDirPtr>());
        if (count)
            count->setValue(int(children.size()));
        if (!ok)
            break;
        if (doUpdate)
            ctrl->update_list(children);
        if (onSizeUpdate && !onSizeUpdate(children))
            break;
        auto pace = drive115ListPace(took, 400);
        co_await std::move(pace);
    }
    co_return std::pair<int, bool>(int(node->children.value_or(QList<MyDirPtr>()).size()), false);
}

} // namespace

OutDriveFolderListOptions_c Drive115FolderList::withBase(OutDriveFolderListOptions_c o, bool enableSort)
{
    o.historyInfoType = 203;
    o.listSortId = enableSort ? std::optional<int>(MyListSortConfig_c::drive115Id) : std::nullopt;
    o.listSortEnableType = QSet<SnvLocalFileSortType_e>{SnvLocalFileSortType_e::Name, SnvLocalFileSortType_e::ChangedTime,
                                                        SnvLocalFileSortType_e::Size};
    o.enableFolderPathValue = false;
    o.enableDownload = false;
    o.onUploadTap.reset();
    return o;
}

Drive115FolderList::Drive115FolderList(MyDirCtrlPtr controller, bool enableSort, OutDriveFolderListOptions_c options,
                                       QWidget *parent)
    : OutDriveFolderList(std::move(controller), withBase(options, enableSort), parent), enableSort(enableSort),
      m_givenRemove(options.onRemoveDo)
{
    setObjectName(u"drive115FolderList"_s);
}

// ---- controller keepers

std::optional<qint64> Drive115FolderList::getControllerPageOffset(const MyDirCtrlPtr &ctrl, const QString &folderId)
{
    if (!ctrl)
        return std::nullopt;
    const QVariantMap map = ctrl->getCtxVal<QVariantMap>(u"pageOffset"_s).value_or(QVariantMap());
    const auto it = map.constFind(folderId);
    if (it == map.constEnd())
        return std::nullopt;
    return it->toLongLong();
}

void Drive115FolderList::setControllerPageOffset(const MyDirCtrlPtr &ctrl, const QString &folderId, qint64 offset)
{
    if (!ctrl)
        return;
    QVariantMap map = ctrl->getCtxVal<QVariantMap>(u"pageOffset"_s).value_or(QVariantMap());
    map.insert(folderId, offset);
    ctrl->setCtxVal(u"pageOffset"_s, map);
}

std::optional<int> Drive115FolderList::typeFilter()
{
    const PluginsStore *store = PluginsStore::to();
    if (store && store->drive115ShowAllFile)
        return std::nullopt;
    return mediaType;
}

// ---- loading

MyDirPtr Drive115FolderList::createRootEntity()
{
    auto root = MyDirEntity_c::make(u"0"_s, SnvLangs::labelText_rootFolders(), MyDirType_e::Dir);
    root->children = QList<MyDirPtr>();
    return root;
}


QCoro::Task<bool> Drive115FolderList::cInitDo(MyDirCtrlPtr ctrl, Holder holder, MyDirPtr start)
{
    initControllerWorker(ctrl);
    ctrl->setIsAllShimmer(true);
    auto load = cLoadDir(ctrl, start);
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

QCoro::Task<bool> Drive115FolderList::cLoadDir(MyDirCtrlPtr ctrl, MyDirPtr node, std::optional<qint64> pageOffset, int loadPageSize)
{
    if (!node)
        co_return false;
    if (pageOffset && *pageOffset < 0)
        co_return true;
    auto stored = MyListSortConfig_c::getListSortConfig(MyListSortConfig_c::drive115Id);
    const MyListSortConfig_c sort = co_await std::move(stored);
    auto list = Drive115Plugin_c::to().getFileList(node->path, typeFilter(), pageOffset.value_or(0), loadPageSize, sort);
    const Drive115Plugin_c::NodesAndOffset page = co_await std::move(list);
    if (!page.first)
        co_return false;
    setControllerPageOffset(ctrl, node->path, page.second.value_or(0));
    QList<MyDirPtr> nodes = *page.first;
    MyDirEntity_c::sortList(nodes, sort);
    node->putPage(nodes, pageOffset.has_value());
    co_return true;
}

QCoro::Task<bool> Drive115FolderList::cLoadDirAll(MyDirCtrlPtr ctrl, MyDirPtr node, bool doUpdate, SizeUpdate onSizeUpdate,
                                                  bool showLoading)
{
    if (!node)
        co_return false;
    if (!node->children || node->children->isEmpty() || !getControllerPageOffset(ctrl, node->path)) {
        auto first = cLoadDir(ctrl, node, std::nullopt, allPageSize);
        co_await std::move(first);
    }
    const std::optional<qint64> offset = getControllerPageOffset(ctrl, node->path);
    if (!offset)
        co_return false;
    if (*offset < 0)
        co_return true;
    if (showLoading) {
        MyDirLoading_c::PageLoader pages = [ctrl, node, doUpdate, onSizeUpdate](MyDirLoading_c::CountPtr count,
                                                                              MyDirLoading_c::CancelPtr cancel) {
            return drive115ListPages(ctrl, node, doUpdate, onSizeUpdate, std::move(count), std::move(cancel));
        };
        auto run = MyDirLoading_c::defLoadCurrentFolder(pages);
        co_await std::move(run);
    } else {
        auto run = drive115ListPages(ctrl, node, doUpdate, onSizeUpdate, nullptr, nullptr);
        co_await std::move(run);
    }
    co_return true;
}

QCoro::Task<OutDriveFolderList::FolderSongs> Drive115FolderList::cLoadAllInnerDir(MyDirCtrlPtr ctrl, QList<MyDirPtr> folders)
{
    MyDirLoading_c::FolderLoader loader = [ctrl](MyDirPtr n, MyDirLoading_c::CountPtr count) -> QCoro::Task<> {
        if (n->path.isEmpty())
            co_return;
        QElapsedTimer took;
        took.start();
        SizeUpdate onSize = [count](const QList<MyDirPtr> &list) {
            if (count)
                count->setValue(int(list.size()));
            return true;
        };
        auto all = cLoadDirAll(ctrl, n, false, onSize, false);
        co_await std::move(all);
        auto pace = drive115ListPace(took, 400);
        co_await std::move(pace);
    };
    auto run = MyDirLoading_c::defLoadFoldersSongs(folders, loader);
    const MyDirLoading_c::FoldersSongs_c r = co_await std::move(run);
    co_return FolderSongs(r.songs, r.aborted);
}

JsonNode_c Drive115FolderList::songListenerOf(const MyDirPtr &folder)
{
    return JsonNode_c::object({{u"id"_s, 40},
                               {u"listData"_s, JsonNode_c::array({JsonNode_c::object({{u"file_id"_s, folder->path},
                                                                                      {u"name"_s, folder->name}})})}});
}

// ---- hook bodies (coroutines of their own: a lambda's captures do not outlive its call)

static QCoro::Task<MyRefreshResult_e> drive115ListLoadMore(QPointer<Drive115FolderList> self)
{
    if (!self)
        co_return MyRefreshResult_e::fail;
    auto run = self->loadMore();
    co_return co_await std::move(run);
}

static QCoro::Task<std::optional<MyListCtrlBehavior_e>> drive115ListRemove(QPointer<Drive115FolderList> self, QList<int> indices)
{
    if (!self)
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    auto run = self->removeAt(std::move(indices));
    co_return co_await std::move(run);
}

static QCoro::Task<bool> drive115ListRename(QPointer<Drive115FolderList> self, MyDirPtr node, QString newName)
{
    if (!node || !OutDriveFolderList::checkName(newName))
        co_return false;
    auto rename = Drive115Plugin_c::to().updateFile(node->path, newName);
    if (!co_await std::move(rename))
        co_return false;
    auto refresh = OutDriveFolderList::saveAndReflush(self.data());
    co_await std::move(refresh);
    co_return true;
}

static QCoro::Task<bool> drive115ListCreateDir(QPointer<Drive115FolderList> self, QString name)
{
    const MyDirPtr folder = self ? self->currentFolder() : nullptr;
    if (!folder || !OutDriveFolderList::checkName(name))
        co_return false;
    auto create = Drive115Plugin_c::to().createDir(name, folder->path);
    co_return co_await std::move(create);
}

static QCoro::Task<> drive115ListShowSearch(std::function<MyDirList *()> builder, MyDirList::SearchFun onSearch, MyDirCtrlPtr ctrl)
{
    auto sheet = MyDirList::showSearchSongs(std::move(builder), std::move(onSearch));
    co_await std::move(sheet);
    ctrl->deleteCtrl();
}

static QCoro::Task<> drive115ListCheckAll(QPointer<Drive115FolderList> view, MyDirCtrlPtr c, MyDirPtr f)
{
    if (f) {
        auto all = Drive115FolderList::cLoadDirAll(c, f, true, {}, true);
        co_await std::move(all);
    }
    if (view)
        c->checkAll();
}

// ---- hooks

QCoro::Task<bool> Drive115FolderList::loadDir(MyDirPtr node)
{
    auto load = cLoadDir(typedController, std::move(node));
    co_return co_await std::move(load);
}

QCoro::Task<MyRefreshResult_e> Drive115FolderList::loadMore()
{
    QPointer<Drive115FolderList> self = this;
    const MyDirCtrlPtr ctrl = typedController;
    const MyDirPtr folder = currentFolder();
    if (!folder)
        co_return MyRefreshResult_e::fail;
    auto load = cLoadDir(ctrl, folder, getControllerPageOffset(ctrl, folder->path), allPageSize);
    co_await std::move(load);
    if (self) {
        self->clearSongsCateIndex();
        auto sync = self->syncHistoryInfo();
        co_await std::move(sync);
    }
    if (self && self->currentFolder() == folder)
        ctrl->update_list(folder->children.value_or(QList<MyDirPtr>()));
    const std::optional<qint64> offset = getControllerPageOffset(ctrl, folder->path);
    if (!offset)
        co_return MyRefreshResult_e::fail;
    co_return *offset < 0 ? MyRefreshResult_e::noMore : MyRefreshResult_e::success;
}

MyList::LoadMoreFun Drive115FolderList::onLoadMoreFun()
{
    QPointer<Drive115FolderList> self = this;
    return givenLoadMoreOr([self]() { return drive115ListLoadMore(self); });
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> Drive115FolderList::removeAt(QList<int> indices)
{
    const MyDirCtrlPtr ctrl = typedController;
    const QList<MyDirPtr> nodes = rowsAt(ctrl, std::move(indices));
    if (nodes.isEmpty())
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    QStringList ids;
    for (const MyDirPtr &node : nodes)
        ids << node->path;
    const MyDirPtr folder = currentFolder();
    auto remove = Drive115Plugin_c::to().deleteFiles(ids, folder ? std::optional<QString>(folder->path) : std::nullopt);
    if (co_await std::move(remove))
        dropDeleted(ctrl, nodes, folder);
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

MyListCtrlBtn_c<MyList::RemoveDoFun> Drive115FolderList::onRemoveDoFun()
{
    if (m_givenRemove)
        return *m_givenRemove;
    QPointer<Drive115FolderList> self = this;
    return MyListCtrlBtn_c<RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                        [self](QList<int> indices) { return drive115ListRemove(self, std::move(indices)); });
}

QCoro::Task<> Drive115FolderList::runSearch(MyDirCtrlPtr ctrl, MyDirPtr folder, QString text)
{
    if (text.isEmpty()) {
        ctrl->update_list(folder ? folder->children.value_or(QList<MyDirPtr>()) : QList<MyDirPtr>());
        co_return;
    }
    auto find = Drive115Plugin_c::to().search(text, true, 100, std::nullopt, typeFilter());
    const Drive115Plugin_c::NodesAndOffset found = co_await std::move(find);
    ctrl->update_list(found.first.value_or(QList<MyDirPtr>()));
}

void Drive115FolderList::openSearch()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
    auto ctrl = MyDirCtrl::make(typedController->list, co);
    ctrl->initialize();
    initControllerWorker(ctrl);
    const MyDirPtr folder = currentFolder();
    const std::optional<MyListCtrlBtn_c<RemoveDoFun>> remove = m_givenRemove;
    const std::optional<QString> removeTitle = dirOptions.removeTipTitle;
    auto builder = [ctrl, folder, remove, removeTitle]() -> MyDirList * {
        OutDriveFolderListOptions_c o;
        o.onRemoveDo = remove;
        o.removeTipTitle = removeTitle;
        o.onSearchTap = MyListCtrlBtn_c<Action>::hide();
        o.initEntity = folder;
        auto *l = new Drive115FolderList(ctrl, false, o);
        l->setObjectName(u"drive115SearchList"_s);
        return l;
    };
    MyDirList::SearchFun onSearch = [ctrl, folder](MyDirList *, QString text) { return runSearch(ctrl, folder, std::move(text)); };
    snvDetach(drive115ListShowSearch(builder, onSearch, ctrl), "Drive115FolderList.search");
}

MyListCtrlBtn_c<OutDriveFolderList::Action> Drive115FolderList::onSearchTapFun()
{
    if (onSearchTap)
        return *onSearchTap;
    QPointer<Drive115FolderList> self = this;
    return MyListCtrlBtn_c<Action>(MyListCtrlBtnState_e::Show, [self] {
        if (self)
            self->openSearch();
    });
}

MyListCtrlBtn_c<OutDriveFolderList::RenameFun> Drive115FolderList::onItemRenameTapFun()
{
    QPointer<Drive115FolderList> self = this;
    return MyListCtrlBtn_c<RenameFun>(MyListCtrlBtnState_e::Show, [self](MyDirPtr node, QString, QString newName) {
        return drive115ListRename(self, std::move(node), std::move(newName));
    });
}

MyListCtrlBtn_c<OutDriveFolderList::CreateDirFun> Drive115FolderList::onCreateDirTapFun()
{
    QPointer<Drive115FolderList> self = this;
    return MyListCtrlBtn_c<CreateDirFun>(MyListCtrlBtnState_e::Show,
                                         [self](QString name) { return drive115ListCreateDir(self, std::move(name)); });
}

QCoro::Task<OutDriveFolderList::FolderSongs> Drive115FolderList::onAddFolderSongs(QList<MyDirPtr> folders)
{
    QPointer<Drive115FolderList> self = this;
    auto run = cLoadAllInnerDir(typedController, std::move(folders));
    const FolderSongs r = co_await std::move(run);
    if (self)
        self->typedController->update();
    co_return r;
}

QString Drive115FolderList::getItemInfoCross(const MyDirPtr &node) const
{
    return node->song ? node->song->artist : QString();
}

MyDirList::ListenerMaker Drive115FolderList::onCreateSongListener() const
{
    return [](const MyDirPtr &n) -> std::optional<JsonNode_c> { return songListenerOf(n); };
}

std::function<void()> Drive115FolderList::onCheckAllTapFun()
{
    QPointer<Drive115FolderList> self = this;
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
        snvDetach(drive115ListCheckAll(self, ctrl, folder), "Drive115FolderList.checkAll");
    };
}
