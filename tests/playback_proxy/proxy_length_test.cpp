// Sources that give no length: a body ended by closing the connection is kept as complete only
// once something proves it whole, and ranges wait for the length instead of getting answers
// without a total.

#include "proxy_fixture.h"
#include "trickle_server.h"

#include "playback/proxy/cache_files.h"
#include "support/media_files.h"
#include "support/stub_http_server.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::StringLiterals;
using sonvia::test::serveBytes;
using sonvia::test::StubHttpServer;
using sonvia::test::StubRequest;
using sonvia::test::StubResponse;

namespace {
// A file that can't be opened reads as empty, so a comparison with non-empty data fails instead of
// stopping the test.
QByteArray lengthTestRead(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A missing file or broken JSON turns into empty objects along the chain, and the result is then
// Undefined. A stored length is an array of strings, which is why callers take its first element.
QJsonValue lengthTestKeptLength(const QString &metadataPath)
{
    return QJsonDocument::fromJson(lengthTestRead(metadataPath)).object().value(u"headers"_s).toObject().value(u"content-length"_s);
}

// Builds an answer whose end is marked by the closing connection. With `ranges` set it also
// announces range support, which gives the proxy a way to ask what lies past the end.
StubResponse lengthTestCloseDelimited(const QByteArray &body, bool ranges)
{
    StubResponse s = StubResponse::text(body);
    s.closeDelimited = true;
    if (ranges)
        s.headers.append({QByteArray("Accept-Ranges"), QByteArray("bytes")});
    return s;
}
} // namespace

// The first request in each case gets the first 100000 bytes with no length, and `later` decides
// what the source says afterwards. The same first answer is therefore a cut body in two cases and
// the whole source in the other two.
TEST_F(ProxyTest, CloseDelimitedBodyIsKeptOnlyWhenProvenWhole)
{
    constexpr qint64 cut = 100000;
    struct Case
    {
        const char *name;
        QByteArray data;
        bool firstRanges; // the first answer announces "Accept-Ranges: bytes"
        // Answers after the first one, which is close-delimited and ends at `cut`.
        std::function<StubResponse(const StubRequest &, const QByteArray &)> later;
        // True for the two 300000-byte sources, where the first body stops 200000 bytes early. The
        // reader must then see a failed transfer, not a short success.
        bool readerCut;   // the first reader sees its body cut short
        bool kept;        // the complete file holds the whole data in the end
    };
    const Case cases[] = {
        {"cut short; the source answers ranges", patternBytes(300000, 81), true,
         [](const StubRequest &r, const QByteArray &d) { return serveBytes(r, d); }, true, true},
        {"whole; a range from its end gets 416", patternBytes(cut, 82), true,
         [](const StubRequest &r, const QByteArray &d) {
             // With 100000 bytes of data, a range that starts at 100000 lies just past the last
             // byte, 99999. The refusal names the total and so proves the first body whole.
             return r.headers.contains("range") ? serveBytes(r, d) : lengthTestCloseDelimited(d, true);
         }, false, true},
        {"cut short; no ranges, a length later", patternBytes(300000, 83), false,
         [](const StubRequest &, const QByteArray &d) { return StubResponse::text(d); }, true, true},
        {"no ranges and never a length", patternBytes(cut, 84), false,
         [](const StubRequest &, const QByteArray &d) { return lengthTestCloseDelimited(d, false); }, false, false},
    };
    int serial = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StubHttpServer up;
        std::atomic<int> calls = 0;
        up.on(u"/cd.mp3"_s, [&](const StubRequest &r) {
            if (calls++ == 0)
                return lengthTestCloseDelimited(c.data.left(cut), c.firstRanges);
            return c.later(r, c.data);
        });
        // Each case gets its own cache file, cd0 to cd3, so nothing kept by one case can satisfy
        // the next.
        const QString name = u"cd%1"_s.arg(serial++);
        auto stream = manager->createStream(up.url(u"/cd.mp3"_s), cacheFile(name));
        const Fetched first = fetchUrl(stream->cacheUrl());
        EXPECT_EQ(first.status, 200);
        EXPECT_EQ(first.failed, c.readerCut);
        // Comparing inside EXPECT_TRUE prints the size on a mismatch, not 100000 raw bytes.
        EXPECT_TRUE(first.body == c.data.left(cut)) << first.body.size();
        const CacheFiles files = stream->files();
        if (c.kept) {
            ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }, 15000));
            EXPECT_TRUE(lengthTestRead(files.complete) == c.data);
            // The stored length must be that of the whole source: 300000 in the first case, not
            // the 100000 bytes of the first answer.
            EXPECT_EQ(lengthTestKeptLength(files.metadata).toArray().first().toString(), QString::number(c.data.size()));
            const Fetched tail = fetchRange(stream->cacheUrl(), "bytes=50000-");
            EXPECT_EQ(tail.status, 206);
            EXPECT_TRUE(tail.body == c.data.mid(50000));
        } else {
            // Nothing proves the body whole: it stays a partial file, and the stream neither keeps
            // nor fetches it again in a loop.
            waitUntil([] { return false; }, 600);
            EXPECT_FALSE(QFile::exists(files.complete));
            EXPECT_TRUE(lengthTestRead(files.partial) == c.data);
            // Undefined means that the key is absent; a guessed length written here would make the
            // partial file look provable later.
            EXPECT_TRUE(lengthTestKeptLength(files.metadata).isUndefined());
            EXPECT_EQ(up.requestCount(), 2) << "the answer and one probe";
            EXPECT_TRUE(fetchUrl(stream->cacheUrl()).body == c.data);
            // The open stream can still state a total of 100000, though neither the metadata nor a
            // complete file holds it. The request count below stays at 2, so this read and the one
            // before it came from the cache.
            const Fetched part = fetchRange(stream->cacheUrl(), "bytes=10-19");
            EXPECT_EQ(part.status, 206);
            EXPECT_EQ(part.header("content-range"), "bytes 10-19/100000");
            EXPECT_EQ(up.requestCount(), 2);
        }
        // The stream has to be disposed first: while it is open, createStream for the same source
        // would hand back the same object and the check below would say nothing about the files.
        disposeStream(stream);
        // A later stream of the same cache file does not take the partial file for the source.
        auto again = manager->createStream(up.url(u"/cd.mp3"_s), cacheFile(name));
        EXPECT_EQ(again->isCached(), c.kept);
        disposeStream(again);
    }
}

