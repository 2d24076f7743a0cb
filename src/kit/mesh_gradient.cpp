/*
 * Draws three moving colour fields over a base colour, either with Qt's radial gradients or pixel
 * by pixel in drawSmooth. The frame class has drawSmooth fill a small image, redrawn when an input
 * changes, and enlarges it on demand: at() keeps a whole enlarged picture, while paint() enlarges
 * just the areas asked for. m_draws doubles as the frame number, by which the part kept between
 * partial repaints notices that its pixels are out of date.
 */
#include "kit/mesh_gradient.h"

#include "kit/cpu_avx2.h"
#include "kit/smooth_upscale.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

bool MyMeshTime_c::advance(qint64 nowMs)
{
    if (lastMs >= 0 && nowMs == lastMs)
        return false;
    // The first frame, or a clock that went back (set anew), starts the count.
    const bool moves = lastMs >= 0 && nowMs > lastMs;
    if (moves) {
        // Time is counted in 60ths of a second: 16 ms is 0.96 frames and adds 0.00096. After 200
        // ms, 12 frames, just 0.001 is added, so the picture does not jump after a pause.
        const double frames = double(nowMs - lastMs) * 60 / 1000;
        value += 0.001 * (frames > 10 ? 1.0 : frames);
    }
    // Stored even when the clock went back, so the next call counts from the new reading.
    lastMs = nowMs;
    return moves;
}

void MyMeshGradient_c::paint(QPainter &p, const QRectF &box, const Colors &colors,
                             const MyMeshGradientOptions_c &options, double time)
{
    p.fillRect(box, colors[0]);
    const double w = box.width(), h = box.height();
    const double radius = std::max(w, h) * 0.15 * options.size;
    const double reach = 0.38 * options.amplitude;
    // Three colour fields drift over the first on slow closed paths.
    for (int i = 1; i < 4; ++i) {
        // The factor i and the phase give the fields different speeds and starting points.
        // drawSmooth repeats these formulas with its origin at 0,0, so the two pictures agree only
        // while both are changed together.
        const double phase = i * 2.1;
        const QPointF c(box.left() + w * (0.5 + reach * std::sin(time * options.speed * 1.1 * i + phase)),
                        box.top() + h * (0.5 + reach * std::cos(time * options.speed * 0.7 * (i + 1) + phase * 1.3)));
        QRadialGradient g(c, radius);
        const QColor solid = colors[i];
        QColor clear = solid;
        // The same colour at zero alpha, so that the field fades out without shifting towards
        // another hue.
        clear.setAlpha(0);
        g.setColorAt(0.0, solid);
        g.setColorAt(1.0, clear);
        p.fillRect(box, g);
    }
}

namespace {

// A colour field of the mesh: its centre (pixels) and colour.
struct MeshField
{
    float cx, cy, r, g, b;
};

// One line of the smooth mesh at pixel row `y`, from column `from`: each field over the ones
// before, its colour at 1 - distance / radius, clear beyond; rounded once.
void meshLineFrom(QRgb *line, int from, int w, int y, const MeshField *fields, float inv, float r0, float g0, float b0)
{
    const float fy = float(y) + 0.5f;
    for (int x = from; x < w; ++x) {
        float r = r0, g = g0, b = b0;
        for (int i = 0; i < 3; ++i) {
            const MeshField &f = fields[i];
            const float dx = float(x) + 0.5f - f.cx, dy = fy - f.cy;
            // The weight falls in a straight line from 1 at the centre to 0 at the radius. Half a
            // radius away it is 0.5, so a base of 100 under a field of 200 becomes 150; the next
            // field then blends over that 150.
            const float d = 1.f - std::sqrt(dx * dx + dy * dy) * inv;
            const float a = d > 0.f ? d : 0.f;
            r += (f.r - r) * a;
            g += (f.g - g) * a;
            b += (f.b - b) * a;
        }
        const auto channel = [](float v) {
            // Adding a half makes the truncation round: 149.6 becomes 150.1, then 150. The clamp
            // comes before the conversion because a negative float has no defined value as an
            // unsigned integer.
            v += 0.5f;
            return uint32_t(v < 0.f ? 0.f : v > 255.f ? 255.f : v);
        };
        const uint32_t cr = channel(r), cg = channel(g), cb = channel(b);
        line[x] = 0xFF000000u | (cr << 16) | (cg << 8) | cb;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same line eight pixels at a time: the same operations in the same order on each lane (no
// fused multiply-add; square roots are rounded alike), so the same bytes; the rest one by one.
// A channel of eight pixels rounded: clamped to 0..255 before the truncation, as one by one.
__attribute__((target("avx2"))) inline __m256i meshChannel8(__m256 v)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_add_ps(v, half), _mm256_setzero_ps()),
                                             _mm256_set1_ps(255.f)));
}

