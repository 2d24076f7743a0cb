/*
 * Checks the mapping between integer weather codes and the kinds, in single values, in lists and
 * in the JSON text of a row. The offered and default lists are compared as codes or kinds, so
 * their order is held as well as their content.
 */
#include "kit/weather_kind.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(WeatherKind, CodesRoundTripAndUnknownCodesAreDropped)
{
    const QList<qint64> codes{10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 30, 31, 32};
    EXPECT_EQ(WeatherKind_c::toCodes(WeatherKind_c::all()), codes);
    for (qint64 c : codes) {
        const auto k = WeatherKind_c::toEnum(c);
        ASSERT_TRUE(k) << c;
        EXPECT_EQ(WeatherKind_c::toCode(*k), c);
    }
    for (qint64 bad : {0, 9, 16, 19, 26, 29, 33, -11, 110})
        EXPECT_EQ(WeatherKind_c::toEnum(bad), std::nullopt) << bad;
    // 99 stands for no kind, so it is left out while 11 and 22 keep their order.
    EXPECT_EQ(WeatherKind_c::fromCodes({11, 99, 22}), (QList<WeatherKind_e>{WeatherKind_e::middleSnow, WeatherKind_e::lightRainy}));
}

TEST(WeatherKind, RowTextsAndOfferedLists)
{
    EXPECT_EQ(WeatherKind_c::toJsonStr({WeatherKind_e::middleSnow, WeatherKind_e::lightRainy}), u"[11,22]"_s);
    EXPECT_EQ(WeatherKind_c::fromJsonStr(u"[24, 7, 31]"_s), (QList<WeatherKind_e>{WeatherKind_e::thunder, WeatherKind_e::foggy}));
    // Text that is not whole JSON gives nullopt, unlike the unknown 7 above, which only loses its
    // own entry.
    EXPECT_EQ(WeatherKind_c::fromJsonStr(u"[1,"_s), std::nullopt);
    EXPECT_EQ(WeatherKind_c::toCodes(WeatherKind_c::lightOffered()), (QList<qint64>{10, 11, 12, 20, 22, 23, 13, 14, 24}));
    EXPECT_EQ(WeatherKind_c::toCodes(WeatherKind_c::nightOffered()), (QList<qint64>{21, 20, 22, 23, 10, 11, 12, 24}));
    EXPECT_EQ(WeatherKind_c::lightDefault(), QList<WeatherKind_e>{WeatherKind_e::middleSnow});
    EXPECT_EQ(WeatherKind_c::nightDefault(), QList<WeatherKind_e>{WeatherKind_e::lightRainy});
}
