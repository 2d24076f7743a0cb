// /getSrc: the range rules, files over real loopback HTTP (whole, ranges, refusals), cached files,
// relayed sources, the host that faces an asker, and the search of the peers for a local copy.

#include "lan/lan_peer_calls.h"
#include "lan/lan_src_urls.h"
#include "lan/lan_stream_env.h"

#include "lan_test_server.h"
#include "support/media_files.h"
#include "support/name_answers.h"
#include "support/rebinding_lookup.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include "core/net/my_response.h"
#include "data/src_infos.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Holds copies of what a test looks at, so the answer stays valid after the reply and its manager
// are gone. A status of 0 means no HTTP status came back at all.
struct GetSrcAnswer
{
    int status = 0;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    // Gives -1 when the body is no JSON object or has no numeric code. Audio bytes therefore read
    // as -1, which the tests use as the sign that a file was served and not a refusal.
    int code() const { return QJsonDocument::fromJson(body).object().value(u"code"_s).toInt(-1); }
};

// Sends one GET and blocks until it ends. The wait runs the event loop, so the server living in
// the same process can go on working while the test stands still here.
GetSrcAnswer getSrcFetch(const QString &url, const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(url)};
    for (const auto &h : headers)
        req.setRawHeader(h.first, h.second);
    QNetworkReply *r = nam.get(req);
    // Attached after get() without losing the signal: the reply finishes from the event loop,
    // which does not run again before the wait.
    QSignalSpy done(r, &QNetworkReply::finished);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // an answer. After a timeout the fields below are filled from whatever has arrived by then.
    EXPECT_TRUE(done.wait(20000)) << url.toStdString();
    GetSrcAnswer a;
    a.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.body = r->readAll();
    // Names are lowered so that tests can look them up in one spelling. If a header comes twice,
    // the later value replaces the earlier one.
    for (const auto &h : r->rawHeaderPairs())
        a.headers.insert(h.first.toLower(), h.second);
    r->deleteLater();
    return a;
}

MySrc_c getSrcLocal(const QString &path, MySrcType_e type = MySrcType_e::Local)
{
    return MySrc_c(path, std::make_shared<SongAudioSrcInfo_c>(type));
}

// Builds the request by hand, without a socket, for calling the range rules directly. An empty
// optional means no Range header at all, which the rules answer differently from a header they
// cannot use.
SnvLanRequest_c getSrcRangeReq(const std::optional<QByteArray> &range, bool ifRange = false)
{
    SnvLanRequest_c r;
    r.method = u"GET"_s;
    r.path = u"/getSrc"_s;
    if (range)
        r.headers.append(qMakePair(QByteArray("Range"), QByteArray(*range)));
    // This date differs from the 2025 date the range test gives the file, so the condition fails
    // and the whole file is due instead of a part or a refusal.
    if (ifRange)
        r.headers.append(qMakePair(QByteArray("If-Range"), QByteArray("Wed, 21 Oct 2015 07:28:00 GMT")));
    return r;
}

// Returns the first header of that name, in any letter case. The text "(none)" stands for a
// missing header, so a table row can expect absence with the same comparison as a value, and an
// empty header is not mistaken for a missing one.
QByteArray getSrcHeader(const SnvLanAnswer_c &a, const QByteArray &name)
{
    for (const auto &h : a.headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray("(none)");
}

class LanGetSrcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both classes keep state that is reached through statics and outlives a test. The reset
        // here guards against leftovers of other tests, and the one in TearDown matters because
        // tests install lambdas that capture their own locals by reference.
        SnvLanStreamEnv_c::resetForTest();
        SnvLanSrcUrls_c::resetForTest();
        // Goes by the ending of the name alone, so notes.txt never counts as media, whatever its
        // content.
        t.server.routeEnv.isFileMedia = [](const QString &p) { return p.endsWith(u".mp3"_s) || p.endsWith(u".ogg"_s); };
        // Reads the list when a request comes in, not now. A test can therefore append a file to
        // known while the server is already running.
        t.server.routeEnv.isKnownSourceFile = [this](const QString &p) { return known.contains(p); };
        runTask(t.start());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
        // server that did not start.
        ASSERT_TRUE(t.server.isInit());
        song = makeMedia(dir.path(), {u"song.mp3"_s, 2.0});
        ASSERT_FALSE(song.isEmpty());
        QFile f(song);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        songBytes = f.readAll();
        known << song;
        // Neither media by its ending nor in known, so it fails both checks a peer's file has to
        // pass.
        doc = dir.path() + u"/notes.txt"_s;
        // The bytes are surely on disk when a test body starts: the file is closed as d goes out
        // of scope at the end of SetUp.
        QFile d(doc);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(QByteArray(1000, 'x'));
    }
    void TearDown() override
    {
        SnvLanStreamEnv_c::resetForTest();
        SnvLanSrcUrls_c::resetForTest();
    }
    // The program's own loopback address of a parsed source (with the run's token).
    QString ownUrl(const MySrc_c &src, bool media = true) const
    {
        return t.server.getHttpUrl_getSrc(std::nullopt, std::nullopt, media, src);
    }
    // A peer's address of a source (no token), as another device builds it.
    QString peerUrl(const MySrc_c &src) const
    {
        // A client record that points back at the test's own server, so the address is built by
        // the code another device would use and still ends up here.
        MyAvailableLanClient_c self;
        self.ip = u"127.0.0.1"_s;
        self.httpPort = t.server.httpPort();
        return MyAvailableLanClientzq::getHttpUrl_getSrc(self, src);
    }

    // Declared before the server and so destroyed after it: the directory outlasts whatever the
    // server still has open in it.
    TempDataDir dir;
    LanTestServer t;
    QString song;
    QByteArray songBytes;
    QString doc;
    QStringList known;
};

