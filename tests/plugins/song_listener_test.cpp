// Source bindings of a playlist: their JSON form, names, identity equality and copies; loading
// the local library's kinds from a real database; and the sync sheet that merges what they load
// into the playlist, with its renders.

#include "core/detached_task.h"
#include "core/my_store.h"
#include "library/playlist_store.h"
#include "plugins/song_listener.h"
#include "plugins/song_listener_sheet.h"
#include "support/page_song_views.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Checks song source bindings first as plain values and then against a small library, where the
// binding's id picks the kind, and with it how its context and item list are used. The load tests
// run on a fixture that fills a playlist store in memory and writes the same songs and indexes to
// the database. The sheet tests open the popup, reach its live state through openState, drive a
// sync with onLoad, and collect the edited bindings once the popup closes. The parse helper
// dereferences its result unchecked, so its callers must pass valid JSON.
JsonNode_c parse(const QString &text)
{
    return *JsonNode_c::parse(text);
}

// A numeric id is what makes a binding readable. A bad item list costs just the list, while a
// context that is itself a list makes the whole binding fail.
TEST(SongListener, JsonReadsItsKindsOfValuesAndDropsTheRest)
{
    // When reads is false, out is left empty and is not compared.
    struct Case
    {
        QString in;
        bool reads;
        QString out;
    };
    // listData may be a real list or a text holding one, and both are written back as a real list.
    // In the first case the bare 3 is no map, so two of three entries remain. Empty text, broken
    // text and a lone map all drop listData and keep the id.
    const QList<Case> cases{
        {uR"({"id":2,"listData":[{"path":"/m/Live"},3,{"path":"/m/Demo"}]})"_s, true, uR"({"id":2,"listData":[{"path":"/m/Live"},{"path":"/m/Demo"}]})"_s},
        {uR"({"id":20,"contextData":{"id":4},"listData":"[{\"path\":\"/a\"}]"})"_s, true, uR"({"id":20,"contextData":{"id":4},"listData":[{"path":"/a"}]})"_s},
        {uR"({"id":1,"contextData":null,"listData":""})"_s, true, uR"({"id":1})"_s},
        {uR"({"id":1,"listData":"[broken"})"_s, true, uR"({"id":1})"_s},
        {uR"({"id":1,"listData":{"path":"/a"}})"_s, true, uR"({"id":1})"_s},
        {uR"({"id":"2"})"_s, false, QString()},
        {uR"({"listData":[]})"_s, false, QString()},
        {uR"({"id":2,"contextData":[1]})"_s, false, QString()},
    };
    for (const Case &c : cases) {
        const auto b = SongListenerBase_c::fromJson(parse(c.in));
        EXPECT_EQ(bool(b), c.reads) << c.in.toStdString();
        // EXPECT_EQ lets the test go on after a failure, so the result is tested again before it
        // is dereferenced.
        if (b) {
            EXPECT_EQ(b->toJson().toJsonText(), c.out) << c.in.toStdString();
        }
    }
    // A playlist list keeps the maps that read, in order.
    const auto list = SongListenerBase_c::listFromJson({parse(u"{\"id\":30}"_s), JsonNode_c(5), parse(u"{\"id\":\"x\"}"_s), parse(u"{\"id\":1}"_s)});
    // Of the four nodes, 5 is no map and the id "x" is no number, which leaves 30 and 1. The size
    // is asserted because the next lines index the list.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, 30);
    EXPECT_EQ(list[1].id, 1);
}

TEST(SongListener, NamesOfKindsAndItems)
{
    // Id 5 has no name of its own and gets the fallback text, so the lookup gives a text for an
    // unlisted id too.
    EXPECT_EQ(SongListenerBase_c::cGetTypeName(2), u"本地歌曲-文件夹"_s);
    EXPECT_EQ(SongListenerBase_c::cGetTypeName(50), u"阿里云盘-文件夹"_s);
    EXPECT_EQ(SongListenerBase_c::cGetTypeName(5), u"『未知』"_s);

    const auto folders = SongListenerBase_c::make(2, std::nullopt, QList<JsonNode_c>{parse(uR"({"path":"/m/Live"})"_s), parse(uR"({"path":"/m/Demo/"})"_s)});
    // The bracket holds the item count, and a folder is named by the last part of its path. The
    // trailing slash of /m/Demo/ does not produce an empty name.
    EXPECT_EQ(folders.getName(), u"『2』Live、Demo"_s);
    QList<JsonNode_c> five;
    for (const QString &n : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
        five << JsonNode_c::object({{u"name"_s, n}});
    // The count covers all five items, but the text lists the first three and then dots.
    EXPECT_EQ(SongListenerBase_c::make(3, std::nullopt, five).getName(), u"『5』a、b、c ..."_s);
    // An empty item text still gets its separator.
    EXPECT_EQ(SongListenerBase_c::make(4, std::nullopt, QList<JsonNode_c>{parse(u"{}"_s), parse(uR"({"name":"x"})"_s)}).getName(), u"『2』、x"_s);
    // Having no name differs from having an unknown one. Kinds 1 and 30 without items, and kind 2
    // with an empty list, give an empty optional. Kind 11 without items gives the fallback text,
    // and so does the unlisted id 99 even though it has five items.
    EXPECT_FALSE(SongListenerBase_c::make(1, std::nullopt, std::nullopt).getName());
    EXPECT_FALSE(SongListenerBase_c::make(30, std::nullopt, std::nullopt).getName());
    EXPECT_FALSE(SongListenerBase_c::make(2, std::nullopt, QList<JsonNode_c>{}).getName());
    EXPECT_EQ(SongListenerBase_c::make(11, std::nullopt, std::nullopt).getName(), u"『未知』"_s);
    EXPECT_EQ(SongListenerBase_c::make(99, std::nullopt, five).getName(), u"『未知』"_s);
}

TEST(SongListener, EqualityIsByIdentityOfContextAndItems)
{
    // Both have null context and item pointers, so comparing by identity finds them equal once the
    // ids match. The sheet depends on this to keep one whole-library entry.
    const auto a = SongListenerBase_c::make(1, std::nullopt, std::nullopt);
    const auto b = SongListenerBase_c::make(1, std::nullopt, std::nullopt);
    EXPECT_TRUE(a == b) << "two whole-library bindings without context and items";
    EXPECT_FALSE(a == SongListenerBase_c::make(30, std::nullopt, std::nullopt));
    // d1 and d2 would write the same JSON, yet each make call builds its own context and list, and
    // it is those objects that get compared.
    const auto d1 = SongListenerBase_c::make(20, JsonNode_c::object({{u"id"_s, 4}}), QList<JsonNode_c>{parse(uR"({"path":"/a"})"_s)});
    const auto d2 = SongListenerBase_c::make(20, JsonNode_c::object({{u"id"_s, 4}}), QList<JsonNode_c>{parse(uR"({"path":"/a"})"_s)});
    EXPECT_FALSE(d1 == d2) << "separately built lists are never equal";
    EXPECT_TRUE(d1 == d1);
    // copyWith shares the context object but builds a new list, so entries can be added to or
    // removed from the copy's list without changing the source's list. The JSON form stays the
    // same.
    const SongListenerBase_c copy = d1.copyWith();
    EXPECT_EQ(copy.contextData.get(), d1.contextData.get());
    EXPECT_NE(copy.listData.get(), d1.listData.get());
    EXPECT_EQ(copy.toJson(), d1.toJson());

    // A copy drops repeated references to one and the same item map.
    SongListenerBase_c twice = d1;
    twice.listData = std::make_shared<QList<SongListenerBase_c::Item>>(QList<SongListenerBase_c::Item>{d1.listData->at(0), d1.listData->at(0)});
    EXPECT_EQ(twice.copyWith().listData->size(), 1);
    // An empty list and a missing one both copy to an empty optional, so callers see a single form
    // for having no bindings.
    EXPECT_FALSE(SongListenerBase_c::copyList(QList<SongListenerBase_c>{}));
    EXPECT_FALSE(SongListenerBase_c::copyList(std::nullopt));
    EXPECT_EQ(SongListenerBase_c::copyList(QList<SongListenerBase_c>{d1, a})->size(), 2);
}

// The playlist store with a small local library; the sync sheet over a playlist.
class SongListenerLoadTest : public ShellPageFixture
{
protected:
    SongListenerLoadTest() : ShellPageFixture(u"plugins"_s) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    void SetUp() override
    {
        // The base fixture goes first, because the store's folder below lies under its dataDir and
        // the saves need its database.
        ShellPageFixture::SetUp();
        store = std::make_unique<PlaylistStore>();
        // MyStore gets a raw pointer while the fixture's unique_ptr keeps ownership, so TearDown
        // must call forget before it resets the store.
        MyStore::put(store.get());
        // The library's folder: an empty one of the test's own (with none chosen, a rescan walks
        // the machine's whole disk).
        store->localSongsConfig.paths = SnvPathMap{{dataDir.path() + u"/home/Downloads"_s, std::nullopt}};
        // The data is shaped for the load tests: two songs share the folder /m/Live, Ada and ada
        // differ in case alone, and each album holds two songs.
        store->localSongs.setSongs(QList<SongEntity_c>{song(1, u"/m/Live/a.mp3"_s, u"Ada"_s, u"One"_s), song(2, u"/m/Live/b.mp3"_s, u"Bob"_s, u"One"_s),
                                    song(3, u"/m/Demo/c.mp3"_s, u"ada"_s, u"Two"_s), song(4, u"/m/Other/d.mp3"_s, u"Cy"_s, u"Two"_s)});
        // The indexes as a scan files them: by folder, by artist, by album.
        for (const SongEntity_c &s : store->localSongs.song) {
            // Cutting at the last slash gives the folder key, so /m/Live/a.mp3 is filed under
            // /m/Live.
            const QString path = s.audio.first().src;
            store->cateFloders.addSong(s, path.left(path.lastIndexOf(u'/')));
            store->cateArtists.addSong(s, s.artist);
            store->cateAlbums.addSong(s, s.info.album.value_or(QString()));
        }
        // Stored as well: a sync reloads the library from the database first.
        runTask(store->saveLocalSonglist());
        for (SnvSongsCategory_c *c : {&store->cateFloders, &store->cateArtists, &store->cateAlbums})
            runTask(c->saveSidFloders());
        // Popups need a root widget to open in. It is shown at the same size as the screen set
        // below, so both agree on the layout.
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        // Popups are closed while their host still exists. The loop ends when closeTop reports
        // that nothing was left to close.
        while (MyPopup::closeTop()) {
        }
        // A few rounds of events let work queued by the closing popups run before the root and the
        // store go away.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The root is cleared before the host is destroyed, so the overlay manager is not left
        // holding a dangling pointer.
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        MyStore::forget<PlaylistStore>();
        store.reset();
        ShellPageFixture::TearDown();
    }
    // The name is derived from the sid, so song 3 is called s3 and the tests can compare plain
    // name lists.
    static SongEntity_c song(qint64 sid, const QString &path, const QString &artist, const QString &album)
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        SongEntity_c s(u"s%1"_s.arg(sid), artist, {MySrc_c(path, info)}, sid);
        s.info.album = album;
        return s;
    }
    // A missing result and an empty one both come out as an empty list here, so tests that care
    // about the difference check the optional itself.
    static QStringList names(const std::optional<QList<SongEntity_c>> &songs)
    {
        QStringList out;
        if (songs)
            for (const SongEntity_c &s : *songs)
                out << s.name;
        return out;
    }
    // Runs the event loop in slices of at most about 20 ms until the condition holds or the time
    // is up. The condition is evaluated once more for the result, so it should have no side
    // effects.
    static bool waitFor(const std::function<bool()> &done, int ms = 8000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    std::unique_ptr<PlaylistStore> store;
    std::unique_ptr<QWidget> host;
};

TEST_F(SongListenerLoadTest, LocalKindsLoadFromTheLibraryIndexes)
{
    // All loads share this flag. It stays false until the last check, which sets it to show what
    // cancelling does.
    auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
    const auto whole = SongListenerBase_c::make(1, std::nullopt, std::nullopt);
    EXPECT_EQ(names(runTask(whole.loadSongs(cancel, false))), (QStringList{u"s1"_s, u"s2"_s, u"s3"_s, u"s4"_s}));

    const auto folder = SongListenerBase_c::make(2, std::nullopt, QList<JsonNode_c>{JsonNode_c::object({{u"path"_s, u"/M/LIVE"_s}})});
    EXPECT_EQ(names(runTask(folder.loadSongs(cancel, false))), (QStringList{u"s1"_s, u"s2"_s})) << "folder keys compare without case";

    const auto artist = SongListenerBase_c::make(3, std::nullopt, QList<JsonNode_c>{JsonNode_c::object({{u"name"_s, u"ADA"_s}})});
    // ADA matches both the song filed under Ada and the one under ada, which is why two are
    // expected.
    EXPECT_EQ(names(runTask(artist.loadSongs(cancel, false))).size(), 2);

    const auto album = SongListenerBase_c::make(4, std::nullopt, QList<JsonNode_c>{JsonNode_c::object({{u"name"_s, u"Two"_s}})});
    EXPECT_EQ(names(runTask(album.loadSongs(cancel, false))), (QStringList{u"s3"_s, u"s4"_s}));

    // Malformed and unknown bindings load nothing.
    EXPECT_FALSE(runTask(SongListenerBase_c::make(2, std::nullopt, QList<JsonNode_c>{JsonNode_c::object({{u"path"_s, 5}})}).loadSongs(cancel, false)));
    // A folder binding without items, kinds 11 and 77 with neither context nor items, and a kind
    // 50 binding with a numeric drive_id and an empty item each give an empty optional.
    EXPECT_FALSE(runTask(SongListenerBase_c::make(2, std::nullopt, std::nullopt).loadSongs(cancel, false)));
    EXPECT_FALSE(runTask(SongListenerBase_c::make(11, std::nullopt, std::nullopt).loadSongs(cancel, false)));
    EXPECT_FALSE(runTask(SongListenerBase_c::make(77, std::nullopt, std::nullopt).loadSongs(cancel, false)));
    EXPECT_FALSE(runTask(SongListenerBase_c::make(50, JsonNode_c::object({{u"drive_id"_s, 3}}), QList<JsonNode_c>{JsonNode_c::object()}).loadSongs(cancel, false)));
    // A cancelled sync gives none even with songs.
    cancel->setValue(true);
    // The same binding returned four songs above, so the empty result comes from the flag alone.
    EXPECT_FALSE(runTask(whole.loadSongs(cancel, false)));
}

TEST_F(SongListenerLoadTest, SyncAddsWhatThePlaylistLacksAndSaysHowMany)
{
    auto playlist = std::make_shared<PlaylistEntity_c>();
    playlist->pid = 300;
    playlist->type = 101;
    // The playlist starts with the path of library song s1 under another sid, so the folder
    // binding brings in one path that is already there and one that is not.
    playlist->setSongs(QList<SongEntity_c>{song(9, u"/m/Live/a.mp3"_s, u"Ada"_s, u"One"_s)});
    playlist->song_listener = QList<JsonNode_c>{parse(uR"({"id":2,"listData":[{"path":"/m/Live"}]})"_s), parse(uR"({"id":77})"_s)};
    auto ctrl = MyListController<SongEntity_c>::make(playlist->song);
    std::optional<QList<JsonNode_c>> out;
    bool done = false;
    // The lambda captures by reference and a coroutine reads its captures through the lambda
    // object. Therefore run and the captured locals must all outlive the task, which is why the
    // lambda is stored in a variable.
    auto run = [&]() -> QCoro::Task<> {
        auto sheet = SongListenerSheet_c::showSongListenerManage(playlist, ctrl);
        // This resumes when the popup closes and receives the final bindings as JSON nodes.
        out = co_await std::move(sheet);
        done = true;
    };
    auto task = run();
    // The sheet's state appears some time after the call, so the test waits for it before using
    // the pointer.
    ASSERT_TRUE(waitFor([] { return SongListenerSheet_c::openState() != nullptr; }));
    auto state = SongListenerSheet_c::openState();
    EXPECT_EQ(state->listeners->list.size(), 2);
    EXPECT_EQ(state->syncButtonText(), u"开始同步音源"_s);
    // The unknown kind fails; the folder kind reads the library (reloaded from the database
    // before the first local binding).
    runTask(state->onLoad());
    EXPECT_FALSE(state->syncing);
    // Tips are looked up by position in the binding list: 1 is the unknown id 77 and 0 is the
    // folder. The failure of one does not keep the other from finishing.
    EXPECT_EQ(state->tipOf(1), u"读取音源失败"_s);
    EXPECT_TRUE(state->tipOf(0).startsWith(u"新增"_s)) << state->tipOf(0).toStdString();
    EXPECT_TRUE(state->summary.startsWith(u"•『去重』同步完成，共新增导入"_s)) << state->summary.toStdString();
    // The sync has to update the shown list and the playlist together, so their sizes must still
    // agree.
    EXPECT_EQ(ctrl->list.size(), playlist->song.size());

    // Adding an equal whole-library binding twice keeps one, at the top.
    EXPECT_TRUE(state->addListener(SongListenerBase_c::make(1, std::nullopt, std::nullopt)));
    // This is a separately built object, but with no context and no items it equals the first. The
    // call still returns true and the list grows from two to three, not four.
    EXPECT_TRUE(state->addListener(SongListenerBase_c::make(1, std::nullopt, std::nullopt)));
    EXPECT_EQ(state->listeners->list.size(), 3);
    EXPECT_EQ(state->listeners->list[0].id, 1);

    // Closing the popup is what completes the awaited task. The bindings handed back include the
    // one just added, still at the top.
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 3);
    EXPECT_EQ(out->at(0).toJsonText(), u"{\"id\":1}"_s);
}

TEST_F(SongListenerLoadTest, EmptySheetRefusesToSyncAndOffersOnlyEnabledKinds)
{
    auto playlist = std::make_shared<PlaylistEntity_c>();
    auto ctrl = MyListController<SongEntity_c>::make();
    auto sheet = SongListenerSheet_c::showSongListenerManage(playlist, ctrl);
    ASSERT_TRUE(waitFor([] { return SongListenerSheet_c::openState() != nullptr; }));
    // With no bindings to read, onLoad shows a toast asking for a source to be added first.
    runTask(SongListenerSheet_c::openState()->onLoad());
    EXPECT_EQ(MyPopup::currentToastText(), u"请先添加歌单音源"_s);
    EXPECT_EQ(SongListenerSync_c::offeredKinds(), (QList<qint64>{1, 2, 3, 4})) << "no plugin is enabled";
    EXPECT_EQ(SongListenerSync_c::getSvgImg(3), u"song"_s);
    EXPECT_EQ(SongListenerSync_c::getSvgImg(10), u"bilibili"_s);
    EXPECT_EQ(SongListenerSync_c::getSvgImg(60), u"cloud"_s);
    // An id without an icon gives an empty name.
    EXPECT_EQ(SongListenerSync_c::getSvgImg(5), QString());
    MyPopup::closeTop();
    // Closing must come first, since the task waits for the popup. Even an untouched empty sheet
    // returns a value, as opposed to an empty optional.
    EXPECT_TRUE(runTask(std::move(sheet)));
}

TEST_F(SongListenerLoadTest, Renders)
{
    // The bindings vary what a row has to show: several folders, no items at all, a named item,
    // and an item with a context.
    renderPopupBoth(u"listener_sheet"_s, [] {
        auto playlist = std::make_shared<PlaylistEntity_c>();
        playlist->song_listener = QList<JsonNode_c>{parse(uR"({"id":2,"listData":[{"path":"/m/Live"},{"path":"/m/Demo"}]})"_s),
                                                    parse(uR"({"id":1})"_s), parse(uR"({"id":10,"listData":[{"id":5,"name":"收藏"}]})"_s),
                                                    parse(uR"({"id":20,"contextData":{"id":3},"listData":[{"path":"/dav/music"}]})"_s)};
        // Nobody waits for the sheet's result here, so its task is detached and the callback can
        // return while the popup stays open for the render.
        snvDetach(SongListenerSheet_c::showSongListenerManage(playlist, MyListController<SongEntity_c>::make()), "test.listeners");
    });
    renderPopupBoth(u"listener_sheet_empty"_s, [] {
        snvDetach(SongListenerSheet_c::showSongListenerManage(std::make_shared<PlaylistEntity_c>(), MyListController<SongEntity_c>::make()),
                  "test.listeners");
    });
}

} // namespace
