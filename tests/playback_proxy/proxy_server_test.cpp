// The proxy against loopback upstreams: answers, ranges, headers, failures of the source.

#include "proxy_fixture.h"
#include "trickle_server.h"

#include "core/net/target_address.h"
#include "playback/proxy/cache_files.h"
#include "playback/proxy/cache_metadata.h"
#include "playback/proxy/custom_http_client.h"
#include "support/name_answers.h"
#include "support/rebinding_lookup.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSet>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;
using sonvia::test::runTask;
using sonvia::test::serveBytes;
using sonvia::test::StubHttpServer;
using sonvia::test::StubRequest;
using sonvia::test::StubResponse;

namespace {
// A missing or unreadable file reads as empty, so comparing it with real data fails the check.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts GET requests for one path, either those with a Range header or those without. HEAD
// requests are left out, so a redirect lookup doesn't count as a download.
int countWithRange(const StubHttpServer &server, const QString &path, bool ranged)
{
    int n = 0;
    for (const auto &r : server.requests()) {
        if (r.path == path && r.method == "GET" && r.headers.contains("range") == ranged)
            ++n;
    }
    return n;
}
} // namespace

// One full read fills the cache, then fifteen range requests are answered from it. The upstream
// count of 1 at the end is what shows that no range went back to the source.
TEST_F(ProxyTest, ServesWholeSourceAndRangesThenKeepsTheCompleteFile)
{
    StubHttpServer up;
    const QByteArray data = patternBytes(300000);
    up.on(u"/a/song.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, data, "audio/mpeg"); });
    auto stream = manager->createStream(up.url(u"/a/song.mp3"_s), cacheFile());
    EXPECT_EQ(stream->cacheUrl().host(), u"127.0.0.1"_s);
    EXPECT_EQ(stream->cacheUrl().port(), manager->port());
    EXPECT_TRUE(stream->cacheUrl().path().endsWith(u"/a/song.mp3"_s));

    const Fetched whole = fetchUrl(stream->cacheUrl());
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, data);
    EXPECT_EQ(whole.header("content-length"), "300000");
    EXPECT_EQ(whole.header("content-type"), "audio/mpeg");
    EXPECT_EQ(whole.header("accept-ranges"), "bytes");
    // The range cases start only once the complete file is in place, so they test answers from a
    // finished cache and not from a running download.
    ASSERT_TRUE(waitUntil([&] { return stream->isCached(); })) << stream->toString().toStdString() << " / " << stream->files().complete.toStdString() << " " << sizeof(HttpCacheStream);

    struct Case
    {
        QByteArray range;
        int status;
        // A half-open span, so "bytes=0-99" is 0 to 100. The body is data.mid(from, to - from) and
        // the expected length is to - from.
        qint64 from, to;
        QByteArray contentRange;
    };
    // Offsets run from 0 to 299999. A suffix longer than the source, such as -400000, is cut to
    // start at 0, while 300000 is the first offset that can't be satisfied. A suffix of 0 bytes
    // selects nothing and is refused as well.
    const Case cases[] = {
        {"bytes=500-", 206, 500, 300000, "bytes 500-299999/300000"},
        {"bytes=0-", 206, 0, 300000, "bytes 0-299999/300000"},
        {"bytes=0-99", 206, 0, 100, "bytes 0-99/300000"},
        {"bytes=299999-", 206, 299999, 300000, "bytes 299999-299999/300000"},
        {"bytes=-100", 206, 299900, 300000, "bytes 299900-299999/300000"},
        {"bytes=-400000", 206, 0, 300000, "bytes 0-299999/300000"},
        {"bytes=0-99999999999", 206, 0, 300000, "bytes 0-299999/300000"}, // cut to the end
        {"bytes=100-50", 200, 0, 300000, {}},  // invalid: answered whole
        {"bytes=10-5", 200, 0, 300000, {}},
        {"bytes=5-6,0-1", 200, 0, 300000, {}}, // several ranges: answered whole
        {"items=0-1", 200, 0, 300000, {}},
        {"bytes=300000-", 416, 0, 0, "bytes */300000"},
        {"bytes=400000-", 416, 0, 0, "bytes */300000"},
        {"bytes=400000-400001", 416, 0, 0, "bytes */300000"},
        {"bytes=-0", 416, 0, 0, "bytes */300000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range.constData());
        const Fetched f = fetchRange(stream->cacheUrl(), c.range);
        EXPECT_EQ(f.status, c.status);
        // Holds for the 416 rows too, because fetchUrl counts an answered status of 400 or more as
        // a finished transfer.
        EXPECT_FALSE(f.failed);
        EXPECT_EQ(f.body, data.mid(c.from, c.to - c.from));
        // Rows answered whole expect an empty value, which is what header() gives when
        // Content-Range is absent.
        EXPECT_EQ(f.header("content-range"), c.contentRange);
        EXPECT_EQ(f.header("content-length"), QByteArray::number(c.to - c.from));
    }
    // A range that is malformed or out of bounds is an ordinary answer and must not be logged as a
    // request error.
    EXPECT_FALSE(logLines.join(u'\n').contains(u"Req Error: "_s)) << logLines.join(u'\n').toStdString();

    EXPECT_EQ(up.requestCount(u"/a/song.mp3"_s), 1); // everything else came from the cache
    const CacheFiles files = CacheFiles::fromFile(cacheFile());
    EXPECT_EQ(readFile(files.complete), data);
    // The partial file must not remain beside the complete one once the download has ended.
    EXPECT_FALSE(QFile::exists(files.partial));
    const QJsonObject meta = QJsonDocument::fromJson(readFile(files.metadata)).object();
    // The stored header values are arrays of strings, so the length is compared as text.
    EXPECT_EQ(meta.value(u"headers"_s).toObject().value(u"content-length"_s).toArray().first().toString(), u"300000"_s);
    disposeStream(stream);
    // The stream had a single reference, so disposing it must also remove it from the manager.
    EXPECT_TRUE(waitUntil([&] { return manager->streamCount() == 0; }));
}

// Five requests have to be turned away by the proxy itself: three methods on a valid stream URL,
// and two GETs whose path leads to no stream.
TEST_F(ProxyTest, AnswersOnlyGetOfAKnownStreamWith499Otherwise)
{
    StubHttpServer up;
    up.on(u"/x.mp3"_s, [](const StubRequest &r) { return serveBytes(r, "abc"); });
    auto stream = manager->createStream(up.url(u"/x.mp3"_s), cacheFile());
    QUrl unknown = stream->cacheUrl();
    // The path has the shape of a stream URL, but its first segment belongs to no stream. The
    // other URL, `bare`, has the source's path without any such segment.
    unknown.setPath(u"/0000000000000000/x.mp3"_s);
    QUrl bare = stream->cacheUrl();
    bare.setPath(u"/x.mp3"_s);
    struct Case
    {
        QUrl url;
        QByteArray method;
    };
    const Case cases[] = {{stream->cacheUrl(), "HEAD"}, {stream->cacheUrl(), "POST"}, {stream->cacheUrl(), "DELETE"},
                          {unknown, "GET"}, {bare, "GET"}};
    for (const auto &c : cases) {
        const Fetched f = fetchUrl(c.url, {}, c.method);
        EXPECT_EQ(f.status, 499) << c.method.constData() << " " << c.url.toString().toStdString();
        EXPECT_TRUE(f.body.isEmpty());
    }
    // Checked before the valid GET: the refused requests, including the HEAD on a real stream,
    // must not have started a download.
    EXPECT_EQ(up.requestCount(), 0);
    // The stream still answers normally after the refusals.
    EXPECT_EQ(fetchUrl(stream->cacheUrl()).body, "abc");
}

// The reader sends five headers and the owner one. What reaches the source is a mix: two of the
// reader's pass unchanged, one is replaced, two are dropped, and the owner's is added.
TEST_F(ProxyTest, ForwardsReaderHeadersExceptRangeHostAndEncoding)
{
    StubHttpServer up;
    const QByteArray data = patternBytes(5000);
    up.on(u"/h.flac"_s, [&](const StubRequest &r) { return serveBytes(r, data); });
    // The owner's headers (source type) go upstream even when the reader sends none.
    auto stream = manager->createStream(up.url(u"/h.flac?sig=1"_s), cacheFile(), HttpHeaderMap{{"Authorization", "Bearer T"}});
    const Fetched f = fetchUrl(stream->cacheUrl(), {{"Range", "bytes=10-"}, {"Accept-Encoding", "gzip"}, {"X-Host-Name", "h"},
                                                    {"User-Agent", "reader/1"}, {"Referer", "http://ref/"}});
    EXPECT_EQ(f.status, 206);
    // The reader gets 4990 of the 5000 bytes: the range is applied by the proxy, not by the
    // source.
    EXPECT_EQ(f.body, data.mid(10));
    ASSERT_GE(up.requests().size(), 1);
    const StubRequest first = up.requests().first();
    EXPECT_FALSE(first.headers.contains("range")); // the download fetches the whole source
    // The reader asked for gzip, but the cache counts offsets in the bytes it stores. A compressed
    // body would make those offsets and the source's ranges mean something else.
    EXPECT_EQ(first.headers.value("accept-encoding"), "identity");
    EXPECT_FALSE(first.headers.contains("x-host-name"));
    EXPECT_EQ(first.headers.value("user-agent"), "reader/1");
    EXPECT_EQ(first.headers.value("referer"), "http://ref/");
    // The reader didn't send this one; it comes from the map given to createStream.
    EXPECT_EQ(first.headers.value("authorization"), "Bearer T");
    EXPECT_EQ(first.query(u"sig"_s), u"1"_s);
    // The proxy URL (a reader's command line) carries neither the source's query nor user info.
    EXPECT_FALSE(stream->cacheUrl().hasQuery()) << stream->cacheUrl().toString().toStdString();
    EXPECT_TRUE(stream->cacheUrl().path().endsWith(u"/h.flac"_s));
    // The header reaches the source but must not show up in the log lines collected by the
    // fixture.
    EXPECT_FALSE(logLines.join(u'\n').contains(u"Bearer T"_s));
}

// The two servers differ only in their port and serve the same path. If the port were left out of
// the key, the second createStream would return the first stream and its body.
TEST_F(ProxyTest, StreamsAreKeyedBySchemeHostPortPathAndQuery)
{
    StubHttpServer a, b;
    a.on(u"/same.mp3"_s, [](const StubRequest &r) { return serveBytes(r, "from A"); });
    b.on(u"/same.mp3"_s, [](const StubRequest &r) { return serveBytes(r, "from B"); });
    auto sa = manager->createStream(a.url(u"/same.mp3"_s), cacheFile(u"audio_a"_s));
    auto sb = manager->createStream(b.url(u"/same.mp3"_s), cacheFile(u"audio_b"_s));
    EXPECT_NE(sa, sb);
    EXPECT_NE(sa->cacheUrl(), sb->cacheUrl());
    EXPECT_EQ(fetchUrl(sa->cacheUrl()).body, "from A");
    EXPECT_EQ(fetchUrl(sb->cacheUrl()).body, "from B");
    // The same source again shares the stream (and its cache file).
    auto again = manager->createStream(a.url(u"/same.mp3"_s), cacheFile(u"other"_s));
    // The other cache file name given here has no effect: the source URL alone selects the open
    // stream, and the call takes a second reference on it.
    EXPECT_EQ(again, sa);
    EXPECT_EQ(sa->retainCount(), 2);
    EXPECT_EQ(HttpCacheManager::requestKey(QUrl(u"http://h/p"_s)), u"http://h:80/p?"_s);
    EXPECT_NE(HttpCacheManager::requestKey(QUrl(u"http://h/p?q=1"_s)), HttpCacheManager::requestKey(QUrl(u"http://h/p?q=2"_s)));
}

// In both cases the size becomes known only from the body. A chunked body marks its own end; the
// other answer claims a content encoding, so the reader's byte count has to come from what
// arrived.
TEST_F(ProxyTest, ChunkedAndGzipSourcesWithoutLengthCompleteWhenTheBodyEnds)
{
    StubHttpServer up;
    const QByteArray data = patternBytes(200000, 3);
    up.on(u"/chunked"_s, [&](const StubRequest &) {
        StubResponse r = StubResponse::text(data);
        r.chunked = true;
        return r;
    });
    up.on(u"/gzip"_s, [&](const StubRequest &) {
        StubResponse r = StubResponse::text(data);
        // The body is the plain pattern, not gzip data. Reading it back unchanged shows that the
        // proxy stores the bytes as they came and doesn't try to decode them.
        r.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        return r;
    });
    for (const QString &path : {u"/chunked"_s, u"/gzip"_s}) {
        SCOPED_TRACE(path.toStdString());
        // Names the cache file after the path without its slash, so the two sources use "chunked"
        // and "gzip".
        auto stream = manager->createStream(up.url(path), cacheFile(path.mid(1)));
        const Fetched f = fetchUrl(stream->cacheUrl());
        EXPECT_EQ(f.status, 200);
        EXPECT_EQ(f.body, data);
        // The range request below relies on the kept length, so the download has to be finished
        // first.
        ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }));
        EXPECT_EQ(stream->keptLength(), data.size());
        // With the length known now, ranges work from the cache.
        EXPECT_EQ(fetchRange(stream->cacheUrl(), "bytes=100-199").body, data.mid(100, 100));
    }
}

