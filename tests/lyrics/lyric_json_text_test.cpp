/*
 * Compares two ways of writing a lyric as JSON text: the direct writer behind appendDouble and
 * toJsonStr, and the text of the JsonNode tree. The tree is the reference, so no expected strings
 * are spelled out except "null" for numbers that JSON cannot hold. Doubles are checked on their
 * own first, then whole lyrics, both decoded from LRC text and edited by hand.
 */
#include "lyrics/lrc_codec.h"
#include "lyrics/lyric_json_text.h"
#include "lyrics/lyric_src_entity.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Goes the long way round, through a tree, and so shares no step with a direct writer that builds
// none.
QString jsonTextOfTree(const LyricSrcEntity_c &l)
{
    return l.toJson().toJsonText();
}

} // namespace

TEST(LyricJsonText, RealsAreWrittenAsTheJsonTreeWritesThem)
{
    const double table[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1.57, 12.34, 123.456, 0.1 + 0.2, 1e21, 1e20, 123456789012345680000.0,
                            1e-6, 1e-7, 0.000001234, 5e-324, std::numeric_limits<double>::max(), -3.25e-9, 60.0, 2.37 * 7};
    for (const double d : table) {
        QString out;
        LyricJsonText_c::appendDouble(out, d);
        EXPECT_EQ(out, JsonNode_c(d).toJsonText()) << d;
    }
    QRandomGenerator rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds spread over magnitudes up to 1e24 (the upper bound 25 is excluded); even
        // rounds give two-decimal values from 0 to 5999.99.
        const double d = i % 2 ? rng.generateDouble() * std::pow(10.0, rng.bounded(-12, 25)) : double(rng.bounded(0, 600000)) / 100.0;
        QString out;
        LyricJsonText_c::appendDouble(out, d);
        ASSERT_EQ(out, JsonNode_c(d).toJsonText()) << d;
    }
    for (const double d : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        QString out;
        LyricJsonText_c::appendDouble(out, d);
        EXPECT_EQ(out, u"null"_s);
    }
}

TEST(LyricJsonText, TheLyricTextEqualsTheJsonTreeText)
{
    struct Case
    {
        const char16_t *lrc;
    } cases[] = {
        {u""},
        {u"[ti:Title]\n[ar:Singer]\n[00:01.00]line one\n[00:02.50]第二行\n"},
        {u"[00:01.00]<00:01.00>Hello <00:01.50>\"quoted\" <00:02.00>back\\slash<00:02.50>\n[00:03.00]tab\there"},
        {u"untimed first\n[00:05.00]timed\nuntimed after &amp; ref\n[00:04.00]earlier"},
        {u"[offset:-300]\n[00:01.00]\u0001control\u001f chars"},
    };
    for (const Case &c : cases) {
        const LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(QString::fromUtf16(c.lrc));
        EXPECT_EQ(l.toJsonStr(), jsonTextOfTree(l)) << QString::fromUtf16(c.lrc).toStdString();
    }

    // Info members named like the lyric's own keys, text with a lone surrogate, odd values.
    LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(u"[00:01.00]a\n[00:02.00]b"_s);
    // Keys that equal the lyric's own, or differ from them in case alone, test which member wins
    // and where it is placed.
    l.info.insert(u"timeType"_s, JsonNode_c(u"text"_s));
    l.info.insert(u"lrc"_s, JsonNode_c(u"kept out"_s));
    l.info.insert(u"LRC"_s, JsonNode_c(qint64(3)));
    l.info.insert(u"num"_s, JsonNode_c(2.5));
    l.info.insert(u"list"_s, JsonNode_c(JsonNode_c::Array{JsonNode_c(true), JsonNode_c()}));
    l.lrc.append(LyricSrcItemEntity_c(QString(QChar(0xD800)) + u"x"_s, -1, {LyricSrcTime_c(0.25, 1)}));
    EXPECT_EQ(l.toJsonStr(), jsonTextOfTree(l));
    // The odd line appended above stays, now without info members.
    l.info.clear();
    EXPECT_EQ(l.toJsonStr(), jsonTextOfTree(l));
}
