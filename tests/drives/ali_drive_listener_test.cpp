// Playlists bound to AliDrive folders, against the loopback AliDrive stub with ada's token bound:
// the loader reads every bound folder whole (pages of 100, media only) and its sub-folders breadth
// first, skips items without an id, refuses malformed bindings, and its overlay's abort ends the
// walk without cancelling the sync; the sync sheet's AliDrive picker binds the chosen folders with
// their drive.
#include "account/drive_token_renewal.h"
#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "core/net/snv_net_client.h"
#include "data/secret_store.h"
#include "drives/alidrive/ali_drive_folder_list.h"
#include "drives/alidrive/ali_drive_hosts.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "drives/song_listener_loaders.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "plugins/song_listener_sheet.h"
#include "plugins/song_listener.h"
#include "support/ali_drive_stub.h"
#include "support/db_row_hooks.h"
#include "support/maker_server_stub.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"
#include "support/ui_events.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

// Declared outside the unnamed namespace on purpose: inside it the name would get internal linkage
// and the call in SetUp would not reach the real definition.
void snvInstall_account();

namespace {

// Each test gets a signed-in user with an AliDrive token, a small folder tree on the stub and a
// visible host widget for overlays. Much of this is registered as raw pointers in global places,
// so whatever SetUp installs TearDown has to take out again before the members die.
class AliDriveListenerTest : public ShellPageFixture
{
protected:
    AliDriveListenerTest() : ShellPageFixture(u"drives"_s) {}
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        // Secrets stay in memory, so a run neither reads nor changes the keyring of the machine.
        SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
        AppHooks_c::install(&hooks);
        snvInstall_account();
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, u"{}"_s, u"127.0.0.1"_s, maker.prefix(), maker.prefix(),
                                               maker.prefix() + u"/"_s);
        // Only the raw pointer is handed over and the fixture keeps the ownership, which is why
        // TearDown sets it back to nullptr.
        UserStore::setNetClient(net.get());
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = u"lovelace_1815"_s});
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        ASSERT_TRUE(AliDriveHosts_c::setApiOrigin(ali.origin()));
        installAliDriveMakerRoutes(maker.http(), ali);
        // Renewal asks go to the plugin through this hook; TearDown resets it.
        UserDriveAsks::aliDriveRefresh.install(
            [](QString refresh) { return AliDrivePlugin_c::refreshAccessToken(std::nullopt, std::move(refresh)); });
        // The plugin instance outlives a single test, so user data held from an earlier one is
        // dropped first.
        AliDrivePlugin_c::to().clearUserInfo();
        installAliDriveListenerLoader();
        // overlayChild() accepts visible widgets only, so the host has to be shown and not merely
        // created.
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});

        ASSERT_TRUE(runTask(user->signIn(u"lovelace_1815"_s, std::nullopt, u"ada"_s)));
        ASSERT_TRUE(waitFor([this] { return user->isLogin.value(); }));
        // The token is put into the maker's record after the sign-in, so the getUserInfo call
        // below is what brings it to the user store. It expires an hour from now, well beyond the
        // length of a test.
        maker.setRecordKey(12, u"token_alidrive"_s,
                           AliDriveToken_c{u"Bearer"_s, u"ali-at"_s, u"ali-rt"_s, QDateTime::currentSecsSinceEpoch() + 3600}
                               .toJson()
                               .toJsonText());
        ASSERT_TRUE(runTask(user->getUserInfo(false, std::nullopt, false)));

        // root: music (a, b, notes.txt, sub (c, 120 songs more)), other (d)
        music = ali.addFile(u"backup-1"_s, {.name = u"music"_s, .folder = true});
        other = ali.addFile(u"backup-1"_s, {.name = u"other"_s, .folder = true});
        ali.addFile(u"backup-1"_s, {.name = u"a.mp3"_s, .bytes = "x", .parent = music});
        ali.addFile(u"backup-1"_s, {.name = u"b.flac"_s, .bytes = "x", .parent = music});
        ali.addFile(u"backup-1"_s, {.name = u"notes.txt"_s, .bytes = "x", .parent = music});
        const QString sub = ali.addFile(u"backup-1"_s, {.name = u"sub"_s, .folder = true, .parent = music});
        ali.addFile(u"backup-1"_s, {.name = u"c.mp3"_s, .bytes = "x", .parent = sub});
        // The names run from s000 to s119; the padding to three digits makes name order equal
        // number order. With c.mp3 the sub-folder holds 121 songs, which takes two pages of 100.
        for (int i = 0; i < 120; ++i)
            ali.addFile(u"backup-1"_s, {.name = u"s%1.mp3"_s.arg(i, 3, 10, QLatin1Char('0')), .bytes = "x", .parent = sub});
        ali.addFile(u"backup-1"_s, {.name = u"d.mp3"_s, .bytes = "x", .parent = other});
    }
    // The order matters: popups close and their deferred deletes run while the host still exists,
    // then the hooks and global pointers go, and the base fixture comes last.
    void TearDown() override
    {
        while (MyPopup::closeTop()) {
        }
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        UserDriveAsks::aliDriveRefresh.reset();
        AliDrivePlugin_c::to().clearUserInfo();
        AliDriveHosts_c::setApiOrigin(QString());
        drain();
        // The store forgets the user before the object is destroyed, so no lookup can return a
        // dangling pointer.
        MyStore::forget<UserStore>();
        user.reset();
        UserStore::setNetClient(nullptr);
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    // 50 is the same listener id the picker test asks for, so hand-made and picked bindings take
    // the same loader.
    SongListenerBase_c binding(std::optional<JsonNode_c> context, const QList<JsonNode_c> &items) const
    {
        return SongListenerBase_c::make(50, std::move(context), items);
    }
    static JsonNode_c folder(const QString &id, const QString &name)
    {
        return JsonNode_c::object({{u"file_id"_s, id}, {u"name"_s, name}});
    }
    static JsonNode_c drive(const QString &id = u"backup-1"_s) { return JsonNode_c::object({{u"drive_id"_s, id}}); }
    // No list and an empty list both give an empty result here, so tests must check the optional
    // itself first.
    static QStringList names(const std::optional<QList<SongEntity_c>> &songs)
    {
        QStringList out;
        if (songs)
            for (const SongEntity_c &s : *songs)
                out << s.name;
        return out;
    }
    // Objects released with deleteLater() need their DeferredDelete events sent explicitly, since
    // processEvents() alone may leave them queued. Several rounds are run because handling one
    // event can post another.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Spins the event loop until the condition holds or the time is up. The condition is evaluated
    // once more for the result, so it must bear being called again after it was true; the callers
    // that assign a pointer inside it rely on this.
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
    // Searches all widgets of the application, since an overlay need not be a child of the host.
    // The visibility test passes over hidden ones with the same name.
    static QWidget *overlayChild(const QString &name)
    {
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    // Gives one entry for each list request, not for each folder: a folder read in two pages
    // appears twice.
    QStringList listedParents() const
    {
        QStringList out;
        for (const QJsonObject &b : ali.bodies(u"/adrive/v1.0/openFile/list"_s))
            out << b.value(u"parent_file_id"_s).toString();
        return out;
    }

    // Members are destroyed in reverse order, so the user goes before the net client, and both go
    // before the stubs they talk to, even when SetUp stops half-way.
    DbRowHooks hooks;
    MakerServerStub maker;
    AliDriveStub ali;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<QWidget> host;
    QString music;
    QString other;
};

TEST_F(AliDriveListenerTest, LoadsEveryPageOfTheBoundFoldersAndTheirSubFolders)
{
    // This is the flag of the whole sync. The loader gets it from outside, and the overlay's abort
    // must not set it.
    auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
    // An item without an id is skipped.
    const auto b = binding(drive(), {folder(music, u"music"_s), JsonNode_c::object({{u"name"_s, u"无"_s}}), folder(other, u"other"_s)});
    const auto songs = runTask(b.loadSongs(cancel, true));
    ASSERT_TRUE(songs);
    const QStringList got = names(songs);
    // The count is a and b from music, d from other, then c and the 120 numbered songs from sub: 2
    // + 1 + 1 + 120 = 124. A lost second page would leave 103.
    ASSERT_EQ(got.size(), 124) << got.join(u',').toStdString();
    // music's songs (no text file), other's, then the sub-folder's 121 over two pages.
    EXPECT_EQ(got.mid(0, 4), (QStringList{u"a"_s, u"b"_s, u"d"_s, u"c"_s}));
    EXPECT_EQ(got.last(), u"s119"_s);
    for (const SongEntity_c &s : *songs) {
        ASSERT_EQ(s.audio.size(), 1);
        EXPECT_EQ(s.audio.first().type(), MySrcType_e::AliDrive);
    }
    // Pages of 100 on the bound drive, media only; never a folder without an id.
    const QList<QJsonObject> pages = ali.bodies(u"/adrive/v1.0/openFile/list"_s);
    ASSERT_FALSE(pages.isEmpty());
    for (const QJsonObject &p : pages) {
        EXPECT_EQ(p.value(u"limit"_s).toInt(), 100);
        EXPECT_EQ(p.value(u"drive_id"_s).toString(), u"backup-1"_s);
        EXPECT_EQ(p.value(u"category"_s).toString(), u"video,audio"_s);
    }
    EXPECT_FALSE(listedParents().contains(QString()));
    // The four entries of music fit on one page, so a second request for it would mean that the
    // folder was walked twice.
    EXPECT_EQ(listedParents().count(music), 1);
    EXPECT_FALSE(cancel->value().value_or(false));
}

TEST_F(AliDriveListenerTest, MalformedBindingsGiveNone)
{
    auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
    struct Case
    {
        const char *what;
        SongListenerBase_c b;
    };
    const QList<Case> cases{
        {"no context", binding(std::nullopt, {folder(music, u"music"_s)})},
        {"a numeric drive id", binding(JsonNode_c::object({{u"drive_id"_s, 7}}), {folder(music, u"music"_s)})},
        {"no items", SongListenerBase_c::make(50, drive(), std::nullopt)},
        {"an empty item list", binding(drive(), {})},
    };
    // Each of these must be refused before anything is asked of the drive, which the request count
    // of zero after the loop confirms.
    for (const Case &c : cases)
        EXPECT_FALSE(runTask(c.b.loadSongs(cancel, false))) << c.what;
    EXPECT_EQ(ali.count(u"/adrive/v1.0/openFile/list"_s), 0);

    // A folder the drive does not know loads nothing, and that is not a failure.
    const auto none = runTask(binding(drive(), {folder(u"nope"_s, u"nope"_s)}).loadSongs(cancel, false));
    // An engaged but empty list means the walk ran and found nothing; nullopt is kept for bindings
    // that cannot be read.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(AliDriveListenerTest, TheOverlaysAbortEndsTheWalkButNotTheSync)
{
    auto cancel = std::make_shared<MyRxObj_c<bool>>(false);
    // The outer optional tells that the coroutine has finished, the inner one is the loader's own
    // answer. With a single level, a refused load could not be told from one still running.
    std::optional<std::optional<QList<SongEntity_c>>> got;
    // The lambda is kept in a named variable because a coroutine reads its captures from the
    // closure object; that object must live until the task has ended.
    auto run = [&]() -> QCoro::Task<> {
        auto load = binding(drive(), {folder(music, u"music"_s), folder(other, u"other"_s)}).loadSongs(cancel, false);
        got = co_await std::move(load);
    };
    auto task = run();
    QWidget *abort = nullptr;
    ASSERT_TRUE(waitFor([&] { return (abort = overlayChild(u"dirLoadingAbort"_s)) != nullptr; }));
    click(abort);
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_FALSE(cancel->value().value_or(false));
    ASSERT_TRUE(*got) << "the songs found so far stay";
    // Only an upper bound is checked, because how many songs were read before the click depends on
    // timing.
    EXPECT_LT((*got)->size(), 124);
}

TEST_F(AliDriveListenerTest, ThePickerBindsTheChosenFoldersWithTheirDrive)
{
    const SongListenerSheet_c::Picker pick = SongListenerSheet_c::pickerOf(50);
    ASSERT_TRUE(pick);
    std::optional<std::optional<SongListenerBase_c>> made;
    auto run = [&]() -> QCoro::Task<> {
        auto p = pick();
        made = co_await std::move(p);
    };
    auto task = run();
    // "选择阿里云盘": the backup drive.
    MySettingList *drives = nullptr;
    // The modal can be up before its list is, so both are awaited together. The pointer is set
    // inside the condition and used right after.
    ASSERT_TRUE(waitFor([&] { return MyPopup::topModal() && (drives = MyPopup::topModal()->findChild<MySettingList *>()) != nullptr; }));
    ASSERT_FALSE(drives->rows.isEmpty());
    // The row's callback is called directly, so the test does not depend on layout or on mouse
    // positions.
    drives->rows[0].onItemTap(drives, drives->rows[0], 0);
    AliDriveFolderList *list = nullptr;
    ASSERT_TRUE(waitFor([&] {
        list = qobject_cast<AliDriveFolderList *>(overlayChild(u"aliDrivePickerList"_s));
        // Two entries are the root's music and other. The shimmer flag has to be off as well, so
        // that the rows read below are the loaded ones.
        return list && list->dirCtrl()->list.size() == 2 && !list->dirCtrl()->isAllShimmer;
    }));
    int index = -1;
    // Found by name, so the test does not rest on the order in which the picker sorts the root.
    for (int i = 0; i < list->dirCtrl()->list.size(); ++i)
        if (list->dirCtrl()->list[i]->name == u"music"_s)
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_TRUE(list->dirOptions.onSelectDir);
    list->dirOptions.onSelectDir(list->dirCtrl()->list[index], index);
    // Lets the events posted by the selection run before the confirm button is looked for.
    drain();
    QWidget *ok = nullptr;
    ASSERT_TRUE(waitFor([&] { return (ok = overlayChild(u"pickerConfirm"_s)) != nullptr; }));
    auto *btn = qobject_cast<MyBtn *>(ok);
    ASSERT_TRUE(btn);
    btn->painter.params.onTap();
    ASSERT_TRUE(waitFor([&] { return made.has_value(); }));
    // The outer optional was checked by the wait; an empty inner one would mean that the picker
    // closed without a binding.
    ASSERT_TRUE(*made);
    // Comparing the text pins the stored form: the drive id goes into the context, and each folder
    // keeps nothing but its id and name.
    EXPECT_EQ((*made)->toJson().toJsonText(),
              u"{\"id\":50,\"contextData\":{\"drive_id\":\"backup-1\"},\"listData\":[{\"file_id\":\"%1\",\"name\":\"music\"}]}"_s.arg(music));
    // What it binds loads that folder.
    EXPECT_EQ(runTask((*made)->loadSongs(std::make_shared<MyRxObj_c<bool>>(false), false))->size(), 123);
}

} // namespace