// A source that fails (an error status, a connection dropped before any answer) is fetched for
// its readers only: once the reader has its error and nothing else reads the stream, which is
// still referenced (as by a player that stopped on it), the source is left alone until a reader
// asks again.
TEST_F(ProxyTest, AFailingSourceIsFetchedAgainOnlyWhenAReaderAsks)
{
    StubHttpServer missing; // every path answers 404
    QTcpServer dropping;    // every connection closed at once
    int dropped = 0;
    ASSERT_TRUE(dropping.listen(QHostAddress::LocalHost));
    QObject::connect(&dropping, &QTcpServer::newConnection, &dropping, [&] {
        // Takes every waiting connection, since one signal may stand for several;
        // nextPendingConnection gives null when none is left.
        while (QTcpSocket *s = dropping.nextPendingConnection()) {
            ++dropped;
            // abort closes the connection at once without an answer. deleteLater leaves the
            // destruction to the event loop.
            s->abort();
            s->deleteLater();
        }
    });
    const struct
    {
        const char *what;
        QUrl url;
        // The two failures are counted differently: requests for the server that answers, accepted
        // connections for the one that drops them before any request is read.
        std::function<int()> requests;
    } cases[] = {
        {"answers 404", missing.url(u"/missing.mp3"_s), [&] { return missing.requestCount(); }},
        {"drops the connection", QUrl(u"http://127.0.0.1:%1/x.mp3"_s.arg(dropping.serverPort())), [&] { return dropped; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Turns the description into a file name, such as answers_404, so that the cases don't
        // share a cache file.
        auto stream = manager->createStream(c.url, cacheFile(QString::fromLatin1(c.what).replace(u' ', u'_')));
        const Fetched f = fetchUrl(stream->cacheUrl());
        // The reader gets the proxy's own 500 for both kinds of failure; the source's 404 isn't
        // passed on.
        EXPECT_EQ(f.status, 500);
        EXPECT_GE(c.requests(), 1);
        // The attempts that were under way end within a few retry delays (150 ms)...
        waitUntil([] { return false; }, 1000);
        // This count is the baseline for both checks that follow: no growth without a reader, then
        // growth after a new request.
        const int settled = c.requests();
        EXPECT_LE(settled, 3);
        // ...and then the source rests, though the stream is still referenced.
        waitUntil([] { return false; }, 2000);
        EXPECT_EQ(c.requests(), settled) << "fetched again with no reader";
        // A reader that asks again has it fetched again.
        EXPECT_EQ(fetchUrl(stream->cacheUrl()).status, 500);
        // The second 500 could also have come from a remembered failure. The higher count shows
        // that the source was really asked again.
        EXPECT_GT(c.requests(), settled);
        disposeStream(stream);
    }
    const QString log = logLines.join(u'\n');
    // The log must keep the real status, because the 500 given to the reader no longer shows it.
    EXPECT_TRUE(log.contains(u"Invalid HTTP status code | Expected: 200 | Result: 404"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"status code 404"_s));
}

// An attempt that is refused fails almost at once, so without a pause the retries would spin. The
// test counts the log lines that gather in a fixed time.
TEST_F(ProxyTest, RefusedConnectionIsRetriedWithAPauseNotInALoop)
{
    quint16 port;
    {
        StubHttpServer gone;
        // The server is destroyed at the end of this block and leaves a port number with no
        // listener behind it.
        port = gone.port();
    }
    auto stream = manager->createStream(QUrl(u"http://127.0.0.1:%1/x.mp3"_s.arg(port)), cacheFile());
    const Fetched f = fetchUrl(stream->cacheUrl());
    EXPECT_EQ(f.status, 500);
    // Drops the lines from the first fetch, so the count covers just the next 600 ms. At one
    // attempt per 150 ms that is about 4 attempts, and the limit of 20 allows for several lines
    // each.
    logLines.clear();
    waitUntil([] { return false; }, 600);
    // About one attempt per retry delay (150 ms), not thousands.
    EXPECT_LT(logLines.size(), 20) << logLines.size();
    disposeStream(stream);
}

// Three ways through a redirect: followed during the download, resolved beforehand when the reader
// sends X-PRE-Head, and leading to another server while the owner's credentials are set.
TEST_F(ProxyTest, RedirectsAndPreResolutionWithReferer)
{
    StubHttpServer up, other;
    const QByteArray data = patternBytes(4000, 5);
    up.on(u"/r"_s, [&](const StubRequest &) {
        StubResponse r;
        r.status = 302;
        // A relative Location, which has to be resolved against the URL that was asked.
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/final.mp3")));
        return r;
    });
    up.on(u"/final.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, data); });
    up.on(u"/away"_s, [&](const StubRequest &) {
        StubResponse r;
        r.status = 302;
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray(other.url(u"/elsewhere.mp3"_s).toEncoded())));
        return r;
    });
    other.on(u"/elsewhere.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, data); });

    auto plain = manager->createStream(up.url(u"/r"_s), cacheFile(u"plain"_s));
    EXPECT_EQ(fetchUrl(plain->cacheUrl()).body, data);

    // Forgets the requests of the first stream, so that reqs[0] is the first one made for the
    // second stream.
    up.clearRequests();
    // The query makes this a different source for the manager. With the same URL it would share
    // the stream already open and send no new request.
    auto pre = manager->createStream(up.url(u"/r?pre=1"_s), cacheFile(u"pre"_s));
    EXPECT_EQ(fetchUrl(pre->cacheUrl(), {{"X-PRE-Head", "1"}}).body, data);
    const auto reqs = up.requests();
    ASSERT_GE(reqs.size(), 2);
    // The redirect is resolved with a HEAD first, and the body is then requested from the final
    // address directly.
    EXPECT_EQ(reqs[0].method, "HEAD");
    EXPECT_EQ(reqs[0].path, u"/r"_s);
    const StubRequest get = reqs.last();
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, u"/final.mp3"_s);
    // The final request names the URL it was redirected from, query included.
    EXPECT_EQ(get.headers.value("referer"), up.url(u"/r?pre=1"_s).toEncoded());
    // X-PRE-Head is an instruction to the proxy and must not be forwarded.
    EXPECT_FALSE(get.headers.contains("x-pre-head"));

    // Credentials stay with their origin across a redirect to another host.
    auto away = manager->createStream(up.url(u"/away"_s), cacheFile(u"away"_s),
                                      HttpHeaderMap{{"Authorization", "Bearer S"}, {"Cookie", "c=1"}, {"User-Agent", "ua"}});
    EXPECT_EQ(fetchUrl(away->cacheUrl()).body, data);
    // Without this the loop below would pass on an empty list.
    ASSERT_GE(other.requests().size(), 1);
    for (const auto &r : other.requests()) {
        EXPECT_FALSE(r.headers.contains("authorization"));
        EXPECT_FALSE(r.headers.contains("cookie"));
        // The user agent still arrives, so the redirect drops the credentials and not the whole
        // header map.
        EXPECT_EQ(r.headers.value("user-agent"), "ua");
    }
}

// A redirect from an address outside this machine to this machine is not followed. The upstream
// `up` is outside: its name resolves to a LAN address that the network shim carries to it.
TEST_F(ProxyTest, ARedirectFromOutsideNeverReachesThisMachine)
{
    RebindingLookup lookup;
    // `up` listens on the outside address and `inner` on this machine. Any request counted by
    // `inner` means that the redirect was followed.
    StubHttpServer up(RebindingLookup::outsideListen), inner;
    const QByteArray data = patternBytes(4000, 9);
    up.on(u"/in"_s, [&](const StubRequest &) {
        StubResponse r;
        r.status = 302;
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray(inner.url(u"/after-redirect"_s).toEncoded())));
        return r;
    });
    inner.on(u"/after-redirect"_s, [&](const StubRequest &r) { return serveBytes(r, data); });
    // A name for each reading: each is judged once, as an outside address.
    const QStringList names = RebindingLookup::loopbackNames(2);
    for (const char *pre : {"0", "1"}) {
        // The digit picks the name, so "0" uses names[0] and "1" uses names[1]. It also goes into
        // the query and the cache file name, which keeps the two streams apart.
        const QString upUrl = u"http://"_s + names[pre[0] - '0'] + u':' + QString::number(up.port()) + u"/in?pre="_s;
        auto stream = manager->createStream(QUrl(upUrl + QString::fromLatin1(pre)), cacheFile(QString::fromLatin1(pre)));
        // "1" has the redirect resolved before the download, "0" has it met during the download;
        // both paths have to refuse it.
        const Fetched f = pre[0] == '1' ? fetchUrl(stream->cacheUrl(), {{"X-PRE-Head", "1"}}) : fetchUrl(stream->cacheUrl());
        EXPECT_NE(f.body, data) << pre;
        disposeStream(stream);
    }
    EXPECT_EQ(inner.requestCount(), 0);
    // Shows that the source was really asked, so the zero above isn't the result of a lookup that
    // failed.
    EXPECT_GE(up.requestCount(), 1);
}

