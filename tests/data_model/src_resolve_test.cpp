// Sources to addresses and request headers, with the services of the stores above as doubles.

#include "data/src_infos.h"
#include "data/src_resolve.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

namespace {
class FakeStream : public SnvCacheStream_i
{
public:
    QString proxyUrl() const override { return u"http://127.0.0.1:9/stream"_s; }
    void dispose() override {}
};

class FakeClient : public SnvWebdavClientView_i
{
public:
    Auth mode = Auth::None;
    QString baseUrl() const override { return u"https://dav.example:8443/root/"_s; }
    Auth auth() const override { return mode; }
    QString userName() const override { return u"a"_s; }
    QString password() const override { return u"b"_s; }
    QString digestAuthorization(const QString &method, const QString &uri) override
    {
        return u"Digest "_s + method + u' ' + uri;
    }
};

class SrcResolveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client = std::make_shared<FakeClient>();
        SnvSrcServices::webdavClient = [this](qint64 id) -> QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> {
            co_return id == 12 ? std::shared_ptr<SnvWebdavClientView_i>(client) : std::shared_ptr<SnvWebdavClientView_i>();
        };
        auto tagged = [](QString tag) {
            return [tag](QString) -> QCoro::Task<std::optional<Httpzq_Header>> {
                Httpzq_Header h = Httpzq_c::createHeader();
                h.insert(u"X-From"_s, tag);
                co_return h;
            };
        };
        SnvSrcServices::biliHeaders = tagged(u"bili"_s);
        SnvSrcServices::linkHeaders = tagged(u"link"_s);
        SnvSrcServices::getCacheStream = [](MySrc_c, QUrl) -> QCoro::Task<std::shared_ptr<SnvCacheStream_i>> {
            co_return std::make_shared<FakeStream>();
        };
        SnvSrcServices::lanGetSrcUrl = [](const MySrc_c &img) -> QString { return u"http://127.0.0.1:7/getSrc?p="_s + img.src; };
        SnvSrcServices::defaultCoverPath = []() -> QString { return u"/data/cover.png"_s; };
    }
    void TearDown() override { SnvSrcServices::webdavClient = nullptr; SnvSrcServices::getCacheStream = nullptr; }

    static SnvResolvedSrc resolve(const MySrc_c &src, bool cache = true, bool needFile = false,
                                  bool enableBili = false, bool toStream = true)
    {
        std::optional<MySrc_c> cacheSrc;
        if (cache)
            cacheSrc = src;
        return QCoro::waitFor(SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(cacheSrc, src, needFile, enableBili, toStream));
    }
    static MySrc_c dav(const QString &path, qint64 conn = 12)
    {
        return MySrc_c(WebdavSrcInfo_c::create(path, conn).toString(),
                       std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav));
    }

    std::shared_ptr<FakeClient> client;
};
} // namespace

TEST_F(SrcResolveTest, AddressesByKind)
{
    const auto local = resolve(SongAudioSrcInfo_c::create(u"/m/a.mp3"_s, MySrcType_e::Local));
    EXPECT_EQ(local.address, u"/m/a.mp3"_s);
    EXPECT_FALSE(local.headers);
    EXPECT_FALSE(local.stream);

    const MySrc_c link = SongAudioSrcInfo_c::create(u"https://h/a.mp3"_s, MySrcType_e::UrlLink);
    const auto viaProxy = resolve(link);
    EXPECT_EQ(viaProxy.address, u"http://127.0.0.1:9/stream"_s);
    EXPECT_TRUE(viaProxy.stream);
    EXPECT_EQ(viaProxy.headers->value(u"x-from"_s), u"link"_s);
    EXPECT_EQ(resolve(link, true, false, false, false).address, u"https://h/a.mp3"_s);
    EXPECT_FALSE(resolve(link, false).stream);
    EXPECT_FALSE(resolve(SongAudioSrcInfo_c::create(u"file:///m/a.mp3"_s, MySrcType_e::UrlLink)).stream);

    const MySrc_c bili = SongAudioSrcInfo_c::create(u"https://bili/a.m4s"_s, MySrcType_e::Bili);
    EXPECT_TRUE(resolve(bili).isEmpty());
    EXPECT_EQ(resolve(bili, false, false, true).headers->value(u"X-From"_s), u"bili"_s);
    EXPECT_TRUE(resolve(SongAudioSrcInfo_c::create(u""_s, MySrcType_e::BaiduPan)).isEmpty());
    EXPECT_TRUE(resolve(SongAudioSrcInfo_c::create(u"x"_s, MySrcType_e::Disable)).isEmpty());
    const MySrc_c content = SongAudioSrcInfo_c::create(u"content://a/b"_s, MySrcType_e::LocalContentUrl);
    EXPECT_EQ(resolve(content).address, u"content://a/b"_s);
    EXPECT_TRUE(resolve(content, true, true).isEmpty());
}

