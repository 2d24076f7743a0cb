#include "library_fixture.h"
#include "render_fixture.h"

#include "core/loop_clock.h"
#include "core/net/snv_net_client.h"
#include "kit/list/list_controller.h"
#include "kit/popup/my_popup.h"
#include "kit/popup/popup_views.h"
#include "kit/route.h"
#include "kit/search_history.h"
#include "librarypages/search_page.h"
#include "lists/playlist_local_songs.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/playlist_songs.h"
#include "shell/shell_page_asks.h"
#include "support/maker_stub_lists.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using sonvia::test::StubRequest;
using sonvia::test::StubResponse;

namespace {

constexpr int kSearchTypeRow = 1300001;
constexpr int kSearchPageHistoryRow = 1300007;

class SearchPageTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        SearchPage::searchType.setValue(SearchType_e::Bili);
    }
    void TearDown() override
    {
        db->settle();
        LibraryTest::TearDown();
    }
    void putRow(int key, const std::optional<QString> &text)
    {
        runVoid(AppHooks_c::current().writeSettingRow(key, text));
        db->settle();
    }
    // The library: names and artists of the songs (sids 1..n).
    void fillLibrary(const QList<std::pair<QString, QString>> &rows)
    {
        QList<SongEntity_c> songs;
        qint64 sid = 1;
        for (const auto &[name, artist] : rows) {
            SongEntity_c s = song(sid, u"/m/%1.mp3"_s.arg(sid));
            s.name = name;
            s.artist = artist;
            songs << s;
            ++sid;
        }
        store->localSongs.pid = 101;
        store->localSongs.type = 101;
        store->localSongs.setSongs(songs);
        store->localSongs.songAvailable = true;
    }
    void fillSmallLibrary()
    {
        fillLibrary({{u"Blue Night"_s, u"Ann"_s},
                     {u"Red Sky"_s, u"Bob"_s},
                     {u"晨曲"_s, u"Ann/Bob"_s},
                     {u"Blue Moon"_s, u"Carl"_s}});
    }
    // Plays recorded for songs "blue song 1".."blue song n" (song i played i times).
    void fillHistory(int n)
    {
        for (int i = 1; i <= n; ++i) {
            SongEntity_c s = song(i, u"/h/%1.mp3"_s.arg(i));
            s.name = u"blue song %1"_s.arg(i);
            s.artist = u"Dee"_s;
            const qint64 id = HistorySongEntityDB::idOfSong(s);
            for (int k = 0; k < i; ++k)
                runTask(HistorySongEntityDB::addPlay(s, std::nullopt, id, 101));
            // Songs played a moment apart, as a listener's are: the recent plays go by the time
            // of the last play, to the millisecond.
            QTest::qSleep(2);
        }
    }
    static QStringList names(const QList<SongEntity_c> &songs)
    {
        QStringList out;
        for (const auto &s : songs)
            out << s.name;
        return out;
    }
    static bool waitFor(const std::function<bool()> &test) { return QTest::qWaitFor(test, 8000); }
    // Builds the page (shown, narrow) with its arguments.
    static std::unique_ptr<QWidget> openPage(const QVariant &args = {})
    {
        MyScreen_c::setWindowSize(QSize(720, 1280));
        std::unique_ptr<QWidget> page(SearchPage::build(args));
        page->resize(720, 1280);
        page->show();
        if (auto *vh = qobject_cast<MyPageBaseVH *>(page.get()))
            vh->adaptive()->relayout();
        return page;
    }
    static void submit(SearchPage *s, const QString &text)
    {
        s->setSearchStr(text);
        runVoid(s->onSearchBtnTap());
    }
};

// The settings-row reads wait 100 ms on the loop clock first (a slow database).
class SearchSlowRowHooks : public sonvia::test::DbRowHooks
{
public:
    QCoro::Task<std::optional<QString>> readSettingRow(int key) override
    {
        co_await LoopSleep_c(std::chrono::milliseconds(100));
        auto read = DbRowHooks::readSettingRow(key);
        co_return co_await std::move(read);
    }
};

} // namespace

