/*
 * Builds song list pages from a QVariant, finds the SongsPage inside the widget, and calls its
 * handlers and coroutine tasks directly through runTask, mostly without showing the page.
 * Questions the page would put to the user, and the imports behind the add sheet, go through
 * static hooks, which a test fills with lambdas and TearDown empties again. Expectations compare
 * the page's playlist with the view's controller, the store, the database rows and the widgets
 * built from them.
 */
#include "library_fixture.h"
#include "render_fixture.h"

#include "librarypages/songs_add_sheet.h"
#include "librarypages/songs_page.h"
#include "lists/playlist_songs.h"
#include "shell/shell_page_asks.h"

#include "core/detached_task.h"
#include "kit/popup/my_popup.h"
#include "kit/route.h"
#include "kit/text_views.h"
#include "kit/theme.h"
#include "support/render_file.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Adds to the library fixture the clearing of the static hooks and a maker for a list owned by
// another user.
class SongsPageTest : public LibraryTest
{
protected:
    void TearDown() override
    {
        // The hooks are static and outlive the test, while some lambdas put into them capture
        // locals of the test body by reference. Left set, they would refer to dead variables in
        // the next test that reaches them.
        SongsPage::askPassword = nullptr;
        SongsPage::askEditSong = nullptr;
        // An empty function takes the import away again, which is the state AddSheetRunsTheImport
        // starts from.
        SongsAddSheet_c::setLead(SongsLead_e::LocalSongs, {});
        LibraryTest::TearDown();
    }
    // A type 200 list of uid 77 that carries no songs and does not set songAvailable, so its page
    // reports needsLoad. With access at 0, 100 or 200 and state at 200 or 500 it covers the access
    // cases below.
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

// A list with its songs in memory, and the history list, load nothing.
TEST_F(SongsPageTest, ListsInMemoryShowAtOnce)
{
    // Declared before the pages, so it is destroyed after them.
    LpThemeGuard_c theme;
    PlaylistEntity_c l = list(3);
    // Marks the songs as present in memory. The lists from serverList() leave this unset, and
    // their pages do need a load.
    l.songAvailable = true;
    // The unique_ptr owns the page widget. The pointer from SongsPage::of() is borrowed and is
    // valid only as long as that widget lives.
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(l)));
    SongsPage *s = SongsPage::of(page.get());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->needsLoad);
    EXPECT_TRUE(s->enableModify);
    EXPECT_EQ(s->songs().size(), 3);
    PlaylistEntity_c hist;
    // Nothing but the type is set here, and still no load is needed: type 102 is enough to decide
    // it.
    hist.type = 102;
    std::unique_ptr<QWidget> h(SongsPage::build(SongsPage::arguments(hist)));
    EXPECT_FALSE(SongsPage::of(h.get())->needsLoad);
    // Anything else than the map: a new empty list.
    std::unique_ptr<QWidget> none(SongsPage::build(QVariant(5)));
    // A pid of -1 marks the new list, so a wrong argument ends in an empty page and not in a null
    // one.
    EXPECT_EQ(SongsPage::of(none.get())->playlist.pid, -1);
}

// Private lists of others and unusable lists leave; a protected one asks for its password, and a
// cancelled question still loads (with an empty password).
TEST_F(SongsPageTest, AccessRules)
{
    LpThemeGuard_c theme;
    int asked = 0;
    // The closure must stay alive while the coroutine runs, because captures live in the closure
    // object and not in the coroutine frame. The static hook holds it until TearDown. The nullopt
    // stands for a question the user cancelled.
    SongsPage::askPassword = [&asked]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return std::nullopt;
    };
    const struct
    {
        // Each row gives access and state, then the expected answer and the number of password
        // questions. In {200, 500} the access is open but the state alone makes the page leave; in
        // {100, 200} one question is asked, cancelled, and the answer is still Stay.
        qint64 access, state;
        SongsPage::LoadAnswer_e answer;
        int asks;
    } cases[] = {{0, 200, SongsPage::LoadAnswer_e::Leave, 0},
                 {200, 500, SongsPage::LoadAnswer_e::Leave, 0},
                 {100, 200, SongsPage::LoadAnswer_e::Stay, 1},
                 {200, 200, SongsPage::LoadAnswer_e::Stay, 0}};
    for (const auto &c : cases) {
        // One hook counts for the whole test, so the count starts again for each row.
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
    // The access is 100 as in the row that asked once, so the preset password is the one thing
    // that keeps the count at 0.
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
    // The way of remembering is chosen in the store. With Songsid the row is looked up by the
    // song's sid, so a song that moved within the list could still be found.
    store->songlistScrollType = SonglistAutoScrollType_e::Songsid;
    // The entry holds the sid of the song at index 8 and 33 seconds, but no index. The 8 expected
    // below therefore has to come from searching the page's songs.
    store->songlistScrollPostion.insert(u"200"_s, SonglistItemScrollPostion_c{l.song[8].sid, 33});
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(l)));
    const auto last = SongsPage::of(page.get())->getScrollToLastIndex();
    ASSERT_TRUE(last.has_value());
    // The second element of the tuple is the row index and the third the seconds within the song.
    EXPECT_EQ(std::get<1>(*last), 8);
    EXPECT_EQ(std::get<2>(*last), 33);
    store->songlistScrollType = SonglistAutoScrollType_e::None;
    // The remembered entry is still in the map; the changed type alone turns the answer off.
    EXPECT_FALSE(SongsPage::of(page.get())->getScrollToLastIndex().has_value());
}

