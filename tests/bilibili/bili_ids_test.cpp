// Finding video-site ids in any text and converting AV numbers to BV ids and back.
#include "bilibili/bili_ids.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct IdsFindCase
{
    const char16_t *text;
    std::optional<QString> bv;
    std::optional<QString> av;
    std::optional<QString> au;
};

TEST(BiliIds, FindsTheFirstIdOfEachKindAnywhereInATextWithoutWhiteSpace)
{
    const IdsFindCase cases[] = {
        {u"bv1xx411c7mQ", u"BV1xx411c7mQ"_s, std::nullopt, std::nullopt},
        {u"https://www.example.com/video/BV1xx411c7mQ?p=2", u"BV1xx411c7mQ"_s, std::nullopt, std::nullopt},
        {u"look at av 1 here", std::nullopt, u"AV1"_s, std::nullopt},
        {u"BV1xx4\n11c7mQtail", u"BV1xx411c7mQ"_s, std::nullopt, std::nullopt},
        {u"BV1xx411c7", std::nullopt, std::nullopt, std::nullopt}, // fewer than 10 after the prefix
        {u"au 123 and Au456", std::nullopt, std::nullopt, u"AU123"_s},
        {u"xAv0042yy", std::nullopt, u"AV0042"_s, std::nullopt},
        {u"BV1xx411c7mQ0000 extra", u"BV1xx411c7mQ"_s, std::nullopt, std::nullopt}, // only 10 taken
        {u"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const IdsFindCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(BiliIds_c::filterBvid(text), c.bv) << text.toStdString();
        EXPECT_EQ(BiliIds_c::filterAvid(text), c.av) << text.toStdString();
        EXPECT_EQ(BiliIds_c::filterAuid(text), c.au) << text.toStdString();
    }
}

TEST(BiliIds, AvAndBvConvertBothWaysForTheWholeRange)
{
    // Pairs worked out from the published rule (alphabet, XOR, the two swaps).
    const QPair<qint64, QString> pairs[] = {{1, u"BV1xx411c7mQ"_s},
                                            {170001, u"BV17x411w7KC"_s},
                                            {99999999, u"BV1y7411Q7Eq"_s},
                                            {2251799813685247LL, u"BV1aPPTfmvQq"_s}};
    for (const auto &[av, bv] : pairs) {
        EXPECT_EQ(BiliIds_c::biliAvidToBvid(u"AV"_s + QString::number(av)), bv);
        EXPECT_EQ(BiliIds_c::biliBvidToAvid(bv), av);
    }
    for (qint64 av = 1; av < 2251799813685247LL; av = av * 7 + 3)
        EXPECT_EQ(BiliIds_c::bvToAv(BiliIds_c::avToBv(av)), av) << av;
}

TEST(BiliIds, EdgesOfTheConversions)
{
    EXPECT_EQ(BiliIds_c::biliAvidToBvid(u"AV0"_s), std::nullopt);
    EXPECT_EQ(BiliIds_c::biliAvidToBvid(u"av99999999999999999999999"_s), std::nullopt); // beyond 64 bits
    EXPECT_EQ(BiliIds_c::biliAvidToBvid(u"av2251799813685248"_s), std::nullopt);        // beyond 2^51 - 1
    EXPECT_EQ(BiliIds_c::biliAvidToBvid(u"no id"_s), std::nullopt);
    EXPECT_EQ(BiliIds_c::biliBvidToAvid(u"AV170001"_s), std::nullopt); // an AV text is not accepted
    EXPECT_EQ(BiliIds_c::getBvidFromStr(u"look at av 1 here"_s), u"BV1xx411c7mQ"_s);
    // A BV id wins even when an AV text comes first.
    EXPECT_EQ(BiliIds_c::getBvidFromStr(u"av170001 then BV1y7411Q7Eq"_s), u"BV1y7411Q7Eq"_s);
    EXPECT_EQ(BiliIds_c::getAuidFromStrToInt(u"song au3321"_s), 3321);
    EXPECT_EQ(BiliIds_c::getAuidFromStrToInt(u"au99999999999999999999999"_s), std::nullopt);
}

} // namespace
