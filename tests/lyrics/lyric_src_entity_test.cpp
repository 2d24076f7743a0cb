/*
 * Pins down how LyricSrcEntity_c reads and writes JSON and what it derives from its lines. JSON
 * cases mostly go through readJson, while line cases build their data with lines(). "timeType" and
 * "lrc" fill their own fields, and the other keys are kept in info, which also decides where
 * "timeType" is written back. The later tests cover derived answers: timing kind, translation
 * pairs, title text, stamp hashing and word indexes.
 */
#include "lyrics/lyric_src_entity.h"

#include <QCryptographicHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

LyricSrcEntity_c readJson(const QString &text)
{
    QString err;
    auto lyric = LyricSrcEntity_c::fromJsonStr(text, &err);
    // A gtest ASSERT cannot be used in a function that returns a value, so after a failed read the
    // test goes on with an empty lyric; check list sizes before indexing.
    EXPECT_TRUE(lyric.has_value()) << err.toStdString() << " for " << text.toStdString();
    return lyric.value_or(LyricSrcEntity_c());
}

LyricSrcEntity_c lines(std::initializer_list<std::pair<double, const char16_t *>> items)
{
    // Rows give time first and text second, the reverse of the item constructor. The timing kind
    // is not worked out here; a test that needs it has to call updateTimeType().
    LyricSrcEntity_c l;
    for (const auto &[t, c] : items)
        l.lrc.append(LyricSrcItemEntity_c(QString::fromUtf16(c), t));
    return l;
}

} // namespace

TEST(LyricSrcEntity, ReadsEmptyLrcTextAndKeepsOtherKeysAsInfo)
{
    const LyricSrcEntity_c l = readJson(u"{\"lrc\": \"\", \"ti\": \"A\"}"_s);
    EXPECT_TRUE(l.lrc.isEmpty());
    ASSERT_EQ(l.info.size(), 1);
    EXPECT_EQ(l.info.entries()[0].first, u"ti"_s);
    EXPECT_EQ(l.info_ti(), u"A"_s);
    EXPECT_EQ(l.timeType, LyricTimeType_e::Unknown);
}

TEST(LyricSrcEntity, TimeTypeCodesAndTheKeyLandsInInfo)
{
    struct Case
    {
        QString json;
        LyricTimeType_e want;
    };
    // An unlisted code such as 5, a null and an absent key all read as Unknown without failing the
    // read; a value of the wrong type does fail it, as WrongTypesFailTheWholeRead shows.
    const Case cases[] = {
        {u"{\"timeType\": 5}"_s, LyricTimeType_e::Unknown},
        {u"{\"timeType\": 0}"_s, LyricTimeType_e::Unknown},
        {u"{\"timeType\": 1}"_s, LyricTimeType_e::Verbatim},
        {u"{\"timeType\": 2}"_s, LyricTimeType_e::Line},
        {u"{\"timeType\": null}"_s, LyricTimeType_e::Unknown},
        {u"{\"ti\": \"x\"}"_s, LyricTimeType_e::Unknown},
    };
    for (const Case &c : cases) {
        const LyricSrcEntity_c l = readJson(c.json);
        EXPECT_EQ(l.timeType, c.want) << c.json.toStdString();
    }
    EXPECT_TRUE(readJson(u"{\"timeType\": 5}"_s).info.contains(u"timeType"_s));
}

TEST(LyricSrcEntity, InfoKeysIgnoreCaseAndKeepTheFirstSpelling)
{
    LyricSrcEntity_c l = readJson(u"{\"TI\": \"x\"}"_s);
    EXPECT_EQ(l.info_ti(), u"x"_s);
    l.info.insert(u"ti"_s, JsonNode_c(u"y"_s));
    // The second insert finds "TI" despite the different case, so it replaces the value and adds
    // no entry.
    ASSERT_EQ(l.info.size(), 1);
    EXPECT_EQ(l.info.entries()[0].first, u"TI"_s);
    EXPECT_EQ(l.getInfoItemWithString(u"Ti"_s), u"y"_s);
    // A value that is not a text is no string item.
    l.info.insert(u"offset"_s, JsonNode_c(qint64(3)));
    EXPECT_EQ(l.getInfoItemWithString(u"OFFSET"_s), std::nullopt);
    EXPECT_TRUE(l.info.remove(u"Offset"_s));
    EXPECT_EQ(l.info_ti(), u"y"_s);
}

