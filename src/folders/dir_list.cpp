/*
 * Shows one folder at a time as a list and moves through the tree by a stack of nodes whose last
 * element is the open folder. Opening a folder pushes it, loads its children if needed and puts
 * them into the controller; going up pops it and shows the parent's children again. Each node
 * keeps its own scroll offset for the way back. A history row in the database tells which songs
 * are new since the program's last run, and the header offers them. Work that goes on after an
 * await or a timer checks a guarded pointer or the shared alive flag, as the widget may be gone by
 * then. The index bar is rebuilt whenever the cached categories change.
 */
#include "folders/dir_list.h"

#include "core/i18n/snv_langs.h"
#include "core/logger.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "data/src_infos.h"
#include "folders/folder_rows.h"
#include "kit/buttons.h"
#include "kit/design_units.h"
#include "kit/icons.h"
#include "kit/layout_views.h"
#include "kit/list/list_item_view.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/tap_area.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "lists/my_song_icon.h"
#include "lists/playlist_songs.h"
#include "lists/song_bottom_sheet.h"
#include "shell/setting_store.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Passes on the options the base list understands; the others stay in dirOptions and are read by
// the hooks below. Dropping is switched off for folder lists.
MyListWidgetOptions_c<MyDirPtr> dirListKitOptions(const MyDirListOptions_c &o)
{
    MyListWidgetOptions_c<MyDirPtr> k;
    k.base.enableCheck = o.enableCheck;
    k.base.enableDrop = false;
    k.positionBtnTitle = o.positionBtnTitle;
    k.removeTipTitle = o.removeTipTitle;
    k.onEditOpen = o.onEditOpen;
    k.onRemoveDo = o.onRemoveDo;
    k.onReflush = o.onReflush;
    return k;
}

// The folder row's square: a faint cyan rounded background.
class DirListFolderBox_c : public QWidget
{
public:
    DirListFolderBox_c(double radius) : m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0x66 / 255.0, 0xCC / 255.0, 1.0, 0.05));
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    double m_radius;
};

// Without a settings store the default of the setting's row decides.
bool dirListShowsCovers()
{
    const MySettingStoreBase *s = MySettingStoreBase::current();
    return s ? s->isShowIconInSongs : MySettingStoreBase::showIconInSongsRow.def;
}

} // namespace

// The base is constructed before dirOptions, so the options are still whole when the base reads
// them and are moved only afterwards.
MyDirList::MyDirList(MyDirCtrlPtr controller, MyDirListOptions_c options, QWidget *parent)
    : MyListWidget<MyDirPtr>(controller, {}, dirListKitOptions(options), parent), dirOptions(std::move(options))
{
    // An empty string, unlike none, switches to path mode: from then on navigation stores the open
    // node's path here, and the path bar shows that instead of the joined names.
    if (dirOptions.enableFolderPathValue)
        folderPath = QString();
    QPointer<MyDirList> self = this;
    // Category changes before the first show are ignored; showEvent builds the first bar itself.
    m_cateSub = songsCate.addWatcher([self] {
        if (self && self->m_barStarted)
            self->rebuildBar();
    });
}

// Suspended coroutines hold their own share of this flag, so they can still read it after the
// widget is destroyed.
MyDirList::~MyDirList() { *m_alive = false; }

// The start is the moment of the first call, since a local static is initialised then. The
// reference is writable, so a caller can set another start.
qint64 &MyDirList::runStartMs()
{
    static qint64 start = QDateTime::currentMSecsSinceEpoch();
    return start;
}

MyDirCtrlPtr MyDirList::makeController(QList<MyDirPtr> entries, MyListControllerOptions_c options)
{
    auto c = MyDirCtrl::make(std::move(entries), options);
    c->initialize();
    return c;
}

// The folder hooks are bound first, so they are in place while the base runs its own set-up.
void MyDirList::initFunction()
{
    ensureDirBound();
    MyListWidget<MyDirPtr>::initFunction();
}

// Binds the hooks once. Several entry points call this, because building, key handling or initDo
// may come before initFunction.
void MyDirList::ensureDirBound()
{
    if (m_dirBound)
        return;
    m_dirBound = true;
    use_folderPathBuilder = folderPathBuilderFun();
    use_onFolderUpTap = onFolderUpTapFun();
    use_historyInfoPath = historyInfoPathFun();
}

// ---- hooks of the folder list

std::function<QString()> MyDirList::folderPathBuilderFun()
{
    QPointer<MyDirList> self = this;
    return [self]() -> QString {
        if (!self)
            return QString();
        // In path mode the stored path wins; otherwise the path is joined from the names on the
        // stack at the time of the call.
        if (self->folderPath)
            return *self->folderPath;
        return defFolderPathBuilder(self->folderStack);
    };
}

std::function<void()> MyDirList::onFolderUpTapFun()
{
    QPointer<MyDirList> self = this;
    return [self] {
        if (self)
            self->popFolderRoute();
    };
}

std::function<QString()> MyDirList::historyInfoPathFun()
{
    // A given function decides the key of the history row; otherwise the displayed folder path is
    // the key. The builder is looked up at the call, so the order of binding does not matter.
    if (dirOptions.historyInfoPath)
        return dirOptions.historyInfoPath;
    QPointer<MyDirList> self = this;
    return [self]() -> QString { return self && self->use_folderPathBuilder ? self->use_folderPathBuilder() : QString(); };
}

// The second line of a row: the artist for an entry with a song, else the path.
QString MyDirList::getItemInfoCross(const MyDirPtr &node) const
{
    if (node->song)
        return node->song->artist;
    return node->path;
}

