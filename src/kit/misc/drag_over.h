#pragma once
// MyDragOver: a view that can be dragged along one axis like a spring. While dragged, the view
// follows the pointer and a hint shows on the uncovered side; released beyond a bound, an action
// runs; in every case the view springs back.

#include "kit/ticker.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class MyDragOver : public QWidget
{
    Q_OBJECT
public:
    enum class Axis { None, Vertical, Horizontal };
    struct Params
    {
        std::function<void()> onVerticalLower;   // dragged up past the lower bound
        std::function<void()> onVerticalUpper;   // dragged down past the upper bound
        std::function<void()> onHorizontalLower; // dragged left
        std::function<void()> onHorizontalUpper; // dragged right
        QWidget *verticalLowerTip = nullptr;
        QWidget *verticalUpperTip = nullptr;
        QWidget *horizontalLowerTip = nullptr;
        QWidget *horizontalUpperTip = nullptr;
        bool clip = true;
        double bound = 140; // design units
        double extend = 50; // design units
    };
    MyDragOver(Params params, QWidget *child, QWidget *parent = nullptr);

    bool verticalEnabled() const { return m_p.onVerticalLower || m_p.onVerticalUpper; }
    bool horizontalEnabled() const { return m_p.onHorizontalLower || m_p.onHorizontalUpper; }
    bool enableLower() const { return m_p.onVerticalLower || m_p.onHorizontalLower; }
    bool enableUpper() const { return m_p.onVerticalUpper || m_p.onHorizontalUpper; }
    double upperBound() const;
    double lowerBound() const { return -upperBound(); }
    double extendBound() const;
    double minOffset() const { return (enableLower() ? lowerBound() : 0) - extendBound(); }
    double maxOffset() const { return (enableUpper() ? upperBound() : 0) + extendBound(); }

    Axis axis() const { return m_axis; }
    double offset() const { return m_offset.value(); }
    bool isOverLower() const { return offset() <= lowerBound(); }
    bool isOverUpper() const { return offset() >= upperBound(); }
    QWidget *child() const { return m_child; }

    // Gesture steps (the mouse handlers call them; tests may too).
    void onDragStart(Axis axis);
    void onDragUpdate(Axis axis, double delta);
    void onDragEnd(Axis axis);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void relayout();
    Params m_p;
    QWidget *m_child;
    Axis m_axis = Axis::None;
    MyAnimValue_c m_offset{0};
    std::optional<QPointF> m_last;
    bool m_started = false;
};
