#include "core/net/target_address.h"
#include "core/system/ffmpeg_helper.h"
#include "data/src_infos.h"
#include "data/src_resolve.h"
#include "data/src_type_table.h"
#include "playback/media_coder.h"
#include "support/media_files.h"
#include "support/run_task.h"
#include "support/stub_http_server.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class FakeWebdavClient : public SnvWebdavClientView_i
{
public:
    QString base;
    Auth mode = Auth::None;
    QString baseUrl() const override { return base; }
    Auth auth() const override { return mode; }
    QString userName() const override { return u"alice"_s; }
    QString password() const override { return u"pw-SECRET"_s; }
    QString digestAuthorization(const QString &, const QString &) override { return u"Digest x"_s; }
};

class FakeStream : public SnvCacheStream_i
{
public:
    QString url;
    int disposed = 0;
    QString proxyUrl() const override { return url; }
    void dispose() override { ++disposed; }
};

// Media information of drive sources, with the drive rows of the source-type table and the caching
// streams played by doubles and the storage by a loopback server that ffprobe reads.
class MediaInfoResolveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MediaSpec spec;
        spec.fileName = u"song.mp3"_s;
        spec.seconds = 1.5;
        spec.tags = {{u"title"_s, u"远端歌"_s}, {u"artist"_s, u"歌手"_s}};
        const QString path = makeMedia(dir.path(), spec);
        ASSERT_FALSE(path.isEmpty());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
        const QByteArray data = bytes;
        for (const QString &p : {u"/pan/song.mp3"_s, u"/dav/music/song.mp3"_s, u"/proxy/song.mp3"_s})
            server.on(p, [data](const StubRequest &r) { return serveBytes(r, data, "audio/mpeg"); });

        SnvSrcTypeRow_c pan = SnvSrcTypeTable_c::row(MySrcType_e::BaiduPan);
        pan.addressHeaders = [](QString) -> SnvHeadersTask {
            co_return Httpzq_c::createHeader(QList<QPair<QString, QString>>{{u"User-Agent"_s, u"pan-agent/1"_s}});
        };
        SnvSrcTypeTable_c::setRow(MySrcType_e::BaiduPan, pan);
        SnvSrcTypeRow_c dav = SnvSrcTypeTable_c::row(MySrcType_e::Webdav);
        dav.webdavClient = [this](qint64 id) -> QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> {
            askedConnection = id;
            if (id != 7)
                co_return std::shared_ptr<SnvWebdavClientView_i>();
            std::shared_ptr<SnvWebdavClientView_i> client = webdav; // a copy: GCC 12 moves from members here
            co_return client;
        };
        SnvSrcTypeTable_c::setRow(MySrcType_e::Webdav, dav);
        webdav->base = server.url(u"/dav"_s).toString();
    }
    void TearDown() override { SnvSrcTypeTable_c::resetForTest(); }

    using Result = std::tuple<MySrc_c, std::optional<SnvMediaInfo_c>, std::optional<SongInfoEntity_c>>;
    Result probe(MySrc_c src, bool enableCacheSrc = true)
    {
        return sonvia::test::runTask(MyMediaCoder_c::to().loadMediaInfoByAudioSrc(std::move(src), false, enableCacheSrc));
    }

    QList<StubRequest> requestsTo(const QString &path) const
    {
        QList<StubRequest> out;
        for (const auto &r : server.requests()) {
            if (r.path == path)
                out << r;
        }
        return out;
    }

    static MySrc_c source(MySrcType_e type, const QString &raw)
    {
        return MySrc_c(raw, std::make_shared<SongAudioSrcInfo_c>(type));
    }
    static MySrc_c davSource(qint64 connection, const QString &path)
    {
        return source(MySrcType_e::Webdav, WebdavSrcInfo_c::create(path, connection).toString());
    }

    TempDataDir dir;
    StubHttpServer server;
    QByteArray bytes;
    std::shared_ptr<FakeWebdavClient> webdav = std::make_shared<FakeWebdavClient>();
    qint64 askedConnection = -1;
};

