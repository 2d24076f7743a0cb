/*
 * Shows the local library as one song list or grouped by folder, artist or album, and lets the
 * user put songs or whole groups on the ignore list. build() makes the page and ties a
 * LocalSongsPage state object to it; the page's layout asks that object for a selector and a
 * holder, and showList() moves the current view into the newest holder. A choice in the selector
 * goes through switchTo(), which stores it, starts the grouping coroutine and shows the view. Each
 * grouped view has a controller whose list is shared: initCategorayRoot() fills it, ignore() edits
 * it. The loading coroutines keep a copy of m_alive and test it after a wait before they touch the
 * page again.
 */
#include "librarypages/local_songs_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "core/text/string_util.h"
#include "kit/content_blocks.h"
#include "kit/design_units.h"
#include "kit/layout_views.h"
#include "kit/list/list_widget.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "librarypages/page_bits.h"
#include "lists/my_song_icon.h"
#include "lists/playlist_local_songs.h"
#include "shell/page_views.h"
#include "shell/setting_store.h"

#include <QCollator>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using LocalGroupCtrl = MyListController<LocalSongsGroup_c>;

// Gives the source of the first audio entry. Without audio the text is empty, and ignore() then
// records no path.
QString localSongPathOf(const SongEntity_c &song) { return song.audio.isEmpty() ? QString() : song.audio.first().src; }

// Songs has no index and gives null, just as a missing store does; initCategorayRoot() stops on
// either.
SnvSongsCategory_c *localIndexOf(PlaylistStore *store, LocalShowType_e type)
{
    if (!store)
        return nullptr;
    switch (type) {
    case LocalShowType_e::Folders:
        return &store->cateFloders;
    case LocalShowType_e::Aritsts:
        return &store->cateArtists;
    case LocalShowType_e::Album:
        return &store->cateAlbums;
    case LocalShowType_e::Songs:
        break;
    }
    return nullptr;
}

// Numbers inside names compare by value, so "CD 2" comes before "CD 10", and letter case is
// ignored. The sort is stable: names that compare equal keep the order they had in the index.
void localSortGroupsByName(QList<LocalSongsGroup_c> &groups)
{
    QCollator c;
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(groups.begin(), groups.end(),
                     [&c](const LocalSongsGroup_c &a, const LocalSongsGroup_c &b) { return c.compare(a.name, b.name) < 0; });
}

// The songs of one group in a sheet; removing one ignores it.
QCoro::Task<> localShowGroupSongs(QPointer<LocalSongsPage> page, LocalShowType_e type, int groupIndex, LocalSongsGroup_c group)
{
    // The sheet works on its own copies of the group's songs, in the playlist and in the
    // controller, so a removal has to be made in the page's group and in the sheet.
    auto list = std::make_shared<PlaylistEntity_c>(PlaylistPid_e::createPlaylist_Temp());
    list->name = group.name;
    list->setSongs(group.songs);
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::ListBox;
    auto ctrl = SongListCtrl::make(group.songs, co, PlaylistSongs::initControllerWorker());
    ctrl->initialize();
    PlaylistSongsOptions_c o;
    o.enableDrop = false;
    o.removeTipTitle = type == LocalShowType_e::Folders ? u"忽略扫描"_s : u"忽略选中项"_s;
    o.onItemRemoveDo = [page, type, groupIndex](SongListCtrlPtr c, SongEntity_c, int index) -> QCoro::Task<bool> {
        if (!page)
            co_return false;
        auto ignoring = page->ignore(type, {{groupIndex, index}});
        // Captures live in the closure and not in the coroutine's frame; after this wait only the
        // parameters c and index are used.
        co_await std::move(ignoring);
        if (index >= 0 && index < c->list.size()) {
            // Mirrors the takeAt() in ignore(). With five songs and index 2 removed, the old song
            // 3 becomes song 2 in both lists, so the next index sent from the sheet still names
            // the same song in the page's group.
            c->list.removeAt(index);
            c->update();
        }
        co_return false;
    };
    auto body = [ctrl, list, o]() -> QWidget * {
        auto *view = new PlaylistSongs(ctrl, [list] { return *list; }, o);
        view->setObjectName(u"localGroupSongs"_s);
        view->setMinimumHeight(int(r(1200)));
        return view;
    };
    auto sheet = MyPopup::showBottomSheet(body, group.name);
    co_await std::move(sheet);
}

