// The AliDrive screens over the real user store and the loopback drive stub: the folder browser's
// paging, deletes, folder binding and whole-folder reads; the setting page's QR login (poll,
// success, expiry, closing at once) and account block; the pickers' drive choice and search; and
// renders of every page and sheet in both themes, narrow and wide.
#include "account/drive_token_renewal.h"
#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/net/snv_net_client.h"
#include "data/secret_store.h"
#include "drives/alidrive/ali_drive_folder_list.h"
#include "drives/alidrive/ali_drive_hosts.h"
#include "drives/alidrive/ali_drive_list_page.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "drives/alidrive/ali_drive_setting_page.h"
#include "drives/plugin_bottom_sheet.h"
#include "kit/popup/my_popup.h"
#include "kit/text_views.h"
#include "support/ali_drive_stub.h"
#include "support/db_row_hooks.h"
#include "support/maker_server_stub.h"
#include "support/run_task.h"
#include "support/ui_events.h"
#include "support/page_song_views.h"
#include "support/shell_page_fixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

// Declared outside the unnamed namespace on purpose: inside it the name would get internal linkage
// and not refer to the program's function.
void snvInstall_account();

namespace {

// Builds the real user store and plugin on top of the shell page fixture, with both servers
// replaced by loopback stubs. Several pieces are registered globally as raw pointers, so SetUp and
// TearDown have to mirror each other.
class AliDrivePages : public ShellPageFixture
{
protected:
    AliDrivePages() : ShellPageFixture(u"drives"_s) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
    // The order matters: the net client is set before the user store is built, and the API origin
    // is moved to the stub before any page can send a request.
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
        AppHooks_c::install(&hooks);
        snvInstall_account();
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, u"{}"_s, u"127.0.0.1"_s, maker.prefix(), maker.prefix(),
                                               maker.prefix() + u"/"_s);
        // Only the pointer is handed over; the fixture keeps ownership, so the pointer has to be
        // withdrawn in TearDown before the client goes away.
        UserStore::setNetClient(net.get());
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = u"lovelace_1815"_s});
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        ASSERT_TRUE(AliDriveHosts_c::setApiOrigin(ali.origin()));
        installAliDriveMakerRoutes(maker.http(), ali);
        // Lets a renewal asked for by the account side reach the plugin, which exchanges the
        // refresh token on the maker's stub.
        UserDriveAsks::aliDriveRefresh.install(
            [](QString refresh) { return AliDrivePlugin_c::refreshAccessToken(std::nullopt, std::move(refresh)); });
        // The plugin is reached through one shared accessor and caches the account's drives, so an
        // earlier test's record could show up here. It is cleared again in TearDown.
        AliDrivePlugin_c::to().clearUserInfo();
        // The interval is a shared setting, shortened to 50 ms so that a login of several polls
        // takes a fraction of a second. TearDown puts 2000 ms back.
        AliDriveQrLogin_c::pollInterval() = std::chrono::milliseconds(50);
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    // Takes things down in dependency order: popups, then the overlay root and its widget, then
    // the global settings, then the store, and the net client pointer last.
    void TearDown() override
    {
        // closeTop answers false when nothing is left to close, which ends the loop even if a test
        // stopped with several popups open.
        while (MyPopup::closeTop()) {
        }
        // Closed popups may still wait for deferred deletion. Running that now lets them go while
        // the host widget exists.
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        AliDriveQrLogin_c::pollInterval() = std::chrono::milliseconds(2000);
        UserDriveAsks::aliDriveRefresh.reset();
        AliDrivePlugin_c::to().clearUserInfo();
        AliDriveHosts_c::setApiOrigin(QString());
        drain();
        // The registry holds a plain pointer to the store, so it has to forget it before reset
        // destroys the object.
        MyStore::forget<UserStore>();
        user.reset();
        UserStore::setNetClient(nullptr);
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    // The sign-in coroutine's result is not enough: the login flag is awaited as well, since pages
    // read it. A failed ASSERT here leaves only this helper, not the calling test.
    void signIn()
    {
        ASSERT_TRUE(runTask(user->signIn(u"lovelace_1815"_s, std::nullopt, u"ada"_s)));
        ASSERT_TRUE(waitFor([this] { return user->isLogin.value(); }));
    }
    // Writes a token with an hour left straight into the account record on the maker's stub, then
    // has the store read the record again. This gives a bound account without the QR login.
    void signInBound()
    {
        signIn();
        maker.setRecordKey(12, u"token_alidrive"_s,
                           AliDriveToken_c{u"Bearer"_s, u"ali-at-old"_s, u"ali-rt-old"_s, QDateTime::currentSecsSinceEpoch() + 3600}
                               .toJson()
                               .toJsonText());
        ASSERT_TRUE(runTask(user->getUserInfo(false, std::nullopt, false)));
        ASSERT_TRUE(user->user.value().token_alidrive);
    }
    // Qt's processEvents does not deliver deferred deletions outside a running event loop, so they
    // are sent explicitly. Five rounds cover deletions that queue further ones.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Runs the event loop until the condition holds or the time is up. The condition is evaluated
    // once more at the end, so a change in the last round still counts and a timeout returns
    // false.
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
    // Waits until the list exists, has opened its first folder and has dropped its loading
    // placeholders. The pointer is returned after a timeout too, so a caller's null check catches
    // a missing list but not one that is still loading.
    static AliDriveFolderList *readyList(QWidget *page)
    {
        AliDriveFolderList *l = nullptr;
        waitFor([&] {
            l = page->findChild<AliDriveFolderList *>(u"aliDriveFolderList"_s);
            return l && !l->folderStack.isEmpty() && !l->dirCtrl()->isAllShimmer;
        });
        return l;
    }
    // Names are padded to three digits so that they sort in the order they were made. Numbering
    // starts at 000 on every call, so a second call for the same parent repeats names.
    void addSongs(int n, const QString &parent = u"root"_s)
    {
        for (int i = 0; i < n; ++i)
            ali.addFile(u"backup-1"_s, {.name = u"歌曲%1.mp3"_s.arg(i, 3, 10, QLatin1Char('0')), .bytes = "x", .parent = parent});
    }
    // Gathers the texts of both text widget kinds below w. A text may appear twice or in any
    // position, so callers only ask whether the list contains it.
    static QStringList texts(QWidget *w)
    {
        QStringList out;
        for (MyText *t : w->findChildren<MyText *>())
            out << t->text;
        for (MyTextInnerLine *t : w->findChildren<MyTextInnerLine *>())
            out << t->text;
        return out;
    }

    // Members are destroyed in reverse order, so the hooks and stubs declared here outlive the net
    // client, the store and the host widget.
    DbRowHooks hooks;
    MakerServerStub maker;
    AliDriveStub ali;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<QWidget> host;
};

} // namespace

