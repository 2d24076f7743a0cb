// The WebDAV upload queue against a real `rclone serve webdav` on loopback, with real ffmpeg
// files: files land in the open folder (a folder path without a trailing "/" gets one), the new
// songs name the connection and path and play from the local file, the file page's upload
// button is refused while a queue is held, and a paused queue leaves the slot free.
#include "drives_fixture.h"

#include "data/secret_store.h"
#include "data/src_infos.h"
#include "drives/webdav/webdav_folder_list.h"
#include "drives/webdav/webdav_upload.h"
#include "kit/buttons.h"
#include "kit/popup/my_popup.h"
#include "lyricstore/lyric_store.h"
#include "playback/file_cache_manager.h"
#include "playback/src_store.h"
#include "shell/msg_store.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"
#include "support/shell_page_fixture.h"
#include "support/ui_events.h"

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Runs upload tests against stores that are built afresh for each test and published through
// MyStore. A test normally calls connect(), then openPage(), builds a controller for the list it
// got back, and puts that controller in store->uploadController before starting it. Everything
// runs on the test's own event loop, so nothing advances unless waitFor() or drain() turns it. The
// stores share one net client by raw pointer, which makes the order of TearDown matter.
class WebdavUploadTest : public ShellPageFixture
{
protected:
    WebdavUploadTest() : ShellPageFixture(u"drives"_s) {}
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        SnvSecretStore::setBackend(std::make_shared<SnvMemorySecretBackend>());
        AppHooks_c::install(&hooks);
        MsgStore::resetForTest();
        store.reset(WebdavStore::buildInstance());
        MyStore::put(store.get());
        store->setReady(true);
        installLyricRoutes(maker, lyrics);
        // The client's base URL is the stub server's port, so lyric requests made through it stay
        // on loopback. Both stores borrow this pointer, and TearDown clears it in each before they
        // go.
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(maker.port()), QString());
        store->serverClient = net.get();
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        user->isLogin.notify(true);
        lyricStore = std::make_unique<LyricStore>();
        lyricStore->serverClient = net.get();
        MyStore::put(lyricStore.get());
        // Held by raw pointer and owned by the fixture: TearDown must forget it in MyStore first
        // and then delete it.
        src = new SrcStore();
        src->cacheConfig.basePath = dataDir.filePath(u"cache"_s);
        MyStore::put(src);
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        // A test that failed midway may still hold a running queue, so it is stopped while the
        // page and the stores still exist.
        if (store && store->uploadController)
            store->uploadController->stop();
        // closeTop() returns false once no popup is left, which ends the loop.
        while (MyPopup::closeTop()) {
        }
        drain();
        // The page goes before its stores, and the overlay root is cleared before host is
        // destroyed so that no dangling root remains.
        page.reset();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        drain();
        MyStore::forget<SrcStore>();
        delete src;
        lyricStore->serverClient = nullptr;
        MyStore::forget<LyricStore>();
        lyricStore.reset();
        store->serverClient = nullptr;
        MyStore::forget<WebdavStore>();
        store.reset();
        MyStore::forget<UserStore>();
        user.reset();
        MsgStore::resetForTest();
        AppHooks_c::install(nullptr);
        ShellPageFixture::TearDown();
    }
    // Deferred deletes are sent explicitly because processEvents() alone does not deliver them
    // here. Several rounds are made since handling one event can post another.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Polls in slices of up to 20 ms until done() holds or ms has passed. done() is evaluated once
    // more for the result, so it must be repeatable; a condition met during the last slice still
    // counts.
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
    // A connection on a fresh rclone server over `root`.
    WebdavEntity_c connect(const RcloneDav &dav)
    {
        WebdavEntity_c w;
        w.id = 31;
        w.name = u"NAS"_s;
        w.link = dav.url();
        w.username = u"ada"_s;
        w.passwd = u"pw"_s;
        // The connection is only placed in the store's cache under its id; this helper writes no
        // database row.
        store->entityCache.insert(w.id, w);
        return w;
    }
    WebdavFolderList *openPage(const WebdavEntity_c &w)
    {
        page.reset(WebdavFileListPage::build(QVariant::fromValue(w)));
        page->resize(1080, 1920);
        page->show();
        WebdavFolderList *l = nullptr;
        // The page counts as loaded when the list exists, has a folder on its stack and no longer
        // shows only placeholders.
        waitFor([&] {
            l = page->findChild<WebdavFolderList *>();
            return l && !l->folderStack.isEmpty() && !l->dirCtrl()->isAllShimmer;
        });
        return l;
    }
    // Different frequencies give files with different contents, so a mix-up between two uploads
    // shows in a byte comparison. EXPECT is used because a fatal assertion cannot sit in a
    // function that returns a value.
    QString media(const QString &name, int frequency)
    {
        MediaSpec spec;
        spec.fileName = name;
        spec.seconds = 1;
        spec.frequency = frequency;
        const QString path = makeMedia(dataDir.path() + u"/local"_s, spec);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    static SongEntity_c localSong(const QString &path, const QString &name)
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->fileName = QFileInfo(path).fileName();
        info->duration = 1000;
        SongEntity_c s(name, u"Ada"_s, {MySrc_c(path, info)}, 3);
        s.info.album = u"Album"_s;
        return s;
    }
    // A file that cannot be opened reads as empty, so a missing upload does not match a source
    // that has content.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static MyBtn *uploadButton(QWidget *list)
    {
        const auto found = list->findChildren<MyBtn *>(u"upload"_s);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Installed by address, so it has to outlive the install(nullptr) in TearDown; as a member it
    // does.
    DbRowHooks hooks;
    StubHttpServer maker;
    MakerLyricsState lyrics;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<WebdavStore> store;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<LyricStore> lyricStore;
    SrcStore *src = nullptr;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QWidget> page;
};

} // namespace

