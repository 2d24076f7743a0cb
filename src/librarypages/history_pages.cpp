/*
 * Shows the play history as song lists: a page with a recent and a count tab, and one page each
 * for artists and for an album. Database rows go through parseEntityList, which gives songs their
 * row number as sid and puts play count and playlist pid into a map under that number.
 * historyApply then fills a shared playlist and its controller, and buildSongs makes the view,
 * whose row ends and menus look songs up in the map by sid. The builders for column and row layout
 * work on the same shared state, so a change of layout needs no new query.
 */
#include "librarypages/history_pages.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/parsezq.h"
#include "data/playlist_entity.h"
#include "kit/content_blocks.h"
#include "kit/layout_views.h"
#include "kit/popup/my_popup.h"
#include "kit/switches.h"
#include "kit/text_style.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "librarypages/page_bits.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/playlist_songs.h"
#include "playback/my_media_player.h"
#include "librarypages/songs_page.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum class HistoryShowType_e { History, Count };

using HistoryCtrlPtr = std::shared_ptr<MyListController<SongEntity_c>>;

// The controller starts empty with its placeholders on; they stay until historyApply switches them
// off, so a controller made here needs that call even when the query finds nothing.
HistoryCtrlPtr historyNewCtrl()
{
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    auto ctrl = MyListController<SongEntity_c>::make({}, co, PlaylistSongs::initControllerWorker());
    ctrl->initialize();
    ctrl->setIsAllShimmer(true, false);
    return ctrl;
}

// Puts a query's answer into the list and its controller.
void historyApply(const HistoryCtrlPtr &ctrl, std::shared_ptr<PlaylistEntity_c> list,
                  std::shared_ptr<QMap<int, HistorySongInfo>> infos, const HistorySongsPair &pair, bool sumListen)
{
    infos->insert(pair.second);
    list->setSongs(pair.first);
    // Adds up the play counts for the listen tag: songs with 3 and 5 plays give 8. When false,
    // listen is left as it was.
    if (sumListen) {
        qint64 sum = 0;
        for (const SongEntity_c &s : pair.first)
            sum += infos->value(int(s.sid)).count;
        list->listen = sum;
    }
    // Switched off before update_list, so whatever the update redraws already finds the list
    // loaded.
    ctrl->isAllShimmer = false;
    ctrl->update_list(list->song);
}

// The tags take the song and listen numbers as they are now and do not follow the list; after a
// change the block has to be built again.
QWidget *historyInfoBlock(const QString &title, std::shared_ptr<PlaylistEntity_c> list)
{
    auto *tags = new QWidget();
    tags->setObjectName(u"historyTags"_s);
    tags->setFixedHeight(int(r(80)));
    auto *h = new QHBoxLayout(tags);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(PlayListsDetail::buildSongNumTag(list->song.size()));
    h->addWidget(PlayListsDetail::buildListenNumTag(list->listen));
    h->addStretch(1);
    return new MySettingTitleContentBlock(title, tags);
}

// There is no co_await in here, so the query runs to its end on the caller's thread before the
// caller gets the task back. Taking query by value keeps it in the coroutine's frame.
QCoro::Task<HistorySongsPair> historyRun(std::function<QList<HistorySongEntityDB>()> query)
{
    co_return HistorySongsPage::parseEntityList(query());
}

} // namespace

// Turns rows into songs plus a map of their counts. The row number replaces the sid, and a row
// without a song is skipped without closing the gap: song, null, song gives sids 0 and 2. A
// negative count makes no map entry, so countText shows 0 for that song and userListPid finds no
// playlist.
HistorySongsPair HistorySongsPage::parseEntityList(const QList<HistorySongEntityDB> &rows)
{
    HistorySongsPair out;
    for (int i = 0; i < rows.size(); ++i) {
        const SongEntity_c *song = rows[i].data();
        if (!song)
            continue;
        // Works on a copy, so the new sid does not reach the row's own song.
        SongEntity_c s = *song;
        s.sid = i;
        out.first << s;
        if (rows[i].count >= 0)
            out.second.insert(i, HistorySongInfo{rows[i].pid, rows[i].count});
    }
    return out;
}

QCoro::Task<HistorySongsPair> HistorySongsPage::load_historySongs()
{
    return historyRun([] { return HistorySongEntityDB::loadRecent(100); });
}