// A source chosen by someone else, whose name answers an outside address and this machine by
// turns: every request of the proxy goes to the address its name was judged by, and one judged
// inward is refused, so the loopback server on the same port is never reached. With the X-PRE-Head
// redirect resolution, the request after it keeps the rule too.
TEST_F(ProxyTest, ASourceChosenElsewhereNeverReachesThisMachineWhenItsNameAnswersAgain)
{
    RebindingLookup lookup;
    RebindingServers servers;
    // Both servers must exist on the same port: the URL then differs in nothing but the address
    // its name resolves to.
    ASSERT_TRUE(servers.make());
    StubHttpServer &outside = *servers.outside;
    StubHttpServer &inner = *servers.inner;
    const QByteArray data = patternBytes(300000, 4);
    const QStringList names = RebindingLookup::loopbackNames(4);
    const QString port = QString::number(outside.port());
    // Both servers give the same answers, so the body can't tell which one was reached. The
    // request counts have to.
    for (StubHttpServer *server : {&outside, &inner}) {
        server->on(u"/song.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, data); });
        // Sends the client on to names[2], a name no case asks for directly, so the hop needs a
        // new lookup of its own. names and port are captured by value.
        server->on(u"/hop.mp3"_s, [&, names, port](const StubRequest &) {
            StubResponse r;
            r.status = 302;
            r.headers.append(qMakePair(QByteArray("Location"), (u"http://"_s + names[2] + u':' + port + u"/song.mp3"_s).toUtf8()));
            return r;
        });
    }
    const HttpHeaderMap marked{{SnvTargetAddress_c::outsideOnlyHeader, "1"}};
    struct Case
    {
        QString url;
        QList<QPair<QByteArray, QByteArray>> readerHeaders;
        // The third case carries no mark in its headers; the host itself is registered through
        // markChosenElsewhere before the stream is created.
        bool namedByPeer; // unmarked, its host named by a peer's song instead
    } const cases[] = {
        {u"http://"_s + names[0] + u':' + port + u"/song.mp3"_s, {}, false},
        {u"http://"_s + names[1] + u':' + port + u"/hop.mp3"_s, {{"X-PRE-Head", "1"}}, false},
        {u"http://"_s + names[3] + u':' + port + u"/song.mp3"_s, {}, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Looking the name up here uses its first answer, which must be the outside one. The
        // proxy's own lookup then comes later.
        if (c.namedByPeer) {
            // Taken when its name answered the outside address; played when it answers loopback.
            EXPECT_FALSE(runTask(SnvTargetAddress_c::isInnerUrl(QUrl(c.url))));
            SnvTargetAddress_c::markChosenElsewhere(QUrl(c.url));
        }
        auto stream = manager->createStream(QUrl(c.url), cacheFile(u"marked"_s + QString::number(n++)),
                                            c.namedByPeer ? HttpHeaderMap() : marked);
        const Fetched f = fetchUrl(stream->cacheUrl(), c.readerHeaders);
        // The fetch may succeed or be refused, depending on the answer its name gave. What matters
        // is which server was asked.
        Q_UNUSED(f);
        disposeStream(stream);
    }
    EXPECT_EQ(inner.requestCount(), 0) << "a later answer of a name led the proxy to this machine";
    // At least one request must have gone outside, or the zero for the inner server would prove
    // nothing.
    ASSERT_GE(outside.requestCount(), 1);
    QSet<QByteArray> hosts;
    for (const StubRequest &r : outside.requests()) {
        hosts.insert(r.headers.value("host"));
        // The mark is meant for the proxy and must not leak to the source. It is lowercased
        // because the recorded header names are looked up in lower case.
        EXPECT_FALSE(r.headers.contains(QByteArray(SnvTargetAddress_c::outsideOnlyHeader).toLower()));
    }
    // The connection goes to an address that was already judged, but the Host header must still
    // carry the name the source is known by.
    EXPECT_TRUE(hosts.contains((names[0] + u':' + port).toUtf8())) << "asked under its name";
}

// A source whose name has several addresses is fetched at the next one when connecting to one
// fails (the first request and the one after a redirect), and an address the rule refuses (this
// machine, for a source marked outside-only) is never tried.
TEST_F(ProxyTest, ASourceIsFetchedAtTheNextAcceptedAddressOfItsName)
{
    StubHttpServer outside(RebindingLookup::outsideListen);
    ASSERT_NE(outside.port(), 0);
    StubHttpServer inner(u"127.0.0.1"_s, outside.port());
    ASSERT_EQ(inner.port(), outside.port());
    const QString port = QString::number(outside.port());
    const QHostAddress dead(u"127.0.0.2"_s); // nothing listens there
    const QHostAddress loopback(QHostAddress::LocalHost);
    // The order matters: the first name starts with an address where connecting fails, the second
    // with one that a marked source may not use. Each has a usable address in second place.
    NameAnswers names({{u"dead-first.test"_s, {dead, loopback}}, {u"inner-first.test"_s, {loopback, NameAnswers::outside()}}});
    const QByteArray innerData = patternBytes(200000, 5);
    const QByteArray outsideData = patternBytes(200000, 6);
    for (StubHttpServer *server : {&outside, &inner}) {
        // Each server has its own data, so the body shows which address was used. The handler
        // refers to the array itself, not to this loop's local name.
        const QByteArray &data = server == &inner ? innerData : outsideData;
        server->on(u"/song.mp3"_s, [&data](const StubRequest &r) { return serveBytes(r, data); });
        server->on(u"/hop.mp3"_s, [port](const StubRequest &r) {
            StubResponse a;
            a.status = 302;
            // Redirects to the name the client used: "dead-first.test:8080" would give
            // "dead-first.test". The request after the redirect therefore has to choose among the
            // same addresses again.
            const QString host = QString::fromLatin1(r.headers.value("host")).section(u':', 0, 0);
            a.headers.append(qMakePair(QByteArray("Location"), (u"http://"_s + host + u':' + port + u"/song.mp3"_s).toUtf8()));
            return a;
        });
    }
    const HttpHeaderMap marked{{SnvTargetAddress_c::outsideOnlyHeader, "1"}};
    const auto at = [&](const QString &host, const QString &path) { return QUrl(u"http://"_s + host + u':' + port + path); };
    struct Case
    {
        QUrl url;
        bool outsideOnly;
        QList<QPair<QByteArray, QByteArray>> readerHeaders;
        // The first name ends up at the loopback server, which is allowed without the mark; the
        // second must end up outside.
        QByteArray body; // from the loopback server or the outside one
    } const cases[] = {
        {at(u"dead-first.test"_s, u"/song.mp3"_s), false, {}, innerData},
        {at(u"dead-first.test"_s, u"/hop.mp3"_s), false, {{"X-PRE-Head", "1"}}, innerData},
        {at(u"inner-first.test"_s, u"/song.mp3"_s), true, {}, outsideData},
        {at(u"inner-first.test"_s, u"/hop.mp3"_s), true, {{"X-PRE-Head", "1"}}, outsideData},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        // Clears the requests of earlier cases, since the unmarked ones do reach this server and
        // would spoil the zero expected below.
        inner.clearRequests();
        auto stream = manager->createStream(c.url, cacheFile(u"names"_s + QString::number(n++)), c.outsideOnly ? marked : HttpHeaderMap());
        const Fetched f = fetchUrl(stream->cacheUrl(), c.readerHeaders);
        EXPECT_EQ(f.status, 200);
        EXPECT_TRUE(f.body == c.body) << f.body.size() << " bytes";
        // A correct body isn't enough for marked sources: a refused address must not even be tried
        // before the next one is used.
        if (c.outsideOnly) {
            EXPECT_EQ(inner.requestCount(), 0) << "an address of this machine was tried";
        }
        disposeStream(stream);
    }
}

// A relay asks for a source the program already streams, marking it outside-only: the stream
// keeps its own headers (credentials included) and takes the mark.
TEST_F(ProxyTest, TheOutsideMarkOnAnOpenStreamKeepsItsHeaders)
{
    RebindingLookup lookup(false);
    StubHttpServer up(RebindingLookup::outsideListen);
    const QByteArray data = patternBytes(5000, 3);
    up.on(u"/s.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, data); });
    const QUrl url(u"http://"_s + RebindingLookup::loopbackNames(1).first() + u':' + QString::number(up.port()) + u"/s.mp3"_s);
    // The order is the point: the stream opens with credentials and without the mark, and the
    // second call brings the mark without credentials.
    auto own = manager->createStream(url, cacheFile(), HttpHeaderMap{{"Authorization", "Basic dTpw"}});
    auto relayed = manager->createStream(url, cacheFile(), HttpHeaderMap{{SnvTargetAddress_c::outsideOnlyHeader, "1"}});
    ASSERT_EQ(own, relayed);
    // The mark was added to the open stream's headers, although createStream returned the existing
    // object.
    EXPECT_TRUE(own->config().sourceHeaders().contains(SnvTargetAddress_c::outsideOnlyHeader));
    EXPECT_EQ(fetchUrl(relayed->cacheUrl()).body, data);
    ASSERT_GE(up.requestCount(), 1);
    for (const StubRequest &r : up.requests()) {
        // Replacing the header map with the second caller's would lose this value, and adding the
        // mark carelessly would send it on; both are checked for each request.
        EXPECT_EQ(r.headers.value("authorization"), "Basic dTpw");
        EXPECT_FALSE(r.headers.contains(QByteArray(SnvTargetAddress_c::outsideOnlyHeader).toLower()));
    }
    // Both calls returned the same stream and each took a reference, so it is released twice.
    disposeStream(relayed);
    disposeStream(own);
}

// A partial file and its metadata are put in place before the stream exists, as an earlier run
// would leave them. The new stream should pick them up and ask for the rest.
TEST_F(ProxyTest, ResumesFromThePartialFileWithARangeRequest)
{
    StubHttpServer up;
    const QByteArray data = patternBytes(100000, 7);
    up.on(u"/r.mp3"_s, [&](const StubRequest &r) {
        StubResponse s = serveBytes(r, data);
        // The same tag as in the metadata below, which tells the proxy that the kept bytes still
        // belong to this source.
        s.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v1\"")));
        return s;
    });
    const CacheFiles files = CacheFiles::fromFile(cacheFile());
    // These are the true first 1000 bytes, so joining them to the rest gives the exact source.
    dir.writeFile(u"cache/123/audio_hq.part"_s, data.left(1000));
    dir.writeFile(u"cache/123/audio_hq.metadata"_s,
                  R"({"Url":"x","headers":{"content-length":["100000"],"accept-ranges":["bytes"],"etag":["\"v1\""]}})");
    auto stream = manager->createStream(up.url(u"/r.mp3"_s), cacheFile());
    // 1000 of 100000 bytes, known from the files before any request is made.
    EXPECT_EQ(stream->progress(), 0.01);
    EXPECT_EQ(fetchUrl(stream->cacheUrl()).body, data);
    ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }));
    // The kept bytes cover offsets 0 to 999, so the next one needed is 1000.
    EXPECT_EQ(up.requests().first().headers.value("range"), "bytes=1000-");
    EXPECT_EQ(readFile(files.complete), data);
}

