// The folder list: the folder stack with its path text and folder-up control, scroll offsets kept
// per folder, the new songs since the previous visit (history rows across runs), taps in and out
// of check mode, sorting, and the progress overlay's folder loads.
#include "folders_fixture.h"

#include "folders/dir_list.h"
#include "folders/out_drive_folder_list.h"
#include "kit/route.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace {

// Builds a Dir node that already counts as loaded. Its songs list is collected from the direct
// children that carry a song, so songs of sub-folders are not in it. Leaving out the children
// still sets an empty list, which is not the same as an unset one; a test that needs an unloaded
// folder has to reset children itself.
MyDirPtr dirListFolder(const QString &path, const QString &name, QList<MyDirPtr> children = {})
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

// The id makes both path and name, so sid 7 is "/m/s7.mp3" whichever folder the node is put in.
// Two nodes with the same sid therefore share a path. Without createdMs the creation time stays
// unset, which the history step treats differently from an old time.
MyDirPtr dirListSongNode(qint64 sid, std::optional<qint64> createdMs = std::nullopt)
{
    auto n = MyDirEntity_c::make(u"/m/s%1.mp3"_s.arg(sid), u"s%1.mp3"_s.arg(sid), MyDirType_e::File);
    n->song = LibraryTest::song(sid);
    n->createdTime = createdMs;
    return n;
}

} // namespace

class DirListTest : public FoldersTest
{
protected:
    // Puts a list over the whole test window, with root as its owner, so tests do not delete it.
    // The list is initialised but holds no folder yet; each test calls initDo itself, with or
    // without a start folder.
    MyDirList *place(MyDirCtrlPtr ctrl, MyDirListOptions_c o = {})
    {
        auto *w = new MyDirList(ctrl, o, root.get());
        w->setGeometry(root->rect());
        w->show();
        drain();
        w->ensureInit();
        return w;
    }
    // Reads the names from the controller's list and not from the row widgets, so order checks do
    // not depend on which rows are scrolled into view.
    QStringList shown(MyDirList *w)
    {
        QStringList out;
        for (const auto &n : w->dirCtrl()->list)
            out << n->name;
        return out;
    }
};

TEST_F(DirListTest, TheFolderStackDrivesThePathTextAndTheFolderUpControl)
{
    auto sub = dirListFolder(u"/sub"_s, u"sub"_s, {dirListSongNode(1)});
    auto ctrl = MyDirList::makeController({sub});
    auto *w = place(ctrl);
    // Without an argument the start folder is a nameless node over the controller's own list. It
    // takes the first place in folderStack, which is why one entry means the top level and the
    // path text is just "/".
    const MyDirPtr rootNode = runTask(w->initDo());
    EXPECT_TRUE(rootNode->name.isEmpty());
    EXPECT_EQ(w->folderStack.size(), 1);
    EXPECT_TRUE(w->buildBtnLeftCtrlAppend().isEmpty()); // one folder: no folder-up control
    EXPECT_EQ(w->use_folderPathBuilder(), u"/"_s);
    runTask(w->pushFolderRoute(sub, {}));
    EXPECT_EQ(w->use_folderPathBuilder(), u"/sub/"_s);
    EXPECT_EQ(shown(w), QStringList{u"s1.mp3"_s});
    const auto up = w->buildBtnLeftCtrlAppend();
    EXPECT_EQ(up.size(), 1);
    // The call hands its widgets to the caller, so the test frees them here.
    qDeleteAll(up);
    // In check mode neither the path bar nor the control shows.
    ctrl->editOpen();
    EXPECT_EQ(w->buildControlContent(), nullptr);
    EXPECT_TRUE(w->buildBtnLeftCtrlAppend().isEmpty());
    ctrl->editExit();
    w->use_onFolderUpTap();
    EXPECT_EQ(w->folderStack.size(), 1);
    EXPECT_EQ(shown(w), QStringList{u"sub"_s});
    w->popFolderRoute(); // at the root: nothing happens
    EXPECT_EQ(w->folderStack.size(), 1);
}

