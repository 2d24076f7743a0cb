#pragma once
// Stack traces of C++ exceptions. An exception carries no trace of its own: every throw in the
// process records where it was raised (the last 64 throws are kept, each until its exception
// object's place is taken by a new one), so a handler that catches it later, after coroutines
// handed it on, can still show where it came from.

#include <QString>

#include <exception>

class SnvErrorTrace_c
{
public:
    // The trace recorded when `e` was thrown, one "#<n> <function> (<module>+0x<offset>)" line a
    // frame, innermost first; empty when none was recorded (or `e` is null).
    static QString ofThrow(const std::exception_ptr &e);
    // The trace of the calling place, in the same form.
    static QString here();
    // ofThrow(e), or where none was recorded, here() under a line saying so.
    static QString of(const std::exception_ptr &e);
};
