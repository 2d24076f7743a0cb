// The automatic tasks of a playlist and of the favourites: the sheet of the kind Playlist, opened
// from a playlist's item menu (with the number of its tasks) and from the favourites' menu, saves
// the confirmed set with the list (a local list in the database, the favourites on a loopback
// server), keeps the sheet open when the save fails, and the lists take the new set; with renders
// of the sheet and the favourites' menu.

#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/i18n/snv_langs.h"
#include "core/net/snv_net_client.h"
#include "kit/buttons.h"
#include "kit/text_views.h"
#include "library/playlist_store.h"
#include "lists/lists_asks.h"
#include "lists/playlist_pick_sheets.h"
#include "plugins/list_task_sheet.h"
#include "plugins/script_entity.h"
#include "plugins/script_lists.h"
#include "support/maker_stub_updates.h"
#include "support/run_task.h"
#include "support/page_song_views.h"
#include "support/shell_page_fixture.h"
#include "support/stub_http_server.h"
#include "support/ui_events.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The fixture joins a PlaylistStore and a signed-in UserStore to a client that talks to the stub
// server, then gives popups a host widget to open on. The tests open a sheet, add a task and
// confirm through addAndConfirm, and afterwards compare what the store, the database and the
// recorded requests hold.
class ListTaskSheetTest : public ShellPageFixture
{
protected:
    ListTaskSheetTest() : ShellPageFixture(u"plugins"_s) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        store = std::make_unique<PlaylistStore>();
        // MyStore is handed a raw pointer while the unique_ptr keeps the ownership, so TearDown
        // has to forget the store before it resets it.
        MyStore::put(store.get());
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        // The user is copied, changed and announced with notify. The uid 12 is the one the
        // favourites carry in the tests below.
        UserDataEntity_c u = user->user.value();
        u.uid = 12;
        user->user.notify(u);
        user->isLogin.notify(true);
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(server.port()), QString());
        store->serverClient = net.get();
        server.on(u"/api/playlist/set/list"_s, [this](const StubRequest &) {
            // fetchAndSubOrdered returns the value before the subtraction. With failSaves at 1 the
            // first save sees 1 and gets 5000, the second sees 0 and gets 2000; later ones see
            // negative numbers and succeed as well.
            const int code = failSaves.fetchAndSubOrdered(1) > 0 ? 5000 : 2000;
            return StubResponse::json(makerEnvelope({code, "null"}));
        });
        installListTaskSheet();
        ListsAsks::enableScript.install([] { return true; });
        ListsAsks::scriptTaskCount.install([](const ScriptEntityBase_c *s) {
            // A null pointer or another kind of script entity makes the cast null and counts as no
            // tasks.
            const auto *own = dynamic_cast<const ScriptEntity_c *>(s);
            return own ? int(own->list.size()) : 0;
        });
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        // closeTop is repeated until it reports that nothing was closed. This and the drain run
        // while the host still exists, so popups waiting for deletion go before their root.
        while (MyPopup::closeTop()) {
        }
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        ListsAsks::showControlListScript.reset();
        ListsAsks::enableScript.reset();
        ListsAsks::scriptTaskCount.reset();
        store->serverClient = nullptr;
        // Each store leaves the registry before its owner frees it, so no lookup can meet a
        // dangling pointer.
        MyStore::forget<UserStore>();
        user.reset();
        MyStore::forget<PlaylistStore>();
        store.reset();
        ShellPageFixture::TearDown();
    }
    // DeferredDelete events are sent explicitly because processEvents alone does not deliver them
    // when no event loop is running. Several rounds are made since handling one event can post
    // another.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Runs events until the condition holds or the time is up. The condition is asked once more at
    // the end, so it must be repeatable, and a change made by the last pass still counts.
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
    // Looks in the topmost modal popup alone and gives null while none is open, which lets callers
    // poll it before the sheet exists.
    static QWidget *topChild(const QString &name)
    {
        QWidget *top = MyPopup::topModal();
        return top ? top->findChild<QWidget *>(name) : nullptr;
    }
    // Collects the texts of two widget kinds, one kind after the other, so the order does not
    // follow the screen and callers should test for membership.
    static QStringList topTexts()
    {
        QStringList out;
        if (QWidget *top = MyPopup::topModal()) {
            for (MyText *t : top->findChildren<MyText *>())
                out << t->text;
            for (MyTextInnerLine *t : top->findChildren<MyTextInnerLine *>())
                out << t->text;
        }
        return out;
    }
    // The smallest useful task: it has one Init condition and one work that sets the volume to 50.
    static ScriptItemPtr playlistTask()
    {
        return std::make_shared<ScriptItem_c>(
            ScriptType_e::Playlist,
            QList<ScriptConditionPtr>{std::make_shared<ScriptCondition_c>(ScriptConditionType_e::Init, JsonNode_c::object())},
            QList<ScriptWorkPtr>{std::make_shared<ScriptWork_c>(ScriptWorkType_e::SetVolume, JsonNode_c::object({{u"setVolume"_s, 50}}))});
    }
    // Adds a task to the open sheet and confirms it.
    static void addAndConfirm()
    {
        // The ASSERT macros return from this helper alone. After a failure here the calling test
        // goes on, and its own checks have to notice that nothing was saved.
        ScriptList *list = nullptr;
        // The cast gives null both while no sheet is open and while the child is missing, so the
        // wait covers the whole opening of the sheet.
        ASSERT_TRUE(waitFor([&] { return (list = qobject_cast<ScriptList *>(topChild(u"scriptList"_s))) != nullptr; }));
        list->typedController->list << playlistTask();
        list->typedController->update();
        drain();
        QWidget *ok = topChild(u"sheetConfirm"_s);
        ASSERT_TRUE(ok);
        click(ok);
        drain();
    }
    static int taskCount(const std::shared_ptr<ScriptEntityBase_c> &s) { return s ? int(ScriptEntity_c::of(s)->list.size()) : 0; }
    // Later matches overwrite earlier ones, so the newest save wins; without a save the result is
    // empty. The body is form encoded, hence the parse as a URL query and the full decoding back
    // to JSON text.
    QString lastScriptSent() const
    {
        QString script;
        for (const StubRequest &r : server.requests())
            if (r.path == u"/api/playlist/set/list"_s)
                script = QUrlQuery(QString::fromUtf8(r.body)).queryItemValue(u"script"_s, QUrl::FullyDecoded);
        return script;
    }

    // Members are destroyed in reverse order, so the server outlives the client that was given its
    // port.
    StubHttpServer server;
    QAtomicInt failSaves = 0;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<PlaylistStore> store;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<QWidget> host;
};

