#pragma once
// Runs a coroutine to its end on the event loop and answers its value. A task that throws fails
// the test: the failure names what was thrown and the exception goes on to the test body (gtest
// ends the test there), instead of hanging QCoro::waitFor or being swallowed.
//
//   const auto rows = sonvia::test::runTask(manager->findAll());
//   sonvia::test::runTask([&]() -> QCoro::Task<> { co_await store->save(); });

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <concepts>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace sonvia::test {

namespace run_task_detail {
inline std::string describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

inline void failWith(const std::exception_ptr &failure)
{
    if (!failure)
        return;
    ADD_FAILURE() << "the task threw: " << describe(failure);
    std::rethrow_exception(failure);
}

template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> *out, std::exception_ptr *failure)
{
    try {
        out->emplace(co_await std::move(task));
    } catch (...) {
        *failure = std::current_exception();
    }
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr *failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
}
} // namespace run_task_detail

template<typename T>
T runTask(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        auto wrapped = run_task_detail::captureVoid(std::move(task), &failure);
        QCoro::waitFor(std::move(wrapped));
        run_task_detail::failWith(failure);
    } else {
        std::optional<T> result;
        auto wrapped = run_task_detail::capture(std::move(task), &result, &failure);
        QCoro::waitFor(std::move(wrapped));
        run_task_detail::failWith(failure);
        return std::move(*result);
    }
}

// Runs the task a callable makes (the callable outlives the task: it is the caller's).
template<typename F>
    requires std::invocable<F &>
auto runTask(F &&makeTask)
{
    return runTask(makeTask());
}

} // namespace sonvia::test
