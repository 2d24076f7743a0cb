#include "kit/decoration.h"

#include "kit/painted_shapes.h"

#include <QCache>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

MyBoxShadow::MyBoxShadow(QColor color, QPointF offset, double blur, double spread, bool offsetUnits, bool sizeUnits)
    : color(color), m_offsetUnits(offsetUnits), m_sizeUnits(sizeUnits), m_offset(offset), m_blur(blur), m_spread(spread)
{
}

MyBoxShadow MyBoxShadow::units(QColor color, MyOffset offset, double blur, double spread)
{
    return MyBoxShadow(color, QPointF(offset.dx, offset.dy), blur, spread, true, true);
}

MyBoxShadow MyBoxShadow::unitsBlur(QColor color, QPointF offsetPx, double blur, double spread)
{
    return MyBoxShadow(color, offsetPx, blur, spread, false, true);
}

MyBoxShadow MyBoxShadow::plain(QColor color, QPointF offsetPx, double blurPx, double spreadPx)
{
    return MyBoxShadow(color, offsetPx, blurPx, spreadPx, false, false);
}

QPointF MyBoxShadow::offset() const { return m_offsetUnits ? QPointF(r(m_offset.x()), r(m_offset.y())) : m_offset; }
double MyBoxShadow::blurRadius() const { return m_sizeUnits ? r(m_blur) : m_blur; }
double MyBoxShadow::spreadRadius() const { return m_sizeUnits ? r(m_spread) : m_spread; }
double MyBoxShadow::blurSigma() const
{
    const double b = blurRadius();
    return b > 0 ? b * 0.57735 + 0.5 : 0;
}

namespace {

// Whether `rect` lands on whole device pixels: the painter only moves by whole pixels and the
// rectangle's edges are whole numbers.
bool onWholePixels(const QPainter &p, const QRectF &rect)
{
    const QTransform &t = p.deviceTransform();
    const auto whole = [](double v) { return v == std::round(v); };
    return t.type() <= QTransform::TxTranslate && whole(t.dx()) && whole(t.dy()) && whole(rect.left()) &&
           whole(rect.top()) && whole(rect.right()) && whole(rect.bottom());
}

// Inside a rounded box every pixel away from its corners is covered wholly. When all that this
// paint of a widget shows of the box lies in its band across or down between the corners (on
// whole device pixels), that band: filled as a rectangle it gives the same pixels as the
// outline, whose rasterising costs its whole height whatever the clip.
std::optional<QRectF> shownBand(QPainter &p, const QRectF &rect, const MyBorderRadius &br)
{
    const QTransform &t = p.deviceTransform();
    QPaintEngine *engine = p.paintEngine();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()) || !engine)
        return std::nullopt;
    const QRegion clip = engine->systemClip();
    if (clip.isEmpty())
        return std::nullopt;
    QRectF shown = QRectF(clip.boundingRect()).translated(-t.dx(), -t.dy());
    if (p.hasClipping())
        shown &= p.clipBoundingRect();
    for (const QRect &band : MyDecorationPainter::coveredBands(rect, br))
        if (band.isValid() && QRectF(band).contains(shown))
            return QRectF(band);
    return std::nullopt;
}