// Calls the static range function directly with a size, a date and a request, so the rules are
// checked without a file or a connection.
TEST(LanGetSrcRange, RangeRulesOnAThousandBytes)
{
    // One row of the rules. For a refused request start and end are not compared, so their zeros
    // mean nothing there.
    struct Case
    {
        std::optional<QByteArray> range;
        bool ifRange;
        bool ok;
        int status;
        // Both ends are inclusive: 100 to 199 is 199 - 100 + 1 = 100 bytes, and the last byte of a
        // thousand is 999.
        qint64 start, end;
        QByteArray contentRange;
        QByteArray length;
    };
    // "-200" asks for the last 200 bytes, 1000 - 200 = 800 up to 999. An end past 999 is refused
    // and not cut down, unless If-Range fails, which turns the same request into the whole file. A
    // header that is no byte range also gets the whole file, but with a Content-Range, unlike a
    // request with no Range. Of several ranges the first counts: 0-10 is 11 bytes.
    const QList<Case> cases{
        {std::nullopt, false, true, 200, 0, 999, "(none)", "1000"},
        {QByteArray("bytes=0-"), false, true, 206, 0, 999, "bytes 0-999/1000", "1000"},
        {QByteArray("bytes=100-199"), false, true, 206, 100, 199, "bytes 100-199/1000", "100"},
        {QByteArray("bytes=-200"), false, true, 206, 800, 999, "bytes 800-999/1000", "200"},
        {QByteArray("bytes=500-1500"), false, false, 416, 0, 0, "*/1000", "(none)"},
        {QByteArray("bytes=-2000"), false, false, 416, 0, 0, "*/1000", "(none)"},
        {QByteArray("bytes=500-1500"), true, true, 200, 0, 999, "bytes 0-999/1000", "1000"},
        {QByteArray("bytes=300-200"), false, false, 416, 0, 0, "*/1000", "(none)"},
        {QByteArray("items"), false, true, 200, 0, 999, "bytes 0-999/1000", "1000"},
        {QByteArray("bytes=0-10,20-30"), false, true, 206, 0, 10, "bytes 0-10/1000", "11"},
    };
    for (const Case &c : cases) {
        // A new answer for each row, so a header set for one row cannot be found in the next.
        SnvLanAnswer_c a;
        const auto [ok, start, end] = SnvNetServer_c::handleRequestRange(1000, u"Wed, 01 Jan 2025 00:00:00 GMT"_s,
                                                                         getSrcRangeReq(c.range, c.ifRange), a);
        const std::string what = c.range ? c.range->toStdString() : "no range";
        EXPECT_EQ(ok, c.ok) << what;
        EXPECT_EQ(a.status, c.status) << what;
        if (c.ok) {
            EXPECT_EQ(start, c.start) << what;
            EXPECT_EQ(end, c.end) << what;
            EXPECT_EQ(getSrcHeader(a, "Content-Type"), "audio/*") << what;
            EXPECT_EQ(getSrcHeader(a, "Accept-Ranges"), "bytes") << what;
        }
        EXPECT_EQ(getSrcHeader(a, "Content-Range"), c.contentRange) << what;
        EXPECT_EQ(getSrcHeader(a, "Content-Length"), c.length) << what;
        // Last-Modified only with a partial answer; no header opens the answer to every web page.
        EXPECT_EQ(getSrcHeader(a, "Last-Modified") != "(none)", c.status == 206) << what;
        EXPECT_EQ(getSrcHeader(a, "Access-Control-Allow-Origin"), "(none)") << what;
    }
}

