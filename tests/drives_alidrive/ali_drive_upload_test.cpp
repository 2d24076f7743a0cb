// The AliDrive upload queue over the real user store, the loopback AliDrive stub and the maker's
// created-lyric routes, with real ffmpeg files: files go into the shown folder with their SHA-1,
// a content the drive holds is not sent again, the page's refusals, and the slot that a paused
// queue frees.
#include "account/drive_token_renewal.h"
#include "account/drive_tokens.h"
#include "account/user_store.h"
#include "core/detached_task.h"
#include "core/net/snv_net_client.h"
#include "core/utilzq.h"
#include "data/secret_store.h"
#include "data/src_infos.h"
#include "drives/alidrive/ali_drive_folder_list.h"
#include "drives/alidrive/ali_drive_hosts.h"
#include "drives/alidrive/ali_drive_list_page.h"
#include "drives/alidrive/ali_drive_plugin.h"
#include "drives/alidrive/ali_drive_upload.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "lyricstore/lyric_store.h"
#include "playback/file_cache_manager.h"
#include "playback/src_store.h"
#include "plugins/plugins_store.h"
#include "shell/msg_store.h"
#include "support/ali_drive_stub.h"
#include "support/db_row_hooks.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"
#include "support/ui_events.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

void snvInstall_account();

