/*
 * Fills the play history through HistorySongEntityDB and checks what the history pages load and
 * show from it. The loaders return a pair: the songs, and a map of play information keyed by each
 * song's sid, which here is its position in the list and not a library id. Counts and go-to-list
 * entries are looked up through that key, so songs and map must be numbered alike. The last test
 * builds the three pages for rendering.
 */
#include "library_fixture.h"
#include "render_fixture.h"

#include "librarypages/history_pages.h"
#include "lists/playlist_songs.h"

#include "core/parsezq.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class HistoryPagesTest : public LibraryTest
{
protected:
    // Song i (1..n): played i % 7 + 1 times, the later ones later; its list id 200 for even i.
    void fill(int n)
    {
        // The fields follow from i, so expected numbers can be worked out: even songs have both
        // artists, multiples of 3 are on the other album, and song 6 is played seven times but
        // song 7 once.
        for (int i = 1; i <= n; ++i) {
            SongEntity_c s = song(i, u"/music/h%1.mp3"_s.arg(i));
            s.name = u"blue song %1"_s.arg(i);
            s.artist = i % 2 ? u"Ann"_s : u"Ann/Bob"_s;
            s.info.album = i % 3 ? u"「夜曲」"_s : u"晨曲"_s;
            const qint64 id = HistorySongEntityDB::idOfSong(s);
            for (int k = 0; k < i % 7 + 1; ++k)
                runTask(HistorySongEntityDB::addPlay(s, std::nullopt, id, i % 2 ? 101 : 200));
        }
    }
};

} // namespace

// 150 songs: the recent tab holds the 100 newest, the statistics tab the 100 most played.
TEST_F(HistoryPagesTest, RecentAndMostPlayed)
{
    fill(150);
    const HistorySongsPair recent = runTask(HistorySongsPage::load_historySongs());
    ASSERT_EQ(recent.first.size(), 100);
    // The sids are renumbered from 0 to 99 to serve as keys into the map.
    EXPECT_EQ(recent.first.first().sid, 0);
    EXPECT_EQ(recent.first.last().sid, 99);
    EXPECT_EQ(recent.second.size(), 100);
    const HistorySongsPair most = runTask(HistorySongsPage::load_countSongs());
    ASSERT_EQ(most.first.size(), 100);
    // Only a non-increasing order is checked, because 150 songs share seven counts; 21 of them
    // have the top count of 7.
    for (int i = 1; i < most.first.size(); ++i)
        EXPECT_GE(most.second.value(i - 1).count, most.second.value(i).count);
    EXPECT_EQ(most.second.value(0).count, 7);
    EXPECT_EQ(HistorySongsPage::countText(most.second, most.first.first()), u"7"_s);
}

TEST_F(HistoryPagesTest, SearchArtistAndAlbum)
{
    fill(12);
    // A query of blanks finds nothing, not everything.
    EXPECT_TRUE(runTask(HistorySongsPage::load_searchHistory(u"   "_s)).first.isEmpty());
    // One matching word is enough, and part of a word will do: "blu" finds all twelve although the
    // other word occurs nowhere.
    EXPECT_EQ(runTask(HistorySongsPage::load_searchHistory(u"blu nothingatall"_s)).first.size(), 12);
    // Both artists: only the songs whose artist list holds both.
    const HistorySongsPair both = runTask(HistoryArtistSongPage::load_historySongs(QStringList{u"Ann"_s, u"Bob"_s}));
    // The even songs among 1 to 12.
    EXPECT_EQ(both.first.size(), 6);
    EXPECT_TRUE(runTask(HistoryArtistSongPage::load_historySongs(std::nullopt)).first.isEmpty());
    // The album without its corner brackets finds the bracketed rows too.
    const HistorySongsPair album = runTask(HistoryAlbumSongPage::load_historySongs(u"「夜曲」"_s));
    // Twelve songs less the four multiples of 3.
    EXPECT_EQ(album.first.size(), 8);
}

