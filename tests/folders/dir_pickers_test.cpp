// The pickers over folder trees and the new-songs sheet: songs chosen one by one and by whole
// folders, select-all on search results and on a folder, the chosen-items sheet's clear, the
// folder picker's refusals, and the new-songs toggle over a picker's selection.
#include "folders_fixture.h"

#include "folders/dir_list.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The folder is part of the path, and the path is the key in the selections, so the same sid in
// two folders gives two separate choices.
MyDirPtr pickerSong(const QString &folder, qint64 sid)
{
    auto n = MyDirEntity_c::make(folder + u"/s%1.mp3"_s.arg(sid), u"s%1.mp3"_s.arg(sid), MyDirType_e::File);
    n->song = LibraryTest::song(sid);
    return n;
}

// /a holds s1, s2 and /a/b holds s3; /c holds s4.
struct PickerTree_c
{
    MyDirPtr a, b, c;
    // Builds b first because it becomes a child of a. The tests index a's children by position: 0
    // is the folder b, 1 is s1 and 2 is s2. Each songs list holds the folder's direct songs, so s3
    // belongs to b and is reached from a only by going down.
    PickerTree_c()
    {
        b = MyDirEntity_c::make(u"/a/b"_s, u"b"_s, MyDirType_e::Dir);
        b->children = QList<MyDirPtr>{pickerSong(u"/a/b"_s, 3)};
        b->songs = QList<SongEntity_c>{*b->children->first()->song};
        a = MyDirEntity_c::make(u"/a"_s, u"a"_s, MyDirType_e::Dir);
        a->children = QList<MyDirPtr>{b, pickerSong(u"/a"_s, 1), pickerSong(u"/a"_s, 2)};
        a->songs = QList<SongEntity_c>{*(*a->children)[1]->song, *(*a->children)[2]->song};
        c = MyDirEntity_c::make(u"/c"_s, u"c"_s, MyDirType_e::Dir);
        c->children = QList<MyDirPtr>{pickerSong(u"/c"_s, 4)};
        c->songs = QList<SongEntity_c>{*c->children->first()->song};
    }
};

} // namespace

// Runs a real picker in the background while the test acts as the user. openPicker starts it
// detached and keeps the hooks it passes to the list builder; tests choose rows through those
// hooks, confirm presses the picker's button, and the result arrives in answer. The builder and
// the running task point back into this fixture, so the members are part of the picker's state
// while it is open.
class DirPickersTest : public FoldersTest
{
protected:
    // Opens the song (or folder) picker over the tree and leaves it open; the hooks it gave.
    void openPicker(bool folders, PickerTree_c &t)
    {
        ctrl = MyDirList::makeController({t.a, t.c});
        MyDirList::PickerArgs_c args;
        args.ctrl = ctrl;
        args.holder = holder;
        args.title = folders ? u"选择本地歌曲文件夹"_s : u"选择歌曲"_s;
        // The whole tree is in memory, so both loaders report success without doing anything.
        args.loadAll = [](MyDirPtr) -> QCoro::Task<bool> { co_return true; };
        args.loadFolder = [](MyDirPtr) -> QCoro::Task<bool> { co_return true; };
        auto c = ctrl;
        // Filters the rows shown at the moment and clears isCrudeList to mark them as search
        // results. The text is taken by value, so the coroutine owns its copy.
        args.search = [c](QString text) -> QCoro::Task<> {
            QList<MyDirPtr> hits;
            for (const auto &n : c->list)
                if (n->name.contains(text))
                    hits << n;
            c->setCtxVal(u"isCrudeList"_s, false);
            c->update_list(hits);
            co_return;
        };
        args.listBuilder = [this](const MyDirList::PickerHooks_c &h) -> MyDirList * {
            // Keeps the picker's callbacks, so a test can choose a row without finding and
            // clicking its widget.
            hooks = h;
            MyDirListOptions_c o;
            // The list's own check mode is switched off, because choosing goes through the
            // picker's selection and two sets of ticks would compete.
            o.enableCheck = false;
            o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
            // Row taps and the pick button share one hook, and the last argument tells them apart:
            // for a folder, false opens it and true chooses it whole. A song tap passes false and
            // is chosen.
            o.onItemTap = [h](const MyDirPtr &n, int i) { h.onItemTap(n, i, false); };
            o.onSelectDir = [h](const MyDirPtr &n, int i) { h.onItemTap(n, i, true); };
            o.selected = h.selected;
            o.onPositionTap = h.positionBtn;
            o.onShowNewSongList = h.onShowNewSongList;
            auto *l = new MyDirList(ctrl, o);
            l->setObjectName(u"pickerDirList"_s);
            snvDetach(l->initDo(), "test.pickerInit");
            return l;
        };
        // The lambda captures nothing and takes all it needs as parameters, which a coroutine
        // copies into its own frame. It goes on running after openPicker has returned, when
        // captured locals would be gone. The result is written through a pointer to the fixture's
        // member.
        auto run = [](MyDirList::PickerArgs_c args, bool folders, std::optional<QList<MyDirPtr>> *out) -> QCoro::Task<> {
            auto t = folders ? MyDirList::showSelectDirSimple(args) : MyDirList::showSelectSongsSimple(args);
            *out = co_await std::move(t);
        };
        snvDetach(run(args, folders, &answer), "test.picker");
        drain();
        QTest::qWait(50);
        drain();
    }
    // Takes the last confirm button found under root. A failed assertion in here ends this helper
    // but not the calling test, so callers still check answer themselves.
    void confirm()
    {
        MyBtn *ok = nullptr;
        for (auto *b : root->findChildren<MyBtn *>(u"pickerConfirm"_s))
            ok = b;
        ASSERT_TRUE(ok);
        ok->painter.params.onTap();
        drain();
        QTest::qWait(50);
        drain();
    }
    MyDirCtrlPtr ctrl;
    // The QPointer goes back to null when the list is deleted; sharing it lets the picker and the
    // test look at the same one.
    std::shared_ptr<QPointer<MyDirList>> holder = std::make_shared<QPointer<MyDirList>>();
    MyDirList::PickerHooks_c hooks;
    // Stays unset while the picker is open and also when it ends without a choice, so an unset
    // value alone does not tell that it has closed.
    std::optional<QList<MyDirPtr>> answer;
};