TEST(LyricSrcEntity, LineAndStampReaders)
{
    const LyricSrcEntity_c l = readJson(
        u"{\"lrc\": [{\"time\": 3, \"content\": \"a\"}, {\"time\": \"3\"}, {\"time\": 1.5, \"content\": \"b\","
        u" \"timelist\": [{\"time\": 1.5, \"index\": 0}, {\"time\": 2}]}, {\"content\": \"c\", \"timelist\": []}]}"_s);
    // A whole number is widened to a double, but a time given as text reads as 0.0 instead of
    // failing, and a missing content reads as an empty string.
    ASSERT_EQ(l.lrc.size(), 4);
    EXPECT_EQ(l.lrc[0].time, 3.0);
    EXPECT_EQ(l.lrc[0].content, u"a"_s);
    EXPECT_EQ(l.lrc[1].time, 0.0);
    EXPECT_EQ(l.lrc[1].content, QString());
    ASSERT_EQ(l.lrc[2].timelist.size(), 2);
    EXPECT_EQ(l.lrc[2].timelist[0], LyricSrcTime_c(1.5, 0));
    EXPECT_EQ(l.lrc[2].timelist[1], LyricSrcTime_c(2.0, -1)); // no "index"
    EXPECT_TRUE(l.lrc[3].timelist.isEmpty());
}

TEST(LyricSrcEntity, LrcMayBeAJsonTextOfTheList)
{
    const LyricSrcEntity_c l = readJson(u"{\"lrc\": \"[{\\\"time\\\": 1.0, \\\"content\\\": \\\"x\\\"}]\"}"_s);
    ASSERT_EQ(l.lrc.size(), 1);
    EXPECT_EQ(l.lrc[0].content, u"x"_s);
    // Any other kind of value gives no lines.
    EXPECT_TRUE(readJson(u"{\"lrc\": 5}"_s).lrc.isEmpty());
    // A bare object yields no lines, yet the quoted text "{}" fails the read, because text that
    // parses as JSON must still hold a list.
    EXPECT_TRUE(readJson(u"{\"lrc\": {}}"_s).lrc.isEmpty());
}

TEST(LyricSrcEntity, WrongTypesFailTheWholeRead)
{
    // Strictness differs by field: 1.0 is refused for timeType although 1 is accepted, and a text
    // index is refused, whereas a text time passes in LineAndStampReaders. One bad element deep in
    // the list discards the whole lyric.
    const QString bad[] = {
        u"{\"timeType\": \"1\"}"_s,
        u"{\"timeType\": 1.0}"_s,
        u"{\"lrc\": [5]}"_s,
        u"{\"lrc\": [{\"content\": 5}]}"_s,
        u"{\"lrc\": [{\"content\": \"a\", \"timelist\": [1]}]}"_s,
        u"{\"lrc\": [{\"content\": \"a\", \"timelist\": [{\"index\": \"0\"}]}]}"_s,
        u"{\"lrc\": \"not json\"}"_s,
        u"{\"lrc\": \"{}\"}"_s,
        u"[]"_s,
        u"{"_s,
        QString(),
    };
    for (const QString &text : bad) {
        QString err;
        EXPECT_EQ(LyricSrcEntity_c::fromJsonStr(text, &err), std::nullopt) << text.toStdString();
        EXPECT_FALSE(err.isEmpty()) << text.toStdString();
    }
}

TEST(LyricSrcEntity, WritesTimelistOnlyWhenThereAreStamps)
{
    // The constructor takes content before time. A whole time is still written as 1.0, and without
    // stamps the timelist key is left out rather than written as an empty list.
    LyricSrcItemEntity_c plain(u"a"_s, 1.0);
    EXPECT_EQ(plain.toJson().toJsonText(), u"{\"time\":1.0,\"content\":\"a\"}"_s);
    LyricSrcItemEntity_c words(u"ab"_s, 1.0, {{1.0, 0}, {1.5, 1}});
    EXPECT_EQ(words.toJson().toJsonText(),
              u"{\"time\":1.0,\"content\":\"ab\",\"timelist\":[{\"time\":1.0,\"index\":0},{\"time\":1.5,\"index\":1}]}"_s);
}

