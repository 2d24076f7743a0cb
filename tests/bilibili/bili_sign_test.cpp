// The mixing key, signed queries and the web ticket's HMAC against values worked out by hand from
// the algorithm (an independent implementation of the same steps).
#include "bilibili/bili_sign.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kSignImg = u"7cd084941338484aae1ad9425b84077c"_s;
const QString kSignSub = u"4932caff0ff746eab6f01bf08b70ac45"_s;
const QString kSignMixin = u"ea1db124af3c7062474693fa704f4ff8"_s;

TEST(BiliSign, MixingKeyFromTheKeyPictureAddresses)
{
    EXPECT_EQ(BiliSign_c::keyOfAddress(u"https://i0.example/bfs/wbi/"_s + kSignImg + u".png"_s), kSignImg);
    EXPECT_EQ(BiliSign_c::keyOfAddress(u"https://i0.example/a.b/name"_s), std::nullopt); // "." before the last "/"
    EXPECT_EQ(BiliSign_c::keyOfAddress(u"noextension"_s), std::nullopt);
    EXPECT_EQ(BiliSign_c::mixinKeyOf(kSignImg, kSignSub), kSignMixin);
    // Shorter names leave table indexes without a character.
    EXPECT_EQ(BiliSign_c::mixinKeyOf(u"short"_s, u"keys"_s), std::nullopt);
}

TEST(BiliSign, SignedQueriesSortCleanEncodeAndHash)
{
    struct SignCase
    {
        QList<QPair<QString, QVariant>> params;
        qint64 wts;
        QString query;
        QString rid;
    };
    const SignCase cases[] = {
        {{{u"keyword"_s, u"a(b)c!"_s}, {u"page"_s, 1}}, 1702204169, u"keyword=abc&page=1&wts=1702204169"_s,
         u"0a68581f4461b0bd72e2b5913cc8f4af"_s},
        {{{u"search_type"_s, u"video"_s}, {u"keyword"_s, u"hello world"_s}}, 1700000000,
         u"keyword=hello+world&search_type=video&wts=1700000000"_s, u"029b58542e1eaec5e48d1219652eb5fe"_s},
        {{{u"keyword"_s, u"中文 x"_s}, {u"foo"_s, u"a/b"_s}}, 1700000001,
         u"foo=a%2Fb&keyword=%E4%B8%AD%E6%96%87+x&wts=1700000001"_s, u"2b5bd437264ae97d0c0e110222c2817f"_s},
    };
    for (const SignCase &c : cases)
        EXPECT_EQ(BiliSign_c::signQuery(c.params, c.wts, kSignMixin), c.query + u"&w_rid="_s + c.rid);
}

TEST(BiliSign, WebTicketSignatureAndKeyAvailability)
{
    EXPECT_EQ(BiliSign_c::hmacSha256Hex(u"XgwSnGZ1p"_s, u"ts1700000000"_s),
              u"bb79f0d980ffbb51597aa1a3e8b55603025cc1322ac766f4c1a98852e6182514"_s);
    BiliWbi_c wbi;
    EXPECT_FALSE(wbi.isAvailable());
    wbi.imgKey = kSignImg;
    wbi.day = QDate::currentDate().day();
    EXPECT_TRUE(wbi.isAvailable());
    wbi.day = QDate::currentDate().day() % 28 + 1; // another day of the month
    EXPECT_FALSE(wbi.isAvailable());
}

} // namespace
