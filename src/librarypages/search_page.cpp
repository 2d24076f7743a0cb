/*
 * Builds the search page and runs its searches. The search block and the result host are made once
 * and moved between layout slots, parked in a hidden widget while no slot holds them. The button,
 * a submitted text, a history keyword and the keyword argument all end in onSearchBtnTap, which
 * cleans the text, takes a ticket and branches on the shown source. Result views are created on
 * first use and swapped into the host by refreshResult. The source is process-wide, so a change
 * reaches an open page through its watcher, and a source from the page arguments waits until a
 * running restore has ended.
 */
#include "librarypages/search_page.h"

#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/loop_clock.h"
#include "core/system/app_hooks.h"
#include "core/text/string_util.h"
#include "kit/buttons.h"
#include "kit/layout_views.h"
#include "kit/list/list_controller.h"
#include "kit/switches.h"
#include "library/playlist_store.h"
#include "librarypages/page_bits.h"
#include "lists/search_bili_asks.h"
#include "kit/search_history.h"
#include "lists/playlist_local_songs.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/playlist_songs.h"
#include "shell/msg_store.h"
#include "shell/page_views.h"
#include "shell/shell_page_asks.h"
#include "shell/snv_route.h"

#include <QRegularExpression>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString SearchPage::lifeHelpPattern = u"死|自杀|自残|自殺|跳楼|跳海|跳江|suicide|die"_s;
Streamzq_c<SearchType_e> SearchPage::searchType{SearchType_e::Bili};

namespace {

// The number of restores running now. It is a count and not a flag, so that overlapping restores
// hold the waiting functions back until the last one ends.
int &searchRestoring()
{
    static int running = 0;
    return running;
}

// Filled by whenTypeRestored while a restore runs, emptied by the guard below.
QList<std::function<void()>> &searchAfterRestore()
{
    static QList<std::function<void()>> waiting;
    return waiting;
}

// Ends one restore; the last one to end runs what waited for it.
struct SearchRestoreGuard_c
{
    SearchRestoreGuard_c() { ++searchRestoring(); }
    ~SearchRestoreGuard_c()
    {
        if (--searchRestoring() > 0)
            return;
        // The list is taken out before its functions run, so one that starts a restore or queues
        // another function does not change the list being walked.
        const auto waiting = std::exchange(searchAfterRestore(), {});
        for (const auto &fn : waiting)
            fn();
    }
};

bool searchPluginOn(const QString &flag) { return ShellPageAsks::pluginEnabled(flag); }

// A layout slot of a persistent part: the part goes back to its parking when the slot goes (a
// layout change deletes the slots, not the parts).
class SearchSlot_c : public QWidget
{
public:
    // Adding the content to the layout makes it a child of this slot, taking it from the slot or
    // parking that held it. show() is needed because a parked part was hidden explicitly.
    SearchSlot_c(QWidget *content, QWidget *parking) : m_content(content), m_parking(parking)
    {
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        if (content) {
            lay->addWidget(content);
            content->show();
        }
    }
    ~SearchSlot_c() override
    {
        // A newer slot may already have taken the content, which must then stay there. The move
        // back has to happen in this body, since the QWidget base destructor deletes the children
        // that are left. The pointers are null if either widget has already gone.
        if (m_content && m_parking && m_content->parentWidget() == this) {
            m_content->hide();
            m_content->setParent(m_parking);
        }
    }

private:
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_parking;
};

// Half the window width, as in 600 for a window of 1200, or 0 when the width is not known; callers
// then leave the list's own width limit alone.
double searchHalfWidth()
{
    const double w = MyScreen_c::windowSize().width();
    return w > 0 ? w / 2 : 0;
}

} // namespace

// ---- the source

std::optional<SearchType_e> SearchPage::searchTypeFromName(const std::optional<QString> &name)
{
    return SearchTypes_c::fromName(name);
}

QCoro::Task<> SearchPage::setSearchType(SearchType_e type)
{
    // The value changes before the row is written, so watchers do not wait for the storage;
    // awaiting this task waits for the write as well.
    searchType.setValue(type);
    auto writing = AppHooks_c::current().writeSettingRow(rowSearchType, QString::number(SearchTypes_c::storedCode(type)));
    co_await std::move(writing);
}