// Each case resumes from 500 kept bytes, and the source's answer contradicts them in its own way.
// The proxy has to give up the partial file and fetch everything again.
TEST_F(ProxyTest, InvalidCacheResetsAndDownloadsFromZero)
{
    // ETag changed on resume; a wrong content-range; both discard the partial file.
    struct Case
    {
        const char *name;
        std::function<StubResponse(const StubRequest &, const QByteArray &)> answer;
    };
    const Case cases[] = {
        {"etag changed", [](const StubRequest &r, const QByteArray &d) {
             // The range itself is answered correctly; only the tag differs from the "v1" in the
             // metadata.
             StubResponse s = serveBytes(r, d);
             s.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v2\"")));
             return s;
         }},
        {"wrong content-range", [](const StubRequest &r, const QByteArray &d) {
             StubResponse s = serveBytes(r, d);
             // The request starts at 500, but the answer carries the whole body labelled "bytes
             // 0-49999/50000". Appending it at 500 would shift every byte.
             if (r.headers.contains("range")) {
                 s.status = 206;
                 s.body = d;
                 s.headers = {{"Accept-Ranges", "bytes"}, {"Content-Range", "bytes 0-" + QByteArray::number(d.size() - 1) + "/" + QByteArray::number(d.size())}};
             }
             // Added after the header list was replaced above. The tag matches, so the range is
             // the one thing wrong here.
             s.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v1\"")));
             return s;
         }},
        {"range ignored (200 without content-range)", [](const StubRequest &, const QByteArray &d) {
             // A plain 200 with the full body: the source accepts the request but doesn't honour
             // the range.
             StubResponse s = StubResponse::text(d);
             s.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
             s.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v1\"")));
             return s;
         }},
    };
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StubHttpServer up;
        const QByteArray data = patternBytes(50000, 11 + i);
        up.on(u"/s.mp3"_s, [&](const StubRequest &r) { return c.answer(r, data); });
        const QString name = u"audio_%1"_s.arg(i++);
        // 500 bytes that are not a prefix of the data. If they survived, the comparison of the
        // complete file would fail.
        dir.writeFile(u"cache/123/"_s + name + u".part"_s, QByteArray(500, 'z'));
        dir.writeFile(u"cache/123/"_s + name + u".metadata"_s,
                      R"({"headers":{"content-length":["50000"],"accept-ranges":["bytes"],"etag":["\"v1\""]}})");
        auto stream = manager->createStream(up.url(u"/s.mp3"_s), cacheFile(name));
        fetchUrl(stream->cacheUrl()); // the first answer may fail with the reset
        // The new download may start after the first reader has had its error, so the result is
        // awaited on the stream and not taken from that reader.
        ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }, 15000));
        EXPECT_EQ(readFile(stream->files().complete), data);
        EXPECT_EQ(fetchUrl(stream->cacheUrl()).body, data);
        EXPECT_TRUE(logLines.join(u'\n').contains(u"Deleting cache file: "_s));
        // Resuming sends a Range header, so a GET without one is the fresh start from offset 0.
        EXPECT_GE(countWithRange(up, u"/s.mp3"_s, false), 1) << "downloaded again from 0";
        disposeStream(stream);
    }
}

