// The WebDAV browser's file actions on the server: delete (last chosen row first, failures listed
// in an alert), search over the open folder, file information, rename and create folder.
#include "drives/webdav/webdav_folder_list.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/loop_clock.h"
#include "core/parsezq.h"
#include "core/system/app_hooks.h"
#include "drives/webdav/webdav_client.h"
#include "drives/webdav/webdav_store.h"
#include "kit/popup/my_popup.h"
#include "kit/design_units.h"

#include <QLocale>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty pointer when there is no store, so callers test just the client. It takes the
// connection id and not the browser, because the callers go on after waits during which the
// browser may be destroyed.
QCoro::Task<std::shared_ptr<WebdavClient_c>> webdavActionClient(qint64 id)
{
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return std::shared_ptr<WebdavClient_c>();
    auto get = store->getClient(id);
    co_return co_await std::move(get);
}

// "/a/b.mp3" → "/a"; "/b.mp3" → "".
QString webdavParentOf(const QString &path)
{
    // A slash at index 0 also gives the empty string. Callers append "/" and a name to the result,
    // so a file in the root becomes "/b.mp3" and not "//b.mp3"; infoRows turns the empty result
    // back into "/" before it lists the folder.
    const int slash = path.lastIndexOf(u'/');
    return slash > 0 ? path.left(slash) : QString();
}

QString webdavTimeText(const std::optional<QDateTime> &t)
{
    // The C locale keeps the digits and separators the same whatever language the user has set. A
    // time the server did not send becomes an empty text, so its row still appears, with no value.
    return t ? QLocale::c().toString(t->toLocalTime(), u"yyyy-MM-dd HH:mm:ss.zzz"_s) : QString();
}

MySettingListItemData_c webdavInfoRow(const QString &title, const QString &value)
{
    MySettingListItemData_c r;
    r.title = title;
    r.infoCross = value;
    r.longInfo = true;
    return r;
}

// Renaming is a move within the same parent folder. A folder's paths carry a trailing slash on
// both sides: for the folder "/a/b" renamed to "c", the request moves "/a/b/" to "/a/c/", while a
// file has no suffix. The source is built from oldName, so it must be the name the server has now.
QCoro::Task<bool> webdavRename(QPointer<WebdavFolderList> self, qint64 id, MyDirPtr node, QString oldName, QString newName)
{
    auto get = webdavActionClient(id);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(get);
    if (!client || !node)
        co_return false;
    const QString suffix = node->isDir() ? u"/"_s : QString();
    const QString folder = webdavParentOf(node->path);
    auto move = client->move(folder + u'/' + oldName + suffix, folder + u'/' + newName + suffix);
    const WebdavResult_c r = co_await std::move(move);
    if (!r.ok) {
        WebdavStore::mylog().severe(LogzqItem(u"webdav 重命名失败"_s, QStringList{r.error, folder, oldName, newName}));
        co_return false;
    }
    // Nothing in the tree is renamed by hand; the new name comes from reading the folder again.
    // The browser may have gone during the move, so the guarded pointer can be null here.
    auto refresh = OutDriveFolderList::saveAndReflush(self.data());
    co_await std::move(refresh);
    co_return true;
}

QCoro::Task<bool> webdavCreateDir(QPointer<WebdavFolderList> self, qint64 id, QString name)
{
    auto get = webdavActionClient(id);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(get);
    if (!client)
        co_return false;
    const MyDirPtr folder = self ? self->currentFolder() : nullptr;
    // The root's path is already "/", so it is replaced by an empty base to avoid a doubled slash.
    // A folder "new" becomes "/new/" in the root and "/a/new/" inside "/a".
    const QString base = folder && folder->path != u"/"_s ? folder->path : QString();
    auto make = client->mkdir(base + u'/' + name + u'/');
    const WebdavResult_c r = co_await std::move(make);
    if (!r.ok) {
        WebdavStore::mylog().severe(LogzqItem(u"webdav 创建文件夹失败"_s, QStringList{r.error, base, name}));
        co_return false;
    }
    // Unlike webdavRename, this does not read the folder again; the caller only learns that the
    // server accepted the folder.
    co_return true;
}

// (A coroutine of its own: a lambda's captures do not outlive its call.)
QCoro::Task<std::optional<MyListCtrlBehavior_e>> webdavListRemove(QPointer<WebdavFolderList> self, QList<int> checked)
{
    if (!self)
        co_return std::nullopt;
    auto run = self->removeOnServer(std::move(checked));
    co_return co_await std::move(run);
}

