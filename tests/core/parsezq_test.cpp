// Parsing and formatting helpers.
#include "core/parsezq.h"

#include "core/logger.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Collects the severe records logged while alive.
struct LogCapture
{
    // The listener captures this, so a LogCapture must stay where it was built. The level is set
    // before listening so that records from CONFIG upwards get through.
    LogCapture()
    {
        LogzqRoot_c::setLevel(LogzqLevel_c::CONFIG);
        id = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) { records.push_back(r); });
    }
    // Without this the log root would go on calling a listener that points at a destroyed object.
    ~LogCapture() { LogzqRoot_c::unlisten(id); }
    int id;
    std::vector<LogzqPlatformRecord_c> records;
};
} // namespace

TEST(Parsezq, FormatNumStr)
{
    // The unit is picked from the number before rounding: 99999999 is below 100000000, so it stays
    // in 万, and 9999.9999 then rounds to 10000.0万 instead of turning into 1.0亿. Below 10000 the
    // number is written plainly.
    const QList<QPair<qint64, QString>> cases = {
        {9999, u"9999"_s},       {10000, u"1.0万"_s},      {123456, u"12.3万"_s},
        {100000000, u"1.0亿"_s}, {99999999, u"10000.0万"_s}, {0, u"0"_s},
    };
    for (const auto &[n, s] : cases)
        EXPECT_EQ(Parsezq_c::formatNumStr(n), s) << n;
}

TEST(Parsezq, FormatFileSize)
{
    // Each unit is 1024 of the one before, so 1536 gives 1.5 KB and 1342177280 gives 1.25 GB.
    // Negative sizes read as zero. 2047 bytes are 1.999 KB, which stays in KB and rounds to 2.00,
    // while an exact 1024 has no decimals.
    const QList<QPair<qint64, QString>> cases = {
        {0, u"0 B"_s},          {-5, u"0 B"_s},         {1, u"1 B"_s},
        {1023, u"1023 B"_s},    {1024, u"1 KB"_s},      {1536, u"1.5 KB"_s},
        {1048576, u"1 MB"_s},   {1073741824, u"1 GB"_s}, {1342177280, u"1.25 GB"_s},
        {2092, u"2.04 KB"_s},   {2047, u"2.00 KB"_s},
    };
    for (const auto &[n, s] : cases)
        EXPECT_EQ(Parsezq_c::formatFileSizeToStr(n), s) << n;
    EXPECT_EQ(Parsezq_c::tryFormatFileSizeToStr(std::nullopt), std::nullopt);
    // The largest qint64 is about 8192 PB. PB is the last unit used, so the number grows past 1024
    // there instead of moving on to a further unit.
    EXPECT_TRUE(Parsezq_c::formatFileSizeToStr(std::numeric_limits<qint64>::max()).endsWith(u" PB"_s));
}

// The results fit a rule that counts the decimals on the value cut to two places, then rounds.
// 1.996 cuts to 1.99, needs two decimals and rounds to 2.00; 1.001 cuts to 1.00, needs none and
// gives 1.
TEST(Parsezq, TwoDecimalRule)
{
    EXPECT_EQ(Parsezq_c::formatTwoDecimals(1.5), u"1.5"_s);
    EXPECT_EQ(Parsezq_c::formatTwoDecimals(1.25), u"1.25"_s);
    EXPECT_EQ(Parsezq_c::formatTwoDecimals(1.996), u"2.00"_s);
    EXPECT_EQ(Parsezq_c::formatTwoDecimals(2.0), u"2"_s);
    EXPECT_EQ(Parsezq_c::formatTwoDecimals(1.001), u"1"_s);
}

