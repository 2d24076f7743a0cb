// Stack traces of thrown exceptions: the trace of a throw is found again from its exception_ptr,
// also once the exception was handed on and thrown again (as a coroutine does) and after other
// throws; an exception that was never thrown has none, and the handler's own place stands in.
#include "core/error_trace.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

[[gnu::noinline]] void errorTraceRaises() { throw std::runtime_error("raised"); }

std::exception_ptr errorTraceCaught(const std::function<void()> &run)
{
    try {
        run();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

TEST(ErrorTrace, TheTraceStartsAtTheFunctionThatThrew)
{
    const std::exception_ptr e = errorTraceCaught(errorTraceRaises);
    ASSERT_TRUE(e);
    const QStringList frames = SnvErrorTrace_c::ofThrow(e).split(u'\n');
    ASSERT_GE(frames.size(), 2) << frames.join(u'\n').toStdString();
    EXPECT_TRUE(frames[0].startsWith(u"#0 "_s)) << frames[0].toStdString();
    EXPECT_TRUE(frames[0].contains(u"errorTraceRaises"_s)) << frames.join(u'\n').toStdString();
    EXPECT_TRUE(frames[1].startsWith(u"#1 "_s)) << frames[1].toStdString();
    // The test's own function is further out.
    EXPECT_TRUE(frames.join(u'\n').contains(u"TheTraceStartsAtTheFunctionThatThrew"_s)) << frames.join(u'\n').toStdString();
}

TEST(ErrorTrace, AnExceptionThrownAgainKeepsTheTraceOfItsFirstThrow)
{
    const std::exception_ptr first = errorTraceCaught(errorTraceRaises);
    // Other throws meanwhile, and the exception handed on and thrown again as a coroutine does.
    for (int i = 0; i < 10; ++i)
        errorTraceCaught([] { throw std::logic_error("another"); });
    const std::exception_ptr again = errorTraceCaught([&] { std::rethrow_exception(first); });
    ASSERT_TRUE(again);
    const QString trace = SnvErrorTrace_c::ofThrow(again);
    EXPECT_TRUE(trace.section(u'\n', 0, 0).contains(u"errorTraceRaises"_s)) << trace.toStdString();
    EXPECT_EQ(SnvErrorTrace_c::of(again), trace);
}

TEST(ErrorTrace, AThrowInsideTheStandardLibraryHasItsTrace)
{
    const std::exception_ptr e = errorTraceCaught([] {
        const std::vector<int> v{1, 2};
        (void)v.at(5);
    });
    // From inside the library, out to the function that called it.
    const QString trace = SnvErrorTrace_c::ofThrow(e);
    EXPECT_TRUE(trace.section(u'\n', 0, 0).contains(u"(libstdc++"_s)) << trace.toStdString();
    EXPECT_TRUE(trace.contains(u"AThrowInsideTheStandardLibraryHasItsTrace"_s)) << trace.toStdString();
}

TEST(ErrorTrace, AnExceptionNeverThrownHasNoTraceOfItsOwn)
{
    EXPECT_EQ(SnvErrorTrace_c::ofThrow(nullptr), QString());
    const std::exception_ptr made = std::make_exception_ptr(std::runtime_error("made, not thrown"));
    EXPECT_EQ(SnvErrorTrace_c::ofThrow(made), QString());
    // Where it is handled instead, said as such.
    const QString handled = SnvErrorTrace_c::of(made);
    EXPECT_TRUE(handled.startsWith(u"(no trace of where it was thrown; where it was handled:)\n#0 "_s)) << handled.toStdString();
    EXPECT_TRUE(handled.contains(u"AnExceptionNeverThrownHasNoTraceOfItsOwn"_s)) << handled.toStdString();
}

} // namespace
