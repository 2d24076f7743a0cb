// The upload queue over real files, SQLite on disk and the maker's created-lyric routes on a
// loopback stub: one item per first source, the order of the steps and their progress, failing
// items that do not stop the loop, the hash records, lyrics reused by their hash or created,
// the cover step, pausing in the middle of a file, and the progress message.
#include "upload_queue_fixture.h"

#include "core/utilzq.h"
#include "data/song_hash_entity.h"

#include <QElapsedTimer>
#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

// Runs a RecordingUploadQueue on the test's event loop and checks what it leaves behind: item
// states, the arguments kept in sent, progress values, hash rows and the message. A test adds
// songs, calls start, which returns before the uploads are done, and spins in waitFor until the
// finish callback has counted the end of a loop. A paused loop counts as an end too, so the
// counter goes by loops and not by queues. Item states and progressIndex outlive a loop, and the
// next start continues from them. Setting fileStep lets a test hold, fail or really send the file.
TEST_F(UploadQueueTest, EachFirstSourceIsQueuedOnce)
{
    // The flags ask for the MD5, the SHA-1 and the cover step, in that order.
    auto q = std::make_shared<RecordingUploadQueue>(false, false, false);
    SongEntity_c a = localSong(u"/m/a.mp3"_s, u"A"_s);
    SongEntity_c sameSource = localSong(u"/m/a.mp3"_s, u"A again"_s);
    // Without a source there is nothing to upload or to compare, so this song gets no item at all,
    // not even a failed one.
    SongEntity_c silent(u"no audio"_s, QString());
    SongEntity_c b = localSong(u"/m/b.mp3"_s, u"B"_s);
    // Duplicates are also dropped inside one call, and the first song wins: four songs give the
    // items A and B, and "A again" is lost.
    q->addUploadSongList({a, sameSource, silent, b});
    ASSERT_EQ(q->items.size(), 2);
    EXPECT_EQ(q->items[0]->song.name, u"A"_s);
    EXPECT_EQ(q->items[1]->song.name, u"B"_s);
    EXPECT_EQ(q->items[0]->state, OutDriveUploadItemState_e::Wait);
    // Even after it went through, a song is never queued twice.
    q->items[0]->state = OutDriveUploadItemState_e::Success;
    q->addUploadSongList({a, localSong(u"/m/c.mp3"_s, u"C"_s)});
    EXPECT_EQ(q->items.size(), 3);
    // Adding does not start anything: -1 means no item has been taken yet, and the queue stays
    // paused.
    EXPECT_EQ(q->progressIndex.value(), -1);
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Pause);
}

