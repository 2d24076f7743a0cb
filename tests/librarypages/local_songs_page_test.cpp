#include "library_fixture.h"
#include "render_fixture.h"

#include "kit/popup/my_popup.h"
#include "librarypages/local_songs_page.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class LocalSongsPageTest : public LibraryTest
{
protected:
    // Five songs in two folders (one named like a file), by two artists, on two albums.
    void fillLibrary()
    {
        const struct
        {
            QString path, artist, album;
        } rows[] = {{u"/m/Live.2020/a.mp3"_s, u"Ann"_s, u"夜曲"_s},
                    {u"/m/Live.2020/b.mp3"_s, u"Bob"_s, u"夜曲"_s},
                    {u"/m/pop/c.mp3"_s, u"Ann"_s, u"晨曲"_s},
                    {u"/m/pop/d.mp3"_s, u"Ann"_s, u"晨曲"_s},
                    {u"/m/pop/e.mp3"_s, u"Bob"_s, u"晨曲"_s}};
        QList<SongEntity_c> songs;
        qint64 sid = 1;
        for (const auto &r : rows) {
            SongEntity_c s = song(sid++, r.path);
            s.name = QFileInfo(r.path).baseName();
            s.artist = r.artist;
            s.info.album = r.album;
            songs << s;
            store->cateFloders.addSong(s, QFileInfo(r.path).absolutePath());
            store->cateArtists.addSong(s, r.artist);
            store->cateAlbums.addSong(s, r.album);
        }
        store->localSongs.pid = 101;
        store->localSongs.type = 101;
        store->localSongs.setSongs(songs);
        store->localSongs.songAvailable = true;
    }
    static QStringList names(const QList<LocalSongsGroup_c> &groups)
    {
        QStringList out;
        for (const auto &g : groups)
            out << g.name + u":"_s + QString::number(g.songs.size());
        return out;
    }
    static bool waitFor(const std::function<bool()> &test) { return QTest::qWaitFor(test, 5000); }
};

} // namespace

// Folder groups are named by their last element without its extension; choosing a view twice
// builds its groups once; the choice is stored.
TEST_F(LocalSongsPageTest, GroupsAndTheirNames)
{
    LpThemeGuard_c theme;
    fillLibrary();
    std::unique_ptr<QWidget> page(LocalSongsPage::build());
    LocalSongsPage *s = LocalSongsPage::of(page.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->showType(), LocalShowType_e::Songs);
    s->clickToFolders();
    ASSERT_TRUE(waitFor([&] { return !s->groups(LocalShowType_e::Folders).isEmpty(); }));
    EXPECT_EQ(names(s->groups(LocalShowType_e::Folders)), (QStringList{u"Live:2"_s, u"pop:3"_s}));
    s->clickToArtist();
    s->clickToArtist();
    ASSERT_TRUE(waitFor([&] { return !s->groups(LocalShowType_e::Aritsts).isEmpty(); }));
    EXPECT_EQ(s->buildCount(LocalShowType_e::Aritsts), 1);
    EXPECT_EQ(names(s->groups(LocalShowType_e::Aritsts)), (QStringList{u"Ann:3"_s, u"Bob:2"_s}));
    db->settle();
    EXPECT_EQ(row(LocalSongsPage::rowShowType), std::optional<QString>(u"3"_s));
    // Back to the songs and to the artists again: built anew.
    s->clickToSongs();
    s->clickToArtist();
    ASSERT_TRUE(waitFor([&] { return s->buildCount(LocalShowType_e::Aritsts) == 2; }));
    // While the library loads, the grouped views wait.
    store->isLoadingLocalSongs.notify(true);
    s->clickToAlbum();
    EXPECT_EQ(s->showType(), LocalShowType_e::Aritsts);
    EXPECT_TRUE(toastHooks.toasts.contains(u"请等待扫描本地歌曲完成..."_s));
    store->isLoadingLocalSongs.notify(false);
}

// A stored view of 3 reopens the page on the artists; an empty library stays on the songs.
TEST_F(LocalSongsPageTest, StoredViewIsRestored)
{
    LpThemeGuard_c theme;
    runVoid(AppHooks_c::current().writeSettingRow(LocalSongsPage::rowShowType, u"3"_s));
    store->localSongs.songAvailable = true;
    {
        std::unique_ptr<QWidget> page(LocalSongsPage::build());
        QTest::qWait(500);
        EXPECT_EQ(LocalSongsPage::of(page.get())->showType(), LocalShowType_e::Songs);
    }
    fillLibrary();
    std::unique_ptr<QWidget> page(LocalSongsPage::build());
    LocalSongsPage *s = LocalSongsPage::of(page.get());
    EXPECT_TRUE(waitFor([&] { return s->showType() == LocalShowType_e::Aritsts; }));
}

// Ignoring a folder takes its songs out of the library and puts the folder on the ignore list;
// ignoring one song of an album puts its file there.
TEST_F(LocalSongsPageTest, IgnoreFoldersAndSongs)
{
    LpThemeGuard_c theme;
    fillLibrary();
    std::unique_ptr<QWidget> page(LocalSongsPage::build());
    LocalSongsPage *s = LocalSongsPage::of(page.get());
    s->clickToFolders();
    ASSERT_TRUE(waitFor([&] { return !s->groups(LocalShowType_e::Folders).isEmpty(); }));
    EXPECT_EQ(runTask(s->ignore(LocalShowType_e::Folders, {{0, -1}})), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(store->localSongs.song.size(), 3);
    auto ignored = [this] {
        QStringList out;
        for (const auto &p : store->localSongsConfig.ignorePaths)
            out << p.first;
        return out;
    };
    EXPECT_TRUE(ignored().contains(u"/m/Live.2020"_s)) << ignored().join(u","_s).toStdString();
    EXPECT_EQ(names(s->groups(LocalShowType_e::Folders)), (QStringList{u"pop:3"_s}));
    EXPECT_FALSE(store->cateFloders.hasLoad()); // rebuilt on next use

    fillLibrary();
    s->clickToAlbum();
    ASSERT_TRUE(waitFor([&] { return !s->groups(LocalShowType_e::Album).isEmpty(); }));
    const QList<LocalSongsGroup_c> albums = s->groups(LocalShowType_e::Album);
    const QString file = albums[0].songs[0].audio.first().src;
    runTask(s->ignore(LocalShowType_e::Album, {{0, 0}}));
    EXPECT_TRUE(ignored().contains(file));
    EXPECT_EQ(store->localSongs.song.size(), 4);
    EXPECT_EQ(s->groups(LocalShowType_e::Album)[0].songs.size(), albums[0].songs.size() - 1);
}

TEST_F(LocalSongsPageTest, Renders)
{
    LpThemeGuard_c theme;
    fillLibrary();
    lpRenderPage(u"local_songs"_s, [] { return LocalSongsPage::build(); }, theme, [](QWidget *) { QTest::qWait(100); });
    lpRenderPage(u"local_songs_artists"_s, [] { return LocalSongsPage::build(); }, theme, [](QWidget *page) {
        LocalSongsPage *s = LocalSongsPage::of(page);
        s->clickToArtist();
        QTest::qWaitFor([s] { return !s->groups(LocalShowType_e::Aritsts).isEmpty(); }, 3000);
        QTest::qWait(100);
    });
}
