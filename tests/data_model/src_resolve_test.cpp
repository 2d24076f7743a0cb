// Sources to addresses and request headers, with the table rows and providers of the modules
// above as doubles.

#include "core/net/my_url.h"
#include "core/net/snv_net_client.h"
#include "data/src_infos.h"
#include "data/src_resolve.h"
#include "data/src_type_table.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

// Stays in the global namespace, outside the anonymous one below: GoogleTest finds PrintTo by
// argument-dependent lookup, and QString lives there. With it a failed comparison prints the text
// itself.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

namespace {
// Its fixed address marks a result that went through a stream: a test that sees port 9 knows the
// source's own address was replaced.
class FakeStream : public SnvCacheStream_i
{
public:
    QString proxyUrl() const override { return u"http://127.0.0.1:9/stream"_s; }
    void dispose() override {}
};

// The one connection the tests know. Its base address has a port, a path and a closing slash, so
// joining a file path and telling its own server from another both show in the results.
class FakeClient : public SnvWebdavClientView_i
{
public:
    // Read at each resolve, so a test can switch the mode between two calls on the same client.
    Auth mode = Auth::None;
    QString baseUrl() const override { return u"https://dav.example:8443/root/"_s; }
    Auth auth() const override { return mode; }
    // With the password below this gives "a:b", whose Base64 form is the YTpi the tests expect
    // after "Basic ".
    QString userName() const override { return u"a"_s; }
    QString password() const override { return u"b"_s; }
    // Echoes its arguments in place of a real digest, so the expected header shows which method
    // and path were handed over.
    QString digestAuthorization(const QString &method, const QString &uri) override
    {
        return u"Digest "_s + method + u' ' + uri;
    }
};

// Headers that name the row they came from.
std::function<SnvHeadersTask(QString)> tagged(QString tag)
{
    // The coroutine reads tag from the lambda object, not from its own frame. An await added
    // before the insert would need the std::function to outlive the task.
    return [tag](QString) -> SnvHeadersTask {
        Httpzq_Header h = Httpzq_c::createHeader();
        h.insert(u"X-From"_s, tag);
        co_return h;
    };
}

// Puts doubles into the process-wide type table and the provider slots, then resolves sources
// against them. The table is filled in SetUp and emptied of them in TearDown; the provider guards
// are members and last as long as the fixture object.
class SrcResolveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client = std::make_shared<FakeClient>();
        // Starts from the row already in the table and changes one field, so the rest of the row
        // keeps its values.
        SnvSrcTypeRow_c dav = SnvSrcTypeTable_c::row(MySrcType_e::Webdav);
        // Knows connection 12 and answers any other id with a null client. It reads client through
        // this, so it must be out of the table before the fixture is destroyed.
        dav.webdavClient = [this](qint64 id) -> QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> {
            co_return id == 12 ? std::shared_ptr<SnvWebdavClientView_i>(client) : std::shared_ptr<SnvWebdavClientView_i>();
        };
        SnvSrcTypeTable_c::setRow(MySrcType_e::Webdav, dav);
        // Bili and link rows get different tags, so a header found in a result tells which row
        // supplied it.
        for (const auto &[type, tag] : {std::pair{MySrcType_e::Bili, u"bili"_s}, std::pair{MySrcType_e::UrlLink, u"link"_s}}) {
            SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(type);
            row.addressHeaders = tagged(tag);
            SnvSrcTypeTable_c::setRow(type, row);
        }
    }
    // The table is static and outlives the test; without the reset, later tests would find a
    // lambda holding a dangling this.
    void TearDown() override { SnvSrcTypeTable_c::resetForTest(); }

    // Runs the resolution to its end and returns the result. With cache set, the same source is
    // passed as both the played and the song's source; without it the played source is nullopt,
    // and no stream is opened even for a remote address.
    static SnvResolvedSrc resolve(const MySrc_c &src, bool cache = true, bool needFile = false,
                                  bool enableBili = false, bool toStream = true)
    {
        std::optional<MySrc_c> cacheSrc;
        if (cache)
            cacheSrc = src;
        return QCoro::waitFor(SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(cacheSrc, src, needFile, enableBili, toStream));
    }
    // Connection 12 is the one the double knows; pass another number to get a source whose client
    // can't be found.
    static MySrc_c dav(const QString &path, qint64 conn = 12)
    {
        return MySrc_c(WebdavSrcInfo_c::create(path, conn).toString(),
                       std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav));
    }

    std::shared_ptr<FakeClient> client;
    SnvProviderGuard_c<SnvSrcAsks::CacheStreamTask(MySrc_c, QUrl, Httpzq_Header)> streams{
        SnvSrcAsks::getCacheStream,
        [](MySrc_c, QUrl, Httpzq_Header) -> SnvSrcAsks::CacheStreamTask { co_return std::make_shared<FakeStream>(); }};
    // Appends the image's raw src, unencoded, so the result shows which image was handed on.
    SnvProviderGuard_c<QString(const MySrc_c &)> lan{
        SnvSrcAsks::lanGetSrcUrl, [](const MySrc_c &img) -> QString { return u"http://127.0.0.1:7/getSrc?p="_s + img.src; }};
    SnvProviderGuard_c<QString()> cover{SnvSrcAsks::defaultCoverPath, [] { return u"/data/cover.png"_s; }};
};
} // namespace

