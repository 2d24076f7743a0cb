// The pure parts of the WebDAV code: the link repair of the add page, the field limits, the
// Digest answer, the PROPFIND reader on malformed input and the RSA field decryption.
#include "drives/webdav/webdav_digest.h"
#include "drives/webdav/webdav_multistatus.h"
#include "drives/webdav/webdav_pages.h"
#include "drives/webdav/webdav_rsa.h"
#include "drives/webdav/webdav_store.h"
#include "support/maker_stub_webdav.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WebdavLinkRepair, RepairsTheCommonMistakes)
{
    const QList<QPair<QString, std::optional<QString>>> cases{
        {u"host:5005/dav"_s, u"http://host:5005/dav/"_s},
        {u"host\\dav"_s, u"http://host/dav/"_s},
        {u"http：//host/dav"_s, u"http://host/dav/"_s},
        {u"http//host"_s, u"http://host/"_s},
        {u"http://host//dav///music?x=1"_s, u"http://host/dav/music/"_s},
        {u" \t\n "_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"https://host/dav/"_s, u"https://host/dav/"_s},
        {u"https"_s, u"http://https/"_s},
        {u"http"_s, u"http://http/"_s},
        {u"https：//h o st"_s, u"https://host/"_s},
        {u"httpbin.org"_s, u"http://httpbin.org/"_s},
        {u"HTTP://Host/"_s, u"http://HTTP:/Host/"_s},
        {u"?x"_s, u"http://"_s},
    };
    for (const auto &[in, want] : cases)
        EXPECT_EQ(AddWebdav::autoRepairWebdavLink(in), want) << in.toStdString();
}

TEST(WebdavFieldLimits, PatternsAreLengthLimitsOverAnyCharacter)
{
    EXPECT_FALSE(WebdavStore::fullMatch(WebdavStore::reg_name(), QString()));
    EXPECT_FALSE(WebdavStore::fullMatch(WebdavStore::reg_name(), QString(2001, u'a')));
    EXPECT_TRUE(WebdavStore::fullMatch(WebdavStore::reg_name(), QString(2000, u'a')));
    EXPECT_TRUE(WebdavStore::fullMatch(WebdavStore::reg_name(), u"\n\n\n"_s));
    // A final line break after 2000 characters is one character too many.
    EXPECT_FALSE(WebdavStore::fullMatch(WebdavStore::reg_name(), QString(2000, u'a') + u'\n'));
    for (const QRegularExpression *re : {&WebdavStore::reg_depict(), &WebdavStore::reg_link(), &WebdavStore::reg_username(),
                                         &WebdavStore::reg_passwd(), &WebdavStore::reg_pem()})
        EXPECT_TRUE(WebdavStore::fullMatch(*re, QString()));
    EXPECT_FALSE(WebdavStore::fullMatch(WebdavStore::reg_link(), QString(5001, u'x')));
    EXPECT_TRUE(WebdavStore::fullMatch(WebdavStore::reg_pem(), QString(5000, u'x')));
    EXPECT_FALSE(WebdavStore::fullMatch(WebdavStore::reg_passwd(), QString(1001, u'x')));
}