// A reader waits while the source keeps dropping the connection before any byte: the download
// is tried again for it with a pause that grows each time (1, 2, 4, 8 retry delays of 150 ms),
// and the reader gets the whole source once it answers again.
TEST_F(ProxyTest, ASourceThatKeepsFailingIsAskedLessAndLessOften)
{
    StubHttpServer up;
    const QByteArray data = patternBytes(400000, 24);
    std::atomic<int> calls = 0;
    QElapsedTimer clock;
    clock.start();
    QList<qint64> at;
    // Guards the list of times, which the request handler fills and the test reads at the end.
    QMutex atMutex;
    up.on(u"/k.mp3"_s, [&](const StubRequest &r) {
        StubResponse s = serveBytes(r, data);
        const int call = calls++;
        {
            QMutexLocker lock(&atMutex);
            at.append(clock.elapsed());
        }
        // Call 0 delivers 150000 bytes and breaks off, calls 1 to 4 break off before any byte, and
        // call 5 is the first one served in full.
        if (call == 0)
            s.dropAfter = 150000;
        else if (call <= 4)
            s.dropAfter = 0;
        return s;
    });
    auto stream = manager->createStream(up.url(u"/k.mp3"_s), cacheFile(u"k"_s));
    // Pauses of 150, 300, 600 and 1200 ms add up to 2250 ms, well within the 30 seconds allowed
    // here.
    const Fetched f = fetchUrl(stream->cacheUrl(), {}, "GET", 30000);
    EXPECT_EQ(f.status, 200);
    EXPECT_TRUE(f.body == data) << f.body.size();
    QMutexLocker lock(&atMutex);
    // Six calls are needed before one succeeds. The loop below compares gaps for i = 2 and 3,
    // starting with at[3] - at[2] against at[2] - at[1]. The gap after call 0 is left out, as that
    // call brought data and is not one of the empty attempts.
    ASSERT_GE(at.size(), 6);
    // The pauses after the attempts that brought nothing: each longer than the one before by at
    // least half a retry delay.
    for (int i = 2; i + 1 < 5; ++i)
        EXPECT_GE(at[i + 1] - at[i], at[i] - at[i - 1] + 75) << i;
    disposeStream(stream);
}

