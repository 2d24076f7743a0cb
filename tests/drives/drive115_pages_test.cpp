// The 115 screens over the real user store and the loopback 115 stub: the folder browser's offset
// paging, filters, deletes, check-all, renames and folder bindings; the QR login sheet's poll
// (scan, confirm, expiry, failures, refresh) and the setting page's account block; the pickers'
// search; and renders of every page and sheet in both themes, narrow and wide.
#include "account/drive_token_renewal.h"
#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/net/snv_net_client.h"
#include "data/secret_store.h"
#include "data/src_type_table.h"
#include "drives/drive115/drive115_folder_list.h"
#include "drives/drive115/drive115_hosts.h"
#include "drives/drive115/drive115_list_page.h"
#include "drives/drive115/drive115_module.h"
#include "drives/drive115/drive115_plugin.h"
#include "drives/drive115/drive115_setting_page.h"
#include "drives/plugin_bottom_sheet.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "plugins/plugins_store.h"
#include "plugins/song_listener_sheet.h"
#include "shell/snv_route.h"
#include "support/db_fixture.h"
#include "support/db_row_hooks.h"
#include "support/drive115_stub.h"
#include "support/maker_server_stub.h"
#include "support/run_task.h"
#include "support/ui_events.h"
#include "support/shell_page_fixture.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

// SetUp() calls this itself, after the hooks are installed and before the stores are built.
void snvInstall_account();

namespace {

// Runs the 115 screens with real stores against two loopback servers, one for the account and one
// for the drive. SetUp() changes many process-wide settings, such as origins, hooks, stores and
// the poll interval, and TearDown() has to put each of them back.
class Drive115Pages : public ShellPageFixture
{
protected:
    Drive115Pages() : ShellPageFixture(u"drives"_s) {}
    // The order matters: the net client is in place before the user store is built, and the stores
    // are registered before a page can look them up.
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        // Secrets stay in memory, so a test run does not touch the system's own store.
        SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
        AppHooks_c::install(&hooks);
        snvInstall_account();
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, u"{}"_s, u"127.0.0.1"_s, maker.prefix(), maker.prefix(),
                                               maker.prefix() + u"/"_s);
        UserStore::setNetClient(net.get());
        // The uid 12 is the id that the record calls below use for ada.
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = u"lovelace_1815"_s});
        // The fixture owns the store and MyStore is handed the bare pointer, so TearDown() must
        // call forget() before it releases the object.
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        plugins.reset(PluginsStore::buildInstance());
        MyStore::put(plugins.get());
        runTask(plugins->initDo());
        ASSERT_TRUE(Drive115Hosts_c::setAllOrigins(d115.origin()));
        Drive115Hosts_c::setClientId(d115.clientId);
        UserDriveAsks::drive115Refresh.install([](QString refresh) { return Drive115Plugin_c::refreshAccessToken(std::move(refresh)); });
        Drive115Plugin_c::to().clearUserInfo();
        // Polls run every 50 milliseconds here. TearDown() sets the interval back to 2000, because
        // it is shared by the whole process.
        Drive115QrLogin_c::pollInterval() = std::chrono::milliseconds(50);
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        // Popups are shown inside this widget, so it must exist and be visible before a test opens
        // a sheet.
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    // Takes things down from the outside in: popups, replies under way, the host, the 115
    // settings, the database work, then the stores and last the net client and hooks.
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        // Requests still on their way (account reads, polls after a sheet closed) end first: a
        // reply must not outlive the HTTP client that sent it.
        QElapsedTimer settle;
        settle.start();
        // This runs the event loop for a fixed 600 milliseconds, because there is no single
        // condition that shows that all replies have arrived.
        while (settle.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        drain();
        // The root is cleared before the widget is deleted, so the popup manager is not left with
        // a pointer to a dead widget.
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        Drive115QrLogin_c::pollInterval() = std::chrono::milliseconds(2000);
        UserDriveAsks::drive115Refresh.reset();
        Drive115Plugin_c::to().clearUserInfo();
        Drive115Hosts_c::setAllOrigins(QString());
        Drive115Hosts_c::setClientId(QString());
        drain();
        // Pending database work is finished while the stores still exist.
        TempDatabase::settle();
        MyStore::forget<PluginsStore>();
        plugins.reset();
        MyStore::forget<UserStore>();
        user.reset();
        UserStore::setNetClient(nullptr);
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    void signIn()
    {
        ASSERT_TRUE(runTask(user->signIn(u"lovelace_1815"_s, std::nullopt, u"ada"_s)));
        ASSERT_TRUE(waitFor([this] { return user->isLogin.value(); }));
    }
    // The token is written into the server's record first, and getUserInfo() then brings it into
    // the store. Writing it on the server alone would not change what the pages see.
    void signInBound()
    {
        signIn();
        maker.setRecordKey(12, u"token_115drive"_s,
                           Drive115Token_c{u"115-at-old"_s, u"115-rt-old"_s, QDateTime::currentSecsSinceEpoch() + 3600}.toJson().toJsonText());
        ASSERT_TRUE(runTask(user->getUserInfo(false, std::nullopt, false)));
        ASSERT_TRUE(user->user.value().token_115drive);
    }
    // processEvents() does not by itself run deferred deletions posted at this level, so they are
    // sent explicitly. Several rounds are needed because deleting an object or handling an event
    // can post new ones.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Runs the event loop until the condition holds or the time is up, then tests it once more for
    // the result. The condition is called many times, so it must bear being repeated.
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
    // Looks the list up again in each round, since the page may not have built it yet. It is ready
    // once a folder is open and the placeholder rows are gone. On a timeout the result may be
    // null, which callers check.
    static Drive115FolderList *readyList(QWidget *page)
    {
        Drive115FolderList *l = nullptr;
        waitFor([&] {
            l = page->findChild<Drive115FolderList *>(u"drive115FolderList"_s);
            return l && !l->folderStack.isEmpty() && !l->dirCtrl()->isAllShimmer;
        });
        return l;
    }
    void addSongs(int n, const QString &parent = u"0"_s)
    {
        for (int i = 0; i < n; ++i)
            d115.addFile({.name = u"歌曲%1.mp3"_s.arg(i, 3, 10, QLatin1Char('0')), .bytes = "x", .parent = parent});
    }
    // Text is drawn by two unrelated widget classes, so both are collected. The result is in no
    // useful order, and tests only ask whether it contains a text.
    static QStringList texts(QWidget *w)
    {
        QStringList out;
        for (MyText *t : w->findChildren<MyText *>())
            out << t->text;
        for (MyTextInnerLine *t : w->findChildren<MyTextInnerLine *>())
            out << t->text;
        return out;
    }

    // Members are destroyed from the bottom up, so the stores go before the net client they use,
    // and the client goes before the stubs that answer it.
    DbRowHooks hooks;
    MakerServerStub maker;
    Drive115Stub d115;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<PluginsStore> plugins;
    std::unique_ptr<QWidget> host;
};

} // namespace

