#include "musiccloud/music_cloud_list.h"

#include "core/detached_task.h"
#include "core/loop_clock.h"
#include "core/text/string_util.h"
#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/layout_views.h"
#include "kit/list/list_leading_box.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/my_song_icon.h"
#include "lists/song_bottom_sheet.h"
#include "musiccloud/music_cloud_song_edit.h"
#include "musiccloud/music_cloud_store.h"
#include "playback/src_store.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

MyListWidgetOptions_c<MusicCloudListItem_c> cloudListKitOptions(const MusicCloudListOptions_c &co)
{
    MyListWidgetOptions_c<MusicCloudListItem_c> o;
    o.onEditOpen = co.onEditOpen;
    o.onEditSave = co.onEditSave;
    o.onRemoveDo = co.onRemoveDo;
    o.base.enableCheck = co.enableCheck;
    o.base.enableDrop = co.enableCheck;
    return o;
}

bool cloudListShowsCovers()
{
    const MySettingStoreBase *s = MySettingStoreBase::current();
    return s ? s->isShowIconInSongs : MySettingStoreBase::showIconInSongsRow.def;
}

QString cloudRowName(const MusicCloudListItem_c &row)
{
    if (row.kind == MusicCloudListItemType_e::DirItem)
        return row.folder ? row.folder->name : QString();
    return row.file && row.file->info ? row.file->info->name : QString();
}

QString cloudRowArtist(const MusicCloudListItem_c &row)
{
    return row.file && row.file->info ? row.file->info->artist : QString();
}

// The empty view: "『空空如也』", and once the account is loaded the upload button.
class CloudListEmpty_c : public QWidget
{
public:
    explicit CloudListEmpty_c(QPointer<MusicCloudList> list) : m_list(std::move(list))
    {
        setObjectName(u"musicCloudEmpty"_s);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, int(r(100)), 0, int(r(100)));
        auto *t = new MyTextCross(u"『空空如也』"_s);
        t->align = Qt::AlignCenter;
        col->addWidget(t);
        MyBtnParams p;
        p.text = u" 上传歌曲 "_s;
        p.shadow = false;
        QPointer<MusicCloudList> l = m_list;
        p.onTap = [l] {
            if (l)
                snvDetach(l->doUpload(), "MusicCloudList.emptyUpload");
        };
        m_btn = new MyBtn(p);
        m_btn->setObjectName(u"musicCloudEmptyUpload"_s);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(m_btn);
        row->addStretch(1);
        col->addLayout(row);
        sync();
        m_sub = MusicCloudStore::to().changed.watch([this](const int &) { sync(); }, false);
    }

private:
    void sync() { m_btn->setVisible(MusicCloudStore::to().cloudUserInfo.has_value()); }
    QPointer<MusicCloudList> m_list;
    MyBtn *m_btn = nullptr;
    StreamzqSubscription_c m_sub;
};

} // namespace

// ---- construction

MusicCloudList::MusicCloudList(MusicCloudCtrlPtr controller, MusicCloudListOptions_c options, QWidget *parent)
    : MyListWidget<MusicCloudListItem_c>(controller, {}, cloudListKitOptions(options), parent), co(std::move(options))
{
    setObjectName(u"musicCloudList"_s);
    if (co.enable_indexBar) {
        QPointer<MusicCloudList> self = this;
        m_cateSub = songsCate.addWatcher([self] {
            if (self)
                self->rebuildBar();
        });
        rebuildBar();
    }
}

MusicCloudList::~MusicCloudList() = default;

MusicCloudCtrlPtr MusicCloudList::makeController(QList<Row> rows, bool setWidth, MyListControllerBase::Fun onInit, bool shimmer)
{
    MyListControllerOptions_c o;
    o.layoutType = MyListLayoutType_e::Auto;
    if (setWidth)
        o.autoLayoutTypeByWidth = MyScreen_c::windowSize().width() / 2;
    o.isAllShimmer = shimmer;
    return MusicCloudCtrl::make(std::move(rows), o, std::move(onInit));
}

