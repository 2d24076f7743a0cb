/*
 * Counts the tokens held by running writes and lets coroutines wait for that count to reach zero.
 * The release of the last token starts a zero-length timer whose callback completes the listed
 * waiters with true, while each waiter's own timer completes it with false at its limit.
 */
#include "core/pending_writes.h"

#include "core/completer.h"
#include "core/loop_clock.h"

#include <memory>
#include <vector>

namespace {

struct PendingWritesState
{
    int count = 0;
    std::vector<Completerzq_c<bool>> waiters;
    std::unique_ptr<LoopTimer_c> notify; // resumes the waiters after the last release
};

PendingWritesState &pendingWrites()
{
    static PendingWritesState s;
    return s;
}

void pendingWritesReleased()
{
    PendingWritesState &s = pendingWrites();
    // With two tokens held, the first release leaves 1 and returns; the second reaches 0 and
    // starts the timer if anyone waits.
    if (--s.count > 0 || s.waiters.empty())
        return;
    s.notify = LoopClock_c::current().startTimer(std::chrono::milliseconds(0), [] {
        PendingWritesState &st = pendingWrites();
        // A write that began after the timer was started holds a token again, so the waiters stay
        // listed until the next drop to zero.
        if (st.count > 0)
            return;
        auto waiters = std::move(st.waiters);
        st.waiters.clear();
        for (Completerzq_c<bool> &w : waiters)
            w.complete(true);
    });
}

} // namespace

SnvPendingWrites_c::Token_c::Token_c() { ++pendingWrites().count; }

SnvPendingWrites_c::Token_c::~Token_c()
{
    // A moved-from token no longer holds, so a move leaves the count unchanged.
    if (m_held)
        pendingWritesReleased();
}

SnvPendingWrites_c::Token_c::Token_c(Token_c &&other) noexcept : m_held(other.m_held) { other.m_held = false; }

int SnvPendingWrites_c::count() { return pendingWrites().count; }

QCoro::Task<bool> SnvPendingWrites_c::settled(std::chrono::milliseconds limit)
{
    if (pendingWrites().count == 0)
        co_return true;
    Completerzq_c<bool> done;
    pendingWrites().waiters.push_back(done);
    const std::unique_ptr<LoopTimer_c> timeout =
        LoopClock_c::current().startTimer(limit, [done]() mutable { done.complete(false); });
    co_return co_await done;
}
