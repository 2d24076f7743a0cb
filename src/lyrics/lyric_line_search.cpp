#include "lyrics/lyric_line_search.h"

#include <algorithm>

LyricTimeIndex_c::LyricTimeIndex_c(const QList<LyricSrcItemEntity_c> &lines) : m_count(int(lines.size()))
{
    m_timed.reserve(size_t(lines.size()));
    double last = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const double t = lines[i].time;
        if (t < 0)
            continue;
        // Lines out of time order stop the walk at the first later line: keep the running maximum,
        // so the search answers what a walk from the start answers.
        last = std::max(last, t);
        m_timed.push_back({last, i});
    }
}

int LyricTimeIndex_c::find(double t, double offset, std::optional<int> startIndex) const
{
    const double a = t + offset;
    if (!(a > 0) || m_count == 0)
        return -1;
    const int start = startIndex && *startIndex >= 0 ? *startIndex : 0;
    if (start >= m_count)
        return m_count - 1;
    // The first timed line at or after `start`.
    auto from = std::lower_bound(m_timed.begin(), m_timed.end(), start,
                                 [](const Timed &e, int idx) { return e.index < idx; });
    // The first of those that is later than a.
    auto later = std::upper_bound(from, m_timed.end(), a, [](double v, const Timed &e) { return v < e.time; });
    if (later == m_timed.end())
        return m_count - 1;
    return later->index - 1;
}

int LyricTimeIndex_c::findItemByTime(const QList<LyricSrcItemEntity_c> &lines, double t, double offset,
                                     std::optional<int> startIndex)
{
    return LyricTimeIndex_c(lines).find(t, offset, startIndex);
}
