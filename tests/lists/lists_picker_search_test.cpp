// The local song picker's picked-songs sheet and the new-songs list's select-all bar; the
// playlist search sheet; creating and editing playlists from the playlist list.
#include "lists_fixture.h"

#include "data/src_infos.h"
#include "kit/buttons.h"
#include "kit/text_views.h"
#include "lists/playlist_local_songs.h"
#include "lists/playlist_pick_sheets.h"
#include "lists/song_bottom_sheet.h"
#include "lists/lists_search_bar.h"
#include "core/system/background_pool.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

class ListsPickerSearchTest : public ListsTest
{
protected:
    // Fills the store's local songs with n songs of sids 1 to n. The first five get the names
    // listed, and beyond the list value() falls back, so i = 6 gives "s6".
    void library(int n)
    {
        QList<SongEntity_c> songs;
        for (int i = 1; i <= n; ++i) {
            SongEntity_c s = song(i, tmp.path() + u"/pick%1.mp3"_s.arg(i));
            s.name = QStringList{u"Apple"_s, u"晴天"_s, u"Blue"_s, u"Cherry"_s, u"Drum"_s}.value(i - 1, u"s%1"_s.arg(i));
            songs << s;
        }
        store->localSongs.pid = PlaylistPid_e::LocalSongs;
        store->localSongs.setSongs(songs);
    }
    // Lets real time pass, which settle() does not do: it moves only the manual clock.
    void wait(int ms = 450)
    {
        drain();
        QTest::qWait(ms);
        drain();
    }
    // Opens the picker; its answer lands in `result` when it closes.
    PlaylistLocalSongs *openPicker(std::shared_ptr<std::optional<std::optional<QList<SongEntity_c>>>> result)
    {
        // The result is passed as a parameter, not captured. Parameters are copied into the
        // coroutine frame, while captures would die with this temporary lambda at the end of the
        // statement, long before the picker answers.
        snvDetach([](std::shared_ptr<std::optional<std::optional<QList<SongEntity_c>>>> result) -> QCoro::Task<> {
            auto pick = SongBottomSheet::showSelectLocalSong();
            *result = co_await std::move(pick);
        }(result), "test.picker");
        wait();
        // Null when the picker did not open, so callers check it first.
        return root->findChild<PlaylistLocalSongs *>(u"pickerList"_s);
    }
    static QString textOf(QWidget *root, const QString &name)
    {
        auto *t = root->findChild<MyText *>(name);
        // A missing widget gives an empty text, so the comparison in the test fails instead of
        // crashing.
        return t ? t->text : QString();
    }
    static QString btnText(QWidget *root, const QString &name)
    {
        auto *b = root->findChild<MyBtn *>(name);
        return b ? b->painter.params.text.value_or(QString()) : QString();
    }
};

TEST_F(ListsPickerSearchTest, PickedSongsSheetRemovesOneOrClearsAll)
{
    library(4);
    // Two levels of optional keep three outcomes apart: the outer one empty means the picker is
    // still open, the inner one empty means it closed without songs, and otherwise the picked
    // songs are inside.
    auto result = std::make_shared<std::optional<std::optional<QList<SongEntity_c>>>>();
    PlaylistLocalSongs *list = openPicker(result);
    ASSERT_TRUE(list);
    // A reference to the picker's live rows. Unpicking changes the selection but not these rows,
    // so the indexes used below stay right to the end of the test.
    const auto &shown = list->songCtrl()->list;
    ASSERT_EQ(shown.size(), 4);
    list->so.onItemTap(shown[0], 0);
    list->so.onItemTap(shown[2], 2);
    list->so.onItemTap(shown[3], 3);
    EXPECT_EQ(textOf(root.get(), u"pickerCount"_s), u"已选『3』"_s);

    click(root->findChild<QWidget *>(u"pickerCountTap"_s));
    wait();
    auto *picked = root->findChild<PlaylistSongs *>(u"pickedSongs"_s);
    ASSERT_TRUE(picked);
    EXPECT_TRUE(picked->songCtrl()->isEdit());
    ASSERT_EQ(picked->songCtrl()->list.size(), 3);
    // The sheet lists Apple, Blue and Cherry, the rows 0, 2 and 3 tapped above, so Blue stands
    // second.
    EXPECT_EQ(picked->songCtrl()->list[1].name, u"Blue"_s);
    EXPECT_EQ(picked->getPlaylist().type, 101);

    // The minus button of a row takes the song out of both lists at once.
    const auto minus = picked->findChildren<MyBtn *>(u"pickedRemove"_s);
    ASSERT_FALSE(minus.isEmpty());
    // The first button belongs to the first picked song, Apple, which is why row 0 is the one
    // unpicked in the picker.
    click(minus.first());
    drain();
    EXPECT_EQ(picked->songCtrl()->list.size(), 2);
    EXPECT_EQ(textOf(root.get(), u"pickerCount"_s), u"已选『2』"_s);
    EXPECT_FALSE(list->so.selected(shown[0], 0));
    EXPECT_TRUE(list->so.selected(shown[2], 2));

    // "清空" asks first, then empties both and closes the sheet.
    snvDetach(picked->onRemoveTapDo(), "test.clear");
    wait(100);
    auto *confirm = root->findChild<QWidget *>(u"alertConfirm"_s);
    ASSERT_TRUE(confirm);
    click(confirm);
    wait();
    EXPECT_EQ(textOf(root.get(), u"pickerCount"_s), u"已选『0』"_s);
    EXPECT_FALSE(list->so.selected(shown[2], 2));
    EXPECT_EQ(root->findChild<PlaylistSongs *>(u"pickedSongs"_s), nullptr);

    // Nothing picked: the confirm answers none.
    click(root->findChild<QWidget *>(u"pickerConfirm"_s));
    wait();
    // The outer value shows that the picker has closed; only then does the empty inner value mean
    // that nothing was picked.
    ASSERT_TRUE(result->has_value());
    EXPECT_FALSE(result->value().has_value());
}

