#pragma once
// What a widget shows once it has stopped moving: animations (a sheet sliding in, a popup fading
// in) are over when three grabs 40 ms apart are alike. The widget's own finite Qt animations are
// run to their end at once (the frame after them is the one waited for); others play out. At most
// `capMs` (a spinner never stops).

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace sonvia::test {

// Runs the running finite animations under `root` (outside any group: a group runs its own) to
// their end now; whether there were any.
inline bool finishAnimations(QObject *root)
{
    QList<QPointer<QAbstractAnimation>> running;
    for (QAbstractAnimation *a : root->findChildren<QAbstractAnimation *>())
        if (!a->group() && a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0)
            running.append(a);
    for (const QPointer<QAbstractAnimation> &a : running)
        if (a && a->state() == QAbstractAnimation::Running)
            a->setCurrentTime(a->totalDuration());
    return !running.isEmpty();
}

inline QImage settledGrab(QWidget *widget, int capMs = 800)
{
    QElapsedTimer t;
    t.start();
    QImage last;
    int alike = 0;
    while (alike < 2 && t.elapsed() < capMs) {
        QCoreApplication::processEvents();
        // An animation started by the last events (one ending may start the next) ends here too.
        for (int round = 0; round < 5 && finishAnimations(widget); ++round)
            QCoreApplication::processEvents();
        QTest::qWait(40);
        QImage now = widget->grab().toImage();
        alike = !last.isNull() && now == last ? alike + 1 : 0;
        last = std::move(now);
    }
    return last;
}

} // namespace sonvia::test
