/*
 * A column of equally high entries holds an optional header widget, painted placeholder rows and
 * an optional footer widget. entryRect() gives the geometry for both the placed widgets and the
 * painted rows, so they share one grid. While shown, the widget is registered with the ticker,
 * whose clock sets the place of the highlight. One gradient fills all blocks, so the band runs
 * through the rows as a whole.
 */
#include "kit/misc/shimmer_list.h"

#include "kit/kit_env.h"
#include "kit/theme.h"
#include "kit/ticker.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

MyShimmerList::MyShimmerList(int itemCount, MyEdgeInsets padding, QWidget *header, QWidget *footer, QWidget *parent, bool simple)
    : QWidget(parent), itemCount(itemCount), padding(padding), simple(simple), m_header(header), m_footer(footer)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    for (QWidget *w : {header, footer})
        if (w) {
            w->setParent(this);
            w->show();
        }
}

double MyShimmerList::contentHeight() const { return padding.vertical() + entryCount() * r(R); }

QRectF MyShimmerList::entryRect(int i) const
{
    return {r(padding.left), r(padding.top) + i * r(R), width() - padding.horizontal(), r(R)};
}

// Rounding up keeps a fractional height from cutting the last entry.
QSize MyShimmerList::sizeHint() const { return {int(r(800)), int(std::ceil(contentHeight()))}; }

void MyShimmerList::resizeEvent(QResizeEvent *)
{
    int i = 0;
    if (m_header)
        m_header->setGeometry(entryRect(i++).toRect());
    // The footer takes the last entry: with a header and 4 rows that is entry 5.
    if (m_footer)
        m_footer->setGeometry(entryRect(entryCount() - 1).toRect());
}

void MyShimmerList::showEvent(QShowEvent *) { MyTicker_c::to().watch(this); }
void MyShimmerList::hideEvent(QHideEvent *) { MyTicker_c::to().unwatch(this); }

// Each pair is a block's rectangle and its corner radius: first the leading square, centred in the
// row, then two text bars, then a trailing square unless `simple` is set.
QList<QPair<QRectF, double>> MyShimmerList::rowBlocks(const QRectF &row) const
{
    QList<QPair<QRectF, double>> out;
    const double Rp = row.height();
    const double lead = r(160);
    out.append({QRectF(row.x(), row.y() + (Rp - lead) / 2, lead, lead), r(35)});
    if (simple) {
        const double x = row.x() + lead + r(50);
        const double W = std::max(0.0, row.right() - x);
        // Two bars of a third of the height leave a third for three equal gaps: in a row 180 high
        // the bars are 60 and the gaps 20, with bars at 20 and 100.
        const double gap = (Rp - 2 * Rp / 3) / 3;
        out.append({QRectF(x, row.y() + gap, W / 2, Rp / 3), r(15)});
        out.append({QRectF(x, row.y() + 2 * gap + Rp / 3, W * 4 / 5, Rp / 3), r(15)});
        return out;
    }
    const double x = row.x() + lead + 20;
    const double right = row.right() - Rp / 2 - 20;
    // A row too narrow for its squares gets bars of zero width, not negative ones.
    const double W = std::max(0.0, right - x);
    const double gap = (Rp - 2 * Rp / 3) / 3;
    out.append({QRectF(x, row.y() + gap, W / 3, Rp / 3), r(15)});
    out.append({QRectF(x, row.y() + 2 * gap + Rp / 3, W * 3 / 4, Rp / 3), r(15)});
    out.append({QRectF(row.right() - Rp / 2, row.y() + Rp / 4, Rp / 2, Rp / 2), r(20)});
    return out;
}

void MyShimmerList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MyTheme_c &t = MyKit_c::theme();
    // The band sweeps across the width once every 1.5 s.
    const double phase = double(MyTicker_c::to().now() % 1500) / 1500.0;
    // The gradient is one width long and travels three: in a width of 300 its middle, where the
    // highlight sits, goes from x = -150 to 750. The small drop in y slants the band.
    QLinearGradient g(QPointF(-width() + phase * 3 * width(), 0), QPointF(phase * 3 * width(), height() * 0.2));
    g.setColorAt(0, t.shimmerBaseColor);
    g.setColorAt(0.45, t.shimmerBaseColor);
    g.setColorAt(0.5, t.shimmerHighlightColor);
    g.setColorAt(0.55, t.shimmerBaseColor);
    g.setColorAt(1, t.shimmerBaseColor);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // A header occupies entry 0, so the placeholder rows then begin at entry 1.
    const int first = m_header ? 1 : 0;
    for (int i = 0; i < itemCount; ++i)
        for (const auto &[rc, radius] : rowBlocks(entryRect(first + i)))
            p.drawRoundedRect(rc, radius, radius);
}