// The maker is shared by all pages. As a static inside the function it is created at the first
// call, so it can be set before a page exists.
LocalSongsPage::GroupListMaker &localGroupListMaker()
{
    static LocalSongsPage::GroupListMaker maker;
    return maker;
}

int localFindGroup(const QList<LocalSongsGroup_c> &groups, const QString &path)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].path == path)
            return i;
    return -1;
}

// An entry with the same sid and audio wins over one with just the same audio. With (sid 4, X) and
// (sid 7, X) in the list, asking for (7, X) gives index 1, while (9, X) has no exact match and
// falls back to index 0.
int localFindSong(const QList<SongEntity_c> &songs, const SongEntity_c &song)
{
    for (int i = 0; i < songs.size(); ++i)
        if (songs[i].sid == song.sid && songs[i].audio == song.audio)
            return i;
    for (int i = 0; i < songs.size(); ++i)
        if (songs[i].audio == song.audio)
            return i;
    return -1;
}

} // namespace

// The flag is cleared first, so a coroutine that wakes up later sees that the page is gone.
LocalSongsPage::~LocalSongsPage()
{
    *m_alive = false;
    // The views not on screen are kept aside without a parent.
    if (m_songs && !m_songs->parent())
        delete m_songs.data();
    // A view that sits in a holder has a parent, which deletes it; deleting it here too would be
    // wrong, hence the test.
    for (GroupList_c &g : m_groupLists)
        if (g.view && !g.view->parent())
            delete g.view.data();
}

// Affects lists made from now on, since groupListOf() keeps a view it already holds. An empty
// maker leads back to the built-in list.
void LocalSongsPage::setGroupListMaker(GroupListMaker maker) { localGroupListMaker() = std::move(maker); }

QWidget *LocalSongsPage::shownList() const { return m_shown; }

// Finds the state object that build() made a child of the page; the result is null for a null page
// or for one without such a child.
LocalSongsPage *LocalSongsPage::of(QWidget *page) { return page ? page->findChild<LocalSongsPage *>() : nullptr; }

QString LocalSongsPage::label(LocalShowType_e type)
{
    switch (type) {
    case LocalShowType_e::Songs:
        return u"歌曲"_s;
    case LocalShowType_e::Folders:
        return u"目录"_s;
    case LocalShowType_e::Aritsts:
        return u"歌手"_s;
    case LocalShowType_e::Album:
        return u"专辑"_s;
    }
    return QString();
}

QString LocalSongsPage::folderShowName(const QString &key) { return StringUtilzq_c::getFileName(key, true); }

// Turns an index into named and sorted groups, one for each key. The callbacks are optional:
// without onSortSonglist the songs keep the order of the index. index and library are references
// used across a wait, so they must live until the task ends; initCategorayRoot() passes members of
// the store.
QCoro::Task<QList<LocalSongsGroup_c>> LocalSongsPage::initRootDir(SnvSongsCategory_c &index, const QList<SongEntity_c> &library,
                                                                  std::function<void(QList<LocalSongsGroup_c> &)> onSortDirList,
                                                                  std::function<void(QList<SongEntity_c> &)> onSortSonglist,
                                                                  std::function<std::optional<QString>(const QString &)> onSplitName)
{
    // A loaded index is used as it stands, even if the library has changed since. That is why
    // ignore() has to call clearLoad() after its removals.
    if (!index.hasLoad()) {
        auto loading = index.loadFloders(library);
        co_await std::move(loading);
    }
    QList<LocalSongsGroup_c> groups;
    for (const auto &[key, songs] : index.floderSongs.entries()) {
        LocalSongsGroup_c g;
        g.path = key;
        const std::optional<QString> split = onSplitName ? onSplitName(key) : std::nullopt;
        // A callback that gives nothing or an empty text leaves the name to getFileName(). Only
        // the folder view passes a callback, so artists and albums take this second way.
        g.name = split && !split->isEmpty() ? *split : StringUtilzq_c::getFileName(key);
        // The group has its own list, so sorting it here and taking songs out in ignore() leave
        // the index unchanged.
        g.songs = songs.toList();
        if (onSortSonglist)
            onSortSonglist(g.songs);
        groups << g;
    }
    if (onSortDirList)
        onSortDirList(groups);
    else
        localSortGroupsByName(groups);
    co_return groups;
}