QCoro::Task<HistorySongsPair> HistorySongsPage::load_countSongs()
{
    return historyRun([] { return HistorySongEntityDB::loadMostPlayed(100); });
}

QCoro::Task<HistorySongsPair> HistorySongsPage::load_searchHistory(QString text)
{
    // Text with no words in it, such as an empty one, gives an empty answer without asking the
    // database.
    if (HistorySongEntityDB::splitWords(text).isEmpty())
        co_return HistorySongsPair{};
    co_return parseEntityList(HistorySongEntityDB::searchKeywords(text, 50));
}

// Looks up by sid, so it works only for songs that came through parseEntityList; one without an
// entry shows 0.
QString HistorySongsPage::countText(const QMap<int, HistorySongInfo> &infos, const SongEntity_c &song)
{
    const auto it = infos.constFind(int(song.sid));
    return Parsezq_c::formatNumStr(it == infos.constEnd() ? 0 : it->count);
}

// Loads the playlist with this pid behind a loading popup and opens it at /songs with the song
// passed along. It ends silently when the pid is neither a net nor a local list, when there is no
// store, or when nothing was loaded.
QCoro::Task<> HistorySongsPage::toSongList(qint64 pid, SongEntity_c song)
{
    if (!PlaylistPid_e::isNetOrLocal(pid))
        co_return;
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return;
    QList<qint64> pids;
    pids << pid;
    using Lists = std::optional<QList<PlaylistEntity_c>>;
    auto loading = MyPopup::showEasyLoadingFuture<Lists>(u"正在加载..."_s, store->load_lists_byPids(pids));
    const std::optional<Lists> lists = co_await std::move(loading);
    // Two levels of optional: the popup's wrapper may hold no result, and the store's result may
    // itself be empty. Both must be tested before the list is read.
    if (!lists || !*lists || (*lists)->isEmpty())
        co_return;
    SnvRoute_c::removeWhenAutoPush(u"/musicWarp"_s);
    SnvRoute_c::removeWhenAutoPush(u"/songs"_s);
    SnvRoute_c::open(u"/songs"_s, SongsPage::arguments((*lists)->first(), song));
}

// Decides whether a song can lead to its playlist. The row button and the menu row both ask here,
// so they appear for the same songs: those with an entry whose pid is set and is a net or local
// list.
std::optional<qint64> HistorySongsPage::userListPid(const QMap<int, HistorySongInfo> &infos, const SongEntity_c &song)
{
    const auto it = infos.constFind(int(song.sid));
    if (it == infos.constEnd() || !it->pid || !PlaylistPid_e::isNetOrLocal(*it->pid))
        return std::nullopt;
    return it->pid;
}

