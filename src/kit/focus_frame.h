#pragma once
// The focus frame of the kit's controls. It marks the keyboard focus only: a control the user
// reached with Tab or Backtab while the last input came from the keyboard. Focus that a page
// takes, a click, or Qt passing the focus on from a hidden widget draws no frame; a press of the
// mouse takes the frame away.

class QPainter;
class QRectF;
class QWidget;

namespace MyFocusFrame {

// Starts following the application's input (once; the controls that draw a frame call it).
void watch();
// Whether `w` draws its focus frame now.
bool shown(const QWidget *w);
// The frame: a dashed line in the theme's accent colour along `box`.
void paint(QPainter &p, const QRectF &box, double lineWidth = 1, double radius = 0);

} // namespace MyFocusFrame