QWidget *LocalSongsPage::build(QWidget *parent)
{
    auto *state = new LocalSongsPage();
    // The page keeps the builders below and calls them when it needs a layout, so they hold the
    // state weakly and return an empty widget once it is gone.
    QPointer<LocalSongsPage> self(state);
    auto holder = [self]() -> QWidget * {
        auto *h = new QWidget();
        h->setObjectName(u"localSongsHolder"_s);
        auto *lay = new QVBoxLayout(h);
        lay->setContentsMargins(0, 0, 0, 0);
        if (self) {
            // The holder must be recorded before showList() runs, because that fills the last one
            // in m_holders.
            self->m_holders << QPointer<QWidget>(h);
            self->showList();
        }
        return h;
    };
    auto tip = [self](bool lines) -> QWidget * { return self ? self->buildTip(lines) : new QWidget(); };
    MyPageBaseVHParams_c p;
    p.title = SnvLangs::plugin_localSongs();
    const double width = MyScreen_c::windowSize().width();
    // The share of the width that r(400) takes, kept between 0.1 and 0.5. If r(400) comes to 400,
    // a window 1600 wide gives 0.25, and one 600 wide gives 0.67, cut to 0.5. A width of 0 would
    // divide by zero, so 0.3 is used instead.
    p.bodyRatio = width > 0 ? std::clamp(r(400) / width, 0.1, 0.5) : 0.3;
    p.columnBody = [tip, holder]() -> QWidget * {
        auto *w = new QWidget();
        auto *lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(tip(true));
        lay->addWidget(holder(), 1);
        return w;
    };
    p.rowBody = [tip]() -> QWidget * { return lpScrollColumn({tip(false)}); };
    p.rowSBody = [holder]() -> QWidget * { return holder(); };
    auto *page = new MyPageBaseVH(std::move(p), parent);
    page->setObjectName(u"LocalSongsPage"_s);
    // The page now owns the state and deletes it along with itself; of() relies on this link as
    // well.
    state->setParent(page);
    snvDetach(state->initContentType(), "LocalSongsPage.init");
    return page;
}

PlaylistLocalSongs *LocalSongsPage::songsView()
{
    // Made when first needed and then reused, so switching to a grouped view and back brings the
    // same list with its controller.
    if (!m_songs) {
        // The layout follows the window's width: a narrow window lists its songs in rows.
        m_songs = new PlaylistLocalSongs(PlaylistLocalSongsOptions_c{});
        m_songs->setObjectName(u"localSongsList"_s);
    }
    return m_songs;
}

bool LocalSongsPage::canGroup() const
{
    PlaylistStore *store = PlaylistStore::to();
    return store && !store->isLoadingLocalSongs.value();
}

