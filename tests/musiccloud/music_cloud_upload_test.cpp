// The music-cloud upload queue over the maker's server stub (cloud, created-lyric and object
// storage routes on loopback) with real ffmpeg files: held files skipped, stored contents added
// without sending them, covers and lyrics sent with the file, the folder saved after each file,
// the local file cached as the cloud file's copy, and the refusals of the list's upload.
#include "account/user_store.h"
#include "core/net/snv_net_client.h"
#include "core/utilzq.h"
#include "lyricstore/lyric_store.h"
#include "musiccloud/music_cloud_list.h"
#include "musiccloud/music_cloud_store.h"
#include "musiccloud/music_cloud_upload.h"
#include "playback/file_cache_manager.h"
#include "playback/src_store.h"
#include "shell/msg_store.h"
#include "support/maker_stub_cloud_pages.h"
#include "support/maker_stub_lists.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"
#include "support/run_task.h"
#include "support/shell_page_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

// Declared by hand here. The paused-queue test calls it before reading
// MusicCloudList::uploadRunning, which it checks for being set before calling it.
void snvInstall_musiccloud();

namespace {

// A file that can't be opened gives an empty array instead of a failure, so a wrong path shows up
// later as a mismatched id or size.
QByteArray cloudUploadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The id comes from the content alone, as md5, an underscore, then sha1. The same form keys the
// stub's stored files and is compared with knownFileIds and fileNameId, so renaming a file does
// not change its identity.
QString cloudUploadId(const QByteArray &bytes) { return MyGlobalUtil_c::md5(bytes) + u'_' + MyGlobalUtil_c::sha1(bytes); }

} // namespace