QCoro::Task<> SearchPage::initSearchType()
{
    // Raised before the first co_await, so a page opened while the row is being read queues its
    // source instead of having it overwritten by the stored one.
    SearchRestoreGuard_c restoring;
    auto reading = AppHooks_c::current().readSettingRow(rowSearchType);
    const std::optional<QString> row = co_await std::move(reading);
    bool isNumber = false;
    // A missing row or one that is not a number leaves isNumber false, and the source keeps its
    // current value. The same happens below for a number that is no known code.
    const qint64 code = row ? row->trimmed().toLongLong(&isNumber) : 0;
    if (isNumber) {
        if (const std::optional<SearchType_e> type = SearchTypes_c::fromStoredCode(code)) {
            auto setting = setSearchType(*type);
            co_await std::move(setting);
        }
    }
    // Checked even when nothing was restored: the value starts as Bili, so a first run without
    // that plugin ends on the local library and stores it.
    if (!searchPluginOn(u"enableBili"_s) && searchType.value() == SearchType_e::Bili) {
        auto setting = setSearchType(SearchType_e::LocalSong);
        co_await std::move(setting);
    }
}

void SearchPage::whenTypeRestored(std::function<void()> fn)
{
    // Waiting functions run in the order they were queued, from the destructor of the last guard.
    if (searchRestoring() > 0)
        searchAfterRestore() << std::move(fn);
    else
        fn();
}

bool SearchPage::allowSearchStrEmpty(std::optional<SearchType_e> type)
{
    // Without an argument this asks about the process-wide source, which can differ from the one a
    // page shows; onSearchBtnTap therefore passes shownType().
    const SearchType_e t = type.value_or(searchType.value());
    return t == SearchType_e::LocalSong || t == SearchType_e::HistorySong || t == SearchType_e::MusicCloud;
}

QList<SearchType_e> SearchPage::offeredTypes() { return SearchTypes_c::offered(&searchPluginOn); }

SearchType_e SearchPage::shownType() const
{
    const SearchType_e t = searchType.value();
    // The fallback is for this page's display and searches only; searchType itself is left as it
    // is.
    return offeredTypes().contains(t) ? t : SearchType_e::LocalSong;
}

// ---- the page

SearchPage *SearchPage::of(QWidget *page) { return page ? page->findChild<SearchPage *>() : nullptr; }

PlayListsDetail *SearchPage::playlistsView() const { return m_playlistsView; }

PlaylistLocalSongs *SearchPage::localSongsView() const { return m_localView; }

PlaylistSongs *SearchPage::historyView() const { return m_historyView; }

// Running coroutines hold their own reference to m_alive, so after a co_await they can learn that
// the page has gone without touching it.
SearchPage::~SearchPage()
{
    *m_alive = false;
    // Parked views belong to the parking, which goes with the page.
}

QWidget *SearchPage::build(const QVariant &arguments, QWidget *parent)
{
    auto *state = new SearchPage();
    // The callbacks below capture this guarded pointer and check it, as a timer, a watcher or a
    // layout callback may run after the state object has gone.
    QPointer<SearchPage> self(state);
    state->m_history = std::make_shared<MySearchHistory>(rowHistory);
    state->m_historyPlaylist = std::make_shared<PlaylistEntity_c>(PlaylistPid_e::createPlaylist_Temp());
    state->m_historyShown = std::make_shared<PlaylistEntity_c>(PlaylistPid_e::createPlaylist_Temp());
    state->m_historySongsInfo = std::make_shared<QMap<int, HistorySongInfo>>();
    *state->m_text = QString();

    // The parking, search block and result host exist before the page is constructed, so the body
    // callbacks can hand them out whenever the page asks.
    auto *parking = new QWidget();
    parking->setObjectName(u"searchParking"_s);
    parking->hide();
    state->m_parking = parking;
    state->m_searchBlock = state->buildSearchBlock();
    state->m_searchBlock->setParent(parking);
    auto *results = new QWidget(parking);
    results->setObjectName(u"searchResults"_s);
    auto *resultLay = new QVBoxLayout(results);
    resultLay->setContentsMargins(0, 0, 0, 0);
    state->m_resultHost = results;

    MyPageBaseVHParams_c p;
    p.title = SnvLangs::labelText_search();
    p.bodyRatio = 0.5;
    // The single-column layout stacks both slots in one body and gives the results the remaining
    // height.
    p.columnBody = [self]() -> QWidget * {
        auto *w = new QWidget();
        auto *lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        if (self) {
            lay->addWidget(self->searchBlockSlot());
            lay->addWidget(self->resultSlot(), 1);
        }
        return w;
    };
    // The row layout shows the same two parts in separate bodies. As only the slots are new, the
    // typed text and the results survive a change of layout.
    p.rowBody = [self]() -> QWidget * { return self ? self->searchBlockSlot() : new QWidget(); };
    p.rowSBody = [self]() -> QWidget * { return self ? self->resultSlot() : new QWidget(); };
    auto *page = new MyPageBaseVH(std::move(p), parent);
    page->setObjectName(u"SearchPage"_s);
    // From here the page owns the state object, and of() can find it among the page's children.
    state->setParent(page);
    parking->setParent(page);
    parking->hide();

    // Also brings in a source chosen on another search page, since the value is shared by all of
    // them.
    state->m_typeSub = searchType.watch([self](const SearchType_e &) {
        if (!self)
            return;
        self->refreshSourceBar();
        self->refreshResult();
    }, false);
    state->refreshResult();
    snvDetach(state->m_history->loadHistorySearchList(), "SearchPage.loadHistory");
    // Comes after the watcher is set, so a source from the arguments updates the bar and the
    // result view through it.
    state->applyArguments(arguments);
    state->m_focusTimer = LoopClock_c::current().startTimer(500ms, [self] {
        if (self)
            self->focusSearch();
    });
    return page;
}

