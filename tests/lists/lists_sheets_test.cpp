// The local library list (removal as ignore, file deletion to the trash) and renders of the menus,
// sheets and lists in both themes.
#include "lists_fixture.h"

#include "data/src_infos.h"
#include "kit/list/list_item_view.h"
#include "kit/setting_rows.h"
#include "kit/switches.h"
#include "kit/text_views.h"
#include "lists/playlist_local_songs.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/song_bottom_sheet.h"
#include "lists/song_menu_rows.h"
#include "playback/media_info.h"
#include "support/layout_probe.h"
#include "support/media_files.h"

#include <QJsonObject>

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the local library list, the song removal dialog, the song menus and the bottom sheets
// against real files in the fixture's temporary directory. Most tests call library() first, which
// puts the files on disk and their songs into store->localSongs, then build a widget under root or
// leave a sheet open through openSheet(). Widget work goes through the event loop, so drain() and
// short waits stand between an action and its check. The store, root and the library's static tip
// text are shared state: what one render sets is still there for the next within a test. The
// render tests hand renderRoot() a lambda that builds the content for one window size.
class ListsSheetsTest : public ListsTest
{
protected:
    // A library of n local files (real files, so they can be deleted).
    void library(int n)
    {
        QList<SongEntity_c> songs;
        // Counting starts at 1, so the song with number i has the file lib<i>.mp3 and sits at
        // index i - 1 of the list.
        for (int i = 1; i <= n; ++i) {
            const QString path = tmp.path() + u"/lib%1.mp3"_s.arg(i);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            // One byte is enough: the tests here need the file to exist and to be removable, not
            // to be playable.
            f.write("x");
            f.close();
            SongEntity_c s = song(i, path);
            // The six names mix Latin, Chinese and a leading digit. value() falls back past the
            // end of the list, so a seventh song would be named "s7" instead of reading out of
            // range.
            s.name = QStringList{u"Apple"_s, u"晴天"_s, u"Blue"_s, u"7 Days"_s, u"Cherry"_s, u"Drum"_s}.value(i - 1, u"s%1"_s.arg(i));
            s.artist = u"Artist %1"_s.arg(i);
            songs << s;
        }
        store->localSongs.pid = PlaylistPid_e::LocalSongs;
        store->localSongs.setSongs(songs);
    }
    // Opens a sheet body built by `make` in a bottom sheet and leaves it open.
    void openSheet(const QString &title, std::function<QWidget *()> make)
    {
        MyBottomSheetOptions_c o;
        // Asks for the largest size a bottom sheet may take at the given height, so the sheet's
        // size does not follow from its content.
        o.sizeBuilder = [](double h) -> std::optional<MySize_c> { return MyPopup::bottomSheetMaxSize(h); };
        // The task is detached because the sheet has to stay open for the caller. Waiting for its
        // end here would hold the test until something closed the sheet.
        snvDetach(MyPopup::showBottomSheet(make, title, o), "test.sheet");
        drain();
        // The first drain() handles what is already queued, the wait gives short timers time to
        // fire, and the second drain() handles what they queued. Callers may look up
        // MyPopup::topModal() right after this.
        QTest::qWait(50);
        drain();
    }
};

