/*
 * Checks how Lyriczq_c turns lyric text into sorted lines with optional word stamps, and how it
 * writes them back. The table cases share one parameterised test, which flattens the decoded lyric
 * to short strings through describe() and compares these, the time type and the tags. Whether a
 * line with several stamps becomes one line of words or several plain lines depends on the number
 * of pieces in the whole text, so many word cases pass through longText() first. Separate tests
 * cover the helpers for blanks, time format, offset and sorting, then encoding, the independence
 * of the line texts, and malformed input.
 */
#include "lyrics/lrc_codec.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// "time|content|t:i,t:i" per line; times in shortest form.
QString describe(const LyricSrcItemEntity_c &l)
{
    // With 17 significant digits two different doubles never print alike, so the cases compare
    // times exactly. That is why 1.005 is expected as 1.0049999999999999, while 1.5 still prints
    // short, as 'g' drops trailing zeros.
    QString s = QString::number(l.time, 'g', 17) + u'|' + l.content;
    // The third field is left out when there are no word stamps, so an expected "1|A" also demands
    // an empty timelist.
    if (!l.timelist.isEmpty()) {
        s += u'|';
        for (qsizetype i = 0; i < l.timelist.size(); ++i) {
            if (i)
                s += u',';
            s += QString::number(l.timelist[i].time, 'g', 17) + u':' + QString::number(l.timelist[i].index);
        }
    }
    return s;
}

QStringList describe(const LyricSrcEntity_c &l)
{
    QStringList out;
    for (const LyricSrcItemEntity_c &line : l.lrc)
        out << describe(line);
    return out;
}

// Three trailing line feeds make a text of 4 or more pieces (no short-line rule).
QString longText(const QString &s)
{
    return s + u"\n\n\n"_s;
}

