#include "library_fixture.h"
#include "render_fixture.h"

#include "kit/popup/my_popup.h"
#include "librarypages/local_songs_page.h"
#include "lists/my_song_icon.h"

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
        EXPECT_TRUE(QTest::qWaitFor([s] { return !s->groups(LocalShowType_e::Aritsts).isEmpty(); }, 3000));
        QTest::qWait(100);
        // Every group row shows a picture.
        EXPECT_EQ(s->shownList()->findChildren<MySongIcon *>().size(), s->groups(LocalShowType_e::Aritsts).size());
    });
}

namespace {

// A maker standing in for the folder lists: records what each made list was given and reopened with.
struct LocalMakerLog_c
{
    QList<LocalGroupListArgs_c> made;
    QList<std::pair<LocalShowType_e, int>> reopened; // (view, groups; -1 while loading)
};

class LocalSongsMakerTest : public LocalSongsPageTest
{
protected:
    void SetUp() override
    {
        LocalSongsPageTest::SetUp();
        log = std::make_shared<LocalMakerLog_c>();
        LocalSongsPage::setGroupListMaker([l = log](LocalGroupListArgs_c a) {
            const LocalShowType_e type = a.type;
            l->made << a;
            auto *w = new QWidget();
            w->setObjectName(u"madeList"_s);
            return LocalGroupList_c{w, [l, type](const QList<LocalSongsGroup_c> &groups, bool loading) {
                                        l->reopened << std::make_pair(type, loading ? -1 : int(groups.size()));
                                    }};
        });
    }
    void TearDown() override
    {
        LocalSongsPage::setGroupListMaker({});
        LocalSongsPageTest::TearDown();
    }
    std::shared_ptr<LocalMakerLog_c> log;
};

} // namespace

// Each grouped view's list comes from the installed maker with that view's key, remove title,
// group name, sort list and history type; it is made once and shown again on a later switch,
// which reopens it with the groups built anew.
TEST_F(LocalSongsMakerTest, ListsComeFromTheMakerOncePerView)
{
    LpThemeGuard_c theme;
    fillLibrary();
    std::unique_ptr<QWidget> page(LocalSongsPage::build());
    LocalSongsPage *s = LocalSongsPage::of(page.get());
    const struct
    {
        LocalShowType_e type;
        void (LocalSongsPage::*click)();
        QString key, removeTitle, groupName;
        std::optional<int> sortId;
        int history, groups;
    } views[] = {
        {LocalShowType_e::Folders, &LocalSongsPage::clickToFolders, u"folders"_s, u"忽略扫描"_s, QString(), 1300015, 100, 2},
        {LocalShowType_e::Aritsts, &LocalSongsPage::clickToArtist, u"artist"_s, u"忽略选中项"_s, u"歌手"_s, 1300016, 101, 2},
        {LocalShowType_e::Album, &LocalSongsPage::clickToAlbum, u"album"_s, u"忽略选中项"_s, u"专辑"_s, std::nullopt, 102, 2},
    };
    for (const auto &v : views) {
        SCOPED_TRACE(v.key.toStdString());
        (s->*v.click)();
        ASSERT_TRUE(waitFor([&] { return s->groups(v.type).size() == v.groups; }));
        ASSERT_FALSE(log->made.isEmpty());
        const LocalGroupListArgs_c &a = log->made.last();
        EXPECT_EQ(a.type, v.type);
        EXPECT_EQ(a.key, v.key);
        EXPECT_EQ(a.removeTipTitle, v.removeTitle);
        EXPECT_EQ(a.groupName, v.groupName);
        EXPECT_EQ(a.listSortId, v.sortId);
        EXPECT_EQ(a.historyType, v.history);
        EXPECT_EQ(s->shownList()->objectName(), u"madeList"_s);
    }
    EXPECT_EQ(log->made.size(), 3);

    // Back to the artists: the same list, reopened loading and then with the two groups.
    QWidget *artists = nullptr;
    s->clickToSongs();
    EXPECT_EQ(s->shownList()->objectName(), u"localSongsList"_s);
    log->reopened.clear();
    s->clickToArtist();
    artists = s->shownList();
    ASSERT_TRUE(waitFor([&] { return log->reopened.size() == 2; }));
    EXPECT_EQ(log->made.size(), 3);
    EXPECT_EQ(log->reopened, (QList<std::pair<LocalShowType_e, int>>{{LocalShowType_e::Aritsts, -1}, {LocalShowType_e::Aritsts, 2}}));
    s->clickToAlbum();
    s->clickToArtist();
    EXPECT_EQ(s->shownList(), artists);
}

// The made list ignores through the page by group key and song: entries are found whatever their
// row, and entries the page no longer holds are skipped.
TEST_F(LocalSongsMakerTest, IgnoringByGroupAndSong)
{
    LpThemeGuard_c theme;
    fillLibrary();
    std::unique_ptr<QWidget> page(LocalSongsPage::build());
    LocalSongsPage *s = LocalSongsPage::of(page.get());
    s->clickToArtist();
    ASSERT_TRUE(waitFor([&] { return s->groups(LocalShowType_e::Aritsts).size() == 2; }));
    ASSERT_EQ(log->made.size(), 1);
    auto ignore = log->made.first().ignore;
    const QList<LocalSongsGroup_c> groups = s->groups(LocalShowType_e::Aritsts);
    const SongEntity_c bobLast = groups[1].songs.last();
    const SongEntity_c stranger = song(99, u"/m/else/z.mp3"_s);
    const MyListCtrlBehavior_e answer =
        runTask(ignore({{u"Bob"_s, bobLast}, {u"Nobody"_s, std::nullopt}, {u"Ann"_s, stranger}, {u"Bob"_s, bobLast}}));
    EXPECT_EQ(answer, MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(store->localSongs.song.size(), 4);
    EXPECT_EQ(names(s->groups(LocalShowType_e::Aritsts)), (QStringList{u"Ann:3"_s, u"Bob:1"_s}));
    QStringList ignored;
    for (const auto &p : store->localSongsConfig.ignorePaths)
        ignored << p.first;
    EXPECT_EQ(ignored, QStringList{bobLast.audio.first().src});

    // A whole group: all its songs leave.
    runTask(ignore({{u"Ann"_s, std::nullopt}}));
    EXPECT_EQ(store->localSongs.song.size(), 1);
    EXPECT_EQ(names(s->groups(LocalShowType_e::Aritsts)), (QStringList{u"Bob:1"_s}));
}