// The target attribute compiles this for AVX2 whatever the build's flags, so it may run only after
// snvHasAvx2() has said yes, as drawSmooth ensures.
__attribute__((target("avx2"))) void meshLineAvx2(QRgb *line, int w, int y, const MeshField *fields, float inv,
                                                  float r0, float g0, float b0)
{
    const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.f), zero = _mm256_setzero_ps();
    const __m256 vinv = _mm256_set1_ps(inv);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const float fy = float(y) + 0.5f;
    int x = 0;
    // Takes whole groups of eight; a width of 20 stops at x = 16 and leaves the last four pixels
    // to meshLineFrom.
    for (; x + 8 <= w; x += 8) {
        const __m256 px = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), lanes)), half);
        __m256 r = _mm256_set1_ps(r0), g = _mm256_set1_ps(g0), b = _mm256_set1_ps(b0);
        for (int i = 0; i < 3; ++i) {
            const MeshField &f = fields[i];
            const __m256 dx = _mm256_sub_ps(px, _mm256_set1_ps(f.cx));
            const float dy = fy - f.cy;
            const __m256 sum = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_set1_ps(dy * dy));
            const __m256 d = _mm256_sub_ps(one, _mm256_mul_ps(_mm256_sqrt_ps(sum), vinv));
            const __m256 a = _mm256_max_ps(d, zero); // d > 0 ? d : 0
            r = _mm256_add_ps(r, _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(f.r), r), a));
            g = _mm256_add_ps(g, _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(f.g), g), a));
            b = _mm256_add_ps(b, _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(f.b), b), a));
        }
        const __m256i px32 = _mm256_or_si256(
            _mm256_set1_epi32(int(0xFF000000u)),
            _mm256_or_si256(_mm256_slli_epi32(meshChannel8(r), 16),
                            _mm256_or_si256(_mm256_slli_epi32(meshChannel8(g), 8), meshChannel8(b))));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(line + x), px32);
    }
    meshLineFrom(line, x, w, y, fields, inv, r0, g0, b0);
}
#endif

// Copies the `from` pixels of `src` to `dst` with their top left at `to` (32-bit pixels).
void copyPixels(const QImage &src, const QRect &from, QImage &dst, QPoint to)
{
    // Nothing is clipped here: the caller must pass a rectangle that lies inside src and, once
    // moved to `to`, inside dst.
    for (int y = 0; y < from.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(from.top() + y)) + from.left();
        std::copy(line, line + from.width(), reinterpret_cast<QRgb *>(dst.scanLine(to.y() + y)) + to.x());
    }
}

} // namespace

MyMeshLanes_e MyMeshGradient_c::widestLanes() { return snvHasAvx2() ? MyMeshLanes_e::Eight : MyMeshLanes_e::One; }

void MyMeshGradient_c::drawSmooth(QImage &out, const Colors &colors, const MyMeshGradientOptions_c &options, double time)
{
    drawSmooth(out, colors, options, time, widestLanes());
}

void MyMeshGradient_c::drawSmooth(QImage &out, const Colors &colors, const MyMeshGradientOptions_c &options, double time,
                                  [[maybe_unused]] MyMeshLanes_e lanes)
{
    const int w = out.width(), h = out.height();
    if (w <= 0 || h <= 0)
        return;
    const double radius = std::max(w, h) * 0.15 * options.size;
    const double reach = 0.38 * options.amplitude;
    MeshField fields[3];
    for (int i = 1; i < 4; ++i) {
        const double phase = i * 2.1;
        fields[i - 1] = {float(w * (0.5 + reach * std::sin(time * options.speed * 1.1 * i + phase))),
                         float(h * (0.5 + reach * std::cos(time * options.speed * 0.7 * (i + 1) + phase * 1.3))),
                         float(colors[i].red()), float(colors[i].green()), float(colors[i].blue())};
    }
    const float inv = radius > 0 ? float(1 / radius) : 0.f;
    const float r0 = float(colors[0].red()), g0 = float(colors[0].green()), b0 = float(colors[0].blue());
#if defined(__x86_64__) && defined(__GNUC__)
    // The processor is asked again even when Eight was requested, since the lanes come from the
    // caller.
    if (lanes == MyMeshLanes_e::Eight && snvHasAvx2()) {
        for (int y = 0; y < h; ++y)
            meshLineAvx2(reinterpret_cast<QRgb *>(out.scanLine(y)), w, y, fields, inv, r0, g0, b0);
        return;
    }
#endif
    for (int y = 0; y < h; ++y)
        meshLineFrom(reinterpret_cast<QRgb *>(out.scanLine(y)), 0, w, y, fields, inv, r0, g0, b0);
}

