#pragma once
// Placeholder rows under a moving shimmer while a list's first items load. MyShimmerList keeps the
// real list's header and footer (each entry exactly 220 design units high); MyShimmerSimpleList
// stands in for a simple list.

#include "kit/design_units.h"

#include <QPointer>
#include <QWidget>

class MyShimmerList : public QWidget
{
    Q_OBJECT
public:
    static constexpr double R = 220;
    MyShimmerList(int itemCount = 4, MyEdgeInsets padding = MyEdgeInsets::all(30), QWidget *header = nullptr,
                  QWidget *footer = nullptr, QWidget *parent = nullptr, bool simple = false);

    const int itemCount;
    const MyEdgeInsets padding;
    const bool simple;
    // Entries in order: header (when given), placeholder rows, footer (when given).
    int entryCount() const { return itemCount + (m_header ? 1 : 0) + (m_footer ? 1 : 0); }
    QWidget *header() const { return m_header; }
    QWidget *footer() const { return m_footer; }
    // The height of all entries with the padding (pixels).
    double contentHeight() const;
    // Content rectangle of entry `i` (pixels, in this widget).
    QRectF entryRect(int i) const;
    // The blocks of one placeholder row drawn in `row` (pixels).
    QList<QPair<QRectF, double>> rowBlocks(const QRectF &row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_footer;
};

class MyShimmerSimpleList : public MyShimmerList
{
    Q_OBJECT
public:
    explicit MyShimmerSimpleList(int itemCount = 4, MyEdgeInsets padding = MyEdgeInsets::all(30), QWidget *parent = nullptr)
        : MyShimmerList(itemCount, padding, nullptr, nullptr, parent, true)
    {
    }
};