// The stored type comes back (5 as AliDrive, stored again as 6); other rows leave the type; the
// video site without its plugin becomes the library, stored as 2.
TEST_F(SearchPageTest, RestoreTheStoredType)
{
    const struct
    {
        std::optional<QString> stored;
        SearchType_e before;
        SearchType_e after;
        std::optional<QString> rowAfter;
    } rows[] = {{std::nullopt, SearchType_e::Playlist, SearchType_e::Playlist, std::nullopt},
                {u"5"_s, SearchType_e::Playlist, SearchType_e::AliDrive, u"6"_s},
                {u"3"_s, SearchType_e::LocalSong, SearchType_e::Playlist, u"3"_s},
                {u"10"_s, SearchType_e::Playlist, SearchType_e::HistorySong, u"10"_s},
                {u"abc"_s, SearchType_e::HistorySong, SearchType_e::HistorySong, u"abc"_s},
                {u"4"_s, SearchType_e::Playlist, SearchType_e::Playlist, u"4"_s},
                {u"1"_s, SearchType_e::Playlist, SearchType_e::LocalSong, u"2"_s},
                {std::nullopt, SearchType_e::Bili, SearchType_e::LocalSong, u"2"_s}};
    for (const auto &r : rows) {
        putRow(kSearchTypeRow, r.stored);
        SearchPage::searchType.setValue(r.before);
        runVoid(SearchPage::initSearchType());
        db->settle();
        EXPECT_EQ(SearchPage::searchType.value(), r.after) << r.stored.value_or(u"none"_s).toStdString();
        EXPECT_EQ(row(kSearchTypeRow), r.rowAfter) << r.stored.value_or(u"none"_s).toStdString();
    }
    // With the plugin on, the video site stays.
    SnvProviderGuard_c<bool(const QString &)> on(ShellPageAsks::pluginEnabled, [](const QString &) { return true; });
    putRow(kSearchTypeRow, u"1"_s);
    runVoid(SearchPage::initSearchType());
    EXPECT_EQ(SearchPage::searchType.value(), SearchType_e::Bili);
}

// A type in the arguments wins over the restore still running when the page opens, and is not
// stored; a source without a view here is ignored.
TEST_F(SearchPageTest, ArgumentTypeWinsOverTheRestoreAndIsNotStored)
{
    LpThemeGuard_c theme;
    const struct
    {
        QVariant type;
        SearchType_e shown;
    } rows[] = {{QVariant(u"HISTORYSONG"_s), SearchType_e::HistorySong},
                {QVariant(u"localsong"_s), SearchType_e::LocalSong},
                {QVariant::fromValue(SearchType_e::HistorySong), SearchType_e::HistorySong},
                {QVariant(u"bili"_s), SearchType_e::Playlist},
                {QVariant(u"nothing"_s), SearchType_e::Playlist}};
    for (const auto &r : rows) {
        putRow(kSearchTypeRow, u"3"_s);
        SearchPage::searchType.setValue(SearchType_e::Bili);
        SearchSlowRowHooks slow;
        AppHooks_c::install(&slow);
        {
            ManualLoopClockGuard_c clock;
            auto restoring = SearchPage::initSearchType();
            std::unique_ptr<QWidget> page = openPage(QVariantMap{{u"type"_s, r.type}});
            SearchPage *s = SearchPage::of(page.get());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(SearchPage::searchType.value(), SearchType_e::Bili);
            clock.clock.advance(100);
            runVoid(std::move(restoring));
            EXPECT_EQ(s->shownType(), r.shown) << r.type.toString().toStdString();
            EXPECT_NE(page->findChild<QWidget *>(u"searchSourceBar"_s), nullptr);
        }
        AppHooks_c::install(&toastHooks);
        db->settle();
        EXPECT_EQ(row(kSearchTypeRow), std::optional<QString>(u"3"_s));
    }
}