// One folder and 120 songs make 121 rows, read as a first page of 50 and then a page of up to 100.
TEST_F(AliDrivePages, BrowserPagesThroughAFolder)
{
    signInBound();
    ali.addFile(u"backup-1"_s, {.name = u"专辑"_s, .folder = true});
    addSongs(120);
    std::unique_ptr<QWidget> page(AliDriveListPage::build(QVariant(u"backup-1"_s)));
    page->show();
    AliDriveFolderList *list = readyList(page.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dirCtrl()->list.size(), 50);
    // The folder comes before the songs, so the first page holds it and 49 songs.
    EXPECT_EQ(list->dirCtrl()->list.first()->name, u"专辑"_s);
    EXPECT_EQ(AliDriveFolderList::getControllerDriveId(list->dirCtrl()), u"backup-1"_s);
    // The marker for the next page is kept in the controller, per folder id. "50" is the stub's
    // offset after the first page.
    EXPECT_EQ(AliDriveFolderList::getControllerNextPageMark(list->dirCtrl(), u"root"_s), u"50"_s);
    EXPECT_EQ(ali.lastBody(u"/adrive/v1.0/openFile/list"_s).value(u"category"_s).toString(), u"video,audio"_s);

    // The 71 remaining rows fit into one request of up to 100, so the list is complete after a
    // single step and already answers noMore.
    EXPECT_EQ(runTask(list->loadMore()), MyRefreshResult_e::noMore);
    EXPECT_EQ(list->dirCtrl()->list.size(), 121);
    EXPECT_EQ(ali.lastBody(u"/adrive/v1.0/openFile/list"_s).value(u"limit"_s).toInt(), 100);
    const int before = ali.count(u"/adrive/v1.0/openFile/list"_s);
    // With the end reached, a further loadMore answers without a request, which the unchanged
    // count shows.
    EXPECT_EQ(runTask(list->loadMore()), MyRefreshResult_e::noMore);
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/list"_s), before);
    ASSERT_TRUE(list->folderStack.first()->songs);
    // The open folder keeps its songs separately from its rows: 120 of the 121, as the subfolder
    // is no song.
    EXPECT_EQ(list->folderStack.first()->songs->size(), 120);

    // A page without a drive id loads nothing.
    std::unique_ptr<QWidget> empty(AliDriveListPage::build(QVariant()));
    empty->show();
    waitFor([&] { return !empty->findChild<AliDriveFolderList *>()->dirCtrl()->isAllShimmer; });
    EXPECT_TRUE(empty->findChild<AliDriveFolderList *>()->dirCtrl()->list.isEmpty());
}