TEST(LyricSrcEntity, JsonTextIsDeterministicAndRoundTrips)
{
    LyricSrcEntity_c l(LyricTimeType_e::Line);
    l.info.insert(u"ti"_s, JsonNode_c(u"Song"_s));
    l.info.insert(u"ar"_s, JsonNode_c(u"Singer"_s));
    l.lrc.append(LyricSrcItemEntity_c(u"a"_s, 1.0));
    l.lrc.append(LyricSrcItemEntity_c(u"b \"q\""_s, -1));
    const QString text = l.toJsonStr();
    EXPECT_EQ(text, u"{\"ti\":\"Song\",\"ar\":\"Singer\",\"lrc\":[{\"time\":1.0,\"content\":\"a\"},"
                    u"{\"time\":-1.0,\"content\":\"b \\\"q\\\"\"}],\"timeType\":2}"_s);

    // Read back: "timeType" lands in info and from then on keeps its place before "lrc"; after
    // that one change the text (and so the hash) is stable.
    const LyricSrcEntity_c back = readJson(text);
    EXPECT_EQ(back.lrc, l.lrc);
    EXPECT_EQ(back.timeType, LyricTimeType_e::Line);
    const QString backText = back.toJsonStr();
    EXPECT_EQ(backText, u"{\"ti\":\"Song\",\"ar\":\"Singer\",\"timeType\":2,\"lrc\":[{\"time\":1.0,\"content\":\"a\"},"
                        u"{\"time\":-1.0,\"content\":\"b \\\"q\\\"\"}]}"_s);
    EXPECT_EQ(readJson(backText).toJsonStr(), backText);
    const QByteArray hash = QCryptographicHash::hash(backText.toUtf8(), QCryptographicHash::Md5).toHex();
    EXPECT_EQ(hash, QCryptographicHash::hash(readJson(backText).toJsonStr().toUtf8(), QCryptographicHash::Md5).toHex());

    // An info "timeType" that comes first keeps its place and takes the code.
    LyricSrcEntity_c first = readJson(u"{\"timeType\": 0, \"lrc\": [], \"ti\": \"x\"}"_s);
    first.timeType = LyricTimeType_e::Verbatim;
    // "lrc" stood second in the input but is written last, because info does not hold its place;
    // "timeType" keeps the first slot and its 0 becomes 1.
    EXPECT_EQ(first.toJsonStr(), u"{\"timeType\":1,\"ti\":\"x\",\"lrc\":[]}"_s);

}

TEST(LyricSrcEntity, EmptyMapGivesAnEmptyLyric)
{
    const LyricSrcEntity_c l = readJson(u"{}"_s);
    EXPECT_FALSE(l.isNotEmpty());
    EXPECT_EQ(l.toJsonStr(), u"{\"lrc\":[],\"timeType\":0}"_s);
}

TEST(LyricSrcEntity, GetLrcItemByIndexBounds)
{
    const LyricSrcEntity_c l = lines({{1, u"a"}, {2, u"b"}});
    EXPECT_EQ(l.getLrcItemByIndex(-1), nullptr);
    EXPECT_EQ(l.getLrcItemByIndex(2), nullptr);
    ASSERT_NE(l.getLrcItemByIndex(1), nullptr);
    EXPECT_EQ(l.getLrcItemByIndex(1)->content, u"b"_s);
}

TEST(LyricSrcEntity, UpdateTimeType)
{
    // A time of 0 does not count as timed, so neither row gives a kind.
    LyricSrcEntity_c l = lines({{0, u"a"}, {-1, u"b"}});
    l.updateTimeType();
    EXPECT_EQ(l.timeType, LyricTimeType_e::Unknown);
    l.lrc.append(LyricSrcItemEntity_c(u"c"_s, 2.0));
    l.updateTimeType();
    EXPECT_EQ(l.timeType, LyricTimeType_e::Line);
    l.lrc.append(LyricSrcItemEntity_c(u"one"_s, 3.0, {{3.0, 0}})); // one stamp: not word-timed
    l.updateTimeType();
    EXPECT_EQ(l.timeType, LyricTimeType_e::Line);
    // Two stamps on one line make the whole lyric Verbatim, even with line-timed and untimed rows
    // beside it.
    l.lrc.prepend(LyricSrcItemEntity_c(u"ab"_s, 0.5, {{0.5, 0}, {0.7, 1}}));
    l.updateTimeType();
    EXPECT_EQ(l.timeType, LyricTimeType_e::Verbatim);
}