// Covers both ways out of the library: a single row through use_onItemRemoveDo() and checked rows
// through removeCheckedIgnoring(). Each has to shrink the stored list and add one entry to
// ignorePaths.
TEST_F(ListsSheetsTest, RemovingASongIgnoresItsFileInLaterScans)
{
    library(3);
    auto *w = new PlaylistLocalSongs({}, root.get());
    w->setGeometry(root->rect());
    w->show();
    drain();
    QTest::qWait(500);
    // Fatal, because list[1] is read below and would be out of range if the widget had not taken
    // over the three songs yet.
    ASSERT_EQ(w->songCtrl()->list.size(), 3);
    w->ensureInit();
    // A copy, taken before the removal: the row leaves the list, but its path is still needed for
    // the checks that follow.
    const SongEntity_c second = w->songCtrl()->list[1];
    // The task answers false although the song is removed; the removal shows in the two lists,
    // which both go from 3 songs to 2.
    EXPECT_FALSE(runTask(w->use_onItemRemoveDo(w->songCtrl(), second, 1)));
    EXPECT_EQ(w->songCtrl()->list.size(), 2);
    EXPECT_EQ(store->localSongs.song.size(), 2);
    EXPECT_TRUE(SnvLocalFileFinder_c::keysOf(store->localSongsConfig.ignorePaths).contains(second.audio.first().src));
    // The configuration row is written at once.
    const auto r = row(1100005);
    ASSERT_TRUE(r.has_value());
    // Looks for the bare file name, so the check does not depend on how the directory part is
    // written in the row.
    EXPECT_TRUE(r->contains(QFileInfo(second.audio.first().src).fileName()));
    // Checked rows go the same way.
    w->songCtrl()->editOpen();
    // Row 0 of the two remaining songs is removed, which leaves one. The result tells the caller
    // to save and update, and ignorePaths now holds one path from each of the two ways.
    EXPECT_EQ(w->removeCheckedIgnoring({0}, {}), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(store->localSongs.song.size(), 1);
    EXPECT_EQ(store->localSongsConfig.ignorePaths.size(), 2);
}

// deleteSong() does not delete by itself. It answers an optional callable, and the file is moved
// when that callable's task runs, so the same callable can be run a second time for the missing
// file.
TEST_F(ListsSheetsTest, DeletingASongFileMovesItToTheTrashAndAMissingFileIsNotDeleted)
{
    library(2);
    const SongEntity_c s = store->localSongs.song[0];
    const auto del = SongMenuRows_c::deleteSong(s);
    ASSERT_TRUE(del.has_value());
    EXPECT_TRUE(runTask((*del)()));
    EXPECT_FALSE(QFileInfo::exists(s.audio.first().src));
    // The trash is looked up below XDG_DATA_HOME, so that variable has to name the test's own data
    // directory. A lib1.mp3 left there earlier would satisfy this check by itself.
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + u"/Trash/files/lib1.mp3"_s));
    EXPECT_FALSE(runTask((*del)())); // gone already: not reported as deleted
    // Kinds without a deletion row offer no switch.
    SongEntity_c link(u"x"_s, QString(), {MySrc_c(u"http://127.0.0.1/x"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink))});
    EXPECT_FALSE(SongMenuRows_c::deleteSong(link).has_value());
    // A default song has no source at all, so deleteSong() has to answer before it reads a first
    // audio entry.
    EXPECT_FALSE(SongMenuRows_c::deleteSong(SongEntity_c()).has_value());
}