// Without caching streams (none is provided here): drive sources are probed at their resolved
// address with their headers; a source read with credentials is not read at all, since they never
// go on the probe's command line and a read without them is refused by the server.
TEST_F(MediaInfoResolveTest, DriveSourcesAreProbedAtTheirResolvedAddress)
{
    struct Case
    {
        const char *what;
        MySrc_c src;
        SnvWebdavClientView_i::Auth auth;
        QString path;                  // where ffprobe must read
        QByteArray header, value;      // a header it must send
        bool read;                     // it is read at all
    };
    const Case cases[] = {
        {"baidupan", source(MySrcType_e::BaiduPan, server.url(u"/pan/song.mp3?sign=abc"_s).toString()),
         SnvWebdavClientView_i::Auth::None, u"/pan/song.mp3"_s, "user-agent", "pan-agent/1", true},
        {"webdav", davSource(7, u"/music/song.mp3"_s), SnvWebdavClientView_i::Auth::None, u"/dav/music/song.mp3"_s,
         "skip_zrok_interstitial", "1", true},
        {"webdav with a password", davSource(7, u"music/song.mp3"_s), SnvWebdavClientView_i::Auth::Basic,
         u"/dav/music/song.mp3"_s, "skip_zrok_interstitial", "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        webdav->mode = c.auth;
        const auto [probed, media, info] = probe(c.src);
        const auto reads = requestsTo(c.path);
        if (!c.read) {
            EXPECT_FALSE(media.has_value());
            EXPECT_TRUE(reads.isEmpty());
            continue;
        }
        ASSERT_TRUE(media.has_value());
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->name, u"远端歌"_s);
        EXPECT_EQ(info->artist, u"歌手"_s);
        EXPECT_EQ(info->duration, 1000);
        EXPECT_EQ(probed.src, c.src.src);
        ASSERT_FALSE(reads.isEmpty());
        for (const auto &r : reads) {
            EXPECT_EQ(r.headers.value(c.header), c.value);
            // Credentials never travel on the ffprobe command line.
            EXPECT_FALSE(r.headers.contains("authorization"));
        }
    }
    EXPECT_EQ(askedConnection, 7);
}

// Without a caching stream, an address holding a link token or user information reaches ffprobe
// as a one-shot loopback redirect: the real ffprobe still reads it, its arguments never hold it.
TEST_F(MediaInfoResolveTest, LinkTokenNeverReachesTheProbeCommandLine)
{
    const QString argsFile = dir.filePath(u"probe-args.txt"_s);
    const QString realProbe = FFMpegHelper::to().ffprobeProgram();
    ASSERT_FALSE(realProbe.isEmpty());
    const QString wrapper = dir.filePath(u"ffprobe-recorder.sh"_s);
    {
        QFile w(wrapper);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + argsFile.toUtf8() + "'\nexec '" + realProbe.toUtf8()
                + "' \"$@\"\n");
    }
    QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FFMpegHelper::to().setProgramPaths(FFMpegHelper::to().ffmpegProgram(), wrapper);
    struct Restore
    {
        ~Restore() { FFMpegHelper::to().setProgramPaths(QString(), QString()); }
    } restore;

    QUrl withUser = server.url(u"/pan/song.mp3"_s);
    withUser.setUserInfo(u"bob:pw-SECRET"_s);
    const QString cases[] = {server.url(u"/pan/song.mp3?sign=TOKEN-SECRET&t=1"_s).toString(), withUser.toString()};
    for (const QString &address : cases) {
        SCOPED_TRACE(address.toStdString());
        QFile::remove(argsFile);
        server.clearRequests();
        const auto [probed, media, info] = probe(source(MySrcType_e::BaiduPan, address), false);
        ASSERT_TRUE(media.has_value());
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->name, u"远端歌"_s);
        const auto reads = requestsTo(u"/pan/song.mp3"_s);
        ASSERT_FALSE(reads.isEmpty());
        if (address.contains(u"sign="_s)) {
            EXPECT_EQ(reads.first().query(u"sign"_s), u"TOKEN-SECRET"_s);
        }

        QFile args(argsFile);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QByteArray argv = args.readAll();
        EXPECT_TRUE(argv.contains("http://127.0.0.1:")) << argv.constData();
        EXPECT_FALSE(argv.contains("SECRET")) << argv.constData();
        EXPECT_FALSE(argv.contains("sign=")) << argv.constData();
    }
}

TEST_F(MediaInfoResolveTest, UnresolvableSourcesAreNotProbed)
{
    const MySrc_c cases[] = {davSource(8, u"/music/song.mp3"_s), source(MySrcType_e::BaiduPan, QString()),
                             davSource(7, u"no scheme\nhere"_s)};
    for (const auto &src : cases) {
        server.clearRequests();
        const auto [probed, media, info] = probe(src);
        EXPECT_EQ(probed.src, src.src);
        EXPECT_FALSE(media.has_value());
        EXPECT_FALSE(info.has_value());
        EXPECT_EQ(server.requestCount(), 0);
    }
}

