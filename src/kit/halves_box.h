#pragma once
// Two parts side by side, each half of the width, where the window is in its row layout and the
// box holds two columns of the design (MyAdaptiveLayout::twoColumnsFit); else the first part over
// the second, which takes the height left and is at least `secondMinHeight` design units high.
// The choice follows the box's width at every resize; where the parts need more height than the
// box has, the box scrolls. A footer sits at the bottom of the first part's column side by side,
// and under both parts, always in view, when stacked.

#include <QWidget>

class QBoxLayout;
class QVBoxLayout;
class MyScrollView;

class MyHalvesBox : public QWidget
{
    Q_OBJECT
public:
    MyHalvesBox(QWidget *first, QWidget *second, double secondMinHeight = 0, QWidget *footer = nullptr, QWidget *parent = nullptr);
    bool sideBySide() const { return m_side; }
    MyScrollView *scrollView() const { return m_scroll; }
    // Shown stacked in a box too low for both parts, the box opens scrolled to the whole second
    // part (a picker's list) rather than at the top of the first.
    bool opensAtSecond = false;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void arrange(bool side);
    // The second part's least height: its design minimum, no more than the height in view.
    void applySecondMinimum();
    void followSecond();
    QWidget *m_second;
    QWidget *m_footer;
    double m_secondMin;
    QBoxLayout *m_box;
    QVBoxLayout *m_firstColumn;
    QVBoxLayout *m_outer;
    MyScrollView *m_scroll;
    bool m_side = false;
    bool m_shown = false;
    bool m_follow = true;
};

// A picker sheet's body: the lead widgets (a null one is left out) and the list as two halves
// (MyHalvesBox, the list at least 900 design units high when stacked, and in view when the sheet
// opens), the confirm button under the lead widgets side by side and under the list when stacked.
QWidget *myPickerBody(const QString &name, const QList<QWidget *> &lead, QWidget *list, QWidget *confirm);