// The offset is kept on the folder's node and not in the list widget: popping writes 800 to
// big->scrollOffset, and pushing the same node again reads it back. Eighty rows make the folder
// tall enough to scroll that far.
TEST_F(DirListTest, GoingUpSetsTheParentsPathAndReopeningRestoresTheScrollOffset)
{
    QList<MyDirPtr> many;
    for (int i = 0; i < 80; ++i)
        many << dirListSongNode(i + 1);
    auto big = dirListFolder(u"/big"_s, u"big"_s, many);
    auto top = dirListFolder(u"/top"_s, u"top"_s, {big});
    auto ctrl = MyDirList::makeController({});
    MyDirListOptions_c o;
    o.enableFolderPathValue = true;
    auto *w = place(ctrl, o);
    runTask(w->initDo(top));
    EXPECT_EQ(w->folderPath, u"/top"_s);
    runTask(w->pushFolderRoute(big, {}));
    EXPECT_EQ(w->folderPath, u"/big"_s);
    drain();
    w->jumpScrollTo(800);
    // Stops the test here if the jump was cut short by a smaller scroll range, since the stored
    // offset checked below would then be a different number.
    ASSERT_NEAR(w->scrollOffset(), 800, 1);
    w->popFolderRoute();
    EXPECT_EQ(w->folderPath, u"/top"_s);
    EXPECT_EQ(big->scrollOffset, 800);
    runTask(w->pushFolderRoute(big, {}));
    // Directly after the push the list still stands at the top; the saved offset follows from a
    // timer. A check for 800 without running the loop first would fail.
    EXPECT_NEAR(w->scrollOffset(), 0, 1);
    pump(120); // restored 50 ms after it is shown
    EXPECT_NEAR(w->scrollOffset(), 800, 1);
}

