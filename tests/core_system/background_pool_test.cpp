// Background jobs run off Qt's global pool (which Qt's painting splits large fills over and waits
// for), on threads named and lowered below the event loop's; values handed to releaseOffLoop are
// freed there too.
#include "core/release_off_loop.h"
#include "core/system/background_pool.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

struct ThreadSeen_c
{
    // Both flags start at the failing answer, so a record that was never filled cannot pass the
    // pool checks.
    bool onGlobalPool = true;
    bool onBackgroundPool = false;
    int nice = 0;
    std::string name;
};

ThreadSeen_c seenHere()
{
    ThreadSeen_c s;
    s.onGlobalPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
    s.onBackgroundPool = snvBackgroundPool()->contains(QThread::currentThread());
    // Linux keeps a nice value per thread, and an id of 0 means the caller, so this reads the
    // current thread's value and not one for the whole process.
    s.nice = getpriority(PRIO_PROCESS, 0);
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    s.name = name;
    return s;
}

// Tells where it was destroyed.
struct Witness_c
{
    std::shared_ptr<ThreadSeen_c> seen = std::make_shared<ThreadSeen_c>();
    std::shared_ptr<QSemaphore> gone = std::make_shared<QSemaphore>();
    ~Witness_c()
    {
        *seen = seenHere();
        // Released only after the record is written: a test that has acquired the semaphore may
        // then read the record from its own thread.
        gone->release();
    }
};

} // namespace

TEST(BackgroundPool, AJobRunsOnTheBackgroundPoolLoweredAndNamedWithItsArgumentsAndResult)
{
    const int loopNice = getpriority(PRIO_PROCESS, 0);
    ASSERT_LT(loopNice, snvBackgroundNice) << "the test runs niced already";
    QFuture<std::pair<ThreadSeen_c, qsizetype>> job =
        snvRunInBackground([](const QString &text, int times) { return std::pair{seenHere(), text.size() * times}; },
                           QStringLiteral("four"), 3);
    // Blocks until the job ends. The size is 4 characters times 3, so 12 shows that both arguments
    // arrived and the result came back.
    const auto [seen, size] = job.result();
    EXPECT_EQ(size, 12);
    EXPECT_FALSE(seen.onGlobalPool);
    EXPECT_TRUE(seen.onBackgroundPool);
    EXPECT_EQ(seen.nice, snvBackgroundNice);
    EXPECT_EQ(seen.name, "snv-background");
    // Only the job's thread changed.
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), loopNice);
}

TEST(BackgroundPool, AValueReleasedOffTheLoopIsFreedOnTheBackgroundPool)
{
    auto w = std::make_shared<Witness_c>();
    // Copied before the move, which takes the witness away. Only its two shared parts are kept, as
    // holding the witness itself would put off its destructor.
    const auto seen = w->seen;
    const auto gone = w->gone;
    releaseOffLoop(std::move(w));
    ASSERT_TRUE(gone->tryAcquire(1, 10000));
    EXPECT_FALSE(seen->onGlobalPool);
    EXPECT_TRUE(seen->onBackgroundPool);
    EXPECT_EQ(seen->nice, snvBackgroundNice);
}

TEST(BackgroundPool, ALongListReleasedOffTheLoopIsFreedWholeOnTheBackgroundPool)
{
    // Longer than a part, and not a multiple of one.
    constexpr int count = 1000;
    QList<std::shared_ptr<Witness_c>> list;
    QList<std::shared_ptr<ThreadSeen_c>> seen;
    const auto gone = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i) {
        auto w = std::make_shared<Witness_c>();
        // One semaphore for the whole list, so acquiring 1000 permits waits for every destructor.
        w->gone = gone;
        seen << w->seen;
        list << std::move(w);
    }
    // Moved, because a list left here would keep the witnesses alive until the wait below ran out.
    releaseOffLoop(std::move(list));
    ASSERT_TRUE(gone->tryAcquire(count, 10000));
    for (const auto &s : std::as_const(seen)) {
        EXPECT_TRUE(s->onBackgroundPool);
        EXPECT_EQ(s->name, "snv-background");
    }
}