TEST_F(UploadQueueTest, UnreadableItemsFailAndTheLoopGoesOnToTheEnd)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString one = media(u"one.mp3"_s);
    const QString two = media(u"two.flac"_s);
    // Zero bytes: the file exists and opens, but the item has to fail all the same.
    const QString empty = file(u"empty.mp3"_s, 0);
    auto webdavInfo = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav);
    const SongEntity_c remote(u"remote"_s, QString(), {MySrc_c(u"{\"type\":\"myid\",\"path\":\"/x.mp3\"}3"_s, webdavInfo)});
    int finished = 0;
    QList<QString> uploaded;
    // The first callback runs when a loop ends, the second after an uploaded item, with the string
    // that the file step returned for it.
    auto q = std::make_shared<RecordingUploadQueue>(
        true, true, false, [&](OutDriveUploadController_c &) { ++finished; },
        [&](OutDriveUploadEntityPtr item, QString r) -> QCoro::Task<> {
            uploaded << item->song.name + u"="_s + r;
            co_return;
        });
    // The three failing kinds (not local, empty, missing) stand between two good files, so the
    // success of the last item proves that the loop got past each of them.
    q->addUploadSongList({localSong(one, u"One"_s), remote, localSong(empty, u"Empty"_s),
                          localSong(tmp.filePath(u"gone.mp3"_s), u"Gone"_s), localSong(two, QString())});
    QMap<int, QList<double>> progress;
    q->onProgress = [&](int index, double value, double total) {
        EXPECT_EQ(total, 100);
        progress[index] << value;
    };
    // The callback gets a state without an index, so the states of all items run together in one
    // list; only the first item's part is compared below.
    QList<OutDriveUploadItemState_e> told;
    q->onItemState = [&](OutDriveUploadItemState_e s) { told << s; };
    // Called before start so that the message can be read while progressIndex is still -1. The
    // text is index/count, hence -1/5.
    q->initDo();
    ASSERT_TRUE(q->msgId);
    EXPECT_EQ(MsgStore::to().getItem(*q->msgId)->text, u"正在上传：-1/5"_s);
    EXPECT_EQ(MsgStore::to().getItem(*q->msgId)->svgName, u"cloudShare"_s);
    EXPECT_FALSE(MsgStore::to().getItem(*q->msgId)->canClose);
    // The id is copied because the queue clears msgId when it stops, and the check that the
    // message is gone still needs it.
    const int msg = *q->msgId;

    q->start();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    QList<OutDriveUploadItemState_e> states;
    for (const auto &it : q->items)
        states << it->state;
    using S = OutDriveUploadItemState_e;
    EXPECT_EQ(states, (QList<S>{S::Success, S::Faild, S::Faild, S::Faild, S::Success}));
    // Only uploaded items reach this callback. The last song has an empty name, so its entry
    // starts with the equals sign.
    EXPECT_EQ(uploaded, (QList<QString>{u"One=one.mp3"_s, u"=two.flac"_s}));
    // Failed items do not get as far as the file step, so positions in sent differ from those in
    // items: sent[1] belongs to items[4].
    ASSERT_EQ(q->sent.size(), 2);
    // The name falls back to the file's base name; the file name keeps its extension.
    EXPECT_EQ(q->sent[1].name, u"two"_s);
    EXPECT_EQ(q->sent[1].fileName, u"two.flac"_s);
    // The expected digests are computed from the file on disk, not from what the queue reports
    // about it.
    QFile f(two);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(q->sent[1].bytes, bytes);
    EXPECT_EQ(q->sent[1].md5, MyGlobalUtil_c::md5(bytes));
    EXPECT_EQ(q->sent[1].sha1, MyGlobalUtil_c::sha1(bytes));
    EXPECT_FALSE(q->sent[1].lyricSrc);
    EXPECT_FALSE(q->sent[1].icon);
    // 0, hashed, lyric done, the file's share, done.
    EXPECT_EQ(progress.value(0), (QList<double>{0, 10, 20, 65, 100, 100}));
    // The item fails before the hashing is reported, so its progress stays at the opening 0.
    EXPECT_EQ(progress.value(1), (QList<double>{0}));
    // The lyric state is passed through even though this file has no lyric, while the cover state
    // is missing because its flag is off.
    EXPECT_EQ(told.mid(0, 5), (QList<S>{S::Wait, S::SumHash, S::UploadingLyric, S::UPloadingFile, S::Success}));
    // While the first file went up the message showed index 0; afterwards it is gone.
    EXPECT_EQ(q->msgTextsAtFileStep.value(0), u"正在上传：0/5"_s);
    // The keys of this record count file steps, not items: the second file step is the item with
    // index 4. As the index starts at zero, the last item shows 4/5 and not 5/5.
    EXPECT_EQ(q->msgTextsAtFileStep.value(1), u"正在上传：4/5"_s);
    EXPECT_FALSE(MsgStore::to().getItem(msg));
    EXPECT_FALSE(q->msgId);
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Stop);
    // A finished run leaves the index one past the last item, 5 for five items.
    EXPECT_EQ(q->progressIndex.value(), 5);
    EXPECT_EQ(q->slotClears, 1);
    // A stopped queue stays finished.
    q->start();
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Stop);

    // The hash records of the files that were read, by path.
    const auto rows = SnvDataBase::songHash->findAllSync();
    // Keyed by the bare file name, which keeps the temporary folder out of the checks.
    QMap<QString, SongHashEntityDB> byPath;
    for (const SongHashEntityDB &r : rows)
        byPath.insert(QFileInfo(r.path).fileName(), r);
    ASSERT_TRUE(byPath.contains(u"two.flac"_s));
    // hash1 holds the MD5 and hash2 the SHA-1; both are filled because both flags are on.
    EXPECT_EQ(byPath[u"two.flac"_s].hash1, MyGlobalUtil_c::md5(bytes));
    EXPECT_EQ(byPath[u"two.flac"_s].hash2, MyGlobalUtil_c::sha1(bytes));
    EXPECT_EQ(byPath[u"two.flac"_s].size, bytes.size());
    EXPECT_EQ(byPath[u"two.flac"_s].duration, 1000);
    EXPECT_FALSE(byPath.contains(u"empty.mp3"_s));
}

