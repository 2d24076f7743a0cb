/*
 * Reads folders of a WebDAV connection from the server and turns each listing into tree nodes,
 * with a song attached to each media file. cLoadDir does this for all the ways in: cInitDo for the
 * first folder, loadDir for a folder opened later, and cLoadAllInnerDir for a walk below chosen
 * folders. It writes its result into the node it was given, so whoever holds that node sees the
 * new content. Most of the work runs in coroutines that can outlast the browser, which is why they
 * carry the connection id, the controller or a guarded pointer across waits.
 */
#include "drives/webdav/webdav_folder_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "data/src_infos.h"
#include "drives/drive_file_page.h"
#include "drives/webdav/webdav_client.h"
#include "drives/webdav/webdav_store.h"
#include "drives/webdav/webdav_upload.h"
#include "folders/dir_loading.h"
#include "folders/list_sort_config.h"
#include "kit/popup/my_popup.h"
#include "library/local_file_finder.h"
#include "library/playlist_store.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

OutDriveFolderListOptions_c webdavFolderOptions(bool enableCheck, bool enableSort)
{
    OutDriveFolderListOptions_c o;
    o.enableCheck = enableCheck;
    o.enableFolderPathValue = true;
    o.enableDownload = false;
    // Without this id the list has no stored sort setting of its own to show or change. It is the
    // same key under which cLoadDir looks up the stored sort.
    if (enableSort)
        o.listSortId = MyListSortConfig_c::webdavId;
    o.historyInfoType = 200;
    return o;
}

} // namespace

// One folder of a walk below chosen folders: its listing, taking at least 200 ms.
static QCoro::Task<> webdavFolderWalkStep(std::shared_ptr<WebdavClient_c> client, MyDirPtr n, qint64 id,
                                          std::optional<MyListSortConfig_c> sort)
{
    // The loader's result is dropped. A folder that fails has already shown its toast and keeps
    // the children and songs it had before.
    QElapsedTimer took;
    took.start();
    auto load = WebdavFolderList::cLoadDir(client, n, id, sort);
    co_await std::move(load);
    // Spreads the requests of a long walk: a listing that took 50 ms is followed by a pause of 150
    // ms, one that took 300 ms by none.
    if (took.elapsed() < 200)
        co_await LoopSleep_c(std::chrono::milliseconds(200 - took.elapsed()));
}

// For a plain browser: givenRemove stays empty, so onRemoveDoFun supplies the delete on the
// server.
WebdavFolderList::WebdavFolderList(MyDirCtrlPtr controller, WebdavEntity_c webdav, bool enableCheck, bool enableSort,
                                   QWidget *parent)
    : OutDriveFolderList(std::move(controller), webdavFolderOptions(enableCheck, enableSort), parent), webdav(std::move(webdav))
{
    setObjectName(u"webdavFolderList"_s);
}

// The options are handed to the base without a move, because givenRemove reads onRemoveDo from
// them afterwards.
WebdavFolderList::WebdavFolderList(MyDirCtrlPtr controller, WebdavEntity_c webdav, OutDriveFolderListOptions_c options,
                                   QWidget *parent)
    : OutDriveFolderList(std::move(controller), options, parent), webdav(std::move(webdav)), givenRemove(options.onRemoveDo)
{
    setObjectName(u"webdavFolderList"_s);
}

MyDirPtr WebdavFolderList::createRootEntity()
{
    auto root = MyDirEntity_c::make(u"/"_s, SnvLangs::labelText_rootFolders(), MyDirType_e::Dir);
    // The children start as an empty list and not as unset; cLoadDir later replaces them.
    root->children = QList<MyDirPtr>();
    return root;
}

SongEntity_c WebdavFolderList::songOf(const WebdavFile_c &file, qint64 webdavId)
{
    // Cuts only the last extension, and none when the sole dot is the first character: "a.b.mp3"
    // gives "a.b", while ".mp3" stays whole. The full name is kept in the source's fileName.
    const int dot = file.name.lastIndexOf(u'.');
    const QString name = dot > 0 ? file.name.left(dot) : file.name;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav);
    info->size = file.size;
    info->quality = MyAudioQuality_e::Undefined;
    info->fileName = file.name;
    const MySrc_c src(WebdavSrcInfo_c::create(file.path, webdavId).toString(), info);
    // A random id from 1000000 to 2148483647. The top of that range is above the largest 32-bit
    // signed integer, so it must stay a 64-bit value. The id is drawn anew on each call, so it
    // can't be used to recognise the same file in two listings; the source with its path and
    // connection can.
    const qint64 sid = 1000000 + qint64(QRandomGenerator::global()->bounded(quint32(1u << 31)));
    SongEntity_c song(name, QString(), {src}, sid);
    song.info.name = name;
    song.info.artist = QString();
    // Songs keep seconds, while the nodes in cLoadDir keep milliseconds. Times the server left out
    // are not set.
    if (file.created)
        song.info.created_time = file.created->toSecsSinceEpoch();
    if (file.modified)
        song.info.lasted_time = file.modified->toSecsSinceEpoch();
    return song;
}