// Runs the real stores against two loopback servers: maker answers the cloud and lyric routes
// through net, and cosServer answers the object storage routes through cosNet. The stores are
// reached through global access points, so SetUp replaces their state and TearDown must undo it
// for the next test.
class MusicCloudUploadTest : public ShellPageFixture
{
protected:
    MusicCloudUploadTest() : ShellPageFixture(u"musiccloud"_s) {}
    void SetUp() override
    {
        ShellPageFixture::SetUp();
        MsgStore::resetForTest();
        installCloudRoutes(maker, cloud);
        installLyricRoutes(maker, lyrics);
        cos.tokenValid = [](const QByteArray &) { return true; };
        installListRoutes(cosServer, cos);
        net = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1"_s, QString(),
                                               u"http://127.0.0.1:%1"_s.arg(maker.port()), QString());
        // The object storage stub builds its presigned addresses from the Host header.
        cosNet = std::make_unique<SnvNetClient_c>(u"zh_Hans"_s, QString(), u"127.0.0.1:%1"_s.arg(cosServer.port()), QString(),
                                                  u"http://127.0.0.1:%1"_s.arg(cosServer.port()), QString());
        MusicCloudStore::to().serverClient = net.get();
        // The folder and the queue outlive a single test in this store, so both are dropped before
        // anything reads them.
        MusicCloudStore::to().cloudRootDir.reset();
        MusicCloudStore::to().cloudUploadController.reset();
        // Set before the store is built and cleared only after TearDown has deleted it, so the
        // store never outlives the client it was given.
        SrcStore::setNetClient(cosNet.get());
        src = new SrcStore();
        src->cacheConfig.basePath = dataDir.filePath(u"cache"_s);
        MyStore::put(src);
        lyricStore = std::make_unique<LyricStore>();
        lyricStore->serverClient = net.get();
        MyStore::put(lyricStore.get());
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        user->isLogin.notify(true);
        // The root folder starts with size 0 and an empty file list text. That text reads as a
        // valid empty list, unlike the "{}" used in the last test.
        cloud.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
        host = std::make_unique<QWidget>();
        host->resize(1080, 1920);
        host->show();
        MyOverlayManager::setRoot(host.get());
        MyScreen_c::setWindowSize({1080, 1920});
    }
    void TearDown() override
    {
        // The local copy keeps the controller alive while stop() clears the store's slot.
        if (auto q = MusicCloudStore::to().cloudUploadController)
            q->stop();
        // Popups are closed and their deferred deletions run while the overlay root still exists;
        // only then is the root unset and the host destroyed.
        while (MyPopup::closeTop()) {
        }
        drain();
        MyOverlayManager::setRoot(nullptr);
        host.reset();
        drain();
        // Each store is taken out of the lookup before its object is destroyed, so no lookup can
        // return a dangling pointer.
        MyStore::forget<UserStore>();
        user.reset();
        MyStore::forget<LyricStore>();
        lyricStore.reset();
        MyStore::forget<SrcStore>();
        delete src;
        SrcStore::setNetClient(nullptr);
        MusicCloudStore::to().serverClient = nullptr;
        MusicCloudStore::to().cloudRootDir.reset();
        MusicCloudStore::to().cloudUploadController.reset();
        MsgStore::resetForTest();
        ShellPageFixture::TearDown();
    }
    // Deferred deletions are sent explicitly because processEvents alone can leave deleteLater
    // objects pending. Several rounds are run since a destructor or handler may post further
    // events.
    static void drain()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Polls the condition while keeping the event loop turning, which the upload needs to
    // progress. The condition is evaluated once more at the end, so one that comes true in the
    // last round still counts even if the time is up.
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
    QString media(const QString &name, const QString &cover = QString(), const QString &lrc = QString())
    {
        MediaSpec spec;
        spec.fileName = name;
        spec.seconds = 1;
        // The tone depends on the name so that different files normally get different content, and
        // so different ids. The range is 300 to 799: a hash ending in 234 gives 300 + 234 = 534.
        // Names whose hashes agree modulo 500 would share a tone.
        spec.frequency = 300 + int(qHash(name) % 500);
        spec.coverImage = cover;
        const QString path = makeMedia(dataDir.path(), spec);
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        // Only the file name of the side lyric path is used, which still lands beside the audio
        // because the media is made in the same directory.
        if (!lrc.isEmpty())
            dataDir.writeFile(QFileInfo(LyricStore::sideLyricPath(path)).fileName(), lrc.toUtf8());
        return path;
    }
    // Builds a song with a single local source. The file name in the source info keeps its
    // extension, the form in which the cloud folder's entries are compared later.
    static SongEntity_c localSong(const QString &path, const QString &name)
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->fileName = QFileInfo(path).fileName();
        SongEntity_c s(name, u"Artist"_s, {MySrc_c(path, info)}, 9);
        s.info.name = name;
        s.info.artist = u"Artist"_s;
        return s;
    }
    // Uses EXPECT because gtest's ASSERT macros need a function returning void, so a failed load
    // still returns a null folder to the caller.
    std::shared_ptr<MusicCloudEntity_c> loadFolder()
    {
        auto root = runTask(MusicCloudStore::to().cloud_netGetRootDir());
        EXPECT_TRUE(root);
        return root;
    }
    // Matches on the path prefix and keeps the server's order, which lets a test index the results
    // by upload order.
    QList<StubRequest> requestsOf(const StubHttpServer &s, const QString &prefix)
    {
        QList<StubRequest> out;
        for (const StubRequest &r : s.requests())
            if (r.path.startsWith(prefix))
                out << r;
        return out;
    }
    // Counts the folder saves the stub received. The stub's state is read under its mutex, as the
    // tests also do when they change it.
    int dirSets()
    {
        QMutexLocker l(&cloud.mutex);
        return int(cloud.dirSets.size());
    }

    StubHttpServer maker;
    StubHttpServer cosServer;
    MakerCloudState cloud;
    MakerLyricsState lyrics;
    MakerListsState cos;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<SnvNetClient_c> cosNet;
    // Owned by the fixture despite the raw pointer: TearDown deletes it after removing it from the
    // store lookup.
    SrcStore *src = nullptr;
    std::unique_ptr<LyricStore> lyricStore;
    std::unique_ptr<UserStore> user;
    std::unique_ptr<QWidget> host;
};