TEST_F(ListsPickerSearchTest, NewSongsBarPicksAndUnpicksOnlyTheNewSongs)
{
    library(5);
    // This controller is static and shared by the whole process, so the test fills it here and
    // empties it at its end. Rows 1 and 3, 晴天 and Cherry, count as new.
    PlaylistLocalSongs::newSonglistCtrl()->update_list({store->localSongs.song[1], store->localSongs.song[3]});
    auto result = std::make_shared<std::optional<std::optional<QList<SongEntity_c>>>>();
    PlaylistLocalSongs *list = openPicker(result);
    ASSERT_TRUE(list);
    const auto shown = list->songCtrl()->list;
    list->so.onItemTap(shown[0], 0); // an older song picked before
    snvDetach(list->innerShowNewSongList(), "test.newSongs");
    wait();
    ASSERT_TRUE(root->findChild<QWidget *>(u"pickerNewSongs"_s));
    // One song is already picked, but it is not a new one, so the bar still offers to pick all.
    EXPECT_EQ(btnText(root.get(), u"newSongsToggle"_s), u"全选"_s);
    click(root->findChild<QWidget *>(u"newSongsToggle"_s));
    drain();
    EXPECT_EQ(btnText(root.get(), u"newSongsToggle"_s), u"取消全选"_s);
    // The older pick and the two new songs make 3; unpicking takes the same two away and leaves 1.
    EXPECT_EQ(textOf(root.get(), u"pickerCount"_s), u"已选『3』"_s);
    click(root->findChild<QWidget *>(u"newSongsToggle"_s));
    drain();
    EXPECT_EQ(btnText(root.get(), u"newSongsToggle"_s), u"全选"_s);
    EXPECT_EQ(textOf(root.get(), u"pickerCount"_s), u"已选『1』"_s);
    EXPECT_TRUE(list->so.selected(shown[0], 0));
    // Picking every new song one by one reads as all picked too.
    list->so.onItemTap(shown[1], 1);
    list->so.onItemTap(shown[3], 3);
    // These taps went to the picker's list and not to the new-songs sheet, so the button has to
    // follow the shared selection and not its own clicks.
    EXPECT_EQ(btnText(root.get(), u"newSongsToggle"_s), u"取消全选"_s);
    click(root->findChild<QWidget *>(u"newSongsConfirm"_s));
    wait();
    // Confirming here closes the new-songs sheet alone. The picker stays open with its picks and
    // gives its answer at its own confirm button.
    EXPECT_EQ(root->findChild<QWidget *>(u"pickerNewSongs"_s), nullptr);
    click(root->findChild<QWidget *>(u"pickerConfirm"_s));
    wait();
    ASSERT_TRUE(result->has_value() && result->value().has_value());
    QStringList names;
    for (const auto &s : *result->value())
        names << s.name;
    EXPECT_EQ(names, (QStringList{u"Apple"_s, u"晴天"_s, u"Cherry"_s}));
    PlaylistLocalSongs::newSonglistCtrl()->update_list({});
}