TEST_F(WebdavUploadTest, FilesLandInTheOpenFolderAndPlayFromTheLocalFile)
{
    // A missing rclone skips the test, while a missing ffmpeg fails it.
    if (!RcloneDav::available())
        GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`";
    ASSERT_TRUE(haveFfmpeg());
    TempDataDir files;
    QDir().mkpath(files.path() + u"/dav/music"_s);
    RcloneDav dav(files.path() + u"/dav"_s, u"ada"_s, u"pw"_s);
    ASSERT_TRUE(dav.ready);
    const WebdavEntity_c w = connect(dav);
    WebdavFolderList *list = openPage(w);
    ASSERT_TRUE(list);
    const QString one = media(u"one.mp3"_s, 440);
    const QString two = media(u"two.flac"_s, 550);
    // The QPointer turns null if the list is deleted, so the controller's holder never keeps a
    // stale address.
    auto holder = std::make_shared<QPointer<MyDirList>>(list);
    auto q = WebdavUploadController_c::makeForBrowser(w, u"/music"_s, holder);
    EXPECT_EQ(q->uploadDirPath, u"/music/"_s);
    EXPECT_FALSE(q->hashMd5 || q->hashSha1 || q->uploadCover);
    QList<MyDirPtr> nodes;
    auto keep = q->onItemUploaded;
    // Records each node and then runs the controller's own callback, so its normal work still
    // happens. The captures are read only before the await, and the task is kept in a local while
    // it is awaited.
    q->onItemUploaded = [&nodes, keep](OutDriveUploadEntityPtr item, MyDirPtr node) -> QCoro::Task<> {
        nodes << node;
        auto run = keep(item, node);
        co_await std::move(run);
    };
    // The test fills the slot itself before start(); the controller empties it at the end, while q
    // keeps the object alive for the later checks.
    store->uploadController = q;
    // The second song has an empty name, to exercise the fallback to the file name: two.flac gives
    // "two".
    q->addUploadSongList({localSong(one, u"One"_s), localSong(two, QString())});
    q->start();
    ASSERT_TRUE(waitFor([&] { return q->state.value() == OutDriveUploadState_e::Stop; }));
    EXPECT_FALSE(store->uploadController);
    EXPECT_EQ(bytesOf(files.path() + u"/dav/music/one.mp3"_s), bytesOf(one));
    EXPECT_EQ(bytesOf(files.path() + u"/dav/music/two.flac"_s), bytesOf(two));

    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0]->path, u"/music/one.mp3"_s);
    EXPECT_EQ(nodes[0]->name, u"one.mp3"_s);
    ASSERT_TRUE(nodes[1]->song);
    const SongEntity_c &song = *nodes[1]->song;
    EXPECT_EQ(song.name, u"two"_s); // named by the file without a name of its own
    EXPECT_EQ(song.artist, u"Ada"_s);
    EXPECT_EQ(song.info.album, u"Album"_s);
    EXPECT_EQ(song.sid, -1);
    const MySrc_c &up = song.audio.first();
    EXPECT_EQ(up.type(), MySrcType_e::Webdav);
    // The source string combines the remote path with 31, the id set in connect().
    EXPECT_EQ(up.src, WebdavSrcInfo_c::create(u"/music/two.flac"_s, 31).toString());
    const auto *info = up.infoAs<SongAudioSrcInfo_c>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, bytesOf(two).size());
    EXPECT_EQ(info->duration, 1000);
    EXPECT_EQ(info->fileName, u"two.flac"_s);
    EXPECT_FALSE(info->hash_md5 || info->hash_sha1);
    // The cache is looked up by the hash of the uploaded source's key. Its only entry is the
    // original file's absolute path, so the WebDAV song resolves to the local file without a copy.
    const auto cached = runTask(src->audioFileCache().getCacheFilelist(stringHashCode(SongEntity_c::audioSrcToKey(up))));
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, QStringList{QFileInfo(two).absoluteFilePath()});
    // The type is found from the bytes alone, and bytes that match no known format give an empty
    // result.
    EXPECT_EQ(WebdavUploadController_c::contentTypeOf(bytesOf(two)), u"audio/flac"_s);
    EXPECT_FALSE(WebdavUploadController_c::contentTypeOf(QByteArray::fromHex("8f3e9a00ff10c2")));
}

TEST_F(WebdavUploadTest, TheUploadButtonIsRefusedWhileAQueueIsHeldAndFreedByAPause)
{
    if (!RcloneDav::available())
        GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`";
    ASSERT_TRUE(haveFfmpeg());
    TempDataDir files;
    QDir().mkpath(files.path() + u"/dav"_s);
    RcloneDav dav(files.path() + u"/dav"_s, u"ada"_s, u"pw"_s);
    ASSERT_TRUE(dav.ready);
    const WebdavEntity_c w = connect(dav);
    WebdavFolderList *list = openPage(w);
    ASSERT_TRUE(list);
    MyBtn *button = uploadButton(list);
    ASSERT_TRUE(button);
    auto holder = std::make_shared<QPointer<MyDirList>>(list);
    auto q = WebdavUploadController_c::makeForBrowser(w, u"/"_s, holder);
    // The queue is never started at this point: merely occupying the slot is enough for the button
    // to refuse.
    store->uploadController = q;
    click(button);
    drain();
    EXPECT_EQ(MyPopup::currentToastText(), u"请等待正在上传的歌曲上传完成"_s);
    EXPECT_EQ(MyPopup::modalCount(), 0); // no picker

    q->addUploadSongList({localSong(media(u"one.mp3"_s, 480), u"One"_s)});
    q->start();
    // Pausing straight after start(), with no event loop turn in between, stops the queue before
    // one.mp3 reaches the server. The loop winds down asynchronously, hence the wait on
    // isLooping().
    q->pause();
    ASSERT_TRUE(waitFor([&] { return !q->isLooping(); }));
    EXPECT_FALSE(store->uploadController);
    EXPECT_FALSE(QFileInfo::exists(files.path() + u"/dav/one.mp3"_s));
    // The button is looked up again because the event loop has run since the first lookup.
    click(uploadButton(list));
    ASSERT_TRUE(waitFor([] { return MyPopup::modalCount() > 0; })); // the song picker
}