// Sends one file down each route in a single queue: already in the folder, stored on the server
// only, new with cover and lyric, and new with neither.
TEST_F(MusicCloudUploadTest, HeldFilesAreSkippedStoredOnesAddedAndNewOnesSentWithCoverAndLyric)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString held = media(u"held.mp3"_s);
    const QString stored = media(u"stored.mp3"_s);
    QImage pic(80, 60, QImage::Format_RGB32);
    pic.fill(QColor(200, 60, 40));
    const QString picPath = dataDir.filePath(u"pic.jpg"_s);
    ASSERT_TRUE(pic.save(picPath, "JPEG"));
    const QString covered = media(u"covered.mp3"_s, picPath, u"[00:00.50]a line\n"_s);
    const QString plain = media(u"plain.mp3"_s);
    const QByteArray heldBytes = cloudUploadBytes(held);
    const QByteArray storedBytes = cloudUploadBytes(stored);
    const QByteArray coveredBytes = cloudUploadBytes(covered);
    cloudStubSetSongs(cloud, {{heldBytes, u"Held"_s, u"Artist"_s, u"held.mp3"_s}});
    {
        QMutexLocker l(&cloud.mutex);
        cloud.files.insert(cloudUploadId(storedBytes), storedBytes); // on the server, not in the folder
    }
    const auto folder = loadFolder();
    int finished = 0;
    // The task ends once the queue is set up, not when the files are done; the callback counted in
    // finished marks the end.
    runTask(MusicCloudUploadController_c::startUpload(folder,
                                                      {localSong(held, u"Held"_s), localSong(stored, u"Stored"_s),
                                                       localSong(covered, u"Covered"_s), localSong(plain, u"Plain"_s)},
                                                      [&] { ++finished; }));
    const auto q = MusicCloudStore::to().cloudUploadController;
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->isSheetShown);
    // The known ids are taken from the folder at the start. The stored file's id is absent, so it
    // is not skipped, although the server has its bytes.
    EXPECT_EQ(q->knownFileIds, QSet<QString>{cloudUploadId(heldBytes)});
    ASSERT_TRUE(waitFor([&] { return finished == 1; }, 60000));

    using S = OutDriveUploadItemState_e;
    QList<S> states;
    for (const auto &it : q->items)
        states << it->state;
    EXPECT_EQ(states, (QList<S>{S::Ignore, S::Success, S::Success, S::Success}));
    EXPECT_EQ(q->skippedCount, 1);
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Stop);
    // The store lets go of the controller when the queue ends; q still holds it, which is why its
    // items can be read here.
    EXPECT_FALSE(MusicCloudStore::to().cloudUploadController);
    EXPECT_TRUE(MsgStore::to().msgMap.isEmpty());
    // Two files were sent: the stored content was added without one.
    const auto asks = requestsOf(maker, u"/api/proxy/cloud/upload/geturl"_s);
    ASSERT_EQ(asks.size(), 2);
    EXPECT_EQ(asks[0].query(u"hash_md5"_s), MyGlobalUtil_c::md5(coveredBytes));
    EXPECT_NE(asks[0].query(u"icon"_s), u"null"_s);
    EXPECT_EQ(asks[1].query(u"icon"_s), u"null"_s); // no cover
    const auto created = lyrics.createdNow();
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(asks[0].query(u"lrcid"_s), QString::number(created[0].lrcid));
    EXPECT_TRUE(asks[1].query(u"lrcid"_s).isEmpty());
    EXPECT_EQ(requestsOf(maker, u"/put/"_s).size(), 2);
    // The cover went to the object storage twice: the cover and the small cover.
    EXPECT_EQ(requestsOf(cosServer, u"/api/proxy/cos/upload/geturl"_s).size(), 2);

    // The folder got the new files in front, saved after each one.
    EXPECT_EQ(dirSets(), 3);
    const auto files = folder->parseContentFiles();
    ASSERT_TRUE(files);
    QStringList names;
    for (const auto &f : *files)
        names << f.fileName.value_or(QString());
    EXPECT_EQ(names, (QStringList{u"plain.mp3"_s, u"covered.mp3"_s, u"stored.mp3"_s, u"held.mp3"_s}));
    EXPECT_EQ(files->at(1).lrcid, created[0].lrcid);
    EXPECT_TRUE(files->at(1).icon && files->at(1).icon_96);
    EXPECT_FALSE(files->at(0).icon);
    EXPECT_EQ(files->at(2).fileNameId, cloudUploadId(storedBytes));
    EXPECT_EQ(files->at(2).size, storedBytes.size());
    // The total includes the stored file's bytes, though they were never sent, as well as the held
    // file that was there from the start.
    EXPECT_EQ(folder->size, heldBytes.size() + storedBytes.size() + coveredBytes.size() + cloudUploadBytes(plain).size());
    {
        QMutexLocker l(&cloud.mutex);
        EXPECT_TRUE(cloud.files.contains(cloudUploadId(coveredBytes)));
    }
    // Playing the cloud file finds the local file.
    const int cacheId = stringHashCode(SongEntity_c::audioSrcToKey(files->at(1).getAudioSrc()));
    const auto cached = runTask(src->audioFileCache().getCacheFilelist(cacheId));
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, QStringList{QFileInfo(covered).absoluteFilePath()});
}

