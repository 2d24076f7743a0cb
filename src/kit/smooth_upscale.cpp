#include "kit/smooth_upscale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// For every output index: the two source indexes and the weight of the second (0..256).
struct Tap
{
    int a = 0;
    int b = 0;
    uint16_t w = 0;
};

std::vector<Tap> taps(int from, int to)
{
    std::vector<Tap> t(size_t(std::max(0, to)));
    const double step = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double f = std::clamp((i + 0.5) * step - 0.5, 0.0, double(from - 1));
        const int a = std::min(int(f), from - 1);
        t[size_t(i)] = {a, std::min(a + 1, from - 1), uint16_t(std::lround((f - a) * 256))};
    }
    return t;
}

// The taps of the last sizes asked on this thread: a region's many parts share them.
const std::vector<Tap> &cachedTaps(int from, int to, bool across)
{
    struct Cached
    {
        int from = -1;
        int to = -1;
        std::vector<Tap> taps;
    };
    thread_local Cached c[2];
    Cached &k = c[across ? 0 : 1];
    if (k.from != from || k.to != to) {
        k.taps = taps(from, to);
        k.from = from;
        k.to = to;
    }
    return k.taps;
}

// One output line between two widened source lines, weight `w` (1..255) on the second, byte by
// byte: the compiler vectorises it for the widest vectors the processor has (a version is built
// for each and picked at start).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default"), optimize("O3")))
#endif
void blendLine(const uint32_t *a32, const uint32_t *b32, uint32_t *out32, int count, uint32_t w)
{
    const auto *a = reinterpret_cast<const uint8_t *>(a32);
    const auto *b = reinterpret_cast<const uint8_t *>(b32);
    auto *out = reinterpret_cast<uint8_t *>(out32);
    const uint16_t wb = uint16_t(w), wa = uint16_t(256 - w);
    const int n = count * 4;
    for (int i = 0; i < n; ++i) {
        const uint16_t v = uint16_t(uint16_t(a[i] * wa) + uint16_t(b[i] * wb) + 128);
        out[i] = uint8_t(v >> 8);
    }
}

// The same blend with a weight for each byte (`w`: 0..256 on the second), vectorised as above.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default"), optimize("O3")))
#endif
void blendLineWeights(const uint32_t *a32, const uint32_t *b32, const uint16_t *w, uint32_t *out32, int count)
{
    const auto *a = reinterpret_cast<const uint8_t *>(a32);
    const auto *b = reinterpret_cast<const uint8_t *>(b32);
    auto *out = reinterpret_cast<uint8_t *>(out32);
    const int n = count * 4;
    for (int i = 0; i < n; ++i) {
        const uint16_t v = uint16_t(uint16_t(a[i] * uint16_t(256 - w[i])) + uint16_t(b[i] * w[i]) + 128);
        out[i] = uint8_t(v >> 8);
    }
}

} // namespace

void snvSmoothUpscale(const QImage &small, QImage &out)
{
    if (out.format() != QImage::Format_RGB32)
        out = QImage(out.size(), QImage::Format_RGB32);
    snvSmoothUpscaleArea(small, out.size(), out.rect(), out, QPoint(0, 0));
}

bool snvSmoothUpscaleArea(const QImage &small, QSize full, const QRect &area, QImage &out, QPoint to)
{
    return snvSmoothUpscaleRegion(small, full, QRegion(area), out, to - area.topLeft());
}

bool snvSmoothUpscaleRegion(const QImage &small, QSize full, const QRegion &region, QImage &out, QPoint offset)
{
    const QImage::Format f = out.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return false;
    const int sw = small.width(), sh = small.height(), dw = full.width(), dh = full.height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || out.isNull())
        return true;
    // What of the region lies in the enlarged picture and, moved by `offset`, in `out`.
    const QRect within = QRect(QPoint(0, 0), full).intersected(out.rect().translated(-offset));
    const QRect bounds = region.boundingRect().intersected(within);
    if (bounds.isEmpty())
        return true;
    const QImage src = small.format() == QImage::Format_RGB32 || small.format() == QImage::Format_ARGB32
                           ? small
                           : small.convertToFormat(QImage::Format_RGB32);
    const std::vector<Tap> &xs = cachedTaps(sw, dw, true);
    const std::vector<Tap> &ys = cachedTaps(sh, dh, false);
    const int w = bounds.width();
    // Across first, once for every part: the source lines the parts' lines fall between, at the
    // columns they span.
    const int firstLine = ys[size_t(bounds.top())].a;
    const int lastLine = ys[size_t(bounds.bottom())].b;
    std::vector<uint32_t> wide(size_t(lastLine - firstLine + 1) * size_t(w));
    // Each column's weight for each of its bytes, then per line its two source pixels side by side
    // and one vectorised blend of them.
    std::vector<uint16_t> weights(size_t(w) * 4);
    for (int x = 0; x < w; ++x)
        std::fill_n(weights.begin() + x * 4, 4, xs[size_t(bounds.left() + x)].w);
    std::vector<uint32_t> left(static_cast<size_t>(w)), right(static_cast<size_t>(w));
    for (int y = firstLine; y <= lastLine; ++y) {
        const auto *line = reinterpret_cast<const uint32_t *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const Tap &t = xs[size_t(bounds.left() + x)];
            left[size_t(x)] = line[t.a];
            right[size_t(x)] = line[t.b];
        }
        blendLineWeights(left.data(), right.data(), weights.data(), wide.data() + size_t(y - firstLine) * size_t(w), w);
    }
    // Then down: each output line of each part between two of those.
    for (const QRect &r : region) {
        const QRect part = r.intersected(within);
        if (part.isEmpty())
            continue;
        const size_t column = size_t(part.left() - bounds.left());
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const Tap &t = ys[size_t(y)];
            const uint32_t *a = wide.data() + size_t(t.a - firstLine) * size_t(w) + column;
            const uint32_t *b = wide.data() + size_t(t.b - firstLine) * size_t(w) + column;
            auto *line = reinterpret_cast<uint32_t *>(out.scanLine(y + offset.y())) + part.left() + offset.x();
            if (t.w == 0) {
                std::copy(a, a + part.width(), line);
                continue;
            }
            blendLine(a, b, line, part.width(), t.w);
        }
    }
    return true;
}
