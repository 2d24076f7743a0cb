/*
 * Runs the download queue against a stub HTTP server and checks what ends up on disk. Each queue
 * test registers canned answers, hands songs to DownloadSrcController and lets runQueue spin the
 * event loop until the queue's loop ends. It then compares the item states, the server's request
 * log and the files below the temp folder. The controller, the source type table and the store
 * registry are shared by the whole process, so the fixture resets them around each test. The name
 * rules are checked on their own, without queue or server.
 */
#include "library_fixture.h"

#include "data/src_type_table.h"
#include "playback/download_names.h"
#include "playback/download_src_controller.h"
#include "playback/part_file_download.h"
#include "playback/src_store.h"
#include "support/stub_http_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using sonvia::test::StubHttpServer;
using sonvia::test::StubRequest;
using sonvia::test::StubResponse;

namespace {

// The letters a to z repeat over n bytes, so a chunk that is lost, doubled or joined at the wrong
// offset breaks the comparison with the saved file, unless the shift is a multiple of 26.
QByteArray dlBody(int n)
{
    QByteArray b;
    b.reserve(n);
    for (int i = 0; i < n; ++i)
        b.append(char('a' + i % 26));
    return b;
}

} // namespace

class DownloadsTest : public LibraryTest
{
protected:
    // The base path is set after initDo so that the temp folder is in force whatever the init put
    // there. The store must be registered and pointed at that folder before a test starts the
    // queue.
    void SetUp() override
    {
        LibraryTest::SetUp();
        src = std::make_unique<SrcStore>();
        runVoid(src->initDo());
        src->downloadConfig.basePath = tmp.path() + u"/dl"_s;
        MyStore::put(src.get());
        DownloadSrcController::resetForTest();
    }
    // Runs in reverse: the queue goes first, then the registration, and the store itself last, so
    // that no lookup can reach a destroyed SrcStore.
    void TearDown() override
    {
        DownloadSrcController::resetForTest();
        // DriveSourceUsesItsRowsHeaders replaces a row of this table, which would otherwise leak
        // into later tests.
        SnvSrcTypeTable_c::resetForTest();
        MyStore::forget<SrcStore>();
        src.reset();
        LibraryTest::TearDown();
    }
    // Without a size a UrlLink source is saved as mp3. The extension comes from type and size, not
    // from the address: "/s1" also ends up as an ".mp3" file.
    static MySrc_c linkSrc(const QString &url, MySrcType_e type = MySrcType_e::UrlLink, std::optional<qint64> size = {})
    {
        auto info = std::make_shared<SongAudioSrcInfo_c>(type);
        info->size = size;
        return MySrc_c(url, info);
    }
    QString music() const { return tmp.path() + u"/dl/music"_s; }
    // Runs the queue until its loop ends.
    void runQueue()
    {
        DownloadSrcController &q = DownloadSrcController::to();
        const bool ok = [&] {
            QElapsedTimer t;
            t.start();
            // Both conditions count: after pause() the loop may still be finishing its item. qWait
            // keeps events running, which the transfers need, and the 10 s limit turns a hang into
            // a failure.
            while ((q.isLooping() || q.state.value() == DownloadSrcState_e::Downloading) && t.elapsed() < 10000)
                QTest::qWait(10);
            return !q.isLooping();
        }();
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(ok);
    }

    StubHttpServer server;
    // Owned here; MyStore holds just the plain pointer given to put().
    std::unique_ptr<SrcStore> src;
};

