// Renders in both themes: the local folder list with its path bar (narrow and wide), the song and
// folder pickers, the new-songs sheet, the built-in folder picker and the many-videos import.
#include "folders_fixture.h"

#include "bilibili/bili_hosts.h"
#include "bilibili/bili_plugin.h"
#include "folders/local_folder_list.h"
#include "folders/song_imports.h"
#include "support/video_site_stub.h"

#include <QTest>

using namespace Qt::StringLiterals;

class FoldersRendersTest : public FoldersTest
{
protected:
    // Both hooks are static and would otherwise pass this test's replacements on to the next one.
    // They are cleared before the base class takes down the window and the store.
    void TearDown() override
    {
        LocalFolderList::storageRoots = {};
        SongBottomSheetImport_c::askText = {};
        FoldersTest::TearDown();
    }
    // A folder of folders and media files.
    MyDirPtr musicNode()
    {
        // Writes real files, and the two nested ones also create their folders. That gives seven
        // entries in music: two folders, three audio files, a picture and a text file. The
        // contents are filler bytes, so nothing can be played from them.
        for (const QString &f : {u"Albums/x.mp3"_s, u"Live/y.mp3"_s, u"01 晴天.mp3"_s, u"02 Blue Sky.flac"_s, u"10 Drum.m4a"_s,
                                 u"cover.jpg"_s, u"notes.txt"_s})
            file(u"music/"_s + f, 2048);
        auto node = MyDirEntity_c::make(tmp.path() + u"/music"_s, u"music"_s, MyDirType_e::Dir);
        EXPECT_TRUE(runTask(LocalFolderList::cLoadDir(node)));
        return node;
    }
    // The fixed 80 ms give timed work such as opening a sheet real time to pass, and the second
    // drain handles what that time released.
    void settleSheet()
    {
        drain();
        QTest::qWait(80);
        drain();
    }
};

TEST_F(FoldersRendersTest, TheLocalFolderListWithItsPathBar)
{
    const MyDirPtr music = musicNode();
    for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        // The music node is loaded once and reused, while the controller and the widget are built
        // inside the callback, so each render starts with a fresh folder stack.
        renderRoot(size.width() < size.height() ? u"local_folder_list_narrow"_s : u"local_folder_list_wide"_s, [&] {
            auto top = LocalFolderList::createRootEntity();
            auto disk = MyDirEntity_c::make(tmp.path(), u"disk"_s, MyDirType_e::Dir);
            disk->children = QList<MyDirPtr>{music};
            top->children = QList<MyDirPtr>{disk};
            auto ctrl = MyDirList::makeController({});
            auto *w = new LocalFolderList(ctrl, true, std::nullopt, {}, {}, root.get());
            w->setGeometry(root->rect());
            w->show();
            runTask(w->initDo(top));
            // The folders are entered one after the other, so the stack has real ancestors.
            // Without them the folder-up control would not be built.
            runTask(w->pushFolderRoute(disk, {}));
            runTask(w->pushFolderRoute(music, {}));
            drain();
            auto *path = w->findChild<MyTextMarquee *>(u"folderPath"_s);
            EXPECT_TRUE(path && path->text.endsWith(u"/music"_s));
            EXPECT_TRUE(w->findChild<QWidget *>(u"folderUp"_s));
            EXPECT_EQ(w->dirCtrl()->list.size(), 7);
            EXPECT_TRUE(w->indexBar());
        }, size);
    }
}

TEST_F(FoldersRendersTest, TheSongPickerAndTheFolderPicker)
{
    const MyDirPtr music = musicNode();
    for (bool folders : {false, true}) {
        renderRoot(folders ? u"folder_picker"_s : u"song_picker"_s, [&] {
            auto ctrl = MyDirList::makeController({});
            MyDirList::PickerArgs_c args;
            args.ctrl = ctrl;
            args.title = folders ? u"选择本地歌曲文件夹"_s : u"选择歌曲"_s;
            // Shared between the builder, which fills it, and the code below, which chooses rows
            // through it.
            auto hooksOut = std::make_shared<MyDirList::PickerHooks_c>();
            args.listBuilder = [ctrl, music, hooksOut](const MyDirList::PickerHooks_c &h) -> MyDirList * {
                *hooksOut = h;
                MyDirListOptions_c o;
                o.enableCheck = false;
                o.onEditOpen = MyListCtrlBtn_c<MyList::EditOpenFun>::hide();
                o.onItemTap = [h](const MyDirPtr &n, int i) { h.onItemTap(n, i, false); };
                o.onSelectDir = [h](const MyDirPtr &n, int i) { h.onItemTap(n, i, true); };
                o.selected = h.selected;
                o.onPositionTap = h.positionBtn;
                auto *l = new MyDirList(ctrl, o);
                snvDetach(l->initDo(music), "test.pickerInit");
                return l;
            };
            // The lambda object is gone at the end of this statement while its coroutine runs on,
            // so the arguments are passed as parameters and not captured.
            snvDetach([](MyDirList::PickerArgs_c a, bool f) -> QCoro::Task<> {
                auto t = f ? MyDirList::showSelectDirSimple(a) : MyDirList::showSelectSongsSimple(a);
                co_await std::move(t);
            }(args, folders), "test.picker");
            // The picker must have built its list before hooksOut can be called.
            settleSheet();
            // A few chosen.
            for (const auto &n : *music->children)
                if (folders ? n->isDir() : bool(n->song))
                    hooksOut->onItemTap(n, 0, folders);
            // The loop chose the two folders in one mode and the nodes with a song in the other.
            // These choices came through the hook and not through row taps, so the list is told to
            // refresh before the picture is taken.
            ctrl->update();
            settleSheet();
        });
    }
}

