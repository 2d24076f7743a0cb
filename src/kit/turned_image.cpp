#include "kit/turned_image.h"

#include "kit/cpu_avx2.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SNV_TURN_AVX2 1
#endif

namespace {

// Where a span starts in the padded picture (16.16 fixed point) and its step per pixel.
struct TurnStep
{
    int32_t u = 0;
    int32_t v = 0;
    int32_t du = 0;
    int32_t dv = 0;
};

// The padded picture: pixels, its line length in pixels and the largest start of a 2 x 2 sample;
// `ahead`: how far in the picture the same pixel of a line some lines further down lies.
struct TurnPixels
{
    const uint32_t *bits = nullptr;
    int stride = 0;
    int32_t maxU = 0;
    int32_t maxV = 0;
    int ahead = 0;
};

// Output lines between a read of the picture and the line it is read early for.
constexpr int turnReadAhead = 8;

// (a * (256 - w) + b * w + 128) / 256 per channel.
inline uint32_t mixPixel(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t iw = 256 - w;
    const uint32_t rb = ((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// Premultiplied `s` over `d`.
inline uint32_t overPixel(uint32_t s, uint32_t d)
{
    const uint32_t ia = 255 - (s >> 24);
    if (ia == 0)
        return s;
    // Each channel t = d * (255 - a) + 128, then (t + t / 256) / 256.
    uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return s + (rb | ag);
}

void turnSpanPlain(const TurnPixels &px, uint32_t *dst, int n, TurnStep m)
{
    for (int i = 0; i < n; ++i) {
        const int32_t u = std::clamp(m.u, 0, px.maxU), v = std::clamp(m.v, 0, px.maxV);
        const uint32_t *p = px.bits + (v >> 16) * px.stride + (u >> 16);
        const uint32_t wx = (uint32_t(u) >> 8) & 0xFF, wy = (uint32_t(v) >> 8) & 0xFF;
        const uint32_t s = mixPixel(mixPixel(p[0], p[px.stride], wy), mixPixel(p[1], p[px.stride + 1], wy), wx);
        dst[i] = overPixel(s, dst[i]);
        m.u += m.du;
        m.v += m.dv;
    }
}

#ifdef SNV_TURN_AVX2
// (a * (256 - w) + b * w + 128) / 256 on each 16-bit word holding a channel (`iw`: 256 - w).
__attribute__((target("avx2"))) inline __m256i mixChannels(__m256i a, __m256i b, __m256i w, __m256i iw)
{
    const __m256i s = _mm256_add_epi16(_mm256_mullo_epi16(a, iw), _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_set1_epi32(0x00800080)), 8);
}

// Alpha and green of each pixel as the low bytes of its lane's two words.
__attribute__((target("avx2"))) inline __m256i highChannels(__m256i p)
{
    return _mm256_and_si256(_mm256_srli_epi32(p, 8), _mm256_set1_epi32(0x00FF00FF));
}

// Both neighbours on one line of pixels a, b (first 128-bit lane) and c, d (second), each pair one
// 64-bit load.
__attribute__((target("avx2"))) inline __m256i pairsOf(const uint32_t *line, int a, int b, int c, int d)
{
    const auto at = [line](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(line + k)); };
    return _mm256_set_m128i(_mm_unpacklo_epi64(at(c), at(d)), _mm_unpacklo_epi64(at(a), at(b)));
}

// The even (left neighbours) or odd (right) 32-bit words of two vectors of pairs, per 128-bit lane
// two of `a` then two of `b`.
__attribute__((target("avx2"))) inline __m256i evenOf(__m256i a, __m256i b)
{
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88));
}

__attribute__((target("avx2"))) inline __m256i oddOf(__m256i a, __m256i b)
{
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
}

