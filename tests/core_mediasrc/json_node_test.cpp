/*
 * Pins down how JSON text becomes a JsonNode_c tree and goes back to text. Parsing keeps key order
 * and the difference between whole and real numbers, the opt readers refuse a value of another
 * kind, and writing must give text that parses to the same value. Malformed or too deeply nested
 * input makes parse return an empty result, with a message if the caller passed a place for one.
 */
#include "core/json_node.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

// GoogleTest finds this overload through the argument's namespace, which for QString is the global
// one, so it has to stay outside any namespace for failures to print readable text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

TEST(JsonNode, KeepsKeyOrderAndNumberKinds)
{
    // "big" is above the largest signed 64-bit integer, 9223372036854775807, so it is read as a
    // real. It is written with the shortest digits that identify the double, padded with zeros,
    // and with ".0" so that it reads back as a real.
    const QString text = uR"({"z":1,"a":1.0,"m":[true,null,"x"],"n":{"b":2,"a":-0.5},"big":12345678901234567890})"_s;
    auto v = JsonNode_c::parse(text);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->value(u"z"_s).isInt());
    EXPECT_TRUE(v->value(u"a"_s).isDouble());
    EXPECT_TRUE(v->value(u"big"_s).isDouble());
    EXPECT_EQ(v->toJsonText(),
              uR"({"z":1,"a":1.0,"m":[true,null,"x"],"n":{"b":2,"a":-0.5},"big":12345678901234567000.0})"_s);
}

TEST(JsonNode, StrictReadersRefuseOtherKinds)
{
    auto v = JsonNode_c::parse(uR"({"i":1,"d":1.5,"s":"t","n":null})"_s);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->optInt(u"i"_s), 1);
    // A null member and a missing one both answer nullopt, whereas a present value of another kind
    // throws. Nothing is converted: 1 is no double for optDouble and 1.5 is no int for optInt.
    EXPECT_EQ(v->optInt(u"n"_s), std::nullopt);
    EXPECT_EQ(v->optInt(u"missing"_s), std::nullopt);
    EXPECT_THROW(v->optInt(u"d"_s), JsonTypeError_c);
    EXPECT_THROW(v->optDouble(u"i"_s), JsonTypeError_c);
    EXPECT_THROW(v->optString(u"i"_s), JsonTypeError_c);
    EXPECT_THROW(v->optBool(u"s"_s), JsonTypeError_c);
}

TEST(JsonNode, RealsAreWrittenWithAFraction)
{
    const struct
    {
        double d;
        const char16_t *text;
    } cases[] = {
        {1.0, u"1.0"},       {0.85, u"0.85"},       {-2.0, u"-2.0"},      {1e21, u"1e+21"},
        {1e20, u"100000000000000000000.0"},          {1.5e-7, u"1.5e-7"},  {0.000001, u"0.000001"},
        {123.456, u"123.456"}, {0.0, u"0.0"},
    };
    // The table fixes where plain digits end: 1e20 is written out while 1e21 gets an exponent, and
    // 0.000001 is plain while 1.5e-7 is not. A whole value in plain form gets ".0"; the exponent
    // forms need none.
    for (const auto &c : cases)
        EXPECT_EQ(JsonNode_c::doubleToText(c.d), QString::fromUtf16(c.text)) << c.d;
    EXPECT_EQ(JsonNode_c::doubleToText(std::nan("")), u"NaN"_s);
}

TEST(JsonNode, EscapesOnlyWhatJsonNeeds)
{
    const QString s = u"a\"b\\c/d}\n\u0001é😀"_s;
    const QString text = JsonNode_c(s).toJsonText();
    EXPECT_EQ(text, u"\"a\\\"b\\\\c/d}\\n\\u0001é😀\""_s);
    auto back = JsonNode_c::parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toString(), s);
}