TEST_F(FoldersRendersTest, TheNewSongsSheet)
{
    const MyDirPtr music = musicNode();
    QList<MyDirPtr> fresh;
    for (const auto &n : *music->children)
        if (n->song)
            fresh << n;
    renderRoot(u"new_songs_sheet"_s, [&] {
        MyDirList::NewSongsOptions_c o;
        o.onConfirm = [] { MyPopup::closeTop(); };
        snvDetach(MyDirList::showNewSongList(fresh, MyDirList::makeController({}), o), "test.newSongs");
        settleSheet();
    });
}

TEST_F(FoldersRendersTest, TheBuiltInFolderPicker)
{
    // Called for the files it puts on disk; the picker reads the folder itself.
    musicNode();
    const QString disk = tmp.path();
    // Replaces the machine's storage roots with the temporary folder, so the picture does not
    // depend on the computer the test runs on.
    LocalFolderList::storageRoots = [disk] { return std::optional<QStringList>(QStringList{disk}); };
    renderRoot(u"select_local_dir"_s, [&] {
        snvDetach([]() -> QCoro::Task<> { co_await LocalFolderList::showSelectLocalDir(); }(), "test.dirPicker");
        settleSheet();
        // The list widget may not exist yet, so it is looked up again on each pass. A finished
        // shimmer alone is not enough: the rows must have arrived as well.
        pumpUntil([&] {
            auto *l = root->findChild<LocalFolderList *>();
            return l && !l->dirCtrl()->isAllShimmer && !l->dirCtrl()->list.isEmpty();
        });
        settleSheet();
    });
}

TEST_F(FoldersRendersTest, TheManyVideosImport)
{
    sonvia::test::VideoSiteStub site;
    BiliPlugin_c::resetForTest();
    // Stops the test if the stub cannot take over, before any request could go to the real site.
    ASSERT_TRUE(BiliHosts_c::setStubOriginForTest(site.origin()));
    // One video with two parts and one with a single part, so the import shows both kinds.
    site.addVideo({.bvid = u"BV1xx411c7mQ"_s, .aid = 1, .title = u"两个分P"_s, .owner = u"Up"_s, .pages = {{1, 501, u"P1"_s, 6}, {2, 502, u"P2"_s, 7}}});
    site.addVideo({.bvid = u"BV1yy411c7mQ"_s, .aid = 2, .title = u"One"_s, .owner = u"Up2"_s, .pages = {{1, 601, u"Only"_s, 5}}});
    // Stands in for the text prompt. Three ids are given, but the stub knows the first two, so the
    // third cannot be resolved.
    SongBottomSheetImport_c::askText = [](QString, QString, QString) -> QCoro::Task<std::optional<QString>> {
        co_return u"BV1xx411c7mQ\nBV1yy411c7mQ\nBV1zz411c7mQ"_s;
    };
    auto target = SongListCtrl::make({});
    target->initialize();
    renderRoot(u"bili_many_videos"_s, [&] {
        snvDetach([](SongListCtrlPtr t) -> QCoro::Task<> { co_await SongBottomSheetImport_c::menuEvent_leadMultiBiliSongs(t); }(target),
                  "test.multi");
        settleSheet();
        // The pause button turning to its continue text marks the point where the import has come
        // to rest and the picture is stable.
        pumpUntil([&] {
            auto *b = root->findChild<MyBtn *>(u"biliMultiPause"_s);
            return b && b->painter.params.text == u" 继续 "_s;
        });
        settleSheet();
    });
    // The stub is a local of this test, so the host setting that points to it is withdrawn before
    // it is destroyed.
    BiliHosts_c::setStubOriginForTest(QString());
}