// Restores the view chosen last time. It polls until the store exists, its songs are available and
// no scan is running, because switchTo() would refuse a grouped view before that. With an empty
// library it ends without reading the setting.
QCoro::Task<> LocalSongsPage::initContentType()
{
    // The copy in the coroutine's frame keeps the flag readable after the page has been deleted;
    // reading m_alive itself would then touch a dead object.
    std::shared_ptr<bool> alive = m_alive;
    for (;;) {
        PlaylistStore *store = PlaylistStore::to();
        if (store && store->localSongs.songAvailable && canGroup())
            break;
        co_await LoopSleep_c(300ms);
        if (!*alive)
            co_return;
    }
    // Not null: the loop ends only with a store, and nothing is awaited in between.
    PlaylistStore *store = PlaylistStore::to();
    if (store->localSongs.song.isEmpty())
        co_return;
    auto reading = AppHooks_c::current().readSettingRow(rowShowType);
    const std::optional<QString> row = co_await std::move(reading);
    if (!*alive || !row)
        co_return;
    // The row holds int(type) as text, written by switchTo(). Text that is not a number becomes 0
    // and, like other unknown values, leaves the view as it is.
    switch (row->toInt()) {
    case 1: {
        co_await LoopSleep_c(400ms);
        if (!*alive)
            co_return;
        const bool autoScroll = MyStore::isRegistered<SettingStore>() && SettingStore::to().autoScrollToCurrentPlaySong;
        PlaylistStore *s = PlaylistStore::to();
        // Scrolling makes sense only while the local list is the one being played; the current
        // song of another list need not be in this view. m_songs is still null if no holder has
        // asked for the song list.
        if (autoScroll && s && m_songs && s->currentList.value().pid == s->localSongs.pid)
            PlaylistSongs::s_scrollToItem(m_songs->songCtrl(), s->currentSong.value());
        break;
    }
    case 2:
        clickToFolders();
        break;
    case 3:
        clickToArtist();
        break;
    case 4:
        clickToAlbum();
        break;
    default:
        break;
    }
}

// Songs needs no index, so it passes during a scan and even when it is already on screen. A
// grouped view is turned down while canGroup() is false, and choosing the one already shown does
// nothing, so it does not regroup.
void LocalSongsPage::switchTo(LocalShowType_e type, bool store)
{
    if (type != LocalShowType_e::Songs) {
        if (!canGroup()) {
            AppHooks_c::current().showEasyToast(u"请等待扫描本地歌曲完成..."_s);
            return;
        }
        if (m_type == type)
            return;
    }
    // Set before the selectors and the list are rebuilt, since fillTip() and buildList() read the
    // type from here.
    m_type = type;
    if (store)
        snvDetach(AppHooks_c::current().writeSettingRow(rowShowType, QString::number(int(type))), "LocalSongsPage.store");
    if (type != LocalShowType_e::Songs) {
        // The controller exists before the list is shown; the groups follow.
        makeCtrl(type);
        // A QCoro task runs at once up to its first real wait. With a loaded index the groups can
        // therefore be in the controller before showList() below builds the view; otherwise the
        // view starts in its loading state and is filled later.
        snvDetach(initCategorayRoot(type), "LocalSongsPage.groups");
    }
    // The selectors follow a switch made by code (the restored view, a refused switch).
    for (const QPointer<QWidget> &t : std::as_const(m_tips))
        if (t)
            QTimer::singleShot(0, t.data(), [self = QPointer<LocalSongsPage>(this), t] {
                // This runs on a later turn of the event loop, because the switch may come from a
                // callback of the very selector that fillTip() replaces. The timer is tied to the
                // holder and not to this object, so self needs its own test.
                if (self && t)
                    self->fillTip(t);
            });
    showList();
}

void LocalSongsPage::clickToSongs() { switchTo(LocalShowType_e::Songs, true); }
void LocalSongsPage::clickToFolders() { switchTo(LocalShowType_e::Folders, true); }
void LocalSongsPage::clickToArtist() { switchTo(LocalShowType_e::Aritsts, true); }
void LocalSongsPage::clickToAlbum() { switchTo(LocalShowType_e::Album, true); }

// Makes the controller once, with an empty list; later calls return the same one, so the views,
// the grouping and ignore() all work on one list.
std::shared_ptr<LocalGroupCtrl> LocalSongsPage::makeCtrl(LocalShowType_e type)
{
    auto &ctrl = ctrlOf(type);
    if (!ctrl) {
        MyListControllerOptions_c co;
        co.layoutType = MyListLayoutType_e::Auto;
        ctrl = LocalGroupCtrl::make({}, co);
        ctrl->initialize();
    }
    return ctrl;
}

// Returns the member itself so that makeCtrl() can fill it. Songs would fall into the default and
// get the album controller, so callers have to rule it out themselves.
std::shared_ptr<LocalGroupCtrl> &LocalSongsPage::ctrlOf(LocalShowType_e type)
{
    switch (type) {
    case LocalShowType_e::Folders:
        return m_foldersCtrl;
    case LocalShowType_e::Aritsts:
        return m_artistCtrl;
    default:
        return m_albumCtrl;
    }
}

