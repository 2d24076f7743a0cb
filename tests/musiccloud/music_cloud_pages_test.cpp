// The music cloud's screens over the maker's server stub: the list's search and sort, the page's
// loader and its save and remove handlers, the song editor's checks, the song picker's choosing
// and search; and renders of the page, the editor and the sheets in both themes, narrow and wide.
#include "core/detached_task.h"
#include "core/net/snv_net_client.h"
#include "kit/buttons.h"
#include "kit/list/list_body.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "musiccloud/music_cloud_page.h"
#include "musiccloud/music_cloud_picker.h"
#include "musiccloud/music_cloud_song_edit.h"
#include "musiccloud/music_cloud_store.h"
#include "support/maker_stub_cloud_pages.h"
#include "support/page_song_views.h"
#include "support/run_task.h"
#include "shell/page_frame.h"
#include "support/shell_page_fixture.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using Row = MusicCloudListItem_c;

// Builds a file row. Without an id it takes name, underscore and artist, so "Zed" by "q" becomes
// "Zed_q", and two rows with the same name and artist share one id unless the caller passes its
// own.
Row cloudPagesRow(const QString &name, const QString &artist, const QString &fileName, qint64 size = 10,
                  const QString &id = QString())
{
    auto f = std::make_shared<MusicCloudFileEntity_c>();
    f->fileNameId = id.isEmpty() ? name + u"_"_s + artist : id;
    f->size = size;
    f->fileName = fileName;
    // With name and artist both empty the info pointer stays null, which is how a file without
    // song information is made; one of the two is enough to create the info.
    if (!name.isEmpty() || !artist.isEmpty()) {
        f->info = std::make_shared<SongInfoEntity_c>();
        f->info->name = name;
        f->info->artist = artist;
    }
    return Row{MusicCloudListItemType_e::FileItem, f, nullptr};
}

// A folder row has a null file and a set folder entity, the reverse of a file row, so code that
// reads r.file must look at the kind first.
Row cloudPagesFolderRow(const QString &name)
{
    auto d = std::make_shared<MusicCloudEntity_c>();
    d->name = name;
    return Row{MusicCloudListItemType_e::DirItem, nullptr, d};
}

// Reduces rows to their captions for comparison. A folder and a file without song information both
// come out as 『未知』, so these lists can't tell the two apart.
QStringList cloudPagesNames(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << MusicCloudList::cateWord(r);
    return out;
}

} // namespace

// Each test gets its own stub server and client, but MusicCloudStore is a singleton that outlives
// them. SetUp therefore points the store at this fixture's client and clears what it has cached,
// and TearDown undoes both. Anything a test puts into the store beyond these members has to be
// cleared by that test.
class MusicCloudPages : public ShellPageFixture
{
protected:
    MusicCloudPages() : ShellPageFixture(u"musiccloud"_s) {}
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        installCloudRoutes(server, state);
        // The port is known only once the server member exists, so the client is built here and
        // not in a member initializer.
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        // The store gets a raw pointer while the fixture keeps ownership, so TearDown has to null
        // it before net is destroyed.
        MusicCloudStore::to().serverClient = net.get();
        MusicCloudStore::to().cloudRootDir.reset();
        MusicCloudStore::to().cloudUserInfo.reset();
        state.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
        // The returned ids follow the order of the songs: ids[0] is Alpha and ids[3] the file with
        // neither name nor artist. The tests compare request bodies and saved files against these
        // positions.
        ids = cloudStubSetSongs(state, {{"a-bytes", u"Alpha"_s, u"Ada"_s, u"alpha.mp3"_s},
                                        {"b-bytes", u"Beta"_s, u"Bob"_s, u"beta.flac"_s},
                                        {"c-bytes", u"Gamma"_s, u"Ada"_s, u"gamma.mp3"_s},
                                        {"d-bytes", u""_s, u""_s, u"nameless.mp3"_s, true}});
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        // Toasts and popups need an overlay root; the screen size set next matches the host's.
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        // closeTop reports whether it closed something, so the empty loop ends once no popup is
        // left. This comes first, while the overlay root is still there for the popups to close
        // on.
        while (MyPopup::closeTop()) {
        }
        // Widgets queued for deletion go now, with their host alive; the second drain takes what
        // destroying the host has queued.
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        drain();
        MusicCloudStore::to().serverClient = nullptr;
        MusicCloudStore::to().cloudRootDir.reset();
        MusicCloudStore::to().cloudUserInfo.reset();
        ShellPageFixture::TearDown();
    }
    // processEvents alone doesn't deliver a deleteLater made outside a running event loop, so the
    // DeferredDelete events are sent explicitly. Several rounds are made because a destructor or
    // handler may post further events.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Runs the event loop by hand until done() holds or the time is up. The condition is called on
    // every turn and once more for the result, so it must be cheap and free of side effects, and
    // one that turns true right at the deadline still counts.
    static bool waitFor(const std::function<bool()> &done, int ms = 8000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    // The page's controller once its loader has run.
    MusicCloudCtrlPtr loadedController()
    {
        auto ctrl = MusicCloudPage::createController();
        ctrl->initialize();
        // EXPECT is used because ASSERT needs a function returning void. After a timeout the
        // caller still receives the controller, with its rows not loaded.
        EXPECT_TRUE(waitFor([&] { return !ctrl->isAllShimmer; }));
        return ctrl;
    }
    // Copies the list while holding the stub's mutex, so the caller compares a snapshot that later
    // requests don't change.
    QList<QByteArray> removeBodies()
    {
        QMutexLocker l(&state.mutex);
        return state.removeBodies;
    }
    int dirSetCount()
    {
        QMutexLocker l(&state.mutex);
        return int(state.dirSets.size());
    }

    // Members are destroyed in reverse order, so the client declared below goes before the server
    // it talks to.
    StubHttpServer server;
    MakerCloudState state;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<QWidget> host;
    QStringList ids;
};