TEST_F(SrcResolveTest, WebdavFilesGetTheirConnectionsHeaders)
{
    client->mode = SnvWebdavClientView_i::Auth::Basic;
    const auto basic = resolve(dav(u"/m/a b.mp3"_s), false);
    EXPECT_EQ(basic.address, u"https://dav.example:8443/root/m/a%20b.mp3"_s);
    EXPECT_EQ(basic.headers->value(u"authorization"_s), u"Basic YTpi"_s);
    EXPECT_EQ(basic.headers->value(u"skip_zrok_interstitial"_s), u"1"_s);

    client->mode = SnvWebdavClientView_i::Auth::Digest;
    EXPECT_EQ(resolve(dav(u"/m/a b.mp3"_s), false).headers->value(u"Authorization"_s), u"Digest GET /m/a%20b.mp3"_s);

    client->mode = SnvWebdavClientView_i::Auth::None;
    const auto none = resolve(dav(u"/x.mp3"_s), false);
    EXPECT_FALSE(none.headers->contains(u"Authorization"));
    EXPECT_TRUE(none.headers->contains(u"skip_zrok_interstitial"));

    // A full URL is fetched as it is; credentials never go to another server.
    client->mode = SnvWebdavClientView_i::Auth::Basic;
    const auto own = resolve(dav(u"https://dav.example:8443/other/x.mp3"_s), false);
    EXPECT_EQ(own.address, u"https://dav.example:8443/other/x.mp3"_s);
    EXPECT_TRUE(own.headers->contains(u"Authorization"));
    const auto foreign = resolve(dav(u"https://elsewhere.example/x.mp3"_s), false);
    EXPECT_EQ(foreign.address, u"https://elsewhere.example/x.mp3"_s);
    EXPECT_FALSE(foreign.headers->contains(u"Authorization"));

    EXPECT_TRUE(resolve(dav(u"/x.mp3"_s, 13), false).isEmpty());
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::webdavClient(MySrc_c(u"abc"_s, std::make_shared<WebdavSrcInfo_c>(MySrcType_e::MyId)))));
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::webdavClient(MySrc_c(u"12"_s, std::make_shared<WebdavSrcInfo_c>(MySrcType_e::Local)))));
}

TEST_F(SrcResolveTest, Images)
{
    sonvia::test::TempDataDir tmp;
    const QString file = tmp.writeFile(u"c.jpg"_s, "img");
    EXPECT_EQ(QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(file, MySrcType_e::Local))), QUrl::fromLocalFile(file));
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(file + u"x"_s, MySrcType_e::Local))));
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(u""_s, MySrcType_e::UrlLink))));
    EXPECT_FALSE(QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(u"/p"_s, MySrcType_e::Webdav))));

    const auto ali = QCoro::waitFor(SnvSrcResolve_c::imageToUriWithDefaultAndTryProxy(MySrcImage_c(u"x"_s, MySrcType_e::AliDrive)));
    EXPECT_TRUE(ali.first);
    EXPECT_EQ(ali.second, u"http://127.0.0.1:7/getSrc?p=/data/cover.png"_s);
    const auto web = QCoro::waitFor(SnvSrcResolve_c::imageToUriWithDefaultAndTryProxy(MySrcImage_c(u"https://i/x.jpg"_s, MySrcType_e::UrlLink)));
    EXPECT_FALSE(web.first);
    EXPECT_EQ(web.second, u"https://i/x.jpg"_s);

    // A packaged asset becomes a data URI (any compiled-in resource serves as one here).
    QFile probe(u":/qt-project.org/qmime/freedesktop.org.xml"_s);
    if (probe.exists()) {
        const auto uri = QCoro::waitFor(SnvSrcResolve_c::imageToUri(MySrcImage_c(u":/qt-project.org/qmime/freedesktop.org.xml"_s, MySrcType_e::Asset)));
        ASSERT_TRUE(uri);
        EXPECT_TRUE(uri->toString().startsWith(u"data:"_s));
    }
}