// Fills the controller of a grouped view in two steps: the groups it has now are marked as
// loading, then the new ones replace them.
QCoro::Task<> LocalSongsPage::initCategorayRoot(LocalShowType_e type)
{
    std::shared_ptr<bool> alive = m_alive;
    PlaylistStore *store = PlaylistStore::to();
    SnvSongsCategory_c *index = localIndexOf(store, type);
    // This also covers a missing store, so store can be used below without another test.
    if (!index)
        co_return;
    auto ctrl = makeCtrl(type);
    ctrl->setIsAllShimmer(true);
    // reopen comes from an installed maker, whose list is handed its groups directly. The built-in
    // list has none, as it works on the controller.
    if (m_groupLists[int(type)].reopen)
        m_groupLists[int(type)].reopen(ctrl->list, true);
    std::function<void(QList<SongEntity_c> &)> sortSongs;
    std::function<std::optional<QString>(const QString &)> split;
    // Songs of an album follow their track ids; in folders and under artists they are sorted by
    // name, ascending.
    if (type == LocalShowType_e::Album) {
        sortSongs = [](QList<SongEntity_c> &songs) { songs = SongEntity_c::sortByTrackId(songs); };
    } else {
        sortSongs = [](QList<SongEntity_c> &songs) {
            PlaylistStore::sortSongs(songs, SnvLocalFileSortType_e::Name, MySortOrder_e::Asc);
        };
    }
    if (type == LocalShowType_e::Folders)
        split = [](const QString &key) -> std::optional<QString> { return folderShowName(key); };
    // Counted before the wait, so buildCount() includes a build that is still running.
    ++m_builds[int(type)];
    auto building = initRootDir(*index, store->localSongs.song, {}, sortSongs, split);
    const QList<LocalSongsGroup_c> groups = co_await std::move(building);
    if (!*alive)
        co_return;
    // groupListArgs() passes this flag on as loading, so it has to be down before a list is made
    // from the finished groups.
    ctrl->isAllShimmer = false;
    ctrl->update_list(groups);
    if (m_groupLists[int(type)].reopen)
        m_groupLists[int(type)].reopen(groups, false);
}

QList<LocalSongsGroup_c> LocalSongsPage::groups(LocalShowType_e type) const
{
    if (type == LocalShowType_e::Songs)
        return {};
    // ctrlOf() is not const because it hands out the member for writing; here it is only read. A
    // type that has no controller yet gives an empty list.
    auto &ctrl = const_cast<LocalSongsPage *>(this)->ctrlOf(type);
    return ctrl ? ctrl->list : QList<LocalSongsGroup_c>();
}

int LocalSongsPage::buildCount(LocalShowType_e type) const { return m_builds[int(type)]; }