TEST_F(MediaInfoResolveTest, CachingStreamIsReadAndDisposed)
{
    auto stream = std::make_shared<FakeStream>();
    stream->url = server.url(u"/proxy/song.mp3"_s).toString();
    std::optional<MySrc_c> cacheSrc;
    QUrl asked;
    int madeCount = 0;
    SnvProviderGuard_c<SnvSrcAsks::CacheStreamTask(MySrc_c, QUrl, Httpzq_Header)> streams(
        SnvSrcAsks::getCacheStream, [&](MySrc_c c, QUrl uri, Httpzq_Header) -> SnvSrcAsks::CacheStreamTask {
            ++madeCount;
            cacheSrc = c;
            asked = uri;
            std::shared_ptr<SnvCacheStream_i> made = stream;
            co_return made;
        });
    const MySrc_c src = source(MySrcType_e::BaiduPan, server.url(u"/pan/song.mp3?sign=abc"_s).toString());

    const auto [probed, media, info] = probe(src);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->name, u"远端歌"_s);
    EXPECT_EQ(madeCount, 1);
    ASSERT_TRUE(cacheSrc.has_value());
    EXPECT_EQ(cacheSrc->src, src.src);
    EXPECT_EQ(asked.path(), u"/pan/song.mp3"_s);
    EXPECT_FALSE(requestsTo(u"/proxy/song.mp3"_s).isEmpty());
    EXPECT_TRUE(requestsTo(u"/pan/song.mp3"_s).isEmpty());
    EXPECT_EQ(stream->disposed, 1);

    // Without the cache an address without a query is read directly and no stream is made.
    server.clearRequests();
    const MySrc_c plain = source(MySrcType_e::BaiduPan, server.url(u"/pan/song.mp3"_s).toString());
    const auto [p2, m2, i2] = probe(plain, false);
    EXPECT_TRUE(i2.has_value());
    EXPECT_EQ(madeCount, 1);
    EXPECT_FALSE(requestsTo(u"/pan/song.mp3"_s).isEmpty());

    // An address whose query may hold a link token goes through a stream even without the cache,
    // so the token never reaches the probe's command line.
    server.clearRequests();
    const auto [p4, m4, i4] = probe(src, false);
    EXPECT_TRUE(i4.has_value());
    EXPECT_EQ(madeCount, 2);
    EXPECT_TRUE(requestsTo(u"/pan/song.mp3"_s).isEmpty());
    EXPECT_EQ(stream->disposed, 2);

    // So does a source read with credentials: the stream adds them, the probe never sees them.
    server.clearRequests();
    webdav->mode = SnvWebdavClientView_i::Auth::Basic;
    const auto [p5, m5, i5] = probe(davSource(7, u"/music/song.mp3"_s), false);
    EXPECT_TRUE(i5.has_value());
    EXPECT_EQ(madeCount, 3);
    EXPECT_TRUE(requestsTo(u"/dav/music/song.mp3"_s).isEmpty());
    EXPECT_FALSE(requestsTo(u"/proxy/song.mp3"_s).isEmpty());
    for (const auto &r : requestsTo(u"/proxy/song.mp3"_s))
        EXPECT_FALSE(r.headers.contains("authorization"));
    EXPECT_EQ(stream->disposed, 3);

    // A stream whose read fails is still given back.
    server.clearRequests();
    stream->url = server.url(u"/proxy/missing.mp3"_s).toString();
    const auto [p3, m3, i3] = probe(src);
    EXPECT_FALSE(m3.has_value());
    EXPECT_EQ(stream->disposed, 4);
}

// A source on a host that a peer's song named is probed only through a caching stream (which
// connects to the address the host was judged by), never by ffprobe looking the name up again;
// without a stream it is not read at all.
TEST_F(MediaInfoResolveTest, AHostAPeersSongNamedIsProbedOnlyThroughAStream)
{
    // The name answers this machine's loopback address to anyone who looks it up (ffprobe too).
    const QByteArray savedNames = qgetenv("SONVIA_TEST_NAMES");
    qputenv("SONVIA_TEST_NAMES", "peer-song.test=127.0.0.1");
    const QUrl url(u"http://peer-song.test:%1/pan/song.mp3"_s.arg(server.port()));
    SnvTargetAddress_c::markChosenElsewhere(url);
    const MySrc_c src = source(MySrcType_e::UrlLink, url.toString());

    for (const bool enableCacheSrc : {true, false}) {
        SCOPED_TRACE(enableCacheSrc ? "cache on" : "cache off");
        server.clearRequests();
        const auto [probed, media, info] = probe(src, enableCacheSrc);
        EXPECT_FALSE(media.has_value());
        EXPECT_TRUE(requestsTo(u"/pan/song.mp3"_s).isEmpty()) << "read directly by name";
    }

    auto stream = std::make_shared<FakeStream>();
    stream->url = server.url(u"/proxy/song.mp3"_s).toString();
    SnvProviderGuard_c<SnvSrcAsks::CacheStreamTask(MySrc_c, QUrl, Httpzq_Header)> streams(
        SnvSrcAsks::getCacheStream, [&](MySrc_c, QUrl, Httpzq_Header) -> SnvSrcAsks::CacheStreamTask {
            std::shared_ptr<SnvCacheStream_i> made = stream;
            co_return made;
        });
    server.clearRequests();
    const auto [probed, media, info] = probe(src, false);
    EXPECT_TRUE(info.has_value());
    EXPECT_TRUE(requestsTo(u"/pan/song.mp3"_s).isEmpty());
    EXPECT_FALSE(requestsTo(u"/proxy/song.mp3"_s).isEmpty());
    EXPECT_EQ(stream->disposed, 1);

    if (savedNames.isNull())
        qunsetenv("SONVIA_TEST_NAMES");
    else
        qputenv("SONVIA_TEST_NAMES", savedNames);
}

} // namespace