// Eight pixels a step, the same arithmetic as turnSpanPlain (the same bytes). Each pixel's two
// neighbours on a line are one 64-bit load; split into left and right neighbours the pixels come
// in the order 0 1 4 5 2 3 6 7, which the steps follow and one permute at the end undoes. The
// channels are mixed as two 16-bit words a 32-bit lane: red and blue, then alpha and green.
__attribute__((target("avx2"))) void turnSpanAvx2(const TurnPixels &px, uint32_t *dst, int n, TurnStep m)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i maxU = _mm256_set1_epi32(px.maxU), maxV = _mm256_set1_epi32(px.maxV);
    const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(m.u), _mm256_mullo_epi32(order, _mm256_set1_epi32(m.du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(m.v), _mm256_mullo_epi32(order, _mm256_set1_epi32(m.dv)));
    const __m256i du8 = _mm256_set1_epi32(int32_t(uint32_t(m.du) * 8)), dv8 = _mm256_set1_epi32(int32_t(uint32_t(m.dv) * 8));
    const __m256i stride = _mm256_set1_epi32(px.stride);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i channels = _mm256_set1_epi32(0x00FF00FF);
    const __m256i w256 = _mm256_set1_epi32(0x01000100);
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    const uint32_t *below = px.bits + px.stride;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i uc = _mm256_min_epi32(_mm256_max_epi32(u, zero), maxU);
        const __m256i vc = _mm256_min_epi32(_mm256_max_epi32(v, zero), maxV);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vc, 16), stride), _mm256_srai_epi32(uc, 16));
        alignas(32) int32_t ix[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(ix), at);
        // Pixels 0 1 | 2 3 and 4 5 | 6 7 (ix holds them in the order 0 1 4 5 2 3 6 7).
        // A turned walk through the picture leaves the processor's own prefetching behind: ask
        // now for what the line some lines below reads (that line's reads here would miss).
        for (int k = 0; k < 8; ++k)
            _mm_prefetch(reinterpret_cast<const char *>(uintptr_t(px.bits) + 4 * uintptr_t(intptr_t(ix[k]) + px.ahead)),
                         _MM_HINT_T0);
        const __m256i topA = pairsOf(px.bits, ix[0], ix[1], ix[4], ix[5]), topB = pairsOf(px.bits, ix[2], ix[3], ix[6], ix[7]);
        const __m256i botA = pairsOf(below, ix[0], ix[1], ix[4], ix[5]), botB = pairsOf(below, ix[2], ix[3], ix[6], ix[7]);
        const __m256i tl = evenOf(topA, topB), tr = oddOf(topA, topB), bl = evenOf(botA, botB), br = oddOf(botA, botB);
        // Each weight in both words of its lane, and 256 less it.
        __m256i wy = _mm256_and_si256(_mm256_srli_epi32(vc, 8), byte);
        __m256i wx = _mm256_and_si256(_mm256_srli_epi32(uc, 8), byte);
        wy = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
        wx = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
        const __m256i iwy = _mm256_sub_epi16(w256, wy), iwx = _mm256_sub_epi16(w256, wx);
        const __m256i sRb =
            mixChannels(mixChannels(_mm256_and_si256(tl, channels), _mm256_and_si256(bl, channels), wy, iwy),
                        mixChannels(_mm256_and_si256(tr, channels), _mm256_and_si256(br, channels), wy, iwy), wx, iwx);
        const __m256i sAg = mixChannels(mixChannels(highChannels(tl), highChannels(bl), wy, iwy),
                                        mixChannels(highChannels(tr), highChannels(br), wy, iwy), wx, iwx);
        const __m256i s = _mm256_permutevar8x32_epi32(_mm256_or_si256(sRb, _mm256_slli_epi32(sAg, 8)), order);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), s);
        } else {
            // Not all opaque: over what is there.
            alignas(32) uint32_t mixed[8];
            _mm256_store_si256(reinterpret_cast<__m256i *>(mixed), s);
            for (int k = 0; k < 8; ++k)
                dst[i + k] = overPixel(mixed[k], dst[i + k]);
        }
        u = _mm256_add_epi32(u, du8);
        v = _mm256_add_epi32(v, dv8);
    }
    m.u = int32_t(uint32_t(m.u) + uint32_t(m.du) * uint32_t(i));
    m.v = int32_t(uint32_t(m.v) + uint32_t(m.dv) * uint32_t(i));
    turnSpanPlain(px, dst + i, n - i, m);
}
#endif

using TurnSpan = void (*)(const TurnPixels &, uint32_t *, int, TurnStep);

TurnSpan pickSpan()
{
#ifdef SNV_TURN_AVX2
    if (snvHasAvx2())
        return turnSpanAvx2;
#endif
    return turnSpanPlain;
}

} // namespace

SnvTurnSource_c::SnvTurnSource_c(const QImage &picture) : m_size(picture.size())
{
    if (picture.isNull())
        return;
    m_padded = QImage(picture.size() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    m_padded.fill(Qt::transparent);
    QPainter p(&m_padded);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QImage plain = picture;
    plain.setDevicePixelRatio(1);
    p.drawImage(1, 1, plain);
}

bool SnvTurnSource_c::draw(double degrees, QPointF centre, double radius, const QRegion &area, QImage &out) const
{
    const QImage::Format f = out.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (isNull() || radius <= 0)
        return true;
    static const TurnSpan span = pickSpan();
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    TurnPixels px;
    px.bits = reinterpret_cast<const uint32_t *>(m_padded.constBits());
    px.stride = int(m_padded.bytesPerLine() / 4);
    px.maxU = m_size.width() << 16;
    px.maxV = m_size.height() << 16;
    // A pixel some lines down lies that many turned steps across and down in the picture.
    px.ahead = int(std::lround(c * turnReadAhead)) * px.stride + int(std::lround(s * turnReadAhead));
    const double half = 65536.0;
    const int32_t du = int32_t(std::lround(c * half)), dv = int32_t(std::lround(-s * half));
    const QRect disc = QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius).toAlignedRect();
    for (const QRect &rect : area) {
        const QRect r = rect.intersected(out.rect()).intersected(disc);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const double dy = y + 0.5 - centre.y();
            if (std::abs(dy) >= radius)
                continue;
            // The pixels whose centres lie in the disc on this line.
            const double chord = std::sqrt(radius * radius - dy * dy);
            const int x0 = std::max(r.left(), int(std::ceil(centre.x() - chord - 0.5)));
            const int x1 = std::min(r.right(), int(std::floor(centre.x() + chord - 0.5)));
            if (x1 < x0)
                continue;
            const double dx = x0 + 0.5 - centre.x();
            // The inverse turn of the pixel centre, less half a pixel, in the padded picture.
            const double u = c * dx + s * dy + m_size.width() / 2.0 + 0.5;
            const double v = -s * dx + c * dy + m_size.height() / 2.0 + 0.5;
            TurnStep m;
            m.u = int32_t(std::lround(u * half));
            m.v = int32_t(std::lround(v * half));
            m.du = du;
            m.dv = dv;
            span(px, reinterpret_cast<uint32_t *>(out.scanLine(y)) + x0, x1 - x0 + 1, m);
        }
    }
    return true;
}