TEST(MusicCloudListSearch, MatchesNameArtistAndFileNameEitherWayRound)
{
    // For "ab" the rows match in different ways: "AB" regardless of case, "a" because the keyword
    // contains it, "Abba" by artist, "cab.mp3" by file name and the folder by its own name. The
    // second Zed row has none of these and drops out, though it has the same id as the first.
    const QList<Row> rows{cloudPagesRow(u"AB"_s, u"x"_s, u"1.mp3"_s), cloudPagesRow(u"a"_s, u"y"_s, u"2.mp3"_s),
                          cloudPagesRow(u"Other"_s, u"Abba"_s, u"3.mp3"_s), cloudPagesRow(u"Zed"_s, u"q"_s, u"cab.mp3"_s),
                          cloudPagesRow(u"Zed"_s, u"q"_s, u"zz.mp3"_s), cloudPagesFolderRow(u"abc"_s)};
    struct Case
    {
        QString word;
        QStringList names;
    };
    const QList<Case> cases{
        {u""_s, {u"AB"_s, u"a"_s, u"Other"_s, u"Zed"_s, u"Zed"_s, u"『未知』"_s}},
        {u"ab"_s, {u"AB"_s, u"a"_s, u"Other"_s, u"Zed"_s, u"『未知』"_s}}, // the keyword contains "a"; "cab.mp3" and "abc" contain it
        {u"ZZ"_s, {u"Zed"_s}},
        {u"nothing"_s, {}},
    };
    for (const Case &c : cases) {
        // Starts empty for each word, so a callback that is not called shows up in every case that
        // expects rows.
        QList<Row> handed;
        // The matches are both returned and handed to the callback, and the two must agree.
        const QList<Row> out = MusicCloudList::searchSongs(rows, c.word, [&](const QList<Row> &r) { handed = r; });
        EXPECT_EQ(cloudPagesNames(out), c.names) << c.word.toStdString();
        EXPECT_EQ(cloudPagesNames(handed), c.names) << c.word.toStdString();
    }
}

TEST(MusicCloudListSort, SortsFileRowsByTheirSongsAndKeepsFoldersLast)
{
    // The folder starts in first place, so finding it last shows that the sort moved it.
    QList<Row> rows{cloudPagesFolderRow(u"dir"_s), cloudPagesRow(u"Charlie"_s, u"c"_s, u"c.mp3"_s),
                    cloudPagesRow(u"Alpha"_s, u"a"_s, u"a.mp3"_s), cloudPagesRow(u"Bravo"_s, u"b"_s, u"b.mp3"_s)};
    MusicCloudList::sortRows(rows, SnvLocalFileSortType_e::Name, MySortOrder_e::Asc);
    EXPECT_EQ(cloudPagesNames(rows), (QStringList{u"Alpha"_s, u"Bravo"_s, u"Charlie"_s, u"『未知』"_s}));
    MusicCloudList::sortRows(rows, SnvLocalFileSortType_e::Name, MySortOrder_e::Desc);
    // Only the three file rows are compared here; the folder's place is left out of the descending
    // check.
    EXPECT_EQ(cloudPagesNames(rows).mid(0, 3), (QStringList{u"Charlie"_s, u"Bravo"_s, u"Alpha"_s}));
}