// Each pair is a group index and a song index, where a song index of -1 means the whole group. The
// songs leave the controller's groups and the library, and their paths go to the ignore list. A
// pair must not occur twice: a second (1, -1) would remove the group that has moved up to position
// 1.
QCoro::Task<MyListCtrlBehavior_e> LocalSongsPage::ignore(LocalShowType_e type, QList<std::pair<int, int>> picked)
{
    PlaylistStore *store = PlaylistStore::to();
    auto &ctrl = ctrlOf(type);
    if (!store || !ctrl || type == LocalShowType_e::Songs)
        co_return MyListCtrlBehavior_e::None;
    std::sort(picked.begin(), picked.end());
    auto ignorePath = [store](const QString &path) {
        if (!path.isEmpty())
            SnvLocalFileFinder_c::setPath(store->localSongsConfig.ignorePaths, path);
    };
    // Artists and albums record the path of each song. For folders that is left to the loop below:
    // a single song adds its own path, while a whole folder adds only the folder's path.
    auto ignoreSong = [store, type, &ignorePath](const SongEntity_c &song) {
        if (type != LocalShowType_e::Folders)
            ignorePath(localSongPathOf(song));
        store->localSongs.removeFirstSongByAudio(song.audio);
    };
    // Going from the highest pair down keeps the remaining indexes valid. (0, 3), (2, -1), (0, 1)
    // sort to (0, 1), (0, 3), (2, -1); group 2 goes first, then song 3 and song 1 of group 0. As
    // -1 sorts before real song indexes, picked songs of a group are handled before the group
    // itself.
    for (int k = int(picked.size()) - 1; k >= 0; --k) {
        const auto [g, si] = picked[k];
        if (g < 0 || g >= ctrl->list.size())
            continue;
        LocalSongsGroup_c &group = ctrl->list[g];
        if (si >= 0) {
            if (si >= group.songs.size())
                continue;
            const SongEntity_c song = group.songs.takeAt(si);
            ignoreSong(song);
            if (type == LocalShowType_e::Folders)
                ignorePath(localSongPathOf(song));
            // A group that loses its last song this way stays in the list with 0 songs, which is
            // why itemLeading tests for an empty group.
            continue;
        }
        for (int i = int(group.songs.size()) - 1; i >= 0; --i)
            ignoreSong(group.songs[i]);
        if (type == LocalShowType_e::Folders)
            ignorePath(group.path);
        ctrl->list.removeAt(g);
    }
    // The checks are stored as positions, which no longer fit once groups have been removed.
    ctrl->checkIndexList.clear();
    store->saveLocalSongsConfig();
    // The song view has a controller of its own and would go on showing the ignored songs without
    // this.
    if (m_songs)
        m_songs->songCtrl()->update_list(store->localSongs.song);
    auto saving = store->saveLocalSonglist();
    co_await std::move(saving);
    // All three indexes cover the same library, so a removal in one view makes the other two stale
    // as well; the next initRootDir() then loads them anew.
    store->cateFloders.clearLoad();
    store->cateArtists.clearLoad();
    store->cateAlbums.clearLoad();
    ctrl->update();
    co_return MyListCtrlBehavior_e::SaveAndUpdate;
}

// Finds the picked groups and songs in the controller's present list by path and content, then
// lets ignore() work with the indexes. Picks that are no longer there are dropped.
QCoro::Task<MyListCtrlBehavior_e> LocalSongsPage::ignorePicks(LocalShowType_e type, QList<LocalIgnorePick_c> picks)
{
    auto &ctrl = ctrlOf(type);
    if (!ctrl || type == LocalShowType_e::Songs)
        co_return MyListCtrlBehavior_e::None;
    QList<std::pair<int, int>> picked;
    for (const LocalIgnorePick_c &p : std::as_const(picks)) {
        const int g = localFindGroup(ctrl->list, p.groupPath);
        if (g < 0)
            continue;
        const int si = p.song ? localFindSong(ctrl->list[g].songs, *p.song) : -1;
        // Without this test a song that was not found would go on as -1, and ignore() would take
        // that for the whole group.
        if (p.song && si < 0)
            continue;
        // Keeps the pairs unique, as ignore() requires: (0, 3) given twice would also take the
        // song that slides into position 3.
        if (!picked.contains(std::make_pair(g, si)))
            picked << std::make_pair(g, si);
    }
    auto ignoring = ignore(type, picked);
    co_return co_await std::move(ignoring);
}

QWidget *LocalSongsPage::buildTip(bool lines)
{
    auto *holder = new QWidget();
    holder->setObjectName(u"localShowTypes"_s);
    // The form is stored on the widget because fillTip() runs again after each switch and must
    // rebuild the selector in the same form.
    holder->setProperty("localTipLines", lines);
    auto *lay = new QVBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    m_tips << QPointer<QWidget>(holder);
    fillTip(holder);
    return holder;
}

