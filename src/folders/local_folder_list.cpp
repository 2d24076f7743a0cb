/*
 * Shows the disk in a folder list and hands back the folder or file chosen there. cInitDo loads
 * the root through cLoadDir and then shows it; deeper folders go through the same cLoadDir, which
 * writes children and songs into the node it was given. The page and both pickers start alike:
 * initialize a controller, make the root, put the new list into the holder, then detach cInitDo. A
 * picker's widgets write the answer into shared state, and its coroutine reads that state after
 * the sheet has closed.
 */
#include "folders/local_folder_list.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "core/loop_clock.h"
#include "core/text/string_util.h"
#include "folders/local_folder_io.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "library/local_file_finder.h"
#include "library/playlist_store.h"
#include "playback/src_store.h"
#include "shell/page_frame.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The base constructor needs its options complete, so they are put together here, in a free
// function the initializer list can call.
OutDriveFolderListOptions_c localFolderOptions(bool enableCheck, std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen,
                                               MyDirListOptions_c::NodeTap onItemTap, MyDirListOptions_c::NodeTest selected)
{
    OutDriveFolderListOptions_c o;
    o.enableCheck = enableCheck;
    o.onEditOpen = onEditOpen;
    o.onItemTap = std::move(onItemTap);
    o.selected = std::move(selected);
    o.enableDownload = false;
    o.positionBtnTitle = SnvLangs::btn_scrollToPlayingSong();
    return o;
}

// A filter set in the store's config wins; with no store or no filter set, the finder's own media
// test decides.
std::function<bool(const QString &)> localFolderMediaFilter()
{
    if (const PlaylistStore *store = PlaylistStore::to())
        if (store->localSongsConfig.fileFilter)
            return store->localSongsConfig.fileFilter;
    return &SnvLocalFileFinder_c::isFileMedia;
}

// For failures of a whole folder, which are logged and shown. Failures of single entries are only
// logged by cLoadDir.
void localFolderLoadError(const QString &path, const QString &error)
{
    Loggerzq::to().severe(LogzqItem(u"LocalFolderList.cLoadDir Error"_s, QStringList{path, error}));
    MyPopup::showEasyToast(u"文件列表加载失败"_s);
}

} // namespace

LocalFolderList::LocalFolderList(MyDirCtrlPtr controller, bool enableCheck, std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen,
                                 MyDirListOptions_c::NodeTap onItemTap, MyDirListOptions_c::NodeTest selected, QWidget *parent)
    : OutDriveFolderList(std::move(controller), localFolderOptions(enableCheck, std::move(onEditOpen), std::move(onItemTap), std::move(selected)),
                         parent)
{
    setObjectName(u"localFolderList"_s);
}

MyDirPtr LocalFolderList::createRootEntity()
{
    auto root = MyDirEntity_c::make(u"/"_s, SnvLangs::labelText_rootFolders(), MyDirType_e::Dir);
    root->children = QList<MyDirPtr>();
    return root;
}


// Works on the node alone and needs no view, so the pickers, loadDir and the folder song loader
// can share it. When it answers false, the node's children and songs are as they were before.
QCoro::Task<bool> LocalFolderList::cLoadDir(MyDirPtr node)
{
    if (node->path.isEmpty())
        co_return false;
    // The path is not enough, because "/" can also be a real folder. A storage root "/" whose file
    // name comes out empty is named "/" below, so it is listed from disk and not taken for this
    // node.
    if (node->path == u"/"_s && node->name == SnvLangs::labelText_rootFolders()) {
        const std::optional<QStringList> roots = storageRoots ? storageRoots() : SrcStore::getFilesDirectory(true);
        if (!roots || roots->isEmpty()) {
            localFolderLoadError(node->path, u"no storage root"_s);
            co_return false;
        }
        QList<MyDirPtr> children;
        for (const QString &r : *roots) {
            QString name = StringUtilzq_c::getFileName(r);
            // On Android the main storage is usually /storage/emulated/0, and a row named "0"
            // would say nothing, so it gets a label. A root without a last part shows its full
            // path.
            if (name == u"0"_s)
                name = SnvLangs::labelText_localStorage();
            else if (name.isEmpty())
                name = r;
            children << MyDirEntity_c::make(r, name, MyDirType_e::Dir);
        }
        node->children = children;
        co_return true;
    }
    auto list = LocalFolderIo_c::list(node->path);
    const LocalListing_c listing = co_await std::move(list);
    if (listing.error) {
        localFolderLoadError(node->path, *listing.error);
        co_return false;
    }
    // Entries that could not be read do not fail the load; the rest of the folder is still shown.
    for (const QString &e : listing.entryErrors)
        Loggerzq::to().severe(LogzqItem(u"LocalFolderList.cLoadDir Error"_s, QStringList{node->path, e}));
    auto [nodes, songs] = LocalFolderIo_c::nodesOf(listing.entries, localFolderMediaFilter());
    node->children = nodes;
    node->songs = songs;
    co_return true;
}