TEST_F(SrcResolveTest, AddressesByKind)
{
    const auto local = resolve(SongAudioSrcInfo_c::create(u"/m/a.mp3"_s, MySrcType_e::Local));
    EXPECT_EQ(local.address, u"/m/a.mp3"_s);
    // A local file gets neither headers nor a stream, although a cached source was given.
    EXPECT_FALSE(local.headers);
    EXPECT_FALSE(local.stream);

    const MySrc_c link = SongAudioSrcInfo_c::create(u"https://h/a.mp3"_s, MySrcType_e::UrlLink);
    // The defaults give a cached source and allow streaming, so the address becomes the stream's
    // while the headers still come from the link row.
    const auto viaProxy = resolve(link);
    EXPECT_EQ(viaProxy.address, u"http://127.0.0.1:9/stream"_s);
    EXPECT_TRUE(viaProxy.stream);
    // Inserted as X-From and looked up in lower case: header names match whatever their case.
    EXPECT_EQ(viaProxy.headers->value(u"x-from"_s), u"link"_s);
    // A stream needs both conditions: with streaming off the link keeps its own address, and
    // without a cached source, as on the next line, none is opened. A file: address of the link
    // kind gets none either.
    EXPECT_EQ(resolve(link, true, false, false, false).address, u"https://h/a.mp3"_s);
    EXPECT_FALSE(resolve(link, false).stream);
    EXPECT_FALSE(resolve(SongAudioSrcInfo_c::create(u"file:///m/a.mp3"_s, MySrcType_e::UrlLink)).stream);

    const MySrc_c bili = SongAudioSrcInfo_c::create(u"https://bili/a.m4s"_s, MySrcType_e::Bili);
    // Bili resolves to nothing unless the caller enables it, as the next call does through its
    // fourth argument.
    EXPECT_TRUE(resolve(bili).isEmpty());
    EXPECT_EQ(resolve(bili, false, false, true).headers->value(u"X-From"_s), u"bili"_s);
    EXPECT_TRUE(resolve(SongAudioSrcInfo_c::create(u""_s, MySrcType_e::BaiduPan)).isEmpty());
    EXPECT_TRUE(resolve(SongAudioSrcInfo_c::create(u"x"_s, MySrcType_e::Disable)).isEmpty());
    const MySrc_c content = SongAudioSrcInfo_c::create(u"content://a/b"_s, MySrcType_e::LocalContentUrl);
    EXPECT_EQ(resolve(content).address, u"content://a/b"_s);
    // A content address is usable as it stands, but not when the caller needs a real file: the
    // third argument turns the same source into an empty result.
    EXPECT_TRUE(resolve(content, true, true).isEmpty());
}