// Boundary case: 50 songs fill the first page exactly. The empty marker tells the list that
// nothing follows, so no second request is spent on an empty page; the total stays at 1.
TEST_F(AliDrivePages, FolderOfExactlyOnePageHasNoMore)
{
    signInBound();
    addSongs(50);
    std::unique_ptr<QWidget> page(AliDriveListPage::build(QVariant(u"backup-1"_s)));
    page->show();
    AliDriveFolderList *list = readyList(page.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(AliDriveFolderList::getControllerNextPageMark(list->dirCtrl(), u"root"_s), QString());
    EXPECT_EQ(runTask(list->loadMore()), MyRefreshResult_e::noMore);
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/list"_s), 1);
}

// Seven rows in the root, a folder at index 0 and songs at 1 to 6, with another 130 songs inside
// the folder. The deletes run first and change the rows that the later steps use.
TEST_F(AliDrivePages, DeletesCheckedRowsLastFirstBindsAndReadsWholeFolders)
{
    signInBound();
    const QString folder = ali.addFile(u"backup-1"_s, {.name = u"合集"_s, .folder = true});
    addSongs(6);
    addSongs(130, folder);
    std::unique_ptr<QWidget> page(AliDriveListPage::build(QVariant(u"backup-1"_s)));
    page->show();
    AliDriveFolderList *list = readyList(page.get());
    ASSERT_TRUE(list);
    // The ids are taken before anything is removed, because the indexes shift with each deleted
    // row.
    const QString row2 = list->dirCtrl()->list[2]->path;
    const QString row5 = list->dirCtrl()->list[5]->path;
    const QString row3 = list->dirCtrl()->list[3]->path;
    // The first delete (row 5's) is refused; the others go on.
    ali.failNext(u"/adrive/v1.0/openFile/delete"_s, 403);
    // The indexes are given unsorted and worked through from the highest down, 5, 3, 2, so
    // removing one row does not move those still to come. One refused delete does not change the
    // overall result.
    EXPECT_EQ(runTask(list->removeChecked({2, 5, 3})), MyListCtrlBehavior_e::SaveAndUpdate);
    // Rebuilds the order from the bodies of the delete requests. The refused one is in the log
    // too, which is why all three ids appear.
    QStringList order;
    for (const StubRequest &r : ali.http().requests())
        if (r.path == u"/adrive/v1.0/openFile/delete"_s)
            order << QJsonDocument::fromJson(r.body).object().value(u"file_id"_s).toString();
    EXPECT_EQ(order, (QStringList{row5, row3, row2}));
    QStringList left;
    for (const MyDirPtr &n : list->dirCtrl()->list)
        left << n->path;
    // Seven rows less the two that were deleted. Row 5 stays because the drive refused it; a row
    // leaves the list only when its delete succeeded.
    EXPECT_EQ(left.size(), 5);
    EXPECT_TRUE(left.contains(row5));
    EXPECT_FALSE(left.contains(row3));
    EXPECT_FALSE(left.contains(row2));

    // Binding a folder to a playlist.
    const MyDirPtr f = list->dirCtrl()->list.first();
    // The listener turns a chosen folder into the record stored with a playlist. Its JSON text is
    // compared whole, so key names and order are fixed here, and the drive id has to be part of
    // it.
    const auto json = list->onCreateSongListener()(f);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->toJsonText(),
              u"{\"id\":50,\"contextData\":{\"drive_id\":\"backup-1\"},\"listData\":[{\"file_id\":\"%1\",\"name\":\"合集\"}]}"_s.arg(folder));

    // A whole folder, page after page of 100.
    ASSERT_TRUE(runTask(AliDriveFolderList::cLoadDirAll(list->dirCtrl(), f, false, {}, false)));
    ASSERT_TRUE(f->children);
    EXPECT_EQ(f->children->size(), 130);
    EXPECT_EQ(ali.lastBody(u"/adrive/v1.0/openFile/list"_s).value(u"limit"_s).toInt(), 100);
    // Collects the songs of the given folders into one flat list, here the 130 of the single
    // folder.
    const auto songs = runTask(AliDriveFolderList::cLoadAllInnerDir(list->dirCtrl(), {f}));
    ASSERT_TRUE(songs.first);
    EXPECT_EQ(songs.first->size(), 130);
    EXPECT_FALSE(songs.second);

    // Creating a folder in the open one.
    list->ensureInit();
    ASSERT_TRUE(list->use_onCreateDirTap.fun);
    EXPECT_TRUE(runTask(list->use_onCreateDirTap.fun(u"新的"_s)));
    // The new folder goes into the folder that is open. Reading the subfolder's content above did
    // not open it, so the parent is still the root.
    EXPECT_EQ(ali.lastBody(u"/adrive/v1.0/openFile/create"_s).value(u"parent_file_id"_s).toString(), u"root"_s);
}