TEST_F(ListsPickerSearchTest, PlaylistSearchSheetFiltersAndKeepsItsHistory)
{
    QList<PlaylistEntity_c> lists;
    for (int i = 0; i < 6; ++i) {
        PlaylistEntity_c l = list(i + 1, 250 + i);
        l.name = QStringList{u"Morning"_s, u"夜晚"_s, u"Road trip"_s, u"Jazz"_s, u"Focus"_s, u"Sleep"_s}[i];
        lists << l;
    }
    auto ctrl = PlaylistListCtrl::make(lists, {}, PlayListsDetail::initControllerWorker());
    ctrl->initialize();
    PlayListsDetailOptions_c o;
    o.enable_indexBar = true;
    auto *w = new PlayListsDetail(ctrl, o, root.get());
    w->setGeometry(root->rect());
    w->show();
    // A widget gets keyboard focus only in the active window, and the focus check below depends on
    // that.
    QApplication::setActiveWindow(root.get());
    drain();
    snvDetach(w->createSearchPopup(), "test.search");
    wait(600);
    auto *body = root->findChild<QWidget *>(u"searchListsBody"_s);
    ASSERT_TRUE(body);
    auto *result = body->findChild<PlayListsDetail *>(u"searchResult"_s);
    ASSERT_TRUE(result);
    // Before any search the sheet shows the whole list.
    EXPECT_EQ(result->listCtrl()->list.size(), 6);
    auto *input = body->findChild<QWidget *>(u"searchInput"_s);
    ASSERT_TRUE(input);
    // The named input can be a wrapper around the real editor, so its focus proxy is used first
    // and a QLineEdit inside it second.
    QWidget *edit = input->focusProxy() ? input->focusProxy() : input->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == edit);
    QTest::keyClicks(edit, u"o"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    wait(100);
    QStringList names;
    for (const auto &l : result->listCtrl()->list)
        names << l.name;
    // The letter "o" is in Morning, Road trip and Focus and in none of the other names. The hits
    // keep the order of the source list.
    EXPECT_EQ(names, (QStringList{u"Morning"_s, u"Road trip"_s, u"Focus"_s}));
    // The search does not wait for its history to be written, so the row is polled, for up to 50 ×
    // 20 ms, about one second.
    for (int i = 0; i < 50 && !row(1100019); ++i)
        QTest::qWait(20);
    ASSERT_TRUE(row(1100019));
    // The history is stored as a JSON array, here with the one text searched for.
    EXPECT_EQ(*row(1100019), uR"(["o"])"_s);
    // The source list's own rows stay as they were.
    EXPECT_EQ(ctrl->list.size(), 6);
}

TEST_F(ListsPickerSearchTest, SongSearchSheetShowsTheLatestSearchOfTheSongs)
{
    // A list large enough that a search takes a while; searches given one after another.
    PlaylistEntity_c local = list(1, 0);
    // The sids run from 1 to 20000, clear of the two songs added after the loop. The artists go
    // round in sevens, Artist 0 to Artist 6.
    for (int i = 0; i < 20000; ++i)
        local.song << named(i + 1, u"Song %1"_s.arg(i), u"Artist %1"_s.arg(i % 7));
    // The two songs hold "夜" in different fields, one in its name and the other as its artist, so
    // finding both shows that both fields are searched.
    local.song << named(30001, u"夜晚"_s, u"Moon"_s) << named(30002, u"Jazz night"_s, u"夜"_s);
    struct Case
    {
        QStringList searches;
        qsizetype count;
        QStringList first;
    };
    // Each case runs its searches in order and expects the result of the last one alone, whatever
    // the earlier ones found.
    const QList<Case> cases{{{u"夜"_s}, 2, {u"夜晚"_s, u"Jazz night"_s}},
                            {{u"song"_s, u"moon"_s}, 1, {u"夜晚"_s}},
                            {{u"artist 3"_s, u"night"_s, u"zz-none"_s}, 0, {}},
                            {{u"zz-none"_s, u"artist 3"_s}, 2857, {u"Song 3"_s, u"Song 10"_s}},
                            {{u"night"_s, u""_s}, local.song.size(), {local.song.at(0).name, local.song.at(1).name}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.searches.join(u" / "_s).toStdString());
        auto ctrl = makeCtrl({});
        QWidget *body = SongBottomSheet::buildSearchSongsBody(
            ctrl, [ctrl, local] { return new PlaylistSongs(ctrl, [local] { return local; }); }, local);
        body->setParent(root.get());
        // The cast rests on the object name alone, so the name must stay with the search bar type.
        auto *bar = static_cast<ListsSearchBar_c *>(body->findChild<QWidget *>(u"searchBar"_s));
        ASSERT_TRUE(bar);
        // No waiting between the searches: a later one starts while an earlier one may still be
        // running, and a late earlier result must not replace the newer one.
        for (const QString &text : c.searches) {
            bar->setText(text);
            bar->search();
        }
        // Waiting for the pool finishes the background work, and the event loop then delivers its
        // result. This is repeated in case the delivery starts further work.
        for (int i = 0; i < 3; ++i) {
            snvBackgroundPool()->waitForDone();
            wait(20);
        }
        ASSERT_EQ(ctrl->list.size(), c.count);
        QStringList names;
        for (qsizetype i = 0; i < std::min<qsizetype>(2, ctrl->list.size()); ++i)
            names << ctrl->list.at(i).name;
        EXPECT_EQ(names, c.first);
        // Deleted before the next case, so that its lookup by name cannot find this search bar.
        delete body;
        drain();
    }
}