// Checked rows are kept as positions. After a sort the same positions would mean other entries, so
// the checks are dropped, and so are the categories made from the old order.
QCoro::Task<> MyDirList::onSortList(MyListSortConfig_c config)
{
    MyDirEntity_c::sortList(typedController->list, config);
    clearSongsCateIndex();
    typedController->checkIndexList.clear();
    typedController->update();
    co_return;
}

// Builds the folder list's own menu rows. Which rows exist is decided here, but each handler looks
// at the list again when tapped, as it may have gone or changed.
QCoro::Task<MyList::MenuRows> MyDirList::dirMenuRows()
{
    MenuRows rows;
    QPointer<MyDirList> self = this;
    if (dirOptions.enableCheck && ListsAsks::enableLanServer()) {
        rows << FolderRows_c::row(u"server"_s, std::nullopt, SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt, [self] {
            if (!self)
                return;
            const auto songs = self->showLoadCheckSongList();
            // The menu closes in both cases; when there are no songs, showLoadCheckSongList has
            // already told the user why.
            MyPopup::closeTop();
            if (!songs)
                return;
            PlaylistEntity_c list = self->createPlaylist();
            list.addSongs(*songs);
            ListsAsks::showLanShare(list, *songs, false);
        }, true, true, false);
    }
    if (dirOptions.listSortId) {
        const int id = *dirOptions.listSortId;
        rows << FolderRows_c::row(std::nullopt, u"sort_alt"_s, u"排序"_s, u"按 名称、时间或大小 重新排序"_s, [self, id] {
            // The lambda captures nothing and takes its values as parameters. Parameters are
            // copied into the coroutine and survive its suspension, while captures would end with
            // the lambda object when this handler returns.
            auto run = [](QPointer<MyDirList> self, int id) -> QCoro::Task<> {
                auto read = MyListSortConfig_c::getListSortConfig(id);
                const MyListSortConfig_c c = co_await std::move(read);
                // The list may have been destroyed while the stored order was being read.
                if (!self)
                    co_return;
                // Without a given set, the sheet offers name, size and the two times.
                const auto enable = self->dirOptions.listSortEnableType.value_or(
                    QSet<SnvLocalFileSortType_e>{SnvLocalFileSortType_e::Name, SnvLocalFileSortType_e::Size,
                                                 SnvLocalFileSortType_e::CreatedTime, SnvLocalFileSortType_e::ChangedTime});
                // This lambda is no coroutine itself: it hands on the task of applySort, which
                // holds its own copies of the values.
                SongBottomSheet::OnSort onSort = [self, id](SnvLocalFileSortType_e type, MySortOrder_e order) -> QCoro::Task<> {
                    return applySort(self, id, MyListSortConfig_c{type, order});
                };
                auto sheet = SongBottomSheet::showSortSongs(onSort, c.order, c.type, enable);
                co_await std::move(sheet);
            };
            snvDetach(run(self, id), "MyDirList.sort");
        });
    }
    if (dirOptions.enableDownload && ListsAsks::canDownload()) {
        rows << FolderRows_c::row(u"download"_s, std::nullopt, SnvLangs::btn_download(), u"下载选中的网络歌曲"_s, [self] {
            if (!self)
                return;
            auto ctrl = self->typedController;
            ctrl->ensureEditOpen();
            // With nothing checked the handler stops after asking for edit mode, so the user can
            // choose rows and tap again.
            if (ctrl->checkIndexList.isEmpty()) {
                MyPopup::showEasyToast(u"请选择要下载的歌曲"_s);
                return;
            }
            QList<SongEntity_c> songs;
            for (int i : ctrl->checkIndexList)
                if (i >= 0 && i < ctrl->list.size()) {
                    const MyDirPtr &n = ctrl->list[i];
                    // Only entries with a song whose first audio comes from a downloadable source
                    // are taken; checked folders add nothing here, even when their songs are
                    // loaded.
                    if (n->song && n->song->firstAudio() && SongEntity_c::canDonwloadSrc(n->song->firstAudio()->type()))
                        songs << *n->song;
                }
            ListsAsks::addDownloadSongList(songs);
        });
    }
    co_return rows;
}

// Stores the order before sorting, so the choice is kept even when the list is gone by then. The
// pointer is passed in rather than using a member call, since the widget may die during the store.
// The top popup is closed in either case.
QCoro::Task<> MyDirList::applySort(QPointer<MyDirList> self, int id, MyListSortConfig_c config)
{
    auto store = MyListSortConfig_c::setListSortConfig(id, config);
    co_await std::move(store);
    if (self) {
        auto sort = self->onSortList(config);
        co_await std::move(sort);
    }
    MyPopup::closeTop();
}

// ---- hooks of the kit

MyListBase::IndexHandler MyDirList::onItemTapFun()
{
    QPointer<MyDirList> self = this;
    return [self](int i) {
        if (!self)
            return;
        const MyDirPtr *n = self->itemAt(i);
        if (!n)
            return;
        // A copy of the shared pointer keeps the node alive even when the handler replaces the
        // rows.
        const MyDirPtr node = *n;
        if (self->dirOptions.onItemTap) {
            self->dirOptions.onItemTap(node, i);
            return;
        }
        // The loader given here loads nothing. A folder whose children are set opens with them;
        // one without opens as an empty list. The stack is copied, so a file plays from the folder
        // that was open at the tap.
        snvDetach(defOnItemTap(self, node, self->typedController, self->folderStack,
                               [](MyDirPtr) -> QCoro::Task<bool> { co_return true; }),
                  "MyDirList.itemTap");
    };
}