// Each pass() performs one step of the login loop. Calling it by hand walks through the states one
// at a time, with no timer and no sheet involved.
TEST_F(AliDrivePages, QrLoginPollsUntilTheTokenIsBound)
{
    signIn();
    auto *login = new AliDriveQrLogin_c;
    std::unique_ptr<AliDriveQrLogin_c> owner(login);
    int closed = 0, bound = 0;
    // The sheet is replaced by a counter. Both callbacks capture locals by reference, which the
    // login object does not outlive.
    login->closeSheet = [&closed] { ++closed; };
    login->onBound = [&bound] { ++bound; };

    // A new login starts without a code, so the first pass only fetches one and moves to waiting
    // for the scan.
    runTask(login->pass());
    EXPECT_EQ(login->state, _QrcodeLoginState_e::WaitScan);
    EXPECT_EQ(login->sid, u"sid-1"_s);
    EXPECT_EQ(login->qrcodeUrl, QString(ali.origin() + u"/qr/sid-1.png"_s));
    EXPECT_EQ(login->statusText, u"请打开阿里云盘客户端扫码绑定账号"_s);

    // Expired: the next pass asks for a new code.
    ali.scriptQr(u"sid-1"_s, {u"QRCodeExpired"_s});
    // An expired code is not replaced in the same pass: the state goes back and the address is
    // emptied, and the following pass fetches sid-2.
    runTask(login->pass());
    EXPECT_EQ(login->state, _QrcodeLoginState_e::WaitGetQrCode);
    EXPECT_TRUE(login->qrcodeUrl.isEmpty());
    runTask(login->pass());
    EXPECT_EQ(login->sid, u"sid-2"_s);

    // One scripted state per pass: WaitLogin changes nothing, ScanSuccess moves on to the
    // confirmation, and LoginSuccess exchanges the auth code, binds the token and finishes.
    ali.scriptQr(u"sid-2"_s, {u"WaitLogin"_s, u"ScanSuccess"_s, u"LoginSuccess"_s}, u"auth-7"_s);
    runTask(login->pass());
    EXPECT_EQ(login->state, _QrcodeLoginState_e::WaitScan);
    runTask(login->pass());
    EXPECT_EQ(login->state, _QrcodeLoginState_e::WaitConfirm);
    EXPECT_EQ(login->statusText, u"请在阿里云盘客户端确认登录"_s);
    runTask(login->pass());
    EXPECT_EQ(login->state, _QrcodeLoginState_e::Finish);
    EXPECT_EQ(login->statusText, u"已确认，正在绑定账号..."_s);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(bound, 1);
    // The exchanged token is on the account, the auth code went to the maker's server only.
    const auto token = AliDriveToken_c::fromJsonStr(maker.record(12).value(u"token_alidrive"_s).toString());
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->accessToken.startsWith(u"ali-at-"_s));
    ASSERT_TRUE(user->user.value().token_alidrive);

    // A success without an auth code, and a failed exchange, close with their tips.
    struct Case
    {
        QString sid;
        QString code;
        QString tip;
    };
    // The first case succeeds on the drive's side but brings no auth code; the second brings one
    // whose exchange fails. Both finish the login, close the sheet and show their own tip.
    for (const Case &c : {Case{u"sid-9"_s, QString(), u"缺失阿里云盘账号验证信息"_s}, Case{u"sid-10"_s, u"auth-x"_s, u"阿里云盘账号绑定失败"_s}}) {
        auto *next = new AliDriveQrLogin_c;
        std::unique_ptr<AliDriveQrLogin_c> keep(next);
        next->closeSheet = [&closed] { ++closed; };
        // The state is set by hand to the point where a code is already shown, so a single pass
        // goes straight to the status request.
        next->state = _QrcodeLoginState_e::WaitScan;
        next->sid = c.sid;
        next->qrcodeUrl = u"x"_s;
        ali.scriptQr(c.sid, {u"LoginSuccess"_s}, c.code);
        hooks.toasts.clear();
        // Only the case with a code reaches the exchange. A failure queued for the other would not
        // be used up there and would be left for a later request.
        if (!c.code.isEmpty())
            maker.failNextWithStatus(u"/api/user/aliDrive/refreshAccessToken"_s, 500);
        runTask(next->pass());
        EXPECT_EQ(next->state, _QrcodeLoginState_e::Finish);
        EXPECT_TRUE(hooks.toasts.contains(c.tip)) << hooks.toasts.join(u',').toStdString();
    }
    // One close from the successful login and one from each failed case: a failure ends the sheet
    // as well.
    EXPECT_EQ(closed, 3);
}