// One row of the decode tables: a text and all that must come out of it. Since info is empty by
// default, a case that names no tags also checks that none were found.
struct DecodeCase
{
    const char *name;
    QString text;
    QStringList lines;
    LyricTimeType_e timeType;
    QList<QPair<QString, QString>> info = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. The suites below are given no name generator, so their tests are only numbered, and
// this is what puts the case's name in the output.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class LrcDecode : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(LrcDecode, Decodes)
{
    const DecodeCase &c = GetParam();
    const LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(c.text);
    EXPECT_EQ(describe(l), c.lines) << c.text.toStdString();
    EXPECT_EQ(l.timeType, c.timeType);
    QList<QPair<QString, QString>> info;
    // The tags are copied to a list of pairs, so their order counts as well as their content:
    // "[ti:A][ar:B]" must give ti before ar. The values are JSON nodes and are compared as text.
    for (const auto &e : l.info.entries())
        info.append({e.first, e.second.toString()});
    EXPECT_EQ(info, c.info);
}

using T = LyricTimeType_e;

// Times add up as minutes * 60 + seconds + fraction, with seconds not capped: "[01:75.00]" gives
// 60 + 75 = 135. The length of the fraction text sets its scale, sign included, so ".+5" counts as
// two places and adds 0.05, while four digits add nothing. An untimed line has time -1 and stays
// behind the line it followed. A lyric whose times are all zero or absent keeps the type Unknown.
// A tag takes its whole line, and character references are resolved before stamps are looked for,
// so "&#91;00:02.00&#93;x" is a timed line.
INSTANTIATE_TEST_SUITE_P(
    Lines, LrcDecode,
    ::testing::Values(
        DecodeCase{"TagAndLine", u"[ti:Song]\n[00:01.00]A"_s, {u"1|A"_s}, T::Line, {{u"ti"_s, u"Song"_s}}},
        DecodeCase{"TagAnywhereWins", u"[00:05.00]Hi [Chorus: x]"_s, {}, T::Unknown, {{u"Chorus"_s, u"x"_s}}},
        DecodeCase{"EmptyKeyAndLrcKeyIgnored", u"[:x]\n[lrc:x]\n[ ar : B ]"_s, {}, T::Unknown, {{u"ar"_s, u"B"_s}}},
        DecodeCase{"LaterTagReplacesAnyCase", u"[ti:A]\n[TI:B]"_s, {}, T::Unknown, {{u"ti"_s, u"B"_s}}},
        DecodeCase{"SeveralTagsOnOneLine", u"[ti:A][ar:B]"_s, {}, T::Unknown, {{u"ti"_s, u"A"_s}, {u"ar"_s, u"B"_s}}},
        DecodeCase{"OffsetTagIsATag", u"[offset:500]\n[00:01.00]A"_s, {u"1|A"_s}, T::Line, {{u"offset"_s, u"500"_s}}},
        DecodeCase{"Tenths", u"[00:01.5]a"_s, {u"1.5|a"_s}, T::Line},
        DecodeCase{"Hundredths", u"[00:01.05]a"_s, {u"1.05|a"_s}, T::Line},
        DecodeCase{"Thousandths", u"[00:01.005]a"_s, {u"1.0049999999999999|a"_s}, T::Line},
        DecodeCase{"FourDigitFractionIsZero", u"[00:01.0005]a"_s, {u"1|a"_s}, T::Line},
        DecodeCase{"ColonFraction", u"[00:01:50]a"_s, {u"1.5|a"_s}, T::Line},
        DecodeCase{"AngleBrackets", u"<00:01.00>a"_s, {u"1|a"_s}, T::Line},
        DecodeCase{"MixedBrackets", u"[00:01.00>a"_s, {u"1|a"_s}, T::Line},
        DecodeCase{"NegativeMinutesGiveZero", u"[-1:10.00]a"_s, {u"0|a"_s}, T::Unknown},
        DecodeCase{"SecondsAbove60CountInFull", u"[01:75.00]a"_s, {u"135|a"_s}, T::Line},
        DecodeCase{"SignedFractionCountsItsSign", u"[00:01.+5]a"_s, {u"1.05|a"_s}, T::Line},
        DecodeCase{"NoFraction", u"[02:03]a"_s, {u"123|a"_s}, T::Line},
        DecodeCase{"HugeMinutesDoNotOverflow", u"[9223372036854775807:00]a"_s, {u"5.5340232221128655e+20|a"_s}, T::Line},
        DecodeCase{"MinutesBeyond64BitsReadZero", u"[99999999999999999999:01]a"_s, {u"1|a"_s}, T::Line},
        DecodeCase{"TextBeforeStamp", u"text[00:12.34]"_s, {u"12.34|text"_s}, T::Line},
        DecodeCase{"TextOnBothSides", u"before[00:01.00]after"_s, {u"1|after"_s}, T::Line},
        DecodeCase{"SeveralStamps", u"[00:01.00][00:05.00]A"_s, {u"1|A"_s, u"5|A"_s}, T::Line},
        DecodeCase{"StampOnly", u"[00:12.00]"_s, {}, T::Unknown},
        DecodeCase{"UntimedSortsAfterItsLine", u"[00:01.00]A\nplain\n[00:00.50]B"_s,
                   {u"0.5|B"_s, u"1|A"_s, u"-1|plain"_s}, T::Line},
        DecodeCase{"LeadingUntimedStaysFirst", u"Title\n[00:01.00]A"_s, {u"-1|Title"_s, u"1|A"_s}, T::Line},
        DecodeCase{"LimitTexts", u"[00:01]//\n/\n[00:02]null\n[00:03] null \n[00:04]ok"_s, {u"4|ok"_s}, T::Line},
        DecodeCase{"OutOfOrder", u"[00:05]b\n[00:01]a\n[00:03]c"_s, {u"1|a"_s, u"3|c"_s, u"5|b"_s}, T::Line},
        DecodeCase{"TranslationKeepsOrder", u"[00:01]Hello\n[00:01]Ni hao\n[00:02]World\nShijie"_s,
                   {u"1|Hello"_s, u"1|Ni hao"_s, u"2|World"_s, u"-1|Shijie"_s}, T::Line},
        DecodeCase{"TwoMsApartSwap", u"[00:10.000]a\n[00:09.998]b"_s, {u"9.9979999999999993|b"_s, u"10|a"_s}, T::Line},
        DecodeCase{"BlanksTrimmed", u"[00:01]  \t spaced \t "_s, {u"1|spaced"_s}, T::Line},
        DecodeCase{"CrLfMixes", u"[00:01]a\r\n[00:02]b\r[00:03]c\n\r[00:04]d"_s,
                   {u"1|a"_s, u"2|b"_s, u"3|c"_s, u"4|d"_s}, T::Line},
        DecodeCase{"HtmlEntities", u"[00:01]Rock &amp; Roll\n[ti:A&#58;B]\n&#91;00:02.00&#93;x"_s,
                   {u"1|Rock & Roll"_s, u"2|x"_s}, T::Line, {{u"ti"_s, u"A:B"_s}}},
        DecodeCase{"BadReferenceKeepsTheLine", u"[00:01]a &#99999999999; b"_s, {u"1|a &#99999999999; b"_s}, T::Line},
        DecodeCase{"TimeZeroLinesStayUnknown", u"[00:00.00]a\n[00:00]b"_s, {u"0|a"_s, u"0|b"_s}, T::Unknown},
        DecodeCase{"MinusZeroMinutes", u"[-0:01]a"_s, {u"1|a"_s}, T::Line},
        DecodeCase{"OneAndThreeDigitMinutes", u"[5:01.50]a\n<100:01.50>b"_s, {u"301.5|a"_s, u"6001.5|b"_s}, T::Line},
        DecodeCase{"EighteenAndNineteenDigitMinutes", u"[999999999999999999:00.00]a\n[1000000000000000000:00.01]b"_s,
                   {u"6e+19|a"_s, u"6e+19|b"_s}, T::Line},
        DecodeCase{"EighteenDigitSeconds", u"[00:999999999999999999]a"_s, {u"1e+18|a"_s}, T::Line},
        DecodeCase{"NineteenDigitSecondsFit", u"[00:1000000000000000000]a"_s, {u"1e+18|a"_s}, T::Line},
        DecodeCase{"SecondsBeyond64BitsReadZero", u"[00:99999999999999999999]a"_s, {u"0|a"_s}, T::Unknown},
        DecodeCase{"StampWithOnlyBlanksAfterIt", u"[00:12.00]  \t \n[00:13.00]b"_s, {u"13|b"_s}, T::Line},
        DecodeCase{"BracketsThatAreNoStamps", u"[Chorus]\n<i>\n<b>[x] bold"_s,
                   {u"-1|[Chorus]"_s, u"-1|<i>"_s, u"-1|<b>[x] bold"_s}, T::Unknown},
        // Lines longer than the scanner's blocks, with their marks and ends at and past block edges.
        DecodeCase{"LongLinesAcrossBlocks", u"[00:01.00]abcdefgh\r\n[00:02.00]The quick brown fox jumps\n[00:03.00]x"_s,
                   {u"1|abcdefgh"_s, u"2|The quick brown fox jumps"_s, u"3|x"_s}, T::Line},
        DecodeCase{"StampAfterALongText", u"A text longer than a block[00:12.34]"_s,
                   {u"12.34|A text longer than a block"_s}, T::Line},
        DecodeCase{"TagLateInALongLine", u"[00:05.00]Words before the tag [Chorus: x]"_s, {}, T::Unknown,
                   {{u"Chorus"_s, u"x"_s}}},
        DecodeCase{"ReferenceLateInALongLine", u"[00:01.00]Rock and more rock &amp; roll"_s,
                   {u"1|Rock and more rock & roll"_s}, T::Line}));

// An index is the length of the text before its stamp: "Hello " puts the second stamp at 6, and
// "world" the closing one at 11. In a text of fewer than 4 pieces, a stamped text of 5 characters
// is still a word, but one of 6 makes plain lines, each stamp repeating the text. A "\r\n" counts
// as two breaks, so two of them lift a single line over that limit. Blanks at a word's ends shrink
// to one each: "a   " and "   b" join to "a  b", with stamps at 0, 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    Words, LrcDecode,
    ::testing::Values(
        DecodeCase{"WordLine", longText(u"[00:01.00]Hello [00:01.50]world[00:02.00]"_s),
                   {u"1|Hello world|1:0,1.5:6,2:11"_s}, T::Verbatim},
        DecodeCase{"FewLinesLongPiecesAreLines", u"[00:01]Hello there[00:05]How are you"_s,
                   {u"1|Hello there"_s, u"5|How are you"_s}, T::Line},
        DecodeCase{"ManyLinesLongPiecesAreWords", longText(u"[00:01]Hello there[00:05]How are you"_s),
                   {u"1|Hello thereHow are you|1:0,5:11"_s}, T::Verbatim},
        DecodeCase{"OneCharWordFewLines", u"[00:01.00]A[00:02.00]"_s, {u"1|A|1:0,2:1"_s}, T::Verbatim},
        DecodeCase{"OneCharWordManyLines", longText(u"[00:01.00]A[00:02.00]"_s), {u"1|A|1:0,2:1"_s}, T::Verbatim},
        DecodeCase{"LongerTextFewLines", u"[00:01.00]Longer text[00:02.00]"_s,
                   {u"1|Longer text"_s, u"2|Longer text"_s}, T::Line},
        DecodeCase{"LongerTextManyLines", longText(u"[00:01.00]Longer text[00:02.00]"_s),
                   {u"1|Longer text|1:0,2:11"_s}, T::Verbatim},
        DecodeCase{"FiveCharsAreAWord", u"[00:01]12345[00:02]"_s, {u"1|12345|1:0,2:5"_s}, T::Verbatim},
        DecodeCase{"SixCharsAreNot", u"[00:01]123456[00:02]"_s, {u"1|123456"_s, u"2|123456"_s}, T::Line},
        DecodeCase{"CrLfCountsTwoSeparators", u"[00:01]Longer text[00:02]\r\n\r\n"_s,
                   {u"1|Longer text|1:0,2:11"_s}, T::Verbatim},
        DecodeCase{"LineStampBeforeWordStampDropped",
                   longText(u"[00:01.00][00:01.50]Hello [00:02.00]world[00:02.50]"_s),
                   {u"1.5|Hello world|1.5:0,2:6,2.5:11"_s}, T::Verbatim},
        DecodeCase{"AngleWordStamps", longText(u"[00:01.00]<00:01.00>Hi <00:01.50>there<00:02.00>"_s),
                   {u"1|Hi there|1:0,1.5:3,2:8"_s}, T::Verbatim},
        DecodeCase{"BlankBetweenWordsStaysOne", longText(u"[00:01]a   [00:02]   b[00:03]"_s),
                   {u"1|a  b|1:0,2:2,3:4"_s}, T::Verbatim},
        DecodeCase{"SeveralClosingStamps", longText(u"[00:01]ab[00:02]c[00:03][00:04]"_s),
                   {u"1|abc|1:0,2:2,3:3,4:3"_s}, T::Verbatim},
        DecodeCase{"WordLinesSortByTheirTime", longText(u"[00:05]x[00:06]\n[00:01]y[00:02]"_s),
                   {u"1|y|1:0,2:1"_s, u"5|x|5:0,6:1"_s}, T::Verbatim}));

