/*
 * Queues work until the first frame is reached; that moment opens the player gate, runs the queue
 * in order and then starts the phase.
 */
#include "shell/first_frame.h"

#include "core/app_modules.h"
#include "core/detached_task.h"
#include "shell/player_load_gate.h"

#include <utility>
#include <vector>

namespace {

struct FirstFrameState
{
    bool reached = false;
    std::vector<std::function<void()>> waiting;
};

FirstFrameState &firstFrame()
{
    static FirstFrameState s;
    return s;
}

} // namespace

void SnvFirstFrame_c::reached()
{
    FirstFrameState &s = firstFrame();
    // The flag is set before the queue runs, so a callback that calls after() has its work run at
    // once.
    if (std::exchange(s.reached, true))
        return;
    SnvPlayerLoadGate_c::release();
    for (std::function<void()> &work : std::exchange(s.waiting, {}))
        work();
    snvDetach(SnvAppModules_c::runPhase(SnvPhase_e::FirstFrameShown), "FirstFrameShown");
}

void SnvFirstFrame_c::after(std::function<void()> work)
{
    FirstFrameState &s = firstFrame();
    if (s.reached)
        work();
    else
        s.waiting.push_back(std::move(work));
}

void SnvFirstFrame_c::resetForTest()
{
    firstFrame() = FirstFrameState();
}