TEST_F(MusicCloudUploadTest, AFailedFileLeavesTheFolderAsItWas)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString one = media(u"one.mp3"_s);
    {
        QMutexLocker l(&cloud.mutex);
        // Makes the stub refuse the request for an upload address, so the file fails before its
        // content is put.
        cloud.forceCode.insert(u"/api/proxy/cloud/upload/geturl"_s, 4011);
    }
    const auto folder = loadFolder();
    int finished = 0;
    runTask(MusicCloudUploadController_c::startUpload(folder, {localSong(one, u"One"_s)}, [&] { ++finished; }));
    const auto q = MusicCloudStore::to().cloudUploadController;
    ASSERT_TRUE(q);
    // The finish callback runs once even when the only file failed.
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_EQ(q->items[0]->state, OutDriveUploadItemState_e::Faild);
    EXPECT_EQ(dirSets(), 0);
    EXPECT_TRUE(folder->parseContentFiles()->isEmpty());
    EXPECT_EQ(folder->size, 0);
}

// The slot in the store, not the running loop, decides whether a queue counts as running.
TEST_F(MusicCloudUploadTest, TheListRefusesASecondUploadWhileAQueueIsHeldEvenPaused)
{
    ASSERT_TRUE(haveFfmpeg());
    snvInstall_musiccloud();
    const QString one = media(u"one.mp3"_s);
    const auto folder = loadFolder();
    runTask(MusicCloudUploadController_c::startUpload(folder, {localSong(one, u"One"_s)}, {}));
    const auto q = MusicCloudStore::to().cloudUploadController;
    ASSERT_TRUE(q);
    q->pause();
    // Pausing is not immediate, so the test waits for the loop to end before checking that
    // uploadRunning still reports true.
    ASSERT_TRUE(waitFor([&] { return !q->isLooping(); }));
    ASSERT_TRUE(MusicCloudList::uploadRunning && MusicCloudList::uploadRunning());
    auto *list = new MusicCloudList(MusicCloudList::makeController({}), {}, host.get());
    runTask(list->doUpload());
    EXPECT_EQ(MyPopup::currentToastText(), u"请等待正在上传的歌曲上传完成"_s);
    // The refused attempt must leave the same controller in place, not a replacement.
    EXPECT_EQ(MusicCloudStore::to().cloudUploadController, q);
    // Cancel all frees the slot.
    q->stop();
    // No events are processed after stop(), so the slot has to be cleared within the call itself.
    EXPECT_FALSE(MusicCloudStore::to().cloudUploadController);
    EXPECT_FALSE(MusicCloudList::uploadRunning());
    delete list;
}

TEST_F(MusicCloudUploadTest, AFolderWhoseFileListDoesNotReadMakesNoQueue)
{
    auto folder = std::make_shared<MusicCloudEntity_c>();
    // A JSON object where a list is expected: the text is not empty, yet it gives no file list.
    folder->files = u"{}"_s;
    // The song's file is never created, so the refusal cannot depend on reading it.
    runTask(MusicCloudUploadController_c::startUpload(folder, {localSong(dataDir.filePath(u"x.mp3"_s), u"X"_s)}, {}));
    drain();
    EXPECT_FALSE(MusicCloudStore::to().cloudUploadController);
    EXPECT_EQ(MyPopup::currentToastText(), u"文件列表获取失败"_s);
    // A toast is the only feedback: no upload sheet or other modal may remain open.
    EXPECT_EQ(MyPopup::modalCount(), 0);
}