TEST(LanGetSrcHost, TheAddressOnTheAskersNetwork)
{
    QList<NetworkDevice> devices(2);
    devices[0].addresses = {{u"10.0.0.3"_s, u"255.0.0.0"_s, QString()}};
    // The IPv6 address comes first on purpose: the search has to pass over it and go on to the
    // second address of the same device.
    devices[1].addresses = {{u"fe80::1"_s, u"ffff::"_s, QString()}, {u"192.168.1.5"_s, u"255.255.255.0"_s, QString()}};
    EXPECT_EQ(SnvLanSrcUrls_c::hostFacing(u"192.168.1.20"_s, devices), u"192.168.1.5"_s);
    EXPECT_EQ(SnvLanSrcUrls_c::hostFacing(u"10.9.8.7"_s, devices), u"10.0.0.3"_s);
    EXPECT_EQ(SnvLanSrcUrls_c::hostFacing(u"8.8.8.8"_s, devices), u"127.0.0.1"_s);
    EXPECT_EQ(SnvLanSrcUrls_c::hostFacing(u"192.168.2.20"_s, devices), u"127.0.0.1"_s);
    EXPECT_EQ(SnvLanSrcUrls_c::hostFacing(u"not an address"_s, devices), u"127.0.0.1"_s);
    EXPECT_EQ(SnvLanSrcUrls_c::hostFacing(std::nullopt, devices), u"127.0.0.1"_s);
}

TEST_F(LanGetSrcTest, UrlsCarryTheQueryOfTheRoute)
{
    // A space and a plus sign in the name, because a bare plus in a query can be read as a space.
    // Percent encoding writes them as %20 and %2B.
    const MySrc_c src = getSrcLocal(u"/music/a b+c.mp3"_s);
    const QString own = ownUrl(src, false);
    // A source that is not given is written as the word null, not left out of the query.
    const QString prefix = u"http://127.0.0.1:"_s + QString::number(t.server.httpPort()) + u"/getSrc?isMediaSrc=false&crudeSrc=null&parsedSrc="_s;
    ASSERT_TRUE(own.startsWith(prefix)) << own.toStdString();
    EXPECT_TRUE(own.contains(u"&token="_s + SnvLanSrcUrls_c::runToken()));
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(src.toString()));
    // The closing ampersand is part of the check: it shows that the encoded source ends there and
    // nothing of it was cut or added.
    EXPECT_TRUE(own.contains(u"parsedSrc="_s + encoded + u"&"_s)) << own.toStdString();
    // An address handed to another device never carries the token.
    const QString forPeer = t.server.getHttpUrl_getSrc(src, u"8.8.8.8"_s);
    EXPECT_TRUE(forPeer.startsWith(u"http://127.0.0.1:"_s));
    EXPECT_TRUE(forPeer.contains(u"isMediaSrc=true&crudeSrc="_s + encoded + u"&parsedSrc=null"_s)) << forPeer.toStdString();
    EXPECT_FALSE(forPeer.contains(u"token"_s));
}

// The same rules as in the table above, now through a real connection and as a peer. The song
// passes because it ends in .mp3 and is in known.
TEST_F(LanGetSrcTest, FilesWholeAndInRanges)
{
    const MySrc_c src = getSrcLocal(song);
    const GetSrcAnswer whole = getSrcFetch(peerUrl(src));
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, songBytes);
    EXPECT_EQ(whole.headers.value("content-type"), "audio/*");
    EXPECT_FALSE(whole.headers.contains("content-range"));
    EXPECT_FALSE(whole.headers.contains("last-modified"));

    const qint64 size = songBytes.size();
    // A range that covers the whole file is still a partial answer: the status is 206 and the
    // headers of a part are present, although the body equals that of the plain request.
    const GetSrcAnswer from0 = getSrcFetch(peerUrl(src), {{"Range", "bytes=0-"}});
    EXPECT_EQ(from0.status, 206);
    EXPECT_EQ(from0.headers.value("content-range"), "bytes 0-" + QByteArray::number(size - 1) + '/' + QByteArray::number(size));
    EXPECT_EQ(from0.body, songBytes);
    EXPECT_TRUE(from0.headers.contains("last-modified"));

    // The end is inclusive, so 100 to 4195 is 4096 bytes.
    const GetSrcAnswer middle = getSrcFetch(peerUrl(src), {{"Range", "bytes=100-4195"}});
    EXPECT_EQ(middle.status, 206);
    EXPECT_EQ(middle.body, songBytes.mid(100, 4096));

    const GetSrcAnswer tail = getSrcFetch(peerUrl(src), {{"Range", "bytes=-200"}});
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, songBytes.right(200));

    // The end lies past the last byte, so the request is refused even though its start is inside
    // the file. The header then names just the size, and no bytes follow.
    const GetSrcAnswer beyond = getSrcFetch(peerUrl(src), {{"Range", "bytes=10-" + QByteArray::number(size + 10)}});
    EXPECT_EQ(beyond.status, 416);
    EXPECT_EQ(beyond.headers.value("content-range"), "*/" + QByteArray::number(size));
    EXPECT_TRUE(beyond.body.isEmpty());

    // An empty file: no body at all.
    const QString empty = dir.path() + u"/empty.mp3"_s;
    // Opening for writing creates the file, and the temporary object closes it at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);
    known << empty;
    const GetSrcAnswer none = getSrcFetch(peerUrl(getSrcLocal(empty)));
    EXPECT_EQ(none.status, 200);
    EXPECT_TRUE(none.body.isEmpty());
}

