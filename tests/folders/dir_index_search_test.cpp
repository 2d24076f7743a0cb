// The folder lists' index bar (categories of the shown folder, the search tag where a list
// searches, a chosen node scrolled to and played), the scrolling path bar, and the folder search
// sheet (matching, the filtered folder, the stored history), with renders of the sheet and of the
// favourites import sheet.
#include "folders_fixture.h"

#include "bilibili/bili_hosts.h"
#include "bilibili/bili_plugin.h"
#include "bilibili/bili_records.h"
#include "folders/dir_list.h"
#include "folders/out_drive_folder_list.h"
#include "folders/song_dir_list.h"
#include "folders/song_imports.h"
#include "kit/inputs.h"
#include "kit/search_history.h"
#include "lists/song_bottom_sheet.h"
#include "support/video_site_stub.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

MyDirPtr dirIdxSong(qint64 sid, const QString &file, const QString &name, const QString &artist = QString())
{
    auto n = MyDirEntity_c::make(u"/m/"_s + file, file, MyDirType_e::File);
    SongEntity_c s = LibraryTest::song(sid, u"/m/"_s + file);
    s.name = name;
    s.artist = artist;
    n->song = s;
    return n;
}

MyDirPtr dirIdxFolder(const QString &path, const QString &name, QList<MyDirPtr> children)
{
    auto d = MyDirEntity_c::make(path, name, MyDirType_e::Dir);
    d->children = children;
    QList<SongEntity_c> songs;
    for (const auto &c : children)
        if (c->song)
            songs << *c->song;
    d->songs = songs;
    return d;
}

QStringList dirIdxNames(const QList<MyDirPtr> &nodes)
{
    QStringList out;
    for (const auto &n : nodes)
        out << n->name;
    return out;
}

QStringList dirIdxCateKeys(const MyDirList::DirCategories &cats)
{
    QStringList out;
    for (const auto &c : cats)
        out << c.first;
    return out;
}

} // namespace

class DirIndexSearchTest : public FoldersTest
{
protected:
    template<typename L>
    L *show(L *w)
    {
        w->setParent(root.get());
        w->setGeometry(root->rect());
        w->show();
        drain();
        w->ensureInit();
        return w;
    }
    // A library-like root: folder "Many" (m0..m11 by "Band"), folder "Bells", and two loose songs.
    MyDirPtr libraryRoot()
    {
        QList<MyDirPtr> many;
        for (int i = 0; i < 12; ++i)
            many << dirIdxSong(100 + i, u"m%1.mp3"_s.arg(i), u"m%1"_s.arg(i), u"Band"_s);
        auto top = dirIdxFolder(QString(), QString(),
                                {dirIdxFolder(u"/lib/Many"_s, u"Many"_s, many),
                                 dirIdxFolder(u"/lib/Bells"_s, u"Bells"_s, {dirIdxSong(7, u"b.mp3"_s, u"Bell"_s)}),
                                 dirIdxSong(1, u"apple.mp3"_s, u"Apple"_s), dirIdxSong(2, u"zed.mp3"_s, u"Zed"_s)});
        return top;
    }
    static MySongDirList *searchResult(QWidget *root) { return root->findChild<MySongDirList *>(u"songDirSearchList"_s); }
    void typeAndSearch(const QString &text)
    {
        auto *input = root->findChild<MyInput *>(u"dirSearchInput"_s);
        ASSERT_TRUE(input);
        *input->base()->params().value = text;
        input->base()->refresh();
        auto *btn = root->findChild<MyBtn *>(u"dirSearchBtn"_s);
        ASSERT_TRUE(btn);
        btn->painter.params.onTap();
        ASSERT_TRUE(pumpUntil([btn] { return !btn->painter.isLoadingNow(); }));
        drain();
    }
};