// Goes through the real dialog: flips the switch in several ways, confirms with the switch on and
// then expects the file to be gone from the disk.
TEST_F(ListsSheetsTest, TheDeleteFileSwitchOfTheRemoveDialogShowsWhatTheConfirmDoes)
{
    library(2);
    PlaylistEntity_c local = list(2, 230);
    // The list's songs are replaced by those of the library, whose paths lead to real files, so
    // that confirming has something to delete.
    local.setSongs(store->localSongs.song);
    auto ctrl = makeCtrl(local.song);
    PlaylistSongsOptions_c o;
    // Reports success without removing anything, so the disappearance of the file cannot come from
    // this callback.
    o.onItemRemoveDo = [](SongListCtrlPtr, SongEntity_c, int) -> QCoro::Task<bool> { co_return true; };
    auto *w = place(ctrl, [local] { return local; }, o);
    w->ensureInit();
    const QString file = local.song[0].audio.first().src;
    // Detached, because the dialog waits for the click on its confirm button, which comes further
    // down in this same function.
    snvDetach(SongMenuRows_c::removeConfirm(w, local.song[0], 0), "test.remove");
    drain();
    ASSERT_TRUE(MyPopup::topModal());
    auto *sw = MyPopup::topModal()->findChild<MySwitchBool *>(u"deleteFileSwitch"_s);
    auto *row = MyPopup::topModal()->findChild<QWidget *>(u"deleteFileRow"_s);
    ASSERT_TRUE(sw && row);
    // The switch takes its own click, and a click on the row's text flips it too.
    sonvia::test::click(sw);
    EXPECT_TRUE(sw->value());
    // Five pixels from the left edge at half height lies on the row's text, away from the switch.
    sonvia::test::click(row, QPointF(5, row->height() / 2.0));
    EXPECT_FALSE(sw->value());
    sonvia::test::click(sw);
    ASSERT_TRUE(sw->value());
    auto *confirm = MyPopup::topModal()->findChild<QWidget *>(u"alertConfirm"_s);
    ASSERT_TRUE(confirm);
    sonvia::test::click(confirm);
    // The deletion runs in the detached task after the click, so the file is polled: up to 20
    // rounds of 20 ms, about 0.4 s plus event handling, ending early once the file is gone.
    for (int i = 0; i < 20 && QFileInfo::exists(file); ++i) {
        drain();
        QTest::qWait(20);
    }
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ListsSheetsTest, ItemMenuEntriesFollowTheListAndTheSong)
{
    library(2);
    PlaylistEntity_c local = list(2, 230);
    auto ctrl = makeCtrl(local.song);
    PlaylistSongsOptions_c o;
    o.enable_addToOther = true;
    o.onItemRemoveDo = [](SongListCtrlPtr, SongEntity_c, int) -> QCoro::Task<bool> { co_return true; };
    auto *w = place(ctrl, [local] { return local; }, o);
    // Reduces the menu to its titles, so entries are found by their text wherever they stand.
    auto titles = [](const QList<MySettingListItemData_c> &rows) {
        QStringList t;
        for (const auto &r : rows)
            t << r.title;
        return t;
    };
    const QStringList own = titles(SongMenuRows_c::itemMenu(w, local.song[0], 0));
    EXPECT_TRUE(own.contains(SnvLangs::btn_play()));
    EXPECT_TRUE(own.contains(SnvLangs::btn_delete()));
    EXPECT_TRUE(own.contains(SnvLangs::btn_addToOtherSonglist()));
    EXPECT_TRUE(own.contains(u"清理这首歌的缓存"_s));
    // Another user's list: no delete.
    PlaylistEntity_c other = local;
    // Type and uid are the two things changed from the first list. The options are the same and
    // still carry onItemRemoveDo, so it is the list that takes the delete entry away, not a
    // missing callback.
    other.type = 200;
    other.uid = 9;
    auto ctrl2 = makeCtrl(other.song);
    auto *w2 = place(ctrl2, [other] { return other; }, o);
    EXPECT_FALSE(titles(SongMenuRows_c::itemMenu(w2, other.song[0], 0)).contains(SnvLangs::btn_delete()));
}