// Six readers ask at once while the body is still trickling in. Those that need a total are held
// back until the end is known, and all six are served by a single upstream request.
TEST_F(ProxyTest, RangesWaitForTheLengthOfASourceWithoutOne)
{
    const QByteArray data = patternBytes(1024 * 1024, 85);
    TrickleServer up(data, {16 * 1024, 3, false, {}, true});
    auto stream = manager->createStream(up.url(), cacheFile());
    struct Reader
    {
        QByteArray range;
        int status;
        // A half-open span of the source: "bytes=1000-1999" becomes 1000 to 2000, which is 1000
        // bytes. For the 416 row both are 0, so an empty body is expected.
        qint64 from, to;
        QByteArray contentRange;
    };
    const qint64 n = data.size();
    // The size is 1048576, so the last 100 bytes start at 1048476, and 2000000 lies past the end.
    // An empty range sends no Range header.
    const std::vector<Reader> readers = {
        {"bytes=0-", 200, 0, n, {}}, // answerable at once, without a total
        {{}, 200, 0, n, {}},
        {"bytes=1000-", 206, 1000, n, "bytes 1000-1048575/1048576"},
        {"bytes=1000-1999", 206, 1000, 2000, "bytes 1000-1999/1048576"},
        {"bytes=-100", 206, n - 100, n, "bytes 1048476-1048575/1048576"},
        {"bytes=2000000-", 416, 0, 0, "bytes */1048576"},
    };
    QNetworkAccessManager nam;
    std::vector<QNetworkReply *> replies;
    for (const auto &r : readers) {
        QNetworkRequest req(stream->cacheUrl());
        if (!r.range.isEmpty())
            req.setRawHeader("Range", r.range);
        // All requests are issued before any is waited for, so they overlap in the proxy.
        replies.push_back(nam.get(req));
    }
    ASSERT_TRUE(waitUntil([&] { return std::all_of(replies.begin(), replies.end(), [](QNetworkReply *x) { return x->isFinished(); }); }, 30000));
    for (size_t i = 0; i < readers.size(); ++i) {
        const Reader &r = readers[i];
        SCOPED_TRACE(r.range.constData());
        QNetworkReply *reply = replies[i];
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r.status);
        // A header that is absent reads as an empty array, which matches the empty value in the
        // two rows with status 200.
        EXPECT_EQ(reply->rawHeader("content-range"), r.contentRange);
        const QByteArray body = reply->readAll();
        EXPECT_EQ(body.size(), r.to - r.from);
        EXPECT_TRUE(body == data.mid(r.from, r.to - r.from));
        // The length is checked for partial answers only, because the 200 answers may have begun
        // before the total was known.
        if (r.status == 206) {
            EXPECT_EQ(reply->rawHeader("content-length"), QByteArray::number(r.to - r.from));
        }
        delete reply;
    }
    EXPECT_EQ(up.requestCount(), 1);
}