TEST_F(DirPickersTest, AWholeFolderChosenTwiceTakesBackEverySongBelowIt)
{
    PickerTree_c t;
    MyDirSelection_c songs, folders;
    auto key = [](const MyDirPtr &n) { return n->path; };
    const MyDirPtr s1 = (*t.a->children)[1];
    songs.insert(key(s1), s1); // chosen one by one before
    songs.insert(u"/c/s4.mp3"_s, t.c->children->first());
    // Everything found below /a, including the folder b itself. b is not a song and must not be
    // counted among the chosen ones.
    const QList<MyDirPtr> found{(*t.a->children)[0], s1, (*t.a->children)[2], t.b->children->first()};
    // s1 and s4 were chosen before. Choosing /a adds s2 and s3 and leaves s1 as one entry, which
    // makes four.
    MyDirList::applyFolderChoice(t.a, found, songs, folders, key);
    EXPECT_EQ(songs.size(), 4);
    EXPECT_TRUE(folders.contains(u"/a"_s));
    folders.insert(u"/a/b"_s, t.b); // a sub-folder chosen on its own
    // Choosing /a again removes all its songs, also s1, which was first picked by hand, and drops
    // the mark on /a/b along with the one on /a. Only s4, outside the folder, is left.
    MyDirList::applyFolderChoice(t.a, found, songs, folders, key);
    EXPECT_EQ(songs.keys(), QStringList{u"/c/s4.mp3"_s}); // the other folder's song stays
    EXPECT_TRUE(folders.isEmpty());
}

TEST_F(DirPickersTest, TheSongPickerChoosesAcrossFoldersAndAnswersInChoiceOrder)
{
    PickerTree_c t;
    openPicker(false, t);
    ASSERT_TRUE(*holder);
    MyDirList *view = *holder;
    // A folder without its pick button opens.
    hooks.onItemTap(t.c, 1, false);
    // Opening a folder goes through an asynchronous load even when the loader returns at once, so
    // the test waits for the stack to grow before it taps a row inside.
    pumpUntil([&] { return view->folderStack.size() == 2; });
    hooks.onItemTap(t.c->children->first(), 0, false);
    EXPECT_TRUE(hooks.songs->contains(u"/c/s4.mp3"_s));
    view->popFolderRoute();
    // A file without a song is refused.
    hooks.onItemTap(MyDirEntity_c::make(u"/x.txt"_s, u"x.txt"_s, MyDirType_e::File), 0, false);
    EXPECT_EQ(MyPopup::currentToastText(), u"请选择歌曲文件"_s);
    // The whole folder /a (with its sub-folder).
    hooks.onItemTap(t.a, 0, true);
    // Collecting a whole folder is asynchronous. Its mark in folders is used as the sign that the
    // songs have been added as well.
    ASSERT_TRUE(pumpUntil([&] { return hooks.folders->contains(u"/a"_s); }));
    // s4 from before plus s1, s2 and, from the sub-folder, s3.
    EXPECT_EQ(hooks.songs->size(), 4);
    EXPECT_TRUE(hooks.selected(t.a, 0));
    // The bar counts songs only.
    pump(30);
    auto *count = root->findChild<MyTextCross *>(u"pickerCount"_s);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text, u"已选『4』"_s);
    confirm();
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    ASSERT_EQ(answer->size(), 4);
    // The answer keeps the order of choosing: s4 was tapped first, so it leads although /c comes
    // after /a in the list.
    EXPECT_EQ(answer->first()->path, u"/c/s4.mp3"_s);
}

