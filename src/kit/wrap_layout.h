#pragma once
// A row of widgets, each at its preferred size, that runs onto further lines when the width
// given is too small for it: each line centred, its items centred in the line's height. A widget
// that gives a minimum size hint (a raised button: its box without the shadow room) stays on a
// line that holds it at that width, narrower than preferred.

#include <QLayout>
#include <QList>

#include <algorithm>

class MyWrapLayout : public QLayout
{
    Q_OBJECT
public:
    // `spacing` between items of a line, every line at least `lineHeight` high (pixels).
    MyWrapLayout(int spacing, int lineHeight, QWidget *parent = nullptr);
    ~MyWrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;      // every item on one line
    QSize minimumSize() const override;   // the widest item on a line of its own, at its least width
    void setGeometry(const QRect &rect) override;
    // How many lines the items take at `width` (pixels, margins included).
    int lineCount(int width) const;
    // The gap between two lines (pixels; none by default).
    void setLineSpacing(int px) { m_lineSpacing = std::max(0, px); invalidate(); }
    int lineSpacing() const { return m_lineSpacing; }

private:
    // The items of each line at inner width `width`.
    QList<QList<QLayoutItem *>> lines(int width) const;
    int lineHeight(const QList<QLayoutItem *> &line) const;
    // The width each item of `line` takes in `width`: preferred where the line has room, else
    // each gives up the same share of what it can spare.
    QList<int> widths(const QList<QLayoutItem *> &line, int width) const;
    // The least width an item takes: its minimum where its widget gives a minimum size hint.
    static int leastWidth(const QLayoutItem *item);
    // Every item on one line, or the widest item alone, with the margins.
    QSize itemsSize(bool oneLine) const;
    QList<QLayoutItem *> m_items;
    int m_lineHeight;
    int m_lineSpacing = 0;
};