void LocalSongsPage::fillTip(QWidget *holder)
{
    // takeAt() hands over just the layout item, which is deleted here. The widget in it still
    // belongs to the holder, so it has to be removed separately or the old selector would stay
    // beside the new one.
    while (QLayoutItem *it = holder->layout()->takeAt(0)) {
        if (QWidget *w = it->widget())
            w->deleteLater();
        delete it;
    }
    QPointer<LocalSongsPage> self(this);
    QWidget *sel = MyAdaptSelectText<LocalShowType_e>::build(
        holder->property("localTipLines").toBool(),
        {LocalShowType_e::Songs, LocalShowType_e::Folders, LocalShowType_e::Aritsts, LocalShowType_e::Album},
        [self](LocalShowType_e t) {
            if (!self)
                return;
            switch (t) {
            case LocalShowType_e::Songs:
                self->clickToSongs();
                break;
            case LocalShowType_e::Folders:
                self->clickToFolders();
                break;
            case LocalShowType_e::Aritsts:
                self->clickToArtist();
                break;
            case LocalShowType_e::Album:
                self->clickToAlbum();
                break;
            }
        },
        m_type, [](const LocalShowType_e &t) { return label(t); }, r(300), true);
    // Above the list in the column layout: a thin band, so that a short window keeps room for
    // the list's rows.
    if (holder->property("localTipLines").toBool())
        holder->layout()->addWidget(MySettingContentBlock::inContent(sel, MyEdgeInsets::symmetric(50, 15), MyEdgeInsets::symmetric(50, 10)));
    else
        holder->layout()->addWidget(MySettingContentBlock::inContent(sel));
}

QWidget *LocalSongsPage::buildGroupList(LocalShowType_e type)
{
    // The controller must exist by now; buildList() calls makeCtrl() first.
    auto &ctrl = ctrlOf(type);
    QPointer<LocalSongsPage> self(this);
    MyListWidgetOptions_c<LocalSongsGroup_c> o;
    o.removeTipTitle = type == LocalShowType_e::Folders ? u"忽略扫描"_s : u"忽略选中项"_s;
    // The sheet gets the group together with its index, since its removals go back to ignore() by
    // position.
    o.onItemTap = [self, type](const LocalSongsGroup_c &g, int i) {
        snvDetach(localShowGroupSongs(self, type, i, g), "LocalSongsPage.group");
    };
    o.onRemoveDoItemTip = [](const LocalSongsGroup_c &g, int) { return g.name; };
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(
        MyListCtrlBtnState_e::Show, [self, type](QList<int> checked) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
            if (!self)
                co_return std::nullopt;
            QList<std::pair<int, int>> picked;
            // Checked rows are whole groups, hence the song index of -1.
            for (int i : checked)
                picked << std::make_pair(i, -1);
            auto ignoring = self->ignore(type, picked);
            co_return co_await std::move(ignoring);
        });
    // A group shows the cover of its first song, or the default picture.
    std::weak_ptr<LocalGroupCtrl> weak = ctrl;
    o.itemLeading = [weak](const LocalSongsGroup_c &g, int) -> QWidget * {
        const auto c = weak.lock();
        // Asked for each time an icon is made, since the automatic layout can give a grid or rows:
        // 600 with a radius of 30 in the grid, 160 with 25 in rows. If the controller is gone, the
        // row size is used.
        const bool grid = c && c->useLayoutType() == MyListLayoutType_e::GridBox;
        const double side = grid ? 600 : 160;
        MySongIcon::Options io;
        io.borderRadius = grid ? 30 : 25;
        if (g.songs.isEmpty()) {
            io.icon = MySrcImage_c();
            return new MySongIcon(SongEntity_c(), side, side, io);
        }
        io.icon = SongEntity_c::tryGetAudioImageSrc(&g.songs.first()).value_or(MySrcImage_c());
        return new MySongIcon(g.songs.first(), side, side, io);
    };
    o.emptyBuilder = [] {
        auto *t = new MyText(SnvLangs::tip_list_empty(), MyTextStyle::cross());
        t->align = Qt::AlignCenter;
        return t;
    };
    auto info = [](const LocalSongsGroup_c &g, int) -> QWidget * {
        auto *name = new MyText(g.name, MyTextStyle::main());
        name->maxLines = 1;
        auto *count = new MyText(QString::number(g.songs.size()) + u" 首"_s, MyTextStyle::cross());
        return lpColumn({name, count}, 6);
    };
    auto *list = new MyListWidget<LocalSongsGroup_c>(ctrl, info, o);
    list->setObjectName(type == LocalShowType_e::Folders ? u"localFolders"_s
                        : type == LocalShowType_e::Aritsts ? u"localArtists"_s
                                                           : u"localAlbums"_s);
    return list;
}