TEST(LrcCodec, WordStampsNeverSplitSurrogatePairs)
{
    // Indexes count UTF-16 units, and each of these emoji takes two. The text before the second
    // stamp is thus 4 units long, and an index of 1 or 3 would fall inside a pair.
    const QString text = longText(u"[00:01.00]\U0001F3B5\U0001F3B5[00:01.50]ab[00:02.00]\U0001F600 [00:03.00]c"_s);
    const LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(text);
    ASSERT_EQ(l.lrc.size(), 1);
    const LyricSrcItemEntity_c &line = l.lrc[0];
    ASSERT_GE(line.timelist.size(), 3);
    for (const LyricSrcTime_c &t : line.timelist) {
        ASSERT_GE(t.index, 0);
        ASSERT_LE(t.index, line.content.size());
        // A closing stamp may sit at content.size(), where there is no character to read, so both
        // ends are left out. A low surrogate at the index would mean that the pair is cut in half.
        if (t.index > 0 && t.index < line.content.size()) {
            EXPECT_FALSE(line.content[t.index].isLowSurrogate()) << t.index;
        }
        // safeWordIndex has to leave an index alone that already lies on a character boundary.
        EXPECT_EQ(line.safeWordIndex(t.index), t.index);
    }
}

TEST(LrcCodec, DecodeLineItems)
{
    // Tested on a single line, before any sorting or joining. Both key and value lose their outer
    // blanks, and each bracket gives an item of its own.
    const auto tags = Lyriczq_c::_decodeLrcStrLine(u"[ti: A ][ar:B]"_s, false);
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[0].type, Lyriczq_c::ParseLyricType_e::Info);
    EXPECT_EQ(tags[0].infoKey, u"ti"_s);
    EXPECT_EQ(tags[0].text, u"A"_s);

    const auto plain = Lyriczq_c::_decodeLrcStrLine(u"  hello "_s, false);
    ASSERT_EQ(plain.size(), 1);
    // At this stage an untimed text carries no time at all; in the decoded lyric it shows as -1.
    EXPECT_EQ(plain[0].time, std::nullopt);
    EXPECT_EQ(plain[0].text, u"hello"_s);

    // Blank lines and lines of nothing but stamps and blanks give no items, which is how the
    // decoder keeps lines without text out of the lyric.
    EXPECT_TRUE(Lyriczq_c::_decodeLrcStrLine(u"   "_s, false).isEmpty());
    EXPECT_TRUE(Lyriczq_c::_decodeLrcStrLine(u"[00:01][00:02]"_s, false).isEmpty());
    EXPECT_TRUE(Lyriczq_c::_decodeLrcStrLine(u"[00:01] [00:02] "_s, false).isEmpty());
}

