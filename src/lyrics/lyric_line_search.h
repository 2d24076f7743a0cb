#pragma once
// The current line of a lyric at a play position, by binary search over the timed lines.
//
//   LyricTimeIndex_c index(lyric.lrc);            // once per lyric
//   int i = index.find(t, offset, startIndex);    // every position update
//
// A line is current when it is the last line whose time is at or before t + offset; untimed lines
// (negative time) count as passed, so a translation written untimed becomes current with its line.

#include "lyrics/lyric_src_entity.h"

#include <QList>

#include <optional>
#include <vector>

class LyricTimeIndex_c
{
public:
    LyricTimeIndex_c() = default;
    explicit LyricTimeIndex_c(const QList<LyricSrcItemEntity_c> &lines);

    int lineCount() const { return m_count; }
    // The index of the current line at `t` seconds shifted by `offset`; -1 when t + offset is 0 or
    // less, or before the first timed line (searched from `startIndex` when given and not negative).
    int find(double t, double offset, std::optional<int> startIndex = std::nullopt) const;

    // The same on lines without a kept index (builds one: for one-off questions).
    static int findItemByTime(const QList<LyricSrcItemEntity_c> &lines, double t, double offset,
                              std::optional<int> startIndex = std::nullopt);

private:
    struct Timed
    {
        double time;
        int index;
    };
    std::vector<Timed> m_timed; // timed lines in line order (their times ascend)
    int m_count = 0;
};
