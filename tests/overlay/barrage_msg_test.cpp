/*
 * Fixes the text and the codes of the messages that the main process and the overlay exchange. A
 * message is a numeric cmd with a JSON content: builders make it, toJsonStr() writes it,
 * formJsonStr() reads it back, and a reader for its kind then checks the content. Decoding thus
 * has two stages, and a message may pass the first and still be refused by the second. The later
 * tests cover line ids, the opening sequence and the init map.
 */
#include "overlay/barrage_init.h"
#include "overlay/barrage_msg.h"

#include "lyrics/lyric_src_entity.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(BarrageMsg, TextForm)
{
    // These are exact strings, so the key order and the missing spaces are part of the check, and
    // so is the numeric form: a free line's time is written 0.0 and stays a real.
    EXPECT_EQ(BarrageMsg_c::position(1500).toJsonStr(), u"{\"cmd\":105,\"content\":1500}"_s);
    EXPECT_EQ(BarrageMsg_c::close().toJsonStr(), u"{\"cmd\":2,\"content\":\"\"}"_s);
    EXPECT_EQ(BarrageMsg_c(3).toJsonStr(), u"{\"cmd\":3,\"content\":null}"_s);
    // A line without a translation leaves "tr" out altogether, while an empty lyric source further
    // down writes both of its members as null.
    EXPECT_EQ(BarrageMsg_c::lyricLine({7, 7, std::nullopt}).toJsonStr(), u"{\"cmd\":102,\"content\":{\"id\":7,\"raw\":7}}"_s);
    EXPECT_EQ(BarrageMsg_c::lyricLine({7, 7, 8}).toJsonStr(),
              u"{\"cmd\":102,\"content\":{\"id\":7,\"raw\":7,\"tr\":8}}"_s);
    EXPECT_EQ(BarrageMsg_c::freeLine(LyricSrcItemEntity_c(u"hi"_s, 0)).toJsonStr(),
              u"{\"cmd\":101,\"content\":{\"id\":-1,\"content\":{\"time\":0.0,\"content\":\"hi\"}}}"_s);
    EXPECT_EQ(BarrageMsg_c::lyricSrc(nullptr, std::nullopt).toJsonStr(),
              u"{\"cmd\":104,\"content\":{\"lyricSrc\":null,\"srcInfo\":null}}"_s);
    EXPECT_EQ(BarrageMsg_c::appendInfoText(u"Song"_s, u"Singer"_s), u"-- Song•Singer"_s);
}

TEST(BarrageMsg, Decoding)
{
    struct Case
    {
        QString text;
        // The case list separates a message that decodes to -1 from one that does not decode at
        // all.
        std::optional<qint64> cmd; // none: does not decode
    };
    // A missing or null cmd still decodes, as -1. A cmd of the wrong type does not: text, a
    // boolean, even the real 2.0. The whole text must be one JSON object, with nothing after it,
    // and a cmd beyond 64 bits is refused instead of wrapping.
    const Case cases[] = {
        {u"{\"cmd\": 105, \"content\": 10}"_s, 105},
        {u"{\"content\": 5}"_s, -1},
        {u"{\"cmd\": null}"_s, -1},
        {u"{\"cmd\": \"2\"}"_s, std::nullopt},
        {u"{\"cmd\": 2.0}"_s, std::nullopt},
        {u"{\"cmd\": true}"_s, std::nullopt},
        {u"[1, 2]"_s, std::nullopt},
        {u"\"text\""_s, std::nullopt},
        {u"not json"_s, std::nullopt},
        {QString(), std::nullopt},
        {u"{\"cmd\": 1}  trailing"_s, std::nullopt},
        {u"{\"cmd\": 99999999999999999999}"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<BarrageMsg_c> m = BarrageMsg_c::formJsonStr(c.text);
        // Asserted before the value is read, so a wrong outcome stops the test here.
        ASSERT_EQ(m.has_value(), c.cmd.has_value()) << c.text.toStdString();
        if (m) {
            EXPECT_EQ(m->cmd, *c.cmd) << c.text.toStdString();
        }
    }
    // A missing content becomes a null node and does not make the message fail.
    const auto m = BarrageMsg_c::formJsonStr(u"{\"cmd\": 1130}"_s);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->content.isNull());
}