// A keyword in the arguments is searched 500 ms after the page opens, trimmed: the field shows
// and the history keeps the trimmed text.
TEST_F(SearchPageTest, KeywordIsSearchedTrimmedAfterHalfASecond)
{
    LpThemeGuard_c theme;
    fillSmallLibrary();
    SearchPage::searchType.setValue(SearchType_e::LocalSong);
    ManualLoopClockGuard_c clock;
    std::unique_ptr<QWidget> page = openPage(QVariantMap{{u"keyword"_s, u" \t blue\r\n"_s}});
    SearchPage *s = SearchPage::of(page.get());
    ASSERT_NE(s, nullptr);
    clock.clock.advance(499);
    EXPECT_EQ(s->searchCount(), 0);
    clock.clock.advance(1);
    EXPECT_EQ(s->searchCount(), 1);
    EXPECT_EQ(s->searchStr(), u"blue"_s);
    ASSERT_TRUE(waitFor([&] { return !s->history()->list.value().isEmpty(); }));
    EXPECT_EQ(s->history()->list.value(), QStringList{u"blue"_s});
    db->settle();
    EXPECT_EQ(row(kSearchPageHistoryRow), std::optional<QString>(u"[\"blue\"]"_s));
    ASSERT_NE(s->localSongsView(), nullptr);
    EXPECT_EQ(names(s->localSongsView()->songCtrl()->list), (QStringList{u"Blue Night"_s, u"Blue Moon"_s}));
}

// An empty text searches only the library, the history and the music cloud; elsewhere it brings
// the prompt toast and neither a search nor a history entry.
TEST_F(SearchPageTest, EmptyTextNeedsInputOnTheServerLists)
{
    LpThemeGuard_c theme;
    fillSmallLibrary();
    SearchPage::searchType.setValue(SearchType_e::Playlist);
    std::unique_ptr<QWidget> page = openPage();
    SearchPage *s = SearchPage::of(page.get());
    submit(s, u"  \n"_s);
    EXPECT_EQ(toastHooks.toasts, QStringList{u"请输入搜索内容"_s});
    EXPECT_EQ(s->searchCount(), 0);
    EXPECT_EQ(s->searchStr(), QString());
    EXPECT_EQ(s->shownResult()->objectName(), u"searchPrompt"_s);
    EXPECT_FALSE(s->resultPlaylists().has_value());
    for (SearchType_e t : {SearchType_e::Playlist, SearchType_e::Bili, SearchType_e::AliDrive, SearchType_e::BaiduPan,
                           SearchType_e::Drive115})
        EXPECT_FALSE(SearchPage::allowSearchStrEmpty(t));
    for (SearchType_e t : {SearchType_e::LocalSong, SearchType_e::HistorySong, SearchType_e::MusicCloud})
        EXPECT_TRUE(SearchPage::allowSearchStrEmpty(t));
    // The library with an empty text: every song.
    runVoid(s->setSearchTypeAndReflush(SearchType_e::LocalSong));
    submit(s, QString());
    EXPECT_EQ(s->searchCount(), 1);
    EXPECT_EQ(s->localSongsView()->songCtrl()->list.size(), 4);
    db->settle();
    EXPECT_EQ(row(kSearchPageHistoryRow), std::nullopt);
}