QPainterPath roundedPath(const QRectF &rect, const MyBorderRadius &br)
{
    QPainterPath path;
    const double maxR = std::min(rect.width(), rect.height()) / 2;
    const double tl = std::clamp(br.topLeft(), 0.0, maxR), tr = std::clamp(br.topRight(), 0.0, maxR);
    const double brr = std::clamp(br.bottomRight(), 0.0, maxR), bl = std::clamp(br.bottomLeft(), 0.0, maxR);
    if (tl <= 0 && tr <= 0 && brr <= 0 && bl <= 0) {
        path.addRect(rect);
        return path;
    }
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - brr);
    path.arcTo(QRectF(rect.right() - 2 * brr, rect.bottom() - 2 * brr, 2 * brr, 2 * brr), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

namespace {

// The longest run of equal columns of `img`: its first column and its length.
std::pair<int, int> longestEqualColumns(const QImage &img)
{
    const int w = img.width(), h = img.height();
    auto equal = [&](int a, int b) {
        for (int y = 0; y < h; ++y) {
            const auto *l = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            if (l[a] != l[b])
                return false;
        }
        return true;
    };
    int best = 0, bestLength = std::min(w, 1), start = 0;
    for (int x = 1; x <= w; ++x)
        if (x == w || !equal(x, x - 1)) {
            if (x - start > bestLength)
                best = start, bestLength = x - start;
            start = x;
        }
    return {best, bestLength};
}

} // namespace

// Each pass blurs along the rows, then down the columns; the channels as planes of their own, the
// columns row by row with a running sum per column.
void MyDecorationPainter::blurShadowImage(QImage &img, double sigma)
{
    if (sigma < 0.5)
        return;
    const int radius = std::max(1, int(std::round(sigma * 0.9)));
    const int w = img.width(), h = img.height();
    // The three passes carry a column `reach` columns along the rows. Inside a long run of equal
    // columns, every column farther than that from its ends comes out the same: a copy whose run
    // is cut to 2 * reach + 1 columns is blurred and widened again, the same bytes for less work
    // (the long flat side of a card's shadow).
    const int reach = 3 * radius, keep = 2 * reach + 1;
    if (const auto [run, length] = longestEqualColumns(img); length > keep + 16) {
        const int cut = length - keep;
        QImage narrow(w - cut, h, img.format());
        for (int y = 0; y < h; ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(narrow.scanLine(y));
            std::copy(from, from + run + keep, to);
            std::copy(from + run + length, from + w, to + run + keep);
        }
        blurShadowImage(narrow, sigma);
        for (int y = 0; y < h; ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(narrow.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(img.scanLine(y));
            std::copy(from, from + run + reach + 1, to);
            std::fill(to + run + reach + 1, to + run + length - reach - 1, from[run + reach]);
            std::copy(from + run + keep - reach - 1, from + w - cut, to + run + length - reach - 1);
        }
        return;
    }
    const int n = 2 * radius + 1;
    // The average of a window sum: its quotient by n, looked up.
    std::vector<quint8> average(size_t(255 * n + 1));
    for (size_t i = 0; i < average.size(); ++i)
        average[i] = quint8(i / size_t(n));
    const size_t area = size_t(w) * size_t(h);
    std::vector<quint8> planes(area * 4), before(area), lineIn(size_t(w) + 2 * size_t(radius) + 1);
    std::vector<int> acc(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            planes[i] = quint8(qAlpha(l[x])), planes[area + i] = quint8(qRed(l[x]));
            planes[2 * area + i] = quint8(qGreen(l[x])), planes[3 * area + i] = quint8(qBlue(l[x]));
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int c = 0; c < 4; ++c) {
            quint8 *plane = planes.data() + size_t(c) * area;
            // Rows: each row padded with its edge pixels, then a running sum along it.
            for (int y = 0; y < h; ++y) {
                quint8 *row = plane + size_t(y) * size_t(w);
                std::fill_n(lineIn.begin(), radius, row[0]);
                std::copy(row, row + w, lineIn.begin() + radius);
                std::fill_n(lineIn.begin() + radius + w, radius + 1, row[w - 1]);
                int sum = 0;
                for (int k = 0; k < n; ++k)
                    sum += lineIn[size_t(k)];
                for (int x = 0; x < w; ++x) {
                    row[x] = average[size_t(sum)];
                    sum += lineIn[size_t(x + n)] - lineIn[size_t(x)];
                }
            }
            // Columns: a running sum per column, the rows read from a copy of the plane.
            std::copy(plane, plane + area, before.begin());
            auto rowOf = [&](int y) { return before.data() + size_t(std::clamp(y, 0, h - 1)) * size_t(w); };
            std::fill(acc.begin(), acc.end(), 0);
            for (int y = -radius; y <= radius; ++y) {
                const quint8 *row = rowOf(y);
                for (int x = 0; x < w; ++x)
                    acc[size_t(x)] += row[x];
            }
            for (int y = 0; y < h; ++y) {
                quint8 *out = plane + size_t(y) * size_t(w);
                const quint8 *leaving = rowOf(y - radius);
                const quint8 *entering = rowOf(y + radius + 1);
                for (int x = 0; x < w; ++x) {
                    out[x] = average[size_t(acc[size_t(x)])];
                    acc[size_t(x)] += entering[x] - leaving[x];
                }
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        auto *l = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            l[x] = qRgba(planes[area + i], planes[2 * area + i], planes[3 * area + i], planes[i]);
        }
    }
}

QPainterPath MyDecorationPainter::outline(const QRectF &rect, const MyBoxDecoration_c &d)
{
    if (d.shape == MyBoxShape_e::circle) {
        QPainterPath path;
        const double side = std::min(rect.width(), rect.height());
        path.addEllipse(QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
        return path;
    }
    return roundedPath(rect, d.borderRadius);
}

std::array<QRect, 2> MyDecorationPainter::coveredBands(const QRectF &rect, const MyBorderRadius &br)
{
    const double maxR = std::min(rect.width(), rect.height()) / 2;
    const double r = std::clamp(std::max({br.topLeft(), br.topRight(), br.bottomRight(), br.bottomLeft()}), 0.0, maxR);
    std::array<QRect, 2> bands;
    int i = 0;
    for (const QRectF &band : {rect.adjusted(0, r, 0, -r), rect.adjusted(r, 0, -r, 0)}) {
        const int left = int(std::ceil(band.left())), top = int(std::ceil(band.top()));
        const int right = int(std::floor(band.right())), bottom = int(std::floor(band.bottom()));
        bands[i++] = right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
    }
    return bands;
}

QRect MyDecorationPainter::coveredBand(const QRectF &rect, const MyBorderRadius &br)
{
    const std::array<QRect, 2> bands = coveredBands(rect, br);
    const auto area = [](const QRect &b) { return qint64(b.width()) * b.height(); };
    return area(bands[1]) > area(bands[0]) ? bands[1] : bands[0];
}

void MyDecorationPainter::paintShadow(QPainter &p, const QRectF &rect, const MyBoxDecoration_c &d, const MyBoxShadow &s)
{
    if (s.color.alpha() == 0)
        return;
    const double spread = s.spreadRadius();
    const QRectF shadowRect = rect.adjusted(-spread, -spread, spread, spread).translated(s.offset());
    const double sigma = s.blurSigma();
    if (sigma < 0.5) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(s.color);
        p.drawPath(outline(shadowRect, d));
        p.restore();
        return;
    }
    // Blur in a small image (scaled down for large blurs to keep painting cheap). Blurred shapes
    // are cached by everything that makes them, so repaints and list rows reuse them.
    const double margin = std::ceil(sigma * 3);
    const double scale = sigma > 8 ? 8.0 / sigma : 1.0;
    const QRectF area = shadowRect.adjusted(-margin, -margin, margin, margin);
    const QSize size(std::max(1, int(std::ceil(area.width() * scale))), std::max(1, int(std::ceil(area.height() * scale))));
    if (size.width() > 4096 || size.height() > 4096)
        return;
    static QCache<QString, QImage> blurred(16 * 1024); // cost: kilobytes
    const QString key = QString::asprintf("%d|%.1f|%.1f|%.2f|%.2f|%.2f|%.2f|%.2f|%x", int(d.shape), shadowRect.width(),
                                          shadowRect.height(), d.borderRadius.topLeft(), d.borderRadius.topRight(),
                                          d.borderRadius.bottomRight(), d.borderRadius.bottomLeft(), sigma, s.color.rgba());
    QImage img;
    if (QImage *hit = blurred.object(key)) {
        img = *hit;
    } else {
        img = QImage(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter ip(&img);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.scale(scale, scale);
            ip.translate(-area.topLeft());
            ip.setPen(Qt::NoPen);
            ip.setBrush(s.color);
            ip.drawPath(outline(shadowRect, d));
        }
        blurShadowImage(img, sigma * scale);
        blurred.insert(key, new QImage(img), std::max<qsizetype>(1, img.sizeInBytes() / 1024));
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(area, img);
    p.restore();
}

void MyDecorationPainter::paint(QPainter &p, const QRectF &rect, const MyBoxDecoration_c &d)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const MyBoxShadow &s : d.boxShadow)
        paintShadow(p, rect, d, s);
    const QPainterPath path = outline(rect, d);
    // A card: its rounded corners show whether it is drawn whole.
    if (d.shape == MyBoxShape_e::circle || !d.borderRadius.isZero())
        MyPaintedShapes_c::recordBox(p, rect);
    p.setPen(Qt::NoPen);
    // A square box on whole device pixels covers each of its pixels wholly: filled as a rectangle
    // (the same pixels), not rasterised as a path over its whole height whatever the clip; so
    // is the band of a rounded one that holds all this paint shows.
    const bool square = d.shape != MyBoxShape_e::circle && d.borderRadius.isZero() && onWholePixels(p, rect);
    const std::optional<QRectF> band =
        square || d.shape == MyBoxShape_e::circle ? std::nullopt : shownBand(p, rect, d.borderRadius);
    const auto fill = [&](const QBrush &brush) {
        // A gradient's colours step from where each painted span starts: only a plain colour
        // fills as a rectangle.
        if ((square || band) && brush.style() == Qt::SolidPattern) {
            p.fillRect(square ? rect : *band, brush);
            return;
        }
        p.setBrush(brush);
        p.drawPath(path);
    };
    if (d.color)
        fill(*d.color);
    if (d.gradient && d.gradient->colors.size() >= 1) {
        QLinearGradient g(rect.left() + d.gradient->begin.x() * rect.width(), rect.top() + d.gradient->begin.y() * rect.height(),
                          rect.left() + d.gradient->end.x() * rect.width(), rect.top() + d.gradient->end.y() * rect.height());
        const auto &cs = d.gradient->colors;
        for (int i = 0; i < cs.size(); ++i)
            g.setColorAt(cs.size() == 1 ? 0 : double(i) / (cs.size() - 1), cs[i]);
        fill(g);
    }
    if (d.border && d.border->width > 0) {
        QPen pen(d.border->color, d.border->width);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        const double h = d.border->width / 2;
        p.drawPath(outline(rect.adjusted(h, h, -h, -h), d));
    }
    p.restore();
}

MyBoxDecoration_c MyDecorationPainter::shadowsWithin(const MyBoxDecoration_c &d, const QRectF &rect, const QRectF &bounds)
{
    MyBoxDecoration_c out = d;
    out.boxShadow.clear();
    const double room[4] = {rect.left() - bounds.left(), rect.top() - bounds.top(), bounds.right() - rect.right(),
                            bounds.bottom() - rect.bottom()};
    for (const MyBoxShadow &s : d.boxShadow) {
        const QPointF o = s.offset();
        const double spread = s.spreadRadius();
        const double blur = s.blurRadius();
        // Scaled by k, a shadow reaches k * (offset + spread + 3 * 0.57735 * blur) past the box
        // on a side, plus the 1.5 pixels of the sigma's constant half pixel (3 sigma fade out).
        const double fixed = blur > 0 ? 1.5 : 0;
        const double along[4] = {-o.x(), -o.y(), o.x(), o.y()};
        double k = 1;
        for (int side = 0; side < 4; ++side) {
            const double reach = along[side] + spread + 1.7321 * blur;
            if (reach > 0)
                k = std::min(k, (room[side] - fixed) / reach);
        }
        if (k <= 0)
            continue;
        if (k >= 1) {
            out.boxShadow << s;
            continue;
        }
        out.boxShadow << MyBoxShadow::plain(s.color, o * k, blur * k, spread * k);
    }
    return out;
}