TEST_F(SrcResolveTest, WebdavFilesGetTheirConnectionsHeaders)
{
    client->mode = SnvWebdavClientView_i::Auth::Basic;
    const auto basic = resolve(dav(u"/m/a b.mp3"_s), false);
    // The path is joined to the base with a single slash and percent-encoded: ".../root/" and
    // "/m/a b.mp3" give ".../root/m/a%20b.mp3".
    EXPECT_EQ(basic.address, u"https://dav.example:8443/root/m/a%20b.mp3"_s);
    EXPECT_EQ(basic.headers->value(u"authorization"_s), u"Basic YTpi"_s);
    EXPECT_EQ(basic.headers->value(u"skip_zrok_interstitial"_s), u"1"_s);

    client->mode = SnvWebdavClientView_i::Auth::Digest;
    // The path reaches the digest call already encoded, with %20 for the space.
    EXPECT_EQ(resolve(dav(u"/m/a b.mp3"_s), false).headers->value(u"Authorization"_s), u"Digest GET /m/a%20b.mp3"_s);

    client->mode = SnvWebdavClientView_i::Auth::None;
    const auto none = resolve(dav(u"/x.mp3"_s), false);
    // Without authentication the header is absent, not empty, while skip_zrok_interstitial is
    // still sent.
    EXPECT_FALSE(none.headers->contains(u"Authorization"));
    EXPECT_TRUE(none.headers->contains(u"skip_zrok_interstitial"));

    // A full URL is fetched as it is; credentials never go to another server.
    client->mode = SnvWebdavClientView_i::Auth::Basic;
    // Same scheme, host and port as the base address but outside /root/: the server decides
    // whether credentials go along, not the folder.
    const auto own = resolve(dav(u"https://dav.example:8443/other/x.mp3"_s), false);
    EXPECT_EQ(own.address, u"https://dav.example:8443/other/x.mp3"_s);
    EXPECT_TRUE(own.headers->contains(u"Authorization"));
    const auto foreign = resolve(dav(u"https://elsewhere.example/x.mp3"_s), false);
    EXPECT_EQ(foreign.address, u"https://elsewhere.example/x.mp3"_s);
    EXPECT_FALSE(foreign.headers->contains(u"Authorization"));

    // Connection 13 has no client, so the whole result is empty, with no address left to fetch
    // without credentials.
    EXPECT_TRUE(resolve(dav(u"/x.mp3"_s, 13), false).isEmpty());
    // The first source has a kind that may name a connection but text that is no number; the
    // second has the known number 12 but a local kind. Neither yields a client.
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::webdavClient(MySrc_c(u"abc"_s, std::make_shared<WebdavSrcInfo_c>(MySrcType_e::MyId)))));
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::webdavClient(MySrc_c(u"12"_s, std::make_shared<WebdavSrcInfo_c>(MySrcType_e::Local)))));
}