TEST(BarrageMsg, RecordsArriveAsMapsWithTheirRealsIntact)
{
    MyLyricBarrageStyle_c style;
    style.fontSize = 30;
    style.fontColor = 0xFF66CCFFu;
    // toJson() and fromJson() sit on either side of the text, so a field lost in any of the steps
    // shows up in the comparison of the styles.
    const BarrageMsg_c sent(BarrageCmd_c::BarrageStyle, style.toJson());
    const std::optional<BarrageMsg_c> got = BarrageMsg_c::formJsonStr(sent.toJsonStr());
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, sent);
    ASSERT_TRUE(got->content.isObject());
    EXPECT_EQ(MyLyricBarrageStyle_c::fromJson(got->content), style);

    LyricSrcEntity_c lyric(LyricTimeType_e::Line);
    lyric.info.insert(u"ti"_s, JsonNode_c(u"Song"_s));
    lyric.lrc.append(LyricSrcItemEntity_c(u"a"_s, 1.0));
    const std::optional<BarrageMsg_c> lyricMsg =
        BarrageMsg_c::formJsonStr(BarrageMsg_c::lyricSrc(&lyric, u"src"_s).toJsonStr());
    ASSERT_TRUE(lyricMsg);
    const auto content = BarrageMsg_c::readLyricSrc(lyricMsg->content);
    // lyricSrc is an optional within an optional. The outer one says whether the message has
    // something to set, the inner one whether that is a lyric or null, so both need a check before
    // the double dereference.
    ASSERT_TRUE(content && content->lyricSrc && *content->lyricSrc);
    EXPECT_EQ(LyricSrcEntity_c::fromJson(**content->lyricSrc).lrc, lyric.lrc);
    EXPECT_EQ(content->srcInfo, std::optional<std::optional<QString>>(u"src"_s));
}