TEST_F(Drive115Pages, BrowserPagesThroughAFolderByOffset)
{
    signInBound();
    d115.addFile({.name = u"专辑"_s, .folder = true});
    // With the folder this makes 250 rows. The text file does not count as long as the listing
    // asks for type 3.
    addSongs(249);
    d115.addFile({.name = u"说明.txt"_s, .bytes = "t"});
    std::unique_ptr<QWidget> page(Drive115ListPage::build());
    page->show();
    Drive115FolderList *list = readyList(page.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(MyDirList::defFolderPathBuilder(list->folderStack), u"根目录/"_s);
    EXPECT_EQ(list->folderStack.first()->path, u"0"_s);
    EXPECT_EQ(list->dirCtrl()->list.size(), 20);
    EXPECT_EQ(list->dirCtrl()->list.first()->name, u"专辑"_s);
    EXPECT_EQ(list->getItemInfoCross(list->dirCtrl()->list.first()), QString());
    // The next offset is kept in the controller under the folder's path, here "0" for the root.
    EXPECT_EQ(Drive115FolderList::getControllerPageOffset(list->dirCtrl(), u"0"_s), 20);
    EXPECT_EQ(d115.lastParams(u"/open/ufile/files"_s).value(u"type"_s), u"3"_s);
    EXPECT_EQ(d115.lastParams(u"/open/ufile/files"_s).value(u"limit"_s), u"20"_s);

    // The first page has 20 rows and later ones 100, so the list grows from 20 to 120, 220 and
    // finally 250. The last request brings 30 rows and reports noMore.
    EXPECT_EQ(runTask(list->loadMore()), MyRefreshResult_e::success);
    EXPECT_EQ(list->dirCtrl()->list.size(), 120);
    EXPECT_EQ(d115.lastParams(u"/open/ufile/files"_s).value(u"limit"_s), u"100"_s);
    EXPECT_EQ(runTask(list->loadMore()), MyRefreshResult_e::success);
    EXPECT_EQ(list->dirCtrl()->list.size(), 220);
    EXPECT_EQ(runTask(list->loadMore()), MyRefreshResult_e::noMore);
    EXPECT_EQ(list->dirCtrl()->list.size(), 250);
    // The stored -1 marks a folder read to its end, which the calls below rely on to send nothing.
    EXPECT_EQ(Drive115FolderList::getControllerPageOffset(list->dirCtrl(), u"0"_s), -1);
    // At the end nothing more is asked.
    const int before = d115.count(u"/open/ufile/files"_s);
    EXPECT_EQ(runTask(list->loadMore()), MyRefreshResult_e::noMore);
    // Loading at offset -1 and loading the whole folder both report success here, although neither
    // sends a request.
    EXPECT_TRUE(runTask(Drive115FolderList::cLoadDir(list->dirCtrl(), list->folderStack.first(), -1)));
    EXPECT_TRUE(runTask(Drive115FolderList::cLoadDirAll(list->dirCtrl(), list->folderStack.first(), false, {}, false)));
    EXPECT_EQ(d115.count(u"/open/ufile/files"_s), before);
    ASSERT_TRUE(list->folderStack.first()->songs);
    // The folder node also keeps its songs in a list of their own: 250 rows less the one folder.
    EXPECT_EQ(list->folderStack.first()->songs->size(), 249);

    // Every file shown: no type asked.
    plugins->setDrive115ShowAllFile(true);
    EXPECT_FALSE(Drive115FolderList::typeFilter());
    // Loading the folder again starts from the top, so the -1 left by the earlier paging is
    // replaced by 20.
    ASSERT_TRUE(runTask(list->loadDir(list->folderStack.first())));
    EXPECT_FALSE(d115.lastParams(u"/open/ufile/files"_s).contains(u"type"_s));
    EXPECT_EQ(Drive115FolderList::getControllerPageOffset(list->dirCtrl(), u"0"_s), 20);
    plugins->setDrive115ShowAllFile(false);
}

// A failed first page must stay distinct from a folder read to its end: no offset is stored, where
// -1 would stop later loads.
TEST_F(Drive115Pages, AFailedFirstPageLeavesNoOffset)
{
    signInBound();
    addSongs(3);
    auto ctrl = MyDirCtrl::make({});
    auto root = Drive115FolderList::createRootEntity();
    d115.failNext(u"/open/ufile/files"_s, 500, R"({"state":false,"message":"系统繁忙"})");
    hooks.toasts.clear();
    EXPECT_FALSE(runTask(Drive115FolderList::cLoadDir(ctrl, root)));
    EXPECT_FALSE(Drive115FolderList::getControllerPageOffset(ctrl, u"0"_s));
    // The list of children exists but is empty, so a view can show it without a null check.
    EXPECT_TRUE(root->children->isEmpty());
    EXPECT_TRUE(hooks.toasts.contains(u"『115』系统繁忙"_s)) << hooks.toasts.join(u',').toStdString();
    d115.failNext(u"/open/ufile/files"_s, 500, R"({"state":false})");
    // Loading the whole folder also fails when its first page fails, instead of passing an empty
    // list off as complete.
    EXPECT_FALSE(runTask(Drive115FolderList::cLoadDirAll(ctrl, root, false, {}, false)));
}

// Runs the row actions on a root with one folder and five songs. The folder comes first, so rows 1
// to 5 are the songs.
TEST_F(Drive115Pages, DeletesRowsChecksAllRenamesAndBindsFolders)
{
    signInBound();
    const QString folder = d115.addFile({.name = u"合集"_s, .folder = true});
    addSongs(5);
    addSongs(130, folder);
    std::unique_ptr<QWidget> page(Drive115ListPage::build());
    page->show();
    Drive115FolderList *list = readyList(page.get());
    ASSERT_TRUE(list);
    const QString row1 = list->dirCtrl()->list[1]->path;
    const QString row3 = list->dirCtrl()->list[3]->path;
    EXPECT_EQ(runTask(list->removeAt({1, 3})), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(d115.count(u"/open/ufile/delete"_s), 1);
    // Both rows go in one request, from the higher index to the lower. Working from the back keeps
    // index 1 on the same row once row 3 is taken out.
    EXPECT_EQ(d115.lastParams(u"/open/ufile/delete"_s).value(u"file_ids"_s), row3 + u',' + row1);
    EXPECT_EQ(d115.lastParams(u"/open/ufile/delete"_s).value(u"parent_id"_s), u"0"_s);
    QStringList left;
    for (const MyDirPtr &n : list->dirCtrl()->list)
        left << n->path;
    EXPECT_EQ(left.size(), 4);
    EXPECT_FALSE(left.contains(row1));
    EXPECT_FALSE(left.contains(row3));
    // A refused delete removes nothing.
    d115.failNext(u"/open/ufile/delete"_s, 200, R"({"state":false,"message":"删除失败"})");
    // The result is SaveAndUpdate even when the drive refuses, so the refusal shows in the list,
    // which keeps its 4 rows.
    EXPECT_EQ(runTask(list->removeAt({0})), MyListCtrlBehavior_e::SaveAndUpdate);
    EXPECT_EQ(list->dirCtrl()->list.size(), 4);

    // Binding a folder to a playlist.
    const MyDirPtr f = list->dirCtrl()->list.first();
    // onCreateSongListener() returns a function, which is then called with the chosen folder.
    const auto json = list->onCreateSongListener()(f);
    ASSERT_TRUE(json);
    // The exact text matters, because this is what gets stored: kind 40 and the file_id and name
    // keys are what the binding loader reads back.
    EXPECT_EQ(json->toJsonText(), u"{\"id\":40,\"listData\":[{\"file_id\":\"%1\",\"name\":\"合集\"}]}"_s.arg(folder));

    // Check-all loads the whole open folder first; on a fully checked list it only clears.
    list->ensureInit();
    // The handler takes the row, its present name and the new name, and the request carries the
    // new one.
    ASSERT_TRUE(runTask(list->use_onItemRenameTap.fun(f, f->name, u"合集2"_s)));
    EXPECT_EQ(d115.lastParams(u"/open/ufile/update"_s).value(u"file_name"_s), u"合集2"_s);
    hooks.toasts.clear();
    const int updates = d115.count(u"/open/ufile/update"_s);
    // A name with a slash and the name ".." are refused before anything is sent. The request
    // counts stay as they were and each refusal raises one toast.
    EXPECT_FALSE(runTask(list->use_onItemRenameTap.fun(f, f->name, u"a/b"_s)));
    EXPECT_FALSE(runTask(list->use_onCreateDirTap.fun(u".."_s)));
    EXPECT_EQ(d115.count(u"/open/ufile/update"_s), updates);
    EXPECT_EQ(d115.count(u"/open/folder/add"_s), 0);
    EXPECT_EQ(hooks.toasts.size(), 2);
    EXPECT_TRUE(runTask(list->use_onCreateDirTap.fun(u"新的"_s)));
    // A new folder is created in the one that is open, here the root with id "0".
    EXPECT_EQ(d115.lastParams(u"/open/folder/add"_s).value(u"pid"_s), u"0"_s);

    // A whole folder, page after page of 100, and the songs below chosen folders.
    const auto songs = runTask(Drive115FolderList::cLoadAllInnerDir(list->dirCtrl(), {f}));
    ASSERT_TRUE(songs.first);
    // Page one brings 100 songs and page two the other 30, so this also shows that reading goes on
    // past the first page.
    EXPECT_EQ(songs.first->size(), 130);
    EXPECT_FALSE(songs.second);

    auto ctrl = list->dirCtrl();
    ctrl->checkAll();
    ASSERT_EQ(ctrl->checkIndexList.size(), ctrl->list.size());
    const int lists = d115.count(u"/open/ufile/files"_s);
    // onCheckAllTapFun() returns the action, hence the second pair of brackets. As all rows are
    // checked, it clears them without another listing request.
    list->onCheckAllTapFun()();
    EXPECT_TRUE(ctrl->checkIndexList.isEmpty());
    EXPECT_EQ(d115.count(u"/open/ufile/files"_s), lists);
}

// Covers two searches: runSearch(), which fills a given controller, and the picker's own search,
// which can also go back to the folder's rows.
TEST_F(Drive115Pages, SearchSheetSearchesTheDrive)
{
    signInBound();
    addSongs(4);
    d115.addFile({.name = u"歌曲说明.txt"_s, .bytes = "t"});
    auto ctrl = MyDirCtrl::make({});
    auto folder = Drive115FolderList::createRootEntity();
    runTask(Drive115FolderList::runSearch(ctrl, folder, u"歌曲00\""_s));
    // The quotation mark arrives unchanged, so the text is neither trimmed nor stripped on its
    // way.
    EXPECT_EQ(d115.lastParams(u"/open/ufile/search"_s).value(u"search_value"_s), u"歌曲00\""_s);
    EXPECT_EQ(d115.lastParams(u"/open/ufile/search"_s).value(u"type"_s), u"3"_s);
    runTask(Drive115FolderList::runSearch(ctrl, folder, u"歌曲"_s));
    // Five names contain 歌曲, but the text file is left out by type 3.
    EXPECT_EQ(ctrl->list.size(), 4);
    EXPECT_EQ(d115.lastParams(u"/open/ufile/search"_s).value(u"limit"_s), u"100"_s);
    // Here an empty search clears the list. The picker below treats it differently.
    runTask(Drive115FolderList::runSearch(ctrl, folder, QString()));
    EXPECT_TRUE(ctrl->list.isEmpty());
    // A failed search shows an empty list.
    runTask(Drive115FolderList::runSearch(ctrl, folder, u"歌曲"_s));
    // The search just before has filled the list again, so the empty list afterwards is due to
    // this failure.
    d115.failNext(u"/open/ufile/search"_s, 500, "{}");
    runTask(Drive115FolderList::runSearch(ctrl, folder, u"歌曲"_s));
    EXPECT_TRUE(ctrl->list.isEmpty());

    // The picker's search sends the text as typed and marks its rows.
    MyDirList::PickerArgs_c args = PluginBottomSheet::drive115PickerArgs(u"歌曲"_s);
    EXPECT_EQ(args.title, u"『115云盘』选择歌曲"_s);
    MyDirList *browser = args.listBuilder(MyDirList::PickerHooks_c{});
    // No sheet takes over the browser in this test, so it is owned here, and its controller is
    // disposed of at the end.
    std::unique_ptr<MyDirList> owner(browser);
    *args.holder = browser;
    browser->show();
    ASSERT_TRUE(runTask(Drive115FolderList::cInitDo(args.ctrl, args.holder, Drive115FolderList::createRootEntity())));
    EXPECT_EQ(args.ctrl->list.size(), 4);
    runTask(args.search(u"歌曲001"_s));
    // The flag tells search results from the folder's own rows.
    EXPECT_EQ(args.ctrl->getCtxVal<bool>(u"isCrudeList"_s), false);
    EXPECT_EQ(args.ctrl->list.size(), 1);
    // An empty text brings the folder's own 4 rows back and sets the flag again.
    runTask(args.search(QString()));
    EXPECT_EQ(args.ctrl->getCtxVal<bool>(u"isCrudeList"_s), true);
    EXPECT_EQ(args.ctrl->list.size(), 4);
    args.ctrl->deleteCtrl();
}

// Drives the login by calling pass() by hand, one poll at a time, so each state can be checked
// without waiting for a timer. pass() returns true once the login is finished and false while it
// has to go on.
TEST_F(Drive115Pages, QrLoginPollsUntilTheTokenIsBound)
{
    signIn();
    auto *login = new Drive115QrLogin_c;
    std::unique_ptr<Drive115QrLogin_c> owner(login);
    // The sheet reports through two callbacks, and counting them shows that each runs exactly once
    // for a successful login.
    int closed = 0, bound = 0;
    login->closeSheet = [&closed] { ++closed; };
    login->onBound = [&bound] { ++bound; };
    EXPECT_EQ(login->state, _QrcodeState_e::LoadingQrcode);
    EXPECT_FALSE(runTask(login->pass())); // nothing while the code loads

    runTask(login->createQrcode());
    EXPECT_EQ(login->state, _QrcodeState_e::WaitScan);
    EXPECT_EQ(login->uid, u"uid-1"_s);
    EXPECT_EQ(login->qrText, u"https://115.com/scan/dg-uid-1"_s);
    EXPECT_EQ(login->statusText, u"请打开115客户端扫码绑定账号"_s);

    // Expired: "二维码已失效" and the refresh button's state; a refresh shows a new code.
    d115.scriptQr({{0, 1}});
    runTask(login->pass());
    EXPECT_EQ(login->state, _QrcodeState_e::WaitGetQrCode);
    EXPECT_EQ(login->statusText, u"二维码已失效"_s);
    EXPECT_TRUE(login->qrText.isEmpty());
    // The id is dropped with the expired code, so there is nothing left to poll until a refresh
    // brings a new one.
    EXPECT_FALSE(login->uid);
    runTask(login->reloadQrcode());
    EXPECT_EQ(login->uid, u"uid-2"_s);
    EXPECT_EQ(login->state, _QrcodeState_e::WaitScan);

    // Eight failed polls in a row: "请刷新二维码" on the next pass.
    for (int i = 0; i < 8; ++i) {
        // A failed poll leaves the state alone and only raises the counter. The code stays on
        // screen through eight failures and is given up on the ninth pass.
        d115.failNext(u"/get/status/"_s, 502, "{}");
        runTask(login->pass());
        EXPECT_EQ(login->state, _QrcodeState_e::WaitScan);
    }
    EXPECT_EQ(login->failedPolls, 8);
    runTask(login->pass());
    EXPECT_EQ(login->statusText, u"请刷新二维码"_s);
    EXPECT_EQ(login->state, _QrcodeState_e::WaitGetQrCode);
    runTask(login->reloadQrcode());
    // The refresh starts the count again; otherwise the new code would be given up at once.
    EXPECT_EQ(login->failedPolls, 0);

    // Scan, confirm: bound, the token on the account, the sheet closed.
    d115.scriptQr({{1, -1}, {1, 1}, {1, 2}});
    // The three scripted answers are not scanned, scanned and confirmed. The first changes
    // nothing, and the second asks for the confirmation on the phone.
    EXPECT_FALSE(runTask(login->pass()));
    EXPECT_EQ(login->state, _QrcodeState_e::WaitScan);
    EXPECT_FALSE(runTask(login->pass()));
    EXPECT_EQ(login->state, _QrcodeState_e::WaitConfirm);
    EXPECT_EQ(login->statusText, u"请在115客户端确认登录"_s);
    // This one pass also exchanges the code, stores the token on the account and calls both
    // callbacks before it returns.
    EXPECT_TRUE(runTask(login->pass()));
    EXPECT_EQ(login->state, _QrcodeState_e::Finish);
    EXPECT_EQ(login->statusText, u"已确认，正在绑定账号..."_s);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(bound, 1);
    const auto token = Drive115Token_c::fromJsonStr(maker.record(12).value(u"token_115drive"_s).toString());
    ASSERT_TRUE(token);
    EXPECT_EQ(token->accessToken, u"115-at-1"_s);
    // The token must be in the local store as well as in the server's record read above, since the
    // pages go by the store.
    ASSERT_TRUE(user->user.value().token_115drive);

    // A failed exchange: its tip, no token stored, the sheet closes.
    auto *next = new Drive115QrLogin_c;
    std::unique_ptr<Drive115QrLogin_c> keep(next);
    next->closeSheet = [&closed] { ++closed; };
    runTask(next->createQrcode());
    d115.scriptQr({{1, 2}});
    d115.failNext(u"/open/deviceCodeToToken"_s, 200, R"({"state":0,"message":"授权失败"})");
    hooks.toasts.clear();
    runTask(next->pass());
    EXPECT_EQ(next->state, _QrcodeState_e::Finish);
    // The order shows who speaks: first the client with the drive's message, then the sheet with
    // its own result.
    EXPECT_EQ(hooks.toasts, (QStringList{u"『115』授权失败"_s, u"115账号绑定失败"_s}));
    // The counter is shared with the first login, so 2 means this sheet closed once too, in spite
    // of the failure.
    EXPECT_EQ(closed, 2);

    // A failed code request: "二维码加载失败" and the refresh button.
    auto *failing = new Drive115QrLogin_c;
    std::unique_ptr<Drive115QrLogin_c> keep2(failing);
    d115.failNext(u"/open/authDeviceCode"_s, 500, R"({"state":0})");
    // Without a code there is nothing to scan, so the state goes straight to the one that offers a
    // refresh.
    runTask(failing->createQrcode());
    EXPECT_EQ(failing->statusText, u"二维码加载失败"_s);
    EXPECT_EQ(failing->state, _QrcodeState_e::WaitGetQrCode);
}

TEST_F(Drive115Pages, SettingPageBindsThroughTheSheetAndShowsTheAccount)
{
    signIn();
    std::unique_ptr<QWidget> page(Drive115SettingPage::build());
    page->resize(540, 960);
    page->show();
    // The page is built as a plain widget, and of() finds the object behind it that holds the
    // state.
    Drive115SettingPage *state = Drive115SettingPage::of(page.get());
    ASSERT_TRUE(state);
    // The page finds out about the account asynchronously, so its text has to be waited for.
    EXPECT_TRUE(waitFor([&] { return texts(page.get()).contains(u"• 未绑定云盘账号"_s); }));
    EXPECT_TRUE(page->findChild<QWidget *>(u"drive115BindBtn"_s));
    EXPECT_TRUE(hooks.toasts.isEmpty()) << hooks.toasts.join(u',').toStdString();

    // Closing the sheet while it waits for a scan stops the poll.
    d115.scriptQr({{1, -1}});
    // showQrcode() does not end until the sheet closes, so it is started on its own. Waiting for
    // it here would keep the test from ever reaching the close button.
    snvDetach(state->showQrcode(), "test.qr");
    ASSERT_TRUE(waitFor([] { return MyPopup::topModal() && MyPopup::topModal()->findChild<QWidget *>(u"drive115QrImage"_s); }));
    // At least one poll must have gone out before the sheet is closed, or the check that polling
    // stops would prove nothing.
    ASSERT_TRUE(waitFor([&] { return d115.count(u"/get/status/"_s) > 0; }));
    // The sheet keeps its close button: it is the only way out.
    QWidget *closeBtn = MyPopup::topModal()->findChild<QWidget *>(u"closeSheet"_s);
    ASSERT_TRUE(closeBtn);
    sonvia::test::click(closeBtn);
    ASSERT_TRUE(waitFor([&] { return !state->qrOpen; }));
    const int polls = d115.count(u"/get/status/"_s);
    QElapsedTimer t;
    t.start();
    // 300 milliseconds are room for about six polls at the test's interval. One more is allowed,
    // for a poll that was already under way when the sheet closed.
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_LE(d115.count(u"/get/status/"_s), polls + 1);

    // The file-list button's check without a bound account: the toast only.
    hooks.toasts.clear();
    EXPECT_FALSE(runTask(Drive115Plugin_c::to().isAllowLoad(false)));
    EXPECT_EQ(hooks.toasts, QStringList{u"请先绑定115云盘账号"_s});
    // With the route turned off no sheet may open, so the count of popups has to be zero.
    EXPECT_EQ(MyPopup::modalCount(), 0);

    // A full login: scan, confirm; the sheet closes and the account shows.
    d115.scriptQr({{1, -1}, {1, 1}, {1, 2}});
    snvDetach(state->showQrcode(), "test.qr");
    // This takes three polls, the exchange and the account update, hence the longer limit of 15
    // seconds.
    ASSERT_TRUE(waitFor([&] { return user->user.value().token_115drive.has_value(); }, 15000));
    ASSERT_TRUE(waitFor([&] { return !state->qrOpen && MyPopup::modalCount() == 0; }));
    // The sheet closing and the account being shown are separate steps: the page still has to read
    // the drive's account afterwards.
    ASSERT_TRUE(waitFor([&] { return state->userInfo && !state->loading; }));
    EXPECT_TRUE(waitFor([&] { return texts(page.get()).contains(u"115用户"_s); }));
    EXPECT_TRUE(texts(page.get()).contains(u"『年费VIP』\n已用1.2GB/共2TB"_s)) << texts(page.get()).join(u'|').toStdString();
    EXPECT_TRUE(page->findChild<QWidget *>(u"drive115UnbindBtn"_s));
    EXPECT_TRUE(page->findChild<QWidget *>(u"drive115RebindBtn"_s));

    // Unbinding stores an empty token and shows the unbound block again.
    runTask(state->unbind());
    EXPECT_FALSE(user->user.value().token_115drive);
    EXPECT_TRUE(waitFor([&] { return texts(page.get()).contains(u"• 未绑定云盘账号"_s); }));
    EXPECT_TRUE(page->findChild<QWidget *>(u"drive115BindBtn"_s));
}

// A bound token whose account cannot be read is a third state beside bound and unbound. The page
// says so in its text without a toast, and still offers to unbind.
TEST_F(Drive115Pages, AccountBlockWhenTheAccountCannotBeRead)
{
    signInBound();
    d115.failNext(u"/open/user/info"_s, 500, R"({"state":0})");
    std::unique_ptr<QWidget> page(Drive115SettingPage::build());
    page->show();
    EXPECT_TRUE(waitFor([&] { return texts(page.get()).contains(u"• 云盘账号信息获取失败"_s); }));
    EXPECT_TRUE(page->findChild<QWidget *>(u"drive115UnbindBtn"_s));
    EXPECT_TRUE(hooks.toasts.isEmpty()) << hooks.toasts.join(u',').toStdString();
}

// The order follows the account's state: the unbound page and the login sheets come first, and
// signInBound() then adds the token for the rest.
TEST_F(Drive115Pages, Renders)
{
    signIn();
    renderBoth(u"drive115_setting_unbound"_s, [] {
        QWidget *page = Drive115SettingPage::build();
        // The page is drawn only after loading has ended, so the picture does not depend on
        // timing.
        waitFor([page] { auto *s = Drive115SettingPage::of(page); return s && !s->loading; });
        return page;
    });
    d115.scriptQr({{1, -1}});
    // This object lives outside the builders because the detached login goes on using it after a
    // builder has returned.
    auto qrState = std::make_unique<Drive115SettingPage>();
    renderPopupBoth(u"drive115_qr_sheet"_s, [&qrState] {
        snvDetach(qrState->showQrcode(), "test.qr");
        waitFor([] { return MyPopup::topModal() && MyPopup::topModal()->findChild<QWidget *>(u"drive115QrImage"_s); });
    });
    renderPopupBoth(u"drive115_qr_refresh"_s, [this, &qrState] {
        // The failure is set inside the builder, so each call of the builder gets a failure of its
        // own. failNext() covers one answer only.
        d115.failNext(u"/open/authDeviceCode"_s, 500, R"({"state":0,"message":"服务繁忙"})");
        snvDetach(qrState->showQrcode(), "test.qr");
        waitFor([] { return MyPopup::topModal() && MyPopup::topModal()->findChild<QWidget *>(u"drive115QrRefresh"_s); });
    });

    signInBound();
    d115.addFile({.name = u"专辑"_s, .folder = true});
    addSongs(8);
    renderBoth(u"drive115_setting_bound"_s, [] {
        QWidget *page = Drive115SettingPage::build();
        waitFor([page] { auto *s = Drive115SettingPage::of(page); return s && s->userInfo && !s->loading; });
        return page;
    });
    renderBoth(u"drive115_list"_s, [] {
        QWidget *page = Drive115ListPage::build();
        readyList(page);
        return page;
    });
    renderPopupBoth(u"drive115_song_picker"_s, [] {
        MyDirList::PickerArgs_c args = PluginBottomSheet::drive115PickerArgs(u"歌曲"_s);
        // The holder and the controller are copied out first, because both are still needed after
        // the arguments have been passed to the sheet.
        auto holder = args.holder;
        auto ctrl = args.ctrl;
        snvDetach(MyDirList::showSelectSongsSimple(args), "test.songs");
        snvDetach(Drive115FolderList::cInitDo(ctrl, holder, Drive115FolderList::createRootEntity()), "test.pickerInit");
        // The holder stays empty until the sheet has built its list, so both are checked: that
        // there is a list, and that it has opened a folder.
        waitFor([holder] { return *holder && !(*holder)->folderStack.isEmpty(); });
    });
}

// Calls the real installer with settings from the environment and then looks at each place it
// should have filled.
TEST_F(Drive115Pages, InstallWiresTheRunningProgram)
{
    // Addresses: https origins, or http on loopback only; the environment sets all three.
    EXPECT_FALSE(Drive115Hosts_c::setAllOrigins(u"http://10.1.2.3:8080"_s));
    // An origin with a path and one with another scheme are refused. The check below shows that a
    // refused value leaves the old address in place.
    EXPECT_FALSE(Drive115Hosts_c::setApiOrigin(u"https://x.example/path"_s));
    EXPECT_FALSE(Drive115Hosts_c::setApiOrigin(u"ftp://x.example"_s));
    EXPECT_EQ(Drive115Hosts_c::apiOrigin(), d115.origin());
    qputenv("SONVIA_DRIVE115_API_ORIGIN", "https://proxy.example:8443");
    qputenv("SONVIA_DRIVE115_CLIENT_ID", "other-client");
    // The fixture has already installed this hook, so it is removed first. Otherwise the later
    // check would pass without the installer doing anything.
    UserDriveAsks::drive115Refresh.reset();
    installDrive115();
    // The variables belong to the whole process and are removed as soon as the installer has read
    // them, so later tests do not pick them up.
    qunsetenv("SONVIA_DRIVE115_API_ORIGIN");
    qunsetenv("SONVIA_DRIVE115_CLIENT_ID");
    EXPECT_EQ(Drive115Hosts_c::apiOrigin(), u"https://proxy.example:8443"_s);
    EXPECT_EQ(Drive115Hosts_c::passportOrigin(), u"https://proxy.example:8443"_s);
    EXPECT_EQ(Drive115Hosts_c::qrStatusOrigin(), u"https://proxy.example:8443"_s);
    EXPECT_EQ(Drive115Hosts_c::clientId(), u"other-client"_s);
    // The host is compared without regard to case, but the port counts: the next address has none,
    // which means 443 for https and not 8443.
    EXPECT_TRUE(Drive115Hosts_c::isApiUrl(u"https://PROXY.example:8443/open/ufile/files?cid=0"_s));
    EXPECT_FALSE(Drive115Hosts_c::isApiUrl(u"https://proxy.example/open/ufile/files"_s));

    EXPECT_TRUE(UserDriveAsks::drive115Refresh.installed());
    EXPECT_TRUE(SongListenerBase_c::hasLoader(40));
    EXPECT_TRUE(SongListenerSheet_c::pickerOf(40));
    // The row of the source-type table has to offer resolving, the side lyric and deleting, and
    // allow caching, since callers reach the drive through it.
    const SnvSrcTypeRow_c &row = SnvSrcTypeTable_c::row(MySrcType_e::Drive115);
    EXPECT_TRUE(row.resolve);
    EXPECT_TRUE(row.sideLyricUrl);
    EXPECT_TRUE(row.deleteFile);
    EXPECT_TRUE(row.cacheable);
    // Both pages are built through their routes, which shows that the installer registered them
    // under these paths.
    std::unique_ptr<QWidget> setting(SnvRoute_c::buildPage(u"/plugins/115Drive/setting"_s, {}));
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->objectName(), u"drive115SettingPage"_s);
    std::unique_ptr<QWidget> files(SnvRoute_c::buildPage(u"/plugins/115Drive/list"_s, {}));
    ASSERT_TRUE(files);
    EXPECT_EQ(files->objectName(), u"drive115ListPage"_s);
    // The table is shared by the process, so the row added by the installer is taken out again.
    SnvSrcTypeTable_c::resetForTest();
}