TEST_F(UploadQueueTest, HashesFollowTheFlagsAndTheRecordIsReplacedByPath)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString one = media(u"one.mp3"_s);
    // SHA-1 alone, then no hash at all. MD5 is off in both rounds, so hash1 has to be empty
    // whichever round wrote the record.
    for (const auto &[md5, sha1] : {std::pair{false, true}, std::pair{false, false}}) {
        int finished = 0;
        // Each round needs a new queue: a stopped one does not start again and would refuse the
        // same path. Duplicates are looked for within one queue, so the new one takes the song.
        auto q = std::make_shared<RecordingUploadQueue>(md5, sha1, false, [&](OutDriveUploadController_c &) { ++finished; });
        q->addUploadSongList({localSong(one, u"One"_s)});
        q->start();
        ASSERT_TRUE(waitFor([&] { return finished == 1; }));
        ASSERT_EQ(q->sent.size(), 1);
        // A hash that was not asked for is an absent optional, not an empty string.
        EXPECT_EQ(q->sent[0].md5.has_value(), md5);
        EXPECT_EQ(q->sent[0].sha1.has_value(), sha1);
    }
    // One record for the path, written even without hashes.
    const auto rows = SnvDataBase::songHash->findAllSync();
    // Two rounds over the same path leave one row; a second row would mean that the path no longer
    // identifies the record.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].hash1.isEmpty());
}

TEST_F(UploadQueueTest, ALyricCreatedBeforeIsReusedByItsHashOthersAreCreated)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString known = u"[00:01.00]known line\n[00:02.00]second\n"_s;
    const QString fresh = u"[00:01.00]a new lyric\n"_s;
    {
        MakerStubCreatedLyric c;
        c.lrcid = 77;
        c.query.insert(u"name"_s, u"earlier"_s);
        c.src = "{}";
        // The hash is taken from the decoded lyric, not from the raw text. The queue must get the
        // same value from the lyric inside a.mp3, or it would not find id 77.
        c.srcHash = LyricEntity_c::getLrcHash(LyricSrcRef_c(Lyriczq_c::decodeLrcString(known)));
        // The lock ends with this block, so it is not held while the queue talks to the stub.
        QMutexLocker l(&lyrics.mutex);
        lyrics.created << c;
    }
    const QString a = media(u"a.mp3"_s, known);
    const QString b = media(u"b.mp3"_s, fresh);
    const QString c = media(u"c.mp3"_s);
    int finished = 0;
    auto q = std::make_shared<RecordingUploadQueue>(false, true, false, [&](OutDriveUploadController_c &) { ++finished; });
    // One song for each case: a lyric the server already has, a new one, and none.
    q->addUploadSongList({localSong(a, u"A"_s), localSong(b, u"B"_s, u"Bob"_s), localSong(c, u"C"_s)});
    q->start();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    ASSERT_EQ(q->sent.size(), 3);
    ASSERT_TRUE(q->sent[0].lyricSrc);
    // The reused lyric is passed on as a source of type MyId with the id written as text, 77
    // becoming "77".
    EXPECT_EQ(q->sent[0].lyricSrc->src, u"77"_s);
    EXPECT_EQ(q->sent[0].lyricSrc->type(), MySrcType_e::MyId);
    // Only the new lyric was created, under the song's name, and bound to its source.
    const auto created = lyrics.createdNow();
    // The seeded entry plus one new one. Had A's lyric not been matched by its hash, there would
    // be three.
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created[1].query.value(u"name"_s), u"B"_s);
    ASSERT_TRUE(q->sent[1].lyricSrc);
    EXPECT_EQ(q->sent[1].lyricSrc->src, QString::number(created[1].lrcid));
    // The single binding belongs to B's new lyric; reusing 77 for A adds none.
    EXPECT_EQ(lyrics.usesNow().size(), 1);
    EXPECT_FALSE(q->sent[2].lyricSrc);
    EXPECT_EQ(q->lyricIdByHash.value(created[0].srcHash), 77);
}