// Saves pictures of a filled page, an empty page and the add sheet. Apart from the saving itself
// nothing is compared, so the look has to be judged from the files.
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
        // The artists repeat in threes: i = 0, 1, 2 give 1, 2, 3, and i = 3 gives 1 again.
        songs[i].artist = u"歌手 %1"_s.arg(i % 3 + 1);
    }
    // The names are changed on a copy of the list and handed back through setSongs().
    l.setSongs(songs);
    lpRenderPage(u"songs_page"_s, [l] { return SongsPage::build(SongsPage::arguments(l)); }, theme);
    PlaylistEntity_c empty = list(0);
    empty.songAvailable = true;
    lpRenderPage(u"songs_page_empty"_s, [empty] { return SongsPage::build(SongsPage::arguments(empty)); }, theme);
    // The add-songs sheet over a window, narrow and wide.
    const QString dir = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/librarypages"_s;
    for (bool night : {false, true}) {
        theme.night(night);
        for (const QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
            // The kit's screen size and the root's size are kept equal, so that the sheet is laid
            // out for the same window it is drawn in.
            MyScreen_c::setWindowSize(size);
            QWidget root;
            root.resize(size);
            // The window is laid out and counts as visible without appearing on the desktop.
            root.setAttribute(Qt::WA_DontShowOnScreen);
            root.show();
            // The overlay manager is given a pointer to a local widget, so it must be unset before
            // this loop round ends and the widget is destroyed.
            MyOverlayManager::setRoot(&root);
            MyPopup::setStyle();
            auto ctrl = SongListCtrl::make(l.song);
            // The task is detached because the sheet stays open until the loop below closes it;
            // waiting for it here would block the test.
            snvDetach(SongsAddSheet_c::show(ctrl), "test.addSheet");
            // Real time for the event loop to bring the sheet in before the picture is taken.
            QTest::qWait(600);
            QImage img(root.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined contents, and rendering with DrawChildren alone leaves
            // out the window's own background, so the colour is filled in first.
            img.fill(MyKit_c::themeData().scaffoldBackgroundColor);
            root.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            EXPECT_TRUE(sonvia::test::saveRender(
                img, dir + u"/songs_add_sheet_%1_%2.png"_s.arg(night ? u"night"_s : u"light"_s,
                                                               size.width() < size.height() ? u"column"_s : u"row"_s)));
            while (MyPopup::closeTop()) {
            }
            // Lets the closing run to its end while the root still exists.
            QTest::qWait(300);
            MyOverlayManager::setRoot(nullptr);
        }
    }
}

// The own list's handlers: an edited song replaces its row; removing one song from a filtered
// list removes it from the main list too; removing several removes them by position.
TEST_F(SongsPageTest, EditAndRemoveHandlers)
{
    LpThemeGuard_c theme;
    PlaylistEntity_c l = list(6);
    l.songAvailable = true;
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(l)));
    SongsPage *s = SongsPage::of(page.get());
    ASSERT_TRUE(s->enableModify);
    // The hook gets the song by value and answers a renamed copy. An answer makes editSong()
    // replace the row and return true; nullopt makes it return false.
    SongsPage::askEditSong = [](SongEntity_c song) -> QCoro::Task<std::optional<SongEntity_c>> {
        song.name = u"新名字"_s;
        co_return song;
    };
    SongEntity_c row = s->songs()[2];
    EXPECT_TRUE(runTask(s->editSong(row, 2)));
    EXPECT_EQ(s->songs()[2].name, u"新名字"_s);
    SongsPage::askEditSong = [](SongEntity_c) -> QCoro::Task<std::optional<SongEntity_c>> { co_return std::nullopt; };
    EXPECT_FALSE(runTask(s->editSong(row, 2)));

    // A search result list holding songs 4 and 5: removing its first removes sid 4 everywhere.
    auto filtered = SongListCtrl::make({s->songs()[3], s->songs()[4]});
    // Index 0 counts in the filtered list, where the song stands first, while it is at index 3 on
    // the page. The main list must therefore be searched by song: taking index 0 there would
    // remove sid 1.
    EXPECT_FALSE(runTask(s->removeOne(filtered, s->songs()[3], 0)));
    EXPECT_EQ(filtered->list.size(), 1);
    QList<qint64> sids;
    for (const SongEntity_c &song : s->songs())
        sids << song.sid;
    EXPECT_EQ(sids, (QList<qint64>{1, 2, 3, 5, 6}));

    // The positions come unsorted and with a repeat. From 1, 2, 3, 5, 6 positions 0 and 4 take out
    // sids 1 and 6, and the second 4 must not remove another song. All positions refer to the list
    // as it was before the call.
    EXPECT_EQ(s->removeMany({4, 0, 4}), MyListCtrlBehavior_e::SaveAndUpdate);
    sids.clear();
    for (const SongEntity_c &song : s->songs())
        sids << song.sid;
    EXPECT_EQ(sids, (QList<qint64>{2, 3, 5}));
}