// The shimmer goes on before the load and off on success and failure alike, otherwise the list
// would stay a placeholder. The view is looked up in the holder only after the wait, since it may
// have been closed by then; the loaded root is then simply not shown.
QCoro::Task<> LocalFolderList::cInitDo(MyDirCtrlPtr ctrl, Holder holder, MyDirPtr root)
{
    initControllerWorker(ctrl);
    ctrl->setIsAllShimmer(true);
    auto load = cLoadDir(root);
    const bool ok = co_await std::move(load);
    if (ok && holder && *holder) {
        auto init = (*holder)->initDo(root);
        co_await std::move(init);
    } else if (!ok) {
        MyPopup::showEasyToast(u"文件列表加载失败"_s);
    }
    ctrl->setIsAllShimmer(false);
}

QCoro::Task<bool> LocalFolderList::loadDir(MyDirPtr node)
{
    auto load = cLoadDir(node);
    co_return co_await std::move(load);
}

// Replaces the base loader with one that remembers the folders it has read and calls the static
// cLoadDir, so collecting does not depend on the view still being there.
QCoro::Task<OutDriveFolderList::FolderSongs> LocalFolderList::onAddFolderSongs(QList<MyDirPtr> folders)
{
    QPointer<LocalFolderList> self = this;
    // A folder reached twice (links, loops) is read once.
    auto seen = std::make_shared<QSet<QString>>();
    MyDirLoading_c::FolderLoader loader = [seen](MyDirPtr n, MyDirLoading_c::CountPtr) -> QCoro::Task<> {
        QElapsedTimer took;
        took.start();
        const QString canon = QFileInfo(n->path).canonicalFilePath();
        // With Music and a link to Music both chosen, the second has the same canonical path and
        // gets empty lists, so its songs are not added twice. An empty canonical path means the
        // folder cannot be resolved; it still goes to cLoadDir, which reports the error.
        if (!canon.isEmpty() && seen->contains(canon)) {
            n->children = QList<MyDirPtr>();
            n->songs = QList<SongEntity_c>();
        } else {
            seen->insert(canon);
            auto load = cLoadDir(n);
            co_await std::move(load);
        }
        // A folder takes at least 70 ms: one read in 12 ms waits another 58, a slower one does not
        // wait.
        if (took.elapsed() < 70)
            co_await LoopSleep_c(std::chrono::milliseconds(70 - took.elapsed()));
    };
    auto run = defLoadFoldersSongs(folders, loader);
    const FoldersSongs_c r = co_await std::move(run);
    // The loader has written into nodes the view may be showing, so its rows are refreshed.
    if (self)
        self->typedController->update();
    co_return FolderSongs(r.songs, r.aborted);
}

std::optional<QString> LocalFolderList::chooseCurrentDir(LocalFolderList *view)
{
    // The bottom of the stack is the list of storage roots, which is no folder on disk, so a
    // choice needs at least one level below it.
    if (!view || view->folderStack.size() < 2) {
        MyPopup::showEasyToast(u"当前目录不可选择"_s);
        return std::nullopt;
    }
    return view->folderStack.last()->path;
}

void LocalFolderList::fileTap(const MyDirPtr &node, QStringList &choice, const std::optional<QRegularExpression> &limit)
{
    // The limit comes first, so a refused tap leaves the earlier choice alone. hasMatch finds the
    // pattern anywhere in the name unless the pattern itself is anchored.
    if (limit && !limit->match(node->name).hasMatch()) {
        MyPopup::showEasyToast(u"该文件不符合要求，不可选择"_s);
        return;
    }
    // Holds one path at most: from [a], tapping b gives [b], and tapping b again gives [].
    if (choice.contains(node->path))
        choice.clear();
    else
        choice = QStringList{node->path};
}