TEST(LrcCodec, RemoveBetweenSpaceSaveOne)
{
    // Each run of blanks at an end, tabs and line breaks included, becomes one space, and inner
    // runs stay as they are. A text of blanks alone gives one space, not one for each end.
    const QPair<QString, QString> cases[] = {
        {u"  ab  "_s, u" ab "_s}, {u"ab"_s, u"ab"_s},       {u" \t\r\n "_s, u" "_s},
        {QString(), QString()},   {u"\ta b"_s, u" a b"_s}, {u"a  b\n"_s, u"a  b "_s},
    };
    for (const auto &[in, want] : cases)
        EXPECT_EQ(Lyriczq_c::removeBetweenSpaceSaveOne(in), want) << in.toStdString();
}

TEST(LrcCodec, FormatLyricTimeStr)
{
    // Hundredths are cut off, not rounded, so 59.999 stays below the full minute; yet 12.34, which
    // a double cannot hold exactly, must still show 34. Negative, NaN and infinite times give
    // zero. Minutes never turn into hours, and they may outgrow a signed 64-bit integer: the last
    // time is 9223372036854775808 minutes, one more than such an integer can hold.
    const QPair<double, QString> cases[] = {
        {-3, u"00:00.00"_s},     {0, u"00:00.00"_s},         {std::nan(""), u"00:00.00"_s},
        {INFINITY, u"00:00.00"_s}, {59.999, u"00:59.99"_s},  {61.5, u"01:01.50"_s},
        {6000, u"100:00.00"_s},  {1.57, u"00:01.57"_s},      {12.34, u"00:12.34"_s},
        {0.005, u"00:00.00"_s},  {3599.99, u"59:59.99"_s},   {1e16, u"166666666666666:40.00"_s},
        {5.5340232221128655e+20, u"9223372036854775808:00.00"_s},
    };
    for (const auto &[t, want] : cases)
        EXPECT_EQ(Lyriczq_c::formatLyricTimeStr(t), want) << t;
}