TEST_F(LanGetSrcTest, WhatAPeerMayNotRead)
{
    // A text document: refused to a peer before anything of it is read; the program itself reads it.
    EXPECT_EQ(getSrcFetch(peerUrl(getSrcLocal(doc))).code(), 4011);
    const GetSrcAnswer own = getSrcFetch(ownUrl(getSrcLocal(doc)));
    EXPECT_EQ(own.status, 200);
    EXPECT_EQ(own.body.size(), 1000);
    // A wrong token counts as none.
    EXPECT_EQ(getSrcFetch(ownUrl(getSrcLocal(doc)).replace(SnvLanSrcUrls_c::runToken(), u"0000"_s)).code(), 4011);
    // A media file the program does not hold as a source of its own.
    const QString stray = makeMedia(dir.path(), {u"stray.mp3"_s, 1.0});
    // Media by its ending but not in known: passing one of the two checks is not enough. The
    // address is the same before and after the grant below, so the grant alone changes the answer.
    EXPECT_EQ(getSrcFetch(peerUrl(getSrcLocal(stray))).code(), 4011);
    // The same file once cast from this run.
    SnvLanSrcUrls_c::grantSource(getSrcLocal(stray));
    EXPECT_EQ(getSrcFetch(peerUrl(getSrcLocal(stray))).status, 200);
    // Missing sources, sources never served, missing files.
    const QString base = u"http://127.0.0.1:"_s + QString::number(t.server.httpPort()) + u"/getSrc"_s;
    // Two ways of naming no source, the word null for both and no query at all, end in the same
    // code.
    EXPECT_EQ(getSrcFetch(base + u"?isMediaSrc=true&crudeSrc=null&parsedSrc=null"_s).code(), 4010);
    EXPECT_EQ(getSrcFetch(base).code(), 4010);
    // Asked with the token and refused all the same: this type of source is not served to the
    // program itself either.
    EXPECT_EQ(getSrcFetch(ownUrl(MySrc_c(u"images/logo.png"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Asset)))).code(), 4011);
    // A missing file is told by the HTTP status and not by a code in the body.
    EXPECT_EQ(getSrcFetch(ownUrl(getSrcLocal(dir.path() + u"/gone.mp3"_s))).status, 404);
    // A crude source the program does not hold is not resolved for a peer.
    EXPECT_EQ(getSrcFetch(t.server.getHttpUrl_getSrc(getSrcLocal(stray + u"x"_s), u"8.8.8.8"_s)).code(), 4011);
}

TEST_F(LanGetSrcTest, CachedFilesByTheirIdAndCrudeSourcesParsedHere)
{
    const QString image = dir.path() + u"/cover.png"_s;
    QFile f(image);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(300, 'p'));
    f.close();
    QList<bool> asked;
    // One id stands for two files, and the media flag of the query picks between them. The
    // recorded flags show that each request looks the id up once and passes its own flag on.
    SnvLanStreamEnv_c::to().cachePath = [&](const QString &id, bool media) {
        asked << media;
        return id == u"77"_s ? (media ? song : image) : QString();
    };
    const MySrc_c cached(u"77"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::LocalCacheId));
    EXPECT_EQ(getSrcFetch(peerUrl(cached)).body, songBytes);
    // The image is neither in known nor media by its ending. Being found under its cache id is
    // enough for it to be served to a peer.
    const GetSrcAnswer img = getSrcFetch(t.server.getHttpUrl_getSrc(std::nullopt, u"8.8.8.8"_s, false, cached));
    EXPECT_EQ(img.body.size(), 300);
    EXPECT_EQ(asked, (QList<bool>{true, false}));

    // A crude source of the program's own songs is parsed by the player here, then served.
    const MySrc_c crude(u"BV1xx"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili));
    // For a peer this question comes before the parsing: a crude source that is not known is
    // refused, as WhatAPeerMayNotRead shows.
    SnvLanStreamEnv_c::to().isKnownSource = [](const MySrc_c &s) { return s.src == u"BV1xx"_s; };
    // The captures of a coroutine lambda live in the lambda and not in the coroutine, so it must
    // outlive the task. Stored in the environment, it does.
    SnvLanStreamEnv_c::to().parseCrude = [this](MySrc_c s) -> QCoro::Task<std::optional<MySrc_c>> {
        co_return s.src == u"BV1xx"_s ? std::optional(getSrcLocal(song, MySrcType_e::LocalCache)) : std::nullopt;
    };
    EXPECT_EQ(getSrcFetch(t.server.getHttpUrl_getSrc(crude, u"8.8.8.8"_s)).body, songBytes);
}