// Other users' lists: no add, no removal; song editing stays.
TEST_F(SongsPageTest, OthersListsEditOnly)
{
    LpThemeGuard_c theme;
    PlaylistEntity_c other = serverList(200);
    // With the songs in memory no load is involved, so the restrictions checked below follow from
    // the list itself.
    other.songAvailable = true;
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(other)));
    SongsPage *s = SongsPage::of(page.get());
    EXPECT_FALSE(s->enableModify);
    ASSERT_NE(s->view(), nullptr);
    // Adding and removing several keep an option that says hidden, while removing a single item
    // has no handler at all. Code reading these options has to tell the two apart.
    EXPECT_TRUE(s->view()->so.onAddTap && s->view()->so.onAddTap->isHide());
    EXPECT_TRUE(s->view()->so.onRemoveDo && s->view()->so.onRemoveDo->isHide());
    EXPECT_FALSE(bool(s->view()->so.onItemRemoveDo));
    EXPECT_TRUE(s->view()->so.onItemEdit && s->view()->so.onItemEdit->isShow());
    EXPECT_FALSE(s->view()->so.enableDrop);
    EXPECT_FALSE(s->view()->so.enable_menuEdit_sort);
}

// The sheet's entries follow the plugin flags.
TEST_F(SongsPageTest, AddSheetEntriesFollowThePlugins)
{
    const struct
    {
        // The plugin flags that are on, and the titles expected in exactly this order. Four
        // entries appear in all rows. The entry for more sources is there with no flag and with
        // the two drive flags of the second row, and is gone in the two rows after it.
        QStringList on;
        QStringList titles;
    } cases[] = {
        {{}, {u"导入本地歌曲"_s, u"OrvexAI歌曲"_s, u"导入其他歌单的歌曲"_s, u"更多音源"_s, u"批量导入歌曲链接"_s}},
        {{u"enableBaiduPan"_s, u"enable115Drive"_s},
         {u"导入本地歌曲"_s, u"OrvexAI歌曲"_s, u"导入百度云盘歌曲"_s, u"导入115云盘歌曲"_s, u"导入其他歌单的歌曲"_s, u"更多音源"_s,
          u"批量导入歌曲链接"_s}},
        {{u"enableBili"_s},
         {u"导入本地歌曲"_s, u"OrvexAI歌曲"_s, u"搜索Bili歌曲"_s, u"导入Bili收藏夹"_s, u"导入Bili视频合集"_s, u"批量导入Bili视频"_s,
          u"导入其他歌单的歌曲"_s, u"批量导入歌曲链接"_s}},
        {{u"enableMusicCloud"_s, u"enableAliDrive"_s, u"enableWebdav"_s},
         {u"导入本地歌曲"_s, u"OrvexAI歌曲"_s, u"导入音乐云盘歌曲"_s, u"导入阿里云盘歌曲"_s, u"导入Webdav歌曲"_s, u"导入其他歌单的歌曲"_s,
          u"批量导入歌曲链接"_s}},
    };
    for (const auto &c : cases) {
        const QStringList on = c.on;
        // The provider answers true just for the flags of this row. The lambda keeps its own copy
        // of them.
        SnvProviderGuard_c<bool(const QString &)> plugins(ShellPageAsks::pluginEnabled,
                                                          [on](const QString &flag) { return on.contains(flag); });
        QStringList titles;
        for (const SongsAddEntry_c &e : SongsAddSheet_c::entries())
            titles << e.title;
        EXPECT_EQ(titles, c.titles) << c.on.join(u","_s).toStdString();
    }
}