TEST_F(ListsSheetsTest, RendersOfMenusSheetsAndLists)
{
    library(6);
    // Two scan locations, one with an empty second text and one with a filled one, so both forms
    // are in the configuration while rendering.
    store->localSongsConfig.paths = {{tmp.path() + u"/music"_s, QString()}, {u"/media/songs"_s, u"外置"_s}};
    store->localSongsConfig.findType = SnvLocalFileFindType_e::BySoft;
    PlaylistEntity_c local = list(6, 240);
    local.name = u"我的歌单"_s;
    // Writes by index into the songs list() made, so its count must be at least the six used here.
    for (int i = 0; i < 6; ++i)
        local.song[i] = store->localSongs.song[i];
    QList<PlaylistEntity_c> lists;
    for (int i = 0; i < 6; ++i) {
        // The lists grow from one song to six and take the numbers 250 to 255, so no two share a
        // number.
        PlaylistEntity_c l = list(i + 1, 250 + i);
        l.name = QStringList{u"Morning"_s, u"夜晚"_s, u"Road trip"_s, u"Jazz"_s, u"Focus"_s, u"Sleep"_s}[i];
        // Access alternates 0, 200, 0, 200 and so on, which puts both values next to each other
        // when showAccess is on.
        l.access = i % 2 ? 200 : 0;
        lists << l;
    }
    store->lists_local = lists;
    // The suffix comes from comparing width and height, which keeps the portrait and landscape
    // pictures under different names.
    for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        const QString sfx = size.width() > size.height() ? u"_wide"_s : u"_narrow"_s;
        // Controller and widget are made inside the lambda, so each run of it starts from fresh
        // ones and not from the state an earlier picture left.
        renderRoot(u"song_item_menu"_s + sfx, [&] {
            auto ctrl = makeCtrl(local.song);
            PlaylistSongsOptions_c o;
            o.enable_addToOther = true;
            o.onItemRemoveDo = [](SongListCtrlPtr, SongEntity_c, int) -> QCoro::Task<bool> { co_return true; };
            auto *w = place(ctrl, [local] { return local; }, o);
            w->ensureInit();
            snvDetach(w->onItemMenuDo(0), "test.menu");
            drain();
        }, size);
        renderRoot(u"song_list_menu"_s + sfx, [&] {
            auto ctrl = makeCtrl(local.song);
            PlaylistSongsOptions_c o;
            o.enable_addToOther = true;
            o.enable_menuEdit_sort = true;
            auto *w = place(ctrl, [local] { return local; }, o);
            w->ensureInit();
            snvDetach(w->onMenuTapDo(), "test.listMenu");
            drain();
        }, size);
        renderRoot(u"scan_sheet"_s + sfx, [&] { openSheet(u"扫描歌曲"_s, [] { return PlaylistLocalSongs::buildScanSheetBody(nullptr); }); }, size);
        renderRoot(u"ignore_sheet"_s + sfx, [&] {
            // Set before the body is built, since the builder takes no argument through which the
            // paths could be passed. The value stays in the store for the renders that follow.
            store->localSongsConfig.ignorePaths = {{u"/music/ignored"_s, std::nullopt}};
            openSheet(u"忽略扫描位置"_s, &PlaylistLocalSongs::buildIgnoreSheetBody);
        }, size);
        renderRoot(u"search_sheet"_s + sfx, [&] {
            auto ctrl = makeCtrl(local.song);
            // Controller and list are captured by value, so both builders stay valid even if the
            // sheet calls them after this lambda has returned.
            openSheet(u"搜索歌曲"_s, [ctrl, local] {
                return SongBottomSheet::buildSearchSongsBody(ctrl, [ctrl, local] { return new PlaylistSongs(ctrl, [local] { return local; }); }, local);
            });
        }, size);
        renderRoot(u"sort_sheet"_s + sfx, [&] {
            openSheet(u"排序"_s, [] {
                return SongBottomSheet::buildSortSongsBody({}, MySortOrder_e::Desc, SnvLocalFileSortType_e::Artist);
            });
        }, size);
        renderRoot(u"local_library"_s + sfx, [&] {
            auto *w = new PlaylistLocalSongs({}, root.get());
            w->setGeometry(root->rect());
            w->show();
            // The tip is a static value and not part of the widget, so it outlives this render and
            // is cleared right after it.
            PlaylistLocalSongs::tipString().setValue(u"扫描完成『3』"_s);
            drain();
            QTest::qWait(450);
            drain();
        }, size);
        PlaylistLocalSongs::tipString().setValue(QString());
        renderRoot(u"playlist_list"_s + sfx, [&] {
            auto ctrl = PlaylistListCtrl::make(lists, {}, PlayListsDetail::initControllerWorker());
            ctrl->initialize();
            PlayListsDetailOptions_c o;
            o.enable_indexBar = true;
            o.showAccess = true;
            auto *w = new PlayListsDetail(ctrl, o, root.get());
            w->setGeometry(root->rect());
            w->show();
        }, size);
        renderRoot(u"favourites_card"_s + sfx, [&] {
            QWidget *card = BuildPlaylistFavory::build(true);
            // setParent() hands the card to root, which then owns it, but also leaves it hidden;
            // hence the explicit show() once the geometry is set.
            card->setParent(root.get());
            card->setGeometry(0, 0, root->width(), int(r(260)));
            card->show();
        }, size);
        renderRoot(u"pick_playlist_sheet"_s + sfx, [&] {
            // Holds the choice, empty until one is made. It is shared because the sheet stays open
            // after this lambda has ended.
            auto chosen = std::make_shared<std::optional<PlaylistEntity_c>>();
            SnvDirGroups groups{{u"Rock"_s, {std::nullopt, {song(1)}}}, {u"Jazz"_s, {std::nullopt, {song(2)}}}};
            openSheet(u"『2首/2组』添加到歌单"_s, [chosen, groups] {
                return PlayListsDetail::buildSelectBody(chosen, [groups](PlayListContentType_e) -> QWidget * {
                    auto *t = new MyTextCross(u"分组创建"_s);
                    return t;
                });
            });
        }, size);
        renderRoot(u"local_picker"_s + sfx, [&] {
            // The lambda object dies at the end of this statement while its coroutine goes on, so
            // it must not capture anything: a captured value would be read from a destroyed
            // object.
            snvDetach([]() -> QCoro::Task<> { co_await SongBottomSheet::showSelectLocalSong(); }(), "test.picker");
            drain();
            QTest::qWait(450);
            drain();
        }, size);
    }
}