QCoro::Task<std::optional<QString>> LocalFolderList::showSelectLocalDir()
{
    auto root = createRootEntity();
    // The list is created only when the sheet builds its body, so the button and cInitDo reach it
    // through this shared slot. The QPointer inside turns null when the widget is destroyed.
    auto holder = std::make_shared<QPointer<LocalFolderList>>();
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    // No grid: in a landscape window the sheet's list is shorter than one tile.
    co.autoLayoutEnableGrid = false;
    co.isAllShimmer = true;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    auto chosen = std::make_shared<std::optional<QString>>();
    auto body = [ctrl, holder, root, chosen]() -> QWidget * {
        auto *w = new QWidget;
        w->setObjectName(u"selectLocalDirBody"_s);
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        auto *list = new LocalFolderList(ctrl);
        *holder = list;
        col->addWidget(list, 1);
        auto *btn = new MyFullBtn([holder, chosen] {
            // Without a valid folder the sheet stays open after the toast. Otherwise the path is
            // stored before closing, because closing lets the waiting coroutine go on and read it.
            if (auto path = chooseCurrentDir(*holder)) {
                *chosen = path;
                MyPopup::closeTop();
            }
        }, u"选择当前目录"_s);
        btn->setObjectName(u"chooseCurrentDir"_s);
        col->addWidget(btn);
        snvDetach(cInitDo(ctrl, holder, root), "LocalFolderList.pickerInit");
        return w;
    };
    MyBottomSheetOptions_c o;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto sheet = MyPopup::showBottomSheet(body, u"选择目录"_s, o);
    co_await std::move(sheet);
    // The controller was made outside the body and is deleted only after the sheet has ended, as
    // the list uses it until then.
    ctrl->deleteCtrl();
    co_return *chosen;
}

QCoro::Task<std::optional<QStringList>> LocalFolderList::showSelectLocalFile(QString title, std::optional<QString> depict,
                                                                             std::optional<QRegularExpression> fileNameLimit)
{
    auto root = createRootEntity();
    auto holder = std::make_shared<QPointer<LocalFolderList>>();
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    co.autoLayoutEnableGrid = false;
    co.isAllShimmer = true;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    // Taps change choice, and only the confirm button copies it to answer. Dismissing the sheet
    // after a tap therefore still returns nothing.
    auto choice = std::make_shared<QStringList>();
    auto answer = std::make_shared<std::optional<QStringList>>();
    auto body = [ctrl, holder, root, choice, answer, fileNameLimit]() -> QWidget * {
        auto *w = new QWidget;
        w->setObjectName(u"selectLocalFileBody"_s);
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        auto tap = [holder, choice, fileNameLimit, ctrl](const MyDirPtr &n, int) {
            // A folder is opened, not chosen; its load runs detached because a tap handler cannot
            // wait.
            if (!n->isFile()) {
                QPointer<LocalFolderList> view = *holder;
                if (view)
                    snvDetach(defOnItemTap(view.data(), n, ctrl, view->folderStack, &LocalFolderList::cLoadDir), "LocalFolderList.fileOpen");
                return;
            }
            fileTap(n, *choice, fileNameLimit);
            // The selected test reads choice when asked, so the rows must be refreshed to show the
            // new mark.
            ctrl->update();
        };
        auto selected = [choice](const MyDirPtr &n, int) { return choice->contains(n->path); };
        auto *list = new LocalFolderList(ctrl, false, MyListCtrlBtn_c<MyList::EditOpenFun>::hide(), tap, selected);
        *holder = list;
        col->addWidget(list, 1);
        // Confirming with nothing chosen closes the sheet and gives no answer, not an empty list.
        auto *btn = new MyFullBtn([choice, answer] {
            *answer = choice->isEmpty() ? std::nullopt : std::optional<QStringList>(*choice);
            MyPopup::closeTop();
        }, SnvLangs::btn_dialog_defaultConfirm());
        btn->setObjectName(u"confirmLocalFile"_s);
        col->addWidget(btn);
        snvDetach(cInitDo(ctrl, holder, root), "LocalFolderList.filePickerInit");
        return w;
    };
    MyBottomSheetOptions_c o;
    o.depict = depict;
    o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
    auto sheet = MyPopup::showBottomSheet(body, title, o);
    co_await std::move(sheet);
    ctrl->deleteCtrl();
    co_return *answer;
}

QWidget *LocalFileListPage::build(QWidget *parent)
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    auto ctrl = MyDirCtrl::make({}, co);
    ctrl->initialize();
    auto root = LocalFolderList::createRootEntity();
    auto holder = std::make_shared<QPointer<LocalFolderList>>();
    auto *list = new LocalFolderList(ctrl);
    *holder = list;
    auto *page = new MyPageBase(SnvLangs::labelText_localStorage(), list, true, parent);
    page->setObjectName(u"LocalFileListPage"_s);
    // Detached, so the page is returned at once and fills when the roots have been loaded.
    snvDetach(LocalFolderList::cInitDo(ctrl, holder, root), "LocalFileListPage.init");
    return page;
}