TEST(LrcCodec, OffsetTime)
{
    QList<LyricSrcItemEntity_c> lines{
        LyricSrcItemEntity_c(u"ab"_s, 1.0, {{1.0, 0}, {1.5, 3}}),
        LyricSrcItemEntity_c(u"untimed"_s, -1, {{2.0, 0}}),
        LyricSrcItemEntity_c(u"c"_s, 5.0, {{5.0, 0}, {-1, 1}, {6.0, 2}}),
    };
    // The copy serves as the input for an offset of zero, so that lines keeps its first values for
    // the comparison and for the shifts below.
    QList<LyricSrcItemEntity_c> same = lines;
    Lyriczq_c::offsetTime(same, 0);
    EXPECT_EQ(same, lines);

    // Times that would fall below zero stop at zero: 1.0 - 2 and 1.5 - 2 both give 0, while the
    // word indexes 0 and 3 stay. The untimed line is skipped as a whole, so its stamp at 2.0 does
    // not move either.
    Lyriczq_c::offsetTime(lines, -2);
    EXPECT_EQ(lines[0].time, 0);
    EXPECT_EQ(lines[0].timelist, (QList<LyricSrcTime_c>{{0, 0}, {0, 3}}));
    EXPECT_EQ(lines[1].time, -1);
    EXPECT_EQ(lines[1].timelist, (QList<LyricSrcTime_c>{{2.0, 0}}));
    EXPECT_EQ(lines[2].time, 3.0);
    // The walk stops at the first negative stamp.
    EXPECT_EQ(lines[2].timelist, (QList<LyricSrcTime_c>{{3.0, 0}, {-1, 1}, {6.0, 2}}));

    // A shift starts from the clamped values, so it does not undo an earlier one: the first line
    // goes from 0 to 1.5, not from -1 to 0.5. The third goes from 3.0 to 4.5.
    Lyriczq_c::offsetTime(lines, 1.5);
    EXPECT_EQ(lines[0].time, 1.5);
    EXPECT_EQ(lines[2].time, 4.5);
}