// A crude source parsed here meets the same check as a file the asker named: the program's own
// media files and its cache, nothing else.
TEST_F(LanGetSrcTest, AFileParsedFromACrudeSourceIsCheckedLikeANamedOne)
{
    // A copy of the song under a path that is not in known, so it can pass as a cache file and not
    // as a song. The directory has to be made first, since QFile::copy does not create it.
    const QString cache = dir.path() + u"/cache/a.mp3"_s;
    QDir().mkpath(dir.path() + u"/cache"_s);
    QFile::copy(song, cache);
    SnvLanStreamEnv_c &env = SnvLanStreamEnv_c::to();
    env.isKnownSource = [](const MySrc_c &) { return true; }; // as if a peer had put it in the list
    env.isCacheFile = [&](const QString &p, bool media) { return media && p.startsWith(dir.path() + u"/cache/"_s); };
    // Captured by reference, so the loop below changes what the parsing yields by assigning this
    // string, without installing the lambda again.
    QString parsedTo;
    env.parseCrude = [&parsedTo](MySrc_c) -> QCoro::Task<std::optional<MySrc_c>> {
        co_return getSrcLocal(parsedTo, MySrcType_e::LocalCache);
    };
    const MySrc_c crude(u"BV1xx"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Bili));
    const QString stray = makeMedia(dir.path(), {u"stray.mp3"_s, 1.0});
    // The status is 200 in each row, so the code carries the verdict: 4011 for a refusal, -1 when
    // the body is the file and not JSON.
    struct Case
    {
        const char *what;
        QString path;
        int status;
        int code;
    } const cases[] = {
        {"a text file", doc, 200, 4011},
        {"a media file that is no song of the program", stray, 200, 4011},
        {"a song of the program", song, 200, -1},
        {"a file of the cache", cache, 200, -1},
    };
    for (const Case &c : cases) {
        // Has to be set before the fetch. The address asked for is the same in each round, so the
        // parsed file is the one thing that differs.
        parsedTo = c.path;
        const GetSrcAnswer a = getSrcFetch(t.server.getHttpUrl_getSrc(crude, u"8.8.8.8"_s));
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_EQ(a.code(), c.code) << c.what;
        if (c.code == -1) {
            EXPECT_EQ(a.body, songBytes) << c.what;
        }
    }
}