// A row recorded with a user list (server or local user list) goes to it; the library (101), the
// history and no list do not.
TEST_F(HistoryPagesTest, GoToListRowOnlyForUserLists)
{
    LpThemeGuard_c theme;
    // Song 4 gets no entry on purpose, to cover a lookup that misses.
    auto infos = std::make_shared<QMap<int, HistorySongInfo>>();
    infos->insert(0, HistorySongInfo{200, 3});
    infos->insert(1, HistorySongInfo{101, 2});
    infos->insert(2, HistorySongInfo{std::nullopt, 1});
    infos->insert(3, HistorySongInfo{3000002, 12345});
    QList<SongEntity_c> songs;
    for (int i = 0; i < 5; ++i) {
        SongEntity_c s = song(i + 1);
        // Replaces the id from song(i + 1), since the sid has to match the map's key.
        s.sid = i;
        songs << s;
    }
    const bool want[] = {true, false, false, true, false};
    auto list = std::make_shared<PlaylistEntity_c>(PlaylistPid_e::createPlaylist_Temp());
    list->setSongs(songs);
    auto ctrl = SongListCtrl::make(songs);
    // The view has no parent here, so the test owns it, as it does each widget that itemActions
    // returns.
    std::unique_ptr<PlaylistSongs> view(HistorySongsPage::buildSongs(ctrl, list, infos));
    ASSERT_TRUE(bool(view->so.itemActions));
    for (int i = 0; i < 5; ++i) {
        // The rule and the row built from it are checked separately, so a failure shows which of
        // them is off.
        EXPECT_EQ(HistorySongsPage::userListPid(*infos, songs[i]).has_value(), want[i]) << i;
        std::unique_ptr<QWidget> end(view->so.itemActions(songs[i], i));
        EXPECT_EQ(end->findChild<QWidget *>(u"historyToList"_s) != nullptr, want[i]) << i;
    }
    EXPECT_EQ(HistorySongsPage::countText(*infos, songs[3]), Parsezq_c::formatNumStr(12345));
    // A song without an entry counts as 0 plays.
    EXPECT_EQ(HistorySongsPage::countText(*infos, songs[4]), u"0"_s);
    // The item menu puts the go-to-list entry first for a user list only.
    auto menu = view->so.onItemMenu->fun;
    const MyItemMenuAnswer_c a = runTask(menu(songs[0], 0, {}));
    ASSERT_TRUE(a.rows && !a.rows->isEmpty());
    EXPECT_EQ(a.rows->first().title, u"前往歌曲所在的歌单"_s);
    EXPECT_EQ(a.title, songs[0].name);
    const MyItemMenuAnswer_c b = runTask(menu(songs[1], 1, {}));
    // No list and an empty list both mean that there are no extra entries.
    EXPECT_TRUE(!b.rows || b.rows->isEmpty());
    EXPECT_FALSE(view->so.enableDrop);
    EXPECT_FALSE(view->so.enable_searchMultiRemove);
}

TEST_F(HistoryPagesTest, Renders)
{
    fill(20);
    LpThemeGuard_c theme;
    // The wait runs the event loop for 100 ms, which gives the page's loading time to deliver its
    // rows.
    lpRenderPage(u"history_songs"_s, [] { return HistorySongsPage::build(); }, theme, [](QWidget *) { QTest::qWait(100); });
    // The page argument travels in a QVariant: a string list for artists, a single string for the
    // album.
    lpRenderPage(u"history_artist"_s, [] { return HistoryArtistSongPage::build(QVariant(QStringList{u"Ann"_s, u"Bob"_s})); },
                 theme, [](QWidget *) { QTest::qWait(100); });
    lpRenderPage(u"history_album"_s, [] { return HistoryAlbumSongPage::build(QVariant(u"晨曲"_s)); }, theme,
                 [](QWidget *) { QTest::qWait(100); });
}