TEST(LrcCodec, SortLinesKeepsSubMillisecondOrder)
{
    // Lines less than a millisecond apart count as simultaneous and keep their order, here with a
    // gap of 0.4 ms although the first is the later one. This keeps a translation behind the line
    // it belongs to.
    QList<LyricSrcItemEntity_c> lines{LyricSrcItemEntity_c(u"a"_s, 10.0004), LyricSrcItemEntity_c(u"b"_s, 10.0)};
    Lyriczq_c::sortLines(lines);
    EXPECT_EQ(lines[0].content, u"a"_s);
    QList<LyricSrcItemEntity_c> swap{LyricSrcItemEntity_c(u"a"_s, 10.0), LyricSrcItemEntity_c(u"b"_s, 9.998)};
    Lyriczq_c::sortLines(swap);
    EXPECT_EQ(swap[0].content, u"b"_s);
    // In doubles 1.001 - 1.0 comes out slightly below 0.001, so comparing the plain difference
    // with 0.001 would treat these two as simultaneous and leave them unsorted.
    QList<LyricSrcItemEntity_c> exact{LyricSrcItemEntity_c(u"a"_s, 1.001), LyricSrcItemEntity_c(u"b"_s, 1.0)};
    Lyriczq_c::sortLines(exact);
    EXPECT_EQ(exact[0].content, u"b"_s); // exactly one millisecond apart
}