TEST_F(LanGetSrcTest, RelayedSourcesAndTheirLimits)
{
    // Plays the remote server the relay reads from. It records what it is asked, so the tests can
    // check which headers leave this program.
    StubHttpServer upstream;
    upstream.on(u"/track.mp3"_s, [this](const StubRequest &r) {
        StubResponse a;
        a.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("audio/mpeg")));
        const QByteArray range = r.headers.value("range");
        // An exact comparison: a relay that dropped or rewrote the range would get the whole song
        // with status 200, and the check of the partial answer below would fail.
        if (range == "bytes=10-19") {
            a.status = 206;
            a.headers.append(qMakePair(QByteArray("Content-Range"), QByteArray("bytes 10-19/" + QByteArray::number(songBytes.size()))));
            a.body = songBytes.mid(10, 10);
        } else {
            a.body = songBytes;
        }
        return a;
    });
    upstream.on(u"/chunked.mp3"_s, [this](const StubRequest &) {
        StubResponse a;
        a.body = songBytes;
        // A chunked answer carries no Content-Length, so the relay cannot know the size beforehand
        // and has to pass on bytes until the end.
        a.chunked = true;
        return a;
    });
    const QString url = upstream.url(u"/track.mp3"_s).toString();
    // Turns the parsed source into an address on the stub, "track.mp3" into /track.mp3, and adds a
    // Referer, which must show up in the request the stub receives.
    SnvLanStreamEnv_c::to().resolveRelay = [&upstream](MySrc_c, MySrc_c parsed) -> QCoro::Task<SnvResolvedSrc> {
        SnvResolvedSrc r;
        r.address = upstream.url(u"/"_s + parsed.src).toString();
        r.headers = Httpzq_Header{{u"Referer"_s, u"https://example.org/"_s}};
        co_return r;
    };
    const auto link = [](const QString &name) { return MySrc_c(name, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav)); };

    const GetSrcAnswer whole = getSrcFetch(ownUrl(link(u"track.mp3"_s)), {{"User-Agent", "Lavf/60.3.100"}, {"Cookie", "a=b"}});
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, songBytes);
    EXPECT_EQ(whole.headers.value("content-type"), "audio/mpeg");
    // Fatal, because last() below must not be called on an empty list.
    ASSERT_EQ(upstream.requestCount(u"/track.mp3"_s), 1);
    const StubRequest sent = upstream.requests().last();
    EXPECT_EQ(sent.headers.value("referer"), "https://example.org/");
    EXPECT_TRUE(sent.headers.value("user-agent").startsWith("Mozilla/5.0")) << "the player's Lavf agent is replaced";
    // Asks the upstream for uncompressed bytes, so that ranges and lengths count bytes of the file
    // itself.
    EXPECT_EQ(sent.headers.value("accept-encoding"), "identity");
    EXPECT_EQ(sent.headers.value("skip_zrok_interstitial"), "1");
    EXPECT_FALSE(sent.headers.contains("cookie")) << "the asker's own headers stay here";

    const GetSrcAnswer part = getSrcFetch(ownUrl(link(u"track.mp3"_s)), {{"Range", "bytes=10-19"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, songBytes.mid(10, 10));

    const GetSrcAnswer chunked = getSrcFetch(ownUrl(link(u"chunked.mp3"_s)));
    EXPECT_EQ(chunked.body, songBytes);

    // A peer is relayed only sources of the program's own songs, and never to this device's
    // inner addresses (here the upstream is on the loopback address).
    upstream.clearRequests();
    EXPECT_EQ(getSrcFetch(peerUrl(link(u"track.mp3"_s))).code(), 4011);
    SnvLanStreamEnv_c::to().isKnownSource = [](const MySrc_c &s) { return s.src == u"track.mp3"_s; };
    // The source is known now, so the refusal above no longer applies and the address decides. An
    // empty body alone could also come from a failed transfer; the request count shows that the
    // upstream was never contacted.
    const GetSrcAnswer inner = getSrcFetch(peerUrl(link(u"track.mp3"_s)));
    EXPECT_TRUE(inner.body.isEmpty());
    EXPECT_EQ(upstream.requestCount(), 0);
    Q_UNUSED(url);
}

TEST_F(LanGetSrcTest, AnAskerThatGoesAwayEndsTheTransfer)
{
    // A big file, read by an asker that closes after the first bytes: the server stays up and
    // serves the next request.
    const QString big = dir.path() + u"/big.mp3"_s;
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 8 MiB, so that the first bytes reach the asker well before the last ones are sent and the
    // abort falls into a running transfer.
    f.write(QByteArray(8 * 1024 * 1024, 'b'));
    f.close();
    known << big;
    {
        // Lives in its own block, so the manager and its reply are gone before the next request is
        // made with a new one.
        QNetworkAccessManager nam;
        QNetworkReply *r = nam.get(QNetworkRequest(QUrl(peerUrl(getSrcLocal(big)))));
        QSignalSpy ready(r, &QNetworkReply::readyRead);
        ASSERT_TRUE(ready.wait(10000));
        r->abort();
        r->deleteLater();
    }
    EXPECT_EQ(getSrcFetch(peerUrl(getSrcLocal(song))).body, songBytes);
}

TEST(LanPeerSearch, TheFirstPeerWithACopyWins)
{
    LanTestServer t;
    runTask(t.start());
    StubHttpServer none, holder, silent, onlyIn;
    none.on(u"/parseSrc"_s, StubResponse::json(R"({"code":4004,"data":"","tip":""})"));
    const MySrc_c theirs(u"/their/music/song.mp3"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));
    holder.on(u"/parseSrc"_s, StubResponse::json(QJsonDocument(QJsonObject{{u"code"_s, 2000}, {u"data"_s, theirs.toString()}, {u"tip"_s, u""_s}}).toJson()));
    // Its body would report success if it ever came, so a peer counts by a complete answer and not
    // by its headers.
    StubResponse slow = StubResponse::json(R"({"code":2000,"data":"x","tip":""})");
    slow.stallAfter = 0; // headers, then nothing
    silent.on(u"/parseSrc"_s, slow);
    // Offers the same copy as the holder, so if it were asked it could win; being left out is
    // therefore due to its type alone.
    onlyIn.on(u"/parseSrc"_s, StubResponse::json(QJsonDocument(QJsonObject{{u"code"_s, 2000}, {u"data"_s, theirs.toString()}}).toJson()));
    const auto peerOf = [](StubHttpServer &s, MyLanServerType_e type = MyLanServerType_e::InAndOut) {
        MyAvailableLanClient_c p;
        p.ip = u"127.0.0.1"_s;
        p.httpPort = s.port();
        p.version = 7;
        p.lanServerType = type;
        return p;
    };
    const MySrc_c asked(u"/my/music/song.mp3"_s, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Local));

    t.server.setAvailClient(u"a"_s, peerOf(none));
    t.server.setAvailClient(u"b"_s, peerOf(holder));
    t.server.setAvailClient(u"c"_s, peerOf(silent));
    t.server.setAvailClient(u"d"_s, peerOf(onlyIn, MyLanServerType_e::OnlyIn));
    const std::optional<QString> url = runTask(t.server.tryParseSrcByClients(asked));
    ASSERT_TRUE(url);
    // The address names the file by the path the holder gave, not by the path that was asked for,
    // because the same song lies elsewhere on the other device.
    EXPECT_EQ(*url, MyAvailableLanClientzq::getHttpUrl_getSrc(peerOf(holder), theirs));
    EXPECT_TRUE(url->startsWith(u"http://127.0.0.1:"_s + QString::number(holder.port()) + u"/getSrc?isMediaSrc=true&crudeSrc=null&parsedSrc="_s));
    EXPECT_EQ(holder.requests().last().query(u"src"_s), asked.toString());
    EXPECT_EQ(onlyIn.requestCount(), 0) << "a peer that only receives is not asked";

    // Nobody answers in time: nothing after the 3 seconds.
    LanTestServer t2;
    runTask(t2.start());
    // The stalled peer is the one candidate here, so no other answer can end the search early.
    t2.server.setAvailClient(u"c"_s, peerOf(silent));
    EXPECT_FALSE(runTask(t2.server.tryParseSrcByClients(asked)));
    // The plugin off: nobody is asked.
    t2.pluginOn = false;
    // The search before this one did ask the peer; without clearing, its request would be counted
    // below.
    silent.clearRequests();
    EXPECT_FALSE(runTask(t2.server.tryParseSrcByClients(asked)));
    EXPECT_EQ(silent.requestCount(), 0);
}

} // namespace