// Takes the page through its whole cycle: unbound, sheet closed early, full login, account shown,
// unbound again.
TEST_F(AliDrivePages, SettingPageBindsThroughTheSheetAndShowsTheAccount)
{
    signIn();
    std::unique_ptr<QWidget> page(AliDriveSettingPage::build());
    page->resize(540, 960);
    page->show();
    AliDriveSettingPage *state = AliDriveSettingPage::of(page.get());
    ASSERT_TRUE(state);
    EXPECT_TRUE(waitFor([&] { return texts(page.get()).contains(u"• 未绑定云盘账号"_s); }));
    EXPECT_TRUE(page->findChild<QWidget *>(u"aliDriveBindBtn"_s));

    // Closing the sheet at once ends the loop without a status request.
    ali.http().clearRequests();
    // The coroutine lasts as long as the sheet is open, so it is detached; waiting for it here
    // would keep the test from reaching the close button.
    snvDetach(state->showQrcode(), "test.qr");
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() > 0; }));
    // The sheet keeps its close button: it is the only way out.
    QWidget *closeBtn = MyPopup::topModal()->findChild<QWidget *>(u"closeSheet"_s);
    ASSERT_TRUE(closeBtn);
    sonvia::test::click(closeBtn);
    ASSERT_TRUE(waitFor([&] { return !state->qrOpen; }));
    // Runs events for 300 ms, six polling intervals, so a loop that had survived the closing would
    // have had time to send its status request.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (const StubRequest &r : ali.http().requests())
        EXPECT_FALSE(r.path.startsWith(u"/oauth/"_s)) << r.path.toStdString();

    // A full login: scan, confirm, bound; the sheet closes and the account shows.
    ali.scriptQr(u"sid-2"_s, {u"WaitLogin"_s, u"ScanSuccess"_s, u"LoginSuccess"_s});
    snvDetach(state->showQrcode(), "test.qr");
    // The longer limit leaves room for several polls, the exchange and the saving of the token,
    // all running through the real timer this time.
    ASSERT_TRUE(waitFor([&] { return user->user.value().token_alidrive.has_value(); }, 15000));
    ASSERT_TRUE(waitFor([&] { return !state->qrOpen && MyPopup::modalCount() == 0; }));
    // The account's data is loaded after the binding, so the texts and buttons are checked only
    // once loading has ended.
    ASSERT_TRUE(waitFor([&] { return state->userInfo && state->identityText && !state->loading; }));
    EXPECT_EQ(*state->identityText, u"超级会员 • 有三方权益"_s);
    EXPECT_TRUE(waitFor([&] { return page->findChild<QWidget *>(u"aliDriveBackupBtn"_s) && page->findChild<QWidget *>(u"aliDriveResourceBtn"_s); }));
    EXPECT_TRUE(page->findChild<QWidget *>(u"aliDriveUnbindBtn"_s));

    // Unbinding stores no token.
    runTask(state->unbind());
    // The key is gone from the record altogether, not left behind with an empty value.
    EXPECT_FALSE(maker.record(12).contains(u"token_alidrive"_s));
    EXPECT_TRUE(waitFor([&] { return texts(page.get()).contains(u"• 未绑定云盘账号"_s); }));
}

