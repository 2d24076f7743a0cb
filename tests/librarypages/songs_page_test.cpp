#include "library_fixture.h"
#include "render_fixture.h"

#include "librarypages/song_rows.h"
#include "librarypages/songs_page.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class SongsPageTest : public LibraryTest
{
protected:
    void TearDown() override
    {
        SongsPage::askPassword = nullptr;
        LibraryTest::TearDown();
    }
    static PlaylistEntity_c serverList(qint64 access, qint64 state = 200)
    {
        PlaylistEntity_c l;
        l.pid = 3000002;
        l.uid = 77;
        l.type = 200;
        l.state = state;
        l.access = access;
        l.name = u"别人的歌单"_s;
        return l;
    }
};

} // namespace

// A list with its songs in memory, and the history list, load nothing.
TEST_F(SongsPageTest, ListsInMemoryShowAtOnce)
{
    LpThemeGuard_c theme;
    PlaylistEntity_c l = list(3);
    l.songAvailable = true;
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(l)));
    SongsPage *s = SongsPage::of(page.get());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->needsLoad);
    EXPECT_TRUE(s->enableModify);
    EXPECT_EQ(s->list()->songs().size(), 3);
    PlaylistEntity_c hist;
    hist.type = 102;
    std::unique_ptr<QWidget> h(SongsPage::build(SongsPage::arguments(hist)));
    EXPECT_FALSE(SongsPage::of(h.get())->needsLoad);
    // Anything else than the map: a new empty list.
    std::unique_ptr<QWidget> none(SongsPage::build(QVariant(5)));
    EXPECT_EQ(SongsPage::of(none.get())->playlist.pid, -1);
}

// Private lists of others and unusable lists leave; a protected one asks for its password, and a
// cancelled question still loads (with an empty password).
TEST_F(SongsPageTest, AccessRules)
{
    LpThemeGuard_c theme;
    int asked = 0;
    SongsPage::askPassword = [&asked]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return std::nullopt;
    };
    const struct
    {
        qint64 access, state;
        SongsPage::LoadAnswer_e answer;
        int asks;
    } cases[] = {{0, 200, SongsPage::LoadAnswer_e::Leave, 0},
                 {200, 500, SongsPage::LoadAnswer_e::Leave, 0},
                 {100, 200, SongsPage::LoadAnswer_e::Stay, 1},
                 {200, 200, SongsPage::LoadAnswer_e::Stay, 0}};
    for (const auto &c : cases) {
        asked = 0;
        std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(serverList(c.access, c.state))));
        SongsPage *s = SongsPage::of(page.get());
        ASSERT_TRUE(s->needsLoad);
        EXPECT_EQ(runTask(s->load()), c.answer) << c.access << " " << c.state;
        EXPECT_EQ(asked, c.asks) << c.access;
    }
    // A password already set is used without asking.
    asked = 0;
    PlaylistEntity_c withPw = serverList(100);
    withPw.passwd = u"abcd"_s;
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(withPw)));
    runTask(SongsPage::of(page.get())->load());
    EXPECT_EQ(asked, 0);
}

// The remembered song of a local list, by its sid, with its seconds.
TEST_F(SongsPageTest, RememberedSong)
{
    LpThemeGuard_c theme;
    PlaylistEntity_c l = list(10);
    l.songAvailable = true;
    store->songlistScrollType = SonglistAutoScrollType_e::Songsid;
    store->songlistScrollPostion.insert(u"200"_s, SonglistItemScrollPostion_c{l.song[8].sid, 33});
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(l)));
    const auto last = SongsPage::of(page.get())->getScrollToLastIndex();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(std::get<1>(*last), 8);
    EXPECT_EQ(std::get<2>(*last), 33);
    store->songlistScrollType = SonglistAutoScrollType_e::None;
    EXPECT_FALSE(SongsPage::of(page.get())->getScrollToLastIndex().has_value());
}

TEST_F(SongsPageTest, Renders)
{
    LpThemeGuard_c theme;
    PlaylistEntity_c l = list(12);
    l.name = u"周末的歌"_s;
    l.depict = u"在路上听的歌"_s;
    l.songAvailable = true;
    QList<SongEntity_c> songs = l.song;
    for (int i = 0; i < songs.size(); ++i) {
        songs[i].name = u"歌曲 %1"_s.arg(i + 1);
        songs[i].artist = u"歌手 %1"_s.arg(i % 3 + 1);
    }
    l.setSongs(songs);
    lpRenderPage(u"songs_page"_s, [l] { return SongsPage::build(SongsPage::arguments(l)); }, theme);
    PlaylistEntity_c empty = list(0);
    empty.songAvailable = true;
    lpRenderPage(u"songs_page_empty"_s, [empty] { return SongsPage::build(SongsPage::arguments(empty)); }, theme);
}
