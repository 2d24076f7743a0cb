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
#include "librarypages/song_rows.h"
#include "librarypages/songs_page.h"
#include "shell/page_views.h"
#include "shell/snv_route.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum class HistoryShowType_e { History, Count };

// The song list of a history page: rows with their play counts; a tap plays the song in `list`.
LpSongRows_c *historyRows(std::shared_ptr<PlaylistEntity_c> list, std::shared_ptr<QMap<int, HistorySongInfo>> infos)
{
    auto *rows = new LpSongRows_c();
    rows->setObjectName(u"historyList"_s);
    rows->emptyText = SnvLangs::tip_list_empty();
    rows->trailing = [infos](const SongEntity_c &s, int) { return HistorySongsPage::countText(*infos, s); };
    rows->onTap = [list](const SongEntity_c &song, int) {
        if (PlaylistStore *store = PlaylistStore::to())
            snvDetach(store->play_ssong(*list, song, false), "HistoryPages.play");
    };
    rows->setSkeleton(true);
    return rows;
}

void historyApply(QPointer<LpSongRows_c> rows, std::shared_ptr<PlaylistEntity_c> list,
                  std::shared_ptr<QMap<int, HistorySongInfo>> infos, const HistorySongsPair &pair, bool sumListen)
{
    infos->insert(pair.second);
    list->setSongs(pair.first);
    if (sumListen) {
        qint64 sum = 0;
        for (const SongEntity_c &s : pair.first)
            sum += infos->value(int(s.sid)).count;
        list->listen = sum;
    }
    if (rows) {
        rows->setSkeleton(false);
        rows->setSongs(list->song);
    }
}

QWidget *historyInfoBlock(const QString &title, std::shared_ptr<PlaylistEntity_c> list)
{
    auto *tags = new MyText(QString::number(list->song.size()) + u" 首  ·  "_s + QString::number(list->listen) + u" 次播放"_s,
                            MyTextStyle::cross());
    tags->setObjectName(u"historyTags"_s);
    return new MySettingTitleContentBlock(title, tags);
}

QCoro::Task<HistorySongsPair> historyRun(std::function<QList<HistorySongEntityDB>()> query)
{
    co_return HistorySongsPage::parseEntityList(query());
}

} // namespace

