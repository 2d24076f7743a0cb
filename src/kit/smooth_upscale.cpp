#include "kit/smooth_upscale.h"

#include "kit/cpu_avx2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SNV_UPSCALE_AVX2 1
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

// Eight output columns whose source pixels lie within eight from `base`: where in those eight
// each column's two source pixels are.
struct ColumnGroup
{
    int column = 0; // the first of the eight (from the bounds' left)
    int base = 0;
    alignas(32) int32_t a[8];
    alignas(32) int32_t b[8];
};

// The groups of eight of `count` columns from `first` that can be read as one load of eight
// source pixels (an enlargement reads at most two new source pixels every eight columns); the
// columns of no group are left to one by one.
std::vector<ColumnGroup> columnGroups(const std::vector<Tap> &xs, int first, int count, int sourceWidth)
{
    std::vector<ColumnGroup> groups;
    if (sourceWidth < 8)
        return groups;
    for (int c = 0; c + 8 <= count; c += 8) {
        ColumnGroup g;
        g.column = c;
        g.base = std::min(xs[size_t(first + c)].a, sourceWidth - 8);
        bool fits = true;
        for (int k = 0; k < 8 && fits; ++k) {
            const Tap &t = xs[size_t(first + c + k)];
            g.a[k] = t.a - g.base;
            g.b[k] = t.b - g.base;
            fits = g.a[k] >= 0 && g.a[k] < 8 && g.b[k] >= 0 && g.b[k] < 8;
        }
        if (fits)
            groups.push_back(g);
    }
    return groups;
}

// Each column's two source pixels on one source line, one by one over [from, to).
void columnPairsFrom(const uint32_t *line, const std::vector<Tap> &xs, int first, int from, int to, uint32_t *left,
                     uint32_t *right)
{
    for (int x = from; x < to; ++x) {
        const Tap &t = xs[size_t(first + x)];
        left[x] = line[t.a];
        right[x] = line[t.b];
    }
}

#ifdef SNV_UPSCALE_AVX2
// The same pixels, the groups' columns eight at a time by one load and two permutes.
__attribute__((target("avx2"))) void columnPairsAvx2(const uint32_t *line, const std::vector<Tap> &xs, int first,
                                                     int count, const std::vector<ColumnGroup> &groups,
                                                     uint32_t *left, uint32_t *right)
{
    int done = 0;
    for (const ColumnGroup &g : groups) {
        columnPairsFrom(line, xs, first, done, g.column, left, right);
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(line + g.base));
        const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i *>(g.a));
        const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i *>(g.b));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(left + g.column), _mm256_permutevar8x32_epi32(pixels, a));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(right + g.column), _mm256_permutevar8x32_epi32(pixels, b));
        done = g.column + 8;
    }
    columnPairsFrom(line, xs, first, done, count, left, right);
}

#endif

// `kept` grown to at least `n` items (never shrunk): its memory.
template <typename T>
T *scratch(std::vector<T> &kept, size_t n)
{
    if (kept.size() < n)
        kept.resize(n);
    return kept.data();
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
    // The passes' buffers are this thread's, kept from call to call (each is written before it
    // is read): a frame's enlargement neither allocates nor clears them again.
    thread_local std::vector<uint32_t> wideKept, leftKept, rightKept;
    thread_local std::vector<uint16_t> weightsKept;
    uint32_t *wide = scratch(wideKept, size_t(lastLine - firstLine + 1) * size_t(w));
    // Each column's weight for each of its bytes, then per line its two source pixels side by side
    // and one vectorised blend of them.
    uint16_t *weights = scratch(weightsKept, size_t(w) * 4);
    for (int x = 0; x < w; ++x)
        std::fill_n(weights + x * 4, 4, xs[size_t(bounds.left() + x)].w);
    uint32_t *left = scratch(leftKept, size_t(w)), *right = scratch(rightKept, size_t(w));
#ifdef SNV_UPSCALE_AVX2
    const std::vector<ColumnGroup> groups = snvHasAvx2() ? columnGroups(xs, bounds.left(), w, sw) : std::vector<ColumnGroup>();
#endif
    for (int y = firstLine; y <= lastLine; ++y) {
        const auto *line = reinterpret_cast<const uint32_t *>(src.constScanLine(y));
#ifdef SNV_UPSCALE_AVX2
        if (!groups.empty())
            columnPairsAvx2(line, xs, bounds.left(), w, groups, left, right);
        else
#endif
            columnPairsFrom(line, xs, bounds.left(), 0, w, left, right);
        blendLineWeights(left, right, weights, wide + size_t(y - firstLine) * size_t(w), w);
    }
    // Then down: each output line of each part between two of those.
    for (const QRect &r : region) {
        const QRect part = r.intersected(within);
        if (part.isEmpty())
            continue;
        const size_t column = size_t(part.left() - bounds.left());
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const Tap &t = ys[size_t(y)];
            const uint32_t *a = wide + size_t(t.a - firstLine) * size_t(w) + column;
            const uint32_t *b = wide + size_t(t.b - firstLine) * size_t(w) + column;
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