// Checks the membership texts on plain values first, then the account block in two reduced states:
// a record that cannot be read, and an account with one drive.
TEST_F(AliDrivePages, AccountBlockStatesAndIdentityTexts)
{
    // An unset third-party flag reads the same as false. An unknown level and a missing one share
    // the unknown text, and neither affects the part about third-party rights.
    const QList<std::pair<AliDriveVipInfo_c, QString>> ids{
        {{u"member"_s, {}, {}, false}, u"普通用户 • 无三方权益"_s},
        {{u"vip"_s, {}, {}, std::nullopt}, u"会员 • 无三方权益"_s},
        {{u"svip"_s, {}, {}, true}, u"超级会员 • 有三方权益"_s},
        {{u"gold"_s, {}, {}, true}, u"『未知身份』 • 有三方权益"_s},
        {{}, u"『未知身份』 • 无三方权益"_s}};
    for (const auto &[vip, text] : ids)
        EXPECT_EQ(AliDriveSettingPage::identityOf(vip), text);

    signInBound();
    // A bound account whose record cannot be read.
    ali.failNext(u"/adrive/v1.0/user/getDriveInfo"_s, 500);
    {
        std::unique_ptr<QWidget> page(AliDriveSettingPage::build());
        page->show();
        EXPECT_TRUE(waitFor([&] { return texts(page.get()).contains(u"• 云盘账号信息获取失败"_s); }));
        EXPECT_TRUE(page->findChild<QWidget *>(u"aliDriveUnbindBtn"_s));
        EXPECT_FALSE(page->findChild<QWidget *>(u"aliDriveBackupBtn"_s));
        EXPECT_FALSE(page->findChild<QWidget *>(u"aliDriveResourceBtn"_s));
        // The failure is shown inside the page, so it must not raise a toast as well.
        EXPECT_TRUE(hooks.toasts.isEmpty()) << hooks.toasts.join(u',').toStdString();
    }
    // Only a resource drive: one file-list button.
    ali.backupDrive.clear();
    std::unique_ptr<QWidget> page(AliDriveSettingPage::build());
    page->show();
    EXPECT_TRUE(waitFor([&] { return page->findChild<QWidget *>(u"aliDriveResourceBtn"_s) != nullptr; }));
    EXPECT_FALSE(page->findChild<QWidget *>(u"aliDriveBackupBtn"_s));
}

