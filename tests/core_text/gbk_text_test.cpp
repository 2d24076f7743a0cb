#include "core/text/gbk_text.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The Latin-1 reading of a text's GBK bytes, as a tag reader gives it for an ID3 frame marked Latin-1.
QString gbkReadAsLatin1(const QString &text)
{
    return QString::fromLatin1(QStringEncoder("GBK").encode(text));
}

} // namespace

TEST(GbkText, Utf8ThenGbk)
{
    EXPECT_EQ(SnvGbkText_c::decodeUtf8OrGbk(u"晴天"_s.toUtf8()), u"晴天"_s);
    EXPECT_EQ(SnvGbkText_c::decodeUtf8OrGbk(QStringEncoder("GBK").encode(u"晴天"_s)), u"晴天"_s);
    EXPECT_EQ(SnvGbkText_c::decodeUtf8OrGbk("plain"), u"plain"_s);
    EXPECT_EQ(SnvGbkText_c::decodeUtf8OrGbk("\xff\xff\xff"), std::nullopt);
}

TEST(GbkText, GbkReadAsLatin1IsTurnedBackAndLatin1TextStays)
{
    // Chinese titles, artists and albums as they come out of a Latin-1 ID3 frame.
    for (const QString &text : {u"你好世界"_s, u"周杰伦"_s, u"王菲"_s, u"张"_s, u"后"_s, u"迈克尔·杰克逊"_s,
                                u"《七里香》"_s, u"Jay 周杰伦 2004"_s, u"周杰伦/蔡依林"_s}) {
        const QString misread = gbkReadAsLatin1(text);
        ASSERT_NE(misread, text);
        EXPECT_EQ(SnvGbkText_c::fromLatin1Misread(misread), text) << misread.toStdString();
        EXPECT_EQ(SnvGbkText_c::repairLatin1Misread(misread), text);
    }
    EXPECT_EQ(SnvGbkText_c::fromLatin1Misread(u"ÄãºÃÊÀ½ç"_s), u"你好世界"_s);
    EXPECT_EQ(SnvGbkText_c::fromLatin1Misread(u"ÖÜ½ÜÂ×"_s), u"周杰伦"_s);

    // Latin-1 and other text is left as it is.
    const QString kept[] = {
        u"Café"_s,        // a GBK lead byte at the end
        u"Beyoncé"_s,     //
        u"Motörhead"_s,   // "ö" + "r" would be one GBK character
        u"Mötley Crüe"_s, //
        u"Björk"_s,       //
        u"Sigur Rós"_s,   //
        u"Grüße"_s,       // two accented letters inside a word
        u"réélu"_s,       //
        u"Bóðvar"_s,      //
        u"¡Olé!"_s,       //
        u"½ Price"_s,     //
        u"ÀÉÎÕÜ"_s,       // an odd run
        u"Don\u0092t"_s,  // a Windows-1252 apostrophe read as Latin-1
        u"plain ascii"_s, //
        u""_s,            //
        u"你好世界"_s,    // already text
        u"Ωmega"_s,       // beyond Latin-1
        u"¤¢¤¤"_s,        // GBK kana, no ideograph
    };
    for (const QString &text : kept) {
        EXPECT_EQ(SnvGbkText_c::fromLatin1Misread(text), std::nullopt) << text.toStdString();
        EXPECT_EQ(SnvGbkText_c::repairLatin1Misread(text), text);
    }
}