// The node is changed only at the very end, once the listing and the sort are both there. On
// failure it keeps its former content, and the toast is shown here, so callers need not show a
// second one.
QCoro::Task<bool> WebdavFolderList::cLoadDir(std::shared_ptr<WebdavClient_c> client, MyDirPtr node, qint64 webdavId,
                                             std::optional<MyListSortConfig_c> sort)
{
    if (!client || !node)
        co_return false;
    auto read = client->readDir(node->path);
    const WebdavListing_c listing = co_await std::move(read);
    if (!listing.files) {
        AppHooks_c::current().showEasyToast(listing.tooLarge ? WebdavClient_c::listingTooLargeText() : u"加载文件列表失败"_s);
        WebdavStore::mylog().severe(
            LogzqItem(u"加载文件列表失败"_s, QStringList{listing.error, u"webdavID: "_s + QString::number(webdavId)}));
        co_return false;
    }
    QList<MyDirPtr> nodes;
    QList<SongEntity_c> songs;
    for (const WebdavFile_c &f : *listing.files) {
        auto n = MyDirEntity_c::make(f.path, f.name, f.isDir ? MyDirType_e::Dir : MyDirType_e::File);
        n->size = f.size;
        if (f.created)
            n->createdTime = f.created->toMSecsSinceEpoch();
        if (f.modified)
            n->changedTime = f.modified->toMSecsSinceEpoch();
        // Every entry becomes a node, but only media files get a song. Other files therefore
        // appear in the browser without adding to the folder's songs.
        if (!f.isDir && SnvLocalFileFinder_c::isFileMedia(f.name)) {
            SongEntity_c s = songOf(f, webdavId);
            songs << s;
            n->song = std::move(s);
        }
        nodes << n;
    }
    MyListSortConfig_c config;
    // A given sort avoids the lookup of the stored one, and every folder of a walk then uses the
    // same order.
    if (sort) {
        config = *sort;
    } else {
        auto stored = MyListSortConfig_c::getListSortConfig(MyListSortConfig_c::webdavId);
        config = co_await std::move(stored);
    }
    // Only the nodes are sorted; the songs keep the order in which the server listed the files.
    MyDirEntity_c::sortList(nodes, config);
    node->children = nodes;
    node->songs = songs;
    co_return true;
}

std::function<QString()> WebdavFolderList::historyInfoPathFun()
{
    QPointer<WebdavFolderList> self = this;
    const qint64 id = webdav.id;
    // The id is held by value, so once the browser has gone the text still names the connection:
    // for connection 7 it is "7-" with no path.
    return [self, id]() -> QString {
        return QString::number(id) + u'-' + (self ? self->folderPath.value_or(QString()) : QString());
    };
}

std::function<QString()> WebdavFolderList::folderPathBuilderFun()
{
    QPointer<WebdavFolderList> self = this;
    return [self]() -> QString { return self ? defFolderPathBuilder(self->folderStack) : QString(); };
}

// Works on the controller and the holder because the browser widget may not exist yet. The shimmer
// is switched on before the first wait, so each way out from there has to switch it off again.
QCoro::Task<> WebdavFolderList::cInitDo(MyDirCtrlPtr ctrl, Holder holder, WebdavEntity_c webdav, MyDirPtr root)
{
    initControllerWorker(ctrl);
    ctrl->setIsAllShimmer(true);
    WebdavStore *store = WebdavStore::to();
    std::shared_ptr<WebdavClient_c> client;
    if (store) {
        auto get = store->getClient(webdav.id);
        client = co_await std::move(get);
    }
    if (!client) {
        AppHooks_c::current().showEasyToast(u"webdav连接失败"_s);
        ctrl->setIsAllShimmer(false);
        co_return;
    }
    auto load = cLoadDir(client, root, webdav.id);
    const bool ok = co_await std::move(load);
    // A picker's browser may be built after the load (its sheet opens meanwhile).
    for (int i = 0; ok && holder && i < 100 && !*holder; ++i)
        co_await LoopSleep_c(std::chrono::milliseconds(50));
    // The wait above ends after 100 turns of 50 ms, five seconds, so the browser may still be
    // missing here, or have been closed since. It is handed the root only after a successful load;
    // otherwise only the shimmer is cleared.
    if (ok && holder && *holder) {
        auto init = (*holder)->initDo(root);
        co_await std::move(init);
    }
    ctrl->setIsAllShimmer(false);
}

