// The request headers the player opens a source with come from the source-type table; drive
// sources take those of their resolved address.

#include "core/net/my_url.h"
#include "data/src_infos.h"
#include "data/src_resolve.h"
#include "data/src_type_table.h"
#include "playback/my_player_mpvlink.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> header(const PlaybackHeaders &headers, const QString &name)
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

PlaybackHeaders playerHeaders(MySrcType_e type, const QString &raw)
{
    return QCoro::waitFor(MyPlayerMpvlink_c::requestHeadersOf(SongAudioSrcInfo_c::create(raw, type), raw));
}

PlaybackHeaders addressHeaders(MySrcType_e type, const QString &raw)
{
    const SnvResolvedSrc r = QCoro::waitFor(
        SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(std::nullopt, SongAudioSrcInfo_c::create(raw, type), false));
    PlaybackHeaders out;
    if (r.headers)
        for (const auto &[k, v] : r.headers->entries())
            out.append({k, v});
    return out;
}

class FixedWebdavClient : public SnvWebdavClientView_i
{
public:
    QString baseUrl() const override { return u"https://dav.example/root/"_s; }
    Auth auth() const override { return Auth::Basic; }
    QString userName() const override { return u"u"_s; }
    QString password() const override { return u"p"_s; }
    QString digestAuthorization(const QString &, const QString &) override { return QString(); }
};

class PlayerHeadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SnvSrcTypeTable_c::resetForTest();
        MyUrl_e::resetDefaults();
    }
    void TearDown() override
    {
        SnvSrcTypeTable_c::resetForTest();
        MyUrl_e::resetDefaults();
    }
};

// The maker's media: the player sends the media set with the client User-Agent for MyLink and MyId
// and the object-storage set (Origin with a slash) for MyCos; address resolution sends MyId the
// object-storage set without the User-Agent. The configured server's origin stands for the site.
TEST_F(PlayerHeadersTest, PlayerAndAddressHeadersByKind)
{
    MyUrl_e::origin = u"http://127.0.0.1:8087"_s;
    const QString site = MyUrl_e::origin;
    const QString raw = u"https://media.example/a.mp3"_s;
    const struct
    {
        MySrcType_e type;
        std::optional<QString> playerOrigin, addressOrigin;
        bool playerAgent;
    } cases[] = {
        {MySrcType_e::MyLink, site, site, true},
        {MySrcType_e::MyId, site, site + u'/', true},
        {MySrcType_e::MyCos, site + u'/', site + u'/', true},
        {MySrcType_e::Local, std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        const PlaybackHeaders player = playerHeaders(c.type, raw);
        EXPECT_EQ(header(player, u"Origin"_s), c.playerOrigin);
        EXPECT_EQ(header(player, u"User-Agent"_s).has_value(), c.playerAgent);
        if (c.playerOrigin) {
            EXPECT_EQ(header(player, u"Host"_s), u"media.example"_s);
        }
        const PlaybackHeaders address = addressHeaders(c.type, raw);
        EXPECT_EQ(header(address, u"Origin"_s), c.addressOrigin);
        EXPECT_FALSE(header(address, u"User-Agent"_s).has_value());
    }
    EXPECT_TRUE(playerHeaders(MySrcType_e::Disable, raw).isEmpty());

    // No server set: neither set names a site, the host and the player's User-Agent stay.
    MyUrl_e::resetDefaults();
    for (const MySrcType_e type : {MySrcType_e::MyLink, MySrcType_e::MyId, MySrcType_e::MyCos}) {
        SCOPED_TRACE(int(type));
        for (const PlaybackHeaders &h : {playerHeaders(type, raw), addressHeaders(type, raw)}) {
            EXPECT_FALSE(header(h, u"Origin"_s).has_value());
            EXPECT_FALSE(header(h, u"Referer"_s).has_value());
            EXPECT_EQ(header(h, u"Host"_s), u"media.example"_s);
        }
        EXPECT_TRUE(header(playerHeaders(type, raw), u"User-Agent"_s).has_value());
    }
}

// A module that replaces its kind's row decides what the player sends.
TEST_F(PlayerHeadersTest, ReplacedRowDecides)
{
    SnvSrcTypeRow_c row = SnvSrcTypeTable_c::row(MySrcType_e::Bili);
    row.playerHeaders = [](MySrc_c src, QString url) -> SnvHeadersTask {
        Httpzq_Header h = Httpzq_c::createHeader();
        h.insert(u"X-Site"_s, url + u'|' + src.src);
        co_return h;
    };
    SnvSrcTypeTable_c::setRow(MySrcType_e::Bili, row);
    const PlaybackHeaders h = QCoro::waitFor(MyPlayerMpvlink_c::requestHeadersOf(
        SongAudioSrcInfo_c::create(u"BV1"_s, MySrcType_e::Bili), u"https://cdn.example/x.m4s"_s));
    EXPECT_EQ(h, (PlaybackHeaders{{u"X-Site"_s, u"https://cdn.example/x.m4s|BV1"_s}}));
}

// WebDAV and BaiduPan sources open with the headers of their resolved address.
TEST_F(PlayerHeadersTest, DriveSourcesTakeTheirResolvedHeaders)
{
    SnvSrcTypeRow_c dav = SnvSrcTypeTable_c::row(MySrcType_e::Webdav);
    dav.webdavClient = [](qint64 id) -> QCoro::Task<std::shared_ptr<SnvWebdavClientView_i>> {
        std::shared_ptr<SnvWebdavClientView_i> client;
        if (id == 3)
            client = std::make_shared<FixedWebdavClient>();
        co_return client;
    };
    SnvSrcTypeTable_c::setRow(MySrcType_e::Webdav, dav);
    const QString file = WebdavSrcInfo_c::create(u"/a.mp3"_s, 3).toString();
    const PlaybackHeaders h = playerHeaders(MySrcType_e::Webdav, file);
    EXPECT_EQ(header(h, u"Authorization"_s), u"Basic "_s + QString::fromLatin1(QByteArray("u:p").toBase64()));
    EXPECT_EQ(header(h, u"skip_zrok_interstitial"_s), u"1"_s);
    EXPECT_TRUE(playerHeaders(MySrcType_e::Webdav, WebdavSrcInfo_c::create(u"/a.mp3"_s, 4).toString()).isEmpty());

    const PlaybackHeaders pan = playerHeaders(MySrcType_e::BaiduPan, u"https://pan.example/a.mp3"_s);
    EXPECT_EQ(header(pan, u"X-PRE-Head"_s), u"1"_s);
}

} // namespace