// The first answer breaks off after about 150000 of 400000 bytes, once by falling silent and once
// by closing. In both cases the reader must get one unbroken body, though it was put together from
// several requests.
TEST_F(ProxyTest, StallAndDroppedConnectionResumeFromThePosition)
{
    for (const bool stall : {true, false}) {
        SCOPED_TRACE(stall ? "stall" : "drop");
        StubHttpServer up;
        const QByteArray data = patternBytes(400000, stall ? 21 : 22);
        std::atomic<int> calls = 0;
        up.on(u"/b.mp3"_s, [&](const StubRequest &r) {
            StubResponse s = serveBytes(r, data);
            // Only the first request is disturbed, so the one that resumes can run to the end.
            if (calls++ == 0) {
                if (stall)
                    s.stallAfter = 150001;
                else
                    s.dropAfter = 150000;
            }
            return s;
        });
        auto stream = manager->createStream(up.url(u"/b.mp3"_s), cacheFile(stall ? u"stall"_s : u"drop"_s));
        QStringList errors;
        // Declared after `errors`, so it is destroyed first and ends the connection before the
        // list it writes to is gone.
        QObject context;
        QObject::connect(stream.get(), &HttpCacheStream::errorAdded, &context,
                         [&](const CacheErrorPtr &e) { errors.append(e->toString()); });
        const Fetched f = fetchUrl(stream->cacheUrl());
        EXPECT_EQ(f.status, 200);
        EXPECT_EQ(f.body, data) << f.body.size();
        ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }));
        EXPECT_EQ(readFile(stream->files().complete), data);
        const auto reqs = up.requests();
        ASSERT_GE(reqs.size(), 2);
        // A resumed request asks from the position reached (the HTTP client may also resend a
        // dropped request on its own before any byte arrived).
        for (qsizetype i = 1; i < reqs.size(); ++i) {
            // mid(6) cuts off "bytes=", so "bytes=150000-" yields 150000. A start of 0 would mean
            // that the received bytes were thrown away.
            const QByteArray resume = reqs[i].headers.value("range");
            if (!resume.isEmpty()) {
                EXPECT_GT(resume.mid(6).split('-').first().toLongLong(), 0) << resume.constData();
            }
        }
        // A silent source has already sent its bytes, so the very next request must be a resumed
        // one.
        if (stall) {
            EXPECT_FALSE(reqs[1].headers.value("range").isEmpty());
        }
        if (stall) {
            // The text follows from the stall timeout of 400 ms set in the fixture. Comparing the
            // whole list also shows that this was the only error.
            EXPECT_EQ(errors, QStringList{u"Download Exception: Timed out after 0:00:00.400000"_s});
        } else {
            // The rest of the text depends on how the dropped connection is reported, so the
            // prefix and the count are checked.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.first().startsWith(u"Download Exception: "_s)) << errors.first().toStdString();
        }
        disposeStream(stream);
    }
}