// Makes the view over a controller and list that may still be empty. infos is shared, not copied,
// because the view is built before the query's answer arrives; the callbacks read the map when
// they are called.
PlaylistSongs *HistorySongsPage::buildSongs(HistoryCtrlPtr ctrl, std::shared_ptr<PlaylistEntity_c> list,
                                            std::shared_ptr<QMap<int, HistorySongInfo>> infos,
                                            std::function<QWidget *()> headerBuilder, const QString &key)
{
    PlaylistSongsOptions_c o;
    o.enableDrop = false;
    o.enable_searchMultiRemove = false;
    o.enableCheck = true;
    o.enable_addToOther = true;
    o.enable_addToPlaylist = true;
    o.enable_btnPlay = true;
    o.enable_download = true;
    o.enable_indexBar = true;
    o.enable_search = true;
    o.headerBuilder = std::move(headerBuilder);
    // The row's end holds the play count and, if userListPid gives a pid, a button to that
    // playlist.
    o.itemActions = [infos](const SongEntity_c &song, int) -> QWidget * {
        auto *box = new QWidget();
        box->setObjectName(u"historyRowEnd"_s);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(int(r(10)));
        h->addWidget(new MyTag(countText(*infos, song)));
        if (const std::optional<qint64> pid = userListPid(*infos, song)) {
            MyBtnParams p;
            p.svgName = u"pointRight2"_s;
            p.shadow = false;
            p.size = r(70);
            p.onTap = [pid = *pid, song] { snvDetach(toSongList(pid, song), "HistoryPages.toList"); };
            auto *btn = new MyBtn(p);
            btn->setObjectName(u"historyToList"_s);
            h->addWidget(btn);
        }
        return box;
    };
    // Marks the playing song by comparing the key of its first audio source with that of the
    // player's source, as the sid is only a row number here.
    o.selected = [](const SongEntity_c &song, int) {
        MyMediaPlayer_c *player = MyMediaPlayer_c::to();
        const std::optional<MySrc_c> playing = player ? player->audioSrc() : std::nullopt;
        if (!playing || song.audio.isEmpty())
            return false;
        const std::optional<QString> a = SongEntity_c::tryAudioSrcToKey(&song.audio.first());
        // The test of a matters: two sources without a key would otherwise compare equal and mark
        // the wrong song.
        return a && a == SongEntity_c::tryAudioSrcToKey(&*playing);
    };
    o.onItemMenu = MyListCtrlBtn_c<PlaylistSongsOptions_c::ItemMenuFun>(
        MyListCtrlBtnState_e::Show,
        [infos](SongEntity_c song, int, QList<MySettingListItemData_c> rows) -> QCoro::Task<MyItemMenuAnswer_c> {
            if (const std::optional<qint64> pid = userListPid(*infos, song)) {
                MySettingListItemData_c go;
                go.title = u"前往歌曲所在的歌单"_s;
                go.leaderSvgName = u"pointRight2"_s;
                go.onItemTap = [pid = *pid, song](MySettingList *, const MySettingListItemData_c &, int) {
                    // Must come before toSongList, which puts up its own loading popup; closeTop
                    // would then hit that one and leave the menu open.
                    MyPopup::closeTop();
                    snvDetach(toSongList(pid, song), "HistoryPages.menuToList");
                };
                rows.prepend(go);
            }
            co_return MyItemMenuAnswer_c{song.name, std::nullopt, rows};
        });
    // The lambda returns the list as it is at the time of the call, so songs applied later are
    // included.
    auto *view = new PlaylistSongs(std::move(ctrl), [list] { return *list; }, o);
    view->setObjectName(key.isEmpty() ? u"historyList"_s : u"historyList_"_s + key);
    return view;
}

