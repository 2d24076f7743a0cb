// The tests' task runner: values come back, and a task that throws fails the test.
#include "core/completer.h"

#include "support/run_task.h"

#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

using sonvia::test::runTask;

namespace {

QCoro::Task<int> later(int value)
{
    Completerzq_c<bool> tick;
    QTimer::singleShot(1, [tick]() mutable { tick.complete(true); });
    co_await tick;
    co_return value;
}

QCoro::Task<int> failsLater()
{
    auto wait = later(0);
    co_await std::move(wait);
    throw std::runtime_error("disk full");
}

void runFailing()
{
    try {
        runTask(failsLater());
    } catch (const std::runtime_error &) {
        // the exception goes on to the test body after the failure is recorded
    }
}

} // namespace

TEST(RunTask, AnswersTheValueOnceTheLoopHasRunTheTask)
{
    EXPECT_EQ(runTask(later(7)), 7);
    int seen = 0;
    runTask([&]() -> QCoro::Task<> {
        auto value = later(3);
        seen = co_await std::move(value);
    });
    EXPECT_EQ(seen, 3);
}

TEST(RunTask, ATaskThatThrowsFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(runFailing(), "the task threw: disk full");
}
