#pragma once
// Stopping the animation a view holds.

#include <QPointer>
#include <QVariantAnimation>

// Stops `anim` and lets it go: the pointer is cleared before the stop (so what the stop sets off
// does not see it running), and the animation is deleted later unless stopping deleted it.
inline void myStopAnimation(QPointer<QVariantAnimation> &anim)
{
    if (!anim)
        return;
    QPointer<QVariantAnimation> a = anim;
    anim = nullptr;
    a->stop();
    if (a)
        a->deleteLater();
}