// ---- the playing file

void MusicCloudList::flushContext_myid(MyListControllerBase &ctrl)
{
    const PlaylistStore *store = PlaylistStore::to();
    const MySrc_c *first = store ? store->currentSong.value().firstAudio() : nullptr;
    if (first && first->type() == MySrcType_e::MyId)
        ctrl.setCtxVal(u"myid"_s, first->src);
    else
        ctrl.removeCtxVal(u"myid"_s);
}

std::optional<QString> MusicCloudList::contextMyid(const MyListControllerBase &ctrl)
{
    return ctrl.getCtxVal<QString>(u"myid"_s);
}

void MusicCloudList::followCurrentSong(MyListControllerBase &ctrl)
{
    flushContext_myid(ctrl);
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        return;
    // The controller ends its workers before it goes, so the raw pointer stays valid.
    MyListControllerBase *c = &ctrl;
    ctrl.addWorker(store->currentSong.watch([c](const SongEntity_c &) {
        flushContext_myid(*c);
        c->update();
    }, false));
}

// ---- statics

void MusicCloudList::clearSongsCateIndex()
{
    if (co.enable_indexBar)
        songsCate.setValue(std::nullopt);
}

QList<MusicCloudListItem_c> MusicCloudList::searchSongs(const QList<Row> &rows, const QString &word,
                                                        const std::function<void(const QList<Row> &)> &onResult)
{
    if (word.isEmpty()) {
        if (onResult)
            onResult(rows);
        return rows;
    }
    auto matches = [&word](const QString &text) { return !text.isEmpty() && StringUtilzq_c::isIgnoreCaseContainsAny(text, word); };
    QList<Row> out;
    for (const Row &row : rows) {
        bool hit = false;
        if (row.kind == MusicCloudListItemType_e::DirItem)
            hit = row.folder && matches(row.folder->name);
        else if (row.file)
            hit = matches(cloudRowName(row)) || matches(cloudRowArtist(row)) || matches(row.file->fileName.value_or(QString()));
        if (hit)
            out.append(row);
    }
    if (onResult)
        onResult(out);
    return out;
}

QString MusicCloudList::cateWord(const Row &row)
{
    const QString name = row.kind == MusicCloudListItemType_e::FileItem ? cloudRowName(row) : QString();
    return name.isEmpty() ? u"『未知』"_s : name;
}

void MusicCloudList::dropCheckedIndex(QList<int> &checked, int removed)
{
    checked.removeAll(removed);
    for (int &i : checked)
        if (i > removed)
            --i;
}

void MusicCloudList::sortRows(QList<Row> &rows, SnvLocalFileSortType_e type, MySortOrder_e order)
{
    QList<std::pair<Row, SongEntity_c>> songRows;
    QList<Row> rest;
    for (const Row &row : rows) {
        if (const auto song = row.toSong())
            songRows.append({row, *song});
        else
            rest.append(row);
    }
    PlaylistStore::sortSongs<std::pair<Row, SongEntity_c>>(songRows, type, order,
                                                         [](const std::pair<Row, SongEntity_c> &p) { return &p.second; });
    rows.clear();
    for (const auto &p : songRows)
        rows.append(p.first);
    rows.append(rest);
}

// ---- actions

QCoro::Task<std::optional<QList<SongEntity_c>>> MusicCloudList::showLoadCheckSongList(std::optional<QString> tip)
{
    controller->ensureEditOpen();
    if (controller->checkIndexList.isEmpty()) {
        MyPopup::showEasyToast(tip.value_or(u"请选择要添加的歌曲"_s));
        co_return std::nullopt;
    }
    QList<SongEntity_c> out;
    for (int i : controller->checkIndexList)
        if (const Row *row = itemAt(i))
            if (const auto song = row->toSong())
                out.append(*song);
    if (out.isEmpty()) {
        MyPopup::showEasyToast(u"选择的内容中没有歌曲"_s);
        co_return std::nullopt;
    }
    co_return out;
}