TEST(DownloadNames, SanitisedNamesAndExtensions)
{
    // Slash, colon, question mark and dot are dropped, the space stays, and a dash joins name and
    // artist: "A/B: C?" and "D.E" give "AB C-DE".
    SongEntity_c s(u"A/B: C?"_s, u"D.E"_s);
    EXPECT_EQ(SnvDownloadNames_c::songFileName(s), u"AB C-DE"_s);
    EXPECT_EQ(SnvDownloadNames_c::sanitize(u"../../etc/passwd"_s), u"etcpasswd"_s);
    EXPECT_EQ(SnvDownloadNames_c::sanitize(u"a\\b*c\"d<e>f|g\nh"_s), u"abcdefgh"_s);
    // A long name is cut to fit a file-system name, never inside a surrogate pair.
    const QString longName = QString(299, u'字') + QString::fromUtf8("😀");
    // 299 characters of three bytes and an emoji of four make 901 bytes in UTF-8 but only 301
    // QString units, so the limit has to be measured on the encoded text.
    const QString cut = SnvDownloadNames_c::sanitize(longName);
    EXPECT_LE(cut.toUtf8().size(), SnvDownloadNames_c::maxNameBytes);
    EXPECT_FALSE(cut.back().isHighSurrogate());

    // The m4a rows hold for a tiny and a large size alike. For MyLink the size decides: 12582912
    // bytes (12 * 1024 * 1024) is the first flac, one byte less is mp3. An unknown size falls back
    // to mp3.
    const struct
    {
        MySrcType_e type;
        std::optional<qint64> size;
        QString ext;
    } cases[] = {{MySrcType_e::Bili, 100, u"m4a"_s},
                 {MySrcType_e::Orvexzq, 99999999, u"m4a"_s},
                 {MySrcType_e::MyLink, 12582912, u"flac"_s},
                 {MySrcType_e::MyLink, 12582911, u"mp3"_s},
                 {MySrcType_e::UrlLink, std::nullopt, u"mp3"_s}};
    for (const auto &c : cases) {
        auto info = std::make_shared<SongAudioSrcInfo_c>(c.type);
        info->size = c.size;
        EXPECT_EQ(SnvDownloadNames_c::extensionFor(MySrc_c(u"x"_s, info)), c.ext);
    }
    // The answer is empty when the joined path leaves the folder or names the folder itself:
    // "a/../../b" below /tmp/m would be /tmp/b, and an empty name would be /tmp/m.
    EXPECT_FALSE(SnvDownloadNames_c::inside(u"/tmp/m"_s, u".."_s).has_value());
    EXPECT_FALSE(SnvDownloadNames_c::inside(u"/tmp/m"_s, u"a/../../b"_s).has_value());
    EXPECT_FALSE(SnvDownloadNames_c::inside(u"/tmp/m"_s, QString()).has_value());
    EXPECT_EQ(SnvDownloadNames_c::inside(u"/tmp/m"_s, u"a.mp3"_s), u"/tmp/m/a.mp3"_s);
}

