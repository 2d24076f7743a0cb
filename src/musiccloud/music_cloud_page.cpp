/*
 * Shows the cloud folder with its used space and carries out saving and removing for its list. A
 * controller starts a detached load that fills the store and then the rows, and the page's layouts
 * build their views on that one controller. The handlers work on the root folder held by
 * MusicCloudStore, so saving and removing need it to be loaded first. A removal goes to the server
 * before the rows change, and saving turns the rows back into the root's file and folder lists.
 * After a save the store's change counter is raised, which makes the space block read its text
 * again.
 */
#include "musiccloud/music_cloud_page.h"

#include "core/detached_task.h"
#include "core/parsezq.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/tap_area.h"
#include "kit/text_views.h"
#include "librarypages/page_bits.h"
#include "musiccloud/music_cloud_store.h"
#include "shell/no_server_line.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Runs detached, so it takes the controller weakly: leaving the page must not be delayed by a slow
// request. The pointer is locked once, after both requests are done.
QCoro::Task<> cloudPageLoad(std::weak_ptr<MusicCloudCtrl> weak)
{
    MusicCloudStore &store = MusicCloudStore::to();
    auto vip = store.cloud_getVipInfo();
    // The answer is not read here. The space block gets the account data from the store.
    co_await std::move(vip);
    auto load = store.cloud_netGetRootDir();
    const std::shared_ptr<MusicCloudEntity_c> root = co_await std::move(load);
    auto ctrl = weak.lock();
    if (!ctrl)
        co_return;
    // A failed load or a folder without content keeps the rows as they were. The shimmer is ended
    // in both cases, so the page does not go on looking as if it were loading.
    if (root)
        if (const auto rows = musicCloudContentList(*root))
            ctrl->update_list(*rows, false);
    ctrl->setIsAllShimmer(false);
}

// The space block; it follows the store.
class CloudPageInfo_c : public QWidget
{
public:
    CloudPageInfo_c()
    {
        setObjectName(u"musicCloudInfo"_s);
        setFixedHeight(int(r(200)));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(int(r(50)), 0, int(r(50)), 0);
        row->setSpacing(int(r(30)));
        row->addWidget(new MySvgImage(u"cloud"_s, r(100)));
        m_text = new MyTextMain(MusicCloudPage::infoText());
        m_text->setObjectName(u"musicCloudInfoText"_s);
        row->addWidget(m_text, 1);
        // The callback uses this and m_text, so the subscription is kept in a member and must not
        // outlast the widget.
        m_sub = MusicCloudStore::to().changed.watch([this](const int &) {
            m_text->text = MusicCloudPage::infoText();
            m_text->update();
            // The new text can have another width, so the layout has to ask for the size again.
            // Repainting alone would keep the old space.
            m_text->updateGeometry();
        }, false);
    }

private:
    MyTextMain *m_text = nullptr;
    StreamzqSubscription_c m_sub;
};

} // namespace

MusicCloudCtrlPtr MusicCloudPage::createController(std::optional<QList<Row>> data, bool setWidth)
{
    return MusicCloudList::makeController(data.value_or(QList<Row>()), setWidth, [](MyListControllerBase &base) {
        MusicCloudList::followCurrentSong(base);
        // The cast is valid because makeController is the one that creates this controller.
        // shared_from_this needs a controller already owned by a shared_ptr, so this function must
        // not be run on a bare object.
        auto *ctrl = static_cast<MusicCloudCtrl *>(&base);
        std::weak_ptr<MusicCloudCtrl> weak = std::static_pointer_cast<MusicCloudCtrl>(ctrl->shared_from_this());
        snvDetach(cloudPageLoad(weak), "MusicCloudPage.load");
    }, true);
}

QString MusicCloudPage::infoText()
{
    // Without account data the plain title is returned. The text is computed afresh on each call,
    // so callers have to ask again after the store changes.
    const auto &info = MusicCloudStore::to().cloudUserInfo;
    if (!info)
        return u"我的云盘"_s;
    return u"我的云盘（"_s + Parsezq_c::formatFileSizeToStr(info->use_size) + u" / "_s
           + Parsezq_c::formatFileSizeToStr(info->has_size) + u"）"_s;
}

QWidget *MusicCloudPage::buildInfo(bool opensInfo)
{
    QWidget *info = new CloudPageInfo_c();
    if (opensInfo) {
        // The detector wraps the block and takes its place in info, so the code below adds the
        // tappable widget to the layout.
        info = new MyGestureDetector(info, [] { SnvRoute_c::open(u"/plugins/cloud/info"_s); });
        info->setObjectName(u"musicCloudInfoTap"_s);
    }
    QWidget *noServer = snvNoServerLine();
    // With no line to show, the block is returned directly and no extra container is made.
    if (!noServer)
        return info;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(info);
    col->addWidget(noServer, 0, Qt::AlignHCenter);
    return w;
}

MusicCloudList *MusicCloudPage::buildList(MusicCloudCtrlPtr ctrl)
{
    std::weak_ptr<MusicCloudCtrl> weak = ctrl;
    MusicCloudListOptions_c o;
    o.onEditSave = MyListCtrlBtn_c<MusicCloudListOptions_c::EditSaveFun>(
        MyListCtrlBtnState_e::Show, [](const QList<Row> &rows, bool) { return saveRows(rows); });
    // The remove handler holds the controller weakly, so that the options do not keep it alive. A
    // lock that fails passes null, which removeChecked answers with None.
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show, [weak](QList<int> checked) {
        return removeChecked(weak.lock(), std::move(checked));
    });
    o.onItemRemoveDo = [](MusicCloudCtrlPtr c, Row row, int index) { return removeOne(std::move(c), std::move(row), index); };
    return new MusicCloudList(std::move(ctrl), o);
}