// Covers the choice between drives, the answer when that choice is closed, and the search inside
// the picker.
TEST_F(AliDrivePages, PickerDriveChoiceAndSearch)
{
    AliDriveUserInfo_c info;
    // The default mark comes from comparing ids: the resource drive equals the default one here,
    // so its row gets the mark. A drive without an id gets no row.
    info.default_drive_id = u"r"_s;
    info.resource_drive_id = u"r"_s;
    auto rows = PluginBottomSheet::aliDriveRows(info);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text, u"资源库（默认）"_s);
    info.backup_drive_id = u"b"_s;
    rows = PluginBottomSheet::aliDriveRows(info);
    ASSERT_EQ(rows.size(), 2);
    // The backup drive is listed first even when it is not the default, and then carries no mark.
    EXPECT_EQ(rows[0].text, u"备份盘"_s);
    EXPECT_EQ(rows[0].title, u"『备份盘』选择"_s);

    signInBound();
    const auto real = runTask(AliDrivePlugin_c::to().getUserDriveInfo());
    ASSERT_TRUE(real);
    rows = PluginBottomSheet::aliDriveRows(*real);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text, u"备份盘（默认）"_s);
    EXPECT_EQ(rows[1].text, u"资源库"_s);
    EXPECT_EQ(rows[1].driveId, u"resource-1"_s);
    // Closing the drive choice answers nothing and opens no picker.
    std::optional<PluginBottomSheet::AliAnswer> answer;
    // A coroutine lambda reads its captures from the lambda object, so it has to be a named local
    // that lives on while the task is suspended. Calling a temporary would leave the captures
    // dangling.
    auto pick = [&]() -> QCoro::Task<> { answer = co_await PluginBottomSheet::showSelectAliDriveDir(); };
    auto run = pick();
    // topModal is tested before its texts are read, because it is null until the sheet has opened.
    ASSERT_TRUE(waitFor([] { return MyPopup::topModal() && texts(MyPopup::topModal()).contains(u"选择阿里云盘"_s); }, 10000));
    MyPopup::closeTop();
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->first);
    EXPECT_FALSE(answer->second);

    // The picker's search marks its rows as a result set; an empty text shows the folder again.
    addSongs(3);
    ali.addFile(u"backup-1"_s, {.name = u"说明.txt"_s, .bytes = "x"});
    MyDirList::PickerArgs_c args = PluginBottomSheet::aliDrivePickerArgs(u"backup-1"_s, u"『备份盘』选择"_s, u"歌曲"_s);
    EXPECT_EQ(args.title, u"『备份盘』选择歌曲"_s);
    // The test builds the browser itself in place of the picker sheet and then fills the holder,
    // the shared slot through which the loading and searching code finds the browser.
    MyDirList *browser = args.listBuilder(MyDirList::PickerHooks_c{});
    std::unique_ptr<MyDirList> owner(browser);
    *args.holder = browser;
    browser->show();
    ASSERT_TRUE(runTask(AliDriveFolderList::cInitDo(args.ctrl, u"backup-1"_s, args.holder, AliDriveFolderList::createRootEntity())));
    // The text file is not counted: the picker lists with the same restriction to playable kinds
    // as the browser page.
    EXPECT_EQ(args.ctrl->list.size(), 3);
    // The quotation mark typed by the user turns into a space in the query. isCrudeList then goes
    // to false, which tells a result set from a folder's own rows.
    runTask(args.search(u"歌曲001\""_s));
    EXPECT_EQ(args.ctrl->getCtxVal<bool>(u"isCrudeList"_s), false);
    EXPECT_TRUE(ali.lastBody(u"/adrive/v1.0/openFile/search"_s).value(u"query"_s).toString().endsWith(u"name match \"歌曲001 \""_s));
    // An empty text is no search: the folder comes back with its three rows and the flag is true
    // again.
    runTask(args.search(QString()));
    EXPECT_EQ(args.ctrl->getCtxVal<bool>(u"isCrudeList"_s), true);
    EXPECT_EQ(args.ctrl->list.size(), 3);
    args.ctrl->deleteCtrl();
}