TEST_F(DirIndexSearchTest, SearchingMatchesSongNamesOrArtistsAndOtherNodesByNameBothWays)
{
    const QList<MyDirPtr> nodes = {
        dirIdxSong(1, u"01.mp3"_s, u"Blue Sky"_s, u"Nova"_s),
        dirIdxSong(2, u"sky-file.mp3"_s, u"Rain"_s, QString()), // the file name plays no part for a song
        dirIdxSong(3, u"03.mp3"_s, QString(), u"SKY"_s),       // empty name: its artist still matches
        MyDirEntity_c::make(u"/Skyline"_s, u"Skyline"_s, MyDirType_e::Dir),
        MyDirEntity_c::make(u"/k"_s, u"k"_s, MyDirType_e::Dir), // the text contains the name
        MyDirEntity_c::make(u"/e"_s, QString(), MyDirType_e::Dir), // an empty name never matches
        MyDirEntity_c::make(u"/n.txt"_s, u"notes sky.txt"_s, MyDirType_e::File),
    };
    struct Case
    {
        QString text;
        QStringList expected;
    };
    const QList<Case> cases = {
        {u"sky"_s, {u"01.mp3"_s, u"03.mp3"_s, u"Skyline"_s, u"k"_s, u"notes sky.txt"_s}},
        {u"NOVA"_s, {u"01.mp3"_s}},
        {u"rain"_s, {u"sky-file.mp3"_s}},
        {u"absent words"_s, {}},
    };
    for (const Case &c : cases) {
        std::optional<std::optional<QList<MyDirPtr>>> told;
        const QList<MyDirPtr> got = MyDirList::searchSongs(nodes, c.text, [&](std::optional<QList<MyDirPtr>> r) { told = r; });
        EXPECT_EQ(dirIdxNames(got), c.expected) << c.text.toStdString();
        ASSERT_TRUE(told && *told) << c.text.toStdString();
        EXPECT_EQ(dirIdxNames(**told), c.expected);
    }
    // An empty text answers every node and tells the caller there is no result.
    std::optional<std::optional<QList<MyDirPtr>>> told;
    EXPECT_EQ(MyDirList::searchSongs(nodes, QString(), [&](std::optional<QList<MyDirPtr>> r) { told = r; }).size(), nodes.size());
    ASSERT_TRUE(told);
    EXPECT_FALSE(told->has_value());
    // The search looks only at the given nodes, never into folders below them.
    EXPECT_TRUE(MyDirList::searchSongs({libraryRoot()->children->first()}, u"m3"_s).isEmpty());
}

TEST_F(DirIndexSearchTest, TheIndexBarsCategoriesFollowTheShownFolder)
{
    const MyDirPtr top = libraryRoot();
    auto ctrl = MyDirList::makeController({});
    auto *w = show(new MyDirList(ctrl, {}));
    runTask(w->initDo(top));
    drain();
    ASSERT_TRUE(w->indexBar());
    // Computed once the bar shows over the folder's entries; the rebuilt bar carries them.
    ASSERT_TRUE(w->songsCate.value());
    EXPECT_EQ(dirIdxCateKeys(*w->songsCate.value()), (QStringList{u"A"_s, u"B"_s, u"M"_s, u"Z"_s}));
    ASSERT_TRUE(w->indexBar());
    EXPECT_EQ(w->indexBar()->useTagList(), (QStringList{u"A"_s, u"B"_s, u"M"_s, u"Z"_s}));

    // Opening a folder drops them; they are built again from its entries.
    runTask(w->pushFolderRoute(top->children->first(), {}));
    drain();
    ASSERT_TRUE(w->songsCate.value());
    EXPECT_EQ(dirIdxCateKeys(*w->songsCate.value()), QStringList{u"M"_s});
    w->popFolderRoute();
    drain();
    ASSERT_TRUE(w->songsCate.value());
    EXPECT_EQ(w->songsCate.value()->size(), 4);
    // A new order drops them too: their rows and runs are those of the old order.
    runTask(w->onSortList(MyListSortConfig_c{SnvLocalFileSortType_e::Name, MySortOrder_e::Desc}));
    drain();
    EXPECT_EQ(dirIdxNames(w->ensureSongsCate().first().second.list), QStringList{u"apple.mp3"_s});
}

TEST_F(DirIndexSearchTest, AChosenNodeIsFoundBySongIdOrByNameAndPlayedHalfASecondLater)
{
    // Two rows of one name: a song node is found by its song's id, not by the name.
    auto first = dirIdxSong(11, u"same.mp3"_s, u"Same"_s);
    auto second = dirIdxSong(12, u"same.mp3"_s, u"Same"_s);
    auto inner = dirIdxFolder(u"/in"_s, u"inner"_s, {dirIdxSong(13, u"x.mp3"_s, u"X"_s)});
    auto top = dirIdxFolder(QString(), QString(), {inner, first, second});
    auto ctrl = MyDirList::makeController({});
    auto *w = show(new MyDirList(ctrl, {}));
    runTask(w->initDo(top));
    EXPECT_EQ(w->focusNode(second, false), 2);
    EXPECT_EQ(w->focusNode(first, false), 1);
    EXPECT_FALSE(w->focusNode(dirIdxSong(99, u"same.mp3"_s, u"Same"_s), false).has_value());
    // A folder is found by its name; asked to play, its row is tapped (the folder opens) later.
    auto lookalike = MyDirEntity_c::make(u"/elsewhere"_s, u"inner"_s, MyDirType_e::Dir);
    EXPECT_EQ(w->focusNode(lookalike, true), 0);
    EXPECT_EQ(w->folderStack.size(), 1);
    ASSERT_TRUE(pumpUntil([w] { return w->folderStack.size() == 2; }, 3000));
    EXPECT_EQ(w->currentFolder(), inner);
}