// The library search keeps the songs whose name or artist and the text contain one another,
// ignoring case; a text that asks for help still searches.
TEST_F(SearchPageTest, LibrarySearchMatchesNameOrArtist)
{
    LpThemeGuard_c theme;
    fillSmallLibrary();
    SearchPage::searchType.setValue(SearchType_e::LocalSong);
    std::unique_ptr<QWidget> page = openPage();
    SearchPage *s = SearchPage::of(page.get());
    const struct
    {
        QString text;
        QStringList want;
    } rows[] = {{u"BLUE"_s, {u"Blue Night"_s, u"Blue Moon"_s}},
                {u"ann"_s, {u"Blue Night"_s, u"晨曲"_s}},
                {u"Bob Marley"_s, {u"Red Sky"_s}},
                {u"晨"_s, {u"晨曲"_s}},
                {u"nothing here"_s, {}},
                {u"die"_s, {}}};
    QWidget root;
    root.resize(720, 1280);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.show();
    MyOverlayManager::setRoot(&root);
    int count = 0;
    for (const auto &r : rows) {
        submit(s, r.text);
        EXPECT_EQ(s->searchCount(), ++count);
        EXPECT_EQ(names(s->localSongsView()->songCtrl()->list), r.want) << r.text.toStdString();
        // Only the help text brings the encouraging snack bar.
        const QList<MySnackBarView *> snacks = MyPopup::snackBars();
        EXPECT_EQ(snacks.size(), r.text == u"die"_s ? 1 : 0) << r.text.toStdString();
        if (!snacks.isEmpty()) {
            EXPECT_EQ(snacks.first()->content, u"活着，会有无限可能"_s);
        }
    }
    while (MyPopup::closeTop()) {
    }
    for (MySnackBarView *v : MyPopup::snackBars())
        delete v;
    MyOverlayManager::setRoot(nullptr);
    ASSERT_TRUE(waitFor([&] { return s->history()->list.value().size() == 6; }));
    EXPECT_EQ(s->history()->list.value().last(), u"die"_s);
}

// The history source shows the recent plays first; a text searches the history index; an empty
// text brings the recent plays back with their own play counts.
TEST_F(SearchPageTest, HistorySearchAndBack)
{
    LpThemeGuard_c theme;
    fillHistory(6);
    SearchPage::searchType.setValue(SearchType_e::HistorySong);
    std::unique_ptr<QWidget> page = openPage();
    SearchPage *s = SearchPage::of(page.get());
    ASSERT_NE(s->historyView(), nullptr);
    auto ctrl = s->historyView()->songCtrl();
    ASSERT_TRUE(waitFor([&] { return ctrl->list.size() == 6; }));
    EXPECT_FALSE(ctrl->isAllShimmer);
    EXPECT_EQ(ctrl->list.first().name, u"blue song 6"_s);
    submit(s, u"3"_s);
    EXPECT_EQ(names(ctrl->list), QStringList{u"blue song 3"_s});
    submit(s, QString());
    ASSERT_EQ(ctrl->list.size(), 6);
    EXPECT_EQ(ctrl->list.first().name, u"blue song 6"_s);
    // The first row's count is the recent play's own (6), not the searched row's.
    const auto *list = qobject_cast<PlaylistSongs *>(s->historyView());
    ASSERT_NE(list, nullptr);
    std::unique_ptr<QWidget> end(list->so.itemActions(ctrl->list.first(), 0));
    auto *tag = end->findChild<MyTag *>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->text, u"6"_s);
}

