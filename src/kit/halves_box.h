#pragma once
// Two parts side by side, each half of the width, where the window is in its row layout and the
// box holds two columns of the design (MyAdaptiveLayout::twoColumnsFit); else the first part over
// the second, which takes the height left and is at least `secondMinHeight` design units high.
// The choice follows the box's width at every resize; where the parts need more height than the
// box has, the box scrolls.

#include <QWidget>

class QBoxLayout;
class MyScrollView;

class MyHalvesBox : public QWidget
{
    Q_OBJECT
public:
    MyHalvesBox(QWidget *first, QWidget *second, double secondMinHeight = 0, QWidget *parent = nullptr);
    bool sideBySide() const { return m_side; }
    MyScrollView *scrollView() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool event(QEvent *e) override;

private:
    void arrange(bool side);
    QWidget *m_second;
    double m_secondMin;
    QBoxLayout *m_box;
    MyScrollView *m_scroll;
    bool m_side = false;
};