// Strings are read in runs between escapes: every mix of plain runs, escapes and the string's
// ends reads back the same text, and a control character inside a run is still refused.
TEST(JsonNode, StringsWithEscapesAnywhereReadBack)
{
    struct Case
    {
        const char16_t *json;
        const char16_t *text;
    };
    const Case cases[] = {
        {uR"("")", u""},
        {uR"("plain run")", u"plain run"},
        {uR"("\"lead")", u"\"lead"},
        {uR"("trail\n")", u"trail\n"},
        {uR"("a\\b\/c\u00e9d")", u"a\\b/céd"},
        {uR"("\t\t")", u"\t\t"},
        {uR"("歌 \ud83d\ude00 名")", u"歌 😀 名"},
    };
    for (const Case &c : cases) {
        const auto v = JsonNode_c::parse(QString::fromUtf16(c.json));
        ASSERT_TRUE(v) << QString::fromUtf16(c.json).toStdString();
        EXPECT_EQ(v->toString(), QString::fromUtf16(c.text)) << QString::fromUtf16(c.json).toStdString();
    }
    EXPECT_FALSE(JsonNode_c::parse(u"\"run\u0001run\""_s));
    // The text stops straight after a backslash, so the reader must check for the end before it
    // looks at the escaped character.
    EXPECT_FALSE(JsonNode_c::parse(u"\"a\\"_s));
}

TEST(JsonNode, MalformedInputIsRefused)
{
    const char16_t *bad[] = {u"", u"{", u"{\"a\":}", u"[1,]", u"{\"a\":1,}", u"01", u"1.", u"\"\\x\"",
                             u"tru", u"{\"a\" 1}", u"[1] 2", u"\"a\nb\""};
    for (const char16_t *b : bad) {
        // Declared inside the loop so that each input has to set its own message; one left from an
        // earlier input would hide a silent refusal.
        QString err;
        EXPECT_FALSE(JsonNode_c::parse(QString::fromUtf16(b), &err)) << QString::fromUtf16(b).toStdString();
        EXPECT_FALSE(err.isEmpty());
    }
}

TEST(JsonNode, DeepNestingIsRefusedNotCrashed)
{
    // The brackets are unclosed and would be refused anyway. The point is the depth of 100000: a
    // parser that called itself per bracket without a limit would run out of stack before it could
    // answer.
    const QString deep = QString(100000, u'[');
    EXPECT_FALSE(JsonNode_c::parse(deep));
}

TEST(JsonNode, RepeatedKeysKeepTheFirstPlaceAndTheLastValue)
{
    auto v = JsonNode_c::parse(uR"({"a":1,"b":2,"a":3,"c":4,"b":5})"_s);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->toJsonText(), uR"({"a":3,"b":5,"c":4})"_s);

    // Repeats on either side of the size where keys stop being scanned and get an index.
    for (const int keys : {15, 16, 17, 18, 40}) {
        QString t = u"{"_s;
        for (int k = 0; k < keys; ++k)
            t += u"\"k%1\":%1,"_s.arg(k);
        // With 15 keys the text holds k0 to k14, then k0 again as -1 and k14 again as -2. The
        // object must still have 15 members, with k14 last.
        t += u"\"k0\":-1,\"k%1\":-2}"_s.arg(keys - 1);
        const auto o = JsonNode_c::parse(t);
        ASSERT_TRUE(o) << keys;
        ASSERT_EQ(o->toObject().size(), keys);
        EXPECT_EQ(o->value(u"k0"_s).toJsonText(), u"-1"_s) << keys;
        EXPECT_EQ(o->toObject().last().first, u"k%1"_s.arg(keys - 1)) << keys;
        EXPECT_EQ(o->toObject().last().second.toJsonText(), u"-2"_s) << keys;
    }

    // Many keys, every one repeated: still one member per key, in first-seen order.
    QString text = u"{"_s;
    // Two rounds make 40000 members. Scanning the earlier keys for each would take about 400
    // million comparisons, which the key index avoids.
    const int n = 20000;
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < n; ++k)
            text += u"\"k%1\":%2,"_s.arg(k).arg(round);
    // Drops the comma after the last member, since a comma before the closing brace is refused.
    text.chop(1);
    text += u"}"_s;
    auto big = JsonNode_c::parse(text);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->toObject().size(), n);
    EXPECT_EQ(big->toObject().first().first, u"k0"_s);
    EXPECT_EQ(big->value(u"k19999"_s).toJsonText(), u"1"_s);
}
