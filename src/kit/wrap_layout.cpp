/*
 * Breaks the items into lines by their least widths, then shares the width left over and centres
 * each line. Measuring (heightForWidth, lineCount) and placing (setGeometry) both take their
 * breaks from lines(), so the height reported for a width matches what is placed at that width.
 * Items that report themselves empty take no room and get no geometry.
 */
#include "kit/wrap_layout.h"

#include <QWidget>

#include <algorithm>

MyWrapLayout::MyWrapLayout(int spacing, int lineHeight, QWidget *parent) : QLayout(parent), m_lineHeight(std::max(0, lineHeight))
{
    setSpacing(std::max(0, spacing));
    setContentsMargins(0, 0, 0, 0);
}

MyWrapLayout::~MyWrapLayout()
{
    // The layout owns its items, and takeAt() returns null once the list is empty, which ends the
    // loop. Deleting a widget's item leaves the widget itself to its parent.
    while (QLayoutItem *it = takeAt(0))
        delete it;
}

void MyWrapLayout::addItem(QLayoutItem *item) { m_items << item; }

QLayoutItem *MyWrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int MyWrapLayout::leastWidth(const QLayoutItem *item)
{
    const QWidget *w = item->widget();
    // A widget without a minimum size hint reports a negative width and then counts at its
    // preferred width. The smaller of the two widths is taken so that the least never exceeds the
    // preferred one, which widths() relies on when it subtracts them.
    if (w && w->minimumSizeHint().width() >= 0)
        return std::min(item->minimumSize().width(), item->sizeHint().width());
    return item->sizeHint().width();
}

QList<QList<QLayoutItem *>> MyWrapLayout::lines(int width) const
{
    QList<QList<QLayoutItem *>> out;
    int used = 0;
    for (QLayoutItem *it : m_items) {
        if (it->isEmpty())
            continue;
        const int w = leastWidth(it);
        // With used at 0 no break is made, so an item wider than the width stays on its line. With
        // width 100, spacing 10 and least widths 40, 40 and 30, the first two use 90; the third
        // would need 130 and starts the second line.
        if (out.isEmpty() || (used > 0 && used + spacing() + w > width)) {
            out.append(QList<QLayoutItem *>());
            used = 0;
        }
        used += (out.last().isEmpty() ? 0 : spacing()) + w;
        out.last() << it;
    }
    return out;
}

QList<int> MyWrapLayout::widths(const QList<QLayoutItem *> &line, int width) const
{
    QList<int> out;
    int preferred = 0;
    int least = 0;
    for (const QLayoutItem *it : line) {
        preferred += it->sizeHint().width();
        least += leastWidth(it);
    }
    const int gaps = spacing() * int(std::max<qsizetype>(0, line.size() - 1));
    // Each item gives up the same share of what it can spare, so that the line fits.
    const int room = std::max(0, width - gaps - least);
    const int spare = preferred - least;
    for (const QLayoutItem *it : line) {
        const int hint = it->sizeHint().width();
        const int min = leastWidth(it);
        // Hints 100 and 60 with least widths 80 and 40, in width 150 with spacing 10, leave room
        // 20 for spare 40, so the items get 90 and 50 and fill the line exactly. Rounding down
        // keeps the sum from passing the width.
        out << (room >= spare ? hint : min + int(qint64(hint - min) * room / std::max(1, spare)));
    }
    return out;
}

int MyWrapLayout::lineHeight(const QList<QLayoutItem *> &line) const
{
    int h = m_lineHeight;
    for (const QLayoutItem *it : line)
        h = std::max(h, it->sizeHint().height());
    return h;
}

int MyWrapLayout::lineCount(int width) const
{
    const QMargins m = contentsMargins();
    return int(lines(width - m.left() - m.right()).size());
}

int MyWrapLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    int h = 0;
    const QList<QList<QLayoutItem *>> all = lines(width - m.left() - m.right());
    for (const QList<QLayoutItem *> &line : all)
        h += lineHeight(line);
    h += m_lineSpacing * int(std::max<qsizetype>(0, all.size() - 1));
    return h + m.top() + m.bottom();
}

QSize MyWrapLayout::sizeHint() const { return itemsSize(true); }

QSize MyWrapLayout::minimumSize() const { return itemsSize(false); }

QSize MyWrapLayout::itemsSize(bool oneLine) const
{
    const QMargins m = contentsMargins();
    int w = 0;
    int h = m_lineHeight;
    for (const QLayoutItem *it : m_items) {
        if (it->isEmpty())
            continue;
        const QSize hint = it->sizeHint();
        // On one line the widths and the gaps between them add up; otherwise the widest item
        // decides. The height is that of a single line in both cases, as wrapped lines are counted
        // by heightForWidth().
        w = oneLine ? w + (w ? spacing() : 0) + hint.width() : std::max(w, leastWidth(it));
        h = std::max(h, hint.height());
    }
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void MyWrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int y = inner.top();
    for (const QList<QLayoutItem *> &line : lines(inner.width())) {
        const QList<int> w = widths(line, inner.width());
        int lineWidth = 0;
        for (int i = 0; i < line.size(); ++i)
            lineWidth += (i ? spacing() : 0) + w[i];
        const int h = lineHeight(line);
        // A line wider than the layout starts at the left edge instead of at a negative offset.
        int x = inner.left() + std::max(0, (inner.width() - lineWidth) / 2);
        for (int i = 0; i < line.size(); ++i) {
            const int itemH = line[i]->sizeHint().height();
            // The line is at least as high as its highest item, so the vertical offset is never
            // negative.
            line[i]->setGeometry(QRect(x, y + (h - itemH) / 2, w[i], itemH));
            x += w[i] + spacing();
        }
        y += h + m_lineSpacing;
    }
}