// Creation times on nodes are milliseconds, while the row's time is in seconds. The test divides
// now by 1000 before it adds or subtracts and then multiplies back, so every time is a whole
// second and the comparisons are exact. With now = 1,000,999, song 2 is created at 950,000 ms and
// the row stores 950.
TEST_F(DirListTest, NewSongsAreMarkedAgainstThePreviousRunsHistory)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    MyDirList::runStartMs() = now;
    auto make = [&](QList<MyDirPtr> files) { return dirListFolder(u"/m"_s, u"m"_s, files); };
    MyDirListOptions_c o;
    o.historyInfoType = 100;
    o.historyInfoPath = [] { return u"/m"_s; };
    // First visit: the row is made, nothing is new, the header stays hidden.
    auto ctrl = MyDirList::makeController({});
    auto *w = place(ctrl, o);
    auto first = make({dirListSongNode(1, (now / 1000 - 100) * 1000), dirListSongNode(2, (now / 1000 - 50) * 1000)});
    runTask(w->initDo(first));
    // A visit without new songs leaves an empty list, not an unset one, so the list can be read
    // below.
    ASSERT_TRUE(first->newSongs);
    EXPECT_TRUE(first->newSongs->isEmpty());
    EXPECT_EQ(w->buildHeader(), nullptr);
    auto row = runTask(HistoryInfoEntityDB::findByTypeAndPath(u"/m"_s, 100));
    ASSERT_TRUE(row);
    // The row keeps the newest creation time among the songs, here song 2's, and not the time of
    // the visit.
    EXPECT_EQ(row->time, now / 1000 - 50);
    // There was no earlier visit to compare with, and -1 records that.
    EXPECT_EQ(row->runtimeUseTime, -1);

    // The next run: the row was written before it started; two songs are newer than the newest
    // seen before.
    row->info.createdTime = now - 10000;
    row->info.changeTime = now - 10000;
    SnvDataBase::historyInfo->setSync(*row);
    // Moving the run start stands in for restarting the program. The row was last changed at now -
    // 10000, before the new start at now - 5000, so its time becomes the baseline for this run.
    MyDirList::runStartMs() = now - 5000;
    // Song 4 is listed before song 3 but was created ten seconds later, so the order check below
    // can tell sorting by creation time from keeping the folder's order.
    auto second = make({dirListSongNode(1, (now / 1000 - 100) * 1000), dirListSongNode(2, (now / 1000 - 50) * 1000),
                        dirListSongNode(4, (now / 1000 + 20) * 1000), dirListSongNode(3, (now / 1000 + 10) * 1000)});
    auto ctrl2 = MyDirList::makeController({});
    auto *w2 = place(ctrl2, o);
    runTask(w2->initDo(second));
    ASSERT_TRUE(second->newSongs);
    ASSERT_EQ(second->newSongs->size(), 2);
    EXPECT_EQ(second->newSongs->first()->song->sid, 3); // by creation time
    QWidget *header = w2->buildHeader();
    ASSERT_TRUE(header);
    auto *text = header->findChild<MyText *>(u"newSongsText"_s);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, u"新增歌曲『2』"_s);
    // The header was built for this check alone and belongs to the test.
    delete header;
    row = runTask(HistoryInfoEntityDB::findByTypeAndPath(u"/m"_s, 100));
    EXPECT_EQ(row->time, now / 1000 + 20);
    // The row now holds two times: the newest seen, moved up to 20 s after now, and the baseline
    // this run started from, 50 s before now. Keeping the second is what lets a later sync in the
    // same run find the same two songs; measured against the first, neither would be new.
    EXPECT_EQ(row->runtimeUseTime, now / 1000 - 50);
    // Within the same run the baseline stays: the same songs stay new.
    runTask(w2->syncHistoryInfo());
    EXPECT_EQ(second->newSongs->size(), 2);

    // Without a history type no row is read or written.
    MyDirListOptions_c none;
    none.historyInfoPath = [] { return u"/other"_s; };
    auto *w3 = place(MyDirList::makeController({}), none);
    runTask(w3->initDo(dirListFolder(u"/other"_s, u"other"_s, {dirListSongNode(9, now)})));
    EXPECT_FALSE(runTask(HistoryInfoEntityDB::findByTypeAndPath(u"/other"_s, 100)));
    // The run start is reached through a static call and outlives the lists made here, so it is
    // left at a current time and not at the shifted one.
    MyDirList::runStartMs() = now;
}

// Calls the history step directly with a made-up row and start time, so the decision can be
// checked without a list or a stored row.
TEST_F(DirListTest, TheHistoryStepMarksEverythingWhenTheRowIsFreshInThisRun)
{
    const qint64 start = 1'000'000;
    HistoryInfoEntityDB row = HistoryInfoEntityDB::fromCreate(u"/m"_s, -1, 100, 100);
    row.info.changeTime = start + 5; // written in this run
    // Song 1 is from second 50, older than the row's 100, and still counts as new: a row changed
    // after the run started supplies its stored baseline, -1, and not its time. Song 2 is from
    // second 200, which passes 100 and so calls for a write.
    const auto step = MyDirList::historyStep(row, u"/m"_s, 100, start, {dirListSongNode(1, 50'000), dirListSongNode(2, 200'000)});
    EXPECT_EQ(step.baseline, -1);
    EXPECT_EQ(step.newSongs.size(), 2);
    EXPECT_TRUE(step.write); // the newest time moved up
    // No row and no times: nothing to write.
    EXPECT_FALSE(MyDirList::historyStep(std::nullopt, u"/m"_s, 100, start, {dirListSongNode(1)}).write);
}

