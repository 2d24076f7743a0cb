#pragma once
// Frees a large value on a background thread (core/system/background_pool.h): thousands of small frees there keep the event loop free.
// Only for plain values (no QObject, nothing tied to the loop's thread) whose last reference this is
// or whose other holders may let go on any thread.

#include "core/system/background_pool.h"

#include <QList>
#include <QThread>

#include <type_traits>
#include <utility>

template<typename T>
void releaseOffLoop(T &&value)
{
    static_assert(!std::is_lvalue_reference_v<T>, "hand the value over: releaseOffLoop(std::move(v))");
    snvBackgroundPool()->start([held = std::move(value)]() mutable {
        snvLowerThisThread();
        const T gone = std::move(held);
        Q_UNUSED(gone);
    });
}

// A long list held here alone goes a part at a time with a pause between parts: its frees come
// back to the allocator the loop's thread uses in small doses, not as one burst the loop's next
// allocations would have to take in (or wait on) at once.
template<typename E>
void releaseOffLoop(QList<E> &&list)
{
    snvBackgroundPool()->start([held = std::move(list)]() mutable {
        snvLowerThisThread();
        constexpr qsizetype part = 256;
        if (held.isDetached())
            while (held.size() > part) {
                held.remove(held.size() - part, part);
                QThread::usleep(500);
            }
        held = QList<E>();
    });
}
