#pragma once
// A completion handle: a value that one side completes once and any number of coroutines await.
//
//   Completerzq_c<int> done;
//   ... co_await done;            // in a QCoro::Task or any coroutine
//   done.complete(42);            // resumes the waiters (inline), later completions are ignored

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

template<typename T>
class Completerzq_c
{
    struct State
    {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Completerzq_c() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->value.has_value(); }

    // Completes with `value`; false (and nothing happens) when already completed.
    bool complete(T value)
    {
        auto state = m_state; // a waiter may destroy this handle
        if (state->value)
            return false;
        state->value.emplace(std::move(value));
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto h : waiters)
            h.resume();
        return true;
    }

    // The completed value (only when isCompleted()).
    const T &result() const { return *m_state->value; }

    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<State> s) : m_s(std::move(s)) {}
        bool await_ready() const noexcept { return m_s->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { m_s->waiters.push_back(h); }
        T await_resume() { return *m_s->value; }

    private:
        std::shared_ptr<State> m_s;
    };
    Awaiter operator co_await() const { return Awaiter(m_state); }

private:
    std::shared_ptr<State> m_state;
};