TEST_F(DirListTest, ASongTapInCheckModeDoesNothingButAFolderStillOpens)
{
    auto sub = dirListFolder(u"/sub"_s, u"sub"_s, {dirListSongNode(1)});
    auto ctrl = MyDirList::makeController({sub});
    auto *w = place(ctrl);
    runTask(w->initDo());
    ctrl->editOpen();
    // The folder already has its children, so the loader has nothing to fetch and just reports
    // success.
    runTask(MyDirList::defOnItemTap(w, sub, ctrl, w->folderStack, [](MyDirPtr) -> QCoro::Task<bool> { co_return true; }));
    EXPECT_EQ(w->folderStack.size(), 2);
    runTask(MyDirList::defOnItemTap(w, sub->children->first(), ctrl, w->folderStack, {}));
    EXPECT_NE(store->currentSong.value().sid, 1);
    // The external-folder playlist of the current folder.
    const PlaylistEntity_c pl = w->createPlaylist();
    EXPECT_EQ(pl.pid, PlaylistPid_e::ExternalFolder);
    EXPECT_EQ(pl.song.size(), 1);
}

TEST_F(DirListTest, ALoaderThatFinishesAfterTheUserMovedOnShowsNothing)
{
    auto slow = dirListFolder(u"/slow"_s, u"slow"_s);
    // Unset children mark the folder as not loaded, so the tap has to run the loader. An empty
    // list would count as loaded.
    slow->children.reset();
    auto other = dirListFolder(u"/other"_s, u"other"_s, {dirListSongNode(7)});
    auto ctrl = MyDirList::makeController({slow, other});
    auto *w = place(ctrl);
    runTask(w->initDo());
    // The loader reads this flag by reference from a detached task, so the flag must outlive the
    // loop. Waiting for slow->children below keeps the test in scope until the loop has ended.
    bool release = false;
    MyDirList::Loader source = [&release](MyDirPtr n) -> QCoro::Task<bool> {
        while (!release)
            co_await LoopSleep_c(std::chrono::milliseconds(10));
        n->children = QList<MyDirPtr>{dirListSongNode(5)};
        co_return true;
    };
    // Detached, because the tap cannot finish before release is set and waiting for it here would
    // never return. The task runs up to its first wait at once, which is why the shimmer can be
    // checked on the next line.
    snvDetach(MyDirList::defOnItemTap(w, slow, ctrl, w->folderStack, source), "test.slow");
    EXPECT_TRUE(ctrl->isAllShimmer);
    w->popFolderRoute();
    runTask(w->pushFolderRoute(other, {}));
    release = true;
    pumpUntil([&] { return slow->children.has_value(); });
    // The children are set just before the loader returns. These 30 ms let the code that awaits it
    // run too; without them the check could pass merely because the late result had not been
    // handled yet.
    pump(30);
    EXPECT_FALSE(ctrl->isAllShimmer);
    EXPECT_EQ(shown(w), QStringList{u"s7.mp3"_s});
}

TEST_F(DirListTest, ChoosingASortReordersAtOnceAndStoresTheRow)
{
    auto a = dirListSongNode(1);
    // The sizes run against the starting order, so sorting by size downwards must swap the rows:
    // 30 comes before 10.
    a->size = 10;
    auto b = dirListSongNode(2);
    b->size = 30;
    auto ctrl = MyDirList::makeController({a, b});
    MyDirListOptions_c o;
    o.listSortId = MyListSortConfig_c::localFoldersId;
    auto *w = place(ctrl, o);
    runTask(w->initDo());
    const auto rows = runTask(w->dirMenuRows());
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().title, u"排序"_s);
    runTask(MyDirList::applySort(w, MyListSortConfig_c::localFoldersId, {SnvLocalFileSortType_e::Size, MySortOrder_e::Desc}));
    EXPECT_EQ(shown(w), (QStringList{u"s2.mp3"_s, u"s1.mp3"_s}));
    // Choosing a sort also stores it under the list's id, with Size written as 3 and Desc as 1. A
    // change to these numbers would give stored rows another meaning.
    EXPECT_EQ(row(MyListSortConfig_c::localFoldersId), u"{\"type\":3,\"order\":1}"_s);
    // The sort settings are reached through a static call, so they are cleared to keep this choice
    // from reaching lists made later.
    MyListSortConfig_c::cListSort().clear();
    // Without a list id the menu has no sort row.
    auto *plain = place(MyDirList::makeController({}));
    EXPECT_TRUE(runTask(plain->dirMenuRows()).isEmpty());
}