TEST_F(UploadQueueTest, WithoutCreatedLyricsNothingRunsUntilTheNextStart)
{
    const QString one = file(u"one.mp3"_s, 64);
    // Signed out, the list of created lyrics cannot be loaded, and a loop needs it before it takes
    // its first item.
    user->isLogin.notify(false);
    int finished = 0;
    auto q = std::make_shared<RecordingUploadQueue>(false, false, false, [&](OutDriveUploadController_c &) { ++finished; });
    q->addUploadSongList({localSong(one, u"One"_s)});
    q->start();
    ASSERT_TRUE(waitFor([&] { return toastHooks.toasts.contains(u"加载创建的歌词列表失败"_s); }));
    // The wait gives a loop that started in spite of the failure time to show itself before the
    // checks.
    pump(200);
    // The state stays Uploading although no loop runs, so whether work is going on is told by
    // isLooping and not by the state. The finish callback is silent too, as no loop has ended.
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Uploading);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(q->sent.isEmpty());
    EXPECT_FALSE(q->isLooping());
    // Signed in again, a pause and a start upload the song.
    user->isLogin.notify(true);
    // The state is still Uploading from the failed start; the pause brings it back before the new
    // start.
    q->pause();
    q->start();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_EQ(q->items[0]->state, OutDriveUploadItemState_e::Success);
}

TEST_F(UploadQueueTest, TheCoverStepSendsTheEmbeddedPictureOnly)
{
    ASSERT_TRUE(haveFfmpeg());
    // The sides differ, so a swapped or squared picture would fail the size check below.
    QImage pic(64, 48, QImage::Format_RGB32);
    pic.fill(QColor(20, 160, 90));
    const QString picPath = tmp.filePath(u"pic.jpg"_s);
    ASSERT_TRUE(pic.save(picPath, "JPEG"));
    MediaSpec spec;
    spec.fileName = u"covered.mp3"_s;
    spec.coverImage = picPath;
    const QString covered = makeMedia(tmp.path(), spec);
    ASSERT_FALSE(covered.isEmpty());
    const QString plain = media(u"plain.mp3"_s);
    int finished = 0;
    auto q = std::make_shared<RecordingUploadQueue>(true, true, true, [&](OutDriveUploadController_c &) { ++finished; });
    q->addUploadSongList({localSong(covered, u"Covered"_s), localSong(plain, u"Plain"_s)});
    QMap<int, QList<double>> progress;
    q->onProgress = [&](int index, double value, double) { progress[index] << value; };
    q->start();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }, 30000));
    ASSERT_EQ(q->sent.size(), 2);
    // Two songs but one cover: the file without a picture sends nothing in the cover step.
    ASSERT_EQ(q->coverBytes.size(), 1);
    EXPECT_EQ(QImage::fromData(q->coverBytes[0]).size(), QSize(64, 48));
    // Both icon fields are set although coverBytes holds a single picture.
    ASSERT_TRUE(q->sent[0].icon && q->sent[0].icon96);
    EXPECT_EQ(q->sent[0].icon->src, u"http://127.0.0.1/icon"_s);
    // Hashing ends at 10 and the lyric at 20; the cover step has the span from 20 to 30 and
    // reports its middle, 25, on the way.
    EXPECT_EQ(progress.value(0).mid(0, 5), (QList<double>{0, 10, 20, 25, 30}));
    // Without a picture the song goes up without covers, and the step's span is reported whole.
    EXPECT_FALSE(q->sent[1].icon);
    EXPECT_FALSE(q->sent[1].icon96);
    EXPECT_EQ(progress.value(1).mid(0, 4), (QList<double>{0, 10, 20, 30}));
}

