#include "kit/row_fade.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

// The painter's x * a / 255 on each channel of a premultiplied pixel.
inline uint32_t scalePixel(uint32_t x, uint32_t a)
{
    uint32_t t = (x & 0x00FF00FFu) * a;
    t = ((t + ((t >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    x = ((x >> 8) & 0x00FF00FFu) * a;
    x = (x + ((x >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return x | t;
}

// One line scaled by `a`; a clear pixel stays clear. Without branches the compiler vectorises it
// for the widest vectors the processor has (a version is built for each and picked at start).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default"), optimize("O3")))
#endif
void scaleLine(uint32_t *line, int count, uint32_t a)
{
    for (int x = 0; x < count; ++x)
        line[x] = scalePixel(line[x], a);
}

} // namespace

SnvRowFade_c::SnvRowFade_c(int lines, int from, int to) : m_from(from), m_to(to)
{
    if (lines <= 0)
        return;
    // The painter's own fill over one opaque column gives each line's alpha.
    QImage column(1, lines, QImage::Format_ARGB32_Premultiplied);
    column.fill(Qt::white);
    {
        QPainter p(&column);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient g(0, 0, 0, lines);
        g.setColorAt(0, QColor(0, 0, 0, from));
        g.setColorAt(1, QColor(0, 0, 0, to));
        p.fillRect(QRectF(0, 0, 1, lines), g);
    }
    m_alpha.resize(size_t(lines));
    for (int y = 0; y < lines; ++y)
        m_alpha[size_t(y)] = uint8_t(qAlpha(reinterpret_cast<const QRgb *>(column.constScanLine(y))[0]));
}

void SnvRowFade_c::apply(QImage &layer) const
{
    const int h = std::min(layer.height(), lines()), w = layer.width();
    for (int y = 0; y < h; ++y) {
        const uint32_t a = m_alpha[size_t(y)];
        if (a == 255)
            continue;
        auto *line = reinterpret_cast<uint32_t *>(layer.scanLine(y));
        if (a == 0) {
            std::fill(line, line + w, 0u);
            continue;
        }
        scaleLine(line, w, a);
    }
}
