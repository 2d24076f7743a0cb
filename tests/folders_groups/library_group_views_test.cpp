// The local library page with the folder lists installed: its folder view is a song folder list,
// its artist and album views are song group lists with covers, ordered by the stored sort
// settings; ignoring rows through a list takes them out of the library, the scans and the list.

#include "library_fixture.h"
#include "render_fixture.h"

#include "folders/library_group_views.h"
#include "librarypages/local_songs_page.h"
#include "lists/my_song_icon.h"

#include <QFileInfo>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class LibraryGroupViewsTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        theme.emplace();
        MyScreen_c::setWindowSize({1280, 720});
        LibraryGroupViews_c::install();
    }
    void TearDown() override
    {
        LocalSongsPage::setGroupListMaker({});
        MyListSortConfig_c::cListSort().clear();
        theme.reset();
        LibraryTest::TearDown();
    }

    // Six songs in two folders (one named like a file), by two artists, on two albums; the first
    // song of Ann carries a cover picture.
    void fillLibrary()
    {
        const struct
        {
            QString path, artist, album;
            int track;
        } rows[] = {{u"/m/Live.2020/a.mp3"_s, u"Ann"_s, u"夜曲"_s, 2},
                    {u"/m/Live.2020/b.mp3"_s, u"Bob"_s, u"夜曲"_s, 1},
                    {u"/m/pop/c.mp3"_s, u"Ann"_s, u"晨曲"_s, 3},
                    {u"/m/pop/d.mp3"_s, u"Ann"_s, u"晨曲"_s, 1},
                    {u"/m/pop/e.mp3"_s, u"Bob"_s, u"晨曲"_s, 2},
                    {u"/m/pop/f.mp3"_s, u"Cid"_s, u"晨曲"_s, 4}};
        QImage cover(64, 64, QImage::Format_RGB32);
        {
            QPainter p(&cover);
            p.fillRect(cover.rect(), QColor(0xE0, 0x60, 0x30));
            p.fillRect(QRect(16, 16, 32, 32), QColor(0x30, 0x60, 0xE0));
        }
        const QString coverFile = tmp.path() + u"/cover.png"_s;
        cover.save(coverFile);
        QList<SongEntity_c> songs;
        qint64 sid = 1;
        for (const auto &r : rows) {
            SongEntity_c s = song(sid++, r.path);
            s.name = QFileInfo(r.path).baseName();
            s.artist = r.artist;
            s.info.album = r.album;
            s.info.track = r.track;
            if (s.name == u"a"_s)
                s.icon = MySrcImage_c(coverFile, MySrcType_e::Local);
            songs << s;
            store->cateFloders.addSong(s, QFileInfo(r.path).absolutePath());
            store->cateArtists.addSong(s, r.artist);
            store->cateAlbums.addSong(s, r.album);
        }
        store->localSongs.pid = 101;
        store->localSongs.type = 101;
        store->localSongs.setSongs(songs);
        store->localSongs.songAvailable = true;
        // Stored as a scan stores them: an index dropped after ignoring is read back.
        runVoid(store->cateFloders.saveSidFloders());
        runVoid(store->cateArtists.saveSidFloders());
        runVoid(store->cateAlbums.saveSidFloders());
    }

    // The folder list the page shows, once it shows `rows` rows.
    static MySongDirList *shownDirList(LocalSongsPage *page, int rows)
    {
        MySongDirList *out = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                out = qobject_cast<MySongDirList *>(page->shownList());
                return out && !out->dirCtrl()->isAllShimmer && out->dirCtrl()->list.size() == rows;
            },
            5000);
        if (out && (out->dirCtrl()->isAllShimmer || out->dirCtrl()->list.size() != rows)) {
            ADD_FAILURE() << "shown rows " << out->dirCtrl()->list.size() << " shimmer " << out->dirCtrl()->isAllShimmer;
            return nullptr;
        }
        if (!out)
            ADD_FAILURE() << "shown " << (page->shownList() ? page->shownList()->metaObject()->className() : "nothing");
        return out;
    }
    static QStringList rowNames(const MySongDirList *list)
    {
        QStringList out;
        for (const MyDirPtr &n : list->dirCtrl()->list)
            out << n->name + (n->songs ? u":"_s + QString::number(n->songs->size()) : QString());
        return out;
    }
    static QStringList groupNames(const QList<LocalSongsGroup_c> &groups)
    {
        QStringList out;
        for (const auto &g : groups)
            out << g.name + u":"_s + QString::number(g.songs.size());
        return out;
    }
    QStringList ignoredPaths() const
    {
        QStringList out;
        for (const auto &p : store->localSongsConfig.ignorePaths)
            out << p.first;
        return out;
    }
    static void clickTo(LocalSongsPage *page, LocalShowType_e type)
    {
        switch (type) {
        case LocalShowType_e::Folders:
            page->clickToFolders();
            break;
        case LocalShowType_e::Aritsts:
            page->clickToArtist();
            break;
        case LocalShowType_e::Album:
            page->clickToAlbum();
            break;
        case LocalShowType_e::Songs:
            page->clickToSongs();
            break;
        }
    }

    std::optional<LpThemeGuard_c> theme;
};

} // namespace