TEST_F(UploadQueueTest, PausingDuringTheFileCancelsItAndTheNextStartTakesThatItemAgain)
{
    ASSERT_TRUE(haveFfmpeg());
    StubHttpServer slowServer;
    // Atomic because the stub's handler reads it while the test changes it.
    std::atomic<bool> slow{true};
    slowServer.on(u"/put"_s, [&slow](const StubRequest &) {
        StubResponse r = StubResponse::text("ok");
        if (slow)
            r.delayMs = 2000;
        return r;
    });
    const QString one = media(u"one.mp3"_s);
    const QString two = media(u"two.mp3"_s);
    auto remoteInfo = std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::UrlLink);
    // Not a local file, so item 0 fails first. That puts a failed item before the paused one and
    // shows where the next start resumes.
    const SongEntity_c remote(u"remote"_s, QString(), {MySrc_c(u"http://127.0.0.1:1/x.mp3"_s, remoteInfo)});
    int finished = 0;
    auto q = std::make_shared<RecordingUploadQueue>(false, true, false, [&](OutDriveUploadController_c &) { ++finished; });
    // A real request takes the place of the recorded step. The captures live in the function
    // object stored in the queue, so fileStep must not be replaced while a call is suspended; the
    // arguments come by value and live in the coroutine itself.
    q->fileStep = [this, &slowServer](OutDriveUploadFileArgs_c a) -> QCoro::Task<std::optional<QString>> {
        MyPutArgs_c put;
        put.data = a.bytes;
        // This ties the request to the queue's pause. Without the token the slow answer would
        // still arrive as a 200 and the item would count as uploaded.
        put.cancelToken = a.cancelToken;
        put.doErrTip = false;
        auto send = net->put(slowServer.url(u"/put"_s).toString(), put);
        const MyHttpResponsePtr r = co_await std::move(send);
        // No response and a status other than 200 both become nullopt, the step's way of saying
        // that the file did not go up.
        if (!r || r->statusCode != 200)
            co_return std::nullopt;
        co_return a.fileName;
    };
    q->addUploadSongList({remote, localSong(one, u"One"_s), localSong(two, u"Two"_s)});
    q->start();
    ASSERT_TRUE(waitFor([&] { return q->items[1]->state == OutDriveUploadItemState_e::UPloadingFile; }));
    QElapsedTimer sinceSlow;
    sinceSlow.start();
    pump(100);
    q->pause();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }, 3000)); // the request ended at once
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Pause);
    EXPECT_EQ(q->items[0]->state, OutDriveUploadItemState_e::Faild);
    // The file step returned nullopt here as well, but after a cancel the item goes back to Wait
    // and not to Faild, so the next start takes it again.
    EXPECT_EQ(q->items[1]->state, OutDriveUploadItemState_e::Wait);
    EXPECT_EQ(q->progressIndex.value(), 1);
    EXPECT_FALSE(q->cancelToken);
    // A pause keeps the slot; it is freed when the queue stops.
    EXPECT_EQ(q->slotClears, 0);

    // A start resumes at that item, never revisiting the failed one before it.
    slow = false;
    q->start();
    ASSERT_TRUE(waitFor([&] { return finished == 2; }));
    EXPECT_EQ(q->items[0]->state, OutDriveUploadItemState_e::Faild);
    EXPECT_EQ(q->items[1]->state, OutDriveUploadItemState_e::Success);
    EXPECT_EQ(q->items[2]->state, OutDriveUploadItemState_e::Success);
    QStringList names;
    for (const auto &a : q->sent)
        names << a.fileName;
    // sent records attempts, not successes: one.mp3 stands there for the cancelled try and for the
    // repeated one.
    EXPECT_EQ(names, (QStringList{u"one.mp3"_s, u"one.mp3"_s, u"two.mp3"_s}));
    EXPECT_EQ(q->state.value(), OutDriveUploadState_e::Stop);
    // The stub still holds the abandoned answer: let it pass before the stub goes.
    pump(int(std::max<qint64>(0, 2600 - sinceSlow.elapsed())));
}