TEST(Parsezq, FormatDuration)
{
    using T = FormatzqDurationType_e;
    using S = SeparatorzqType_e;
    struct Case
    {
        qint64 seconds;
        T type;
        S sep;
        QString out;
    };
    // 187 s is 3 min 7 s and 5257 s is 1 h 27 min 37 s. hhMMSS leaves out a zero hour, MMSS lets
    // the minutes run past 59 (87:37), and AutoHM drops the seconds, so anything under a minute
    // gives an empty text. Negative durations read as zero.
    const QList<Case> cases = {
        {187, T::hhMMSS, S::Symbol, u"03:07"_s},      {187, T::MMSS, S::Symbol, u"03:07"_s},
        {187, T::AutoHM, S::Symbol, u"3"_s},          {5257, T::hhMMSS, S::Symbol, u"01:27:37"_s},
        {5257, T::MMSS, S::Symbol, u"87:37"_s},       {5257, T::AutoHM, S::Symbol, u"1:27"_s},
        {0, T::hhMMSS, S::Symbol, u"00:00"_s},        {5257, T::AutoHM, S::Char, u"1小时27分钟"_s},
        {30, T::AutoHM, S::Char, u""_s},              {59, T::AutoHM, S::Symbol, u""_s},
        {187, T::hhMMSS, S::Char, u"03分钟07秒"_s},   {3600, T::AutoHM, S::Symbol, u"1"_s},
        {-5, T::hhMMSS, S::Symbol, u"00:00"_s},       {360000, T::MMSS, S::Symbol, u"6000:00"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Parsezq_c::formatDurationToStr(std::chrono::seconds(c.seconds), c.type, c.sep), c.out)
            << c.seconds << " " << int(c.type);
    // Milliseconds are cut, not rounded: 187.999 s still shows as 187 s.
    EXPECT_EQ(Parsezq_c::formatDurationToStr(187999ms), u"03:07"_s);
    EXPECT_EQ(Parsezq_c::tryFormatDurationToStr(std::nullopt), std::nullopt);
    EXPECT_EQ(Parsezq_c::tryFormatDurationToStr(187s), u"03:07"_s);
}

TEST(Parsezq, FormatTime)
{
    // The date plays no part, and each field is padded to two digits.
    EXPECT_EQ(Parsezq_c::formatTimeToStr(QDateTime(QDate(2024, 1, 2), QTime(7, 5, 9))), u"07:05:09"_s);
}

TEST(Parsezq, ListDynamicToInt)
{
    // Integers and strings holding an integer are kept, with spaces around the digits allowed.
    // Doubles are dropped even when whole, and so are null values and booleans, so true does not
    // become 1. The value 2^40 shows that nothing is narrowed to 32 bits.
    const QVariantList list{1, 2, u"x"_s, 3.0, u" 4 "_s, u"5"_s, qint64(1) << 40, QVariant(), true};
    EXPECT_EQ(Parsezq_c::parseListDynamicToInt(list), (QList<qint64>{1, 2, 4, 5, qint64(1) << 40}));
}

// Elements that are no integers are dropped without a log record. A text that is not a JSON list
// at all gives nullopt and one severe record.
TEST(Parsezq, TryParseStringToListInt)
{
    LogCapture log;
    EXPECT_EQ(Parsezq_c::tryParseStringToListInt(u"[10, \"11\", \"a\"]"_s), (QList<qint64>{10, 11}));
    EXPECT_TRUE(log.records.empty());
    // Numbers written as reals are no integers, even whole ones; the text of a string decides.
    EXPECT_EQ(Parsezq_c::tryParseStringToListInt(u" [3.0, 4, 1e2, -2, \"5\", [6.0], {\"a\": 1.5}, \"7.5\", -0.0, 8 ] "_s),
              (QList<qint64>{4, -2, 5, 8}));
    // The first string holds a comma, an escaped quote and something that looks like a real. None
    // of these may count as list syntax, or the 9 after it would be matched with the wrong piece
    // of text and could be lost.
    EXPECT_EQ(Parsezq_c::tryParseStringToListInt(u"[\"x,\\\"1.5\", 9]"_s), (QList<qint64>{9}));
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(Parsezq_c::tryParseStringToListInt(u"[1,"_s), std::nullopt);
    EXPECT_EQ(Parsezq_c::tryParseStringToListInt(u"5"_s), std::nullopt);
    // ASSERT rather than EXPECT, because the next line indexes the first record and must not run
    // on an empty list.
    ASSERT_EQ(log.records.size(), 2u);
    const auto item = LogzqItem::fromJsonStr(log.records[0].message);
    EXPECT_EQ(item.prefix, u"Parsezq_c.tryParseStringToListInt"_s);
    ASSERT_EQ(item.msg->size(), 2);
    // The second part of the message is the input text, so the log shows what could not be read.
    EXPECT_EQ(item.msg->at(1), u"[1,"_s);
}

TEST(Parsezq, ParseListToT)
{
    LogCapture log;
    // The converter refuses strings, so the "a" in the results below cannot come from it: elements
    // that already have the target type are taken as they are. JSON integers arrive as LongLong
    // and go through the converter; true is refused and dropped.
    const std::function<std::optional<QString>(const QVariant &)> conv = [](const QVariant &v) -> std::optional<QString> {
        if (v.typeId() == QMetaType::LongLong)
            return u"n"_s + v.toString();
        return std::nullopt;
    };
    EXPECT_EQ(Parsezq_c::parseListToT<QString>(QVariant(QString()), conv), std::nullopt);
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(Parsezq_c::parseListToT<QString>(QVariant(u"[\"a\", 1, true]"_s), conv),
              (QList<QString>{u"a"_s, u"n1"_s}));
    // A value that is already a list skips the JSON step and has its elements handled in the same
    // way.
    EXPECT_EQ(Parsezq_c::parseListToT<QString>(QVariant(QVariantList{u"b"_s}), conv), QList<QString>{u"b"_s});
    // Readable JSON that is no list, and a value that is neither text nor list, give nullopt
    // without a log record. A record is written when the JSON itself cannot be read, as the broken
    // text further down shows.
    EXPECT_EQ(Parsezq_c::parseListToT<QString>(QVariant(u"{\"a\":1}"_s), conv), std::nullopt);
    EXPECT_EQ(Parsezq_c::parseListToT<QString>(QVariant(7), conv), std::nullopt);
    EXPECT_TRUE(log.records.empty());
    EXPECT_EQ(Parsezq_c::parseListToT<QString>(QVariant(u"[oops"_s), conv), std::nullopt);
    ASSERT_EQ(log.records.size(), 1u);
    const auto item = LogzqItem::fromJsonStr(log.records[0].message);
    EXPECT_EQ(item.prefix, u"Parsezq_c.parseListToT.json"_s);
    EXPECT_EQ(item.msg->size(), 3);
    EXPECT_EQ(item.msg->at(2), u"[oops"_s);
}

TEST(Parsezq, EnumConversions)
{
    enum class Weather { HeavySnow = 10, Sunny = 15 };
    // A cast to the enum would accept any number, so the converter checks for the known values
    // first. This is what turns 16 into nullopt.
    const std::function<std::optional<Weather>(qint64)> toEnum = [](qint64 n) -> std::optional<Weather> {
        if (n == 10 || n == 15)
            return Weather(n);
        return std::nullopt;
    };
    EXPECT_EQ(Parsezq_c::parseIntStr2Enum<Weather>(u"15"_s, toEnum), Weather::Sunny);
    EXPECT_EQ(Parsezq_c::parseIntStr2Enum<Weather>(u"16"_s, toEnum), std::nullopt);
    EXPECT_EQ(Parsezq_c::parseIntStr2Enum<Weather>(u"1x"_s, toEnum), std::nullopt);
    EXPECT_EQ(Parsezq_c::parseIntStr2Enum<Weather>(std::nullopt, toEnum), std::nullopt);
    // Numbers the converter refuses are left out and the rest keep their order, so the result may
    // be shorter than the input.
    EXPECT_EQ(Parsezq_c::parseListIntToEnum<Weather>({10, 11, 15}, toEnum),
              (QList<Weather>{Weather::HeavySnow, Weather::Sunny}));
    const std::function<qint64(const Weather &)> toInt = [](const Weather &w) { return qint64(w); };
    // The order of the items is kept; 15 stays ahead of 10.
    EXPECT_EQ(Parsezq_c::parseListItemToInt<Weather>({Weather::Sunny, Weather::HeavySnow}, toInt),
              (QList<qint64>{15, 10}));
}

TEST(Parsezq, ParseDecimal)
{
    EXPECT_EQ(Parsezq_c::parseDecimal(u"12"), 12);
    EXPECT_EQ(Parsezq_c::parseDecimal(u"-3"), -3);
    // The whole text has to be a number; leading digits are not enough. The prefix in 0x1f fails
    // for the same reason.
    EXPECT_EQ(Parsezq_c::parseDecimal(u"12a"), std::nullopt);
    EXPECT_EQ(Parsezq_c::parseDecimal(u"0x1f"), std::nullopt);
    EXPECT_EQ(Parsezq_c::parseDecimal(u"-"), std::nullopt);
    // Twenty digits do not fit in 64 bits. Overflow gives nullopt, not a clamped or wrapped
    // number.
    EXPECT_EQ(Parsezq_c::parseDecimal(u"99999999999999999999"), std::nullopt);
}

TEST(VistraParsezq, Colors)
{
    // Eight hex digits are read as alpha, red, green, blue. With six digits the alpha is filled in
    // as FF, so ff0000 becomes FFFF0000. The leading # is optional.
    EXPECT_EQ(VistraParsezq_c::parseString2Color(u"#80ff0000"_s), 0x80FF0000u);
    EXPECT_EQ(VistraParsezq_c::parseString2Color(u"ff0000"_s), 0xFFFF0000u);
    EXPECT_EQ(VistraParsezq_c::parseString2Color(u"#ffffff"_s), 0xFFFFFFFFu);
    EXPECT_EQ(VistraParsezq_c::parseString2Color(u"#1a2b3c"_s), 0xFF1A2B3Cu);
    EXPECT_EQ(VistraParsezq_c::parseString2Color(u"#zz"_s), std::nullopt);
    EXPECT_EQ(VistraParsezq_c::parseString2Color(u"#"_s), std::nullopt);
    // A sign is refused, although a general hex number parser might take it.
    EXPECT_EQ(VistraParsezq_c::parseString2Color(u"-ff"_s), std::nullopt);
    EXPECT_EQ(VistraParsezq_c::parseString2Color(std::nullopt), std::nullopt);
    EXPECT_EQ(VistraParsezq_c::parseColor2String(0xFF000000u), u"#ff000000"_s);
    // The text is padded to eight digits, so a small value keeps its zero alpha and does not read
    // back as a shorter colour form.
    EXPECT_EQ(VistraParsezq_c::parseColor2String(0x00000001u), u"#00000001"_s);
    EXPECT_EQ(VistraParsezq_c::parseColor2String(std::nullopt), std::nullopt);
    // Round trip.
    EXPECT_EQ(VistraParsezq_c::parseString2Color(VistraParsezq_c::parseColor2String(0x12345678u)), 0x12345678u);
}

TEST(VistraParsezq, MinuteToTimeOfDay)
{
    EXPECT_EQ(VistraParsezq_c::parseMinute2TimeOfDay(425), (TimeOfDayzq_c{7, 5}));
    // Hours are not wrapped at 24: 1500 / 60 is 25 with nothing left over. Callers have to keep
    // the minutes within one day if they need a clock time.
    EXPECT_EQ(VistraParsezq_c::parseMinute2TimeOfDay(1500), (TimeOfDayzq_c{25, 0}));
}

TEST(MyJsonObj, OffsetsAndSizes)
{
    EXPECT_EQ(MyJsonObj_c::toJson_Offset(QPointF(1.5, 2)), (QVariantMap{{u"dx"_s, 1.5}, {u"dy"_s, 2.0}}));
    EXPECT_EQ(MyJsonObj_c::toJson_Size(QSizeF(3, 4.5)), (QVariantMap{{u"width"_s, 3.0}, {u"height"_s, 4.5}}));
    EXPECT_EQ(MyJsonObj_c::fromJson_Offset({{u"dx"_s, 1.5}, {u"dy"_s, 2.0}}), QPointF(1.5, 2));
    // Both sides are required; a single missing key makes the whole size nullopt.
    EXPECT_EQ(MyJsonObj_c::fromJson_Size({{u"width"_s, 10.0}}), std::nullopt);
    // The number has to be stored as a number: the text "10" is refused rather than converted.
    EXPECT_EQ(MyJsonObj_c::fromJson_Size({{u"width"_s, u"10"_s}, {u"height"_s, 2.0}}), std::nullopt);
    // What Qt's JSON reader gives back for a stored {"width":10.0,"height":20.5}.
    EXPECT_EQ(MyJsonObj_c::fromJson_Size({{u"width"_s, qint64(10)}, {u"height"_s, 20.5}}), QSizeF(10, 20.5));
}
