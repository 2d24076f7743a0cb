#include "kit/smooth_upscale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: the bytes widened to 16 bits, weighted, summed and narrowed.
        const __m128i wa = _mm_set1_epi16(short(256 - t.w)), wb = _mm_set1_epi16(short(t.w));
        const __m128i half = _mm_set1_epi16(128), zero = _mm_setzero_si128();
        for (; x + 4 <= dw; x += 4) {
            const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + x));
            const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + x));
            const __m128i lo = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb)),
                              half),
                8);
            const __m128i hi = _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                            _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb)),
                              half),
                8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(line + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < dw; ++x)
            line[x] = blendPixel(a[x], b[x], t.w);
    }
}
