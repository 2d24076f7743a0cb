/*
 * One press is followed from press() through move() to release(), with the move handed to the
 * window system if it accepts. Otherwise m_follow is set and each move() places the window itself.
 */
#include "kit/misc/window_drag.h"

#include <QApplication>
#include <QWindow>

void MyWindowDrag_c::press(QWidget *part, QPointF global, bool atOnce)
{
    m_part = part;
    m_pressAt = global;
    m_pressed = part != nullptr;
    m_moving = false;
    m_follow = false;
    if (m_pressed && atOnce)
        start(global);
}

void MyWindowDrag_c::start(QPointF global)
{
    QWidget *win = m_part ? m_part->window() : nullptr;
    if (!win)
        return;
    // Set before the system is asked, so release() reports a move in either case.
    m_moving = true;
    QWindow *handle = win->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // The window follows the pointer from where the press was.
    m_follow = true;
    m_windowAt = win->pos();
    if (global != m_pressAt)
        win->move(m_windowAt + (global - m_pressAt).toPoint());
}

bool MyWindowDrag_c::move(QPointF global)
{
    if (!m_pressed || !m_part)
        return false;
    if (!m_moving) {
        if ((global - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        start(global);
        return m_moving;
    }
    // Each place is reckoned from the press and the window's starting position, not from the
    // previous step, so rounding errors do not add up.
    if (m_follow)
        m_part->window()->move(m_windowAt + (global - m_pressAt).toPoint());
    return true;
}

bool MyWindowDrag_c::release()
{
    const bool moved = m_moving;
    m_pressed = false;
    m_moving = false;
    m_follow = false;
    return moved;
}