TEST_F(ListsPickerSearchTest, CreatingAndEditingGoThroughTheirPagesAndReadTheListsAgain)
{
    QStringList opened;
    QVariant answer;
    // The router stands in for the pages: it notes the name opened and answers whatever answer
    // holds at that moment. Both are captured by reference, so the router must be taken out again
    // before the test returns.
    MyRoute_c::setRouter([&opened, &answer](QString name, QVariant) -> QCoro::Task<QVariant> {
        opened << name;
        co_return answer;
    }, [](const QString &) { return true; });
    PlaylistEntity_c made = list(0, 260);
    made.name = u"new list"_s;
    ASSERT_TRUE(runTask(store->localDB_createList(made)));
    // The list is read back after creation, so that made is the entry the store keeps and not the
    // draft passed in.
    made = store->lists_local.last();
    // With the store's lists emptied, the cancelled run below has nothing to put into the rows.
    store->lists_local = {};
    auto ctrl = PlaylistListCtrl::make({}, {}, PlayListsDetail::initControllerWorker());
    ctrl->initialize();
    // Cancelled: nothing changes, after the same one-second wait.
    QElapsedTimer t;
    t.start();
    // The answer is still an invalid QVariant, which counts as cancelled.
    EXPECT_EQ(runTask(PlayListsDetail::createdPlaylist_onAddTap(ctrl, PlayListContentType_e::Local)), MyListCtrlBehavior_e::None);
    // The limit is a little below one second to allow for timer inaccuracy.
    EXPECT_GE(t.elapsed(), 950);
    EXPECT_TRUE(ctrl->list.isEmpty());
    // Created: the store's local lists replace the rows.
    store->lists_local = runTask(store->localDB_getList());
    // A true answer from the page means that a list was created.
    answer = QVariant(true);
    EXPECT_EQ(runTask(PlayListsDetail::createdPlaylist_onAddTap(ctrl, PlayListContentType_e::Local)), MyListCtrlBehavior_e::ExitAndUpdate);
    ASSERT_EQ(ctrl->list.size(), 1);
    EXPECT_EQ(ctrl->list.first().name, u"new list"_s);
    EXPECT_EQ(runTask(PlayListsDetail::createdPlaylist_onAddTap(ctrl, PlayListContentType_e::Star)), MyListCtrlBehavior_e::ExitAndUpdate);
    // Three calls after the router was set, but only two names: adding of the Star kind opens no
    // page through the router and still answers ExitAndUpdate.
    EXPECT_EQ(opened, (QStringList{u"/playlist/addlist"_s, u"/playlist/addlist"_s}));

    // Editing: a returned list reads the local lists again; nothing returned changes nothing.
    answer = QVariant();
    EXPECT_FALSE(runTask(PlayListsDetail::createdPlaylist_onItemEdit(made, 0)).has_value());
    PlaylistEntity_c edited = made;
    edited.name = u"renamed"_s;
    // Only the database gets the new name here, and the page's answer merely reports an edit. The
    // name checked in the store below shows that the lists were read again.
    ASSERT_TRUE(runTask(store->localDB_setList(edited)));
    answer = QVariant::fromValue(edited);
    EXPECT_EQ(runTask(PlayListsDetail::createdPlaylist_onItemEdit(made, 0)), MyListCtrlBehavior_e::SaveAndUpdate);
    ASSERT_EQ(store->lists_local.size(), 1);
    EXPECT_EQ(store->lists_local.first().name, u"renamed"_s);
    EXPECT_EQ(opened.last(), u"/playlist/editlist"_s);

    // The item menu offers the edit entry the handlers give.
    PlayListsDetailOptions_c o;
    // Fills the options with the handlers for this kind of list. Local lists get adding and
    // editing but no refresh.
    PlayListsDetail::useKindHandlers(o, ctrl, PlayListContentType_e::Local);
    ASSERT_TRUE(o.onItemEdit && o.onAddTap);
    EXPECT_FALSE(o.onReflush.has_value());
    auto *w = new PlayListsDetail(ctrl, o, root.get());
    w->setGeometry(root->rect());
    w->show();
    // Initialised explicitly, before the item menu is asked for.
    w->ensureInit();
    auto menu = w->onItemMenuFun();
    ASSERT_TRUE(menu.fun);
    // Asks for the menu of row 0, as a click on that row would.
    const MyItemMenuAnswer_c a = runTask(menu.fun(0, {}));
    ASSERT_TRUE(a.rows);
    QStringList titles;
    for (const auto &r : *a.rows)
        titles << r.title;
    EXPECT_TRUE(titles.contains(SnvLangs::btn_editInfo()));
    // Removes the lambdas that refer to opened and answer before these go out of scope.
    MyRoute_c::setRouter({}, {});
}