namespace {

// Each test starts from a fresh set of stores wired to two loopback servers, maker and ali. SetUp
// registers them in process-wide places (MyStore, static setters, hook slots), so TearDown has to
// take each one out again before the object behind it dies; otherwise the next test would find a
// dangling pointer. A new store added here needs both halves.
class AliDriveUploadTest : public ShellPageFixture
{
protected:
    AliDriveUploadTest() : ShellPageFixture(u"drives"_s) {}
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        // Secrets stay in memory, so a test run neither reads nor leaves entries in the machine's
        // own secret storage.
        SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
        AppHooks_c::install(&hooks);
        snvInstall_account();
        MsgStore::resetForTest();
        // The client's server addresses are all built from the stub's prefix, which keeps account
        // and lyric requests on loopback. UserStore gets a raw pointer, so net has to outlive its
        // use there.
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, u"{}"_s, u"127.0.0.1"_s, maker.prefix(), maker.prefix(),
                                               maker.prefix() + u"/"_s);
        UserStore::setNetClient(net.get());
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = u"lovelace_1815"_s});
        installLyricRoutes(maker.http(), lyrics);
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        // A refused origin ends SetUp at once, before any drive request could go to another host.
        ASSERT_TRUE(AliDriveHosts_c::setApiOrigin(ali.origin()));
        installAliDriveMakerRoutes(maker.http(), ali);
        // Token renewal reaches the plugin through this hook rather than by a direct call from the
        // account code. TearDown resets it.
        UserDriveAsks::aliDriveRefresh.install(
            [](QString refresh) { return AliDrivePlugin_c::refreshAccessToken(std::nullopt, std::move(refresh)); });
        // The plugin object is shared by the whole process, so user info left by an earlier test
        // is dropped here and again in TearDown.
        AliDrivePlugin_c::to().clearUserInfo();
        plugins.reset(PluginsStore::buildInstance());
        MyStore::put(plugins.get());
        lyricStore = std::make_unique<LyricStore>();
        lyricStore->serverClient = net.get();
        MyStore::put(lyricStore.get());
        src = new SrcStore();
        src->cacheConfig.basePath = dataDir.filePath(u"cache"_s);
        MyStore::put(src);
        // Popups need a shown root widget to live in. It has the same 1080 by 1920 size as the
        // screen setting below and the page in openPage().
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    // Runs roughly backwards through SetUp: running work stops first, then popups and widgets go,
    // then the stores, and the net client is detached last. Each store is forgotten by MyStore
    // before it is destroyed, so no lookup can return a dead one.
    void TearDown() override
    {
        // A test that failed halfway may leave its queue in the slot. It is stopped while the
        // stores it works with still exist.
        if (plugins && plugins->aliDriveUploadController)
            plugins->aliDriveUploadController->stop();
        // The loop body is empty on purpose: closeTop() does the work and returns false once no
        // popup is left.
        while (MyPopup::closeTop()) {
        }
        // Closed popups may still be waiting for deferred deletion, so they are flushed while
        // their root widget is alive. The second drain, after host is gone, handles what its
        // destruction posted.
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        drain();
        MyStore::forget<SrcStore>();
        delete src;
        lyricStore->serverClient = nullptr;
        MyStore::forget<LyricStore>();
        lyricStore.reset();
        MyStore::forget<PluginsStore>();
        plugins.reset();
        UserDriveAsks::aliDriveRefresh.reset();
        AliDrivePlugin_c::to().clearUserInfo();
        AliDriveHosts_c::setApiOrigin(QString());
        MyStore::forget<UserStore>();
        user.reset();
        UserStore::setNetClient(nullptr);
        MsgStore::resetForTest();
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    // Signs in as the account SetUp added, then binds a drive to it. The assertions end only this
    // helper, not the calling test, so a failure here is recorded while the test body carries on.
    void signInBound()
    {
        ASSERT_TRUE(runTask(user->signIn(u"lovelace_1815"_s, std::nullopt, u"ada"_s)));
        ASSERT_TRUE(waitFor([this] { return user->isLogin.value(); }));
        // The token is written on the server side after sign-in, so the client learns of it only
        // through the getUserInfo() call below. Its expiry is 3600 seconds ahead, which makes it
        // still valid for the length of a test.
        maker.setRecordKey(12, u"token_alidrive"_s,
                           AliDriveToken_c{u"Bearer"_s, u"ali-at-old"_s, u"ali-rt-old"_s, QDateTime::currentSecsSinceEpoch() + 3600}
                               .toJson()
                               .toJsonText());
        ASSERT_TRUE(runTask(user->getUserInfo(false, std::nullopt, false)));
    }
    static void drain()
    {
        // Handling one event can post others, such as a deletion that schedules another, so a
        // single pass is not enough. Five passes is a fixed bound, not a wait for idle.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Spins the event loop until the condition holds or ms runs out. DeferredDelete events are
    // sent explicitly because processEvents() alone does not deliver them in this setting. The
    // condition is evaluated once more at the end, so one that came true during the last pass
    // still counts.
    static bool waitFor(const std::function<bool()> &done, int ms = 15000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return done();
    }
    // The file page with its browser on the drive's root.
    AliDriveFolderList *openPage()
    {
        page.reset(AliDriveListPage::build(QVariant(u"backup-1"_s)));
        page->resize(1080, 1920);
        page->show();
        AliDriveFolderList *l = nullptr;
        // The list counts as ready when it exists, has a folder on its stack and no longer shows
        // only placeholders. On a timeout the last lookup is returned, which is null if the list
        // never appeared.
        waitFor([&] {
            l = page->findChild<AliDriveFolderList *>(u"aliDriveFolderList"_s);
            return l && !l->folderStack.isEmpty() && !l->dirCtrl()->isAllShimmer;
        });
        return l;
    }
    // Makes a real one-second clip. Different frequencies give different contents and so different
    // SHA-1 values, which the duplicate check in the first test depends on.
    QString media(const QString &name, int frequency)
    {
        MediaSpec spec;
        spec.fileName = name;
        spec.seconds = 1;
        spec.frequency = frequency;
        const QString path = makeMedia(dataDir.path(), spec);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    static SongEntity_c localSong(const QString &path, const QString &name)
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->fileName = QFileInfo(path).fileName();
        // Matches the one-second clips of media(), in milliseconds; the first test expects the
        // same 1000 on the uploaded node.
        info->duration = 1000;
        return SongEntity_c(name, u"Ada"_s, {MySrc_c(path, info)}, 3);
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns the first match, or null when the list has no such button.
    MyBtn *uploadButton(QWidget *list) const
    {
        for (MyBtn *b : list->findChildren<MyBtn *>(u"upload"_s))
            return b;
        return nullptr;
    }

    DbRowHooks hooks;
    MakerServerStub maker;
    MakerLyricsState lyrics;
    AliDriveStub ali;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<PluginsStore> plugins;
    std::unique_ptr<LyricStore> lyricStore;
    SrcStore *src = nullptr;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QWidget> page;
};

} // namespace

TEST_F(AliDriveUploadTest, FilesGoIntoTheShownFolderAndPlayFromTheLocalFile)
{
    ASSERT_TRUE(haveFfmpeg());
    signInBound();
    const QString one = media(u"one.mp3"_s, 440);
    const QString two = media(u"two.mp3"_s, 660);
    // The drive holds the second song's content already: it is not sent again.
    ali.addFile(u"backup-1"_s, {.name = u"elsewhere.mp3"_s, .bytes = bytesOf(two), .parent = u"other"_s});
    AliDriveFolderList *list = openPage();
    ASSERT_TRUE(list);
    // The QPointer turns null if the list is destroyed, so a queue that outlives the page can
    // notice it instead of touching a dead widget.
    auto holder = std::make_shared<QPointer<MyDirList>>(list);
    auto q = AliDriveUploadController_c::makeForBrowser(u"backup-1"_s, u"root"_s, holder);
    EXPECT_FALSE(q->hashMd5);
    EXPECT_TRUE(q->hashSha1);
    EXPECT_FALSE(q->uploadCover);
    QList<MyDirPtr> nodes;
    // The queue's own handler is kept and awaited inside the wrapper. Replacing it outright would
    // record the nodes but lose the work that the later checks look at.
    auto keep = q->onItemUploaded;
    q->onItemUploaded = [&nodes, keep](OutDriveUploadEntityPtr item, MyDirPtr node) -> QCoro::Task<> {
        nodes << node;
        auto run = keep(item, node);
        co_await std::move(run);
    };
    // The slot is filled before start(), so the check after the run shows that the queue emptied
    // it itself. The local q keeps the queue readable afterwards.
    plugins->aliDriveUploadController = q;
    q->addUploadSongList({localSong(one, u"One"_s), localSong(two, u"Two"_s)});
    q->start();
    ASSERT_TRUE(waitFor([&] { return q->state.value() == OutDriveUploadState_e::Stop; }));
    EXPECT_FALSE(plugins->aliDriveUploadController);
    EXPECT_EQ(q->items[0]->state, OutDriveUploadItemState_e::Success);
    EXPECT_EQ(q->items[1]->state, OutDriveUploadItemState_e::Success);
    EXPECT_TRUE(ali.names(u"backup-1"_s, u"root"_s).contains(u"one.mp3"_s));
    EXPECT_TRUE(ali.names(u"backup-1"_s, u"root"_s).contains(u"two.mp3"_s));
    const auto creates = ali.bodies(u"/adrive/v1.0/openFile/create"_s);
    // Both files are announced with a create request, yet just one body is sent: two files minus
    // the one whose content the drive already holds leaves a single PUT.
    ASSERT_EQ(creates.size(), 2);
    EXPECT_EQ(creates[0].value(u"content_hash"_s).toString(), MyGlobalUtil_c::sha1(bytesOf(one)));
    EXPECT_EQ(creates[0].value(u"content_hash_name"_s).toString(), u"sha1"_s);
    EXPECT_EQ(creates[0].value(u"parent_file_id"_s).toString(), u"root"_s);
    int puts = 0;
    for (const StubRequest &r : ali.http().requests())
        puts += r.method == "PUT";
    EXPECT_EQ(puts, 1);

    ASSERT_EQ(nodes.size(), 2);
    const MyDirPtr node = nodes[0];
    EXPECT_EQ(node->name, u"one.mp3"_s);
    EXPECT_TRUE(node->isFile());
    ASSERT_TRUE(node->song);
    EXPECT_EQ(node->song->name, u"One"_s);
    EXPECT_EQ(node->song->artist, u"Ada"_s);
    const MySrc_c &up = node->song->audio.first();
    EXPECT_EQ(up.type(), MySrcType_e::AliDrive);
    EXPECT_EQ(up.src, node->path);
    const auto *info = up.infoAs<SongAudioSrcInfo_c>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->appInfo1, u"backup-1"_s);
    EXPECT_EQ(info->size, bytesOf(one).size());
    EXPECT_EQ(info->duration, 1000);
    EXPECT_EQ(info->hash_sha1, MyGlobalUtil_c::sha1(bytesOf(one)));
    // Only SHA-1 was switched on for this queue, so no MD5 may appear on the node.
    EXPECT_FALSE(info->hash_md5);
    // The cache is asked under the key of the uploaded source, not the local one. Getting the
    // original file's path back means playing the drive song needs no download.
    const auto cached = runTask(src->audioFileCache().getCacheFilelist(stringHashCode(SongEntity_c::audioSrcToKey(up))));
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, QStringList{QFileInfo(one).absoluteFilePath()});
    // The run's end refreshed the browser: the new files show.
    ASSERT_TRUE(waitFor([&] {
        QStringList shown;
        for (const MyDirPtr &n : list->dirCtrl()->list)
            shown << n->name;
        return shown.contains(u"one.mp3"_s) && shown.contains(u"two.mp3"_s);
    }));
}