TEST_F(DirIndexSearchTest, TheSearchTagIsOfferedOnlyByListsThatSearch)
{
    const MyDirPtr top = libraryRoot();
    auto hasSearchTag = [](MyDirList *w) { return w->indexBar() && w->indexBar()->useTagList().contains(u"?"_s); };

    auto *plain = show(new MyDirList(MyDirList::makeController({}), {}));
    EXPECT_FALSE(hasSearchTag(plain));

    for (bool enable : {true, false}) {
        MySongDirListOptions_c o;
        o.enableSearch = enable;
        o.initEntity = top;
        auto *songs = show(new MySongDirList(MyDirList::makeController({}), SongDirShowType_e::Folders, o));
        EXPECT_EQ(hasSearchTag(songs), enable);
    }

    for (bool given : {true, false}) {
        OutDriveFolderListOptions_c o;
        bool searched = false;
        if (given)
            o.onSearchTap = MyListCtrlBtn_c<OutDriveFolderList::Action>(MyListCtrlBtnState_e::Show, [&searched] { searched = true; });
        auto *drive = show(new OutDriveFolderList(MyDirList::makeController({}), o));
        EXPECT_EQ(hasSearchTag(drive), given);
        if (given) {
            drive->createOnSearchPopup()();
            EXPECT_TRUE(searched);
        }
    }
}

TEST_F(DirIndexSearchTest, ALongPathRunsAroundInThePathBar)
{
    auto leaf = dirIdxFolder(u"/a/leaf"_s, u"the folder that is open now"_s, {dirIdxSong(1, u"a.mp3"_s, u"A"_s)});
    MyDirPtr node = leaf;
    for (int i = 0; i < 6; ++i)
        node = dirIdxFolder(u"/p%1"_s.arg(i), u"a rather long parent folder name %1"_s.arg(i), {node});
    node = dirIdxFolder(u"/top"_s, u"top"_s, {node});
    auto ctrl = MyDirList::makeController({});
    auto *w = show(new MyDirList(ctrl, {}));
    runTask(w->initDo(node));
    drain();
    auto *bar = w->findChild<MyTextMarquee *>(u"folderPath"_s);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->needsScroll()); // the root's own name fits
    MyDirPtr cur = node;
    while (cur != leaf) {
        cur = cur->children->first();
        runTask(w->pushFolderRoute(cur, {}));
    }
    drain();
    bar = w->findChild<MyTextMarquee *>(u"folderPath"_s);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->text.endsWith(u"the folder that is open now/"_s));
    EXPECT_TRUE(bar->needsScroll());
    // It moves over time, so the end (the open folder) comes into view.
    EXPECT_GT(bar->offsetAt(4000), bar->offsetAt(0));
}

TEST_F(DirIndexSearchTest, TheSearchSheetFiltersTheOpenFolderAndKeepsTheHistory)
{
    const MyDirPtr top = libraryRoot();
    MySongDirListOptions_c o;
    o.initEntity = top;
    o.removeTipTitle = u"忽略扫描"_s;
    auto *w = show(new MySongDirList(MyDirList::makeController({}), SongDirShowType_e::Folders, o));
    ASSERT_TRUE(pumpUntil([w] { return !w->folderStack.isEmpty(); }));
    runTask(w->pushFolderRoute(top->children->first(), {}));
    w->onSearchTap();
    drain();
    ASSERT_TRUE(pumpUntil([this] {
        auto *r = searchResult(root.get());
        return r && !r->folderStack.isEmpty();
    }));
    MySongDirList *result = searchResult(root.get());
    // The results start at the open folder, without search, header or its own index search.
    EXPECT_EQ(result->currentFolder(), top->children->first());
    EXPECT_EQ(result->dirCtrl()->list.size(), 12);
    EXPECT_FALSE(result->enableSearch);
    EXPECT_FALSE(result->showHeader);
    EXPECT_EQ(result->dirOptions.removeTipTitle, u"忽略扫描"_s);

    typeAndSearch(u"M1"_s);
    EXPECT_EQ(dirIdxNames(result->dirCtrl()->list), (QStringList{u"m1.mp3"_s, u"m10.mp3"_s, u"m11.mp3"_s}));
    typeAndSearch(u"band"_s); // by the artist
    EXPECT_EQ(result->dirCtrl()->list.size(), 12);
    typeAndSearch(u"nothing like it"_s);
    EXPECT_TRUE(result->dirCtrl()->list.isEmpty());
    typeAndSearch(QString()); // an empty text restores the folder
    EXPECT_EQ(result->dirCtrl()->list.size(), 12);
    // The list it came from is untouched.
    EXPECT_EQ(w->dirCtrl()->list.size(), 12);

    // The searches are stored newest first in the song search row; empty texts are not.
    auto stored = std::make_shared<MySearchHistory>(MySearchHistory::songRow);
    runTask(stored->loadHistorySearchList());
    EXPECT_EQ(stored->newestFirst(), (QStringList{u"nothing like it"_s, u"band"_s, u"M1"_s}));
    drain();
    EXPECT_EQ(root->findChildren<QWidget *>(u"dirSearchHistoryItem"_s).size(), 3);
}

