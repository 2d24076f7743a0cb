#include "kit/turned_image.h"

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

// The padded picture: pixels, its line length in pixels and the largest start of a 2 x 2 sample.
struct TurnPixels
{
    const uint32_t *bits = nullptr;
    int stride = 0;
    int32_t maxU = 0;
    int32_t maxV = 0;
};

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
// (a * (256 - w) + b * w + 128) / 256 per 16-bit word.
__attribute__((target("avx2"))) inline __m256i mixWords(__m256i a, __m256i b, __m256i w)
{
    const __m256i s =
        _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), w)), _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_set1_epi16(128)), 8);
}

// Four pixels a step, the same arithmetic as turnSpanPlain (the same bytes).
__attribute__((target("avx2"))) void turnSpanAvx2(const TurnPixels &px, uint32_t *dst, int n, TurnStep m)
{
    const __m128i zero4 = _mm_setzero_si128();
    const __m128i maxU = _mm_set1_epi32(px.maxU), maxV = _mm_set1_epi32(px.maxV);
    const __m128i lanes = _mm_set_epi32(3, 2, 1, 0);
    __m128i u = _mm_add_epi32(_mm_set1_epi32(m.u), _mm_mullo_epi32(lanes, _mm_set1_epi32(m.du)));
    __m128i v = _mm_add_epi32(_mm_set1_epi32(m.v), _mm_mullo_epi32(lanes, _mm_set1_epi32(m.dv)));
    const __m128i du4 = _mm_set1_epi32(int32_t(uint32_t(m.du) * 4)), dv4 = _mm_set1_epi32(int32_t(uint32_t(m.dv) * 4));
    const __m128i stride = _mm_set1_epi32(px.stride);
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c256 = _mm256_set1_epi16(256);
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i half = _mm256_set1_epi16(128);
    // The low word of each 64-bit lane spread over a 128-bit lane: its first (lo) or second (hi)
    // 64-bit lane.
    const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
                                              1, 0, 1, 0, 1, 0, 1);
    const __m256i spreadHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8, 9, 8,
                                              9, 8, 9, 8, 9, 8, 9);
    const __m256i alphaWords = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                                                7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i uc = _mm_min_epi32(_mm_max_epi32(u, zero4), maxU);
        const __m128i vc = _mm_min_epi32(_mm_max_epi32(v, zero4), maxV);
        const __m128i at = _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(vc, 16), stride), _mm_srai_epi32(uc, 16));
        alignas(16) int32_t ix[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(ix), at);
        // Each pixel's two neighbours on its line and on the next, as one 64-bit load each.
        const auto pair = [&](int k, int down) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(px.bits + ix[k] + down));
        };
        const __m256i top = _mm256_set_m128i(_mm_unpacklo_epi64(pair(2, 0), pair(3, 0)),
                                             _mm_unpacklo_epi64(pair(0, 0), pair(1, 0)));
        const __m256i bottom = _mm256_set_m128i(_mm_unpacklo_epi64(pair(2, px.stride), pair(3, px.stride)),
                                                _mm_unpacklo_epi64(pair(0, px.stride), pair(1, px.stride)));
        const __m256i wy = _mm256_cvtepu32_epi64(_mm_and_si128(_mm_srli_epi32(vc, 8), byte));
        const __m256i wx = _mm256_cvtepu32_epi64(_mm_and_si128(_mm_srli_epi32(uc, 8), byte));
        // Down first: lo holds pixels 0 and 2 (left and right neighbour), hi pixels 1 and 3.
        __m256i lo = mixWords(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero),
                              _mm256_shuffle_epi8(wy, spreadLo));
        __m256i hi = mixWords(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero),
                              _mm256_shuffle_epi8(wy, spreadHi));
        // Then across: (256 - wx) on the left neighbour's words, wx on the right one's.
        const __m256i wxLo = _mm256_shuffle_epi8(wx, spreadLo), wxHi = _mm256_shuffle_epi8(wx, spreadHi);
        lo = _mm256_mullo_epi16(lo, _mm256_blend_epi16(_mm256_sub_epi16(c256, wxLo), wxLo, 0xF0));
        hi = _mm256_mullo_epi16(hi, _mm256_blend_epi16(_mm256_sub_epi16(c256, wxHi), wxHi, 0xF0));
        lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, _mm256_shuffle_epi32(lo, 0x4E)), half), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, _mm256_shuffle_epi32(hi, 0x4E)), half), 8);
        __m128i s = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), pick));
        auto *out = reinterpret_cast<__m128i *>(dst + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) != 0xFFFF) {
            // Not all opaque: over what is there, d * (255 - a) / 255 + s.
            const __m256i d16 = _mm256_cvtepu8_epi16(_mm_loadu_si128(out));
            const __m256i s16 = _mm256_cvtepu8_epi16(s);
            __m256i x = _mm256_mullo_epi16(d16, _mm256_sub_epi16(c255, _mm256_shuffle_epi8(s16, alphaWords)));
            x = _mm256_add_epi16(x, half);
            x = _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8), s16);
            s = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(x, x), 0x08));
        }
        _mm_storeu_si128(out, s);
        u = _mm_add_epi32(u, du4);
        v = _mm_add_epi32(v, dv4);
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
    if (__builtin_cpu_supports("avx2"))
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