QCoro::Task<bool> MusicCloudList::reloadRows()
{
    QPointer<MusicCloudList> self = this;
    auto load = MusicCloudStore::to().cloud_netGetRootDir();
    const std::shared_ptr<MusicCloudEntity_c> root = co_await std::move(load);
    if (!root || !self)
        co_return false;
    const auto rows = musicCloudContentList(*root);
    if (!rows)
        co_return false;
    self->clearSongsCateIndex();
    self->typedController->update_list(*rows);
    co_return true;
}

QCoro::Task<> MusicCloudList::doUpload()
{
    QPointer<MusicCloudList> self = this;
    if (uploadRunning && uploadRunning()) {
        MyPopup::showEasyToast(u"请等待正在上传的歌曲上传完成"_s);
        co_return;
    }
    const std::shared_ptr<MusicCloudEntity_c> folder = MusicCloudStore::to().cloudRootDir;
    if (!folder) {
        MyPopup::showEasyToast(u"还未成功加载目录"_s);
        co_return;
    }
    if (!uploadStart) {
        MyPopup::showEasyToast(u"上传功能暂不可用"_s);
        co_return;
    }
    auto pick = SongBottomSheet::showSelectLocalSong();
    const std::optional<QList<SongEntity_c>> songs = co_await std::move(pick);
    if (!songs || songs->isEmpty())
        co_return;
    // The folder is loaded again at each end of the queue's loop; the list shows its rows.
    uploadStart(folder, *songs, [self] {
        if (self)
            snvDetach(self->reloadRows(), "MusicCloudList.uploadFinished");
        else
            snvDetach(MusicCloudStore::to().cloud_netGetRootDir(), "MusicCloudList.uploadFinished");
    });
}

QCoro::Task<std::optional<MyListCtrlBehavior_e>> MusicCloudList::editRow(int index)
{
    QPointer<MusicCloudList> self = this;
    const Row *row = itemAt(index);
    if (!row || !row->file)
        co_return MyListCtrlBehavior_e::None;
    const std::shared_ptr<MusicCloudFileEntity_c> held = row->file;
    auto open = SnvRoute_c::toNamedRaw(u"/plugins/cloud/editSong"_s, QVariant::fromValue(*held));
    const QVariant result = co_await std::move(open);
    if (!self || result.metaType() != QMetaType::fromType<MusicCloudFileEntity_c>())
        co_return MyListCtrlBehavior_e::None;
    auto ctrl = self->typedController;
    int at = index;
    if (at < 0 || at >= ctrl->list.size() || ctrl->list[at].file != held) {
        at = -1;
        for (int i = 0; i < ctrl->list.size(); ++i)
            if (ctrl->list[i].file == held)
                at = i;
    }
    if (at < 0)
        co_return MyListCtrlBehavior_e::None;
    ctrl->ensureEditOpen();
    ctrl->list[at].file = std::make_shared<MusicCloudFileEntity_c>(result.value<MusicCloudFileEntity_c>());
    ctrl->setEditChange();
    self->clearSongsCateIndex();
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

void MusicCloudList::playRow(const Row &row)
{
    const auto song = row.toSong();
    PlaylistStore *store = PlaylistStore::to();
    if (!song || !store)
        return;
    snvDetach(store->play_ssong(store->currentList.value(), *song, false), "MusicCloudList.play");
}

// ---- hooks

std::function<void(const MusicCloudListItem_c &, int)> MusicCloudList::effectiveItemTap()
{
    if (co.onItemTap)
        return co.onItemTap;
    QPointer<MusicCloudList> self = this;
    return [self](const Row &row, int) {
        if (self && !self->controller->isEdit())
            playRow(row);
    };
}

MyListBase::IndexHandler MusicCloudList::onItemTapFun()
{
    auto tap = effectiveItemTap();
    return [this, tap](int i) {
        if (const Row *row = itemAt(i))
            tap(*row, i);
    };
}

MyListBase::IndexTest MusicCloudList::selectedFun()
{
    if (co.selected)
        return [this](int i) { const Row *row = itemAt(i); return row && co.selected(*row, i); };
    return [this](int i) {
        const Row *row = itemAt(i);
        const auto myid = contextMyid(*controller);
        return row && row->file && myid && row->file->fileNameId == *myid;
    };
}

MyListCtrlBtn_c<MyList::PositionFun> MusicCloudList::onPositionTapFun()
{
    if (co.onPositionTap)
        return *co.onPositionTap;
    std::weak_ptr<MusicCloudCtrl> weak = typedController;
    return MyListCtrlBtn_c<PositionFun>(MyListCtrlBtnState_e::Show, [weak] {
        auto c = weak.lock();
        if (!c)
            return;
        const auto myid = contextMyid(*c);
        if (!myid)
            return;
        const QString id = *myid;
        c->scrollToFirstWhen([id](const Row &row, int) { return row.file && row.file->fileNameId == id; });
    });
}

MyList::ReflushFun MusicCloudList::onReflushFun()
{
    if (co.onReflush)
        return co.onReflush->enabledFun();
    QPointer<MusicCloudList> self = this;
    return [self]() -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        auto run = self->reloadRows();
        co_return co_await std::move(run);
    };
}

