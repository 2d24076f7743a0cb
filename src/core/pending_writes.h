#pragma once
// Writes that must reach the disk before the process ends. An asynchronous write holds a token
// from its start (before its first suspension) to its end; the exit waits, up to a limit, until
// no token is held.
//
//   const auto pending = SnvPendingWrites_c::hold();          // first line of a write coroutine
//   co_await SnvPendingWrites_c::settled(std::chrono::seconds(3));   // the exit

#include <qcoro/qcorotask.h>

#include <chrono>

class SnvPendingWrites_c
{
public:
    class Token_c
    {
    public:
        Token_c();
        ~Token_c();
        Token_c(Token_c &&other) noexcept;
        Token_c(const Token_c &) = delete;
        Token_c &operator=(const Token_c &) = delete;
        Token_c &operator=(Token_c &&) = delete;

    private:
        bool m_held = true;
    };

    [[nodiscard]] static Token_c hold() { return Token_c(); }
    static int count();
    // True once no token is held (at once when none is), false when `limit` passes first. Waiters
    // resume on the loop clock, never inside the releasing write.
    static QCoro::Task<bool> settled(std::chrono::milliseconds limit);
};
