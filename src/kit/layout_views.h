#pragma once
// Layout views in design units: a fixed-size box, a scrolling row or column, and the adaptive
// column/row layout chosen by the usable window's aspect ratio (a two-column one also by its
// width).

#include "kit/design_units.h"
#include "kit/ticker.h"

#include <QScrollArea>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QBoxLayout;
class QLayout;
class MyScrollView;

// The widgets (a null one is left out) in a column, or a row of equal shares when `horizontal`,
// with no margins or spacing.
QWidget *myBoxOf(const QList<QWidget *> &items, bool horizontal = false);

// Empties `layout` for a rebuild: its widgets leave sight at once and are deleted later.
void myEmptyLayout(QLayout *layout);

// A vertical view of one child that fills its height, or keeps the child's minimum height and
// scrolls where the view is lower.
MyScrollView *myFillOrScroll(QWidget *child);

// A box of width x height design units (a missing side follows the child) holding one child.
class MySizedBox : public QWidget
{
    Q_OBJECT
public:
    MySizedBox(std::optional<double> width, std::optional<double> height, QWidget *child = nullptr, QWidget *parent = nullptr);
    std::optional<double> boxWidth;
    std::optional<double> boxHeight;
    MyBoxConstraints constraints() const { return MyBoxConstraints::tight(boxWidth, boxHeight); }
    // Without an alignment the child fills the box.
    void setAlignment(Qt::Alignment a);
    QWidget *child() const { return m_child; }
    QSize sizeHint() const override;
    // The given sizes; along a side it leaves free, the child's own minimum (a row that scrolls
    // sideways may be narrower than its content).
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *e) override;

private:
    void applySize();
    QWidget *m_child;
    std::optional<Qt::Alignment> m_align;
};

// A row (horizontal) or column (vertical) of children that scrolls along its axis.
class MyScrollView : public QScrollArea
{
    Q_OBJECT
public:
    MyScrollView(MyEdgeInsets padding, Qt::Orientation axis, QList<QWidget *> children, bool center = false,
                 QWidget *parent = nullptr);
    MyEdgeInsets padding;
    Qt::Orientation axis;
    bool center;
    // A vertical view whose one child fills it while its minimum height fits, and scrolls
    // once the view is lower than that.
    static MyScrollView *filling(QWidget *child, QWidget *parent = nullptr);
    QWidget *content() const { return widget(); }
    QBoxLayout *contentLayout() const { return m_layout; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    // Arrow and page keys pass on to the parents while there is nothing to scroll.
    void keyPressEvent(QKeyEvent *e) override;

private:
    void applyPadding();
    QBoxLayout *m_layout;
};

class MyAdaptiveLayout : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;
    MyAdaptiveLayout(Builder columnBody, Builder rowBody, Builder rowSBody = {}, double rowBodyRatio = 0.5,
                     double columnBodyRatio = 0.5, std::optional<bool> enableAnimated = std::nullopt, QWidget *parent = nullptr);

    // The usable window is taller than wide (width / height < 1.0).
    static bool isColumn();
    static bool isRow() { return !isColumn(); }
    // Page transition time: 400 ms with useColumn; else 1 s in row layout when Medium animations
    // are allowed; else 400 ms.
    static std::chrono::milliseconds routeAnimatedDuration(bool useColumn = false);

    MyScaleBreakpoints columnBreakpoint = MyScaleBreakpoints::column;
    MyScaleBreakpoints rowBreakpoint = MyScaleBreakpoints::row;
    // A two-column view (a row body and a side body) narrower than this many design units shows
    // its column body in a row window too: two columns of a 1080-unit design do not fit in it.
    static constexpr double rowMinUnits = 1620;
    // Whether `width` pixels hold two columns of the design (rowMinUnits; true without a size).
    static bool twoColumnsFit(double width);
    // Whether the row layout's two columns would be too narrow here (see rowMinUnits).
    bool rowTooNarrow() const;
    // Whether the rule applies: by default to a view with a side body; on for a row body that
    // is itself two columns, off for a column body that needs a tall window.
    void setColumnWhenNarrow(bool on);

    // "columnBody", "rowBody" or "" (nothing conforms: the window has no size yet).
    QString currentBodyKey() const { return m_key; }
    QWidget *body() const { return m_body; }
    QWidget *secondaryBody() const { return m_second; }
    bool animatesLayoutChange() const;
    // Re-evaluates the layout (after a window resize or a rebuild); `rebuild` builds the bodies
    // again even when the layout stays.
    void relayout(bool rebuild = false);
    // 0..1 while the new bodies fade in after a layout change (1 s), else 1.
    double transitionValue() const { return m_fade.value(); }

protected:
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;

private:
    void applyFade();
    MyAnimValue_c m_fade{1.0};
    Builder m_columnBody, m_rowBody, m_rowSBody;
    double m_rowRatio, m_columnRatio;
    std::optional<bool> m_enableAnimated;
    QString m_key;
    double m_builtFactor = 0; // the design-unit factor the bodies were built at
    std::optional<bool> m_columnWhenNarrow;
    QWidget *m_body = nullptr;
    QWidget *m_second = nullptr;
};

// Keeps the design-unit converter on the main window's size: every resize updates the window
// size and re-lays out the application.
class MyScreenTracker_c : public QObject
{
    Q_OBJECT
public:
    static MyScreenTracker_c *track(QWidget *mainWindow);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    using QObject::QObject;
};
