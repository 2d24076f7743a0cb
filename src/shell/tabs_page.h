#pragma once
// The root screen: the home and music tabs inside the window frame, a column layout (app bar,
// tab content, bottom tab bar) for windows taller than wide and a row layout (left navigation
// bar, tab content) otherwise, and the keyboard shortcuts of the tabs.

#include "kit/rx_obj.h"

#include <QWidget>

#include <functional>

class MyAdaptiveLayout;

// The selection mark behind a bottom tab button: a light beam and an arc for value v.
class TrapezoidPainter
{
public:
    explicit TrapezoidPainter(double value) : value(value) {}
    double value;
    // The beam's corner points (empty when v <= 0.05).
    QPolygonF beam(double w, double h) const;
    // Arc start and sweep in degrees (Qt: counter-clockwise from 3 o'clock).
    std::pair<double, double> arcDegrees() const;
    void paint(QPainter &p, const QSizeF &size) const;
};

class TabsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TabsPage(QWidget *parent = nullptr);
    ~TabsPage() override;

    static MyRxObj_c<int> &currentIndex();
    // Selects tab 0 (home) or 1 (music); other values change nothing. Answers a new tabs page.
    static TabsPage *toTabsPage(int index);
    static double rowNavigationBarWidth();      // 380 units
    static double columnNavigationBarHeight();  // 330 units

    // Tab contents (the home and music pages install theirs).
    static std::function<QWidget *()> homeBuilder;
    static std::function<QWidget *()> musicBuilder;

    // "columnBody" or "rowBody".
    QString layoutKey() const;
    MyAdaptiveLayout *adaptive() const { return m_adaptive; }

    // Runs the shortcut of a plain key; false when the key has none.
    static bool handleKey(int key);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    MyAdaptiveLayout *m_adaptive;
};