// Switching sources: with an empty field a never-shown library shows every song without a
// search; with a text the new source searches it; the same source again stores it again.
TEST_F(SearchPageTest, SwitchingSources)
{
    LpThemeGuard_c theme;
    fillSmallLibrary();
    SearchPage::searchType.setValue(SearchType_e::Playlist);
    std::unique_ptr<QWidget> page = openPage();
    SearchPage *s = SearchPage::of(page.get());
    EXPECT_FALSE(s->hasInitLocalSongWidget());
    runVoid(s->setSearchTypeAndReflush(SearchType_e::LocalSong));
    EXPECT_EQ(s->searchCount(), 0);
    EXPECT_TRUE(s->hasInitLocalSongWidget());
    EXPECT_EQ(s->shownResult(), s->localSongsView());
    EXPECT_EQ(s->localSongsView()->songCtrl()->list.size(), 4);
    db->settle();
    EXPECT_EQ(row(kSearchTypeRow), std::optional<QString>(u"2"_s));
    // Back to the server lists with an empty field: no search, the prompt.
    runVoid(s->setSearchTypeAndReflush(SearchType_e::Playlist));
    EXPECT_EQ(s->searchCount(), 0);
    EXPECT_EQ(s->shownResult()->objectName(), u"searchPrompt"_s);
    // The library again, shown before: it searches the empty text.
    runVoid(s->setSearchTypeAndReflush(SearchType_e::LocalSong));
    EXPECT_EQ(s->searchCount(), 1);
    s->setSearchStr(u"red"_s);
    runVoid(s->setSearchTypeAndReflush(SearchType_e::HistorySong));
    EXPECT_EQ(s->searchCount(), 2);
    EXPECT_EQ(s->shownResult(), s->historyView());
    putRow(kSearchTypeRow, std::nullopt);
    runVoid(s->setSearchTypeAndReflush(SearchType_e::HistorySong));
    EXPECT_EQ(s->searchCount(), 2);
    db->settle();
    EXPECT_EQ(row(kSearchTypeRow), std::optional<QString>(u"10"_s));
    // The source bar marks the shown source; "+更多音源" stands beside it without the video site.
    EXPECT_NE(page->findChild<QWidget *>(u"searchMore"_s), nullptr);
}

namespace {

// The server lists on a loopback stub: the search "slow" answers late, "fail" answers a failure.
class SearchPlaylistsTest : public SearchPageTest
{
protected:
    void SetUp() override
    {
        SearchPageTest::SetUp();
        sonvia::test::installListRoutes(server, state);
        // Registered after the stub's routes: the later handler answers.
        server.on(u"/api/search/list"_s, [](const StubRequest &r) {
            const QString str = r.query(u"str"_s);
            if (str == u"fail"_s)
                return StubResponse::json(R"({"code":4011,"data":null,"tip":"failed"})");
            StubResponse resp =
                StubResponse::json(str == u"slow"_s ? R"({"code":2000,"data":[3000001]})" : R"({"code":2000,"data":[3000002]})");
            if (str == u"slow"_s)
                resp.delayMs = 600;
            return resp;
        });
        for (qint64 pid : {3000001, 3000002}) {
            sonvia::test::MakerStubList l;
            l.uid = 9;
            l.info = QJsonDocument(QJsonObject{{u"pid"_s, pid},
                                               {u"uid"_s, 9},
                                               {u"name"_s, pid == 3000001 ? u"慢歌单"_s : u"快歌单"_s},
                                               {u"access"_s, 200},
                                               {u"state"_s, 200},
                                               {u"type"_s, 200},
                                               {u"song_num"_s, 3}})
                         .toJson(QJsonDocument::Compact);
            state.lists.insert(pid, l);
        }
        const QString base = u"http://127.0.0.1:%1"_s.arg(server.port());
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(), base, QString());
        store->serverClient = net.get();
    }
    void TearDown() override
    {
        store->serverClient = nullptr;
        SearchPageTest::TearDown();
    }
    static QStringList listNames(const std::optional<QList<PlaylistEntity_c>> &lists)
    {
        QStringList out;
        for (const auto &l : lists.value_or(QList<PlaylistEntity_c>()))
            out << l.name;
        return out;
    }
    sonvia::test::StubHttpServer server;
    sonvia::test::MakerListsState state;
    std::unique_ptr<SnvNetClient_c> net;
};

} // namespace