QWidget *MusicCloudPage::build(const QVariant &)
{
    // One controller serves both the column body and the small row body. Switching between the
    // layouts builds a new list widget but keeps the rows and does not load them again.
    auto ctrl = createController();
    ctrl->initialize();
    MyPageBaseVHParams_c p;
    p.title = u"音乐云盘"_s;
    p.columnBody = [ctrl]() -> QWidget * {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(buildInfo(true));
        col->addWidget(buildList(ctrl), 1);
        return w;
    };
    p.rowBody = []() -> QWidget * {
        auto *w = new QWidget;
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(buildInfo(true));
        col->addWidget(new MyPageSvgImg(u"cloud"_s), 1);
        return w;
    };
    p.rowSBody = [ctrl]() -> QWidget * { return buildList(ctrl); };
    auto *page = new MyPageBaseVH(std::move(p));
    page->setObjectName(u"musicCloudPage"_s);
    return page;
}

// ---- handlers

QCoro::Task<bool> MusicCloudPage::saveRows(QList<Row> rows)
{
    MusicCloudStore &store = MusicCloudStore::to();
    const std::shared_ptr<MusicCloudEntity_c> root = store.cloudRootDir;
    if (!root)
        co_return false;
    auto files = std::make_shared<QList<MusicCloudFileEntity_c>>();
    auto dirs = std::make_shared<QList<MusicCloudEntity_c>>();
    // Splits the rows into two lists, each in row order. Rows file A, folder X, file B give files
    // [A, B] and folders [X], so the position of a folder between files is not kept.
    for (const Row &row : rows) {
        if (row.file)
            files->append(*row.file);
        if (row.folder)
            dirs->append(*row.folder);
    }
    root->contentFiles = files;
    root->contentDirs = dirs;
    auto save = store.cloud_netSetDir(root);
    const bool ok = co_await std::move(save);
    // Raising the counter, for example from 4 to 5, tells watchers to read the store again. It
    // happens whether or not the save succeeded.
    store.changed.notify(store.changed.value() + 1);
    co_return ok;
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> MusicCloudPage::removeChecked(MusicCloudCtrlPtr ctrl, QList<int> checked)
{
    MusicCloudStore &store = MusicCloudStore::to();
    const std::shared_ptr<MusicCloudEntity_c> root = store.cloudRootDir;
    if (!root) {
        MyPopup::showEasyToast(u"请刷新文件列表后重试"_s);
        co_return MyListCtrlBehavior_e::None;
    }
    if (!ctrl)
        co_return MyListCtrlBehavior_e::None;
    std::sort(checked.begin(), checked.end());
    // Duplicates have to go before indexes are used for removal, or a repeated index would take
    // the following row as well. {5, 2, 2} becomes {2, 5}.
    checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
    QStringList ids;
    for (int k = int(checked.size()) - 1; k >= 0; --k) {
        const int i = checked[k];
        // Rows without a file, such as folders, add no id to the request. They are still taken out
        // of the rows below.
        if (i >= 0 && i < ctrl->list.size() && ctrl->list[i].file)
            ids << ctrl->list[i].file->fileNameId;
    }
    auto remove = store.cloud_netRemoveFile(ids);
    const bool ok = co_await std::move(remove);
    if (!ok)
        co_return MyListCtrlBehavior_e::None;
    // Goes from the highest index down, so a removal does not shift the rows still to be removed.
    // For {2, 5}, taking 2 first would move row 5 to index 4.
    for (int k = int(checked.size()) - 1; k >= 0; --k) {
        const int i = checked[k];
        // The range is tested again because the list may have become shorter while the server was
        // answering.
        if (i < 0 || i >= ctrl->list.size())
            continue;
        root->size -= ctrl->list[i].file ? ctrl->list[i].file->size : 0;
        ctrl->list.removeAt(i);
    }
    ctrl->checkIndexList.clear();
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

QCoro::Task<bool> MusicCloudPage::removeOne(MusicCloudCtrlPtr ctrl, Row row, int index)
{
    MusicCloudStore &store = MusicCloudStore::to();
    const std::shared_ptr<MusicCloudEntity_c> root = store.cloudRootDir;
    if (!root) {
        MyPopup::showEasyToast(u"请刷新文件列表后重试"_s);
        co_return false;
    }
    if (!ctrl || !row.file || row.file->fileNameId.isEmpty())
        co_return false;
    // The record's pointer is kept as the row's identity. After the wait the index alone no longer
    // proves that it is the same row.
    const std::shared_ptr<MusicCloudFileEntity_c> file = row.file;
    auto remove = store.cloud_netRemoveFile({file->fileNameId});
    const bool ok = co_await std::move(remove);
    if (!ok)
        co_return false;
    root->size -= file->size;
    ctrl->ensureEditOpen();
    int at = index;
    // If the row has moved, it is searched by its record. With index 3 and one earlier row removed
    // meanwhile, it is found at 2. If it is gone, at stays -1 and no row is removed.
    if (at < 0 || at >= ctrl->list.size() || ctrl->list[at].file != file) {
        at = -1;
        for (int i = 0; i < ctrl->list.size(); ++i)
            if (ctrl->list[i].file == file)
                at = i;
    }
    if (at >= 0) {
        ctrl->list.removeAt(at);
        MusicCloudList::dropCheckedIndex(ctrl->checkIndexList, at);
    }
    ctrl->setEditChange();
    // The list's own save is preferred when the controller has one. Otherwise the rows are saved
    // directly, so the removal is written either way.
    if (ctrl->editSaveDo) {
        auto save = ctrl->editSaveDo();
        co_await std::move(save);
    } else {
        auto save = saveRows(ctrl->list);
        co_await std::move(save);
    }
    co_return false;
}