TEST_F(AliDriveUploadTest, ThePageRefusesAnUploadWhileTheSlotHoldsAQueueOrWithoutAFolder)
{
    signInBound();
    AliDriveFolderList *list = openPage();
    ASSERT_TRUE(list);
    MyBtn *button = uploadButton(list);
    ASSERT_TRUE(button);
    // This queue is never started; its presence in the slot is enough to trigger the refusal.
    plugins->aliDriveUploadController = AliDriveUploadController_c::makeForBrowser(u"backup-1"_s, u"root"_s, nullptr);
    click(button);
    drain();
    EXPECT_EQ(MyPopup::currentToastText(), u"请等待正在上传的歌曲上传完成"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0); // no picker
    // With the slot free again, the next refusal can come only from the missing folder. The holder
    // passed below exists but points to no list.
    plugins->aliDriveUploadController.reset();
    runTask(AliDriveUploadController_c::startFromBrowser(u"backup-1"_s, std::make_shared<QPointer<MyDirList>>()));
    EXPECT_EQ(MyPopup::currentToastText(), u"文件夹位置获取失败"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0);
}

TEST_F(AliDriveUploadTest, APausedQueueLeavesTheSlotFreeForANewUpload)
{
    ASSERT_TRUE(haveFfmpeg());
    signInBound();
    AliDriveFolderList *list = openPage();
    ASSERT_TRUE(list);
    auto holder = std::make_shared<QPointer<MyDirList>>(list);
    auto q = AliDriveUploadController_c::makeForBrowser(u"backup-1"_s, u"root"_s, holder);
    plugins->aliDriveUploadController = q;
    q->addUploadSongList({localSong(media(u"one.mp3"_s, 500), u"One"_s)});
    q->initDo();
    q->start();
    // Pausing straight after start() does not end the loop at once, so the test waits for
    // isLooping() to turn false before it looks at the slot and the state.
    q->pause();
    ASSERT_TRUE(waitFor([&] { return !q->isLooping(); }));
    EXPECT_FALSE(plugins->aliDriveUploadController);
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Pause);
    EXPECT_TRUE(q->msgId); // the paused queue keeps its message
    // The page's upload goes on to the song picker.
    click(uploadButton(list));
    // An open modal shows that the click got past the slot check, the opposite of the zero modals
    // in the refusal test.
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() > 0; }));
    EXPECT_NE(MyPopup::currentToastText(), u"请等待正在上传的歌曲上传完成"_s);
}
