// The WebDAV row's default client: a view of the stored connection record, its credentials read
// back from the keyring, its Authorization only for its own server.

#include "data/src_infos.h"
#include "data/src_resolve.h"
#include "data/src_type_table.h"
#include "db_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// The fixture stores two connections: 5 has a user, a port of its own and a base without a closing
// slash, 6 has no user and a base that ends in one. Ids 7 and -1 stay free for the lookups that
// must fail.
class StoredWebdavClientTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SnvSrcTypeTable_c::resetForTest();
        store(5, u"https://dav.example:8443/root"_s, u"alice"_s, u"s3cret"_s);
        store(6, u"http://open.example/dav/"_s, QString(), QString());
    }

    static void store(qint64 id, const QString &link, const QString &user, const QString &password)
    {
        WebdavEntity_c w;
        w.id = id;
        w.name = u"conn"_s;
        w.link = link;
        w.username = user;
        w.passwd = password;
        // Waiting here makes the write finish before SetUp returns, so a test body can resolve the
        // row at once.
        QCoro::waitFor(SnvDataBase::webdav->set(WebdavEntityDB::fromCreate(w, id)));
    }
    static SnvResolvedSrc resolve(qint64 connection, const QString &path)
    {
        // Connection id and path travel together in the source text, while the attached info only
        // gives the type Webdav.
        const MySrc_c src(WebdavSrcInfo_c::create(path, connection).toString(),
                          std::make_shared<SongAudioSrcInfo_c>(MySrcType_e::Webdav));
        return QCoro::waitFor(SnvSrcResolve_c::parsedAudioSrc2PathAndHeaders(std::nullopt, src, false));
    }
};

TEST_F(StoredWebdavClientTest, BasicCredentialsGoOnlyToTheConnectionsOwnServer)
{
    // The row holds keyring references, not the secrets.
    ASSERT_FALSE(SnvDataBase::webdav->getSync(5)->info.data->contains(u"s3cret"_s));
    reopen();

    const QString basic = u"Basic "_s + QString::fromLatin1(QByteArray("alice:s3cret").toBase64());
    // Relative paths join the base with one slash, whether or not they begin with one. Full
    // addresses stay as they are, and scheme, host and port must all match for the credentials to
    // go along: /other lies outside /root and still gets them, while https without a port means
    // 443 and not 8443.
    const struct
    {
        QString path;
        QString address;
        bool authorized;
    } cases[] = {
        {u"/m/a b.mp3"_s, u"https://dav.example:8443/root/m/a%20b.mp3"_s, true},
        {u"m/c.mp3"_s, u"https://dav.example:8443/root/m/c.mp3"_s, true},
        {u"https://dav.example:8443/other/x.mp3"_s, u"https://dav.example:8443/other/x.mp3"_s, true},
        {u"https://dav.example/other/x.mp3"_s, u"https://dav.example/other/x.mp3"_s, false},
        {u"http://dav.example:8443/x.mp3"_s, u"http://dav.example:8443/x.mp3"_s, false},
        {u"https://evil.example:8443/x.mp3"_s, u"https://evil.example:8443/x.mp3"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const SnvResolvedSrc r = resolve(5, c.path);
        EXPECT_EQ(r.address, c.address);
        ASSERT_TRUE(r.headers.has_value());
        // A missing header reads as nullopt, so an Authorization that is present but empty would
        // fail here too.
        EXPECT_EQ(r.headers->value(u"Authorization"_s), c.authorized ? std::optional<QString>(basic) : std::nullopt);
        EXPECT_EQ(r.headers->value(u"skip_zrok_interstitial"_s), u"1"_s);
    }
}

TEST_F(StoredWebdavClientTest, ConnectionWithoutUserSendsNoAuthorization)
{
    const SnvResolvedSrc r = resolve(6, u"/song.flac"_s);
    // The base ends in a slash and the path starts with one, yet only one is left in the address.
    EXPECT_EQ(r.address, u"http://open.example/dav/song.flac"_s);
    ASSERT_TRUE(r.headers.has_value());
    EXPECT_FALSE(r.headers->contains(u"Authorization"));

    // A MyId source carries the bare connection id as its text, with no path.
    const auto view = QCoro::waitFor(WebdavSrcInfo_c::getClient(MySrc_c(u"6"_s, std::make_shared<WebdavSrcInfo_c>(MySrcType_e::MyId))));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->auth(), SnvWebdavClientView_i::Auth::None);
    EXPECT_EQ(view->baseUrl(), u"http://open.example/dav/"_s);
}

TEST_F(StoredWebdavClientTest, UnknownConnectionsAndAClosedDatabaseResolveToNothing)
{
    EXPECT_TRUE(resolve(7, u"/a.mp3"_s).isEmpty());
    EXPECT_TRUE(resolve(-1, u"/a.mp3"_s).isEmpty());
    SnvDataBase::closeForTests();
    EXPECT_TRUE(resolve(5, u"/a.mp3"_s).isEmpty());
    // Opened again so that whatever runs after this body finds a database.
    SnvDataBase::initDataBaseSync(docs);
}

} // namespace