TEST_F(ListsPickerSearchTest, RendersOfThePickedSheetNewSongsBarAndPlaylistSearch)
{
    library(5);
    QList<PlaylistEntity_c> lists;
    for (int i = 0; i < 6; ++i) {
        PlaylistEntity_c l = list(i + 1, 250 + i);
        l.name = QStringList{u"Morning"_s, u"夜晚"_s, u"Road trip"_s, u"Jazz"_s, u"Focus"_s, u"Sleep"_s}[i];
        lists << l;
    }
    // A tall and a wide window, because the sheets can be laid out differently in each.
    for (QSize size : {QSize(1080, 1920), QSize(1920, 1080)}) {
        const QString sfx = size.width() > size.height() ? u"_wide"_s : u"_narrow"_s;
        renderRoot(u"picked_songs_sheet"_s + sfx, [&] {
            // renderRoot() calls this once per theme, so each call opens its own picker. The
            // picker's task shares ownership of the result, so it can still write its answer when
            // renderRoot() closes the popups after this lambda has returned.
            auto result = std::make_shared<std::optional<std::optional<QList<SongEntity_c>>>>();
            PlaylistLocalSongs *list = openPicker(result);
            if (!list)
                return;
            const auto shown = list->songCtrl()->list;
            list->so.onItemTap(shown[0], 0);
            list->so.onItemTap(shown[2], 2);
            click(root->findChild<QWidget *>(u"pickerCountTap"_s));
            wait();
        }, size);
        renderRoot(u"picker_new_songs"_s + sfx, [&] {
            // Set inside the lambda, so the new songs are there for each theme's picker.
            PlaylistLocalSongs::newSonglistCtrl()->update_list({store->localSongs.song[1], store->localSongs.song[3]});
            auto result = std::make_shared<std::optional<std::optional<QList<SongEntity_c>>>>();
            PlaylistLocalSongs *list = openPicker(result);
            if (!list)
                return;
            list->so.onItemTap(list->songCtrl()->list[1], 1);
            snvDetach(list->innerShowNewSongList(), "test.newSongs");
            wait();
        }, size);
        // Empties the static controller, so that the picked-songs picture of the next size is not
        // affected by it.
        PlaylistLocalSongs::newSonglistCtrl()->update_list({});
        renderRoot(u"playlist_search_sheet"_s + sfx, [&] {
            auto ctrl = PlaylistListCtrl::make(lists, {}, PlayListsDetail::initControllerWorker());
            ctrl->initialize();
            // The root owns this view, and renderRoot() deletes it after the picture, so the
            // second theme gets a new one.
            auto *w = new PlayListsDetail(ctrl, {}, root.get());
            w->setGeometry(root->rect());
            w->show();
            snvDetach(w->createSearchPopup(), "test.search");
            wait();
        }, size);
    }
}