// The alert listing the files a delete could not remove, once the delete's confirmation `asking`
// (whose action is still running now) has closed: shown over it, it would be what the
// confirmation's close takes away.
QCoro::Task<> webdavShowRemoveFailed(QPointer<QWidget> asking, QString text)
{
    // Looks every 50 ms whether the confirmation is destroyed or no longer on top, and gives up
    // after 200 turns (ten seconds). The alert is then shown in either case, so the failures are
    // not lost.
    for (int waited = 0; asking && MyPopup::topModal() == asking && waited < 10000; waited += 50)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    MyAlertOptions_c o;
    o.contentStr = text;
    auto shown = MyPopup::showAlert(u"文件删除失败"_s, o);
    co_await std::move(shown);
}

// The search has a controller of its own, which this coroutine keeps alive and ends. It must be
// deleted only after the sheet has closed, since the list that the builder makes works on it until
// then.
QCoro::Task<> webdavShowSearch(std::function<MyDirList *()> builder, MyDirCtrlPtr ctrl)
{
    auto sheet = MyDirList::showSearchSongs(std::move(builder));
    co_await std::move(sheet);
    ctrl->deleteCtrl();
}

} // namespace

// Removes the chosen rows one request at a time. An empty answer means that nothing was tried (no
// rows chosen, or no client); once the requests have run, the answer is SaveAndUpdate even if some
// of them failed.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> WebdavFolderList::removeOnServer(QList<int> checked)
{
    if (checked.isEmpty())
        co_return std::nullopt;
    // Everything needed after a wait is taken now: the browser may go meanwhile.
    QPointer<WebdavFolderList> self = this;
    const qint64 id = webdav.id;
    const MyDirCtrlPtr ctrl = typedController;
    const MyDirPtr folder = currentFolder();
    const QList<MyDirPtr> nodes = rowsAt(ctrl, checked); // the distinct rows, last first
    auto get = webdavActionClient(id);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(get);
    if (!client)
        co_return std::nullopt;
    QStringList failed;
    for (const MyDirPtr &node : nodes) {
        // Folders are addressed with a trailing slash, as in the rename: "/a/b/" for a folder,
        // "/a/b.mp3" for a file.
        auto remove = client->remove(node->isDir() ? node->path + u'/' : node->path);
        const WebdavResult_c r = co_await std::move(remove);
        if (r.ok) {
            // Each row goes as soon as the server has confirmed its removal, so a later failure
            // leaves the list right for the earlier ones. It uses the controller and folder taken
            // at the start and so does not need the browser.
            dropDeleted(ctrl, {node}, folder);
            continue;
        }
        // A failure is recorded and the loop goes on with the next row; one refused file does not
        // stop the rest.
        failed << node->path;
        WebdavStore::mylog().severe(LogzqItem(u"webdav文件删除失败"_s, QStringList{u"webdavID: "_s + QString::number(id), r.error}));
    }
    if (!failed.isEmpty()) {
        // After a failure the folder is read again, so the rows match what the server really has.
        // The pointer is tested anew because the loop above has waited.
        if (self && self->use_onReflush) {
            auto again = self->use_onReflush();
            co_await std::move(again);
        }
        QString text = u"• 以下文件删除失败"_s;
        for (int i = 0; i < failed.size(); ++i)
            text += u"\n"_s + QString::number(i + 1) + u'.' + failed[i];
        // This must not be awaited: the confirmation stays open until this coroutine ends, and the
        // alert waits for the confirmation to close, so each would hold up the other. topModal()
        // is read here, while the confirmation is still the popup on top.
        snvDetach(webdavShowRemoveFailed(MyPopup::topModal(), text), "WebdavFolderList.removeFailed");
    }
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

// The details come from the listing of the parent folder, matched by exact path: for "/a/b.mp3" it
// reads "/a", for "/b.mp3" it reads "/". Being static, it serves the sheet even when the browser
// has gone.
QCoro::Task<QList<MySettingListItemData_c>> WebdavFolderList::infoRows(qint64 webdavId, MyDirPtr node)
{
    auto get = webdavActionClient(webdavId);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(get);
    if (!client || !node)
        co_return {};
    const QString parent = webdavParentOf(node->path);
    auto read = client->readDir(parent.isEmpty() ? u"/"_s : parent);
    const WebdavListing_c listing = co_await std::move(read);
    // Points into listing.files and stays valid because listing lives until this coroutine
    // returns. The row texts are built from it before that.
    const WebdavFile_c *file = nullptr;
    if (listing.files)
        for (const WebdavFile_c &f : *listing.files)
            if (f.path == node->path)
                file = &f;
    // Covers both a listing that failed and one that no longer holds the path, for example after a
    // deletion elsewhere. The user sees the same toast; the log tells the two apart by "not
    // listed" or the server's error.
    if (!file) {
        AppHooks_c::current().showEasyToast(u"文件信息读取失败"_s);
        WebdavStore::mylog().severe(LogzqItem(u"webdav文件信息读取失败"_s,
                                              QStringList{u"webdavID: "_s + QString::number(webdavId), node->path,
                                                          listing.files ? u"not listed"_s : listing.error}));
        co_return {};
    }
    co_return QList<MySettingListItemData_c>{webdavInfoRow(u"文件名"_s, file->name),
                                             webdavInfoRow(u"路径"_s, node->path),
                                             webdavInfoRow(u"大小"_s, Parsezq_c::formatFileSizeToStr(file->size)),
                                             webdavInfoRow(u"类型"_s, file->contentType),
                                             webdavInfoRow(u"创建时间"_s, webdavTimeText(file->created)),
                                             webdavInfoRow(u"修改时间"_s, webdavTimeText(file->modified))};
}

MyListCtrlBtn_c<MyList::RemoveDoFun> WebdavFolderList::onRemoveDoFun()
{
    // An action given by the creator wins. It is how a search result list takes over the delete
    // action of the browser that opened it.
    if (givenRemove)
        return *givenRemove;
    QPointer<WebdavFolderList> self = this;
    return MyListCtrlBtn_c<RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                        [self](QList<int> checked) { return webdavListRemove(self, std::move(checked)); });
}