// A song downloads into a ".part" that takes its name when complete; the lyric goes beside it with
// the song's offset; the same song again is left alone.
TEST_F(DownloadsTest, SavesSongAndLyricThenIgnoresTheSecondCopy)
{
    const QByteArray body = dlBody(5000);
    server.on(u"/song.mp3"_s, StubResponse::text(body));
    const QString lrc = tmp.path() + u"/l.lrc"_s;
    {
        QFile f(lrc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[00:01.00]first\n[00:03.50]second\n");
    }
    SongEntity_c s(u"A/B: C?"_s, u"D.E"_s, {linkSrc(server.url(u"/song.mp3"_s).toString())}, 7);
    auto lyricInfo = std::make_shared<SongAppendLyricInfo_c>(MySrcType_e::Local);
    // The offset is in seconds and is added to each time tag: 1.00 becomes 3.00 and 3.50 becomes
    // 5.50.
    lyricInfo->offset = 2.0;
    s.lyric = MySrc_c(lrc, lyricInfo);

    DownloadSrcController &q = DownloadSrcController::to();
    QList<std::tuple<int, double>> progress;
    q.onProgress = [&](int i, double v, double) { progress << std::make_tuple(i, v); };
    q.addDownloadSongList({s, s});
    runQueue();
    ASSERT_EQ(q.items.size(), 2);
    EXPECT_EQ(q.items[0].state, DownloadSrcItemState_e::Success);
    EXPECT_EQ(q.items[1].state, DownloadSrcItemState_e::Ignore);
    // A saved item keeps its song for the page.
    EXPECT_EQ(q.items[0].song.name, s.name);
    EXPECT_EQ(q.items[0].song.audio.size(), 1);
    // One request for two equal entries shows that the second was ignored before any transfer.
    EXPECT_EQ(server.requestCount(u"/song.mp3"_s), 1);
    // One past the last item marks a finished run, and the state then falls back to Pause.
    EXPECT_EQ(q.currentIndex.value(), 2);
    EXPECT_EQ(q.state.value(), DownloadSrcState_e::Pause);
    EXPECT_TRUE(progress.contains(std::make_tuple(0, 100.0)));

    QFile saved(music() + u"/AB C-DE.mp3"_s);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
    EXPECT_FALSE(QFileInfo::exists(music() + u"/AB C-DE.mp3.part"_s));
    QFile lyric(music() + u"/AB C-DE.lrc"_s);
    ASSERT_TRUE(lyric.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(lyric.readAll());
    EXPECT_TRUE(text.contains(u"[00:03.00]first"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"[00:05.50]second"_s)) << text.toStdString();
}

// Names with "/", "..", ":" and a 300-character title stay inside the music folder.
TEST_F(DownloadsTest, HostileNamesStayInTheFolder)
{
    server.on(u"/s*"_s, StubResponse::text("abc"));
    // Joined unsanitised, the first name would climb from dl/music to the temp folder itself. The
    // second has an artist that sanitises to nothing, which leaves "abc-". The third is 900 bytes
    // long in UTF-8.
    const QList<SongEntity_c> songs{
        SongEntity_c(u"../../escape"_s, u"x"_s, {linkSrc(server.url(u"/s1"_s).toString())}, 1),
        SongEntity_c(u"a:b/c"_s, u".."_s, {linkSrc(server.url(u"/s2"_s).toString())}, 2),
        SongEntity_c(QString(300, u'长'), u"artist"_s, {linkSrc(server.url(u"/s3"_s).toString())}, 3),
    };
    DownloadSrcController::to().addDownloadSongList(songs);
    runQueue();
    for (const auto &item : DownloadSrcController::to().items)
        EXPECT_EQ(item.state, DownloadSrcItemState_e::Success);
    const QStringList names = QDir(music()).entryList(QDir::Files);
    ASSERT_EQ(names.size(), 3) << names.join(u", "_s).toStdString();
    EXPECT_TRUE(names.contains(u"escape-x.mp3"_s));
    EXPECT_TRUE(names.contains(u"abc-.mp3"_s));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + u"/escape-x.mp3"_s));
    EXPECT_EQ(QDir(tmp.path() + u"/dl"_s).entryList(QDir::Files).size(), 0);
}

// A transfer cut off leaves its ".part" and the item waiting; the next start resumes it with a range.
TEST_F(DownloadsTest, ResumesAfterAFailure)
{
    const QByteArray body = dlBody(20000);
    std::atomic<int> calls = 0;
    server.on(u"/big.mp3"_s, [&](const StubRequest &r) {
        // Only the first request is cut, after 8000 of the 20000 bytes; later ones are answered
        // according to their range header.
        if (calls++ == 0) {
            StubResponse cut = StubResponse::text(body);
            cut.dropAfter = 8000;
            return cut;
        }
        const QByteArray range = r.headers.value("range");
        if (!range.startsWith("bytes="))
            return StubResponse::text(body);
        // Takes the digits between "bytes=" and the dash: "bytes=8000-" gives 8000, answered with
        // "bytes 8000-19999/20000".
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        StubResponse part = StubResponse::text(body.mid(from), 206);
        part.headers << qMakePair(QByteArray("Content-Range"),
                                  "bytes " + QByteArray::number(from) + '-' + QByteArray::number(body.size() - 1) + '/' +
                                      QByteArray::number(body.size()));
        return part;
    });
    SongEntity_c s(u"Big"_s, u"One"_s, {linkSrc(server.url(u"/big.mp3"_s).toString())}, 9);
    DownloadSrcController &q = DownloadSrcController::to();
    q.addDownloadSongList({s});
    runQueue();
    // The item goes back to Wait, not to an end state, so a later run may take it up again.
    ASSERT_EQ(q.items[0].state, DownloadSrcItemState_e::Wait);
    const QString target = music() + u"/Big-One.mp3"_s;
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QFileInfo(SnvPartFileDownload_c::partPath(target)).size(), 8000);

    // After a run has reached the end, a failed item is done again only by a new run from it.
    q.currentIndex.notify(0);
    q.start();
    runQueue();
    EXPECT_EQ(q.items[0].state, DownloadSrcItemState_e::Success);
    const QList<StubRequest> reqs = server.requests();
    // Exactly two requests: the first run did not retry by itself.
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[1].headers.value("range"), QByteArray("bytes=8000-"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), body);
    EXPECT_FALSE(QFileInfo::exists(SnvPartFileDownload_c::partPath(target)));
}

