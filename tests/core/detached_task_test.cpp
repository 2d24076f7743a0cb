// Tasks nobody awaits: what they throw reaches the error log.
#include "core/completer.h"
#include "core/detached_task.h"
#include "core/logger.h"

#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a logger writing to its own temporary directory, so the error log holds only
// what that test caused.
class DetachedTask : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SnvLogger::shutdown();
        SnvLogger::initDo(dir.filePath(u"hide"_s));
    }
    // The logger is closed here because the directory member is destroyed only after TearDown.
    void TearDown() override
    {
        SnvLogger::shutdown();
        LogzqRoot_c::setLevel(LogzqLevel_c::INFO);
    }
    static QList<LogzqRecord> errors() { return LogzqRecord::readLogFile(SnvLogger::errLogFile()); }
    sonvia::test::TempDataDir dir;
};

// Parameters are taken by value so that they live in the coroutine frame while it is suspended.
// Copies of the gate share one completion.
QCoro::Task<> throwAfter(Completerzq_c<bool> gate, QString what)
{
    co_await gate;
    throw std::runtime_error(what.toStdString());
}

QCoro::Task<int> answerAfter(Completerzq_c<bool> gate, bool fail)
{
    co_await gate;
    if (fail)
        throw std::logic_error("no answer");
    co_return 7;
}

QCoro::Task<> throwAtOnce()
{
    throw std::runtime_error("at once");
    // Never reached, but it makes the function a coroutine, so the exception ends up in the task
    // instead of leaving the call itself.
    co_return;
}

} // namespace

TEST_F(DetachedTask, WhatAFireAndForgetTaskThrowsIsLoggedWithItsPlace)
{
    Completerzq_c<bool> gate;
    snvDetach(throwAfter(gate, u"write failed"_s), "Store.writeRow");
    snvDetach(throwAtOnce(), "Store.start");
    snvDetach(answerAfter(gate, true), "Store.valued");
    snvDetach(answerAfter(gate, false), "Store.fine");
    // Only the task that throws before its first suspension has ended so far.
    ASSERT_EQ(errors().size(), 1);
    // Resumes the waiting tasks before it returns, in the order they began to wait, so the log can
    // be read right away.
    gate.complete(true);

    const auto err = errors();
    ASSERT_EQ(err.size(), 3);
    QStringList texts;
    for (const auto &r : err) {
        EXPECT_EQ(r.item.prefix, u"PlatformDispatcher Error"_s);
        ASSERT_TRUE(r.item.msg && !r.item.msg->isEmpty());
        texts << r.item.msg->first();
    }
    EXPECT_EQ(texts, (QStringList{u"Store.start: at once"_s, u"Store.writeRow: write failed"_s,
                                  u"Store.valued: no answer"_s}));
}

TEST_F(DetachedTask, ATaskThatEndsWellLogsNothing)
{
    Completerzq_c<bool> gate;
    bool ran = false;
    // The lambda captures nothing and gets its state as parameters, because a coroutine frame
    // keeps parameters but not the closure.
    auto body = [](Completerzq_c<bool> g, bool *flag) -> QCoro::Task<> {
        co_await g;
        *flag = true;
    };
    snvDetach(body(gate, &ran), "Store.ok");
    EXPECT_FALSE(ran);
    gate.complete(true);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(errors().isEmpty());
}