std::function<QString(int)> MusicCloudList::onRemoveDoItemTipFun()
{
    return [this](int i) {
        const Row *row = itemAt(i);
        return row ? cloudRowName(*row) : QString();
    };
}

QCoro::Task<> MusicCloudList::onEditSaveDo()
{
    clearSongsCateIndex();
    auto run = MyListWidget<MusicCloudListItem_c>::onEditSaveDo();
    co_await std::move(run);
}

QWidget *MusicCloudList::buildEmpty() { return new CloudListEmpty_c(this); }

QWidget *MusicCloudList::buildItemLeading(int index)
{
    const Row *row = itemAt(index);
    if (!row)
        return nullptr;
    const bool grid = controller->useLayoutType() == MyListLayoutType_e::GridBox;
    const double size = grid ? MyListBase::defGridBoxItemLeadingSize : MyListBase::defListBoxItemLeadingSize;
    if (row->kind == MusicCloudListItemType_e::DirItem || !row->file) {
        auto *icon = new MySvgImage(u"folder"_s);
        icon->setObjectName(u"cloudFolderIcon"_s);
        auto *box = new MyListLeadingBox(size);
        box->place(icon, QRectF(0.2, 0.2, 0.6, 0.6));
        return box;
    }
    MySongIconOptions_c o;
    o.borderRadius = grid ? 30 : 25;
    o.clearMemoryCacheWhenDispose = typedController->list.size() < 30;
    const SongEntity_c song = row->file->toSong();
    if (!cloudListShowsCovers()) {
        if (!grid)
            return nullptr;
        o.icon = MySrcImage_c();
        return new MySongIcon(song, size, size, o);
    }
    MySrcImage_c icon;
    if (row->file->icon && !row->file->icon->src.isEmpty())
        icon = *row->file->icon;
    else if (const SrcStore *src = SrcStore::to())
        icon = src->getMediaIconLocalCacheId(row->file->getAudioSrc());
    o.icon = icon;
    auto *w = new MySongIcon(song, size, size, o);
    w->setObjectName(u"cloudSongIcon"_s);
    return w;
}

QWidget *MusicCloudList::buildItemLeadingWhenHide(int index)
{
    const bool grid = controller->useLayoutType() == MyListLayoutType_e::GridBox;
    const double size = grid ? MyListBase::defGridBoxItemLeadingSize : MyListBase::defListBoxItemLeadingSize;
    MySongIconOptions_c o;
    o.borderRadius = grid ? 30 : 25;
    o.icon = MySrcImage_c();
    const Row *row = itemAt(index);
    return new MySongIcon(row && row->file ? row->file->toSong() : SongEntity_c(), size, size, o);
}