TEST_F(DirListTest, CollectingFolderSongsStopsAtFiveLevelsAndOnAbort)
{
    // A chain of eight folders, each loaded by the loader with one song.
    auto first = MyDirEntity_c::make(u"/c1"_s, u"c1"_s, MyDirType_e::Dir);
    int loads = 0;
    // Reads the level from the name and hangs the next folder below it: "c3" gets song 3 and a
    // child "c4". The chain would end at c8, so the stop after five loads comes from the collector
    // and not from running out of folders.
    MyDirLoading_c::FolderLoader loader = [&loads](MyDirPtr n, MyDirLoading_c::CountPtr) -> QCoro::Task<> {
        ++loads;
        const int level = n->name.mid(1).toInt();
        n->songs = QList<SongEntity_c>{LibraryTest::song(level)};
        n->children = QList<MyDirPtr>();
        if (level < 8)
            n->children->append(MyDirEntity_c::make(u"/c%1"_s.arg(level + 1), u"c%1"_s.arg(level + 1), MyDirType_e::Dir));
        co_return;
    };
    auto got = runTask(MyDirLoading_c::defLoadFoldersSongs({first}, loader));
    // c1 to c5 are loaded, with one song each. c6 exists as a child of c5 but is never asked for.
    EXPECT_EQ(loads, 5);
    EXPECT_EQ(got.songs.size(), 5);
    EXPECT_FALSE(got.aborted);
    // Loaded already: nothing is requested again.
    loads = 0;
    got = runTask(MyDirLoading_c::defLoadFoldersSongs({first}, loader));
    // The second pass finds songs and children already set on c1 to c5. c6 is still unloaded, yet
    // stays beyond the fifth level, so the count remains zero.
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(got.songs.size(), 5);
    // Aborted while the second folder loads: that one completes, nothing after it.
    auto again = MyDirEntity_c::make(u"/c1"_s, u"c1"_s, MyDirType_e::Dir);
    auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
    loads = 0;
    // Wraps the loader and raises the cancel flag after the second folder's songs have been set.
    // The collector sees it before the third, so the songs of c1 and c2 are both kept and the
    // result is marked as aborted.
    MyDirLoading_c::FolderLoader stopping = [&](MyDirPtr n, MyDirLoading_c::CountPtr c) -> QCoro::Task<> {
        auto t = loader(n, c);
        co_await std::move(t);
        if (loads == 2)
            cancel->setValue(true);
    };
    got = runTask(MyDirLoading_c::defLoadFoldersSongs({again}, stopping, cancel));
    EXPECT_TRUE(got.aborted);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(got.songs.size(), 2);
}

TEST_F(DirListTest, PagingAFolderStopsAfterThePageThatWasLoadingWhenAborted)
{
    int pages = 0;
    // Each page gives the running count and whether more pages follow. This loader always says
    // more, so nothing but the abort can end the paging. It presses the toast's own button when
    // there is one and otherwise sets the flag it was handed.
    MyDirLoading_c::PageLoader loader = [&pages](MyDirLoading_c::CountPtr, MyDirLoading_c::CancelPtr cancel) -> QCoro::Task<std::pair<int, bool>> {
        ++pages;
        if (pages == 3) {
            // The abort button while the third page loads.
            auto *abort = MyPopup::currentToast() ? MyPopup::currentToast()->findChild<MyBtn *>(u"dirLoadingAbort"_s) : nullptr;
            if (abort)
                abort->painter.params.onTap();
            else
                cancel->setValue(true);
        }
        co_return std::pair<int, bool>(pages * 20, true);
    };
    // True means the load was aborted. Page three still completes, so the count is three and not
    // two.
    EXPECT_TRUE(runTask(MyDirLoading_c::defLoadCurrentFolder(loader)));
    EXPECT_EQ(pages, 3);
    int once = 0;
    MyDirLoading_c::PageLoader done = [&once](MyDirLoading_c::CountPtr, MyDirLoading_c::CancelPtr) -> QCoro::Task<std::pair<int, bool>> {
        ++once;
        co_return std::pair<int, bool>(5, false);
    };
    EXPECT_FALSE(runTask(MyDirLoading_c::defLoadCurrentFolder(done)));
    EXPECT_EQ(once, 1);
}