QSize MyMeshGradient_c::smallSize(QSize full)
{
    // 800 x 600 gives 100 x 75; a side of 10 would give 1 and is raised to 2.
    return QSize(std::max(2, full.width() / 8), std::max(2, full.height() / 8));
}

QSize MyMeshGradientFrame_c::ensureSmall(QSize size, qreal dpr, const MyMeshGradient_c::Colors &colors,
                                         const MyMeshGradientOptions_c &options, double time)
{
    const QSize small = MyMeshGradient_c::smallSize(size);
    // Device pixels, rounded to whole ones: a side of 101 at 1.5 is 151.5 and becomes 152.
    const QSize full = (QSizeF(size) * dpr).toSize().expandedTo(QSize(1, 1));
    if (m_draws > 0 && m_small.size() == small && m_fullSize == full && m_colors == colors && m_options == options &&
        m_time == time)
        return full;
    if (m_small.size() != small)
        m_small = QImage(small, QImage::Format_RGB32);
    MyMeshGradient_c::drawSmooth(m_small, colors, options, time);
    m_fullSize = full;
    // The enlarged picture now belongs to an older frame. The part kept by paint() is not touched
    // here; it goes out of date through the new m_draws, which startPartFrame compares.
    m_fullValid = false;
    m_colors = colors;
    m_options = options;
    m_time = time;
    ++m_draws;
    return full;
}

const QImage &MyMeshGradientFrame_c::at(QSize size, qreal dpr, const MyMeshGradient_c::Colors &colors,
                                        const MyMeshGradientOptions_c &options, double time)
{
    const QSize full = ensureSmall(size, dpr, colors, options, time);
    // paint() does not fill m_full, so this holds only after an earlier at() for the same inputs.
    // The returned reference is to the member, whose pixels change when at() is called with other
    // inputs.
    if (m_fullValid && m_full.size() == full)
        return m_full;
    if (m_full.size() != full)
        m_full = QImage(full, QImage::Format_RGB32);
    snvSmoothUpscale(m_small, m_full);
    m_full.setDevicePixelRatio(dpr);
    m_fullValid = true;
    return m_full;
}

