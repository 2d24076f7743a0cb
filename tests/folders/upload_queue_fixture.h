/*
 * Sets up the stores an upload queue works with and a destination that sends nothing anywhere. A
 * test queues songs made from generated media files; the queue calls the destination's check,
 * cover and file steps, which note their input and give fixed answers, and the test then compares
 * these notes. The lyric store talks to a stub server on the loopback address. The stores are
 * registered globally, so set-up and tear-down must stay matched.
 */
#pragma once
// The upload queue tests: the folder tests' world plus a lyric store signed in against the
// maker's created-lyric routes on a loopback stub, a fresh message panel, real media files made
// with ffmpeg, and a destination that records what the queue hands to its steps.

#include "folders_fixture.h"

#include "account/user_store.h"
#include "core/net/my_net_client.h"
#include "core/net/snv_net_client.h"
#include "data/lyric_entity.h"
#include "folders/out_drive_upload_controller.h"
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_src_binding.h"
#include "lyricstore/lyric_store.h"
#include "playback/src_store.h"
#include "shell/msg_store.h"
#include "support/maker_stub_lyrics.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"

#include <QFileInfo>

// A destination that records the steps; its file step answers the file name unless told otherwise.
class RecordingUploadQueue : public OutDriveUploadControllerOf_c<QString>
{
public:
    using FileStep = std::function<QCoro::Task<std::optional<QString>>(OutDriveUploadFileArgs_c)>;

    // The three flags and both callbacks go unchanged to the base queue, so a test chooses here
    // what the queue prepares and whom it tells.
    RecordingUploadQueue(bool md5, bool sha1, bool cover, FinishFn onFinish = {}, ItemUploadedFn onItem = {})
        : OutDriveUploadControllerOf_c(md5, sha1, cover, std::move(onFinish), std::move(onItem))
    {
    }

    QList<OutDriveUploadFileArgs_c> sent;
    QList<QByteArray> coverBytes;
    // The message panel's text when each file step began, in step with `sent`; empty if the queue
    // had no message then.
    QStringList msgTextsAtFileStep;
    int slotClears = 0;
    // Replaces the default answer, for instance to fail or to wait. If it holds a coroutine lambda
    // with captures, do not reassign it while an upload is pending: the running coroutine still
    // reads the captures stored in here.
    FileStep fileStep;
    QSet<QString> ignoreNames; // songs the destination holds already

    QCoro::Task<bool> checkUpload(OutDriveUploadEntityPtr item, std::optional<QString>, std::optional<QString>) override
    {
        // A song the destination holds is marked as ignored before false is returned, so the
        // item's state tells why it was not sent.
        if (!ignoreNames.contains(item->song.name))
            co_return true;
        setItemState(item, OutDriveUploadItemState_e::Ignore);
        co_return false;
    }

    QCoro::Task<std::optional<QString>> uploadSongFile(OutDriveUploadFileArgs_c args) override
    {
        // Noted before anything can suspend or fail, so a failed or waiting upload is recorded
        // too.
        sent << args;
        msgTextsAtFileStep << (msgId ? MsgStore::to().getItem(*msgId).value_or(MsgItem_c()).text : QString());
        if (fileStep) {
            auto run = fileStep(args);
            co_return co_await std::move(run);
        }
        // Reports half and then the full size, so 5 bytes give 2 of 5 and 5 of 5. A custom file
        // step returns above and must report its own progress.
        if (args.onProgress) {
            args.onProgress(args.bytes.size() / 2, args.bytes.size());
            args.onProgress(args.bytes.size(), args.bytes.size());
        }
        co_return args.fileName;
    }
    QCoro::Task<OutDriveUploadIcons> uploadIconFile(QByteArray bytes, MyProgressFn onProgress) override
    {
        coverBytes << bytes;
        // Reports half and never the end, so a test can tell cover progress from a finished step.
        if (onProgress)
            onProgress(1, 2);
        co_return OutDriveUploadIcons{MySrcImage_c(QStringLiteral("http://127.0.0.1/icon"), MySrcType_e::UrlLink),
                                      MySrcImage_c(QStringLiteral("http://127.0.0.1/icon96"), MySrcType_e::UrlLink)};
    }
    // Counts the calls; the real slot is left alone.
    void clearStoreSlot() override { ++slotClears; }
};

class UploadQueueTest : public FoldersTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the temp folder it provides is used below.
        FoldersTest::SetUp();
        MsgStore::resetForTest();
        sonvia::test::installLyricRoutes(server, lyrics);
        // The address contains the stub's port, so the server must be listening by now.
        net = std::make_unique<SnvNetClient_c>(QStringLiteral("zh_Hans"), QString(), QStringLiteral("127.0.0.1"), QString(),
                                               QStringLiteral("http://127.0.0.1:%1").arg(server.port()), QString());
        lyricStore = std::make_unique<LyricStore>();
        MyStore::put(lyricStore.get());
        lyricStore->serverClient = net.get();
        user.reset(UserStore::buildInstance());
        MyStore::put(user.get());
        // Set directly, with no sign-in request, so that the lyric store's requests run as for a
        // signed-in user.
        user->isLogin.notify(true);
        src = new SrcStore();
        // Keeps cached files inside the test's own temp folder.
        src->cacheConfig.basePath = tmp.filePath(QStringLiteral("cache"));
        MyStore::put(src);
    }
    void TearDown() override
    {
        // Each store is taken out of the registry before it is destroyed, so no lookup can return
        // a dangling pointer. The base comes last, as it came first in SetUp.
        MyStore::forget<SrcStore>();
        delete src;
        lyricStore->serverClient = nullptr;
        MyStore::forget<LyricStore>();
        lyricStore.reset();
        MyStore::forget<UserStore>();
        user.reset();
        MsgStore::resetForTest();
        FoldersTest::TearDown();
    }

    // A real audio file below the test's folder (ffmpeg), with an optional side-car lyric.
    QString media(const QString &name, const QString &lrc = QString(), double seconds = 1.0)
    {
        sonvia::test::MediaSpec spec;
        spec.fileName = name;
        spec.seconds = seconds;
        const QString path = sonvia::test::makeMedia(tmp.path(), spec);
        // Does not stop the test: if ffmpeg fails, the caller gets an empty path.
        EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        // Only the file name of the lyric path is used and the file is written to the temp root,
        // so pass a plain name without folders when a lyric is wanted.
        if (!lrc.isEmpty())
            tmp.writeFile(QFileInfo(LyricStore::sideLyricPath(path)).fileName(), lrc.toUtf8());
        return path;
    }
    // Duration and sid are fixed and not read from the file, so two songs made here share the sid
    // 7.
    static SongEntity_c localSong(const QString &path, const QString &name, const QString &artist = QString())
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local);
        info->fileName = QFileInfo(path).fileName();
        info->duration = 1000;
        return SongEntity_c(name, artist, {MySrc_c(path, info)}, 7);
    }
    // Keeps the event loop running while it waits, which the queue's coroutines need to go on.
    // Returns false on timeout, so check the result.
    static bool waitFor(const std::function<bool()> &done, int ms = 15000) { return pumpUntil(done, ms); }

    // Declared before the client, so it is destroyed after it.
    sonvia::test::StubHttpServer server;
    sonvia::test::MakerLyricsState lyrics;
    std::unique_ptr<SnvNetClient_c> net;
    std::unique_ptr<LyricStore> lyricStore;
    std::unique_ptr<UserStore> user;
    SrcStore *src = nullptr;
};