// Checked rows are kept as indexes, so taking out a row has to shift the checks behind it. With 1
// and 5 checked and row 3 removed, 1 stays and 5 becomes 4; if 3 was checked too, it disappears.
TEST(MusicCloudListChecks, RemovingARowKeepsTheOtherChecksOnTheirRows)
{
    struct Case
    {
        QList<int> checked;
        int removed;
        QList<int> after;
    };
    // The third case removes an index beyond the checked ones, which changes nothing, and the last
    // has no checks at all.
    const QList<Case> cases{{{1, 5}, 3, {1, 4}}, {{1, 3, 5}, 3, {1, 4}}, {{0, 2}, 5, {0, 2}}, {{}, 0, {}}};
    for (const Case &c : cases) {
        QList<int> checked = c.checked;
        MusicCloudList::dropCheckedIndex(checked, c.removed);
        EXPECT_EQ(checked, c.after);
    }
}

TEST_F(MusicCloudPages, ListMenusFollowTheOptionsAndDownloadAsksForAChoice)
{
    auto ctrl = loadedController();
    auto titles = [](const QList<MySettingListItemData_c> &rows) {
        QStringList out;
        for (const auto &r : rows)
            out << r.title;
        return out;
    };
    auto *page = MusicCloudPage::buildList(ctrl);
    // The list is initialized by hand because it is never shown in this test, and its menus are
    // read directly.
    page->ensureInit();
    EXPECT_EQ(titles(page->listMenuRows()),
              (QStringList{u"上传歌曲"_s, u"搜索"_s, u"添加到其他歌单"_s, u"添加到播放列表"_s, u"排序"_s, u"下载"_s}));
    EXPECT_EQ(titles(page->itemMenuRows(ctrl->list[0], 0)),
              (QStringList{u"添加到其他歌单"_s, u"添加到播放列表"_s, u"详情"_s, u"修改信息"_s, u"下载"_s, u"删除"_s}));
    MusicCloudListOptions_c off;
    // The chained assignment turns all five options off at once, which leaves download as the only
    // entry of the list menu.
    off.enable_upload = off.enable_search = off.enable_addToOther = off.enable_menuEdit_sort = off.enable_indexBar = false;
    auto *bare = new MusicCloudList(ctrl, off);
    bare->ensureInit();
    EXPECT_EQ(titles(bare->listMenuRows()), QStringList{u"下载"_s});
    EXPECT_FALSE(titles(bare->itemMenuRows(ctrl->list[0], 0)).contains(u"删除"_s));
    // Both lists work on the same controller. The test's own pointer keeps it alive when this one
    // is deleted, so the page can go on using it.
    delete bare;

    // Download with nothing checked opens edit mode and asks for a choice.
    ASSERT_FALSE(ctrl->isEdit());
    // The tap is made by calling the entry's handler with no widget, so the handler has to cope
    // with a null first argument.
    for (const auto &r : page->listMenuRows())
        if (r.title == u"下载"_s)
            r.onItemTap(nullptr, r, 0);
    EXPECT_TRUE(ctrl->isEdit());
    EXPECT_EQ(MyPopup::currentToastText(), u"请选择要下载的歌曲"_s);
    // A folder row's song entries refuse it.
    for (const auto &r : page->itemMenuRows(cloudPagesFolderRow(u"dir"_s), 0))
        if (r.title == u"详情"_s)
            r.onItemTap(nullptr, r, 0);
    // The toast differs from the one before, so it can't be a leftover of the download check.
    EXPECT_EQ(MyPopup::currentToastText(), u"这不是一首歌曲"_s);
    delete page;
}

