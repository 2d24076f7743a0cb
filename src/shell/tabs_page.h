#pragma once
// The root screen: the home and music tabs inside the side drawer and the window frame, a column
// layout (app bar, tab content, bottom tab bar) for windows taller than wide and a row layout
// (left navigation bar, tab content) otherwise, and the keyboard shortcuts of the tabs.

#include "kit/rx_obj.h"
#include "kit/ticker.h"

#include <QWidget>

#include <functional>

class MyAdaptiveLayout;
class MyBtn;
class TabsDrawer;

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

// A child with the selection mark painted behind it: 0.25 when selected, 0.05 otherwise. A change
// of the selection moves the mark in 700 ms (ease-out-back) when animations of the level Low are
// on, else at once.
class TrapezoidWidget : public QWidget
{
public:
    static constexpr double selectedValue = 0.25;
    static constexpr double restValue = 0.05;

    TrapezoidWidget(QWidget *child, bool selected, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    // The mark's value now (0.0 .. 0.5).
    double value() const;
    bool isAnimating() const { return m_value.isRunning(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_selected;
    MyAnimValue_c m_value;
};

// A bottom tab button: a box of 100 by 125 units whose whole area taps; inside, the selection
// mark behind the image on a soft radial glow.
class TabBottomBarButton : public QWidget
{
public:
    TabBottomBarButton(bool selected, std::function<void()> onTap, QString iconName, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool selected() const;
    TrapezoidWidget *mark() const { return m_mark; }
    const QString &imageName() const { return m_image; }
    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    std::function<void()> m_onTap;
    QString m_image;
    TrapezoidWidget *m_mark;
};

class TabsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TabsPage(QWidget *parent = nullptr);
    ~TabsPage() override;

    // The selected tab, process-wide: 0 home, 1 music (another value shows an empty body).
    static MyRxObj_c<int> &currentIndex();
    // Selects tab 0 (home) or 1 (music); other values change nothing. Answers a new tabs page.
    static TabsPage *toTabsPage(int index);
    static double rowNavigationBarWidth();      // 380 units
    static double columnNavigationBarHeight();  // 330 units

    // The parts of the screen, each following currentIndex.
    static QWidget *buildContent();
    static QWidget *buildSelectBtn();
    static TabBottomBarButton *buildBtnHomeUser();
    static TabBottomBarButton *buildBtnHomeMusic();
    static MyBtn *buildMenuBtn();

    // The drawer's open state (the global store's, or the page's own without one).
    static Streamzq_c<bool> &drawerOpen();
    static void toggleDrawer();
    // The settings store knows a notice newer than the one read last.
    static bool hasUnreadNotice();

    // "columnBody" or "rowBody".
    QString layoutKey() const;
    MyAdaptiveLayout *adaptive() const { return m_adaptive; }
    // 0 closed .. 1 open, as drawn now.
    double drawerOpenValue() const;
    // The drawer's width when open: 0.7 of the window in the column layout, 0.5 in the row layout.
    double drawerWidth() const;

    // Runs the shortcut of a plain key; false when the key has none.
    static bool handleKey(int key);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    MyAdaptiveLayout *m_adaptive;
    TabsDrawer *m_drawer;
};