TEST(WebdavDigest, AnswersTheChallengeOfRfc2617)
{
    // The example of RFC 2617 section 3.5.
    auto d = WebdavDigest_c::fromChallenge(
        "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
        "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->qopAuth);
    const QString value = d->authorization(u"Mufasa"_s, u"Circle Of Life"_s, u"GET"_s, u"/dir/index.html"_s, "0a4f113b");
    EXPECT_TRUE(value.contains(u"response=\"6629fae49393a05397450978507c4ef1\""_s)) << value.toStdString();
    EXPECT_TRUE(value.contains(u"nc=00000001"_s));
    EXPECT_TRUE(value.contains(u"opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""_s));
    // Not a Digest challenge, an unknown algorithm, no nonce.
    EXPECT_FALSE(WebdavDigest_c::fromChallenge("Basic realm=\"x\""));
    EXPECT_FALSE(WebdavDigest_c::fromChallenge("Digest realm=\"x\", nonce=\"n\", algorithm=SHA-512-256"));
    EXPECT_FALSE(WebdavDigest_c::fromChallenge("Digest realm=\"x\""));
}

TEST(WebdavMultistatus, ReadsEntriesBelowTheBaseAndSkipsTheListedFolder)
{
    const QByteArray xml = R"(<?xml version="1.0"?>
<D:multistatus xmlns:D="DAV:">
 <D:response><D:href>/dav/music/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
 <D:response><D:href>http://127.0.0.1:1/dav/music/%E5%A4%9C%E6%9B%B2%20a.mp3</D:href><D:propstat><D:prop><D:getcontentlength>1234</D:getcontentlength><D:getlastmodified>Fri, 12 Jan 2024 10:00:00 GMT</D:getlastmodified><D:resourcetype/></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
   <D:propstat><D:prop><D:getcontenttype/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>
 <D:response><D:href>/dav/music/sub/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
 <D:response><D:href>/elsewhere/x.mp3</D:href></D:response>
</D:multistatus>)";
    const auto files = WebdavMultistatus_c::parse(xml, u"/dav/"_s, u"/music"_s);
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2);
    EXPECT_EQ(files->at(0).path, u"/music/夜曲 a.mp3"_s);
    EXPECT_EQ(files->at(0).name, u"夜曲 a.mp3"_s);
    EXPECT_FALSE(files->at(0).isDir);
    EXPECT_EQ(files->at(0).size, 1234);
    ASSERT_TRUE(files->at(0).modified);
    EXPECT_EQ(files->at(0).modified->toSecsSinceEpoch(), 1705053600);
    EXPECT_EQ(files->at(1).path, u"/music/sub"_s);
    EXPECT_TRUE(files->at(1).isDir);

    const QList<QByteArray> malformed{"", "not xml", "<a>", "<D:multistatus xmlns:D=\"DAV:\"><D:response>",
                                      "<?xml version=\"1.0\"?><html/>"};
    for (const QByteArray &bad : malformed)
        EXPECT_FALSE(WebdavMultistatus_c::parse(bad, u"/"_s, u"/"_s)) << bad.toStdString();
}

TEST(WebdavRsa, DecryptsTheServersFieldsAndKeepsWhatDoesNotDecrypt)
{
    const QByteArray pem = sonvia::test::WebdavTestKey::privatePem();
    ASSERT_TRUE(pem.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
    EXPECT_TRUE(WebdavRsa_c::isPrivateKey(pem));
    EXPECT_FALSE(WebdavRsa_c::isPrivateKey("not a key"));
    const QString cipher = sonvia::test::WebdavTestKey::encryptHex(u"密码 pass"_s);
    EXPECT_EQ(WebdavRsa_c::decryptHex(pem, cipher), u"密码 pass"_s);
    EXPECT_FALSE(WebdavRsa_c::decryptHex(pem, u"zz"_s));
    EXPECT_FALSE(WebdavRsa_c::decryptHex(pem, u"abc"_s));
    EXPECT_FALSE(WebdavRsa_c::decryptHex("", cipher));

    WebdavEntity_c w;
    w.id = 3;
    w.link = sonvia::test::WebdavTestKey::encryptHex(u"http://127.0.0.1:9/dav"_s);
    w.username = sonvia::test::WebdavTestKey::encryptHex(u"ada"_s);
    w.passwd = u"plain-not-hex"_s;
    WebdavStore::decryptEntity(w, pem);
    EXPECT_EQ(w.link, u"http://127.0.0.1:9/dav"_s);
    EXPECT_EQ(w.username, u"ada"_s);
    EXPECT_EQ(w.passwd, u"plain-not-hex"_s);
}