TEST(BarrageMsg, ContentReaders)
{
    // Text that does not parse becomes a null node here, so the readers can be called without a
    // check for each literal.
    auto parse = [](const QString &t) { return JsonNode_c::parse(t).value_or(JsonNode_c()); };

    // 102: "id" and "raw" integers, "tr" absent, null or an integer.
    EXPECT_TRUE(BarrageMsg_c::readLyricLine(parse(u"{\"id\": 3, \"raw\": 3}"_s)));
    EXPECT_EQ(BarrageMsg_c::readLyricLine(parse(u"{\"id\": 3, \"raw\": 3, \"tr\": 4}"_s))->tr, 4);
    EXPECT_EQ(BarrageMsg_c::readLyricLine(parse(u"{\"id\": 3, \"raw\": 3, \"tr\": null}"_s))->tr, std::nullopt);
    EXPECT_FALSE(BarrageMsg_c::readLyricLine(parse(u"{\"id\": 3, \"raw\": 3, \"tr\": \"3\"}"_s)));
    EXPECT_FALSE(BarrageMsg_c::readLyricLine(parse(u"{\"id\": 3}"_s)));
    // The real 3.0 is refused although its value is whole: readers go by the JSON type, not by the
    // number. Content that is no map, such as a bare 5, is refused as well.
    EXPECT_FALSE(BarrageMsg_c::readLyricLine(parse(u"{\"id\": 3.0, \"raw\": 3}"_s)));
    EXPECT_FALSE(BarrageMsg_c::readLyricLine(parse(u"5"_s)));

    // 101: a free line with its line map.
    const auto free = BarrageMsg_c::readFreeLine(parse(u"{\"id\": -1, \"content\": {\"time\": 0.0, \"content\": \"x\"}}"_s));
    ASSERT_TRUE(free);
    EXPECT_EQ(free->id, -1);
    // The reader hands the line on as raw JSON; turning it into a lyric line is a separate step. A
    // plain string in place of that map fails the reader.
    EXPECT_EQ(LyricSrcItemEntity_c::fromJson(free->line).content, u"x"_s);
    EXPECT_FALSE(BarrageMsg_c::readFreeLine(parse(u"{\"id\": -1, \"content\": \"x\"}"_s)));

    // 10: a flag decides about the lyric; anything else drops it.
    EXPECT_FALSE(BarrageMsg_c::readClearDropsLyric(JsonNode_c(false)));
    EXPECT_TRUE(BarrageMsg_c::readClearDropsLyric(JsonNode_c(true)));
    EXPECT_TRUE(BarrageMsg_c::readClearDropsLyric(JsonNode_c(QString())));

    // 1002: 1..4 sets, null gives Barrage, anything else keeps the kind.
    EXPECT_EQ(BarrageMsg_c::readOverlayType(JsonNode_c(qint64(3))), MyLyricOverlayType_e::Desktop);
    EXPECT_EQ(BarrageMsg_c::readOverlayType(JsonNode_c()), MyLyricOverlayType_e::Barrage);
    // An empty result means that the message changes nothing, unlike null, which does set a kind.
    // The text 2 is not taken for the number 2.
    EXPECT_EQ(BarrageMsg_c::readOverlayType(JsonNode_c(qint64(7))), std::nullopt);
    EXPECT_EQ(BarrageMsg_c::readOverlayType(JsonNode_c(u"2"_s)), std::nullopt);

    // 104: "x" is no map; null members drop, other types leave as is.
    EXPECT_FALSE(BarrageMsg_c::readLyricSrc(JsonNode_c(u"x"_s)));
    // Both meanings in one message: the null lyricSrc gives a set outer optional with an empty
    // inner one, so the lyric is dropped, while the 5 leaves the outer srcInfo empty, so the old
    // info stays.
    const auto dropped = BarrageMsg_c::readLyricSrc(parse(u"{\"lyricSrc\": null, \"srcInfo\": 5}"_s));
    ASSERT_TRUE(dropped);
    ASSERT_TRUE(dropped->lyricSrc.has_value());
    EXPECT_FALSE(dropped->lyricSrc->has_value());
    EXPECT_FALSE(dropped->srcInfo.has_value());
}