TEST_F(ProxyTest, ConcurrentReadersShareOneDownload)
{
    const QByteArray data = patternBytes(3 * 1024 * 1024, 31);
    TrickleServer up(data, {64 * 1024, 3, true, {}});
    // Lowered from the fixture's 5242880, which is more than this 3145728-byte source could ever
    // exceed. With 1048576, the reader at 2800000 is far enough ahead to get its own request,
    // while the one at 200000 isn't.
    config->setRangeRequestSplitThreshold(1024 * 1024);
    auto stream = manager->createStream(up.url(), cacheFile());

    struct Reader
    {
        QByteArray range;
        // Half-open, so "bytes=1000-99999" ends at 100000.
        qint64 from, to;
    };
    std::vector<Reader> readers = {{{}, 0, data.size()},
                                   {"bytes=1000-99999", 1000, 100000},
                                   {"bytes=200000-", 200000, data.size()},
                                   {"bytes=0-9", 0, 10},
                                   {"bytes=2800000-2899999", 2800000, 2900000}}; // far ahead: its own ranged download
    // Start every reader at once, each on its own request; the loop serves them together.
    QNetworkAccessManager nam;
    std::vector<QNetworkReply *> replies;
    for (auto &r : readers) {
        QNetworkRequest req(stream->cacheUrl());
        if (!r.range.isEmpty())
            req.setRawHeader("Range", r.range);
        replies.push_back(nam.get(req));
    }
    // The shared download and the separate range run side by side, so the replies may finish in
    // any order; all are awaited before any body is checked.
    ASSERT_TRUE(waitUntil([&] { return std::all_of(replies.begin(), replies.end(), [](QNetworkReply *x) { return x->isFinished(); }); }, 30000));
    for (size_t i = 0; i < readers.size(); ++i) {
        SCOPED_TRACE(readers[i].range.constData());
        EXPECT_EQ(replies[i]->error(), QNetworkReply::NoError);
        const QByteArray body = replies[i]->readAll();
        EXPECT_EQ(body.size(), readers[i].to - readers[i].from);
        EXPECT_TRUE(body == data.mid(readers[i].from, readers[i].to - readers[i].from));
        delete replies[i];
    }
    ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }, 30000));
    const auto ranges = up.ranges();
    // An empty entry stands for an upstream request without a Range header. Exactly one means that
    // the readers near the start didn't open downloads of their own.
    EXPECT_EQ(std::count(ranges.begin(), ranges.end(), QByteArray()), 1) << "one download of the whole source";
    EXPECT_TRUE(ranges.contains("bytes=2800000-2899999")) << "the far seek got its own range";
}

TEST_F(ProxyTest, DisposingTheLastReferenceKeepsThePartialFileForLater)
{
    const QByteArray data = patternBytes(2 * 1024 * 1024, 41);
    TrickleServer up(data, {32 * 1024, 5, true, "\"e\""});
    // A small buffer of 65536 bytes, so received data is written out in small steps while the
    // source trickles.
    config->maxBufferSize = 64 * 1024;
    auto stream = manager->createStream(up.url(), cacheFile());
    // Start a download by a request that waits for a byte far in the file.
    QNetworkAccessManager nam;
    QNetworkRequest req(stream->cacheUrl());
    // The source has 2097152 bytes, so this reader is still waiting when the stream is disposed at
    // little more than 10 %.
    req.setRawHeader("Range", "bytes=2000000-");
    QNetworkReply *reply = nam.get(req);
    // The body reaches the file ahead of what the download has taken in; once it stops, the
    // partial file keeps what was taken in: wait until that is over 10 % (209716 bytes).
    ASSERT_TRUE(waitUntil([&] { return stream->progress().value_or(0) >= 0.1; }));
    disposeStream(stream);
    EXPECT_TRUE(stream->isDisposed());
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    // The waiting reader must be released, but not with a 206, because the bytes it asked for
    // never arrived.
    EXPECT_NE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
    delete reply;
    // Read after the disposal, when the file has its final size. The resumed request must start at
    // exactly this offset.
    const qint64 kept = QFileInfo(stream->files().partial).size();
    EXPECT_GT(kept, 200000);
    // The kept bytes must be a true prefix of the source, or the resumed download would be joined
    // to wrong data.
    EXPECT_TRUE(readFile(stream->files().partial) == data.left(kept));
    EXPECT_TRUE(QFile::exists(stream->files().metadata));

    // A later stream of the same cache file resumes from there.
    auto next = manager->createStream(up.url(), cacheFile());
    EXPECT_NE(next, stream);
    EXPECT_EQ(fetchUrl(next->cacheUrl()).body, data);
    ASSERT_TRUE(waitUntil([&] { return next->isCached(); }));
    // With 250000 bytes kept, for instance, this would be "bytes=250000-", with no gap and no
    // overlap.
    EXPECT_EQ(up.ranges().last(), "bytes=" + QByteArray::number(kept) + "-");
    // A disposed stream can't be taken up again; further use goes through a new one from
    // createStream.
    EXPECT_THROW(stream->retain(), CacheStreamDisposedException);
}