// The caching stream of a remote file is fetched with the file's headers, and bound to a source
// that has cache files: the played copy when it is cached, else the song's own source.
TEST_F(SrcResolveTest, CachingStreamsCarryTheHeadersAndACachedSource)
{
    client->mode = SnvWebdavClientView_i::Auth::Basic;
    // Both locals are captured by reference in the provider below, so they are declared before its
    // guard and destroyed after it.
    std::optional<MySrc_c> boundTo;
    Httpzq_Header given;
    // Takes the place of the fixture's stream provider for this test, to record what the resolver
    // passes to it.
    SnvProviderGuard_c<SnvSrcAsks::CacheStreamTask(MySrc_c, QUrl, Httpzq_Header)> recorded{
        SnvSrcAsks::getCacheStream, [&](MySrc_c c, QUrl, Httpzq_Header h) -> SnvSrcAsks::CacheStreamTask {
            boundTo = c;
            given = h;
            co_return std::make_shared<FakeStream>();
        }};
    const MySrc_c song = dav(u"/m/a.mp3"_s);
    const MySrc_c otherDav = dav(u"/m/b.mp3"_s);
    const MySrc_c cachedCopy = SongAudioSrcInfo_c::create(u"/cache/a.mp3"_s, MySrcType_e::LocalCache);
    // played goes in as the cached source, with song always the second argument. The first two
    // rows bind to what was played; the local cache file in the third can't be bound, so the
    // stream falls back to song.
    struct Case
    {
        const char *what;
        MySrc_c played;
        QString boundSrc;
    } const cases[] = {
        {"played from the server", song, song.src},
        {"another cached copy", otherDav, otherDav.src},
        {"played from a local cache file", cachedCopy, song.src},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so a provider that isn't called fails the check instead of
        // passing on the previous case's values.
        boundTo.reset();
        given = Httpzq_Header();
        // Called directly because the fixture's resolve() can't pass a played source that differs
        // from the song.
        const SnvResolvedSrc got = QCoro::waitFor(SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(c.played, song, false));
        EXPECT_TRUE(got.stream) << c.what;
        ASSERT_TRUE(boundTo) << c.what;
        EXPECT_EQ(boundTo->src, c.boundSrc) << c.what;
        // The headers belong to the song's server in all three cases, even when the played copy is
        // a local file.
        EXPECT_EQ(given.value(u"authorization"_s), u"Basic YTpi"_s) << c.what;
    }
}

TEST_F(SrcResolveTest, Images)
{
    sonvia::test::TempDataDir tmp;
    // A real file is needed: the same path with an "x" added names no file and gives no address.
    const QString file = tmp.writeFile(u"c.jpg"_s, "img");
    EXPECT_EQ(QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(file, MySrcType_e::Local))), QUrl::fromLocalFile(file));
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(file + u"x"_s, MySrcType_e::Local))));
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(u""_s, MySrcType_e::UrlLink))));
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(u"/p"_s, MySrcType_e::Webdav))));

    // This kind yields no image address here, so the default cover is used and, being a local
    // path, goes through the LAN provider. The first member of the pair is true for that and false
    // for the web image below, which keeps its own address.
    const auto ali = QCoro::waitFor(SnvSrcResolve_c::imageToUriWithDefaultAndTryProxy(MySrcImage_c(u"x"_s, MySrcType_e::AliDrive)));
    EXPECT_TRUE(ali.first);
    EXPECT_EQ(ali.second, u"http://127.0.0.1:7/getSrc?p=/data/cover.png"_s);
    const auto web = QCoro::waitFor(SnvSrcResolve_c::imageToUriWithDefaultAndTryProxy(MySrcImage_c(u"https://i/x.jpg"_s, MySrcType_e::UrlLink)));
    EXPECT_FALSE(web.first);
    EXPECT_EQ(web.second, u"https://i/x.jpg"_s);

    // A packaged asset becomes a data URI (any compiled-in resource serves as one here).
    QFile probe(u":/qt-project.org/qmime/freedesktop.org.xml"_s);
    // The resource may not be compiled into the Qt in use; the check is then skipped rather than
    // failed.
    if (probe.exists()) {
        const auto uri = QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(u":/qt-project.org/qmime/freedesktop.org.xml"_s, MySrcType_e::Asset)));
        ASSERT_TRUE(uri);
        EXPECT_TRUE(uri->toString().startsWith(u"data:"_s));
    }
}