QWidget *MusicCloudList::buildItemInfo(int index)
{
    const Row *row = itemAt(index);
    if (!row)
        return nullptr;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    auto *name = new MyTextMain(cloudRowName(*row), MyTextStyle::main(std::nullopt, std::nullopt, 400));
    name->setObjectName(u"cloudSongName"_s);
    col->addWidget(name);
    const QString artist = cloudRowArtist(*row);
    if (!artist.isEmpty()) {
        col->addSpacing(int(r(10)));
        auto *a = new MyTextCross(artist);
        a->setObjectName(u"cloudSongArtist"_s);
        col->addWidget(a);
    }
    col->addStretch(1);
    return w;
}

QList<QWidget *> MusicCloudList::buildBtnRightCtrlAppend()
{
    if (!co.enable_upload || controller->isEdit())
        return {};
    QPointer<MusicCloudList> self = this;
    MyBtnParams p;
    p.svgName = u"upload"_s;
    p.shadow = false;
    p.onTap = [self] {
        if (self)
            snvDetach(self->doUpload(), "MusicCloudList.upload");
    };
    auto *b = new MyBtn(p);
    b->setObjectName(u"musicCloudUpload"_s);
    return {buildCtrlBtn(b)};
}

// ---- index bar

MyIndexBar *MusicCloudList::buildIndexBar()
{
    QPointer<MusicCloudList> self = this;
    MyIndexBarCategorize<Row>::Params p;
    p.controller = typedController;
    p.categories = songsCate.value();
    p.onEnsureCategories = [self] {
        if (self)
            self->songsCate.setValue(MyIndexBar::s_createTagListByWord<Row>(self->typedController->list, &MusicCloudList::cateWord));
    };
    p.onFocusItem = [self](const Row &row, bool play) -> std::optional<int> {
        if (!self || !row.file)
            return std::nullopt;
        const QString id = row.file->fileNameId;
        const auto index = self->typedController->scrollToFirstWhen(
            [id](const Row &r, int) { return r.file && r.file->fileNameId == id; }, MyAnimationUseType_e::Disable).index;
        if (play && index) {
            const int i = *index;
            const Row copy = self->typedController->list[i];
            auto tap = self->effectiveItemTap();
            LoopClock_c::current().startTimer(std::chrono::milliseconds(500), [tap, copy, i] { tap(copy, i); });
        }
        return index;
    };
    if (co.enable_search)
        p.onSearch = [self] {
            if (self)
                snvDetach(self->createSearchPopup(), "MusicCloudList.search");
        };
    p.itemTipName = &MusicCloudList::cateWord;
    p.itemTexts = [](const Row &row) { return QPair<QString, std::optional<QString>>(cateWord(row), cloudRowArtist(row)); };
    p.actionIcon = u"playMedia"_s;
    return MyIndexBarCategorize<Row>::build(p);
}

void MusicCloudList::rebuildBar()
{
    if (m_bar)
        m_bar->deleteLater();
    m_bar = buildIndexBar();
    if (!m_bar)
        return;
    m_bar->setParent(this);
    m_bar->setObjectName(u"cloudIndexBar"_s);
    placeBar();
    m_bar->show();
    m_bar->raise();
}

void MusicCloudList::placeBar()
{
    if (!m_bar)
        return;
    const QRect vp = viewport()->geometry();
    const int w = m_bar->width() > 0 ? m_bar->width() : int(r(50));
    m_bar->setGeometry(vp.right() - w + 1, vp.top(), w, vp.height());
}

void MusicCloudList::resizeEvent(QResizeEvent *e)
{
    MyListWidget<MusicCloudListItem_c>::resizeEvent(e);
    placeBar();
    if (m_bar)
        m_bar->raise();
}

void MusicCloudList::showEvent(QShowEvent *e)
{
    MyListWidget<MusicCloudListItem_c>::showEvent(e);
    placeBar();
}