// The sort and scan sheets at the default window, a narrow one and the smallest: their rows
// keep the height their texts need and lie one below the other (a tap hits the row it is on),
// every note drawn whole; the sort rows scroll when the sheet is lower than they are.
TEST_F(ListsSheetsTest, SortAndScanSheetsFitTheWindow)
{
    struct Case
    {
        QString name;
        QString title;
        // A builder and not a widget, so each size and each render gets a body of its own.
        std::function<QWidget *()> body;
    };
    const QList<Case> cases{
        {u"sort"_s, u"排序"_s, [] { return SongBottomSheet::buildSortSongsBody({}, MySortOrder_e::Desc, SnvLocalFileSortType_e::Artist); }},
        {u"scan"_s, u"扫描歌曲"_s, [] { return PlaylistLocalSongs::buildScanSheetBody(nullptr); }},
    };
    for (const QSize size : {QSize(960, 540), QSize(540, 960), QSize(400, 400)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QString(c.name + u' ' + QString::number(size.width())).toStdString());
            renderRoot(u"fit_%1_sheet_%2x%3"_s.arg(c.name).arg(size.width()).arg(size.height()), [&] {
                openSheet(c.title, c.body);
                QWidget *top = MyPopup::topModal();
                // A fatal check leaves just this lambda, not the test, so the remaining cases and
                // sizes still run.
                ASSERT_TRUE(top);
                const QList<MySettingRow *> rows = top->findChildren<MySettingRow *>();
                ASSERT_FALSE(rows.isEmpty());
                for (int i = 0; i < rows.size(); ++i) {
                    MySettingRow *row = rows[i];
                    // A row whose text wraps needs a height that depends on its width; for the
                    // others the size hint is the needed height.
                    const int need = row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->sizeHint().height();
                    // The added 1 forgives one pixel of rounding: for a need of 48, a height of 47
                    // passes and 46 fails.
                    EXPECT_GE(row->height() + 1, need) << row->findChild<MyText *>(u"title"_s)->text.toStdString();
                    // geometry() is relative to the parent, so positions can be compared only
                    // between rows of the same parent.
                    if (i + 1 < rows.size() && rows[i + 1]->parentWidget() == row->parentWidget()) {
                        // QRect::bottom() is top + height - 1. A row at 0 with height 50 ends at
                        // 49, and the next one may start at 50; a start at 49 is still accepted.
                        EXPECT_LE(row->geometry().bottom(), rows[i + 1]->geometry().top());
                    }
                }
                const QStringList cut = sonvia::test::cutTexts(top);
                // Among the cut texts only those beginning with a bullet or with 按 fail the test;
                // other texts may be shortened. The message lists every cut text.
                EXPECT_FALSE(std::any_of(cut.begin(), cut.end(), [](const QString &t) { return t.startsWith(u"• "_s) || t.startsWith(u"按"_s); }))
                    << cut.join(u'\n').toStdString();
            }, size);
        }
    }
}