TEST_F(DirPickersTest, SelectAllAddsTheShownSearchResultsOrTheWholeFolder)
{
    PickerTree_c t;
    openPicker(false, t);
    MyDirList *view = *holder;
    runTask(view->pushFolderRoute(t.a, {}));
    // Search results: only the song rows shown.
    ctrl->setCtxVal(u"isCrudeList"_s, false);
    // Shows s2 alone, as a search would, while the open folder is still /a. Select-all must follow
    // the rows and not add s1.
    ctrl->update_list({(*t.a->children)[2]});
    auto *all = root->findChild<MyBtn *>(u"pickerSelectAll"_s);
    ASSERT_TRUE(all);
    runTask(all->painter.params.onAsyncTap());
    EXPECT_EQ(hooks.songs->keys(), QStringList{u"/a/s2.mp3"_s});
    // The folder view: every song row of the folder (folders are not songs).
    ctrl->setCtxVal(u"isCrudeList"_s, true);
    ctrl->update_list(*t.a->children);
    runTask(all->painter.params.onAsyncTap());
    // s1 is added and s2 was already there, so the total is two. s3 stays out because it lies in
    // b, and select-all does not go into folder rows.
    EXPECT_EQ(hooks.songs->size(), 2);
    confirm();
}

TEST_F(DirPickersTest, ClearingTheChosenItemsEmptiesBothSelections)
{
    PickerTree_c t;
    openPicker(false, t);
    hooks.onItemTap(t.a, 0, true);
    ASSERT_TRUE(pumpUntil([&] { return hooks.folders->contains(u"/a"_s); }));
    auto *tile = root->findChild<MyGestureDetector *>(u"pickerChosenTile"_s);
    ASSERT_TRUE(tile);
    tile->onTap();
    drain();
    QTest::qWait(50);
    drain();
    auto *chosen = root->findChild<MyDirList *>(u"chosenList"_s);
    ASSERT_TRUE(chosen);
    // The sheet lists the three songs of /a and its sub-folder; the folder's own mark adds no row.
    EXPECT_EQ(chosen->dirCtrl()->list.size(), 3);
    // One row's remove button.
    chosen->ensureInit();
    QWidget *act = chosen->buildItemActions(0);
    ASSERT_TRUE(act);
    auto *btn = qobject_cast<MyBtn *>(act);
    ASSERT_TRUE(btn);
    btn->painter.params.onTap();
    EXPECT_EQ(hooks.songs->size(), 2);
    // The button was built for this check and belongs to the test.
    delete act;
    // Clear (confirmed): both selections empty, no folder stays marked.
    snvDetach(MyListControllerBase::autoSave(chosen->dirCtrl(), [chosen]() { return chosen->use_onRemoveDo.fun(QList<int>{}); }), "test.clear");
    drain();
    QTest::qWait(50);
    drain();
    // An empty index list asks to clear everything, which needs a confirmation. The removal was
    // started detached because it waits for the answer to this alert.
    auto *content = root->findChild<MyText *>(u"alertContent"_s);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->text, u"是否清空已选择的歌曲？"_s);
    EXPECT_EQ(hooks.songs->size(), 2); // not before the confirm
    auto *yes = root->findChild<MyBtn *>(u"alertConfirm"_s);
    ASSERT_TRUE(yes);
    yes->painter.params.onTap();
    drain();
    QTest::qWait(50);
    drain();
    EXPECT_TRUE(hooks.songs->isEmpty());
    EXPECT_TRUE(hooks.folders->isEmpty());
    // The folder mark has to go with the songs, or /a would still look chosen with none of its
    // songs selected.
    EXPECT_FALSE(hooks.selected(t.a, 0));
}