QCoro::Task<bool> WebdavFolderList::loadDir(MyDirPtr node)
{
    WebdavStore *store = WebdavStore::to();
    if (!store)
        co_return false;
    // The id is copied before the first wait, and nothing of the browser is used after it, so a
    // browser closed meanwhile does no harm to the load.
    const qint64 id = webdav.id;
    auto get = store->getClient(id);
    const std::shared_ptr<WebdavClient_c> client = co_await std::move(get);
    if (!client) {
        AppHooks_c::current().showEasyToast(u"webdav连接异常"_s);
        co_return false;
    }
    auto load = cLoadDir(client, node, id);
    co_return co_await std::move(load);
}

// All folders of the walk share one client, fetched once at the start. In the result, the second
// value tells an aborted walk from one that ended by itself; a missing client gives no songs and
// false.
QCoro::Task<OutDriveFolderList::FolderSongs> WebdavFolderList::cLoadAllInnerDir(QList<MyDirPtr> folders, qint64 webdavId,
                                                                              bool enableSort, std::shared_ptr<MyRxObj_c<bool>> isCancle)
{
    WebdavStore *store = WebdavStore::to();
    std::shared_ptr<WebdavClient_c> client;
    if (store) {
        auto get = store->getClient(webdavId);
        client = co_await std::move(get);
    }
    if (!client) {
        AppHooks_c::current().showEasyToast(u"webdav连接异常"_s);
        co_return FolderSongs(std::nullopt, false);
    }
    // Without the stored sort a folder lists by name, ascending (the configuration's default).
    const std::optional<MyListSortConfig_c> sort = enableSort ? std::nullopt : std::optional<MyListSortConfig_c>(MyListSortConfig_c());
    MyDirLoading_c::FolderLoader loader = [client, webdavId, sort](MyDirPtr n, MyDirLoading_c::CountPtr) {
        return webdavFolderWalkStep(client, std::move(n), webdavId, sort);
    };
    auto run = MyDirLoading_c::defLoadFoldersSongs(std::move(folders), loader, std::move(isCancle));
    const MyDirLoading_c::FoldersSongs_c r = co_await std::move(run);
    co_return FolderSongs(r.songs, r.aborted);
}

QCoro::Task<OutDriveFolderList::FolderSongs> WebdavFolderList::onAddFolderSongs(QList<MyDirPtr> folders)
{
    // The walk can take long and the browser may be closed during it. The songs are returned all
    // the same, and only the redraw of the list is left out.
    QPointer<WebdavFolderList> self = this;
    auto run = cLoadAllInnerDir(std::move(folders), webdav.id);
    const FolderSongs r = co_await std::move(run);
    if (self)
        self->typedController->update();
    co_return r;
}

MyDirList::ListenerMaker WebdavFolderList::onCreateSongListener() const
{
    // The maker holds just the id, so it can be called for a folder after this list has been
    // destroyed. Connection id and path together name the folder, since the same path may exist on
    // several connections.
    const qint64 id = webdav.id;
    return [id](const MyDirPtr &n) -> std::optional<JsonNode_c> {
        return JsonNode_c::object({{u"id"_s, 20},
                                   {u"contextData"_s, JsonNode_c::object({{u"id"_s, id}})},
                                   {u"listData"_s, JsonNode_c::array({JsonNode_c::object({{u"path"_s, n->path}})})}});
    };
}

QWidget *WebdavFileListPage::build(const QVariant &argument)
{
    WebdavEntity_c webdav;
    // An argument of another type, or none, leaves a default connection instead of failing; the
    // page is still built.
    if (argument.isValid() && argument.metaType() == QMetaType::fromType<WebdavEntity_c>())
        webdav = argument.value<WebdavEntity_c>();
    DriveFilePage_c page;
    page.title = u"webdav文件列表"_s;
    page.objectName = u"webdavFileListPage"_s;
    page.options = webdavFolderOptions(true, true);
    // Local songs go up into the open folder.
    page.upload = [webdav](DriveFilePage_c::Holder holder) {
        snvDetach(WebdavUploadController_c::startFromBrowser(webdav, holder), "WebdavFileListPage.upload");
    };
    // The options come back from the shared page and may carry hooks it has added, so the list is
    // made with them and not with a fresh set.
    page.makeList = [webdav](MyDirCtrlPtr ctrl, OutDriveFolderListOptions_c options) {
        return new WebdavFolderList(ctrl, webdav, options);
    };
    page.init = [webdav](MyDirCtrlPtr ctrl, DriveFilePage_c::Holder holder) {
        snvDetach(WebdavFolderList::cInitDo(ctrl, holder, webdav, WebdavFolderList::createRootEntity()), "WebdavFileListPage.init");
    };
    return driveFilePage(std::move(page));
}