// An entry runs the import handed over for it and answers its answer; without one it says so.
TEST_F(SongsPageTest, AddSheetRunsTheImport)
{
    LpThemeGuard_c theme;
    auto ctrl = SongListCtrl::make(list(2).song);
    const SongsAddEntry_c local = SongsAddSheet_c::entries().first();
    ASSERT_EQ(local.lead, SongsLead_e::LocalSongs);
    // No import has been set yet, so run() answers nullopt and leaves a toast.
    EXPECT_EQ(runTask(SongsAddSheet_c::run(local, ctrl)), std::nullopt);
    EXPECT_TRUE(toastHooks.toasts.value(0).contains(u"不可用"_s));
    SongListCtrlPtr seen;
    SongsAddSheet_c::setLead(SongsLead_e::LocalSongs, [&seen](SongListCtrlPtr c) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        seen = c;
        // The import changes the controller it was handed. As that is the same shared object as
        // ctrl, the caller's list grows from 2 to 3 songs.
        c->list.prepend(LibraryTest::song(9));
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    });
    EXPECT_EQ(runTask(SongsAddSheet_c::run(local, ctrl)), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(seen, ctrl);
    EXPECT_EQ(ctrl->list.size(), 3);
}

// Songs saved into the list on the page (the add sheet's import, a removal) and songs a refresh
// brings are the page's playlist at once: a tap plays within them, the header counts them, and
// the store's own copy and the database hold them.
TEST_F(SongsPageTest, SavedAndRefreshedSongsAreThePagesPlaylist)
{
    LpThemeGuard_c theme;
    PlaylistEntity_c l = list(0);
    l.name = u"新歌单"_s;
    // The store gets its own copy and the database its row, so the page, the store and the
    // database each hold the list separately and can be compared after the save.
    store->lists_local = {l};
    runTask(store->localDB_setSongs(l));
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(l)));
    SongsPage *s = SongsPage::of(page.get());
    PlaylistSongs *view = s->view();
    ASSERT_TRUE(view);
    // The page is never shown here, so the view is initialised by hand before its controller and
    // handlers are used.
    view->ensureInit();
    // Builds a fresh header on each call, so the count comes from the playlist as it is now. The
    // part after the last "·" is taken, or the whole text where there is none. With no header or
    // no matching text the answer is empty.
    auto headerCount = [s] {
        std::unique_ptr<QWidget> header(s->buildIconAndInfo());
        for (const MyText *t : header ? header->findChildren<MyText *>() : QList<MyText *>())
            if (t->text.contains(u" 首"_s))
                return t->text.section(u"·"_s, -1).trimmed();
        return QString();
    };
    EXPECT_EQ(headerCount().toStdString(), "0 首");

    // This changes the controller's rows only; the save handler on the next line has to carry them
    // to the page, the store and the header.
    view->songCtrl()->list = {song(1), song(2)};
    runTask(view->onEditSaveDo());
    EXPECT_EQ(s->playlist.song.size(), 2);
    EXPECT_EQ(view->getPlaylist().song.size(), 2);
    EXPECT_EQ(headerCount().toStdString(), "2 首");
    ASSERT_TRUE(store->findPlaylist(l));
    EXPECT_EQ(store->findPlaylist(l)->song.size(), 2);

    // The database gains a song elsewhere; the pull-to-refresh brings it to the page's playlist.
    PlaylistEntity_c three = list(3);
    three.name = l.name;
    runTask(store->localDB_setSongs(three));
    // The handler is optional, so it is checked before it is called.
    const auto refresh = view->onReflushFun();
    ASSERT_TRUE(refresh);
    EXPECT_TRUE(runTask(refresh()));
    EXPECT_EQ(view->songCtrl()->list.size(), 3);
    EXPECT_EQ(s->playlist.song.size(), 3);
    EXPECT_EQ(headerCount().toStdString(), "3 首");
}

// The list menu's switch hides and shows the header, and keeps the choice in its row.
TEST_F(SongsPageTest, ShowPlaylistInfoSwitch)
{
    LpThemeGuard_c theme;
    PlaylistEntity_c l = list(3);
    l.songAvailable = true;
    std::unique_ptr<QWidget> page(SongsPage::build(SongsPage::arguments(l)));
    SongsPage *s = SongsPage::of(page.get());
    // The test needs the switch to start on, since it only toggles and never sets a value.
    ASSERT_TRUE(store->showPlaylistInfo);
    std::unique_ptr<QWidget> header(s->buildIconAndInfo());
    EXPECT_NE(header, nullptr);
    s->toggleShowPlaylistInfo();
    EXPECT_FALSE(store->showPlaylistInfo);
    // A switched-off header is not built at all: the answer is null, not a hidden widget, so
    // callers must check for it.
    EXPECT_EQ(s->buildIconAndInfo(), nullptr);
    // The row is read only after the database has settled, because the toggle itself is not
    // awaited.
    db->settle();
    EXPECT_EQ(row(1100018), std::optional<QString>(u"false"_s));
    s->toggleShowPlaylistInfo();
    EXPECT_TRUE(store->showPlaylistInfo);
}