// A drive's source downloads with the headers its module registers in its kind's row.
TEST_F(DownloadsTest, DriveSourceUsesItsRowsHeaders)
{
    server.on(u"/drive/file"_s, StubResponse::text("drive-bytes"));
    // Starts from a copy of the existing row, so that only the two functions set below differ.
    SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(MySrcType_e::AliDrive);
    // Returns the source itself as the audio, so the address stays that of the stub server. The
    // coroutine lambdas capture nothing, since captures would live in the lambda object and not in
    // the coroutine frame.
    row.resolve = [](MySrc_c s) -> QCoro::Task<std::optional<SongSrcCacheValue_c>> {
        SongSrcCacheValue_c v;
        v.audio << s;
        co_return v;
    };
    row.addressHeaders = [](QString) -> SnvHeadersTask {
        Httpzq_Header h;
        h.insert(u"Authorization"_s, u"Bearer drive-token"_s);
        co_return h;
    };
    SnvSrcTypeTable_c::setRow(MySrcType_e::AliDrive, row);
    // The source's type is what leads the queue to the changed row.
    SongEntity_c s(u"D"_s, u"E"_s, {linkSrc(server.url(u"/drive/file"_s).toString(), MySrcType_e::AliDrive)}, 3);
    DownloadSrcController::to().addDownloadSongList({s});
    runQueue();
    EXPECT_EQ(DownloadSrcController::to().items[0].state, DownloadSrcItemState_e::Success);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), QByteArray("Bearer drive-token"));
    EXPECT_TRUE(QFileInfo::exists(music() + u"/D-E.mp3"_s));
}

// Pausing lets the running item finish; the next start goes on with the following one.
TEST_F(DownloadsTest, PauseFinishesTheItemAndClearEmpties)
{
    StubResponse slow = StubResponse::text("slow");
    slow.delayMs = 300;
    server.on(u"/p*"_s, slow);
    const QList<SongEntity_c> songs{SongEntity_c(u"P1"_s, u"a"_s, {linkSrc(server.url(u"/p1"_s).toString())}, 1),
                                    SongEntity_c(u"P2"_s, u"a"_s, {linkSrc(server.url(u"/p2"_s).toString())}, 2)};
    DownloadSrcController &q = DownloadSrcController::to();
    q.addDownloadSongList(songs);
    // Waiting 200 ms of the 300 ms delay puts the pause in the middle of P1's transfer.
    QTest::qWait(200);
    q.pause();
    runQueue();
    EXPECT_EQ(q.items[0].state, DownloadSrcItemState_e::Success);
    EXPECT_EQ(q.items[1].state, DownloadSrcItemState_e::Wait);
    // The index already points at P2, which is where start() goes on.
    EXPECT_EQ(q.currentIndex.value(), 1);
    q.start();
    runQueue();
    EXPECT_EQ(q.items[1].state, DownloadSrcItemState_e::Success);

    q.clearUploadList();
    EXPECT_TRUE(q.items.isEmpty());
    // An empty list has the index -1, not 0.
    EXPECT_EQ(q.currentIndex.value(), -1);
}
