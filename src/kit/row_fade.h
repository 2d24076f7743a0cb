#pragma once
// A layer faded line by line as the painter's DestinationIn fill of a vertical gradient fades it,
// byte for byte, at a fraction of its cost: each line's alpha is read once from the painter (a
// vertical gradient is one colour across a line), then each line is scaled in vectors, lines at
// full alpha are left as they are and lines at none cleared.

#include <QImage>

#include <cstdint>
#include <vector>

class SnvRowFade_c
{
public:
    SnvRowFade_c() = default;
    // The fade of a layer `lines` device lines high by the gradient from `from` alpha at its top
    // to `to` at its bottom.
    SnvRowFade_c(int lines, int from, int to);

    int lines() const { return int(m_alpha.size()); }
    bool fits(int lines, int from, int to) const { return lines == this->lines() && from == m_from && to == m_to; }
    // Fades `layer` (premultiplied ARGB32, `lines()` lines high).
    void apply(QImage &layer) const;

private:
    std::vector<uint8_t> m_alpha;
    int m_from = -1;
    int m_to = -1;
};