TEST_F(UploadQueueTest, AStartWhileAPausedLoopWindsDownSkipsNothing)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString one = media(u"one.mp3"_s);
    const QString two = media(u"two.mp3"_s);
    int finished = 0;
    auto q = std::make_shared<RecordingUploadQueue>(false, true, false, [&](OutDriveUploadController_c &) { ++finished; });
    int calls = 0;
    // The first file waits for the cancel; later ones go through.
    q->fileStep = [&calls](OutDriveUploadFileArgs_c a) -> QCoro::Task<std::optional<QString>> {
        if (++calls == 1) {
            // Polling with a sleep hands control back to the event loop, where the test calls
            // pause; a blocking wait here would never see the cancel.
            while (!a.cancelToken->isCancelled())
                co_await LoopSleep_c(std::chrono::milliseconds(20));
            co_return std::nullopt;
        }
        co_return a.fileName;
    };
    q->addUploadSongList({localSong(one, u"One"_s), localSong(two, u"Two"_s)});
    q->start();
    ASSERT_TRUE(waitFor([&] { return q->items[0]->state == OutDriveUploadItemState_e::UPloadingFile; }));
    q->pause();
    q->start(); // before the paused loop has seen the cancel
    // Waits for Stop and not for the finish count, because the first finish comes from the paused
    // loop.
    ASSERT_TRUE(waitFor([&] { return q->state.value() == OutDriveUploadState_e::Stop; }));
    EXPECT_EQ(q->items[0]->state, OutDriveUploadItemState_e::Success);
    EXPECT_EQ(q->items[1]->state, OutDriveUploadItemState_e::Success);
    // The cancelled try of one.mp3, its repeat and two.mp3 make three calls; the paused loop and
    // the full one make two finishes.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(finished, 2);
}

TEST_F(UploadQueueTest, SucceededItemsArePassedWithoutReportsAndStopRemovesTheMessage)
{
    ASSERT_TRUE(haveFfmpeg());
    const QString one = media(u"one.mp3"_s);
    const QString two = media(u"two.mp3"_s);
    int finished = 0;
    auto q = std::make_shared<RecordingUploadQueue>(false, false, false, [&](OutDriveUploadController_c &) { ++finished; });
    q->addUploadSongList({localSong(one, u"One"_s), localSong(two, u"Two"_s)});
    // Set by hand to stand for a song that went up earlier.
    q->items[0]->state = OutDriveUploadItemState_e::Success;
    QSet<int> reported;
    q->onProgress = [&](int index, double, double) { reported.insert(index); };
    q->start();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    // A passed item does not even report the opening 0, so index 0 is missing from the set.
    EXPECT_EQ(reported, QSet<int>{1});
    ASSERT_EQ(q->sent.size(), 1);
    EXPECT_EQ(q->sent[0].fileName, u"two.mp3"_s);

    // The user's cancel-all on a paused queue: the message goes and the slot is freed.
    auto paused = std::make_shared<RecordingUploadQueue>(false, false, false);
    paused->addUploadSongList({localSong(one, u"One"_s)});
    paused->initDo();
    const int msg = *paused->msgId;
    // No loop was ever started on this queue, so stop has to clean up by itself and cannot leave
    // that to the end of a loop.
    paused->stop();
    EXPECT_EQ(paused->state.value(), OutDriveUploadState_e::Stop);
    EXPECT_FALSE(MsgStore::to().getItem(msg));
    EXPECT_EQ(paused->slotClears, 1);
    EXPECT_FALSE(paused->msgWorker);
}