TEST(BarrageMsg, ThemeCodes)
{
    EXPECT_EQ(BarrageMsg_c::theme(MyThemeIndex_e::tavrelLight).toJsonStr(), u"{\"cmd\":1300,\"content\":0}"_s);
    EXPECT_EQ(BarrageMsg_c::theme(MyThemeIndex_e::tavrelNight).toJsonStr(), u"{\"cmd\":1300,\"content\":1}"_s);
    // None travels as null, not as a number, and is read back as None.
    EXPECT_EQ(BarrageMsg_c::theme(MyThemeIndex_e::None).toJsonStr(), u"{\"cmd\":1300,\"content\":null}"_s);
    struct Case
    {
        JsonNode_c content;
        std::optional<MyThemeIndex_e> theme; // none: the theme stays
    };
    // Null is a real choice here, the theme None, and differs from an unknown code, which leaves
    // the theme alone. Only the integers 0 and 1 name a theme; 1.0, the text 1 and true are
    // refused.
    const Case cases[] = {
        {JsonNode_c(qint64(0)), MyThemeIndex_e::tavrelLight},
        {JsonNode_c(qint64(1)), MyThemeIndex_e::tavrelNight},
        {JsonNode_c(), MyThemeIndex_e::None},
        {JsonNode_c(qint64(2)), std::nullopt},
        {JsonNode_c(qint64(-1)), std::nullopt},
        {JsonNode_c(qint64(4294967297LL)), std::nullopt}, // would wrap to 1 as a 32-bit code
        {JsonNode_c(1.0), std::nullopt},
        {JsonNode_c(u"1"_s), std::nullopt},
        {JsonNode_c(true), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BarrageMsg_c::readTheme(c.content), c.theme) << c.content.toJsonText().toStdString();
    // The text form both ways.
    const auto m = BarrageMsg_c::formJsonStr(BarrageMsg_c::theme(MyThemeIndex_e::tavrelNight).toJsonStr());
    ASSERT_TRUE(m);
    EXPECT_EQ(BarrageMsg_c::readTheme(m->content), MyThemeIndex_e::tavrelNight);
}

TEST(BarrageMsg, LineIds)
{
    // The id packs a line index and a second number as second * 100000 + index: 12 * 100000 + 3 =
    // 1200003. With false as the third argument the 12 is not used and -2 takes its place, giving
    // -199997.
    EXPECT_EQ(BarrageLineId_c::make(3, 12), 1200003);
    EXPECT_EQ(BarrageLineId_c::make(3, -1), 3 - 100000);
    EXPECT_EQ(BarrageLineId_c::make(3, 12, false), 3 - 200000);
    const qint64 ids[] = {1200003, 3 - 100000, 3 - 200000, 3};
    // The index comes back from negative ids too: 3 - 100000 is -99997, and its remainder must be
    // taken upwards to 3, where a plain C++ % would leave -99997. The bare 3 is its own index.
    for (qint64 id : ids)
        EXPECT_EQ(BarrageLineId_c::indexOf(id), 3) << id;
    // The free line's id -1 wraps to 99999 by the same rule, so indexes of real lines have to stay
    // below that to be told apart.
    EXPECT_EQ(BarrageLineId_c::indexOf(BarrageLineId_c::freeLine), 99999);
    (void)BarrageLineId_c::make(1, std::numeric_limits<qint64>::max()); // wraps, no undefined behaviour
}

TEST(BarrageMsg, InitialMessagesInTheirFixedOrder)
{
    BarrageInit_c init;
    init.lyricOverlayType = MyLyricOverlayType_e::Desktop;
    const BarrageMsg_c lyric = BarrageMsg_c::lyricSrc(nullptr, std::nullopt);
    // Reduces a list of messages to its cmd codes, so that order and number are compared in one
    // step.
    auto cmds = [](const QList<BarrageMsg_c> &msgs) {
        QList<qint64> out;
        for (const BarrageMsg_c &m : msgs)
            out << m.cmd;
        return out;
    };
    const QList<BarrageMsg_c> desktop =
        BarrageMsg_c::initialMessages(init.toJson(), MyLyricOverlayType_e::Desktop, u"-- a•b"_s, lyric, 2500);
    // The clear (10) comes first, the lyric (104) before the position (105), so the position
    // arrives when its lyric is already there. 103 carries the appended text.
    EXPECT_EQ(cmds(desktop), (QList<qint64>{10, 1000, 5, 103, 104, 105}));
    EXPECT_EQ(desktop[0].content, JsonNode_c(QString()));
    EXPECT_EQ(desktop[1].content, JsonNode_c(true));
    EXPECT_EQ(desktop[3].content, JsonNode_c(u"-- a•b"_s));
    EXPECT_EQ(desktop[5].content, JsonNode_c(qint64(2500)));
    const QList<BarrageMsg_c> barrage =
        BarrageMsg_c::initialMessages(init.toJson(), MyLyricOverlayType_e::Barrage, std::nullopt, lyric, 0);
    // Without an appended text, 103 is left out instead of being sent with null, and the rest keep
    // their order. Code that picks messages by index must allow for that shift.
    EXPECT_EQ(cmds(barrage), (QList<qint64>{10, 1000, 5, 104, 105}));
}

TEST(BarrageMsg, InitMap)
{
    BarrageInit_c init;
    init.lyricOverlayType = MyLyricOverlayType_e::StatuBar;
    init.lyricStatuBarStyle.fontSize = 20;
    init.enableLyricWord = true;
    init.useAnimatedLevel = MyAnimatedLevel_e::Medium;
    const JsonNode_c map = init.toJson();
    QStringList keys;
    // Collects the keys in the order they are stored, so the check below covers their sequence as
    // well as their names.
    for (const auto &m : map.toObject())
        keys << m.first;
    EXPECT_EQ(keys, (QStringList{u"lyricOverlayType"_s, u"lyricBarrageStyle"_s, u"lyricStatuBarStyle"_s,
                                 u"lyricDesktopStyle"_s, u"enableLyricWord"_s, u"useAnimatedLevel"_s}));
    // Enums go out as numbers: StatuBar is 2, and Medium is 30, not its position among the levels.
    EXPECT_EQ(map.value(u"lyricOverlayType"_s), JsonNode_c(qint64(2)));
    EXPECT_EQ(map.value(u"useAnimatedLevel"_s), JsonNode_c(qint64(30)));

    // Sends the map through the message text as well, so the fields are compared after the same
    // path a real init takes.
    const std::optional<BarrageMsg_c> got = BarrageMsg_c::formJsonStr(BarrageMsg_c::init(map).toJsonStr());
    ASSERT_TRUE(got);
    const BarrageInit_c back = BarrageInit_c::fromJson(got->content);
    EXPECT_EQ(back.lyricOverlayType, MyLyricOverlayType_e::StatuBar);
    EXPECT_EQ(back.lyricStatuBarStyle, init.lyricStatuBarStyle);
    EXPECT_TRUE(back.enableLyricWord);
    EXPECT_EQ(back.useAnimatedLevel, MyAnimatedLevel_e::Medium);

    // The codes go up in tens from 10 to 50, and Undefined stands apart at 255. A level's code
    // cannot be worked out from its order, so each pair is listed.
    const QPair<MyAnimatedLevel_e, int> levels[] = {
        {MyAnimatedLevel_e::Disable, 10}, {MyAnimatedLevel_e::Low, 20},  {MyAnimatedLevel_e::Medium, 30},
        {MyAnimatedLevel_e::High, 40},    {MyAnimatedLevel_e::Max, 50}, {MyAnimatedLevel_e::Undefined, 255},
    };
    for (const auto &[level, code] : levels)
        EXPECT_EQ(BarrageInit_c::animatedLevelCode(level), code);

    // A style map that does not read fails the init map.
    EXPECT_THROW(BarrageInit_c::fromJson(JsonNode_c::parse(u"{\"lyricDesktopStyle\": {\"fontSize\": 1}}"_s).value()),
                 JsonTypeError_c);
}

TEST(BarrageMsg, OverlayTypeCodes)
{
    EXPECT_EQ(MyLyricOverlayType_c::toEnum(1), MyLyricOverlayType_e::Barrage);
    EXPECT_EQ(MyLyricOverlayType_c::toEnum(4), MyLyricOverlayType_e::Gradient);
    // 0 and 5 lie just outside the valid 1 to 4. They give no value rather than a default, so the
    // caller decides what an unknown code means.
    EXPECT_EQ(MyLyricOverlayType_c::toEnum(0), std::nullopt);
    EXPECT_EQ(MyLyricOverlayType_c::toEnum(5), std::nullopt);
    // The text form carries the enum's name before the value, so it is not the bare StatuBar, and
    // it is not what the messages send: those use the number, as the next check shows.
    EXPECT_EQ(MyLyricOverlayType_c::toText(MyLyricOverlayType_e::StatuBar), u"MyLyricOverlayType_e.StatuBar"_s);
    EXPECT_EQ(BarrageMsg_c::overlayType(MyLyricOverlayType_e::Desktop).toJsonStr(), u"{\"cmd\":1002,\"content\":3}"_s);
}
