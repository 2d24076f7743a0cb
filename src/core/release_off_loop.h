#pragma once
// Frees a large value on a background thread (core/system/background_pool.h): thousands of small frees there keep the event loop free.
// Only for plain values (no QObject, nothing tied to the loop's thread) whose last reference this is
// or whose other holders may let go on any thread.

#include "core/system/background_pool.h"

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