TEST_F(ListsSheetsTest, SongInfoRowsAndSheet)
{
    SongEntity_c s = song(5, tmp.path() + u"/info.mp3"_s);
    s.name = u"Info Song"_s;
    // Only the MD5 is filled in, which is why the MD5 row is expected below and the SHA1 row is
    // not.
    s.audio.first().infoAs<SongAudioSrcInfo_c>()->hash_md5 = u"0123abcd"_s;
    // Copied after the hash is set, so the source that was read is the song's own first source,
    // and no row naming a different current source is expected.
    const MySrc_c read = s.audio.first();
    SongInfoEntity_c tags;
    tags.name = u"Info Song"_s;
    tags.artist = u"Info Band"_s;
    tags.album = u"Info Album"_s;
    // Shaped like ffprobe's JSON, where these numbers arrive as strings. There is a format part
    // but no streams, so values that belong to a stream cannot be known.
    const QJsonObject probe{{u"format"_s, QJsonObject{{u"bit_rate"_s, u"320000"_s}, {u"format_name"_s, u"mp3"_s},
                                                      {u"format_long_name"_s, u"MP2/3 (MPEG audio layer 2/3)"_s},
                                                      {u"size"_s, u"81234"_s}, {u"duration"_s, u"2.04"_s}}}};
    const auto rows = SongBottomSheet::songInfoRows(s, read, SnvMediaInfo_c(probe), tags);
    QStringList titles;
    for (const auto &r : rows)
        titles << r.title;
    EXPECT_EQ(titles.first(), u"标题"_s);
    EXPECT_TRUE(titles.contains(u"摘要 MD5"_s));
    EXPECT_FALSE(titles.contains(u"摘要 SHA1"_s));
    EXPECT_FALSE(titles.contains(u"当前信息音源"_s));
    for (const auto &r : rows) {
        if (r.title == u"比特率"_s) {
            // The rate is divided by 1024, not 1000: 320000 / 1024 = 312.5, shown with two
            // decimals.
            EXPECT_EQ(r.infoCross, u"312.50 Kbps"_s);
        }
        if (r.title == u"位深"_s) {
            EXPECT_EQ(r.infoCross, u"『未知』"_s); // no audio stream
        }
        if (r.title == u"编码"_s) {
            EXPECT_EQ(r.infoCross, u"mp3 | MP2/3 (MPEG audio layer 2/3)"_s);
        }
    }
    // A song without a source has no sheet.
    runTask(SongBottomSheet::showSongInfo(SongEntity_c()));
    EXPECT_EQ(MyPopup::currentToastText(), u"缺少音源"_s);
    for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)})
        renderRoot(u"song_info_sheet"_s + (size.width() > size.height() ? u"_wide"_s : u"_narrow"_s), [&] {
            // Shows the very rows checked above, so the picture and the checks rest on the same
            // data.
            snvDetach(MyPopup::showListInfo(s.name, rows), "test.info");
            drain();
        }, size);
}