void SearchPage::applyArguments(const QVariant &arguments)
{
    QPointer<SearchPage> self(this);
    std::optional<SearchType_e> type;
    std::optional<QString> keyword;
    // Reads a source from the enum itself, a link word or an int. The int is a position in
    // SearchTypes_c::all(), not a stored code: 0 is the first source, while -1 or a position past
    // the end gives nothing. The types are compared exactly, so the string "0" is looked up as a
    // word and not used as a position.
    auto typeOf = [](const QVariant &v) -> std::optional<SearchType_e> {
        if (v.metaType() == QMetaType::fromType<SearchType_e>())
            return v.value<SearchType_e>();
        if (v.metaType() == QMetaType::fromType<QString>())
            return SearchTypes_c::fromName(v.toString());
        if (v.metaType() == QMetaType::fromType<int>()) {
            const int i = v.toInt();
            const QList<SearchType_e> all = SearchTypes_c::all();
            if (i >= 0 && i < all.size())
                return all[i];
        }
        return std::nullopt;
    };
    // Anything but a map is taken as the source alone, with no keyword.
    if (arguments.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = arguments.toMap();
        type = typeOf(map.value(u"type"_s));
        const QVariant k = map.value(u"keyword"_s);
        if (k.metaType() == QMetaType::fromType<QString>())
            keyword = k.toString();
    } else {
        type = typeOf(arguments);
    }
    // For this visit only, after the stored type is back; a source without a view here is ignored.
    if (type && offeredTypes().contains(*type)) {
        const SearchType_e t = *type;
        // Sets the value directly and not through setSearchType, so the settings row keeps the
        // source that was stored before.
        whenTypeRestored([self, t] {
            if (self)
                searchType.setValue(t);
        });
    }
    // The field shows the keyword at once, but the search reads the field again when the timer
    // fires, so an edit made in between is what gets searched.
    if (keyword) {
        setSearchStr(*keyword);
        m_keywordTimer = LoopClock_c::current().startTimer(500ms, [self] {
            if (self)
                snvDetach(self->onSearchBtnTap(), "SearchPage.keyword");
        });
    }
}

// Every call wraps the same search block in a new slot; the block itself is never rebuilt.
QWidget *SearchPage::searchBlockSlot() { return new SearchSlot_c(m_searchBlock, m_parking); }

QWidget *SearchPage::resultSlot() { return new SearchSlot_c(m_resultHost, m_parking); }