// A peer's relayed source whose name answers an outside address when it is judged and this
// machine when it is asked again: the relay connects to the judged address (with the name as
// its Host), for the source and for a redirect to another name, and never reaches loopback.
TEST_F(LanGetSrcTest, APeersSourceIsFetchedFromTheAddressItsNameWasJudgedBy)
{
    RebindingLookup lookup;
    RebindingServers servers;
    ASSERT_TRUE(servers.make());
    StubHttpServer &outside = *servers.outside, &inner = *servers.inner;
    // One name for each source and one for the redirect: each is judged once.
    const QStringList names = RebindingLookup::loopbackNames(3);
    const QString port = QString::number(outside.port());
    const QString moved = u"http://"_s + names[2] + u':' + port + u"/track.mp3"_s;
    // Both servers give the same answers, so a relay led to the inner one would still deliver the
    // right bytes. The body cannot show that, which is why the requests to the inner server are
    // counted at the end.
    for (StubHttpServer *server : {&outside, &inner}) {
        server->on(u"/track.mp3"_s, [this](const StubRequest &) {
            StubResponse a;
            a.body = songBytes;
            return a;
        });
        server->on(u"/moved.mp3"_s, [moved](const StubRequest &) {
            StubResponse a;
            a.status = 302;
            a.headers.append(qMakePair(QByteArray("Location"), moved.toUtf8()));
            return a;
        });
    }
    // Each source counts as known, so the peer's request gets past that check and the choice of
    // address is what is tested.
    SnvLanStreamEnv_c::to().isKnownSource = [](const MySrc_c &) { return true; };
    SnvLanStreamEnv_c::to().resolveRelay = [&](MySrc_c, MySrc_c parsed) -> QCoro::Task<SnvResolvedSrc> {
        SnvResolvedSrc r;
        // "moved.mp3" becomes an address under the second name; its 302 leads to /track.mp3 under
        // the third, so this case resolves two names and the other case one.
        r.address = u"http://"_s + names[parsed.src == u"track.mp3"_s ? 0 : 1] + u':' + port + u'/' + parsed.src;
        co_return r;
    };
    const auto link = [](const QString &name) { return MySrc_c(name, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav)); };
    struct Case
    {
        QString path;
        QString hostSeen; // the name the outside server is asked under at the end
    } const cases[] = {
        {u"track.mp3"_s, names[0]},
        {u"moved.mp3"_s, names[2]},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the last request is the final step of this one: for the
        // redirect, the request under the third name. The inner server is not cleared, so its
        // count spans both cases.
        outside.clearRequests();
        const GetSrcAnswer got = getSrcFetch(peerUrl(link(c.path)));
        EXPECT_EQ(got.body, songBytes) << c.path.toStdString();
        ASSERT_FALSE(outside.requests().isEmpty()) << c.path.toStdString();
        EXPECT_EQ(outside.requests().last().headers.value("host"), (c.hostSeen + u':' + port).toUtf8()) << c.path.toStdString();
    }
    EXPECT_EQ(inner.requestCount(), 0) << "a later answer of the name led the relay to this machine";
    // One lookup for each name: the address that was judged is also the one connected to, with no
    // second question that could bring another answer.
    for (const QString &name : names)
        EXPECT_EQ(lookup.calls(name), 1) << name.toStdString();
}

