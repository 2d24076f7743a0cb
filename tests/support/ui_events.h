#pragma once
// A left click (press and release) delivered straight to a widget, by default at its centre.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <optional>

namespace sonvia::test {

inline void click(QWidget *w, std::optional<QPointF> where = std::nullopt, Qt::MouseButton b = Qt::LeftButton)
{
    const QPointF at = where.value_or(QPointF(w->width() / 2.0, w->height() / 2.0));
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace sonvia::test
