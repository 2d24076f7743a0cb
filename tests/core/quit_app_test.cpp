// The normal quit: the Exit phase's steps run once, then the process ends.
#include "core/app_modules.h"
#include "core/completer.h"
#include "core/loop_clock.h"
#include "core/pending_writes.h"
#include "support/run_task.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Each test registers Exit steps, calls quitApp and compares the order of entries in seen. The
// steps and the replaced process end write to that same list, so it shows what ran and when.
class QuitApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Steps and the quit state are static, so they are cleared before the end hook goes in.
        // The hook takes the place of the real process end, which would stop the test program.
        SnvAppModules_c::resetForTest();
        SnvAppModules_c::setProcessEndForTest([this] { seen << u"end"_s; });
    }
    void TearDown() override { SnvAppModules_c::resetForTest(); }
    QStringList seen;
};

TEST_F(QuitApp, ExitStepsRunBeforeTheEndEvenWhenOneThrows)
{
    SnvAppModules_c::addStep(SnvPhase_e::Exit, u"a"_s, [this]() -> QCoro::Task<> {
        seen << u"a"_s;
        co_return;
    });
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception then travels in the returned task instead of leaving the call itself.
    SnvAppModules_c::addStep(SnvPhase_e::Exit, u"bad"_s, []() -> QCoro::Task<> {
        throw std::runtime_error("broken");
        co_return;
    });
    SnvAppModules_c::addStep(SnvPhase_e::Exit, u"b"_s, [this]() -> QCoro::Task<> {
        seen << u"b"_s;
        co_return;
    });
    sonvia::test::runTask([] { return SnvAppModules_c::quitApp(); });
    EXPECT_EQ(seen, (QStringList{u"a"_s, u"b"_s, u"end"_s}));
}

TEST_F(QuitApp, ASecondQuitWaitsForTheFirstAndRunsNothingAgain)
{
    // The step captures a copy, and completing this one still wakes it, so copies share their
    // state.
    Completerzq_c<bool> release;
    int runs = 0;
    SnvAppModules_c::addStep(SnvPhase_e::Exit, u"slow"_s, [&runs, release]() -> QCoro::Task<> {
        ++runs;
        co_await release;
    });
    // The task starts running at the call and stops where the slow step awaits release. The second
    // quit therefore finds one already under way.
    QCoro::Task<> first = SnvAppModules_c::quitApp();
    bool secondDone = false;
    // Named: the coroutine reads its captures from the lambda object.
    auto secondBody = [&secondDone]() -> QCoro::Task<> {
        co_await SnvAppModules_c::quitApp();
        secondDone = true;
    };
    QCoro::Task<> second = secondBody();
    EXPECT_FALSE(secondDone);
    EXPECT_TRUE(seen.isEmpty());
    release.complete(true);
    sonvia::test::runTask([&first]() -> QCoro::Task<> { co_await std::move(first); });
    sonvia::test::runTask([&second]() -> QCoro::Task<> { co_await std::move(second); });
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, QStringList{u"end"_s});
}

TEST_F(QuitApp, TheStartPhasesDoNotIncludeExit)
{
    bool ran = false;
    SnvAppModules_c::addStep(SnvPhase_e::Exit, u"x"_s, [&ran]() -> QCoro::Task<> {
        ran = true;
        co_return;
    });
    // Relies on Exit having the highest number of the phases walked here; a start phase numbered
    // after it would be missed.
    for (int p = int(SnvPhase_e::ProcessStart); p < int(SnvPhase_e::Exit); ++p)
        sonvia::test::runTask([p] { return SnvAppModules_c::runPhase(SnvPhase_e(p)); });
    EXPECT_FALSE(ran);
}

} // namespace

// A write started without waiting (a sign-in's token rows) holds the end until it finishes, or
// until the limit when it hangs (a keyring that never answers).
TEST_F(QuitApp, TheEndWaitsForPendingWritesUpToTheLimit)
{
    ManualLoopClock_c clock;
    // Installed before quitApp so that the wait for pending writes runs on this clock.
    LoopClock_c::install(&clock);
    {
        // Held in an optional so that reset() can finish the write in the middle of the test.
        std::optional<SnvPendingWrites_c::Token_c> write(SnvPendingWrites_c::hold());
        QCoro::Task<> quit = SnvAppModules_c::quitApp();
        clock.advance(2000);
        EXPECT_TRUE(seen.isEmpty()) << "the end came before the write finished";
        write.reset();
        EXPECT_TRUE(seen.isEmpty()) << "the end must not run inside the releasing write";
        // Releasing the last write just schedules the end. Advancing by 0 ms lets the scheduled
        // work run without moving the time.
        clock.advance(0);
        EXPECT_EQ(seen, QStringList{u"end"_s});
        EXPECT_EQ(SnvPendingWrites_c::count(), 0);
    }
    // A quit runs once, so the second half needs fresh state. The reset drops the end hook as
    // well, so it is set again.
    SnvAppModules_c::resetForTest();
    SnvAppModules_c::setProcessEndForTest([this] { seen << u"end"_s; });
    seen.clear();
    {
        // This token lives to the end of the block, past the limit. The end arrives at 3000 ms and
        // not at 2999.
        const SnvPendingWrites_c::Token_c hung = SnvPendingWrites_c::hold();
        QCoro::Task<> quit = SnvAppModules_c::quitApp();
        clock.advance(2999);
        EXPECT_TRUE(seen.isEmpty());
        clock.advance(1);
        EXPECT_EQ(seen, QStringList{u"end"_s}) << "a hung write holds the end for 3 s at most";
    }
    // The clock is a local, so it has to be uninstalled before the function returns.
    LoopClock_c::install(nullptr);
    EXPECT_EQ(SnvPendingWrites_c::count(), 0);
}