QWidget *SearchPage::buildSearchBlock()
{
    QPointer<SearchPage> self(this);
    auto *block = new QWidget();
    block->setObjectName(u"searchBlock"_s);
    auto *col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto search = [self] {
        if (self)
            snvDetach(self->onSearchBtnTap(), "SearchPage.search");
    };
    MyInputParams p;
    // The field and the page share one string holder, so searchStr() follows the typing, and
    // setSearchStr has to refresh the input after changing the string.
    p.value = m_text;
    p.hintText = SnvLangs::tip_needInputSearchStr();
    p.focusNode = &m_focus;
    p.onSubmitted = [search](const QString &) { search(); };
    MyBtnParams bp;
    bp.text = SnvLangs::labelText_search();
    bp.shadow = false;
    bp.onTap = search;
    auto *btn = new MyBtn(bp);
    btn->setObjectName(u"searchBtn"_s);
    auto *input = new MyInput(p, std::nullopt, false, btn);
    input->setObjectName(u"searchInput"_s);
    m_input = input;
    col->addWidget(input);
    col->addWidget(m_history->buildHistorySearch(
        [self, search](const QString &keyword) {
            if (!self)
                return;
            self->setSearchStr(keyword);
            search();
        },
        [] { return static_cast<QWidget *>(new MySizedBox(std::nullopt, 10)); }));
    auto *sources = new QWidget();
    sources->setObjectName(u"searchSources"_s);
    auto *srcLay = new QHBoxLayout(sources);
    srcLay->setContentsMargins(0, int(r(10)), int(r(20)), int(r(10)));
    srcLay->setSpacing(int(r(10)));
    // Must be set before refreshSourceBar is called below, which does nothing without a host.
    m_sourceBarHost = sources;
    col->addWidget(sources);
    col->addStretch(1);
    refreshSourceBar();
    return block;
}

