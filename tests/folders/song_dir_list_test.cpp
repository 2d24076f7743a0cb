// The library's song folder lists: groups built from an index, the source binding of one playlist
// per group, the row menu's texts, the local-storage block at the root of the folder view, a
// tapped song played in its folder's playlist, and the library folder picker.
#include "folders_fixture.h"

#include "folders/song_dir_list.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Both helpers work on made-up paths below /lib. No such files need to exist, because the tests
// hand the groups over as data and no folder is scanned.
class SongDirListTest : public FoldersTest
{
protected:
    // Takes the song from the library fixture and overwrites its name, so that name and file name
    // agree: named(1, "a", "/lib/A Few") has the source /lib/A Few/a.mp3 and the name "a". The
    // tests on names and sorting rely on that.
    static SongEntity_c named(qint64 sid, const QString &name, const QString &dir)
    {
        SongEntity_c s = LibraryTest::song(sid, dir + u"/"_s + name + u".mp3"_s);
        s.name = name;
        return s;
    }
    // Hands the groups and the small group's songs over out of order ("Many" before "A Few", "b"
    // before "a"), so a missing sort shows up in the tests.
    QList<QPair<QString, QList<SongEntity_c>>> index()
    {
        QList<SongEntity_c> many;
        // Sids 10 to 21, clear of the 1 and 2 used in the other group.
        for (int i = 0; i < 12; ++i)
            many << named(10 + i, u"m%1"_s.arg(i), u"/lib/Many"_s);
        return {{u"/lib/Many"_s, many}, {u"/lib/A Few"_s, {named(2, u"b"_s, u"/lib/A Few"_s), named(1, u"a"_s, u"/lib/A Few"_s)}}};
    }
};

TEST_F(SongDirListTest, GroupsComeFromTheIndexWithTheirSongsSorted)
{
    // With true the keys are folder paths: the last segment becomes the group's name and the whole
    // key its path. With false, as for "AC/DC" below, a slash is part of the name.
    const MyDirPtr root = MySongDirList::categoryRoot(index(), true, MyListSortConfig_c());
    ASSERT_EQ(root->children->size(), 2);
    // First here though second in the index, so the groups are sorted as well as their songs.
    const MyDirPtr few = root->children->first();
    EXPECT_EQ(few->name, u"A Few"_s);
    EXPECT_EQ(few->path, u"/lib/A Few"_s);
    ASSERT_EQ(few->children->size(), 2);
    EXPECT_EQ(few->children->first()->name, u"a"_s);
    EXPECT_EQ(few->children->first()->path, u"/lib/A Few/a.mp3"_s);
    EXPECT_EQ(few->getAllChildSongs().size(), 2);
    // Artists keep their names whole.
    EXPECT_EQ(MySongDirList::categoryRoot({{u"AC/DC"_s, {}}}, false, {})->children->first()->name, u"AC/DC"_s);
}

TEST_F(SongDirListTest, OnePlaylistPerGroupIsBoundToItsSource)
{
    // Carries both a path and a name, so the texts below show which of the two a show type binds
    // to: folders by path, the other two by name.
    auto d = MyDirEntity_c::make(u"/lib/Many"_s, u"Many"_s, MyDirType_e::Dir);
    const auto folder = MySongDirList::songListener(SongDirShowType_e::Folders, d);
    // Compared as exact text, so a change of key order or spacing in the JSON fails here too.
    EXPECT_EQ(folder->toJsonText(), u"{\"id\":2,\"listData\":[{\"path\":\"/lib/Many\"}]}"_s);
    EXPECT_EQ(MySongDirList::songListener(SongDirShowType_e::Aritsts, d)->toJsonText(), u"{\"id\":3,\"listData\":[{\"name\":\"Many\"}]}"_s);
    EXPECT_EQ(MySongDirList::songListener(SongDirShowType_e::Album, d)->toJsonText(), u"{\"id\":4,\"listData\":[{\"name\":\"Many\"}]}"_s);
}

