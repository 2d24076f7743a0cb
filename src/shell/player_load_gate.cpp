/*
 * Keeps the player library from loading until release() finishes the promise whose future hold()
 * gave to SnvMpvApi_c; both share one static gate.
 */
#include "shell/player_load_gate.h"

#include "playback/mpv_api.h"

#include <QPromise>

namespace {

struct Gate
{
    QPromise<void> promise;
    bool released = false;
};

Gate &gate()
{
    static Gate g;
    return g;
}

} // namespace

void SnvPlayerLoadGate_c::hold()
{
    Gate &g = gate();
    // A release that came first leaves loading unheld.
    if (g.released)
        return;
    g.promise.start();
    SnvMpvApi_c::holdLoadUntil(g.promise.future());
}

void SnvPlayerLoadGate_c::release()
{
    Gate &g = gate();
    if (std::exchange(g.released, true))
        return;
    g.promise.finish();
}
