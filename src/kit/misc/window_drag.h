#pragma once
// MyWindowDrag_c: moving the window by dragging a part of it. The window system moves it when it
// can (QWindow::startSystemMove); where it cannot (no window manager that supports it) the window
// follows the pointer until the button is released.

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class MyWindowDrag_c
{
public:
    // A press of the left button in `part`; with `atOnce` the move starts now, otherwise once the
    // pointer has gone the drag distance.
    void press(QWidget *part, QPointF global, bool atOnce);
    // A pointer move with the button held; true while this drag moves the window (the part then
    // treats the press as no tap).
    bool move(QPointF global);
    // The button's release; true when the press moved the window.
    bool release();
    bool moving() const { return m_moving; }

private:
    void start(QPointF global);
    QPointer<QWidget> m_part;
    QPointF m_pressAt;
    QPoint m_windowAt;
    bool m_pressed = false;
    bool m_moving = false;
    bool m_follow = false;
};