namespace {

// The default rows: address resolution of the maker's media sends the object-storage set for MyId
// and MyCos (Origin with a slash) and the media set for MyLink (Origin without), the configured
// server's origin standing for the site, never the client-info User-Agent; drive kinds send their
// own headers.
TEST(SrcResolveRows, AddressHeadersByKind)
{
    // A plain test without the fixture, so it sets the table and the addresses to a known state
    // itself.
    SnvSrcTypeTable_c::resetForTest();
    MyUrl_e::resetDefaults();
    MyUrl_e::origin = u"http://127.0.0.1:8087/"_s;
    const QString site = u"http://127.0.0.1:8087"_s;
    const struct
    {
        MySrcType_e type;
        QString raw;
        // Compared directly with the optional that value() returns, so nullopt asserts that the
        // header is missing.
        std::optional<QString> origin; // none: no Origin header
        bool userAgent;
        QString host;
    } cases[] = {
        {MySrcType_e::MyLink, u"https://m.example/a.mp3"_s, site, false, u"m.example"_s},
        {MySrcType_e::MyId, u"https://m.example/a.mp3"_s, site + u'/', false, u"m.example"_s},
        {MySrcType_e::MyCos, u"https://c.example:8080/a.mp3?x=1"_s, site + u'/', false, u"c.example:8080"_s},
        {MySrcType_e::BaiduPan, u"https://pan.example/a.mp3"_s, std::nullopt, true, QString()},
        {MySrcType_e::Drive115, u"https://115.example/a.mp3"_s, std::nullopt, false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(MySrc_c(c.raw, std::make_shared<MySrcInfo_c>(c.type)).toString().toStdString());
        const SnvResolvedSrc r = QCoro::waitFor(SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(
            std::nullopt, SongAudioSrcInfo_c::create(c.raw, c.type), false));
        EXPECT_EQ(r.address, c.raw);
        EXPECT_FALSE(r.stream);
        // This kind has no header set at all, so the loop moves on before the checks that
        // dereference it.
        if (c.type == MySrcType_e::Drive115) {
            EXPECT_FALSE(r.headers.has_value());
            continue;
        }
        ASSERT_TRUE(r.headers.has_value());
        EXPECT_EQ(r.headers->value(u"Origin"_s), c.origin);
        // Referer ends in a slash for every kind that has one, including MyLink, whose Origin
        // doesn't.
        EXPECT_EQ(r.headers->value(u"Referer"_s), c.origin ? std::optional(site + u'/') : std::nullopt);
        EXPECT_EQ(r.headers->contains(u"User-Agent"), c.userAgent);
        if (!c.host.isEmpty()) {
            EXPECT_EQ(r.headers->value(u"Host"_s), c.host);
        }
    }
    // No server set: the maker's media go out without Referer and Origin, Host still theirs.
    MyUrl_e::resetDefaults();
    for (const MySrcType_e type : {MySrcType_e::MyLink, MySrcType_e::MyId, MySrcType_e::MyCos}) {
        SCOPED_TRACE(int(type));
        const SnvResolvedSrc r = QCoro::waitFor(SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(
            std::nullopt, SongAudioSrcInfo_c::create(u"https://m.example/a.mp3"_s, type), false));
        ASSERT_TRUE(r.headers.has_value());
        EXPECT_FALSE(r.headers->contains(u"Origin"));
        EXPECT_FALSE(r.headers->contains(u"Referer"));
        EXPECT_EQ(r.headers->value(u"Host"_s), u"m.example"_s);
    }
    // The drive's User-Agent doesn't depend on a configured server, so it is still sent after the
    // reset.
    const auto pan = QCoro::waitFor(SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(
        std::nullopt, SongAudioSrcInfo_c::create(u"https://pan.example/a.mp3"_s, MySrcType_e::BaiduPan), false));
    EXPECT_EQ(pan.headers->value(u"User-Agent"_s), SnvNetClient_c::baiduPanUserAgent);

    // A module that replaces a row decides what resolution sends.
    SnvSrcTypeRow_c cos = SnvSrcTypeTable_c::row(MySrcType_e::MyCos);
    cos.addressHeaders = tagged(u"cos-module"_s);
    SnvSrcTypeTable_c::setRow(MySrcType_e::MyCos, cos);
    const auto replaced = QCoro::waitFor(SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(
        std::nullopt, SongAudioSrcInfo_c::create(u"https://c.example/a.mp3"_s, MySrcType_e::MyCos), false));
    EXPECT_EQ(replaced.headers->value(u"X-From"_s), u"cos-module"_s);
    EXPECT_FALSE(replaced.headers->contains(u"Origin"));
    // Takes the replaced row out again, since the table is shared with tests that run later in the
    // process.
    SnvSrcTypeTable_c::resetForTest();
}

} // namespace