HistorySongsPair HistorySongsPage::parseEntityList(const QList<HistorySongEntityDB> &rows)
{
    HistorySongsPair out;
    for (int i = 0; i < rows.size(); ++i) {
        const SongEntity_c *song = rows[i].data();
        if (!song)
            continue;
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
    if (HistorySongEntityDB::splitWords(text).isEmpty())
        co_return HistorySongsPair{};
    co_return parseEntityList(HistorySongEntityDB::searchKeywords(text, 50));
}

QString HistorySongsPage::countText(const QMap<int, HistorySongInfo> &infos, const SongEntity_c &song)
{
    const auto it = infos.constFind(int(song.sid));
    return Parsezq_c::formatNumStr(it == infos.constEnd() ? 0 : it->count);
}

QCoro::Task<> HistorySongsPage::toSongList(qint64 pid, SongEntity_c song)
{
    if (!PlaylistPid_e::isNetOrLocal(pid))
        co_return;
    PlaylistStore *store = PlaylistStore::to();
    if (!store)
        co_return;
    QList<qint64> pids;
    pids << pid;
    auto loading = store->load_lists_byPids(pids);
    const std::optional<QList<PlaylistEntity_c>> lists = co_await std::move(loading);
    if (!lists || lists->isEmpty())
        co_return;
    SnvRoute_c::removeWhenAutoPush(u"/songs"_s);
    SnvRoute_c::open(u"/songs"_s, SongsPage::arguments(lists->first(), song));
}

QWidget *HistorySongsPage::build(QWidget *parent)
{
    struct HistoryPageState_c
    {
        std::shared_ptr<PlaylistEntity_c> historyList = std::make_shared<PlaylistEntity_c>();
        std::shared_ptr<PlaylistEntity_c> countList =
            std::make_shared<PlaylistEntity_c>(PlaylistPid_e::createPlaylist_Temp());
        std::shared_ptr<QMap<int, HistorySongInfo>> infos = std::make_shared<QMap<int, HistorySongInfo>>();
        HistoryShowType_e tab = HistoryShowType_e::History;
        QMap<int, bool> loaded;
        QPointer<QWidget> holder;
    };
    auto st = std::make_shared<HistoryPageState_c>();
    st->historyList->pid = 102;
    st->historyList->type = 102;
    st->historyList->state = 200;
    st->historyList->access = 200;
    st->historyList->name = SnvLangs::labelText_historySong();

    // Fills the holder of the layout shown now with the current tab's list.
    auto showTab = [st] {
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
        LpSongRows_c *rows = historyRows(list, st->infos);
        h->layout()->addWidget(rows);
        const int key = int(st->tab);
        if (st->loaded.value(key)) {
            rows->setSkeleton(false);
            rows->setSongs(list->song);
            return;
        }
        st->loaded[key] = true;
        auto run = [](std::shared_ptr<HistoryPageState_c> st, std::shared_ptr<PlaylistEntity_c> list,
                      bool isHistory) -> QCoro::Task<> {
            auto task = isHistory ? load_historySongs() : load_countSongs(); // built outside co_await (GCC 12)
            const HistorySongsPair pair = co_await std::move(task);
            LpSongRows_c *rows = st->holder ? st->holder->findChild<LpSongRows_c *>() : nullptr;
            const bool sameTab = (st->tab == HistoryShowType_e::History) == isHistory;
            historyApply(sameTab ? QPointer<LpSongRows_c>(rows) : QPointer<LpSongRows_c>(), list, st->infos, pair, false);
        };
        snvDetach(run(st, list, isHistory), "HistorySongsPage.load");
    };
    auto newHolder = [st, showTab]() -> QWidget * {
        auto *h = new QWidget();
        h->setObjectName(u"historyHolder"_s);
        auto *lay = new QVBoxLayout(h);
        lay->setContentsMargins(0, 0, 0, 0);
        st->holder = h;
        showTab();
        return h;
    };
    auto tip = [st, showTab]() -> QWidget * {
        QWidget *sel = MyAdaptSelectText<HistoryShowType_e>::build(
            false, {HistoryShowType_e::History, HistoryShowType_e::Count},
            [st, showTab](HistoryShowType_e t) {
                if (st->tab == t)
                    return;
                st->tab = t;
                showTab();
            },
            st->tab, [](const HistoryShowType_e &t) { return t == HistoryShowType_e::History ? u"最近"_s : u"统计"_s; }, 300,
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
        lay->addWidget(tip());
        lay->addWidget(newHolder(), 1);
        return w;
    };
    p.rowBody = [tip]() -> QWidget * { return lpScrollColumn({tip()}); };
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
    QList<QStringList> groups;
    for (const QString &a : *artists)
        groups << QStringList{a};
    co_return HistorySongsPage::parseEntityList(HistorySongEntityDB::loadArtists(groups, 1000));
}

QCoro::Task<HistorySongsPair> HistoryAlbumSongPage::load_historySongs(std::optional<QString> album)
{
    if (!album || album->isEmpty())
        co_return HistorySongsPair{};
    co_return HistorySongsPage::parseEntityList(HistorySongEntityDB::loadAlbum(album, 1000));
}

namespace {

QWidget *historyItemPage(const QString &pageTitle, const QString &infoTitle, bool sortByTrack,
                         std::function<QCoro::Task<HistorySongsPair>()> query, const QString &objectName, QWidget *parent)
{
    struct HistoryItemState_c
    {
        std::shared_ptr<PlaylistEntity_c> list = std::make_shared<PlaylistEntity_c>(PlaylistPid_e::createPlaylist_Temp());
        std::shared_ptr<QMap<int, HistorySongInfo>> infos = std::make_shared<QMap<int, HistorySongInfo>>();
        bool loaded = false;
        QPointer<LpSongRows_c> rows;
        QPointer<QWidget> info;
        QString title;
    };
    auto st = std::make_shared<HistoryItemState_c>();
    st->title = infoTitle;
    auto newRows = [st]() -> QWidget * {
        LpSongRows_c *rows = historyRows(st->list, st->infos);
        if (st->loaded) {
            rows->setSkeleton(false);
            rows->setSongs(st->list->song);
        }
        st->rows = rows;
        return rows;
    };
    auto newInfo = [st]() -> QWidget * {
        auto *box = new QWidget();
        auto *lay = new QVBoxLayout(box);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(historyInfoBlock(st->title, st->list));
        st->info = box;
        return box;
    };
    auto run = [](std::shared_ptr<HistoryItemState_c> st, bool sortByTrack,
                  std::function<QCoro::Task<HistorySongsPair>()> query) -> QCoro::Task<> {
        auto task = query(); // built outside co_await (GCC 12)
        HistorySongsPair pair = co_await std::move(task);
        if (sortByTrack)
            pair.first = SongEntity_c::sortByTrackId(pair.first);
        st->loaded = true;
        historyApply(st->rows, st->list, st->infos, pair, true);
        if (QWidget *box = st->info) {
            while (QLayoutItem *it = box->layout()->takeAt(0)) {
                if (QWidget *w = it->widget())
                    w->deleteLater();
                delete it;
            }
            box->layout()->addWidget(historyInfoBlock(st->title, st->list));
        }
    };
    MyPageBaseVHParams_c p;
    p.title = pageTitle;
    p.columnBody = [newInfo, newRows]() -> QWidget * {
        auto *w = new QWidget();
        auto *lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(newInfo());
        lay->addWidget(newRows(), 1);
        return w;
    };
    p.rowBody = [newInfo]() -> QWidget * { return lpScrollColumn({newInfo()}); };
    p.rowSBody = [newRows]() -> QWidget * { return newRows(); };
    auto *page = new MyPageBaseVH(std::move(p), parent);
    page->setObjectName(objectName);
    snvDetach(run(st, sortByTrack, std::move(query)), "HistoryPages.initData");
    return page;
}

} // namespace

QWidget *HistoryArtistSongPage::build(const QVariant &arguments, QWidget *parent)
{
    std::optional<QStringList> artists;
    if (arguments.metaType() == QMetaType::fromType<QStringList>())
        artists = arguments.toStringList();
    const QString title = artists && !artists->isEmpty() ? SongEntity_c::formatArtists(*artists) : u"歌手"_s;
    return historyItemPage(u"最近播放的歌手"_s, title, false, [artists] { return load_historySongs(artists); },
                           u"HistoryArtistSongPage"_s, parent);
}

QWidget *HistoryAlbumSongPage::build(const QVariant &arguments, QWidget *parent)
{
    std::optional<QString> album;
    if (arguments.metaType() == QMetaType::fromType<QString>())
        album = arguments.toString();
    const QString title = album && !album->isEmpty() ? *album : u"专辑"_s;
    return historyItemPage(u"最近播放的专辑"_s, title, true, [album] { return load_historySongs(album); },
                           u"HistoryAlbumSongPage"_s, parent);
}