QWidget *HistorySongsPage::build(QWidget *parent)
{
    // Held by shared_ptr in the builders and in the running query, so an answer that arrives after
    // the page is closed still writes into live objects.
    struct HistoryPageState_c
    {
        std::shared_ptr<PlaylistEntity_c> historyList = std::make_shared<PlaylistEntity_c>();
        std::shared_ptr<PlaylistEntity_c> countList =
            std::make_shared<PlaylistEntity_c>(PlaylistPid_e::createPlaylist_Temp());
        std::shared_ptr<QMap<int, HistorySongInfo>> infos = std::make_shared<QMap<int, HistorySongInfo>>();
        HistoryShowType_e tab = HistoryShowType_e::History;
        HistoryCtrlPtr historyCtrl;
        HistoryCtrlPtr countCtrl;
        QPointer<QWidget> holder;
    };
    auto st = std::make_shared<HistoryPageState_c>();
    st->historyList->pid = 102;
    st->historyList->type = 102;
    st->historyList->state = 200;
    st->historyList->access = 200;
    st->historyList->name = SnvLangs::labelText_historySong();

    // Fills the holder of the layout shown now with the current tab's list; a tab's query runs
    // when its controller is made, once while the page is open.
    auto showTab = [st] {
        // Null before the first layout is built and after the holder was destroyed; there is
        // nothing to fill then.
        QWidget *h = st->holder;
        if (!h)
            return;
        while (QLayoutItem *it = h->layout()->takeAt(0)) {
            if (QWidget *w = it->widget())
                w->deleteLater();
            delete it;
        }
        const bool isHistory = st->tab == HistoryShowType_e::History;
        std::shared_ptr<PlaylistEntity_c> list = isHistory ? st->historyList : st->countList;
        // A reference, so that the controller made below is stored in st and found again at the
        // next visit to the tab.
        HistoryCtrlPtr &ctrl = isHistory ? st->historyCtrl : st->countCtrl;
        // Tells a first visit from a return. On a return the kept controller takes the songs
        // already loaded and the function ends before the query.
        const bool fresh = !ctrl;
        if (fresh)
            ctrl = historyNewCtrl();
        else
            ctrl->update_list(list->song);
        h->layout()->addWidget(buildSongs(ctrl, list, st->infos, {}, isHistory ? u"history"_s : u"count"_s));
        if (!fresh)
            return;
        // Captures nothing: state, controller and list are parameters, which the coroutine's frame
        // keeps alive after this local lambda is gone.
        auto run = [](std::shared_ptr<HistoryPageState_c> st, HistoryCtrlPtr ctrl, std::shared_ptr<PlaylistEntity_c> list,
                      bool isHistory) -> QCoro::Task<> {
            auto task = isHistory ? load_historySongs() : load_countSongs(); // built outside co_await (GCC 12)
            const HistorySongsPair pair = co_await std::move(task);
            // No sum of plays here, since this page shows no listen tag.
            historyApply(ctrl, list, st->infos, pair, false);
        };
        snvDetach(run(st, ctrl, list, isHistory), "HistorySongsPage.load");
    };
    auto newHolder = [st, showTab]() -> QWidget * {
        auto *h = new QWidget();
        h->setObjectName(u"historyHolder"_s);
        auto *lay = new QVBoxLayout(h);
        lay->setContentsMargins(0, 0, 0, 0);
        // Must be set before showTab, which returns at once without a holder.
        st->holder = h;
        showTab();
        return h;
    };
    // A line of tabs above the list in a column, a column of choices in the side pane.
    auto tip = [st, showTab](bool lines) -> QWidget * {
        QWidget *sel = MyAdaptSelectText<HistoryShowType_e>::build(
            lines, {HistoryShowType_e::History, HistoryShowType_e::Count},
            [st, showTab](HistoryShowType_e t) {
                // A tap on the tab already shown would otherwise rebuild the same view for
                // nothing.
                if (st->tab == t)
                    return;
                st->tab = t;
                // Reads the tab from st, so st->tab has to be set first.
                showTab();
            },
            st->tab, [](const HistoryShowType_e &t) { return t == HistoryShowType_e::History ? u"最近"_s : u"统计"_s; }, r(300),
            true);
        sel->setObjectName(u"historyTabs"_s);
        return MySettingContentBlock::inContent(sel);
    };
    MyPageBaseVHParams_c p;
    p.title = SnvLangs::labelText_historySong();
    p.bodyRatio = 0.3;
    p.columnBody = [tip, newHolder]() -> QWidget * {
        auto *w = new QWidget();
        auto *lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(tip(true));
        lay->addWidget(newHolder(), 1);
        return w;
    };
    p.rowBody = [tip]() -> QWidget * { return lpScrollColumn({tip(false)}); };
    p.rowSBody = [newHolder]() -> QWidget * { return newHolder(); };
    auto *page = new MyPageBaseVH(std::move(p), parent);
    page->setObjectName(u"HistorySongsPage"_s);
    return page;
}

// ---- artist and album pages

QCoro::Task<HistorySongsPair> HistoryArtistSongPage::load_historySongs(std::optional<QStringList> artists)
{
    if (!artists || artists->isEmpty())
        co_return HistorySongsPair{};
    // One group per artist: A and B become the groups {A} and {B}, not one group {A, B}.
    QList<QStringList> groups;
    for (const QString &a : *artists)
        groups << QStringList{a};
    co_return HistorySongsPage::parseEntityList(HistorySongEntityDB::loadArtists(groups, 1000));
}

QCoro::Task<HistorySongsPair> HistoryAlbumSongPage::load_historySongs(std::optional<QString> album)
{
    // Without an album name the page stays empty and no query runs.
    if (!album || album->isEmpty())
        co_return HistorySongsPair{};
    co_return HistorySongsPage::parseEntityList(HistorySongEntityDB::loadAlbum(album, 1000));
}