TEST_F(ListTaskSheetTest, ALocalPlaylistsTasksAreSavedInTheDatabaseFromItsItemMenu)
{
    PlaylistEntity_c made;
    made.name = u"夜跑"_s;
    ASSERT_TRUE(runTask(store->localDB_createList(made)));
    store->lists_local = runTask(store->localDB_getList());
    ASSERT_EQ(store->lists_local.size(), 1);
    const qint64 pid = store->lists_local.first().pid;

    auto ctrl = PlaylistListCtrl::make(store->lists_local);
    ctrl->initialize();
    // Builds a short-lived view over the shared controller and asks for the menu of row 0, so
    // every call reflects the controller's current list. The view is gone on return, which means
    // the row's tap below runs without it.
    auto rowsOf = [&](bool withScript) {
        PlayListsDetailOptions_c o;
        o.enable_itemScript = withScript;
        PlayListsDetail view(ctrl, o);
        const MyItemMenuAnswer_c answer = runTask(view.onItemMenuFun().fun(0, {}));
        return answer.rows.value_or(QList<MySettingListItemData_c>());
    };
    // Finds the row by its translated title; nullopt means the menu does not offer it.
    auto scriptRow = [](const QList<MySettingListItemData_c> &rows) -> std::optional<MySettingListItemData_c> {
        for (const MySettingListItemData_c &r : rows)
            if (r.title == SnvLangs::plugin_script())
                return r;
        return std::nullopt;
    };
    EXPECT_FALSE(scriptRow(rowsOf(false))) << "only lists that ask for it offer the tasks";
    const std::optional<MySettingListItemData_c> row = scriptRow(rowsOf(true));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->leaderSvgImg, u"work"_s);
    ASSERT_TRUE(row->onItemTap);
    row->onItemTap(nullptr, *row, 0);
    addAndConfirm();
    // The save goes on after the click has returned, so the controller's copy is polled first.
    // Once it holds the task, the store, the request count and the database can be compared
    // directly.
    ASSERT_TRUE(waitFor([&] { return taskCount(ctrl->list.first().script) == 1; }));
    EXPECT_EQ(taskCount(store->lists_local.first().script), 1) << "the store's own copy";
    EXPECT_EQ(server.requestCount(u"/api/playlist/set/list"_s), 0);

    // Stored with the list: a Playlist task.
    const QList<PlaylistEntity_c> stored = runTask(store->localDB_getList());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().pid, pid);
    ASSERT_TRUE(stored.first().script);
    const auto set = ScriptEntity_c::of(stored.first().script);
    ASSERT_EQ(set->list.size(), 1);
    EXPECT_EQ(set->list.first()->type, ScriptType_e::Playlist);

    // The menu now counts one task.
    const std::optional<MySettingListItemData_c> again = scriptRow(rowsOf(true));
    ASSERT_TRUE(again && again->normalAction);
    // The builder returns a widget without an owner here; the unique_ptr deletes it at the end of
    // the test.
    std::unique_ptr<QWidget> trailing(again->normalAction());
    QStringList shown;
    for (MyText *t : trailing->findChildren<MyText *>())
        shown << t->text;
    EXPECT_TRUE(shown.contains(u"1"_s)) << shown.join(u'|').toStdString();
    ctrl->deleteCtrl();
}