void SearchPage::refreshSourceBar()
{
    QWidget *host = m_sourceBarHost;
    if (!host)
        return;
    // Empties the row before rebuilding it. The widgets go through deleteLater because the change
    // may come from a tap on the old bar, whose handler is still running; hiding them keeps the
    // old bar from showing beside the new one until then.
    while (QLayoutItem *it = host->layout()->takeAt(0)) {
        if (QWidget *w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    QPointer<SearchPage> self(this);
    QWidget *bar = MySelectTextLineList<SearchType_e>::build(
        offeredTypes(),
        [self](SearchType_e t) {
            if (self)
                snvDetach(self->setSearchTypeAndReflush(t), "SearchPage.source");
        },
        shownType(), [](const SearchType_e &t) { return SearchTypes_c::label(t); });
    bar->setObjectName(u"searchSourceBar"_s);
    host->layout()->addWidget(bar);
    if (!searchPluginOn(u"enableBili"_s)) {
        MyBtnParams bp;
        bp.text = SnvLangs::labelText_search_more();
        bp.shadow = false;
        bp.onTap = [] { SnvRoute_c::open(u"/plugins/manager"_s); };
        auto *more = new MyBtn(bp);
        more->setObjectName(u"searchMore"_s);
        host->layout()->addWidget(more);
    }
}

namespace {
// A line of text in the middle of the result area.
QWidget *searchCentredNote(QPointer<QWidget> &kept, const QString &name, const QString &text)
{
    // `kept` is the page's own pointer, so the note is built once and made again only if it was
    // destroyed. The name and text count only when it is built.
    if (!kept) {
        auto *box = new QWidget();
        box->setObjectName(name);
        auto *lay = new QVBoxLayout(box);
        lay->addStretch(1);
        lay->addWidget(lpCentredText(text));
        lay->addStretch(1);
        kept = box;
    }
    return kept;
}
} // namespace

QWidget *SearchPage::promptView() { return searchCentredNote(m_prompt, u"searchPrompt"_s, SnvLangs::tip_needInputSearchStr()); }

QWidget *SearchPage::failedView() { return searchCentredNote(m_failed, u"searchFailed"_s, u"搜索失败，请检查网络后重试"_s); }

PlayListsDetail *SearchPage::ensurePlaylistsView()
{
    if (m_playlistsView)
        return m_playlistsView;
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    if (const double half = searchHalfWidth(); half > 0)
        co.autoLayoutTypeByWidth = half;
    m_playlistsCtrl = MyListController<PlaylistEntity_c>::make(m_resultPlaylists.value_or(QList<PlaylistEntity_c>()), co,
                                                               PlayListsDetail::initControllerWorker());
    m_playlistsCtrl->initialize();
    // searchPlaylist calls for this view before its answer has arrived, so with a text in the
    // field the list starts as a loading shimmer instead of looking empty.
    if (!m_text->isEmpty())
        m_playlistsCtrl->setIsAllShimmer(true, false);
    PlayListsDetailOptions_c o;
    o.showAccess = true;
    o.showPid = true;
    o.enableCheck = false;
    o.enableDrop = false;
    o.enable_search = false;
    o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
    o.onReflush = MyListEvent_c<MyList::ReflushFun>(MyListEventState_e::Disable);
    // Created without a parent; refreshResult puts it into the result host, which owns it from
    // then on.
    m_playlistsView = new PlayListsDetail(m_playlistsCtrl, o);
    m_playlistsView->setObjectName(u"searchPlaylists"_s);
    return m_playlistsView;
}

PlaylistLocalSongs *SearchPage::ensureLocalView()
{
    if (m_localView)
        return m_localView;
    PlaylistLocalSongsOptions_c o;
    o.enable_search = false;
    if (const double half = searchHalfWidth(); half > 0)
        o.autoLayoutTypeByWidth = half;
    m_localView = new PlaylistLocalSongs(o);
    m_localView->setObjectName(u"searchLocalSongs"_s);
    // Tells setSearchTypeAndReflush that this view may hold rows of an earlier search, so
    // returning to it with an empty field has to search again.
    m_hasInitLocalSongWidget = true;
    // A library that finishes loading replaces the rows: the last search is applied again.
    QPointer<SearchPage> self(this);
    m_localSub = m_localView->loading->addWatcher([self] {
        // Acts only once loading has ended and only if a library search was made before; without
        // one, the view keeps the rows it loaded itself.
        if (!self || !self->m_localView || self->m_localView->loading->value().value_or(false) || !self->m_localResult)
            return;
        self->searchLocal(self->m_localWord);
    });
    return m_localView;
}

PlaylistSongs *SearchPage::ensureHistoryView()
{
    if (m_historyView)
        return m_historyView;
    MyListControllerOptions_c co;
    co.layoutType = MyListLayoutType_e::Auto;
    if (const double half = searchHalfWidth(); half > 0)
        co.autoLayoutTypeByWidth = half;
    m_historyCtrl = MyListController<SongEntity_c>::make({}, co, PlaylistSongs::initControllerWorker());
    m_historyCtrl->initialize();
    // Shimmers until loadRecentHistory or a history search delivers.
    m_historyCtrl->setIsAllShimmer(true, false);
    m_historyView = HistorySongsPage::buildSongs(m_historyCtrl, m_historyShown, m_historySongsInfo, {}, u"search"_s);
    // Started after m_historyView is set, because its result goes through showHistorySongs, which
    // calls this method again and must find the view in place.
    snvDetach(loadRecentHistory(), "SearchPage.recentHistory");
    return m_historyView;
}

QCoro::Task<> SearchPage::loadRecentHistory()
{
    // A local reference, as the page and its members may be gone when the co_await returns.
    std::shared_ptr<bool> alive = m_alive;
    auto loading = HistorySongsPage::load_historySongs();
    const HistorySongsPair pair = co_await std::move(loading);
    if (!*alive)
        co_return;
    // Kept apart from the shown songs, so that a later history search with an empty text can bring
    // the recent list back without loading it again.
    m_historyPlaylist->setSongs(pair.first);
    m_recentInfos = pair.second;
    m_historyLoaded = true;
    // Songs that a faster search has already put into the view are kept; then only the shimmer
    // ends.
    if (m_historyShown->song.isEmpty() && m_historyCtrl && m_historyCtrl->list.isEmpty()) {
        m_historySongsInfo->insert(pair.second);
        showHistorySongs(pair.first);
    } else if (m_historyCtrl) {
        m_historyCtrl->setIsAllShimmer(false);
    }
}

QWidget *SearchPage::resultFor(SearchType_e type)
{
    switch (type) {
    case SearchType_e::Playlist:
        // No value means that no search has been answered yet or that the last one failed, which
        // m_playlistsFailed tells apart. An empty list is a value: it stands for a search still
        // running or one without hits, and both show the list view.
        if (m_resultPlaylists)
            return ensurePlaylistsView();
        return m_playlistsFailed ? failedView() : promptView();
    case SearchType_e::LocalSong:
        return ensureLocalView();
    case SearchType_e::HistorySong:
        return ensureHistoryView();
    case SearchType_e::Bili:
        if (SearchBiliResults_c *bili = ensureBiliResults())
            return bili->view();
        return promptView();
    default:
        return promptView();
    }
}

void SearchPage::refreshResult()
{
    QWidget *host = m_resultHost;
    if (!host)
        return;
    QWidget *next = resultFor(shownType());
    // The same view stays where it is, so repeated calls are cheap and do not disturb the layout.
    if (next == m_shownResult)
        return;
    // The old view is only taken out of the layout and hidden. It stays a child of the host and
    // keeps its rows for the next time its source is chosen.
    if (QWidget *old = m_shownResult) {
        host->layout()->removeWidget(old);
        old->hide();
    }
    next->setParent(host);
    host->layout()->addWidget(next);
    next->show();
    m_shownResult = next;
}

// ---- searching

void SearchPage::setSearchStr(const QString &text)
{
    *m_text = text;
    if (auto *input = qobject_cast<MyInput *>(m_input.data()))
        input->base()->refresh();
}

void SearchPage::focusSearch() { m_focus.requestFocus(); }

// Stores the field's current text, so callers that alter the field must do that first. Detached,
// so the search does not wait for the history to be written.
void SearchPage::addHistory() { snvDetach(m_history->add(*m_text), "SearchPage.addHistory"); }

QCoro::Task<> SearchPage::setSearchTypeAndReflush(SearchType_e type)
{
    std::shared_ptr<bool> alive = m_alive;
    // Choosing the current source again runs no search but still stores it, which makes a source
    // set for this visit the lasting one.
    if (type == searchType.value()) {
        auto storing = setSearchType(type);
        co_await std::move(storing);
        co_return;
    }
    // A text in the field is searched again in the new source. With an empty field this is done
    // only for a library or history view that already exists, to replace the rows of its last
    // search. It has to be decided before setSearchType, whose watcher builds the missing view and
    // would make the test true on a first visit too.
    bool follow = !m_text->isEmpty();
    if (!follow) {
        follow = (type == SearchType_e::LocalSong && m_hasInitLocalSongWidget) ||
                 (type == SearchType_e::HistorySong && m_historyView);
    }
    auto storing = setSearchType(type);
    co_await std::move(storing);
    if (!*alive || !follow)
        co_return;
    auto searching = onSearchBtnTap();
    co_await std::move(searching);
}

QCoro::Task<> SearchPage::onSearchBtnTap()
{
    const QString typed = *m_text;
    // Compiled once, on the first search. The pattern is looked for anywhere in the text as typed,
    // and a match only adds the tip: the search goes on.
    static const QRegularExpression help(lifeHelpPattern);
    if (help.match(typed).hasMatch())
        MyLifeHelp_c::showTip();
    const QString text = StringUtilzq_c::removeBetweenSpace(typed);
    // The field is updated to the cleaned text, which is also what addHistory stores.
    if (text != typed)
        setSearchStr(text);
    const SearchType_e type = shownType();
    // Refused before a ticket is taken, so an empty tap does not invalidate a search that is still
    // running.
    if (text.isEmpty() && !allowSearchStrEmpty(type)) {
        AppHooks_c::current().showEasyToast(SnvLangs::tip_needInputSearchStr());
        co_return;
    }
    // Every accepted search takes a ticket, whatever its source. If playlist search 3 is waiting
    // and a library search becomes 4, the answer to 3 is dropped.
    const int ticket = ++m_searchCount;
    m_focus.unfocus();
    switch (type) {
    case SearchType_e::Playlist: {
        auto run = searchPlaylist(text, ticket);
        co_await std::move(run);
        break;
    }
    case SearchType_e::LocalSong:
        addHistory();
        searchLocal(text);
        break;
    case SearchType_e::HistorySong: {
        auto run = searchHistory(text);
        co_await std::move(run);
        break;
    }
    case SearchType_e::Bili: {
        auto run = searchBili(text, ticket);
        co_await std::move(run);
        break;
    }
    // A source without a search of its own here only records the keyword.
    default:
        addHistory();
        break;
    }
}

QCoro::Task<> SearchPage::searchPlaylist(QString text, int ticket)
{
    std::shared_ptr<bool> alive = m_alive;
    addHistory();
    // An empty list, not an absent one, makes refreshResult show the list view while the answer is
    // on its way, and clearing the failure flag removes an earlier failure note.
    m_resultPlaylists = QList<PlaylistEntity_c>();
    m_playlistsFailed = false;
    refreshResult();
    if (m_playlistsCtrl) {
        m_playlistsCtrl->setIsAllShimmer(true, false);
        m_playlistsCtrl->update_list({});
    }
    // Stays without a value when there is no store, which then counts as a failed search.
    std::optional<QList<PlaylistEntity_c>> answer;
    if (PlaylistStore *store = PlaylistStore::to()) {
        auto loading = store->load_search(text);
        answer = co_await std::move(loading);
    }
    // m_alive is tested first, because m_searchCount may be read only while the page exists.
    if (!*alive || ticket != m_searchCount)
        co_return;
    // A failed search leaves no value here, so the last refreshResult replaces the list with the
    // failure note; an answer without hits keeps the empty list on show.
    m_resultPlaylists = answer;
    m_playlistsFailed = !answer;
    if (m_playlistsCtrl) {
        m_playlistsCtrl->setIsAllShimmer(false, false);
        m_playlistsCtrl->update_list(answer.value_or(QList<PlaylistEntity_c>()));
    }
    refreshResult();
}

void SearchPage::searchLocal(const QString &text)
{
    PlaylistStore *store = PlaylistStore::to();
    const QList<SongEntity_c> library = store ? store->localSongs.song : QList<SongEntity_c>();
    // The word and the result are kept for the loading watcher in ensureLocalView, which repeats
    // this search when the library's rows have been replaced.
    m_localWord = text;
    m_localResult = PlaylistSongs::searchSongs(library, text);
    showLocalResult(*m_localResult);
}

void SearchPage::showLocalResult(const QList<SongEntity_c> &songs)
{
    PlaylistLocalSongs *view = ensureLocalView();
    view->songCtrl()->update_list(songs);
    view->clearSongsCateIndex();
}

QCoro::Task<> SearchPage::searchHistory(QString text)
{
    std::shared_ptr<bool> alive = m_alive;
    addHistory();
    // An empty text shows the recent songs already held, without a new load.
    if (text.isEmpty()) {
        m_historySongsInfo->insert(m_recentInfos);
        showHistorySongs(m_historyPlaylist->song);
        co_return;
    }
    auto loading = HistorySongsPage::load_searchHistory(text);
    const HistorySongsPair pair = co_await std::move(loading);
    if (!*alive)
        co_return;
    // insert() merges: infos from earlier searches stay, and an equal key takes the new one.
    m_historySongsInfo->insert(pair.second);
    showHistorySongs(pair.first);
}

void SearchPage::showHistorySongs(const QList<SongEntity_c> &songs)
{
    // Has to come first, as it creates m_historyCtrl, used below.
    ensureHistoryView();
    m_historyShown->setSongs(songs);
    m_historyCtrl->setIsAllShimmer(false, false);
    m_historyCtrl->update_list(songs);
    if (m_historyView)
        m_historyView->clearSongsCateIndex();
}

SearchBiliResults_c *SearchPage::ensureBiliResults()
{
    // Only a real object is kept. A null answer is asked for again on the next call, so results
    // can appear later while the page is open.
    if (!m_biliResults) {
        QPointer<SearchPage> self(this);
        m_biliResults = SearchBiliAsks::results([self]() { return self ? self->searchStr() : QString(); });
    }
    return m_biliResults.get();
}

QCoro::Task<> SearchPage::searchBili(QString text, int ticket)
{
    std::shared_ptr<bool> alive = m_alive;
    SearchBiliResults_c *bili = ensureBiliResults();
    if (!bili) {
        addHistory();
        co_return;
    }
    // Holds the results object through the co_await, even if the page is destroyed meanwhile.
    const std::shared_ptr<SearchBiliResults_c> keep = m_biliResults;
    const QString searched = bili->searchText(text);
    // The source may turn the text into another one. The field takes it before addHistory runs, so
    // the history records what was really searched.
    if (searched != text)
        setSearchStr(searched);
    addHistory();
    refreshResult();
    QPointer<SearchPage> self(this);
    // Lets the running search ask whether it is still wanted: the answer becomes false once the
    // page has gone or a newer search has taken a ticket.
    auto run = keep->search(searched, [self, alive, ticket]() { return *alive && self && ticket == self->m_searchCount; });
    co_await std::move(run);
}