TEST_F(MusicCloudPages, LoaderShowsTheWholeFolderAndTheSpaceLine)
{
    // The store has no account yet, so the line is the bare title; the sizes in brackets appear
    // only after loading.
    EXPECT_EQ(MusicCloudPage::infoText(), u"我的云盘"_s);
    // Set before the loader runs, because the loader is also what fetches the account information.
    state.useSize = 1048576;
    auto ctrl = loadedController();
    EXPECT_EQ(cloudPagesNames(ctrl->list), (QStringList{u"Alpha"_s, u"Beta"_s, u"Gamma"_s, u"『未知』"_s}));
    // The same row has two names: its caption is 『未知』, while the song made from it falls back to
    // the file name.
    EXPECT_EQ(ctrl->list[3].toSong()->name, u"nameless.mp3"_s);
    ASSERT_TRUE(MusicCloudStore::to().cloudUserInfo);
    EXPECT_TRUE(MusicCloudPage::infoText().startsWith(u"我的云盘（"_s));
    EXPECT_TRUE(MusicCloudPage::infoText().contains(u" / "_s));
    EXPECT_TRUE(MusicCloudPage::infoText().endsWith(u"）"_s));

    // Rows given to the controller are replaced by the whole folder.
    auto given = MusicCloudPage::createController(QList<Row>{cloudPagesRow(u"Stale"_s, u"s"_s, u"s.mp3"_s)});
    given->initialize();
    ASSERT_TRUE(waitFor([&] { return !given->isAllShimmer; }));
    // Four rows and not five: the stale row is gone, not merged with the folder's.
    EXPECT_EQ(given->list.size(), 4);
}