// Two quick searches: only the second one's answer is shown, though the first arrives last.
TEST_F(SearchPlaylistsTest, OnlyTheNewestAnswerIsShown)
{
    LpThemeGuard_c theme;
    SearchPage::searchType.setValue(SearchType_e::Playlist);
    std::unique_ptr<QWidget> page = openPage();
    SearchPage *s = SearchPage::of(page.get());
    s->setSearchStr(u"slow"_s);
    auto first = s->onSearchBtnTap();
    ASSERT_TRUE(waitFor([&] { return server.requestCount(u"/api/search/list"_s) == 1; }));
    EXPECT_EQ(s->shownResult(), s->playlistsView());
    EXPECT_TRUE(s->resultPlaylists().has_value() && s->resultPlaylists()->isEmpty());
    s->setSearchStr(u"fast"_s);
    runVoid(s->onSearchBtnTap());
    EXPECT_EQ(listNames(s->resultPlaylists()), QStringList{u"快歌单"_s});
    runVoid(std::move(first));
    EXPECT_EQ(server.requestCount(u"/api/search/list"_s), 2);
    EXPECT_EQ(listNames(s->resultPlaylists()), QStringList{u"快歌单"_s});
    ASSERT_NE(s->playlistsView(), nullptr);
    const auto ctrl = s->playlistsView()->listCtrl();
    ASSERT_EQ(ctrl->list.size(), 1);
    EXPECT_EQ(ctrl->list.first().pid, 3000002);
    EXPECT_FALSE(ctrl->isAllShimmer);
    ASSERT_TRUE(waitFor([&] { return s->history()->list.value().size() == 2; }));
    EXPECT_EQ(s->history()->list.value(), (QStringList{u"slow"_s, u"fast"_s}));
}

// A failed server search says it failed, not "type a text"; an answered one shows its lists again.
TEST_F(SearchPlaylistsTest, FailureSaysTheSearchFailed)
{
    LpThemeGuard_c theme;
    SearchPage::searchType.setValue(SearchType_e::Playlist);
    std::unique_ptr<QWidget> page = openPage();
    SearchPage *s = SearchPage::of(page.get());
    submit(s, u"fast"_s);
    EXPECT_EQ(s->shownResult(), s->playlistsView());
    submit(s, u"fail"_s);
    EXPECT_FALSE(s->resultPlaylists().has_value());
    EXPECT_EQ(s->shownResult()->objectName(), u"searchFailed"_s);
    // The next search that is answered shows its lists again.
    submit(s, u"fast"_s);
    EXPECT_EQ(s->shownResult(), s->playlistsView());
}

// Every source's tab, empty and with results, the history strip shown, in both themes, narrow
// and wide.
TEST_F(SearchPlaylistsTest, Renders)
{
    LpThemeGuard_c theme;
    fillSmallLibrary();
    fillHistory(5);
    putRow(kSearchPageHistoryRow, u"[\"晨曲\",\"Blue\",\"一个很长很长很长很长很长很长很长很长很长很长很长很长很长很长的关键词\",\"Ann\"]"_s);
    const struct
    {
        QString name;
        SearchType_e type;
        QString text;
    } rows[] = {{u"search_playlist_empty"_s, SearchType_e::Playlist, QString()},
                {u"search_playlist_results"_s, SearchType_e::Playlist, u"fast"_s},
                {u"search_playlist_failed"_s, SearchType_e::Playlist, u"fail"_s},
                {u"search_local_all"_s, SearchType_e::LocalSong, QString()},
                {u"search_local_results"_s, SearchType_e::LocalSong, u"blue"_s},
                {u"search_local_none"_s, SearchType_e::LocalSong, u"nothing"_s},
                {u"search_history_recent"_s, SearchType_e::HistorySong, QString()},
                {u"search_history_results"_s, SearchType_e::HistorySong, u"2"_s}};
    for (const auto &r : rows) {
        SearchPage::searchType.setValue(r.type);
        lpRenderPage(r.name, [] { return SearchPage::build(QVariant()); }, theme, [&](QWidget *page) {
            SearchPage *s = SearchPage::of(page);
            QTest::qWait(100);
            if (!r.text.isEmpty())
                submit(s, r.text);
            QTest::qWait(150);
        });
    }
    // The history strip empty.
    putRow(kSearchPageHistoryRow, std::nullopt);
    SearchPage::searchType.setValue(SearchType_e::Playlist);
    lpRenderPage(u"search_no_history"_s, [] { return SearchPage::build(QVariant()); }, theme, [](QWidget *) { QTest::qWait(100); });
}