TEST(LyricSrcEntity, TranslationRule)
{
    struct Case
    {
        LyricSrcEntity_c lyric;
        QList<bool> original; // isTranslate_original per line
        QList<bool> translate; // isTranslateLine per line
    };
    // A timed line is an original when the next line shares its time or is untimed; a translation
    // is a line that follows an original and is not one itself. With times 5, 5, 5 the middle line
    // is an original, so only the last is a translation. A gap of 0.0004 already makes two times
    // different.
    const Case cases[] = {
        {lines({{5, u"A"}, {5, u"B"}}), {true, false}, {false, true}},
        {lines({{5, u"A"}, {-1, u"B"}}), {true, false}, {false, true}},
        {lines({{5, u"A"}, {6, u"B"}}), {false, false}, {false, false}},
        // An untimed line is never translated; it can only be a translation.
        {lines({{-1, u"A"}, {-1, u"B"}}), {false, false}, {false, false}},
        // A line that has its own translation is never one: B is followed by C at the same time.
        {lines({{5, u"A"}, {5, u"B"}, {5, u"C"}}), {true, true, false}, {false, false, true}},
        {lines({{5, u"A"}, {5.0004, u"B"}}), {false, false}, {false, false}},
    };
    for (const Case &c : cases) {
        for (qsizetype i = 0; i < c.lyric.lrc.size(); ++i) {
            EXPECT_EQ(c.lyric.isTranslate_original(i), c.original[i]) << c.lyric.toJsonStr().toStdString() << " line " << i;
            EXPECT_EQ(c.lyric.isTranslateLine(i), c.translate[i]) << c.lyric.toJsonStr().toStdString() << " line " << i;
        }
        // An index of -1 or one past the end yields false here rather than reading outside the
        // list.
        EXPECT_FALSE(c.lyric.isTranslate_original(-1));
        EXPECT_FALSE(c.lyric.isTranslate(c.lyric.lrc.size(), false));
    }
}

TEST(LyricSrcEntity, TitleArtist)
{
    struct Case
    {
        QString json;
        std::optional<QString> want;
    };
    // Without a usable title there is no result, whatever the artist holds. Both parts are trimmed
    // of spaces, tabs and line breaks before being joined with " - "; an empty artist drops the
    // separator too, and a numeric title counts as missing.
    const Case cases[] = {
        {u"{\"ti\": \"  Song \", \"ar\": \"\"}"_s, u"Song"_s},
        {u"{\"ar\": \"Singer\"}"_s, std::nullopt},
        {u"{\"ti\": \" \\t\\n\", \"ar\": \"Singer\"}"_s, std::nullopt},
        {u"{\"TI\": \"Song\\r\\n\", \"Ar\": \"\\tSinger \"}"_s, u"Song - Singer"_s},
        {u"{\"ti\": 5}"_s, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readJson(c.json).info_title_Artist(), c.want) << c.json.toStdString();
}

TEST(LyricSrcEntity, StampEqualityAndHash)
{
    EXPECT_EQ(LyricSrcTime_c(1.0, 2), LyricSrcTime_c(1.0, 2));
    EXPECT_NE(LyricSrcTime_c(1.0, 2), LyricSrcTime_c(1.0, 3));
    EXPECT_NE(LyricSrcTime_c(1.0, 2), LyricSrcTime_c(1.5, 2));
    EXPECT_EQ(qHash(LyricSrcTime_c(1.0, 2)), qHash(LyricSrcTime_c(1.0, 2)));
    // Equal stamps must hash alike or the set could keep both; three entries with one duplicate
    // leave two.
    QSet<LyricSrcTime_c> set{LyricSrcTime_c(1.0, 2), LyricSrcTime_c(1.0, 2), LyricSrcTime_c(1.0, 3)};
    EXPECT_EQ(set.size(), 2);
}

TEST(LyricSrcEntity, SafeWordIndexNeverSplitsASurrogatePair)
{
    const LyricSrcItemEntity_c line(u"a\U0001F3B5b"_s); // a, U+1F3B5 (two units), b
    // Negative input clamps to 0, and 99 clamps to 4, the length in UTF-16 units. Index 2 would
    // cut between the two surrogates, so it steps back to 1, the start of the pair.
    EXPECT_EQ(line.safeWordIndex(-4), 0);
    EXPECT_EQ(line.safeWordIndex(1), 1);
    EXPECT_EQ(line.safeWordIndex(2), 1); // inside the pair
    EXPECT_EQ(line.safeWordIndex(3), 3);
    EXPECT_EQ(line.safeWordIndex(99), 4);
}