void MyMeshGradientFrame_c::paint(QPainter &p, const QRegion &region, QSize size, qreal dpr,
                                  const MyMeshGradient_c::Colors &colors, const MyMeshGradientOptions_c &options,
                                  double time)
{
    const QSize full = ensureSmall(size, dpr, colors, options, time);
    // The image painted into, when the painter maps this box onto its pixels by a whole-pixel
    // offset at the box's pixel ratio.
    QPaintEngine *engine = p.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QTransform t = p.deviceTransform();
    const auto isOpaque32 = [](const QPaintDevice *d) {
        const QImage::Format f = static_cast<const QImage *>(d)->format();
        return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
    };
    // The order matters: the device is cast to QImage only once devType() has shown it to be one.
    // A turned, sheared or differently scaled painter, or a fractional offset, would need
    // resampling and goes through drawImage instead. Direct writes bypass the painter, so `region`
    // and the image's edges are their only limits.
    const bool direct = device && device->devType() == QInternal::Image && isOpaque32(device) &&
                        t.type() <= QTransform::TxScale &&
                        qFuzzyCompare(t.m11(), dpr) && qFuzzyCompare(t.m22(), dpr) && t.dx() == std::floor(t.dx()) &&
                        t.dy() == std::floor(t.dy());
    const QPoint offset(int(t.dx()), int(t.dy()));
    const QRect box(QPoint(0, 0), full);
    const auto deviceArea = [&](const QRect &r) {
        // Rounded outwards so that partly covered pixels are included: at 1.5, a logical x of 1
        // with width 1 spans 1.5 to 3 and takes pixels 1 and 2.
        return QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr).toAlignedRect().intersected(box);
    };
    const QRect bounds = deviceArea(region.boundingRect());
    if (bounds.isEmpty())
        return;
    if (bounds != box) {
        // A part: the frame's pixels kept over the parts repainted before (the places that
        // change under moving things above keep changing), enlarged only where this frame has
        // not filled them yet, then copied.
        startPartFrame();
        // The kept part grows to the rectangle around the old and the new area, so alternating
        // repaints do not push each other out. If the old part no longer fits the box, as after a
        // shrink, it starts again from `bounds`.
        if (!m_partArea.contains(bounds)) {
            const QRect area = m_partArea.isEmpty() || !box.contains(m_partArea) ? bounds : bounds | m_partArea;
            QImage grown(area.size(), QImage::Format_RGB32);
            // Only pixels in both the old and the new area can be carried over. The new image
            // starts uninitialised, and m_partHeld is what tells its valid pixels from the rest.
            // m_partArea must still be the old one while copying.
            m_partHeld &= m_partArea & area;
            for (const QRect &r : m_partHeld)
                copyPixels(m_part, r.translated(-m_partArea.topLeft()), grown, r.topLeft() - area.topLeft());
            m_part = std::move(grown);
            m_partArea = area;
        }
        QRegion lacking;
        for (const QRect &r : region)
            lacking += deviceArea(r);
        // Recorded before the held pixels are taken off, so places served by copying count as
        // repainted too.
        m_partUsed += lacking;
        lacking -= m_partHeld;
        if (!lacking.isEmpty()) {
            // The negative corner turns box coordinates into those of m_part, whose pixel 0,0 lies
            // at m_partArea's top left.
            snvSmoothUpscaleRegion(m_small, full, lacking, m_part, -m_partArea.topLeft());
            m_partHeld += lacking;
            ++m_partsEnlarged;
        }
        for (const QRect &r : region) {
            const QRect area = deviceArea(r);
            if (area.isEmpty())
                continue;
            const QRect from = area.translated(-m_partArea.topLeft());
            if (direct) {
                auto *image = static_cast<QImage *>(device);
                // Clipping to the image can cut off the left or top, so the source start moves
                // along: an area at x = 10 with an offset of -20 would begin at -10, is clipped to
                // 0, and reads from 10 pixels into the part.
                const QRect to = area.translated(offset).intersected(image->rect());
                for (int y = to.top(); y <= to.bottom(); ++y) {
                    const auto *src =
                        reinterpret_cast<const QRgb *>(m_part.constScanLine(from.top() + y - area.top() - offset.y())) +
                        from.left() + (to.left() - area.left() - offset.x());
                    std::copy(src, src + to.width(), reinterpret_cast<QRgb *>(image->scanLine(y)) + to.left());
                }
                continue;
            }
            QImage piece = m_part.copy(from);
            piece.setDevicePixelRatio(dpr);
            p.drawImage(QPointF(area.topLeft()) / dpr, piece);
        }
        return;
    }
    if (direct) {
        // Every part at once: the first pass of the enlargement is shared.
        QRegion areas;
        for (const QRect &r : region)
            areas += deviceArea(r);
        auto *image = static_cast<QImage *>(device);
        // When this returns false, the loop below draws the areas through the painter instead.
        if (snvSmoothUpscaleRegion(m_small, full, areas, *image, offset)) {
            // Copies back from the target right after writing, while it still holds the gradient
            // and nothing painted on top.
            keepPartFrom(*image, areas, offset);
            return;
        }
    }
    for (const QRect &r : region) {
        const QRect area = deviceArea(r);
        if (area.isEmpty())
            continue;
        // Elsewhere (a pixmap, a turned painter): the part enlarged apart and drawn.
        QImage piece(area.size(), QImage::Format_RGB32);
        snvSmoothUpscaleArea(m_small, full, area, piece, QPoint(0, 0));
        piece.setDevicePixelRatio(dpr);
        p.drawImage(QPointF(area.topLeft()) / dpr, piece);
    }
}

void MyMeshGradientFrame_c::keepPartFrom(const QImage &image, const QRegion &written, QPoint offset)
{
    // Has to come first: it empties m_partHeld for a new frame and moves the last frame's
    // repainted places into m_partUsedBefore, both of which decide what is taken.
    startPartFrame();
    // Only inside the part kept now (its place may have changed since the frame before).
    const QRegion taken = (written & m_partUsedBefore & m_partArea & image.rect().translated(-offset)) - m_partHeld;
    // `taken` is in box pixels: adding the offset finds them in the image, subtracting the part's
    // corner finds them in m_part.
    for (const QRect &r : taken)
        copyPixels(image, r.translated(offset), m_part, r.topLeft() - m_partArea.topLeft());
    m_partHeld += taken;
}

void MyMeshGradientFrame_c::startPartFrame()
{
    if (m_partDraw == m_draws)
        return;
    // Runs its reset once per drawn frame, however many repaints that frame gets. m_part and
    // m_partArea stay, so the memory is used again although its pixels no longer count as held.
    m_partDraw = m_draws;
    m_partHeld = QRegion();
    // Must be read before m_partUsed is cleared below; cut to the kept area, since pixels outside
    // it have nowhere to go.
    m_partUsedBefore = m_partUsed & m_partArea;
    m_partUsed = QRegion();
}