TEST_F(SongDirListTest, TheRowMenuNamesTheFolderAndItsSongCount)
{
    // This local hides the fixture's root widget of the same name, which is why the widget is
    // written this->root further down.
    const MyDirPtr root = MySongDirList::categoryRoot(index(), true, MyListSortConfig_c());
    auto ctrl = MyDirList::makeController({});
    MySongDirListOptions_c o;
    o.removeTipTitle = u"忽略扫描"_s;
    // The Show state with its title puts the third entry in the row menu. The callback itself is
    // not called in this test.
    o.onRemoveDo = MyListCtrlBtn_c<MyList::RemoveDoFun>(MyListCtrlBtnState_e::Show,
                                                       [](QList<int>) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> { co_return std::nullopt; });
    o.initEntity = root;
    auto *w = new MySongDirList(ctrl, SongDirShowType_e::Folders, o, this->root.get());
    w->setGeometry(this->root->rect());
    w->show();
    drain();
    QTest::qWait(30);
    drain();
    w->ensureInit();
    // Guards the index access below: "A Few" sorts first, so "Many" is row 1.
    ASSERT_EQ(ctrl->list.size(), 2);
    const MyDirPtr many = ctrl->list[1];
    EXPECT_EQ(w->itemSubtitle(many), u"• /lib/Many\n• 包含12首歌曲"_s);
    EXPECT_EQ(w->use_onRemoveDoItemTip(1), u"Many（包含12首）"_s);
    const MyItemMenuAnswer_c menu = runTask(w->itemMenu(many, 1));
    EXPECT_EQ(menu.title, u"Many"_s);
    QStringList titles;
    for (const auto &r : *menu.rows)
        titles << r.title;
    EXPECT_EQ(titles, (QStringList{SnvLangs::btn_addToSonglist(), SnvLangs::btn_addToPlaylist(), u"忽略扫描"_s}));
    // The root shows the local-storage block; one level down it goes.
    QWidget *header = w->buildHeader();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->objectName(), u"localStorageHeader"_s);
    // The test asked for this header itself and deletes it before moving to another folder.
    delete header;
    EXPECT_EQ(w->use_folderPathBuilder(), QString());
    // Going down one level changes both answers: the path text turns from empty to "Many", and the
    // header from a widget to null.
    runTask(w->pushFolderRoute(many, {}));
    EXPECT_EQ(w->use_folderPathBuilder(), u"Many"_s);
    EXPECT_EQ(w->buildHeader(), nullptr);
    // A tapped song plays in an external-folder list of exactly that folder's songs.
    runTask(MySongDirList::defItemPlaySong(ctrl, many->children->at(3), w->folderStack));
    // The count below is that of the whole folder, 12, not of the one tapped song.
    EXPECT_EQ(store->currentList.value().pid, PlaylistPid_e::ExternalFolder);
    EXPECT_EQ(store->currentList.value().song.size(), 12);
}

TEST_F(SongDirListTest, TheLibraryFolderPickerAnswersTheChosenFolders)
{
    renderRoot(u"library_folder_picker"_s, [&] {
        // The library is filled twice from the same index: 14 songs in the flat list, and the two
        // groups below. Clearing the groups first keeps the expected row count at 2.
        store->localSongs.setSongs(index().first().second + index().last().second);
        store->cateFloders.floderSongs.clear();
        for (const auto &[k, v] : index())
            store->cateFloders.floderSongs.insert(k, v);
        // Started detached because the test has to act on the picker while it is open. The lambda
        // captures nothing, so its coroutine does not depend on the temporary lambda once this
        // statement has ended.
        snvDetach([]() -> QCoro::Task<> { co_await MySongDirList::showSelectDir(); }(), "test.libPicker");
        drain();
        // The list may not exist yet on the first rounds, so it is looked up anew each time and
        // its row count is read only once it is found.
        pumpUntil([&] {
            auto *l = root->findChild<MySongDirList *>(u"songDirPickerList"_s);
            return l && l->dirCtrl()->list.size() == 2;
        });
        auto *l = root->findChild<MySongDirList *>(u"songDirPickerList"_s);
        ASSERT_TRUE(l);
        l->ensureInit();
        // Chooses row 1 through the list's own callback instead of a simulated tap. The update
        // that follows and the drain let the count text catch up before it is read.
        l->dirOptions.onSelectDir(l->dirCtrl()->list[1], 1);
        l->dirCtrl()->update();
        drain();
        auto *count = root->findChild<MyTextCross *>(u"pickerCount"_s);
        ASSERT_TRUE(count);
        EXPECT_EQ(count->text, u"已选『1』"_s);
    });
}