// Readers served from the cache file while the download runs: when the download stops short
// (the stream is disposed), each is cut after a true prefix of the source instead of waiting.
TEST_F(ProxyTest, ReadersFollowingADownloadThatStopsAreCutAfterAPrefix)
{
    const QByteArray data = patternBytes(4 * 1024 * 1024, 43);
    TrickleServer up(data, {16 * 1024, 5, true, "\"f\""});
    auto stream = manager->createStream(up.url(), cacheFile());
    QNetworkAccessManager nam;
    struct Reader
    {
        QByteArray range;
        qint64 start;
        QNetworkReply *reply = nullptr;
        QByteArray body;
    };
    // The first two want the whole source, one without a Range header and one with it. The third
    // starts at 100000, so its body is compared from that offset.
    Reader readers[] = {{"", 0}, {"bytes=0-", 0}, {"bytes=100000-", 100000}};
    for (Reader &r : readers) {
        QNetworkRequest req(stream->cacheUrl());
        if (!r.range.isEmpty())
            req.setRawHeader("Range", r.range);
        r.reply = nam.get(req);
        // Collects the body as it arrives, so progress can be watched before the end. The elements
        // of a plain array don't move, which keeps the captured reference valid.
        QObject::connect(r.reply, &QNetworkReply::readyRead, r.reply, [&r] { r.body += r.reply->readAll(); });
    }
    // With over 200000 bytes, the third reader is past offset 300000 of 4194304: well into its
    // body, but far from the end when the download stops.
    ASSERT_TRUE(waitUntil([&] { return readers[2].body.size() > 200000; }, 20000));
    disposeStream(stream);
    for (Reader &r : readers) {
        SCOPED_TRACE(r.range.constData());
        ASSERT_TRUE(waitUntil([&] { return r.reply->isFinished(); }, 20000));
        // Picks up what arrived after the last readyRead was handled.
        r.body += r.reply->readAll();
        // The reader must be able to tell a cut body from a finished one, so ending early has to
        // count as an error.
        EXPECT_NE(r.reply->error(), QNetworkReply::NoError);
        EXPECT_LT(r.body.size(), data.size() - r.start);
        // Fewer bytes are acceptable, wrong ones are not: what was delivered must match the source
        // from the reader's start.
        EXPECT_TRUE(r.body == data.mid(r.start, r.body.size())) << "not a prefix of the source";
        delete r.reply;
    }
}

// A second HTTP client checks the ranges, then the cache has to serve the same source after its
// server has gone.
TEST_F(ProxyTest, CurlRangesAndASecondPlayWithTheUpstreamGone)
{
    const QByteArray data = patternBytes(123456, 51);
    QUrl source;
    {
        StubHttpServer up;
        up.on(u"/c.mp3"_s, [&](const StubRequest &r) { return serveBytes(r, data, "audio/mpeg"); });
        source = up.url(u"/c.mp3"_s);
        auto stream = manager->createStream(source, cacheFile());
        struct Case
        {
            QString range;
            qint64 from, to;
        };
        // curl's ranges include their last byte, so "0-0" is one byte and "123000-" yields the
        // last 456 of 123456.
        for (const Case &c : {Case{u"100-199"_s, 100, 200}, Case{u"123000-"_s, 123000, 123456}, Case{u"0-0"_s, 0, 1}}) {
            int code = -1;
            // -f makes curl exit with an error on a status of 400 or more, so a refused range
            // shows up in the code. runProgram keeps the event loop going, without which the proxy
            // couldn't answer curl.
            const QByteArray out = runProgram(u"curl"_s, {u"-s"_s, u"-f"_s, u"-r"_s, c.range, stream->cacheUrl().toString()}, &code);
            EXPECT_EQ(code, 0) << c.range.toStdString();
            EXPECT_TRUE(out == data.mid(c.from, c.to - c.from)) << c.range.toStdString();
        }
        // The ranges above need just parts of the source. The whole file has to be there before
        // the server is destroyed at the end of the block.
        ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }));
        disposeStream(stream);
    } // the upstream is gone now
    auto again = manager->createStream(source, cacheFile());
    const Fetched f = fetchUrl(again->cacheUrl());
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(f.body, data);
    // Ranges work from the kept file too, with its length taken from the cache because no source
    // can be asked.
    EXPECT_EQ(fetchRange(again->cacheUrl(), "bytes=1000-1999").body, data.mid(1000, 1000));
}

TEST_F(ProxyTest, FarRequestWaitsForTheDownloadWhenTheSourceHasNoRanges)
{
    const QByteArray data = patternBytes(1024 * 1024, 61);
    TrickleServer up(data, {64 * 1024, 3, false, {}});
    // With a threshold of 1000, a reader at 900000 is far enough ahead for a request of its own.
    // The lack of range support has to outweigh that.
    config->setRangeRequestSplitThreshold(1000);
    auto stream = manager->createStream(up.url(), cacheFile());
    const Fetched far = fetchRange(stream->cacheUrl(), "bytes=900000-");
    // The reader still gets a proper partial answer of 148576 bytes, but only after the single
    // download has come that far.
    EXPECT_EQ(far.status, 206);
    EXPECT_TRUE(far.body == data.mid(900000));
    ASSERT_TRUE(waitUntil([&] { return stream->isCached(); }));
    // The one entry is empty: the source was asked once, without a Range header.
    EXPECT_EQ(up.ranges(), QList<QByteArray>{QByteArray()}) << "one download, never split";
}