// The packet count from reading the local file is the yardstick: ffprobe must find the same number
// through the proxy, both during the download and after it.
TEST_F(ProxyTest, FfprobeReadsASourceWithoutALengthWhileItDownloads)
{
    if (!sonvia::test::haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is not available";
    sonvia::test::MediaSpec spec;
    spec.fileName = u"chunked.mp3"_s;
    spec.seconds = 3.0;
    const QString media = sonvia::test::makeMedia(dir.path(), spec);
    ASSERT_FALSE(media.isEmpty());
    const QByteArray data = lengthTestRead(media);
    // Gives the packet count of the first stream, or -1 when ffprobe fails. ffprobe writes the
    // count as a JSON string, hence the conversion through toString.
    auto probe = [](const QString &target, QJsonObject *format) {
        int code = -1;
        const QByteArray out = runProgram(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-print_format"_s, u"json"_s, u"-count_packets"_s,
                                                         u"-show_format"_s, u"-show_streams"_s, target}, &code);
        const QJsonObject doc = QJsonDocument::fromJson(out).object();
        *format = doc.value(u"format"_s).toObject();
        return code == 0 ? doc.value(u"streams"_s).toArray().first().toObject().value(u"nb_read_packets"_s).toString().toInt() : -1;
    };
    QJsonObject local, proxied;
    const int packets = probe(media, &local);
    // Rules out -1 and 0 before the comparisons, so two failed probes can't pass as equal.
    ASSERT_GT(packets, 50);

    TrickleServer up(data, {4 * 1024, 5, false, {}, true});
    auto stream = manager->createStream(up.url(u"/chunked.mp3"_s), cacheFile());
    // While it downloads: read through to the end as a stream.
    EXPECT_EQ(probe(stream->cacheUrl().toString(), &proxied), packets);
    // The second probe has to wait for this, since size and duration are expected once the
    // download has ended.
    ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }, 20000));
    // Once the length is known: a seekable source with its size and duration.
    EXPECT_EQ(probe(stream->cacheUrl().toString(), &proxied), packets);
    EXPECT_EQ(proxied.value(u"size"_s).toString(), QString::number(data.size()));
    EXPECT_NEAR(proxied.value(u"duration"_s).toString().toDouble(), local.value(u"duration"_s).toString().toDouble(), 0.05);
}