// Without a test in the options an empty function is answered, not one that says false for each
// row.
MyListBase::IndexTest MyDirList::selectedFun()
{
    if (!dirOptions.selected)
        return {};
    QPointer<MyDirList> self = this;
    return [self](int i) {
        if (!self)
            return false;
        const MyDirPtr *n = self->itemAt(i);
        return n && self->dirOptions.selected(*n, i);
    };
}

// Three cases in order: the menu from the options with its own state, no menu button at all, or
// the menu that itemMenu builds for the row.
MyListCtrlBtn_c<MyListBase::ItemMenuFun> MyDirList::onItemMenuFun()
{
    if (dirOptions.onItemMenu)
        return MyListCtrlBtn_c<MyListBase::ItemMenuFun>(dirOptions.onItemMenu->state,
                                                        mylist_detail::itemMenuFun<MyDirPtr>(typedController, dirOptions.onItemMenu->fun));
    if (!hasItemMenu())
        return MyListCtrlBtn_c<MyListBase::ItemMenuFun>::hide();
    QPointer<MyDirList> self = this;
    // The captured pointer is used only before the await; afterwards the coroutine needs nothing
    // but the task it holds.
    return MyListCtrlBtn_c<MyListBase::ItemMenuFun>(MyListCtrlBtnState_e::Show,
                                                    [self](int index, QList<MySettingListItemData_c>) -> QCoro::Task<MyItemMenuAnswer_c> {
                                                        const MyDirPtr *n = self ? self->itemAt(index) : nullptr;
                                                        if (!n)
                                                            co_return MyItemMenuAnswer_c{};
                                                        auto menu = self->itemMenu(*n, index);
                                                        co_return co_await std::move(menu);
                                                    });
}

// The base answer is an empty menu; it is reached only when hasItemMenu() says there is one.
QCoro::Task<MyItemMenuAnswer_c> MyDirList::itemMenu(MyDirPtr, int)
{
    co_return MyItemMenuAnswer_c{};
}

MyListCtrlBtn_c<MyList::PositionFun> MyDirList::onPositionTapFun()
{
    return dirOptions.onPositionTap.value_or(MyListCtrlBtn_c<PositionFun>::hide());
}

MyList::MenuTapFun MyDirList::onMenuTapFun()
{
    QPointer<MyDirList> self = this;
    return [self](MenuRows rows, bool) -> QCoro::Task<std::optional<MenuRows>> {
        if (!self)
            co_return std::nullopt;
        auto own = self->dirMenuRows();
        MenuRows mine = co_await std::move(own);
        // The folder rows go before the rows handed in.
        co_return mine + rows;
    };
}

std::function<QString(int)> MyDirList::onRemoveDoItemTipFun()
{
    QPointer<MyDirList> self = this;
    return [self](int i) -> QString {
        const MyDirPtr *n = self ? self->itemAt(i) : nullptr;
        return n ? (*n)->name : QString();
    };
}

MyList::ReflushFun MyDirList::onReflushFun()
{
    // Whether a refresh is offered is decided when this function is asked for, so a later change
    // of enabledFun shows only after the next request.
    if (!dirOptions.onReflush || !dirOptions.onReflush->enabledFun())
        return {};
    auto given = dirOptions.onReflush->fun;
    QPointer<MyDirList> self = this;
    return [self, given]() -> QCoro::Task<bool> {
        auto run = given();
        const bool ok = co_await std::move(run);
        if (ok && self)
            self->clearSongsCateIndex();
        co_return ok;
    };
}

QWidget *MyDirList::buildControlContent()
{
    // In edit mode there is no path bar.
    if (controller->isEdit())
        return nullptr;
    ensureDirBound();
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(int(r(10)), 0, 0, 0);
    h->setSpacing(0);
    // A long path runs around so that its end, the current folder, comes into view.
    auto *t = new MyTextMarquee(use_folderPathBuilder ? use_folderPathBuilder() : QString(), Qt::AlignLeft);
    t->setObjectName(u"folderPath"_s);
    h->addWidget(t, 1);
    w->setObjectName(u"folderPathBar"_s);
    return w;
}

QList<QWidget *> MyDirList::buildBtnLeftCtrlAppend()
{
    // With one folder on the stack there is no parent, so the button is left out; popFolderRoute
    // refuses that case as well.
    if (controller->isEdit() || folderStack.size() <= 1)
        return {};
    ensureDirBound();
    MyBtnParams p;
    p.svgImg = u"folderUp"_s;
    p.shadow = false;
    p.onTap = use_onFolderUpTap;
    auto *b = new MyBtn(p);
    b->setObjectName(u"folderUp"_s);
    return {MyList::buildCtrlBtn(b)};
}

// Shows the line about new songs. A given builder replaces it whole; after that come the option's
// own test, the loading state and the open folder's newSongs, which syncHistoryInfo fills in.
QWidget *MyDirList::buildHeader()
{
    if (dirOptions.headerBuilder)
        return dirOptions.headerBuilder();
    if (dirOptions.onShowNewSongList && !dirOptions.onShowNewSongList->isShow())
        return nullptr;
    if (controller->isAllShimmer)
        return nullptr;
    const MyDirPtr cur = currentFolder();
    // The line is also left out when all songs are new: 12 new of 12 shows nothing, 3 new of 12
    // shows 3.
    if (!cur || !cur->newSongs || cur->newSongs->isEmpty() || (cur->songs && cur->newSongs->size() == cur->songs->size()))
        return nullptr;
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(int(r(50)), int(r(30)), int(r(50)), int(r(30)));
    h->addStretch(1);
    auto *t = new MyTextMain(u"新增歌曲『"_s + QString::number(cur->newSongs->size()) + u"』"_s);
    t->setObjectName(u"newSongsText"_s);
    h->addWidget(t);
    h->addSpacing(int(r(20)));
    h->addWidget(new MySimpleBtn_pointRight);
    h->addStretch(1);
    QPointer<MyDirList> self = this;
    auto *tap = new MyGestureDetector(row, [self] {
        if (self)
            self->onNewSongsTap();
    });
    tap->setObjectName(u"newSongsHeader"_s);
    return tap;
}