TEST_F(DirPickersTest, TheFolderPickerRefusesFilesAndCountsFoldersOnly)
{
    PickerTree_c t;
    openPicker(true, t);
    hooks.onItemTap(t.c->children->first(), 0, false);
    EXPECT_EQ(MyPopup::currentToastText(), u"请选择文件夹"_s);
    hooks.onItemTap(t.a, 0, true);
    hooks.onItemTap(t.c, 1, true);
    hooks.onItemTap(t.a, 0, true); // again: unchosen
    // In the folder picker the chosen folders themselves are kept in hooks.songs, keyed by path.
    // /a goes in, /c goes in, then the second tap on /a takes it out.
    EXPECT_EQ(hooks.songs->keys(), QStringList{u"/c"_s});
    confirm();
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    ASSERT_EQ(answer->size(), 1);
    EXPECT_EQ(answer->first(), t.c);
}

TEST_F(DirPickersTest, ClosingWithoutAChoiceAnswersNothing)
{
    PickerTree_c t;
    openPicker(false, t);
    // Confirming an empty selection must not produce an empty list as the answer: the value stays
    // unset.
    confirm(); // nothing chosen
    pump(50);
    EXPECT_FALSE(answer.has_value());
}

TEST_F(DirPickersTest, TheNewSongsToggleCountsOnlyTheFoldersNewSongs)
{
    auto n1 = pickerSong(u"/n"_s, 1);
    auto n2 = pickerSong(u"/n"_s, 2);
    auto other = pickerSong(u"/o"_s, 9);
    MyDirSelection_c sel;
    sel.insert(other->path, other);
    // An unrelated song in the selection does not count; both n1 and n2 must be in it.
    EXPECT_FALSE(MyDirList::newSongsAllSelected({n1, n2}, sel));
    sel.insert(n1->path, n1);
    sel.insert(n2->path, n2);
    EXPECT_TRUE(MyDirList::newSongsAllSelected({n1, n2}, sel));
    // With no new songs the answer is false, although "all of none" could be read as true, so an
    // empty list never offers to unselect.
    EXPECT_FALSE(MyDirList::newSongsAllSelected({}, sel));

    // The sheet from a picker: the toggle unchooses the new songs and leaves the others.
    auto folder = MyDirEntity_c::make(u"/n"_s, u"n"_s, MyDirType_e::Dir);
    folder->children = QList<MyDirPtr>{n1, n2};
    folder->songs = QList<SongEntity_c>{*n1->song, *n2->song};
    // Set by hand, because the options below name no history type.
    folder->newSongs = QList<MyDirPtr>{n1, n2};
    auto ctrl = MyDirList::makeController({});
    // One shared copy, holding s9, s1 and s2, serves the list's callbacks and the sheet, so a
    // change made by either is seen by both. All new songs are in it, which is why the toggle
    // opens with its unselect text.
    auto sel2 = std::make_shared<MyDirSelection_c>(sel);
    MyDirListOptions_c o;
    o.selected = [sel2](const MyDirPtr &n, int) { return sel2->contains(n->path); };
    o.onItemTap = [sel2](const MyDirPtr &n, int) { sel2->toggle(n->path, n); };
    auto *view = new MyDirList(ctrl, o, root.get());
    runTask(view->initDo(folder));
    snvDetach(MyDirList::showNewSongListSimple(view, sel2), "test.newSongs");
    drain();
    QTest::qWait(50);
    drain();
    auto *toggle = root->findChild<MyBtn *>(u"newSongsToggle"_s);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->painter.params.text, u"取消全选"_s);
    toggle->painter.params.onTap();
    // One tap removes both new songs in a single step and leaves s9. The button's text changes
    // with it.
    EXPECT_EQ(sel2->keys(), QStringList{u"/o/s9.mp3"_s});
    EXPECT_EQ(toggle->painter.params.text, u"全选"_s);
    // A row tap in the sheet chooses in the picker.
    auto *list = root->findChild<PlaylistSongs *>(u"newSongsList"_s);
    ASSERT_TRUE(list);
    list->ensureInit();
    // Row 1 is the second new song. It was just unselected, so the tap adds it again.
    list->use_onItemTap(1);
    EXPECT_TRUE(sel2->contains(n2->path));
    // Closes the sheet while the selection and the view it uses still exist.
    MyPopup::closeTop();
    drain();
}