TEST_F(DirIndexSearchTest, AGivenSearchReplacesTheLocalFilter)
{
    const MyDirPtr top = libraryRoot();
    auto ctrl = MyDirList::makeController({});
    auto *w = show(new MyDirList(ctrl, {}));
    runTask(w->initDo(top));
    QStringList asked;
    MyDirList::SearchFun server = [&asked](MyDirList *result, QString text) -> QCoro::Task<> {
        asked << text;
        result->dirCtrl()->update_list({dirIdxSong(500, u"remote.mp3"_s, u"Remote"_s)});
        co_return;
    };
    runTask(MyDirList::runSearch(w, u"re"_s, server));
    EXPECT_EQ(asked, QStringList{u"re"_s});
    EXPECT_EQ(dirIdxNames(w->dirCtrl()->list), QStringList{u"remote.mp3"_s});
    // Without one, the shown folder's entries are filtered; none shown for no match.
    runTask(MyDirList::runSearch(w, u"zed"_s, {}));
    EXPECT_EQ(dirIdxNames(w->dirCtrl()->list), QStringList{u"zed.mp3"_s});
}

TEST_F(DirIndexSearchTest, RendersOfTheSearchSheetAndTheFolderListsIndexBar)
{
    const MyDirPtr top = libraryRoot();
    for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        const bool narrow = size.width() < size.height();
        renderRoot(narrow ? u"dir_search_sheet_narrow"_s : u"dir_search_sheet_wide"_s, [&] {
            MySongDirListOptions_c o;
            o.initEntity = top;
            auto *w = show(new MySongDirList(MyDirList::makeController({}), SongDirShowType_e::Folders, o));
            pumpUntil([w] { return !w->folderStack.isEmpty(); });
            runTask(w->pushFolderRoute(top->children->first(), {}));
            runTask(std::make_shared<MySearchHistory>(MySearchHistory::songRow)->add(u"Band"_s));
            w->onSearchTap();
            drain();
            pumpUntil([this] {
                auto *r = searchResult(root.get());
                return r && !r->folderStack.isEmpty();
            });
            pump(100);
            typeAndSearch(u"m1"_s);
            auto *r = searchResult(root.get());
            EXPECT_TRUE(r && r->dirCtrl()->list.size() == 3);
        }, size);
        renderRoot(narrow ? u"dir_index_bar_narrow"_s : u"dir_index_bar_wide"_s, [&] {
            auto *w = show(new MyDirList(MyDirList::makeController({}), {}));
            runTask(w->initDo(top));
            w->ensureSongsCate();
            drain();
            // The bubble of a chosen tag over the list.
            ASSERT_TRUE(w->indexBar());
            MyIndexBar *bar = w->indexBar();
            bar->pointerDown(bar->mapToGlobal(QPoint(0, bar->contentsRect().top() + int(MyIndexBar::cellHeight() * 2.5))).y());
            EXPECT_TRUE(bar->isPopupVisible());
            drain();
        }, size);
    }
}

TEST_F(DirIndexSearchTest, RendersOfTheFavouritesImportSheet)
{
    sonvia::test::VideoSiteStub site;
    BiliPlugin_c::resetForTest();
    ASSERT_TRUE(BiliHosts_c::setStubOriginForTest(site.origin()));
    site.addFavFolder(77, 6);
    auto target = SongListCtrl::make({});
    target->initialize();
    for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        renderRoot(size.width() < size.height() ? u"bili_star_import_narrow"_s : u"bili_star_import_wide"_s, [&] {
            snvDetach([](SongListCtrlPtr t) -> QCoro::Task<> {
                co_await SongBottomSheetImport_c::toLeadTap(t, BiliStarFolderEntity_c{77, 6, u"收藏夹"_s, u"简介"_s});
            }(target), "test.starImport");
            drain();
            ASSERT_TRUE(pumpUntil([this] {
                auto *l = root->findChild<MyListWidget<BiliVideoInfoEntity_c> *>(u"biliStarVideos"_s);
                return l && !l->typedController->isAllShimmer && l->typedController->list.size() == 6 &&
                       !MyPopup::currentToast();
            }, 15000));
            pump(600); // the loading overlay closes 500 ms after the read
            drain();
            auto *l = root->findChild<MyListWidget<BiliVideoInfoEntity_c> *>(u"biliStarVideos"_s);
            ASSERT_TRUE(l);
            EXPECT_EQ(l->typedController->checkIndexList.size(), 6); // every row checked
        }, size);
    }
    BiliHosts_c::setStubOriginForTest(QString());
}