// Puts the view for m_type into the newest holder. Both a switch and a new holder call it, so the
// view also moves along when the page builds another layout.
void LocalSongsPage::showList()
{
    // Only the newest holder is on screen; older ones belong to a layout being replaced.
    while (!m_holders.isEmpty() && !m_holders.last())
        m_holders.removeLast();
    // No layout has asked for a holder yet; the holder builder calls this again when one does.
    if (m_holders.isEmpty())
        return;
    QWidget *h = m_holders.last();
    while (QLayoutItem *it = h->layout()->takeAt(0)) {
        if (QWidget *w = it->widget()) {
            bool kept = w == m_songs.data();
            for (const GroupList_c &g : m_groupLists)
                kept = kept || w == g.view.data();
            // The cached views are only taken out of the holder, because songsView() and
            // groupListOf() hand them out again; other widgets are deleted.
            if (kept) {
                w->hide();
                w->setParent(nullptr);
            } else {
                w->deleteLater();
            }
        }
        delete it;
    }
    QWidget *list = buildList();
    h->layout()->addWidget(list);
    // A view set aside earlier was hidden explicitly, and Qt does not show such a widget along
    // with its new parent.
    list->show();
    m_shown = list;
}

QWidget *LocalSongsPage::buildList()
{
    if (m_type == LocalShowType_e::Songs)
        return songsView();
    makeCtrl(m_type);
    return groupListOf(m_type);
}

// Collects what an installed maker needs to build a list: the texts and ids of the type, the
// present groups and a way to ignore picks. The default branch serves albums.
LocalGroupListArgs_c LocalSongsPage::groupListArgs(LocalShowType_e type)
{
    LocalGroupListArgs_c a;
    a.type = type;
    switch (type) {
    case LocalShowType_e::Folders:
        a.key = u"folders"_s;
        a.removeTipTitle = u"忽略扫描"_s;
        a.listSortId = folderSortListId;
        a.historyType = 100;
        break;
    case LocalShowType_e::Aritsts:
        a.key = u"artist"_s;
        a.removeTipTitle = u"忽略选中项"_s;
        a.groupName = label(type);
        a.listSortId = artistSortListId;
        a.historyType = 101;
        break;
    default:
        a.key = u"album"_s;
        a.removeTipTitle = u"忽略选中项"_s;
        a.groupName = label(type);
        a.historyType = 102;
        break;
    }
    auto ctrl = makeCtrl(type);
    a.groups = ctrl->list;
    // True while initCategorayRoot() is waiting; groups then holds the previous list, or nothing
    // on the first run, and the new groups arrive through reopen.
    a.loading = ctrl->isAllShimmer;
    QPointer<LocalSongsPage> self(this);
    a.ignore = [self, type](QList<LocalIgnorePick_c> picks) -> QCoro::Task<MyListCtrlBehavior_e> {
        if (!self)
            co_return MyListCtrlBehavior_e::None;
        auto ignoring = self->ignorePicks(type, std::move(picks));
        co_return co_await std::move(ignoring);
    };
    return a;
}

QWidget *LocalSongsPage::groupListOf(LocalShowType_e type)
{
    // Held by reference, so the view and its reopen function are stored for the next call and for
    // initCategorayRoot().
    GroupList_c &held = m_groupLists[int(type)];
    if (held.view)
        return held.view;
    if (const GroupListMaker &maker = localGroupListMaker()) {
        LocalGroupList_c made = maker(groupListArgs(type));
        held.view = made.view;
        held.reopen = std::move(made.reopen);
    }
    // Reached without a maker and also when the maker gave no view. reopen is cleared so that none
    // left by a maker is called for the built-in list.
    if (!held.view) {
        held.view = buildGroupList(type);
        held.reopen = {};
    }
    return held.view;
}