TEST(LrcCodec, EncodeTagsAndLines)
{
    // Brackets, colons and line breaks would be misread as markup when the text is decoded again,
    // so the encoder drops them: "a:b" with "[x]" is written as [ab:x]. A tag whose value has
    // nothing left, such as ":", is not written, nor is one with a blank key.
    LyricInfoMap_c info;
    info.insert(u"a:b"_s, JsonNode_c(u"[x]"_s));
    info.insert(u"colon"_s, JsonNode_c(u":"_s));
    info.insert(u" "_s, JsonNode_c(u"v"_s));
    info.insert(u"n"_s, JsonNode_c(1.5));
    info.insert(u"multi"_s, JsonNode_c(u"a\r\nb"_s));
    // An untimed line is written with the time of the line before it, so "tr" gets 01:01.50, and
    // "Intro", with none before it, gets 00:00.00. The word stamp of "A" is not written, and the
    // blanks around "keep" are.
    const QList<LyricSrcItemEntity_c> lines{
        LyricSrcItemEntity_c(u"Intro"_s, -1),
        LyricSrcItemEntity_c(u"A"_s, 61.5, {{61.5, 0}}),
        LyricSrcItemEntity_c(u"tr"_s, -1),
        LyricSrcItemEntity_c(u" keep "_s, 0),
    };
    EXPECT_EQ(Lyriczq_c::encodeLrcString(lines, info),
              u"[ab:x]\n[n:1.5]\n[multi:ab]\n[00:00.00]Intro\n[01:01.50]A\n[01:01.50]tr\n[00:00.00] keep \n"_s);
    EXPECT_EQ(Lyriczq_c::encodeLrcString({}, Lyriczq_c::defEncodeInfo()), u"[offset:0]\n"_s);
}

TEST(LrcCodec, EncodeRoundTrips)
{
    // "Yi" repeats the stamp of its line while "Er" has none, so both ways of adding a translation
    // go through the round trip. The mixed line breaks must not change the count of six lines.
    const QString text = u"[ti:Song]\r\n[ar:Singer]\r\n[00:01.00]One\r\n[00:01.00]Yi\r\n[00:02.57]Two\r\nEr\r\n"
                         u"[01:03.99]Three\r\n[12:00.01]Four"_s;
    const LyricSrcEntity_c first = Lyriczq_c::decodeLrcString(text);
    ASSERT_EQ(first.lrc.size(), 6);
    // The tags come from defEncodeInfo, not from the decoded lyric, so the written text starts
    // with the offset tag and has neither ti nor ar.
    const QString written = Lyriczq_c::encodeLrcString(first.lrc, Lyriczq_c::defEncodeInfo());
    EXPECT_TRUE(written.startsWith(u"[offset:0]\n[00:01.00]One\n"_s)) << written.toStdString();
    const LyricSrcEntity_c second = Lyriczq_c::decodeLrcString(written);
    ASSERT_EQ(second.lrc.size(), first.lrc.size());
    for (qsizetype i = 0; i < first.lrc.size(); ++i) {
        EXPECT_EQ(second.lrc[i].content, first.lrc[i].content);
        // The untimed translation comes back at the time of its line, still paired with it.
        EXPECT_EQ(second.isTranslateLine(i), first.isTranslateLine(i)) << i;
        // "Er" has time -1 in the first lyric and 2.57 in the second, so untimed lines are left
        // out here. The rest are compared as formatted text, since hundredths are all that the
        // written form keeps.
        if (!first.lrc[i].isUntimed()) {
            EXPECT_EQ(Lyriczq_c::formatLyricTimeStr(second.lrc[i].time), Lyriczq_c::formatLyricTimeStr(first.lrc[i].time));
        }
    }
    // A second pass writes the same text.
    EXPECT_EQ(Lyriczq_c::encodeLrcString(second.lrc, Lyriczq_c::defEncodeInfo()), written);
}