// A relayed source whose name has several addresses is fetched at the next one when connecting
// to one fails (the source and a redirect), and for a peer an address of this machine is never
// tried: the name's outside address serves it.
TEST_F(LanGetSrcTest, ARelayedSourceIsFetchedAtTheNextAcceptedAddressOfItsName)
{
    RebindingServers servers;
    ASSERT_TRUE(servers.make());
    StubHttpServer &outside = *servers.outside, &inner = *servers.inner;
    const QString port = QString::number(outside.port());
    const QHostAddress dead(u"127.0.0.2"_s); // nothing listens there
    const QHostAddress loopback(QHostAddress::LocalHost);
    // The order of the addresses is the point. The first name leads to a dead address and then to
    // loopback, the second to loopback and then to the outside server; both servers are reached
    // under the same port.
    NameAnswers names({{u"dead-first.test"_s, {dead, loopback}}, {u"inner-first.test"_s, {loopback, NameAnswers::outside()}}});
    // Half the song, so the body alone tells which server answered.
    const QByteArray innerBytes = songBytes.left(songBytes.size() / 2);
    for (StubHttpServer *server : {&outside, &inner}) {
        const QByteArray body = server == &inner ? innerBytes : songBytes;
        server->on(u"/track.mp3"_s, [body](const StubRequest &) {
            StubResponse a;
            a.body = body;
            return a;
        });
        server->on(u"/moved.mp3"_s, [port](const StubRequest &r) {
            StubResponse a;
            a.status = 302;
            // Takes the name out of the Host header without its port, "dead-first.test:8080"
            // giving "dead-first.test". The redirect thus leads back to the same name, and the
            // relay has to go through its addresses again for the second request.
            const QString host = QString::fromLatin1(r.headers.value("host")).section(u':', 0, 0);
            a.headers.append(qMakePair(QByteArray("Location"), (u"http://"_s + host + u':' + port + u"/track.mp3"_s).toUtf8()));
            return a;
        });
    }
    SnvLanStreamEnv_c::to().isKnownSource = [](const MySrc_c &) { return true; };
    SnvLanStreamEnv_c::to().resolveRelay = [&](MySrc_c, MySrc_c parsed) -> QCoro::Task<SnvResolvedSrc> {
        SnvResolvedSrc r;
        // The source itself holds name, port and path, so a row of the table decides the whole
        // address.
        r.address = u"http://"_s + parsed.src;
        co_return r;
    };
    const auto link = [](const QString &name) { return MySrc_c(name, std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav)); };
    // The program itself may be relayed from loopback, so its rows end at the inner server once
    // the dead address has failed. For a peer loopback is skipped, and the outside server gives
    // the full song.
    struct Case
    {
        QString source;
        bool peer;
        QByteArray body; // from the loopback server or the outside one
    } const cases[] = {
        {u"dead-first.test:"_s + port + u"/track.mp3"_s, false, innerBytes},
        {u"dead-first.test:"_s + port + u"/moved.mp3"_s, false, innerBytes},
        {u"inner-first.test:"_s + port + u"/track.mp3"_s, true, songBytes},
        {u"inner-first.test:"_s + port + u"/moved.mp3"_s, true, songBytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        // The program's own rows do reach the inner server, so its count has to start at zero
        // again for the peer's rows.
        inner.clearRequests();
        const GetSrcAnswer got = getSrcFetch(c.peer ? peerUrl(link(c.source)) : ownUrl(link(c.source)));
        // Compared inside EXPECT_TRUE so that a failure prints the size and not the bytes of two
        // songs.
        EXPECT_TRUE(got.body == c.body) << got.body.size() << " bytes";
        if (c.peer) {
            EXPECT_EQ(inner.requestCount(), 0) << "an address of this machine was tried for a peer";
        }
    }
}