TEST_F(DirListTest, TickedRowsGiveTheirSongsOrAToast)
{
    auto d = dirListFolder(u"/d"_s, u"d"_s, {dirListSongNode(1), dirListSongNode(2)});
    auto empty = dirListFolder(u"/e"_s, u"e"_s);
    auto ctrl = MyDirList::makeController({d, empty, dirListSongNode(3)});
    auto *w = place(ctrl);
    runTask(w->initDo());
    // With nothing ticked the call answers nothing, shows the toast and opens check mode, so the
    // user can start ticking.
    EXPECT_FALSE(w->showLoadCheckSongList());
    EXPECT_EQ(MyPopup::currentToastText(), u"请选择歌曲或文件夹"_s);
    EXPECT_TRUE(ctrl->isEdit());
    ctrl->checkIndexList = {1};
    EXPECT_FALSE(w->showLoadCheckSongList());
    EXPECT_EQ(MyPopup::currentToastText(), u"选择的内容中没有歌曲"_s);
    // Songs come back in the order of ticking, not of the rows: row 2 gives song 3 first, then row
    // 0 gives the folder's two songs, three in all.
    ctrl->checkIndexList = {2, 0};
    const auto songs = w->showLoadCheckSongList();
    ASSERT_TRUE(songs);
    ASSERT_EQ(songs->size(), 3);
    EXPECT_EQ(songs->first().sid, 3);
}

TEST_F(DirListTest, TheBackKeyGoesUpThenClosesThePageAndOnlyOnItsOwnPage)
{
    QStackedWidget host;
    MyNavigator_c nav(&host);
    MyRoute_c::setNavigator(&nav);
    auto sub = dirListFolder(u"/sub"_s, u"sub"_s, {dirListSongNode(1)});
    auto ctrl = MyDirList::makeController({sub});
    // Filled when the push builds the page, so it is checked for null before use. The key helper
    // below captures it by reference for the same reason.
    MyDirList *w = nullptr;
    nav.setRoute(u"/folders"_s, [&](const QVariant &) -> QWidget * {
        w = new MyDirList(ctrl, {}, nullptr);
        return w;
    });
    // Qt treats the host as shown, so its pages get their show events, but no window appears on
    // the screen.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    nav.push(u"/folders"_s, {});
    drain();
    ASSERT_NE(w, nullptr);
    runTask(w->initDo());
    runTask(w->pushFolderRoute(sub, {}));
    ASSERT_EQ(w->folderStack.size(), 2);
    // sendEvent delivers directly and returns after handling, so the accepted flag can be read at
    // once. It does not depend on keyboard focus, which means the list receives the key even while
    // another page covers it and has to turn it down itself.
    auto backKey = [&w] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    };

    // Another page on top: the key is left to it.
    nav.push(u"/other"_s, {});
    EXPECT_FALSE(backKey());
    EXPECT_EQ(w->folderStack.size(), 2);
    nav.pop({});

    EXPECT_TRUE(backKey());
    EXPECT_EQ(w->folderStack.size(), 1);
    EXPECT_EQ(nav.currentRoute(), u"/folders"_s);
    EXPECT_TRUE(backKey());
    EXPECT_NE(nav.currentRoute(), u"/folders"_s) << "one folder left: the page closes";
    // The navigator is a local of this test, so the global pointer to it is cleared before it goes
    // out of scope.
    MyRoute_c::setNavigator(nullptr);
    drain();
}