// Draws each screen in a settled state. The unbound page and the QR sheet come first, because the
// binding further down changes the account for all later renders.
TEST_F(AliDrivePages, Renders)
{
    signIn();
    renderBoth(u"alidrive_setting_unbound"_s, [] {
        QWidget *page = AliDriveSettingPage::build();
        // Waits for the end of loading before handing the page over, so that the picture does not
        // catch the placeholders. The other page renders do the same with their own conditions.
        waitFor([page] { auto *s = AliDriveSettingPage::of(page); return s && !s->loading; });
        return page;
    });
    // Each code stays at WaitLogin, so the sheet keeps showing its image while it is drawn and
    // does not move on to a login.
    ali.scriptQr(u"sid-1"_s, {u"WaitLogin"_s});
    ali.scriptQr(u"sid-2"_s, {u"WaitLogin"_s});
    ali.scriptQr(u"sid-3"_s, {u"WaitLogin"_s});
    ali.scriptQr(u"sid-4"_s, {u"WaitLogin"_s});
    // Declared outside the render callback, since the detached showQrcode task goes on using the
    // object after the callback has returned.
    auto qrState = std::make_unique<AliDriveSettingPage>();
    renderPopupBoth(u"alidrive_qr_sheet"_s, [&qrState] {
        snvDetach(qrState->showQrcode(), "test.qr");
        waitFor([] { return MyPopup::topModal() && MyPopup::topModal()->findChild<QWidget *>(u"aliDriveQrImage"_s); });
        // The image widget exists before its picture has arrived over the loopback, so a further
        // 300 ms of events lets it load.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    });

    signInBound();
    ali.addFile(u"backup-1"_s, {.name = u"专辑"_s, .folder = true});
    addSongs(8);
    // identityText is awaited as well, because the unbound page stops loading without ever having
    // one.
    renderBoth(u"alidrive_setting_bound"_s, [] {
        QWidget *page = AliDriveSettingPage::build();
        waitFor([page] { auto *s = AliDriveSettingPage::of(page); return s && s->identityText && !s->loading; });
        return page;
    });
    renderPopupBoth(u"alidrive_vip_sheet"_s, [] { snvDetach(AliDriveSettingPage::showVipOffer(), "test.vip"); });
    renderBoth(u"alidrive_list"_s, [] {
        QWidget *page = AliDriveListPage::build(QVariant(u"backup-1"_s));
        readyList(page);
        return page;
    });
    renderPopupBoth(u"alidrive_drive_choice"_s, [] {
        snvDetach(PluginBottomSheet::showSelectAliDriveSongs(), "test.picker");
        waitFor([] { return MyPopup::topModal() && texts(MyPopup::topModal()).contains(u"选择阿里云盘"_s); });
    });
    // The sheet is started first and fills the holder with its browser; the loading started after
    // it needs that slot. The wait ends once the browser has opened its root folder.
    renderPopupBoth(u"alidrive_song_picker"_s, [] {
        MyDirList::PickerArgs_c args = PluginBottomSheet::aliDrivePickerArgs(u"backup-1"_s, u"『备份盘』选择"_s, u"歌曲"_s);
        // Holder and controller are copied out of args because the second task and the wait still
        // need them once args has been passed on.
        auto holder = args.holder;
        auto ctrl = args.ctrl;
        snvDetach(MyDirList::showSelectSongsSimple(args), "test.songs");
        snvDetach(AliDriveFolderList::cInitDo(ctrl, u"backup-1"_s, holder, AliDriveFolderList::createRootEntity()), "test.pickerInit");
        waitFor([holder] { return *holder && !(*holder)->folderStack.isEmpty(); });
    });
}