// The folder is looked up again at the tap, as the open one may have changed since the header was
// built. A given function receives the list and replaces the standard popup.
void MyDirList::onNewSongsTap()
{
    const MyDirPtr cur = currentFolder();
    if (!cur || !cur->newSongs)
        return;
    if (dirOptions.onShowNewSongList && dirOptions.onShowNewSongList->fun) {
        dirOptions.onShowNewSongList->fun(this);
        return;
    }
    NewSongsOptions_c o;
    o.onConfirm = [] { MyPopup::closeTop(); };
    snvDetach(showNewSongList(*cur->newSongs, typedController, o), "MyDirList.newSongs");
}

QWidget *MyDirList::buildEmpty()
{
    if (dirOptions.emptyBuilder)
        return dirOptions.emptyBuilder();
    ensureDirBound();
    auto *w = new QWidget;
    w->setObjectName(u"dirEmpty"_s);
    w->setMinimumHeight(int(r(400)));
    auto *col = new QVBoxLayout(w);
    col->addStretch(1);
    auto *t = new MyTextCross(SnvLangs::tip_list_empty());
    t->align = Qt::AlignCenter;
    col->addWidget(t);
    // Below the root an empty folder gets its own way up, next to the one in the control bar.
    if (folderStack.size() > 1) {
        MyBtnParams p;
        p.text = u"返回上一级"_s;
        p.shadow = false;
        p.selected = false;
        p.onTap = use_onFolderUpTap;
        auto *b = new MyBtn(p);
        b->setObjectName(u"emptyFolderUp"_s);
        col->addSpacing(int(r(30)));
        col->addWidget(b, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
    return w;
}

// Builds the square at the start of a row or on top of a grid box. Sizes are in design units and
// go through r(); MySongIcon takes the unscaled side. A null answer means no square.
QWidget *MyDirList::buildItemLeading(int index)
{
    const MyDirPtr *p = itemAt(index);
    if (!p)
        return nullptr;
    const MyDirPtr &n = *p;
    const bool grid = controller->useLayoutType() == MyListLayoutType_e::GridBox;
    const double side = grid ? 600 : 160;
    const double radius = grid ? 30 : 25;
    if (n->isFile()) {
        if (!n->song) {
            auto *img = new MySvgImage(u"file"_s, r(side) * 0.7);
            return new MySizedBox(r(side), r(side), img);
        }
        MySongIcon::Options o;
        o.borderRadius = radius;
        // Only lists of fewer than 30 rows ask for their covers to be dropped from the memory
        // cache when a row goes away.
        o.clearMemoryCacheWhenDispose = typedController->list.size() < 30;
        // With covers switched off a row has no square at all, while a grid box, which needs
        // something to fill it, gets the icon with an empty image.
        if (!dirListShowsCovers()) {
            if (!grid)
                return nullptr;
            o.icon = MySrcImage_c();
            return new MySongIcon(*n->song, side, side, o);
        }
        // The node's own image comes first, then the one derived from the song's audio, then an
        // empty image.
        std::optional<MySrcImage_c> icon = n->image;
        if (!icon)
            icon = SongEntity_c::tryGetAudioImageSrc(&*n->song);
        o.icon = icon.value_or(MySrcImage_c());
        auto *w = new MySongIcon(*n->song, side, side, o);
        w->setObjectName(u"dirSongIcon"_s);
        return w;
    }
    // A folder: the folder image on a faint cyan square, with its first song's cover over it.
    auto *box = new DirListFolderBox_c(r(radius));
    box->setObjectName(u"dirFolderIcon"_s);
    box->setFixedSize(int(r(side)), int(r(side)));
    const double inner = r(side) * 0.7;
    auto *folder = new MySvgImage(u"folder"_s, inner, MyBoxFit_e::contain, std::nullopt, box);
    folder->setGeometry(int((r(side) - inner) / 2), int((r(side) - inner) / 2), int(inner), int(inner));
    if (n->songs && !n->songs->isEmpty()) {
        // The cover is half the square. For a row of 160 units it is 80 wide with a corner radius
        // of 8, placed at 48 from the left and 80 - 40 = 40 from the top: centred vertically and a
        // little to the right. It is created after the folder image under the same parent, so it
        // is painted above it.
        const double half = side / 2;
        MySongIcon::Options o;
        o.borderRadius = half / 10;
        o.icon = SongEntity_c::tryGetAudioImageSrc(&n->songs->first()).value_or(MySrcImage_c());
        auto *cover = new MySongIcon(n->songs->first(), half, half, o, box);
        cover->setGeometry(int(r(side) * 0.3), int(r(side) * 0.5 - r(half) / 2), int(r(half)), int(r(half)));
    }
    return box;
}

QWidget *MyDirList::buildItemInfo(int index)
{
    const MyDirPtr *p = itemAt(index);
    if (!p)
        return nullptr;
    const MyDirPtr &n = *p;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(int(r(30)), 0, 0, 0);
    col->setSpacing(0);
    col->addStretch(1);
    auto *name = new MyTextMain(n->name, MyTextStyle::main(std::nullopt, std::nullopt, 400));
    name->setObjectName(u"dirName"_s);
    col->addWidget(name);
    col->addSpacing(int(r(10)));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Shown only when both lists are loaded. With 12 songs among 12 entries the tag reads 12; with
    // 12 songs among 15 entries it reads 12/15.
    if (n->songs && n->children) {
        const QString num = n->songs->size() == n->children->size()
                                ? QString::number(n->songs->size())
                                : QString::number(n->songs->size()) + u"/"_s + QString::number(n->children->size());
        auto *tag = MyTag::leadSvg(u"music"_s, num);
        tag->setObjectName(u"dirSongNum"_s);
        row->addWidget(tag);
    }
    if (n->song && n->song->firstAudio()) {
        const auto *info = n->song->firstAudio()->infoAs<SongAudioSrcInfo_c>();
        // The infoAs result can be null, so it is tested before the hash is asked for.
        if (info && info->hasHash())
            row->addWidget(PlaylistSongs::buildAudioSrcTypeTag(std::nullopt, true));
    }
    auto *cross = new MyTextCross(getItemInfoCross(n));
    cross->setObjectName(u"dirCross"_s);
    row->addWidget(cross, 1);
    col->addLayout(row);
    col->addStretch(1);
    return w;
}

QWidget *MyDirList::buildItemActions(int index)
{
    const MyDirPtr *p = itemAt(index);
    if (!p)
        return nullptr;
    // A copy, because the button's handler below keeps the node beyond this call.
    const MyDirPtr n = *p;
    QWidget *given = dirOptions.itemActions ? dirOptions.itemActions(n, index) : nullptr;
    // The select button needs a handler, a folder and a list that is not in edit mode. In the
    // other cases the given actions stand alone, or null when there are none.
    if (!dirOptions.onSelectDir || controller->isEdit() || !n->isDir())
        return given;
    // Read once while the row is built, so a changed choice shows only when the row is built
    // again.
    const bool on = dirOptions.selected && dirOptions.selected(n, index);
    MyBtnParams bp;
    bp.svgName = on ? u"checkRect_l"_s : u"checkRect_d"_s;
    if (on)
        bp.color = QColor::fromRgba(0xFF66CCFF);
    bp.shadow = false;
    // The handler is copied out of the options, so the button does not depend on this widget being
    // alive.
    auto pick = dirOptions.onSelectDir;
    bp.onTap = [pick, n, index] { pick(n, index); };
    auto *btn = new MyBtn(bp);
    btn->setObjectName(u"selectDir"_s);
    if (!given)
        return btn;
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(btn);
    h->addWidget(given);
    return w;
}

void MyDirList::keyPressEvent(QKeyEvent *e)
{
    // The back key is this list's only while its page is the current one: up one folder, or with
    // one folder left, close the page.
    if ((e->key() == Qt::Key_Back || e->key() == Qt::Key_Backspace) && MyRoute_c::currentRoute() == routeName) {
        if (folderStack.size() > 1) {
            ensureDirBound();
            if (use_onFolderUpTap)
                use_onFolderUpTap();
        } else {
            MyRoute_c::back();
        }
        // An accepted key event is not passed on to the parent widget, so one press goes back only
        // one step.
        e->accept();
        return;
    }
    MyListWidget<MyDirPtr>::keyPressEvent(e);
}

// ---- operations

QCoro::Task<MyDirPtr> MyDirList::initDo(MyDirPtr initEntity)
{
    // Starts the stack afresh with one root, shows its children and syncs its history. Without an
    // entity a nameless root is made around the rows the controller already holds; it has no songs
    // set, so syncHistoryInfo ends early for it.
    ensureDirBound();
    MyDirPtr root = initEntity;
    if (!root) {
        root = MyDirEntity_c::make(QString(), QString(), MyDirType_e::Dir);
        root->children = typedController->list;
    }
    folderStack.clear();
    folderStack.append(root);
    clearSongsCateIndex();
    // Only path mode has a value here; in the other mode it must stay none, or the path builder
    // would switch over.
    if (folderPath)
        folderPath = root->path;
    auto show = updateCtrlList(root->children.value_or(QList<MyDirPtr>()), true);
    co_await std::move(show);
    jumpToPosition(root->scrollOffset.value_or(0));
    co_return root;
}

// Opens a folder on top of the stack. The loader is taken by value because the coroutine it
// returns may read its captures until it has finished, and this frame keeps them alive for that
// time.
QCoro::Task<> MyDirList::pushFolderRoute(MyDirPtr node, Loader loader)
{
    std::shared_ptr<bool> alive = m_alive;
    // The offset has to be saved while the old folder is still last on the stack and before the
    // jump to the top, or the way back would lose its position.
    if (MyDirPtr cur = currentFolder())
        cur->scrollOffset = scrollOffset();
    // Pushed before loading: defLoader compares the top of the stack with the loaded node to learn
    // whether the user is still there.
    folderStack.append(node);
    if (folderPath)
        folderPath = node->path;
    jumpScrollTo(0);
    if (loader) {
        auto load = loader(node);
        const bool ok = co_await std::move(load);
        // With defLoader, false means that the user has moved to another folder meanwhile or that
        // the list is gone. The rows then belong to another folder and must not be overwritten.
        if (!ok || !*alive)
            co_return;
    }
    clearSongsCateIndex();
    // History is synced only for a node that has no newSongs yet, so opening the same node again
    // keeps the first result.
    auto show = updateCtrlList(node->children.value_or(QList<MyDirPtr>()), !node->newSongs);
    co_await std::move(show);
    if (!*alive)
        co_return;
    jumpToPosition(node->scrollOffset.value_or(0));
}

// Goes up one folder; the root is never popped. Children of the parent are shown from memory,
// without a loader and without another history sync.
void MyDirList::popFolderRoute(std::function<void()> onUpdateList)
{
    if (folderStack.size() <= 1)
        return;
    // The folder being left may still be loading, so its placeholder state is ended here.
    typedController->setIsAllShimmer(false, false);
    const MyDirPtr left = folderStack.takeLast();
    const MyDirPtr cur = folderStack.last();
    if (folderPath)
        folderPath = cur->path;
    // Saved in the node that was left, before the jump below changes the offset; opening the same
    // node again returns to it.
    left->scrollOffset = scrollOffset();
    jumpScrollTo(0);
    // Runs when the parent is already on top but its rows are not yet shown, so the callback can
    // still change the parent's children.
    if (onUpdateList)
        onUpdateList();
    clearSongsCateIndex();
    // With history false the coroutine reaches no await, so the rows are in place before the jump
    // is scheduled.
    snvDetach(updateCtrlList(cur->children.value_or(QList<MyDirPtr>()), false), "MyDirList.pop");
    jumpToPosition(cur->scrollOffset.value_or(0));
}

// Replaces the rows first and syncs the history second, so the folder is visible while the
// database is read.
QCoro::Task<> MyDirList::updateCtrlList(QList<MyDirPtr> entries, bool history, bool doUpdate)
{
    typedController->update_list(std::move(entries), doUpdate);
    if (history) {
        auto sync = syncHistoryInfo();
        co_await std::move(sync);
    }
}

// A time for comparing with the history row. File times are in milliseconds and are divided, so
// 5500 becomes 5; the song's own times are taken as they are. The creation time goes before the
// change time, and none means the entry has no part in the comparison.
std::optional<qint64> MyDirList::nodeSongTime(const MyDirEntity_c &n)
{
    if (n.createdTime)
        return *n.createdTime / 1000;
    if (n.changedTime)
        return *n.changedTime / 1000;
    if (n.song) {
        if (n.song->info.created_time)
            return n.song->info.created_time;
        if (n.song->info.lasted_time)
            return n.song->info.lasted_time;
    }
    return std::nullopt;
}

// Works out which songs are new and what to store, without touching the database. Take a stored
// time of 100, written before this run, and songs at 90, 120 and 150. The baseline is 100, the
// last two are new, and the row to write has time 150 and runtimeUseTime 100. A later call in the
// same run, given that row with a changeTime of this run, takes 100 as the baseline again, so the
// same songs remain new.
MyDirList::HistoryStep_c MyDirList::historyStep(std::optional<HistoryInfoEntityDB> row, const QString &path, int type,
                                                qint64 runStartMs, const QList<MyDirPtr> &children)
{
    HistoryStep_c out;
    bool mark = false;
    // No row, or a time below 1, gives no baseline: nothing is reported as new and only the newest
    // time is recorded.
    if (row && row->time >= 1) {
        const qint64 written = row->info.changeTime.value_or(row->info.createdTime.value_or(0));
        // A row last written before this run starts a new comparison: its time is kept aside in
        // runtimeUseTime, and the mark forces a write even when no song is newer. A row written
        // during this run may already hold a raised time, so the value kept aside is used instead.
        if (written < runStartMs) {
            row->runtimeUseTime = row->time;
            out.baseline = row->time;
            mark = true;
        } else {
            out.baseline = row->runtimeUseTime;
        }
    }
    std::optional<qint64> newest;
    for (const MyDirPtr &c : children) {
        if (!c->isFile() || !c->song)
            continue;
        const auto t = nodeSongTime(*c);
        if (!t)
            continue;
        if (!newest || *t > *newest)
            newest = t;
        // Strictly later only: a song with exactly the baseline's time was already counted.
        if (out.baseline && *t > *out.baseline)
            out.newSongs.append(c);
    }
    MyDirEntity_c::sortList(out.newSongs, MyListSortConfig_c{SnvLocalFileSortType_e::CreatedTime, MySortOrder_e::Asc});
    bool timeChanged = false;
    if (newest && (!out.baseline || *newest > *out.baseline)) {
        // With an equal stored time there is nothing to save, which spares a write on repeated
        // visits.
        if (!row || row->time != *newest)
            timeChanged = true;
        if (row)
            row->time = *newest;
    }
    if (mark || timeChanged) {
        // Without a row the mark cannot be set, so the time must have changed and newest has a
        // value here.
        if (!row) {
            out.write = HistoryInfoEntityDB::fromCreate(path, -1, *newest, type);
        } else {
            row->info.updateChangeTime();
            out.write = *row;
        }
    }
    return out;
}

// Reads the history row of the open folder, stores the new songs in the node and writes the row
// back. Path, node and type are taken before the first await, and nothing of the widget is used
// later without the alive check.
QCoro::Task<> MyDirList::syncHistoryInfo()
{
    ensureDirBound();
    std::shared_ptr<bool> alive = m_alive;
    const QString path = use_historyInfoPath ? use_historyInfoPath() : QString();
    const MyDirPtr cur = currentFolder();
    // A folder without loaded songs is skipped, as are lists without a history type or path and a
    // database that is not open.
    if (!dirOptions.historyInfoType || path.isEmpty() || !cur || !cur->songs || cur->songs->isEmpty() || !SnvDataBase::historyInfo)
        co_return;
    const int type = *dirOptions.historyInfoType;
    auto find = HistoryInfoEntityDB::findByTypeAndPath(path, type);
    std::optional<HistoryInfoEntityDB> row = co_await std::move(find);
    const HistoryStep_c step = historyStep(row, path, type, runStartMs(), cur->children.value_or(QList<MyDirPtr>()));
    // The node is held by a shared pointer, so the result is kept even when the user has left the
    // folder or the list is gone.
    cur->newSongs = step.newSongs;
    if (*alive)
        typedController->update();
    if (step.write) {
        // Saved whether or not the list is still alive, since this needs only local values and the
        // static table.
        auto save = SnvDataBase::historyInfo->set(*step.write);
        co_await std::move(save);
    }
}

// Restores a saved offset 50 ms later, when the new rows can have been laid out. Zero or less is
// ignored, so the list stays where it is.
void MyDirList::jumpToPosition(double offset)
{
    if (offset <= 0)
        return;
    QPointer<MyDirList> self = this;
    m_timers.push_back(LoopClock_c::current().startTimer(50ms, [self, offset] {
        if (self)
            self->jumpScrollTo(offset);
    }));
}

void MyDirList::clearSongsCateIndex()
{
    // Set only when there is something to drop, so the watcher does not rebuild the bar for
    // nothing.
    if (songsCate.value())
        songsCate.setValue(std::nullopt);
}

// ---- index bar

const MyDirList::DirCategories &MyDirList::ensureSongsCate()
{
    // Categories are made on demand from the names and kept until the rows change. Setting them
    // triggers the watcher and thereby a new bar. The reference answered is good only until the
    // value is set again.
    if (!songsCate.value())
        songsCate.setValue(MyIndexBar::s_createTagListByWord<MyDirPtr>(typedController->list, [](const MyDirPtr &n) { return n->name; }));
    return *songsCate.value();
}

std::optional<int> MyDirList::focusNode(const MyDirPtr &node, bool play)
{
    if (!node)
        return std::nullopt;
    // An entry with a song is found by the song's sid, one without by its name; the first match
    // wins.
    const std::optional<qint64> sid = node->song ? std::optional<qint64>(node->song->sid) : std::nullopt;
    const QString name = node->name;
    const auto index = typedController->scrollToFirstWhen(
        [sid, name](const MyDirPtr &n, int) { return sid ? (n->song && n->song->sid == *sid) : n->name == name; },
        MyAnimationUseType_e::Disable).index;
    // Playing is a delayed tap on the row found, so it takes the same path as a tap by the user,
    // including a handler from the options.
    if (play && index) {
        QPointer<MyDirList> self = this;
        const int i = *index;
        m_timers.push_back(LoopClock_c::current().startTimer(500ms, [self, i] {
            if (!self)
                return;
            if (auto tap = self->onItemTapFun())
                tap(i);
        }));
    }
    return index;
}

void MyDirList::rebuildBar()
{
    // The old bar may be the caller: its request for categories sets songsCate, whose watcher
    // leads here. Deleting it at once would destroy it in the middle of its own call, so deletion
    // waits for the event loop.
    if (m_bar)
        m_bar->deleteLater();
    QPointer<MyDirList> self = this;
    MyIndexBarCategorize<MyDirPtr>::Params p;
    p.controller = typedController;
    p.categories = songsCate.value();
    p.onEnsureCategories = [self] {
        if (self)
            self->ensureSongsCate();
    };
    p.onFocusItem = [self](const MyDirPtr &node, bool play) -> std::optional<int> {
        return self ? self->focusNode(node, play) : std::nullopt;
    };
    p.onSearch = createOnSearchPopup();
    p.itemTipName = [](const MyDirPtr &n) { return n->name; };
    p.itemTexts = [](const MyDirPtr &n) {
        return QPair<QString, std::optional<QString>>(n->name, n->song ? std::optional<QString>(n->song->artist) : std::nullopt);
    };
    p.actionIcon = u"playMedia"_s;
    m_bar = MyIndexBarCategorize<MyDirPtr>::build(p);
    // Setting a parent hides a widget in Qt, hence the explicit show below. The raise then keeps
    // the bar above the list's viewport.
    m_bar->setParent(this);
    m_bar->setObjectName(u"dirIndexBar"_s);
    placeBar();
    m_bar->show();
    m_bar->raise();
}

void MyDirList::placeBar()
{
    if (!m_bar)
        return;
    // The viewport's geometry is in this widget's coordinates, as is the bar's, its child.
    // QRect::right() is the last column inside, hence the + 1: a viewport 400 wide at 0 has
    // right() 399, so a bar 50 wide starts at 350 and covers up to 399.
    const QRect vp = viewport()->geometry();
    const int w = m_bar->width() > 0 ? m_bar->width() : int(r(50));
    m_bar->setGeometry(vp.right() - w + 1, vp.top(), w, vp.height());
}

void MyDirList::resizeEvent(QResizeEvent *e)
{
    MyListWidget<MyDirPtr>::resizeEvent(e);
    placeBar();
    if (m_bar)
        m_bar->raise();
}

void MyDirList::showEvent(QShowEvent *e)
{
    MyListWidget<MyDirPtr>::showEvent(e);
    // Built on the first show: the subclasses' search action is known by then.
    if (!m_barStarted) {
        m_barStarted = true;
        // The page is current when it first shows (a page is built before its route is).
        routeName = MyRoute_c::currentRoute();
        rebuildBar();
    }
    placeBar();
}

// The songs of the checked rows in the order of the checked indexes. None means the user has
// already been told by a toast, so callers just stop.
std::optional<QList<SongEntity_c>> MyDirList::showLoadCheckSongList()
{
    auto ctrl = typedController;
    ctrl->ensureEditOpen();
    if (ctrl->checkIndexList.isEmpty()) {
        MyPopup::showEasyToast(u"请选择歌曲或文件夹"_s);
        return std::nullopt;
    }
    QList<SongEntity_c> out;
    for (int i : ctrl->checkIndexList) {
        if (i < 0 || i >= ctrl->list.size())
            continue;
        const MyDirPtr &n = ctrl->list[i];
        // An entry's own song goes before its song list. A folder gives only its direct songs,
        // without those of its sub-folders, unlike getAllChildSongs.
        if (n->song)
            out << *n->song;
        else if (n->songs)
            out += *n->songs;
    }
    if (out.isEmpty()) {
        MyPopup::showEasyToast(u"选择的内容中没有歌曲"_s);
        return std::nullopt;
    }
    return out;
}

// ---- statics

std::optional<MySettingListItemData_c> MyDirList::createItemMenu_lanShare(MyDirPtr node, LanSharePlaylistMaker maker)
{
    // No menu row is offered when sharing is off or when the node is a file without a song.
    if (!node || !ListsAsks::enableLanServer())
        return std::nullopt;
    const bool dir = node->isDir();
    if (!dir && !node->song)
        return std::nullopt;
    return FolderRows_c::row(u"server"_s, std::nullopt, SnvLangs::plugin_lanServer_shareToOtherDevice(), std::nullopt, [node, maker, dir] {
        // The values are passed as parameters, so the detached coroutine owns them after the menu
        // and its handler are gone.
        snvDetach([](MyDirPtr node, LanSharePlaylistMaker maker, bool dir) -> QCoro::Task<> {
            std::optional<PlaylistEntity_c> list;
            if (maker) {
                // The maker gets the folder itself, but null for a file; the file's song is added
                // separately below.
                auto make = maker(dir ? node : nullptr);
                list = co_await std::move(make);
            }
            QList<SongEntity_c> songs;
            if (!dir && node->song)
                songs << *node->song;
            // A folder without a maker yields neither a list nor songs, and then nothing is
            // opened.
            if (list || !songs.isEmpty())
                ListsAsks::showLanShare(list, songs, true);
        }(node, maker, dir), "MyDirList.lanShare");
    });
}

// Each name is followed by a slash, the last one too: Music and Rock give Music/Rock/, and a
// single nameless root gives just a slash.
QString MyDirList::defFolderPathBuilder(const QList<MyDirPtr> &stack)
{
    QString out;
    for (const MyDirPtr &n : stack)
        out += n->name + u"/"_s;
    return out;
}

// Wraps a source so that it runs only for folders without children, shows placeholders meanwhile
// and answers whether the folder is still the open one.
MyDirList::Loader MyDirList::defLoader(QPointer<MyDirList> list, Loader source)
{
    return [list, source](MyDirPtr node) -> QCoro::Task<bool> {
        if (node->children)
            co_return true;
        if (!list)
            co_return false;
        // The shared controller is held separately, so the placeholders can be ended even when the
        // list is destroyed during loading.
        auto ctrl = list->typedController;
        ctrl->setIsAllShimmer(true);
        if (source) {
            auto load = source(node);
            // The source's own answer is not used: after a failed load a folder still on top opens
            // with whatever children it has, perhaps none.
            co_await std::move(load);
        }
        // Compared by path with the top of the stack: the user may have gone up or deeper while
        // the source was running.
        const bool still = list && !list->folderStack.isEmpty() && list->folderStack.last()->path == node->path;
        // Placeholders end in both cases. The second argument is true only when pushFolderRoute
        // will not put new rows in afterwards.
        ctrl->setIsAllShimmer(false, !still);
        co_return still;
    };
}

// The standard tap: a file plays, a folder opens. In edit mode, or without a song, a tap on a file
// does nothing here.
QCoro::Task<> MyDirList::defOnItemTap(QPointer<MyDirList> list, MyDirPtr node, MyDirCtrlPtr ctrl, QList<MyDirPtr> stack, Loader loader)
{
    if (node->isFile()) {
        if (!node->song || ctrl->isEdit())
            co_return;
        PlaylistStore *store = PlaylistStore::to();
        if (!store)
            co_return;
        // The playlist is made from the folder on top of the stack, so the tapped song plays among
        // its neighbours.
        auto play = store->play_ssong(s_createPlaylist(stack), *node->song, true);
        const bool ok = co_await std::move(play);
        ctrl->update();
        // The cast gives null for no store or one of another type, and then the player page is not
        // opened.
        const auto *settings = qobject_cast<SettingStore *>(MySettingStoreBase::current());
        if (ok && settings && settings->autoIntoMusicWarp)
            snvDetach(MyRoute_c::toNamedRaw(u"/musicWarp"_s), "MyDirList.toMusicWarp");
        co_return;
    }
    if (!list)
        co_return;
    auto push = list->pushFolderRoute(node, defLoader(list, loader));
    co_await std::move(push);
}

void MyDirList::defOnPositionTap(const MyDirCtrlPtr &ctrl)
{
    const PlaylistStore *store = PlaylistStore::to();
    if (!store)
        return;
    // The sid is copied, so the search does not depend on the store; rows without a song never
    // match.
    const qint64 sid = store->currentSong.value().sid;
    ctrl->scrollToFirstWhen([sid](const MyDirPtr &n, int) { return n->song && n->song->sid == sid; });
}

PlaylistEntity_c MyDirList::s_createPlaylist(const QList<MyDirPtr> &nodes)
{
    PlaylistEntity_c list = PlaylistPid_e::createPlaylist_ExternalFolder();
    // The last node is the open folder. Songs that were never loaded are passed on as none, which
    // differs from a loaded but empty list.
    if (!nodes.isEmpty() && nodes.last()->songs)
        list.setSongs(*nodes.last()->songs);
    else
        list.setSongs(std::nullopt);
    return list;
}
