/*
 * Runs tables of inputs through SnvCheckedNumber_c, which turns doubles, text and JSON values into
 * numbers and answers nullopt for what does not fit. Each table row pairs one input with the
 * result expected from each conversion, so a row shows where the exact, ranged and truncating
 * forms part. SCOPED_TRACE names the input when a row fails.
 */
#include "core/checked_number.h"

#include <QJsonValue>
#include <QString>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// NaN compares false with every bound, so a check that only rejects values below the minimum or
// above the maximum would let it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qint64 kLimit = SnvCheckedNumber_c::exactLimit;

struct CheckedCase
{
    double value;
    std::optional<qint64> exact;    // exactInt with the default range
    std::optional<qint64> exact0to6; // exactInt(value, 0, 6)
    // The fraction is dropped toward zero, so -3.5 gives -3 and not -4.
    std::optional<qint64> trunc;    // truncInt with the default range
};

TEST(CheckedNumber, ConversionsCheckBeforeTheyCast)
{
    const CheckedCase cases[] = {
        {kNaN, {}, {}, {}},
        {kInf, {}, {}, {}},
        {-kInf, {}, {}, {}},
        {1e20, {}, {}, {}},
        {-1e20, {}, {}, {}},
        {-1, -1, {}, -1},
        {3.5, {}, {}, 3},
        {-3.5, {}, {}, -3},
        {0.0, 0, 0, 0},
        {-0.0, 0, 0, 0},
        {6, 6, 6, 6},
        {7, 7, {}, 7},
        {double(kLimit), kLimit, {}, kLimit},
        {double(kLimit) * 2, {}, {}, {}},
        {double(std::numeric_limits<qint64>::max()), {}, {}, {}},
    };
    for (const CheckedCase &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SnvCheckedNumber_c::exactInt(c.value), c.exact);
        EXPECT_EQ(SnvCheckedNumber_c::exactInt(c.value, 0, 6), c.exact0to6);
        EXPECT_EQ(SnvCheckedNumber_c::truncInt(c.value), c.trunc);
    }
    // Bounds wider than the exact range are narrowed to it.
    EXPECT_EQ(SnvCheckedNumber_c::exactInt(1e18, 0, std::numeric_limits<qint64>::max()), std::nullopt);
    // The range applies to the truncated result: 2.9 lies above 2 but becomes 2 and passes, while
    // 3.0 stays 3 and fails.
    EXPECT_EQ(SnvCheckedNumber_c::truncInt(2.9, 0, 2), 2);
    EXPECT_EQ(SnvCheckedNumber_c::truncInt(3.0, 0, 2), std::nullopt);
}

struct CheckedTextCase
{
    QString text;
    std::optional<double> real;
    std::optional<qint64> integer;
    // Real notation is accepted too if the value is whole: 1e3 gives 1000, 3.5 is still refused.
    // The largest qint64 must come back digit for digit, which a detour through double would lose.
    std::optional<qint64> wholeReal; // parseInt(text, true)
};

TEST(CheckedNumber, TextParsing)
{
    const CheckedTextCase cases[] = {
        {u"42"_s, 42.0, 42, 42},
        {u" -1 "_s, -1.0, -1, -1},
        {u"3.5"_s, 3.5, {}, {}},
        {u"3.0"_s, 3.0, {}, 3},
        {u"1e20"_s, 1e20, {}, {}},
        {u"1e3"_s, 1000.0, {}, 1000},
        {u"nan"_s, {}, {}, {}},
        {u"inf"_s, {}, {}, {}},
        {u"-inf"_s, {}, {}, {}},
        {u"9223372036854775807"_s, 9223372036854775807.0, std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::max()},
        {u"9223372036854775808"_s, 9223372036854775808.0, {}, {}},
        {u""_s, {}, {}, {}},
        {u"12abc"_s, {}, {}, {}},
    };
    for (const CheckedTextCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SnvCheckedNumber_c::parseReal(c.text), c.real);
        EXPECT_EQ(SnvCheckedNumber_c::parseInt(c.text), c.integer);
        EXPECT_EQ(SnvCheckedNumber_c::parseInt(c.text, true), c.wholeReal);
    }
}

} // namespace

TEST(CheckedNumber, MillisecondsFromSecondsOfJson)
{
    // Seconds times 1000, from numbers or numeric text: 1.5 gives 1500. Negative values, booleans
    // and null give nullopt, and 1e300 is finite but its milliseconds exceed qint64.
    const std::pair<QJsonValue, std::optional<qint64>> cases[] = {
        {QJsonValue(200), 200000},
        {QJsonValue(1.5), 1500},
        {QJsonValue(u" 2.25 "_s), 2250},
        {QJsonValue(0), 0},
        {QJsonValue(-1), std::nullopt},
        {QJsonValue(u"abc"_s), std::nullopt},
        {QJsonValue(u"inf"_s), std::nullopt},
        {QJsonValue(1e300), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const auto &[value, ms] : cases) {
        SCOPED_TRACE(value.toVariant().toString().toStdString());
        EXPECT_EQ(SnvCheckedNumber_c::msFromSeconds(value), ms);
    }
}