MyListCtrlBtn_c<OutDriveFolderList::Action> WebdavFolderList::onSearchTapFun()
{
    if (onSearchTap)
        return *onSearchTap;
    QPointer<WebdavFolderList> self = this;
    return MyListCtrlBtn_c<Action>(MyListCtrlBtnState_e::Show, [self] {
        if (!self)
            return;
        MyListControllerOptions_c co;
        co.layoutType = MyListLayoutType_e::Auto;
        // Half the window's width at the moment of the tap: a window 1200 wide gives 600.
        co.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2.0;
        auto ctrl = MyDirCtrl::make(self->typedController->list, co);
        ctrl->initialize();
        initControllerWorker(ctrl);
        const MyDirPtr folder = self->currentFolder();
        // The connection, folder and delete action are copied out of the browser here, so that the
        // builder below can run later without touching it.
        const WebdavEntity_c webdav = self->webdav;
        const MyListCtrlBtn_c<RemoveDoFun> remove = self->onRemoveDoFun();
        const std::optional<QString> removeTitle = self->dirOptions.removeTipTitle;
        auto builder = [ctrl, webdav, folder, remove, removeTitle]() -> MyDirList * {
            OutDriveFolderListOptions_c o;
            o.enableFolderPathValue = true;
            o.enableDownload = false;
            o.onRemoveDo = remove;
            o.removeTipTitle = removeTitle;
            // A hidden button still counts as given, so onSearchTapFun returns it and the result
            // list offers no search within the search.
            o.onSearchTap = MyListCtrlBtn_c<Action>::hide();
            o.initEntity = folder;
            auto *l = new WebdavFolderList(ctrl, webdav, o);
            l->setObjectName(u"webdavSearchList"_s);
            // The result list opens on the browser's folder, whose entries the search filters.
            if (folder)
                l->scheduleInit(folder);
            return l;
        };
        snvDetach(webdavShowSearch(builder, ctrl), "WebdavFolderList.search");
    });
}

MyListCtrlBtn_c<OutDriveFolderList::ViewInfoFun> WebdavFolderList::onItemViewInfoTapFun()
{
    // Only the id is captured. The rows are loaded after the sheet has opened, and that does not
    // depend on the browser still being there.
    const qint64 id = webdav.id;
    return MyListCtrlBtn_c<ViewInfoFun>(MyListCtrlBtnState_e::Show, [id](MyDirPtr node) {
        if (!node)
            return;
        auto load = [id, node](std::shared_ptr<MySimpleListController<MySettingListItemData_c>>) { return infoRows(id, node); };
        snvDetach(MyPopup::showListInfo(node->name, std::nullopt, load), "WebdavFolderList.info");
    });
}

MyListCtrlBtn_c<OutDriveFolderList::RenameFun> WebdavFolderList::onItemRenameTapFun()
{
    QPointer<WebdavFolderList> self = this;
    const qint64 id = webdav.id;
    return MyListCtrlBtn_c<RenameFun>(MyListCtrlBtnState_e::Show, [self, id](MyDirPtr node, QString oldName, QString newName) {
        return webdavRename(self, id, std::move(node), std::move(oldName), std::move(newName));
    });
}

MyListCtrlBtn_c<OutDriveFolderList::CreateDirFun> WebdavFolderList::onCreateDirTapFun()
{
    QPointer<WebdavFolderList> self = this;
    // The id is taken while the browser surely exists; self is used later only to find the open
    // folder.
    const qint64 id = webdav.id;
    return MyListCtrlBtn_c<CreateDirFun>(MyListCtrlBtnState_e::Show,
                                         [self, id](QString name) { return webdavCreateDir(self, id, std::move(name)); });
}
