#pragma once
// What a widget shows once it has stopped moving: animations (a sheet sliding in, a popup fading
// in) are over when three grabs 40 ms apart are alike. At most `capMs` (a spinner never stops).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace sonvia::test {

inline QImage settledGrab(QWidget *widget, int capMs = 800)
{
    QElapsedTimer t;
    t.start();
    QImage last;
    int alike = 0;
    while (alike < 2 && t.elapsed() < capMs) {
        QCoreApplication::processEvents();
        QTest::qWait(40);
        QImage now = widget->grab().toImage();
        alike = !last.isNull() && now == last ? alike + 1 : 0;
        last = std::move(now);
    }
    return last;
}

} // namespace sonvia::test
