/*
 * Checks text measuring through the returned size: zero for an empty text, wider for a longer text
 * or a larger scale. The scale is static state shared by the tests, so those that change it hold a
 * guard.
 */
#include "kit/measure/vistra_util.h"
#include "kit/text_style.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
// The destructor does the reset, so it also runs when a test returns early.
struct ScaleGuard
{
    ~ScaleGuard() { VistraUtilzq_c::setTextScale(1.0); }
};
} // namespace

TEST(VistraUtil, EmptyTextHasNoSize)
{
    const QSizeF size = VistraUtilzq_c::countTextWidgetSize(QString(), MyTextStyle::plain(40));
    EXPECT_EQ(size.width(), 0);
    EXPECT_EQ(size.height(), 0);
}

TEST(VistraUtil, MeasuresOneLineAndGrowsWithTextAndScale)
{
    ScaleGuard guard;
    const MyTextStyle style = MyTextStyle::plain(40);
    const QSizeF one = VistraUtilzq_c::countTextWidgetSize(QStringLiteral("歌词"), style);
    const QSizeF two = VistraUtilzq_c::countTextWidgetSize(QStringLiteral("歌词歌词"), style);
    EXPECT_GT(one.width(), 0);
    EXPECT_GT(one.height(), 0);
    // Twice the characters ideally doubles the width; 1.5 leaves slack.
    EXPECT_GT(two.width(), one.width() * 1.5);
    EXPECT_DOUBLE_EQ(two.height(), one.height()); // one line, however long

    VistraUtilzq_c::setTextScale(2.0);
    const QSizeF scaled = VistraUtilzq_c::countTextWidgetSize(QStringLiteral("歌词"), style);
    EXPECT_GT(scaled.width(), one.width() * 1.5);
}

TEST(VistraUtil, BadScalesReadAsOne)
{
    ScaleGuard guard;
    // NaN and infinity would both slip past a plain "<= 0" check.
    for (double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        VistraUtilzq_c::setTextScale(bad);
        EXPECT_EQ(VistraUtilzq_c::textScale(), 1.0);
    }
}
