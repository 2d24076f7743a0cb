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

// (a * (256 - w) + b * w + 128) / 256 for each byte of two pixels, two bytes at a time in the
// 16-bit halves of a word: no sum leaves its half.
inline uint32_t blendPixel(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t v = 256 - w;
    const uint32_t rb = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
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

} // namespace

void snvSmoothUpscale(const QImage &small, QImage &out)
{
    if (out.format() != QImage::Format_RGB32)
        out = QImage(out.size(), QImage::Format_RGB32);
    const int sw = small.width(), sh = small.height(), dw = out.width(), dh = out.height();
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const QImage src = small.format() == QImage::Format_RGB32 || small.format() == QImage::Format_ARGB32
                           ? small
                           : small.convertToFormat(QImage::Format_RGB32);
    const std::vector<Tap> xs = taps(sw, dw), ys = taps(sh, dh);
    // Across first: every source line at the output's width.
    std::vector<uint32_t> wide(size_t(sh) * size_t(dw));
    for (int y = 0; y < sh; ++y) {
        const auto *line = reinterpret_cast<const uint32_t *>(src.constScanLine(y));
        uint32_t *row = wide.data() + size_t(y) * size_t(dw);
        for (int x = 0; x < dw; ++x) {
            const Tap &t = xs[size_t(x)];
            row[x] = blendPixel(line[t.a], line[t.b], t.w);
        }
    }
    // Then down: each output line between two of those.
    for (int y = 0; y < dh; ++y) {
        const Tap &t = ys[size_t(y)];
        const uint32_t *a = wide.data() + size_t(t.a) * size_t(dw);
        const uint32_t *b = wide.data() + size_t(t.b) * size_t(dw);
        auto *line = reinterpret_cast<uint32_t *>(out.scanLine(y));
        if (t.w == 0) {
            std::copy(a, a + dw, line);
            continue;
        }
        blendLine(a, b, line, dw, t.w);
    }
}