// Each grouped view is the folder module's list of its kind, rows named as the page names its
// groups, every group holding its songs as file rows.
TEST_F(LibraryGroupViewsTest, ViewsAreTheFolderLists)
{
    fillLibrary();
    std::unique_ptr<QWidget> page(LocalSongsPage::build());
    LocalSongsPage *s = LocalSongsPage::of(page.get());
    const struct
    {
        LocalShowType_e type;
        const char *className;
        QStringList rows;
        QStringList firstGroupSongs;
    } views[] = {
        {LocalShowType_e::Folders, "MySongDirList", {u"Live:2"_s, u"pop:4"_s}, {u"a"_s, u"b"_s}},
        {LocalShowType_e::Aritsts, "MySongSortList", {u"Ann:3"_s, u"Bob:2"_s, u"Cid:1"_s}, {u"a"_s, u"c"_s, u"d"_s}},
        // Album songs by track number.
        {LocalShowType_e::Album, "MySongSortList", {u"晨曲:4"_s, u"夜曲:2"_s}, {u"d"_s, u"e"_s, u"c"_s, u"f"_s}},
    };
    for (const auto &v : views) {
        SCOPED_TRACE(v.className);
        clickTo(s, v.type);
        MySongDirList *list = shownDirList(s, int(v.rows.size()));
        ASSERT_NE(list, nullptr);
        EXPECT_STREQ(list->metaObject()->className(), v.className);
        ASSERT_EQ(rowNames(list), v.rows);
        const MyDirPtr first = list->dirCtrl()->list.first();
        QStringList songs;
        for (const MyDirPtr &c : first->children.value_or(QList<MyDirPtr>())) {
            EXPECT_TRUE(c->isFile() && c->song);
            songs << c->name;
        }
        EXPECT_EQ(songs, v.firstGroupSongs);
    }
    // The folder rows carry their folder's path; the artist rows their name.
    clickTo(s, LocalShowType_e::Folders);
    MySongDirList *folders = shownDirList(s, 2);
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->dirCtrl()->list.first()->path, u"/m/Live.2020"_s);
}

// The stored sort settings of the folder and artist lists order their groups and songs.
TEST_F(LibraryGroupViewsTest, StoredSortOrdersGroupsAndSongs)
{
    fillLibrary();
    runVoid(MyListSortConfig_c::setListSortConfig(MyListSortConfig_c::localArtistsId, {SnvLocalFileSortType_e::Name, MySortOrder_e::Desc}));
    std::unique_ptr<QWidget> page(LocalSongsPage::build());
    LocalSongsPage *s = LocalSongsPage::of(page.get());
    s->clickToArtist();
    MySongDirList *list = shownDirList(s, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowNames(list), (QStringList{u"Cid:1"_s, u"Bob:2"_s, u"Ann:3"_s}));
    QStringList ann;
    for (const MyDirPtr &c : list->dirCtrl()->list.last()->children.value_or(QList<MyDirPtr>()))
        ann << c->name;
    EXPECT_EQ(ann, (QStringList{u"d"_s, u"c"_s, u"a"_s}));
    // The folders keep their own (default) order.
    s->clickToFolders();
    MySongDirList *folders = shownDirList(s, 2);
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(rowNames(folders), (QStringList{u"Live:2"_s, u"pop:4"_s}));
}

// Ignoring a whole artist row, and one song inside an opened folder: the songs leave the library,
// their paths go on the ignore list and the rows leave the list.
TEST_F(LibraryGroupViewsTest, IgnoringRowsThroughTheList)
{
    fillLibrary();
    std::unique_ptr<QWidget> page(LocalSongsPage::build());
    page->resize(1280, 720);
    page->show();
    LocalSongsPage *s = LocalSongsPage::of(page.get());
    s->clickToArtist();
    MySongDirList *artists = shownDirList(s, 3);
    ASSERT_NE(artists, nullptr);
    artists->ensureInit();
    ASSERT_TRUE(artists->use_onRemoveDo.fun);
    auto answer = runTask(artists->use_onRemoveDo.fun({0}));
    EXPECT_EQ(answer, std::optional<MyListCtrlBehavior_e>(MyListCtrlBehavior_e::SaveAndUpdate));
    EXPECT_EQ(rowNames(artists), (QStringList{u"Bob:2"_s, u"Cid:1"_s}));
    EXPECT_EQ(store->localSongs.song.size(), 3);
    for (const QString &f : {u"/m/Live.2020/a.mp3"_s, u"/m/pop/c.mp3"_s, u"/m/pop/d.mp3"_s})
        EXPECT_TRUE(ignoredPaths().contains(f)) << f.toStdString();

    // The folder view is built anew from what is left; open "pop" and ignore its first song.
    s->clickToFolders();
    MySongDirList *folders = shownDirList(s, 2);
    ASSERT_NE(folders, nullptr);
    const MyDirPtr pop = folders->dirCtrl()->list.last();
    ASSERT_EQ(pop->name, u"pop"_s);
    runVoid(folders->pushFolderRoute(pop, [](MyDirPtr) -> QCoro::Task<bool> { co_return true; }));
    ASSERT_EQ(rowNames(folders), (QStringList{u"e"_s, u"f"_s}));
    folders->ensureInit();
    runTask(folders->use_onRemoveDo.fun({0}));
    EXPECT_EQ(rowNames(folders), QStringList{u"f"_s});
    EXPECT_EQ(pop->songs->size(), 1);
    EXPECT_EQ(store->localSongs.song.size(), 2);
    EXPECT_TRUE(ignoredPaths().contains(u"/m/pop/e.mp3"_s));
    EXPECT_EQ(groupNames(s->groups(LocalShowType_e::Folders)), (QStringList{u"Live:1"_s, u"pop:1"_s}));
    // Back at the root the folder shows what it holds now.
    folders->popFolderRoute();
    QTest::qWait(20);
    EXPECT_EQ(rowNames(folders), (QStringList{u"Live:1"_s, u"pop:1"_s}));
}