TEST_F(MusicCloudPages, RemovingCheckedRowsRemovesExactlyThoseAndLowersTheSize)
{
    // Each content is two bytes long, so removing three files has to lower the folder's size by 6.
    const QList<QByteArray> contents{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
    QList<CloudStubSong> songs;
    for (int i = 0; i < contents.size(); ++i)
        songs << CloudStubSong{contents[i], u"S%1"_s.arg(i), u"x"_s, u"s%1.mp3"_s.arg(i)};
    ids = cloudStubSetSongs(state, songs);
    auto ctrl = loadedController();
    ASSERT_EQ(ctrl->list.size(), 8);
    // Read before the removal, because removeChecked changes the folder held by the store.
    const qint64 before = MusicCloudStore::to().cloudRootDir->size;

    const auto r = runTask(MusicCloudPage::removeChecked(ctrl, {1, 4, 7}));
    EXPECT_EQ(r, MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(cloudPagesNames(ctrl->list), (QStringList{u"S0"_s, u"S2"_s, u"S3"_s, u"S5"_s, u"S6"_s}));
    EXPECT_EQ(MusicCloudStore::to().cloudRootDir->size, before - 6);
    // The three files go in one request, not one each.
    ASSERT_EQ(removeBodies().size(), 1);
    // The hashes come highest index first: 7, 4, 1. Taken out in that order, a row doesn't shift
    // the ones still to be removed.
    EXPECT_EQ(removeBodies().first(), QString(u"hash="_s + ids[7] + u"&hash="_s + ids[4] + u"&hash="_s + ids[1]).toLatin1());

    // A refused removal changes nothing; without a loaded folder nothing is asked.
    state.forceCode.insert(u"/api/cloud/file/remove"_s, 5000);
    // With the server's refusal the result is None, and the rows must still be the five left by
    // the first removal.
    EXPECT_EQ(runTask(MusicCloudPage::removeChecked(ctrl, {0})), MyListCtrlBehavior_e::None);
    EXPECT_EQ(ctrl->list.size(), 5);
    MusicCloudStore::to().cloudRootDir.reset();
    // The folder is checked before the request is made, so this call ends in a toast asking for a
    // refresh.
    EXPECT_EQ(runTask(MusicCloudPage::removeChecked(ctrl, {0})), MyListCtrlBehavior_e::None);
    EXPECT_EQ(MyPopup::currentToastText(), u"请刷新文件列表后重试"_s);
    int asked = 0;
    for (const auto &r : server.requests())
        asked += r.path == u"/api/cloud/file/remove"_s ? 1 : 0;
    // Two requests reached the server, the accepted one and the refused one; the call without a
    // folder added none.
    EXPECT_EQ(asked, 2);
}

TEST_F(MusicCloudPages, SaveWritesTheRowsInTheirOrderAndRemovingOneRowSaves)
{
    auto ctrl = loadedController();
    // Reversing gives the nameless file, Gamma, Beta, Alpha. Index 1 is then Gamma, which has song
    // information to edit, and the saved order differs from the loaded one.
    std::reverse(ctrl->list.begin(), ctrl->list.end());
    ctrl->list[1].file->info->name = u"Gamma Edited"_s;
    ASSERT_TRUE(runTask(MusicCloudPage::saveRows(ctrl->list)));
    QJsonArray saved = cloudStubLastSavedFiles(state);
    ASSERT_EQ(saved.size(), 4);
    EXPECT_EQ(saved[0].toObject().value(u"fileNameId"_s).toString(), ids[3]);
    // The info field is itself JSON kept as a string, so the test searches its text and doesn't
    // read it as a nested object.
    EXPECT_TRUE(saved[1].toObject().value(u"info"_s).toString().contains(u"Gamma Edited"_s));
    EXPECT_EQ(saved[3].toObject().value(u"fileNameId"_s).toString(), ids[0]);

    // One row through the row menu's handler: removed on the server, then the folder is saved.
    auto *list = MusicCloudPage::buildList(ctrl);
    list->ensureInit();
    // Earlier saves are counted already, so the check below is on the difference.
    const int sets = dirSetCount();
    // False here goes with a removal that worked, as the next checks show: the rows fall from four
    // to three. Don't read this result as a failure.
    EXPECT_FALSE(runTask(MusicCloudPage::removeOne(ctrl, ctrl->list[0], 0)));
    EXPECT_EQ(ctrl->list.size(), 3);
    EXPECT_EQ(removeBodies().last(), QString(u"hash="_s + ids[3]).toLatin1());
    // One save follows the removal. The removal request alone doesn't write the folder's file
    // list, which would otherwise still name the file.
    EXPECT_EQ(dirSetCount(), sets + 1);
    saved = cloudStubLastSavedFiles(state);
    ASSERT_EQ(saved.size(), 3);
    // With the nameless file gone, Gamma moves to the front of what was saved.
    EXPECT_EQ(saved[0].toObject().value(u"fileNameId"_s).toString(), ids[2]);
    delete list;

    MusicCloudStore::to().cloudRootDir.reset();
    // Saving writes into the loaded folder, so without one it reports failure.
    EXPECT_FALSE(runTask(MusicCloudPage::saveRows(ctrl->list)));
}

TEST_F(MusicCloudPages, EditorRefusesBadNamesAndClosesWithTheEditedCopy)
{
    MusicCloudFileEntity_c f;
    f.fileNameId = ids[0];
    f.size = 7;
    f.info = std::make_shared<SongInfoEntity_c>();
    f.info->name = u"Alpha"_s;
    f.info->artist = u"Ada"_s;
    // The variant holds a copy of the record, but that copy's info is a shared pointer to the same
    // song information, which the check after the loop depends on.
    QWidget *page = EditMusicCloudSong::build(QVariant::fromValue(f));
    EditMusicCloudSong *form = EditMusicCloudSong::of(page);
    ASSERT_TRUE(form);
    EXPECT_EQ(*form->song_name, u"Alpha"_s);
    EXPECT_EQ(*form->song_artist, u"Ada"_s);

    struct Case
    {
        QString name, artist;
        std::optional<QString> toast;
    };
    // The cases sit on the limits: 1001 characters are refused and 1000 accepted. An empty name is
    // refused while an empty artist passes, so the two fields have different lower bounds.
    const QList<Case> cases{
        {QString(1001, u'x'), u"Ada"_s, u"歌曲名称 不符合要求, 限制1 ~ 1000个字符"_s},
        {u""_s, u"Ada"_s, u"歌曲名称 不符合要求, 限制1 ~ 1000个字符"_s},
        {u"Alpha"_s, QString(1001, u'y'), u"歌手 不符合要求, 限制0 ~ 1000个字符"_s},
        {QString(1000, u'x'), u""_s, std::nullopt},
    };
    for (const Case &c : cases) {
        *form->song_name = c.name;
        *form->song_artist = c.artist;
        // submit gives a record only when both fields pass; otherwise the result is empty and a
        // toast names the field at fault.
        const auto done = form->submit();
        if (c.toast) {
            EXPECT_FALSE(done);
            EXPECT_EQ(MyPopup::currentToastText(), *c.toast);
        } else {
            ASSERT_TRUE(done);
            EXPECT_EQ(done->info->name, c.name);
            EXPECT_EQ(done->info->artist, u""_s);
            // Submitting also stamps the time of the edit, while the file's id stays the same so
            // that the record still points at the stored content.
            EXPECT_TRUE(done->info->lasted_time.has_value());
            EXPECT_EQ(done->fileNameId, ids[0]);
        }
    }
    // The argument itself is never edited.
    EXPECT_EQ(f.info->name, u"Alpha"_s);
    delete page;

    // An argument of another type gives a blank record instead of an error. Its info is set, not
    // null, so the form has something to edit.
    const MusicCloudFileEntity_c empty = EditMusicCloudSong::startRecord(QVariant(5));
    EXPECT_TRUE(empty.fileNameId.isEmpty());
    EXPECT_EQ(empty.lrcid, -1);
    ASSERT_TRUE(empty.info);
    EXPECT_TRUE(empty.info->name.isEmpty());
}

TEST_F(MusicCloudPages, PickerChoosesUnchoosesSelectsAllAndSearches)
{
    auto st = std::make_shared<MusicCloudPicker_c>();
    QWidget *body = MusicCloudPicker_c::buildBody(st);
    // Both conditions are needed: the loader has to have filled the rows and the placeholder state
    // has to be over before rows are tapped.
    ASSERT_TRUE(waitFor([&] { return st->ctrl->list.size() == 4 && !st->ctrl->isAllShimmer; }));
    EXPECT_FALSE(st->result());

    // Tapping a row twice unchooses it; a folder row is refused.
    st->tapRow(st->ctrl->list[1]);
    EXPECT_EQ(st->chosen.size(), 1);
    EXPECT_TRUE(st->isChosen(st->ctrl->list[1]));
    st->tapRow(st->ctrl->list[1]);
    EXPECT_TRUE(st->chosen.isEmpty());
    st->tapRow(cloudPagesFolderRow(u"dir"_s));
    EXPECT_EQ(MyPopup::currentToastText(), u"不可选择这一项"_s);
    EXPECT_TRUE(st->chosen.isEmpty());

    // " 全选 " then "取消全选".
    st->selectAll();
    // Select-all takes the nameless file as well, since it is a file row like the others.
    EXPECT_EQ(st->chosen.size(), 4);
    EXPECT_TRUE(st->allChosen());
    EXPECT_EQ(st->toggle->painter.params.text, u"取消全选"_s);
    // The same method does the opposite once everything is chosen, and the button's text follows
    // the state.
    st->selectAll();
    EXPECT_TRUE(st->chosen.isEmpty());
    EXPECT_EQ(st->toggle->painter.params.text, u" 全选 "_s);

    // Removed in the chosen-songs sheet, then chosen again once.
    st->tapRow(st->ctrl->list[0]);
    // A copy, because removeChosen takes the entry out of the list and a reference into it would
    // no longer be valid.
    const SongEntity_c song = st->chosen.first();
    st->removeChosen(song);
    EXPECT_FALSE(st->isChosen(st->ctrl->list[0]));
    st->tapRow(st->ctrl->list[0]);
    EXPECT_EQ(st->chosen.size(), 1);
    EXPECT_EQ(st->count->text, u"已选『1』"_s);
    ASSERT_TRUE(st->result());

    // An artist finds that artist's songs; a file name alone finds nothing.
    st->search(u"ada"_s);
    // Matching ignores case here: "ada" finds the two songs by "Ada".
    EXPECT_EQ(cloudPagesNames(st->ctrl->list), (QStringList{u"Alpha"_s, u"Gamma"_s}));
    // Beta's file is beta.flac, yet nothing is found. The picker's search is narrower than
    // MusicCloudList::searchSongs, which matches file names too.
    st->search(u"flac"_s);
    EXPECT_TRUE(st->ctrl->list.isEmpty());
    st->search(u""_s);
    // An empty word brings all four back after a search that left none, so each search starts from
    // the full set and not from the rows on show.
    EXPECT_EQ(st->ctrl->list.size(), 4);
    delete body;
}

TEST_F(MusicCloudPages, RendersThePageTheEditorAndTheSheets)
{
    // What a user's cloud holds: every upload carries its song's information; and the page
    // frame's player shows the current song as the program's now-playing views do.
    cloudStubSetSongs(state, {{"a-bytes", u"Alpha"_s, u"Ada"_s, u"alpha.mp3"_s},
                              {"b-bytes", u"晴天"_s, u"周杰伦"_s, u"qingtian.flac"_s},
                              {"c-bytes", u"A Song With A Rather Long English Title For Its Row"_s, u"Various Artists"_s, u"long.mp3"_s},
                              {"d-bytes", u"一首名字很长很长的中文歌曲，长到一行放不下"_s, u"某位歌手"_s, u"long-zh.mp3"_s}});
    // A named object lives until the end of the test; an unnamed temporary would be gone before
    // the first render.
    const PageSongViews songViews;
    state.useSize = 5 * 1048576;
    // The first render puts the page together from its parts without its loader, so the account
    // and the folder are fetched into the store by hand.
    runTask(MusicCloudStore::to().cloud_getVipInfo());
    runTask(MusicCloudStore::to().cloud_netGetRootDir());
    const QList<Row> rows = musicCloudContentList(*MusicCloudStore::to().cloudRootDir).value();
    auto pageCtrl = MusicCloudList::makeController(rows);
    pageCtrl->initialize();
    // Four images are expected from every render here: two themes times two widths.
    EXPECT_EQ(renderBoth(u"music_cloud_page"_s, [&]() -> QWidget * {
                  auto *w = new QWidget;
                  auto *col = new QVBoxLayout(w);
                  col->setContentsMargins(0, 0, 0, 0);
                  col->addWidget(MusicCloudPage::buildInfo());
                  col->addWidget(MusicCloudPage::buildList(pageCtrl), 1);
                  return new MyPageBase(u"音乐云盘"_s, w);
              }).size(),
              4);
    EXPECT_EQ(renderBoth(u"music_cloud_route_page"_s, [&]() -> QWidget * {
                  QWidget *page = MusicCloudPage::build();
                  // This page builds its own controller and loads by itself, so the picture has to
                  // wait for the rows. The list is looked up again on every turn and may be null
                  // at first.
                  waitFor([page] {
                      auto *l = page->findChild<MusicCloudList *>();
                      return l && !l->cloudCtrl()->isAllShimmer;
                  });
                  return page;
              }).size(),
              4);
    // No rows at all, which gives the picture of an empty cloud.
    auto emptyCtrl = MusicCloudList::makeController({});
    emptyCtrl->initialize();
    EXPECT_EQ(renderBoth(u"music_cloud_empty"_s, [&]() -> QWidget * {
                  return new MyPageBase(u"音乐云盘"_s, MusicCloudPage::buildList(emptyCtrl));
              }).size(), 4);
    MusicCloudFileEntity_c f = *rows[0].file;
    EXPECT_EQ(renderBoth(u"music_cloud_edit_song"_s, [&]() -> QWidget * { return EditMusicCloudSong::build(QVariant::fromValue(f)); })
                  .size(),
              4);
    // The fixture's host steps aside as overlay root for the popup renders and is put back at the
    // end, in time for TearDown.
    MyOverlayManager::setRoot(nullptr);
    EXPECT_EQ(renderPopupBoth(u"music_cloud_picker"_s,
                              [] { snvDetach(MusicCloudBottomSheet::showSelectMusicCloudSong(), "test.picker"); })
                  .size(),
              4);
    // No body is built for this picker: the chosen songs are filled in directly, as the sheet is
    // given only this state.
    auto chosen = std::make_shared<MusicCloudPicker_c>();
    for (const Row &r : rows.mid(0, 2))
        chosen->chosen << *r.toSong();
    EXPECT_EQ(renderPopupBoth(u"music_cloud_chosen"_s,
                              [chosen] { snvDetach(MusicCloudPicker_c::showChosen(chosen), "test.chosen"); })
                  .size(),
              4);
    auto searchCtrl = MusicCloudList::makeController(rows);
    searchCtrl->initialize();
    EXPECT_EQ(renderPopupBoth(u"music_cloud_search"_s,
                              [searchCtrl, rows] {
                                  // The sheet and the list it builds share one controller, so
                                  // results set on it show in that list. Pointer and rows are
                                  // captured by value, because the detached task may outlast the
                                  // call that started it.
                                  snvDetach(MusicCloudBottomSheet::showSearchMusicCloudSongs(
                                                searchCtrl, [searchCtrl] {
                                                    MusicCloudListOptions_c o;
                                                    // The list inside the search sheet offers no upload;
                                                    // the other options keep their defaults.
                                                    o.enable_upload = false;
                                                    return new MusicCloudList(searchCtrl, o);
                                                },
                                                rows),
                                            "test.search");
                              })
                  .size(),
              4);
    MyOverlayManager::setRoot(host.get());
}