// The line texts of a long lyric outlive it and change on their own: a text kept after the lyric
// is gone, one changed while the lyric lives, one very long, and a kept one grown afterwards.
TEST(LrcCodec, LineTextsStandAlone)
{
    QString text;
    QStringList expected;
    for (int i = 0; i < 3000; ++i) {
        const QString line = i == 1500 ? u"long "_s.repeated(400) + QString::number(i) : u"line "_s + QString::number(i);
        // The stamps rise by one second per line, up to 49:59.00, so sorting changes nothing and
        // line i can be compared with expected[i].
        text += u'[' + Lyriczq_c::formatLyricTimeStr(i) + u']' + line + u'\n';
        expected << line;
    }
    // Declared outside the block so that these copies outlive the lyric they are taken from.
    QString kept, grown, longLine;
    {
        LyricSrcEntity_c lyric = Lyriczq_c::decodeLrcString(text);
        ASSERT_EQ(lyric.lrc.size(), 3000);
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ(lyric.lrc[i].content, expected[i]) << i;
        lyric.lrc[10].content += u" and more"_s;
        EXPECT_EQ(lyric.lrc[10].content, u"line 10 and more"_s);
        EXPECT_EQ(lyric.lrc[11].content, u"line 11"_s);
        kept = lyric.lrc[7].content;
        grown = lyric.lrc[2999].content;
        longLine = lyric.lrc[1500].content;
    }
    EXPECT_EQ(kept, u"line 7"_s);
    EXPECT_EQ(longLine, expected[1500]);
    // The lyric is gone by now, so the text must be able to grow without relying on any storage
    // that belonged to it.
    grown += u" grown"_s;
    EXPECT_EQ(grown, u"line 2999 grown"_s);
    // Every text reads as a terminated UTF-16 string.
    for (const QString *s : {&kept, &grown, &longLine})
        EXPECT_EQ(s->utf16()[s->size()], 0);
}

TEST(LrcCodec, MalformedInputsDoNotCrash)
{
    // Brackets, stamps and character references broken off at various points. "&#x110000;" lies
    // one past the last Unicode code point, and "&#xD800;" names half of a surrogate pair.
    QStringList inputs{
        QString(), u"\n\n\n"_s, u"\r"_s, u"["_s, u"[[[[:"_s, u"[00:"_s, u"<00:01"_s, u"[00:01.00"_s, u"]]]]"_s,
        u"[a:b"_s, u"&#"_s, u"&#x110000;"_s, u"&"_s, u"[00:01]&#xD800;"_s, u"[0:0:0:0]"_s, u"[+:-]"_s,
        u"[00:01.]x"_s, u"[00:01.00]<"_s, u"<[00:01]>x"_s, u"[]:]"_s, u"[x:]"_s,
    };
    // A lone high surrogate before the stamp and a lone low one after it: neither forms a
    // character, and removing the stamp must not count on whole pairs around it.
    inputs << QString(1, QChar(0xD800)) + u"[00:01]"_s + QString(1, QChar(0xDC00));
    // Long runs of opening marks with no match, or only one at the very end. A scan that ran on to
    // the end from every bracket would take about five billion steps for 100000 of them.
    inputs << QString(100000, u'[');
    inputs << QString(100000, u'<') + u"00:01>"_s;
    inputs << u"[a"_s.repeated(50000) + u":"_s;
    inputs << u"[00:01]a"_s.repeated(20000);
    inputs << u"[00:01]"_s.repeated(20000) + u"x"_s;
    // A QString may hold a null character, so the end of the text has to be taken from its size.
    // The null stands before the stamp of the fourth piece.
    inputs << (u"[00:01]x\n"_s.repeated(3) + QString(1, QChar(0)) + u"[00:02]y"_s);
    for (const QString &in : inputs) {
        const LyricSrcEntity_c l = Lyriczq_c::decodeLrcString(in);
        for (const LyricSrcItemEntity_c &line : l.lrc) {
            // These rules hold whatever the input: no line without text, and each word index
            // between 0 and the text's length, the length itself being allowed for closing stamps.
            EXPECT_FALSE(line.content.isEmpty());
            for (const LyricSrcTime_c &t : line.timelist) {
                EXPECT_GE(t.index, 0);
                EXPECT_LE(t.index, line.content.size());
            }
        }
        (void)Lyriczq_c::encodeLrcString(l.lrc, l.info);
    }
    // Many repeated stamps on one long line: one line per stamp in a short text.
    EXPECT_EQ(Lyriczq_c::decodeLrcString(u"[00:01]"_s.repeated(20000) + u"x"_s).lrc.size(), 20000);
}

} // namespace