// What a list hands the page to ignore for its rows.
TEST(LibraryGroupViewsPicks, RowsBecomeGroupsOrSongsOfTheOpenGroup)
{
    auto root = MyDirEntity_c::make(QString(), QString(), MyDirType_e::Dir);
    auto group = MyDirEntity_c::make(u"/m/pop"_s, u"pop"_s, MyDirType_e::Dir);
    auto file = MyDirEntity_c::make(u"/m/pop/c.mp3"_s, u"c"_s, MyDirType_e::File);
    file->song = SongEntity_c(u"c"_s, QString(), {LibraryTest::localSrc(u"/m/pop/c.mp3"_s)}, 3);
    auto bare = MyDirEntity_c::make(u"/m/pop/x.txt"_s, u"x"_s, MyDirType_e::File);
    const struct
    {
        const char *name;
        QList<MyDirPtr> stack, rows;
        QStringList want; // group path, "+" and the song's sid
    } cases[] = {
        {"group rows at the root", {root}, {group}, {u"/m/pop"_s}},
        {"a song row in an open group", {root, group}, {file}, {u"/m/pop+3"_s}},
        {"a song row without an open group", {root}, {file}, {}},
        {"a file row without a song", {root, group}, {bare}, {}},
        {"no row", {root, group}, {nullptr}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const LocalIgnorePick_c &p : LibraryGroupViews_c::picksOf(c.stack, c.rows))
            got << p.groupPath + (p.song ? u"+"_s + QString::number(p.song->sid) : QString());
        EXPECT_EQ(got, c.want);
    }
}

// The grouped views in both themes, narrow and wide: every group row shows a picture (the cover
// of its first song, else the default picture).
TEST_F(LibraryGroupViewsTest, Renders)
{
    fillLibrary();
    auto groupPictures = [](QWidget *page) {
        LocalSongsPage *s = LocalSongsPage::of(page);
        auto *list = qobject_cast<MySongDirList *>(s->shownList());
        EXPECT_NE(list, nullptr);
        if (!list)
            return;
        QTest::qWait(100);
        const QList<MySongIcon *> icons = list->findChildren<MySongIcon *>();
        EXPECT_EQ(icons.size(), list->dirCtrl()->list.size());
        int withCover = 0;
        for (MySongIcon *i : icons) {
            i->grab();
            withCover += i->hasImage() ? 1 : 0;
        }
        EXPECT_EQ(withCover, 1); // Ann's first song
    };
    const struct
    {
        QString name;
        LocalShowType_e type;
        int rows;
        bool pictures;
    } views[] = {
        {u"local_library_folders"_s, LocalShowType_e::Folders, 2, false},
        {u"local_library_artists"_s, LocalShowType_e::Aritsts, 3, true},
        {u"local_library_albums"_s, LocalShowType_e::Album, 2, false},
    };
    for (const auto &v : views) {
        SCOPED_TRACE(v.name.toStdString());
        lpRenderPage(
            v.name, [] { return LocalSongsPage::build(); }, *theme,
            [&](QWidget *page) {
                LocalSongsPage *s = LocalSongsPage::of(page);
                clickTo(s, v.type);
                EXPECT_NE(shownDirList(s, v.rows), nullptr);
                if (v.pictures)
                    groupPictures(page);
                QTest::qWait(100);
            },
            u"folders"_s);
    }
    // An artist opened: its songs under the path bar.
    lpRenderPage(
        u"local_library_artist_open"_s, [] { return LocalSongsPage::build(); }, *theme,
        [&](QWidget *page) {
            LocalSongsPage *s = LocalSongsPage::of(page);
            s->clickToArtist();
            MySongDirList *list = shownDirList(s, 3);
            ASSERT_NE(list, nullptr);
            runVoid(list->pushFolderRoute(list->dirCtrl()->list.first(), [](MyDirPtr) -> QCoro::Task<bool> { co_return true; }));
            QTest::qWait(100);
        },
        u"folders"_s);
}
