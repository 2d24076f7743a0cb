// Playlists bound to WebDAV folders, against a real WebDAV server (`rclone serve webdav` on
// loopback): the loader's breadth-first walk of at most five folder levels with its media test,
// its refusals, a connection without a client, the overlay's abort that cancels the sync; the
// browser's binding of a folder; the sync sheet adding the folder's songs to a playlist; and the
// sheet's WebDAV folder picker.
#include "core/detached_task.h"
#include "data/src_infos.h"
#include "drives/song_listener_loaders.h"
#include "drives/webdav/webdav_folder_list.h"
#include "drives/webdav/webdav_store.h"
#include "kit/buttons.h"
#include "kit/setting_rows.h"
#include "kit/popup/my_popup.h"
#include "plugins/plugins_store.h"
#include "plugins/song_listener.h"
#include "plugins/song_listener_sheet.h"
#include "support/db_row_hooks.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"
#include "support/ui_events.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;
using sonvia::test::runTask;

namespace {

// Serves a small media tree through rclone and registers the stores the sheet and loader work
// with. Connection 31 reaches that server; connection 32 points at a port where none is expected.
class WebdavListenerTest : public sonvia::test::ShellPageFixture
{
protected:
    WebdavListenerTest() : ShellPageFixture(u"drives"_s) {}
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        // The skip returns from SetUp before the stores, the host or the server exist. TearDown
        // still runs then, which is why it checks each of them before use.
        if (QStandardPaths::findExecutable(u"rclone"_s).isEmpty())
            GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`";
        AppHooks_c::install(&hooks);
        store.reset(WebdavStore::buildInstance());
        MyStore::put(store.get());
        store->setReady(true);
        plugins.reset(PluginsStore::buildInstance());
        MyStore::put(plugins.get());
        installWebdavListenerLoader();
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        // Overlays are placed in this host, so it must stay alive until TearDown has closed them
        // and set the root back to null.
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
        startServer();
    }
    void TearDown() override
    {
        // Closes popups until none is left, then drains so that their deferred deletes run while
        // the host and the stores still exist.
        while (MyPopup::closeTop()) {
        }
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        // After a skip, or a failure before the start, the process never ran and there is nothing
        // to stop.
        if (dav.state() != QProcess::NotRunning) {
            dav.terminate();
            if (!dav.waitForFinished(5000))
                dav.kill();
        }
        if (plugins) {
            // The registry entry goes before the object, so no lookup can return a deleted store.
            MyStore::forget<PluginsStore>();
            plugins.reset();
        }
        if (store) {
            MyStore::forget<WebdavStore>();
            store.reset();
        }
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    // The served tree: media and other files over six folder levels below "music".
    void startServer()
    {
        root = files.path() + u"/dav"_s;
        // Counted from "music" as level one, "sub" is level two and "l5" level five, so z.mp3 is
        // the last file within reach and w.mp3 lies one level too deep. Counted from "l3", w.mp3
        // is on level four and within reach. notes.txt is there to be filtered out.
        for (const QString &f : {u"music/a.mp3"_s, u"music/b.flac"_s, u"music/notes.txt"_s, u"music/sub/c.mp3"_s,
                                 u"music/sub/l3/x.mp3"_s, u"music/sub/l3/l4/y.mp3"_s, u"music/sub/l3/l4/l5/z.mp3"_s,
                                 u"music/sub/l3/l4/l5/l6/w.mp3"_s, u"other/d.mp3"_s}) {
            QDir().mkpath(QFileInfo(root + u'/' + f).path());
            QFile out(root + u'/' + f);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(512, 'x'));
        }
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        // Frees the port number for rclone, which binds it next.
        probe.close();
        dav.setProcessChannelMode(QProcess::MergedChannels);
        dav.start(QStandardPaths::findExecutable(u"rclone"_s),
                  {u"serve"_s, u"webdav"_s, root, u"--addr"_s, u"127.0.0.1:%1"_s.arg(port), u"--user"_s, u"ada"_s, u"--pass"_s, u"pw"_s});
        ASSERT_TRUE(dav.waitForStarted(10000));
        // The process can be running before it listens, so tests must not begin until a connection
        // succeeds.
        ASSERT_TRUE(waitFor([&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(200);
        }, 20000));
        WebdavEntity_c w;
        w.id = 31;
        w.name = u"NAS"_s;
        w.link = u"http://127.0.0.1:%1/"_s.arg(port);
        w.username = u"ada"_s;
        w.passwd = u"pw"_s;
        store->entityCache.insert(w.id, w);
        // Only connection 31 goes into the user's list. Connection 32 is put in the cache alone,
        // so a binding can name it while the picker still has a single connection to choose from.
        store->set_list_my({w});
        // A connection whose server is not there.
        WebdavEntity_c gone = w;
        gone.id = 32;
        gone.link = u"http://127.0.0.1:9/"_s;
        store->entityCache.insert(gone.id, gone);
    }
    // Builds a binding of kind 20 with one {"path": ...} item for each path. The context is
    // optional so that a test can leave it out.
    static SongListenerBase_c binding(std::optional<JsonNode_c> context, const QStringList &paths)
    {
        QList<JsonNode_c> items;
        for (const QString &p : paths)
            items << JsonNode_c::object({{u"path"_s, p}});
        return SongListenerBase_c::make(20, std::move(context), items);
    }
    // The well-formed case: bindingOf(31, {"/other"}) has the context {"id":31} and one item with
    // the path "/other".
    static SongListenerBase_c bindingOf(qint64 id, const QStringList &paths)
    {
        return binding(JsonNode_c::object({{u"id"_s, id}}), paths);
    }
    // A missing list and an empty one both give no names, so tests that care about the difference
    // check the optional itself.
    static QStringList names(const std::optional<QList<SongEntity_c>> &songs)
    {
        QStringList out;
        if (songs)
            for (const SongEntity_c &s : *songs)
                out << s.name;
        return out;
    }
    static void drain()
    {
        // Several rounds, because handling one deferred delete or event can post another.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Pumps the event loop so that suspended coroutines and network replies can move on. The
    // condition is called many times, and once more after the loop, so it must bear repeating.
    static bool waitFor(const std::function<bool()> &done, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    static QWidget *overlayChild(const QString &name)
    {
        // Hidden widgets are passed over, so a popup that has been built but is not yet shown does
        // not count.
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }

    sonvia::test::DbRowHooks hooks;
    sonvia::test::TempDataDir files;
    QString root;
    QProcess dav;
    std::unique_ptr<WebdavStore> store;
    std::unique_ptr<PluginsStore> plugins;
    std::unique_ptr<QWidget> host;
};

// Level one gives a and b from "/music", then d from "/other"; level two gives c from "sub", and
// the next three give x, y and z. A depth-first walk would put d last, so the expected list also
// proves the order.
TEST_F(WebdavListenerTest, LoadsTheMediaBelowTheBoundFoldersBreadthFirstFiveLevelsDeep)
{
    auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
    const auto songs = runTask(bindingOf(31, {u"/music"_s, u"/other"_s}).loadSongs(cancel, true));
    ASSERT_TRUE(songs);
    // The bound folders in their order, then level by level; no text file; nothing from a sixth
    // level ("l6/w.mp3").
    EXPECT_EQ(names(songs), (QStringList{u"a"_s, u"b"_s, u"d"_s, u"c"_s, u"x"_s, u"y"_s, u"z"_s}));
    for (const SongEntity_c &s : *songs) {
        EXPECT_GE(s.sid, 1000000);
        // ASSERT stops the test here, since first() on an empty list is not allowed.
        ASSERT_EQ(s.audio.size(), 1);
        EXPECT_EQ(s.audio.first().type(), MySrcType_e::Webdav);
    }
    // Each source names the connection and the file's path.
    EXPECT_EQ(songs->first().audio.first().src, WebdavSrcInfo_c::create(u"/music/a.mp3"_s, 31).toString());
    // Index 3 is c, the first song of the second level, after a, b and d.
    EXPECT_EQ(songs->at(3).audio.first().src, WebdavSrcInfo_c::create(u"/music/sub/c.mp3"_s, 31).toString());
    // A finished load leaves the caller's cancel flag as it was.
    EXPECT_FALSE(cancel->value().value_or(false));
}

// Tells two outcomes apart: a malformed binding gives no list at all, while a well-formed one
// whose connection has no client gives a list with nothing in it.
TEST_F(WebdavListenerTest, MalformedBindingsGiveNoneAndAMissingClientAnEmptyList)
{
    auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
    struct Case
    {
        const char *what;
        SongListenerBase_c b;
    };
    // Each case breaks one thing and keeps the rest valid. The text id "31" names a connection
    // that does exist, so its refusal comes from the type and not from an unknown id.
    const QList<Case> none{
        {"no context", binding(std::nullopt, {u"/music"_s})},
        {"a text connection id", binding(JsonNode_c::object({{u"id"_s, u"31"_s}}), {u"/music"_s})},
        {"no items", SongListenerBase_c::make(20, JsonNode_c::object({{u"id"_s, 31}}), std::nullopt)},
        {"an empty item list", bindingOf(31, {})},
    };
    // EXPECT_FALSE looks at whether the optional holds a list, so an empty list would fail here.
    for (const Case &c : none)
        EXPECT_FALSE(runTask(c.b.loadSongs(cancel, false))) << c.what;

    // The connection has no client: the toast, and an empty list rather than a failure.
    const auto songs = runTask(bindingOf(32, {u"/music"_s}).loadSongs(cancel, false));
    ASSERT_TRUE(songs);
    EXPECT_TRUE(songs->isEmpty());
    EXPECT_TRUE(hooks.toasts.contains(u"webdav连接异常"_s)) << hooks.toasts.join(u'|').toStdString();

    // A sync cancelled before the load gives none.
    cancel->setValue(true);
    // "/other" does hold a song, so getting none can only come from the flag. The flag stays set,
    // which is why this check comes last.
    EXPECT_FALSE(runTask(bindingOf(31, {u"/other"_s}).loadSongs(cancel, false)));
}

TEST_F(WebdavListenerTest, TheOverlaysAbortCancelsTheSync)
{
    auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
    // The outer optional tells whether the coroutine has finished, the inner one whether it gave a
    // list. A single level could not tell "still running" from "cancelled".
    std::optional<std::optional<QList<SongEntity_c>>> got;
    // The coroutine reaches its captures through this closure, so the closure must outlive the
    // task. Being declared first, it is destroyed last.
    auto run = [&]() -> QCoro::Task<> {
        auto load = bindingOf(31, {u"/music"_s}).loadSongs(cancel, false);
        got = co_await std::move(load);
    };
    // The call runs up to the first suspension; from there the waits below drive it by pumping
    // events.
    auto task = run();
    QWidget *abort = nullptr;
    ASSERT_TRUE(waitFor([&] { return (abort = overlayChild(u"dirLoadingAbort"_s)) != nullptr; }));
    click(abort);
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_TRUE(cancel->value().value_or(false)) << "the abort is the sync's own cancel flag";
    // The load has ended with no list, rather than with the songs found before the abort.
    EXPECT_FALSE(*got);
}

// Checks both directions: the JSON the browser produces for a folder, and that a binding read back
// from that JSON loads the folder's song.
TEST_F(WebdavListenerTest, TheBrowserBindsAFolderOfItsConnection)
{
    auto ctrl = MyDirCtrl::make({});
    ctrl->initialize();
    // The first connection in the list is 31, the id expected in the binding's context.
    WebdavFolderList list(ctrl, store->list_my.first());
    const auto json = list.onCreateSongListener()(MyDirEntity_c::make(u"/other"_s, u"other"_s, MyDirType_e::Dir));
    ASSERT_TRUE(json);
    EXPECT_EQ(json->toJsonText(), u"{\"id\":20,\"contextData\":{\"id\":31},\"listData\":[{\"path\":\"/other\"}]}"_s);
    // The binding it makes loads that folder.
    const auto b = SongListenerBase_c::fromJson(*json);
    ASSERT_TRUE(b);
    EXPECT_EQ(names(runTask(b->loadSongs(std::make_shared<MyRxObj_c<bool>>(false), false))), QStringList{u"d"_s});
    ctrl->deleteCtrl();
}

// Starts from a playlist with one local song and one binding to "l3", syncs twice, then closes the
// sheet and checks the bindings it returns.
TEST_F(WebdavListenerTest, TheSyncSheetAddsTheBoundFoldersSongsToThePlaylist)
{
    auto playlist = std::make_shared<PlaylistEntity_c>();
    playlist->pid = 300;
    playlist->type = 101;
    auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
    playlist->setSongs(QList<SongEntity_c>{SongEntity_c(u"old"_s, QString(), {MySrc_c(u"/m/old.mp3"_s, info)}, 7)});
    playlist->song_listener = QList<JsonNode_c>{bindingOf(31, {u"/music/sub/l3"_s}).toJson()};
    // The controller starts with the playlist's songs and is checked beside it later, since a sync
    // has to update both.
    auto ctrl = MyListController<SongEntity_c>::make(playlist->song);
    std::optional<std::optional<QList<JsonNode_c>>> out;
    auto run = [&]() -> QCoro::Task<> {
        auto sheet = SongListenerSheet_c::showSongListenerManage(playlist, ctrl);
        out = co_await std::move(sheet);
    };
    auto task = run();
    ASSERT_TRUE(waitFor([] { return SongListenerSheet_c::openState() != nullptr; }));
    auto state = SongListenerSheet_c::openState();
    // Runs the sync directly and waits for it to end, so the texts below are final.
    runTask(state->onLoad());
    // Four levels from the bound folder: every song, "l6/w" too.
    EXPECT_EQ(state->tipOf(0), u"新增4首/共4首"_s);
    EXPECT_EQ(state->summary, u"•『去重』同步完成，共新增导入4首"_s);
    QStringList got;
    for (const SongEntity_c &s : playlist->song)
        got << s.name;
    // The four found songs keep the walk's order and go in front of "old", which makes five.
    EXPECT_EQ(got, (QStringList{u"x"_s, u"y"_s, u"z"_s, u"w"_s, u"old"_s})) << "new songs go first";
    EXPECT_EQ(ctrl->list.size(), 5);

    // A second sync finds nothing new.
    runTask(state->onLoad());
    // The walk still finds four songs, but all of them are in the playlist already: none is added
    // and the total stays at five.
    EXPECT_EQ(state->tipOf(0), u"新增0首/共4首"_s);
    EXPECT_EQ(playlist->song.size(), 5);

    // The WebDAV kind is offered with the plugin on.
    EXPECT_FALSE(SongListenerSync_c::offeredKinds().contains(20));
    // Both syncs above ran with the plugin off, so this flag decides which kinds are offered and
    // not whether an existing binding loads.
    plugins->enableWebdav = true;
    EXPECT_TRUE(SongListenerSync_c::offeredKinds().contains(20));

    MyPopup::closeTop();
    // Closing the sheet is what lets its coroutine finish, so the result arrives only after more
    // events have been handled.
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }));
    ASSERT_TRUE(*out);
    ASSERT_EQ((*out)->size(), 1);
    // The binding comes back exactly as it went in; syncing does not alter it.
    EXPECT_EQ((*out)->first().toJsonText(), u"{\"id\":20,\"contextData\":{\"id\":31},\"listData\":[{\"path\":\"/music/sub/l3\"}]}"_s);
}

// Walks the whole choice as a user would: the kind, the connection, the folder, then the confirm
// button. The add and sheet coroutines stay pending meanwhile and are awaited at the end.
TEST_F(WebdavListenerTest, TheSheetsWebdavChoiceOpensTheFolderPickerOfTheConnection)
{
    // Set before the kind choice opens, because the WebDAV row is looked up there by its title.
    plugins->enableWebdav = true;
    auto playlist = std::make_shared<PlaylistEntity_c>();
    // One binding is there from the start, so the list must grow from one to two and the place of
    // the new one can be checked.
    playlist->song_listener = QList<JsonNode_c>{JsonNode_c::object({{u"id"_s, 1}})};
    auto sheet = SongListenerSheet_c::showSongListenerManage(playlist, MyListController<SongEntity_c>::make());
    ASSERT_TRUE(waitFor([] { return SongListenerSheet_c::openState() != nullptr; }));
    auto state = SongListenerSheet_c::openState();
    auto add = state->onAddListener();
    // The kind choice "添加歌单音源": WebDAV folders.
    MySettingList *kinds = nullptr;
    // The popup and its list appear at different moments, so both are waited for, and kinds is set
    // as part of the condition.
    ASSERT_TRUE(waitFor([&] { return MyPopup::topModal() && (kinds = MyPopup::topModal()->findChild<MySettingList *>()) != nullptr; }));
    // The value -1 means no row was found; the ASSERT after the loop stops the test before it is
    // used as an index.
    int row = -1;
    for (int i = 0; i < kinds->rows.size(); ++i)
        if (kinds->rows[i].title == u"WebDAV-文件夹"_s)
            row = i;
    ASSERT_GE(row, 0);
    kinds->rows[row].onItemTap(kinds, kinds->rows[row], row);
    // The only connection opens at once; its root lists "music" and "other".
    WebdavFolderList *list = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Waits for the loaded listing and not just for the visible widget: two entries present
        // and the loading placeholders gone.
        list = qobject_cast<WebdavFolderList *>(overlayChild(u"webdavPickerList"_s));
        return list && list->dirCtrl()->list.size() == 2 && !list->dirCtrl()->isAllShimmer;
    }));
    // The position is assumed from the order of the listing, so the name is checked before the
    // folder is selected.
    const MyDirPtr other = list->dirCtrl()->list[1];
    ASSERT_EQ(other->name, u"other"_s);
    ASSERT_TRUE(list->dirOptions.onSelectDir);
    list->dirOptions.onSelectDir(other, 1);
    // Lets the selection take effect before the confirm button is looked for.
    drain();
    QWidget *ok = nullptr;
    ASSERT_TRUE(waitFor([&] { return (ok = overlayChild(u"pickerConfirm"_s)) != nullptr; }));
    auto *btn = qobject_cast<MyBtn *>(ok);
    ASSERT_TRUE(btn);
    // Calls the button's tap handler directly, without a mouse event.
    btn->painter.params.onTap();
    // The new binding goes first.
    ASSERT_TRUE(waitFor([&] { return state->listeners->list.size() == 2; }));
    const SongListenerBase_c made = state->listeners->list.first();
    EXPECT_EQ(made.toJson().toJsonText(), u"{\"id\":20,\"contextData\":{\"id\":31},\"listData\":[{\"path\":\"/other\"}]}"_s);
    EXPECT_EQ(made.getName(), u"『1』other"_s);
    // The add has to finish before the sheet under it is closed.
    runTask(std::move(add));
    MyPopup::closeTop();
    // With the sheet closed its task can end, and it returns both bindings: the one given at the
    // start and the new one.
    EXPECT_EQ(runTask(std::move(sheet))->size(), 2);
}

} // namespace
