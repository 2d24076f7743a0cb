/*
 * Parks a subscription in a connection to its owner's destroyed signal, which resets it.
 */
#include "core/stream.h"

#include <QObject>

void StreamzqSubscription_c::keepWhileAlive(QObject *owner, StreamzqSubscription_c sub)
{
    // Without an owner, sub is destroyed on return, which removes its listener at once.
    if (!owner || !sub.isActive())
        return;
    auto held = std::make_shared<StreamzqSubscription_c>(std::move(sub));
    QObject::connect(owner, &QObject::destroyed, [held] { held->reset(); });
}