namespace {

// The common body of the artist and the album page. The state and an empty controller are made
// first, the builders for both layouts refer to them, and the query runs last and fills them
// through historyApply. They differ here only in texts, query and sortByTrack.
QWidget *historyItemPage(const QString &pageTitle, const QString &infoTitle, bool sortByTrack,
                         std::function<QCoro::Task<HistorySongsPair>()> query, const QString &objectName, QWidget *parent)
{
    struct HistoryItemState_c
    {
        std::shared_ptr<PlaylistEntity_c> list = std::make_shared<PlaylistEntity_c>(PlaylistPid_e::createPlaylist_Temp());
        std::shared_ptr<QMap<int, HistorySongInfo>> infos = std::make_shared<QMap<int, HistorySongInfo>>();
        HistoryCtrlPtr ctrl = historyNewCtrl();
        bool loaded = false;
        QString title;
    };
    auto st = std::make_shared<HistoryItemState_c>();
    st->title = infoTitle;
    // The info block, redrawn when the controller changes.
    auto newInfo = [st]() -> QWidget * {
        auto *box = new QWidget();
        box->setObjectName(u"historyInfo"_s);
        auto *lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(historyInfoBlock(st->title, st->list));
        QPointer<QWidget> guard(box);
        new LpSubHolder_c(box, st->ctrl->addWatcher([st, guard] {
            // The watcher can be called when the box is already gone, hence the QPointer.
            QWidget *b = guard;
            if (!b)
                return;
            while (QLayoutItem *it = b->layout()->takeAt(0)) {
                if (QWidget *w = it->widget()) {
                    // deleteLater waits for the event loop, so without hide() the old block would
                    // stay visible along with the new one until then.
                    w->hide();
                    w->deleteLater();
                }
                delete it;
            }
            b->layout()->addWidget(historyInfoBlock(st->title, st->list));
            // The new block takes its place now, not at its default size until the next pass.
            b->layout()->activate();
        }));
        return box;
    };
    // In column layout the info block is the list's header once the list is loaded.
    auto newRows = [st, newInfo](bool withHeader) -> QWidget * {
        std::function<QWidget *()> header;
        // Until loaded is set the header builder gives null, so no tags with 0 songs appear while
        // the placeholders show. In the row layout header stays empty, because the side pane has
        // the info block.
        if (withHeader)
            header = [st]() -> QWidget * { return st->loaded ? historyInfoBlock(st->title, st->list) : nullptr; };
        return HistorySongsPage::buildSongs(st->ctrl, st->list, st->infos, header);
    };
    auto run = [](std::shared_ptr<HistoryItemState_c> st, bool sortByTrack,
                  std::function<QCoro::Task<HistorySongsPair>()> query) -> QCoro::Task<> {
        auto task = query(); // built outside co_await (GCC 12)
        HistorySongsPair pair = co_await std::move(task);
        // Comes before historyApply, so the list and the controller both get the track order.
        // Counts are found by sid and not by position, so they do not depend on this order.
        if (sortByTrack)
            pair.first = SongEntity_c::sortByTrackId(pair.first);
        // Set before historyApply: the update in there can ask for the header, which must already
        // find loaded true.
        st->loaded = true;
        historyApply(st->ctrl, st->list, st->infos, pair, true);
    };
    MyPageBaseVHParams_c p;
    p.title = pageTitle;
    p.columnBody = [newRows]() -> QWidget * { return newRows(true); };
    p.rowBody = [newInfo]() -> QWidget * { return lpScrollColumn({newInfo()}); };
    p.rowSBody = [newRows]() -> QWidget * { return newRows(false); };
    auto *page = new MyPageBaseVH(std::move(p), parent);
    page->setObjectName(objectName);
    // Started after the page and its builders are set up. The query is moved in, so it must not be
    // used here afterwards.
    snvDetach(run(st, sortByTrack, std::move(query)), "HistoryPages.initData");
    return page;
}

} // namespace

QWidget *HistoryArtistSongPage::build(const QVariant &arguments, QWidget *parent)
{
    std::optional<QStringList> artists;
    // The type is compared exactly because toStringList would also turn a plain string into a list
    // of one. Anything but a string list leaves artists unset: the page then has the default title
    // and an empty list.
    if (arguments.metaType() == QMetaType::fromType<QStringList>())
        artists = arguments.toStringList();
    const QString title = artists && !artists->isEmpty() ? SongEntity_c::formatArtists(*artists) : u"歌手"_s;
    // The lambda keeps its own copy of artists, as the query is held beyond this call. The false
    // leaves the database's order.
    return historyItemPage(u"最近播放的歌手"_s, title, false, [artists] { return load_historySongs(artists); },
                           u"HistoryArtistSongPage"_s, parent);
}

QWidget *HistoryAlbumSongPage::build(const QVariant &arguments, QWidget *parent)
{
    std::optional<QString> album;
    // Only a real string counts; toString would also accept a number, turning 5 into the album
    // "5".
    if (arguments.metaType() == QMetaType::fromType<QString>())
        album = arguments.toString();
    const QString title = album && !album->isEmpty() ? *album : u"专辑"_s;
    // The true sorts the songs by track, unlike on the artist page.
    return historyItemPage(u"最近播放的专辑"_s, title, true, [album] { return load_historySongs(album); },
                           u"HistoryAlbumSongPage"_s, parent);
}