// Three passes over one list: a first confirm is refused, a second is accepted, and a reopened
// sheet is dismissed. The request count therefore goes 1, 2 and stays at 2.
TEST_F(ListTaskSheetTest, TheFavouritesSaveOnTheServerAndAFailedSaveKeepsTheSheetOpen)
{
    PlaylistEntity_c fav;
    fav.pid = 500;
    fav.uid = 12;
    fav.name = u"我喜欢"_s;
    store->set_list_favory(fav);
    // The favourites' menu offers the tasks.
    snvDetach(BuildPlaylistFavory::showMenu(), "test.favoryMenu");
    ASSERT_TRUE(waitFor([] { return topTexts().contains(SnvLangs::plugin_script()); })) << topTexts().join(u'|').toStdString();
    while (MyPopup::closeTop()) {
    }
    drain();

    failSaves = 1;
    // The outer optional is empty while the sheet is open. Once it has ended, the inner one holds
    // the saved list, or is empty after a dismissal.
    std::optional<std::optional<PlaylistEntity_c>> out;
    // The captures live in the lambda object and not in the coroutine frame, so run must stay
    // alive as long as the tasks started from it.
    auto run = [&]() -> QCoro::Task<> {
        auto sheet = ListTaskSheet_c::showPlaylistTasks(store->playlist_favory.value());
        out = co_await std::move(sheet);
    };
    auto task = run();
    addAndConfirm();
    auto *ok = qobject_cast<MyBtn *>(topChild(u"sheetConfirm"_s));
    ASSERT_TRUE(ok);
    // The request is counted when it reaches the server, before the reply has been handled.
    // Waiting for the button to stop loading as well makes sure the refusal has arrived.
    ASSERT_TRUE(waitFor([&] { return server.requestCount(u"/api/playlist/set/list"_s) == 1 && !ok->painter.params.isLoading->value().value_or(false); }));
    drain();
    EXPECT_FALSE(out) << "the refused save keeps the sheet open";
    EXPECT_EQ(taskCount(store->playlist_favory.value().script), 0);
    // The sheet still holds the task from before, so a second click is enough and the set must not
    // be added again.
    click(ok);
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }));
    ASSERT_TRUE(*out);
    EXPECT_EQ(taskCount((*out)->script), 1);
    EXPECT_EQ(taskCount(store->playlist_favory.value().script), 1);
    const QJsonDocument sent = QJsonDocument::fromJson(lastScriptSent().toUtf8());
    ASSERT_TRUE(sent.isObject()) << lastScriptSent().toStdString();
    // The task's Playlist type travels as the number 20.
    EXPECT_EQ(sent.object().value(u"list"_s).toArray().first().toObject().value(u"type"_s).toInt(), 20);

    // Dismissed: nothing is saved.
    out.reset();
    auto dismissed = run();
    ASSERT_TRUE(waitFor([] { return topChild(u"scriptList"_s) != nullptr; }));
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }));
    EXPECT_FALSE(*out);
    EXPECT_EQ(server.requestCount(u"/api/playlist/set/list"_s), 2);
}

TEST_F(ListTaskSheetTest, Renders)
{
    PlaylistEntity_c fav;
    fav.pid = 500;
    fav.uid = 12;
    // The favourites get a set with one task, so neither the sheet nor the count in the menu is
    // rendered empty.
    auto set = std::make_shared<ScriptEntity_c>();
    set->list << playlistTask();
    fav.script = set;
    store->set_list_favory(fav);
    // The sheet's task ends when the sheet closes, so it is started detached and the render does
    // not wait for it.
    renderPopupBoth(u"list_task_sheet"_s, [this] { snvDetach(ListTaskSheet_c::showPlaylistTasks(store->playlist_favory.value()), "test.sheet"); });
    renderPopupBoth(u"favory_menu_tasks"_s, [] { snvDetach(BuildPlaylistFavory::showMenu(), "test.menu"); });
}

} // namespace
