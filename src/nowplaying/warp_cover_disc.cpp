#include "nowplaying/warp_cover_disc.h"

#include "kit/paint_bands.h"
#include "kit/ticker.h"
#include "nowplaying/warp_cover_layer.h"

#include <QGraphicsEffect>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<WarpCoverDisc *> &allDiscs()
{
    static std::vector<WarpCoverDisc *> discs;
    return discs;
}

// The columns [left, right] of pixel row `y` for a circle of `radius` round `c`: those that meet
// it (`touch`) or those wholly inside it.
bool rowColumns(QPointF c, double radius, int y, bool touch, int &left, int &right)
{
    const double a = std::abs(y - c.y()), b = std::abs(y + 1 - c.y());
    const double dy = touch ? ((c.y() >= y && c.y() <= y + 1) ? 0.0 : std::min(a, b)) : std::max(a, b);
    if (dy >= radius)
        return false;
    const double h = std::sqrt(radius * radius - dy * dy);
    if (touch) {
        left = int(std::floor(c.x() - h));
        right = int(std::ceil(c.x() + h)) - 1;
    } else {
        left = int(std::ceil(c.x() - h));
        right = int(std::floor(c.x() + h)) - 1;
    }
    return right >= left;
}

} // namespace

WarpCoverDisc::WarpCoverDisc(WarpCoverLayer *layer) : QWidget(layer), m_layer(layer)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    MyTicker_c::to().setFrameInterval(this, WarpCoverLayer::frameMs);
    allDiscs().push_back(this);
}

WarpCoverDisc::~WarpCoverDisc()
{
    MyTicker_c::to().unwatch(this);
    auto &d = allDiscs();
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

QRegion WarpCoverDisc::shape(QPointF centre, double changing, double opaque)
{
    QRegion out;
    const int top = int(std::floor(centre.y() - changing)), bottom = int(std::ceil(centre.y() + changing));
    int y = top;
    while (y <= bottom) {
        int nl = 0, nr = 0;
        if (!rowColumns(centre, changing, y, true, nl, nr)) {
            ++y;
            continue;
        }
        int al = 0, ar = 0;
        if (!rowColumns(centre, opaque, y, false, al, ar) || nl < al || nr > ar)
            return {};
        // Rows join the band while the pixels they need stay inside what every row of it allows.
        int end = y + 1;
        for (; end <= bottom; ++end) {
            int l = 0, r = 0, l2 = 0, r2 = 0;
            if (!rowColumns(centre, changing, end, true, l, r))
                break;
            if (!rowColumns(centre, opaque, end, false, l2, r2))
                break;
            const int nl2 = std::min(nl, l), nr2 = std::max(nr, r), al2 = std::max(al, l2), ar2 = std::min(ar, r2);
            if (nl2 < al2 || nr2 > ar2)
                break;
            nl = nl2, nr = nr2, al = al2, ar = ar2;
        }
        out += QRect(nl, y, nr - nl + 1, end - y);
        y = end;
    }
    return out;
}

bool WarpCoverDisc::place(QPointF centre, double side, double pen)
{
    if (isVisibleTo(parentWidget()) && centre == m_placedCentre && side == m_placedSide && pen == m_placedPen)
        return true;
    m_placedCentre = centre;
    m_placedSide = side;
    m_placedPen = pen;
    const double radius = side / 2;
    // A turn changes the face's pixels that meet the ring's inner edge; a pixel drawn turned
    // takes the face's pixels within 1.42 of its centre, which lies 0.71 from its corners. So
    // pixels wholly past R - pen + 2.2 show only the ring, and pixels wholly inside R - 2.2 only
    // opaque face.
    const QRegion s = shape(centre, radius - pen + 2.2, radius - 2.2);
    if (s.isEmpty()) {
        hide();
        return false;
    }
    const QRect box = s.boundingRect();
    setGeometry(box);
    setMask(s.translated(-box.topLeft()));
    m_centre = centre - QPointF(box.topLeft());
    show();
    return true;
}

QRegion WarpCoverDisc::coveredIn(const QWidget *target)
{
    QRegion out;
    const QWidget *win = target->window();
    for (WarpCoverDisc *d : allDiscs()) {
        // The shown disc over the turning face, else the still face of its layer.
        const QWidget *cover = d;
        QRegion r;
        if (d->isVisible())
            r = d->mask();
        else if (d->m_layer->isVisible())
            cover = d->m_layer, r = d->m_layer->stillOpaque();
        if (r.isEmpty() || cover->window() != win)
            continue;
        r.translate(cover->mapTo(win, QPoint(0, 0)));
        bool effect = false;
        // Clipped by every widget it lies in.
        for (const QWidget *w = cover; w && w != win && !effect; w = w->parentWidget()) {
            effect = w->graphicsEffect() != nullptr;
            r &= QRect(w->mapTo(win, QPoint(0, 0)), w->size());
        }
        if (!effect)
            out += r;
    }
    return out.isEmpty() ? out : out.translated(-target->mapTo(win, QPoint(0, 0)));
}

void WarpCoverDisc::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QImage &face = m_layer->roundFace();
    if (m_sourceBuild != m_layer->faceBuilds()) {
        m_sourceBuild = m_layer->faceBuilds();
        m_source = SnvTurnSource_c(face);
    }
    const double degrees = m_layer->shownTurn() * 360;
    const double dpr = face.devicePixelRatio();
    const QRegion area = e->region() & mask();
    // Straight into the window's image when the painter maps this widget onto it by whole pixels
    // at the face's pixel ratio.
    QPaintEngine *engine = p.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    const QTransform t = p.deviceTransform();
    bool drawn = false;
    if (device && device->devType() == QInternal::Image && t.type() <= QTransform::TxScale &&
        qFuzzyCompare(t.m11(), dpr) && qFuzzyCompare(t.m22(), dpr) && t.dx() == std::floor(t.dx()) &&
        t.dy() == std::floor(t.dy())) {
        auto *image = static_cast<QImage *>(device);
        drawn = m_source.draw(degrees, t.map(m_centre), face.width() / 2.0 + 1, t.map(area), *image);
    }
    if (drawn) {
        ++m_directPaints;
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double side = face.width() / dpr;
        QTransform turn;
        turn.translate(m_centre.x(), m_centre.y());
        turn.rotate(degrees);
        const QRect out = turn.mapRect(QRectF(-side / 2, -side / 2, side, side)).toAlignedRect().intersected(rect());
        snvPaintDiscInBands(p, out, m_centre, side / 2 + 1, [&] {
            p.setTransform(turn);
            p.drawImage(QPointF(-side / 2, -side / 2), face);
        });
        p.resetTransform();
    }
    // The state flash lies inside the disc.
    p.translate(-QPointF(pos()));
    m_layer->paintFlash(p);
}
