#include "lyrics/lyric_line_search.h"

#include <gtest/gtest.h>

namespace {

QList<LyricSrcItemEntity_c> searchLines(std::initializer_list<double> times)
{
    QList<LyricSrcItemEntity_c> l;
    for (double t : times)
        l.append(LyricSrcItemEntity_c(QStringLiteral("x"), t));
    return l;
}

struct SearchCase
{
    std::initializer_list<double> times;
    double t;
    double offset;
    std::optional<int> start;
    int want;
};

} // namespace

TEST(LyricLineSearch, FindsTheLastLineAtOrBeforeThePosition)
{
    const SearchCase cases[] = {
        {{1.0, 2.0, 3.0}, 2.5, 0, std::nullopt, 1},
        {{1.0, 2.0, 3.0}, 0.0, 0, std::nullopt, -1},
        {{1.0, 2.0, 3.0}, 0.5, 0, std::nullopt, -1},
        {{1.0, 2.0, 3.0}, 10.0, 0, std::nullopt, 2},
        {{1.0, 2.0, 3.0}, 2.0, 0, std::nullopt, 1},  // at a line's time the line is current
        {{1.0, -1.0, 2.0}, 1.5, 0, std::nullopt, 1}, // an untimed line counts as passed
        {{-1.0, -1.0}, 1.0, 0, std::nullopt, 1},     // nothing timed: all passed
        {{1.0, 2.0, 3.0}, 1.0, 1.5, std::nullopt, 1}, // offset added to the position
        {{1.0, 2.0, 3.0}, 1.0, -1.0, std::nullopt, -1}, // t + offset of 0 or less
        {{1.0, 3.0, 5.0}, 3.5, 0, 1, 1},             // search from a start index
        {{1.0, 3.0, 5.0}, 0.5, 0, 2, 1},             // start line itself later: start - 1
        {{1.0, 2.0, 2.0, 3.0}, 2.0, 0, std::nullopt, 2}, // equal times: the last of them
    };
    for (const SearchCase &c : cases) {
        const QList<LyricSrcItemEntity_c> lines = searchLines(c.times);
        EXPECT_EQ(LyricTimeIndex_c::findItemByTime(lines, c.t, c.offset, c.start), c.want)
            << "t=" << c.t << " offset=" << c.offset;
    }
}

TEST(LyricLineSearch, EmptyLyricAndLinesOutOfOrderAnswerLikeAWalk)
{
    EXPECT_EQ(LyricTimeIndex_c::findItemByTime({}, 5.0, 0), -1);
    // A walk stops at the first later line (3.0), even though 2.0 comes after it.
    const QList<LyricSrcItemEntity_c> lines = searchLines({1.0, 3.0, 2.0, 4.0});
    EXPECT_EQ(LyricTimeIndex_c::findItemByTime(lines, 2.5, 0), 0);
    EXPECT_EQ(LyricTimeIndex_c::findItemByTime(lines, 3.5, 0), 2);
}

TEST(LyricLineSearch, KeptIndexAnswersEveryPositionOfALongLyric)
{
    QList<LyricSrcItemEntity_c> lines;
    for (int i = 0; i < 2000; ++i)
        lines.append(LyricSrcItemEntity_c(QStringLiteral("l"), 1.0 + i * 0.5));
    const LyricTimeIndex_c index(lines);
    for (int i = 0; i < 2000; i += 37) {
        EXPECT_EQ(index.find(1.0 + i * 0.5 + 0.25, 0), i);
        EXPECT_EQ(index.find(1.0 + i * 0.5 + 0.25, 0, i), i);
    }
    EXPECT_EQ(index.find(0.5, 0), -1);
}
