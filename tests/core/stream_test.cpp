// Streamzq_c and Sourcezq_c.
#include "core/stream.h"

#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// One recorded call. modified has three states: true, false, and nullopt when no check decided
// whether the value changed. Comparing whole lists of these checks the order of the listeners
// together with the flags they got.
struct Call
{
    int listener;
    int value;
    std::optional<bool> modified;
    bool operator==(const Call &) const = default;
};
} // namespace

TEST(Streamzq, CheckModifySameValueCallsOnlyUnconditionalListeners)
{
    Streamzq_c<int> s(5, true);
    std::vector<Call> calls;
    s.addListener([&](const int &v, std::optional<bool> m) { calls.push_back({1, v, m}); });
    // The last argument turns off the changed-value condition for this listener. It is called for
    // an unchanged 5 too and gets the flag false, while the first listener is skipped.
    s.addListener([&](const int &v, std::optional<bool> m) { calls.push_back({2, v, m}); }, nullptr, false);
    EXPECT_FALSE(s.notified());
    s.notify(5);
    EXPECT_TRUE(s.notified());
    EXPECT_EQ(calls, (std::vector<Call>{{2, 5, false}}));
    calls.clear();
    s.notify(6);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 6, true}, {2, 6, true}}));
}

TEST(Streamzq, InModifyBypassesEverything)
{
    Streamzq_c<int> s(5, true);
    std::vector<Call> calls;
    s.addListener([&](const int &v, std::optional<bool> m) { calls.push_back({1, v, m}); },
                  [](const int &, const int &) -> std::optional<bool> { return false; });
    s.addListener([&](const int &v, std::optional<bool> m) { calls.push_back({2, v, m}); });
    // The explicit true overrides both the stream's comparison and the first listener's own check,
    // which always answers false. Both listeners see the value as modified although 5 equals 5.
    s.notify(5, true);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 5, true}, {2, 5, true}}));
}

TEST(Streamzq, HasModifyAnsweringNothingFallsBackToShared)
{
    Streamzq_c<int> s(1); // no checkModify: shared flag absent
    std::vector<Call> calls;
    s.addListener([&](const int &v, std::optional<bool> m) { calls.push_back({1, v, m}); },
                  [](const int &, const int &) -> std::optional<bool> { return std::nullopt; });
    s.addListener([&](const int &v, std::optional<bool> m) { calls.push_back({2, v, m}); },
                  [](const int &o, const int &n) -> std::optional<bool> { return o != n; });
    // For an unchanged 1, the first listener's check answers nothing, so the shared flag is used.
    // That is absent here, which still means call. The second listener's own check says false and
    // it is skipped.
    s.notify(1);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 1, std::nullopt}}));
    calls.clear();
    s.value(); // getter
    // The setter notifies just as notify does, and each listener keeps its own flag: nullopt for
    // the first, true for the second because 1 differs from 3.
    s.setValue(3);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 3, std::nullopt}, {2, 3, true}}));
    EXPECT_EQ(s.value(), 3);
}

TEST(Streamzq, ReflushCallsEveryoneWithFlag)
{
    Streamzq_c<int> s(4, true);
    std::vector<Call> calls;
    s.addListener([&](const int &v, std::optional<bool> m) { calls.push_back({1, v, m}); });
    // Sends the current value again without comparing. The flag is false unless one is passed, and
    // a listener that normally waits for a change is called in both cases.
    s.reflush();
    EXPECT_TRUE(s.notified());
    s.reflush(true);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 4, false}, {1, 4, true}}));
}

TEST(Streamzq, RemoveListener)
{
    Streamzq_c<int> a(0), b(0);
    auto la = a.addListener([](const int &, std::optional<bool>) {});
    auto la2 = a.addListener([](const int &, std::optional<bool>) {});
    auto lb1 = b.addListener([](const int &, std::optional<bool>) {});
    auto lb2 = b.addListener([](const int &, std::optional<bool>) {});
    auto lb3 = b.addListener([](const int &, std::optional<bool>) {});
    // Ids are counted per stream from 1. Stream a has handed out just 1 and 2, so id 3 matches
    // none of its listeners.
    EXPECT_EQ(lb3->id, 3);
    // A listener of another stream whose id is not present here.
    EXPECT_FALSE(a.removeListener(lb3));
    EXPECT_EQ(a.listenerCount(), 2);
    EXPECT_FALSE(a.removeListener(static_cast<const StreamzqListener_c<int> *>(nullptr)));
    EXPECT_TRUE(lb2->dispose());
    // Disposing again is harmless and answers false, so a caller can tell whether it was the one
    // that removed the listener.
    EXPECT_FALSE(lb2->dispose());
    EXPECT_EQ(b.listenerCount(), 2);
    EXPECT_TRUE(a.removeListener(la));
    EXPECT_EQ(a.listenerCount(), 1);
}

TEST(Streamzq, ListenerAddedDuringPassIsCalledInSamePass)
{
    Streamzq_c<int> s(0);
    std::vector<int> order;
    std::shared_ptr<StreamzqListener_c<int>> added;
    s.addListener([&](const int &, std::optional<bool>) {
        // The check on added keeps later passes from adding further listeners. The new one joins
        // behind the current one, and the running pass still gets to it.
        order.push_back(1);
        if (!added)
            added = s.addListener([&](const int &, std::optional<bool>) { order.push_back(2); });
    });
    s.notify(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Streamzq, ListenerRemovingItselfDoesNotSkipOthers)
{
    Streamzq_c<int> s(0);
    std::vector<int> order;
    std::shared_ptr<StreamzqListener_c<int>> self;
    self = s.addListener([&](const int &, std::optional<bool>) {
        order.push_back(1);
        // Removing an entry during the pass must not shift the others past the loop's position.
        // The first pass still calls 2 and 3, and the second pass no longer has 1.
        self->dispose();
    });
    s.addListener([&](const int &, std::optional<bool>) { order.push_back(2); });
    s.addListener([&](const int &, std::optional<bool>) { order.push_back(3); });
    s.notify(1);
    s.notify(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 2, 3}));
}

TEST(Streamzq, ErrorsAreCaughtAndOthersRun)
{
    Streamzq_c<int> s(0);
    std::vector<int> order;
    // This listener comes first, so the values gathered by the second one prove that the pass goes
    // on after an exception.
    s.addListener([&](const int &, std::optional<bool>) { throw std::runtime_error("bad"); });
    s.addListener([&](const int &v, std::optional<bool>) { order.push_back(v); });

    std::vector<LogzqPlatformRecord_c> records;
    LogzqRoot_c::setLevel(LogzqLevel_c::CONFIG);
    const int id = LogzqRoot_c::listen([&](const LogzqPlatformRecord_c &r) { records.push_back(r); });
    s.notify(7);
    s.reflush();
    // The listener refers to the local records, so it is taken off before the test ends.
    LogzqRoot_c::unlisten(id);
    EXPECT_EQ(order, (std::vector<int>{7, 7}));
    // One record for notify and one for reflush: each pass logs the failing listener again, as an
    // exception does not remove it.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level.value, 1000);
    EXPECT_EQ(records[0].loggerName, u"Global"_s);
    EXPECT_EQ(records[0].message, u"{\"prefix\":\"MyStream.notify Error\",\"msg\":[\"bad\"]}"_s);
}

TEST(Streamzq, SubscriptionDisposesOnDestruction)
{
    Streamzq_c<int> s(0);
    int calls = 0;
    {
        // Converting the returned listener to a subscription ties it to this block. The plain
        // handles in the tests above leave their listeners registered when they go.
        StreamzqSubscription_c sub = s.addListener([&](const int &, std::optional<bool>) { ++calls; });
        s.notify(1);
        EXPECT_EQ(s.listenerCount(), 1);
    }
    EXPECT_EQ(s.listenerCount(), 0);
    s.notify(2);
    EXPECT_EQ(calls, 1);

    // A subscription that outlives its stream is harmless.
    StreamzqSubscription_c late;
    {
        Streamzq_c<int> gone(0);
        late = gone.addListener([](const int &, std::optional<bool>) {});
    }
    // The stream has been destroyed by now, so the subscription has to notice this and not reach
    // into it.
    late.reset();
}

TEST(Streamzq, SubscriptionKeptWhileItsOwnerLives)
{
    Streamzq_c<int> s(0);
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    // Hands the subscription over to the object's lifetime: destroying owner removes the listener,
    // with no handle for the caller to keep.
    StreamzqSubscription_c::keepWhileAlive(owner.get(), s.watch([&](const int &) { ++calls; }, false));
    s.notify(1);
    EXPECT_EQ(calls, 1);
    owner.reset();
    EXPECT_EQ(s.listenerCount(), 0);
    s.notify(2);
    EXPECT_EQ(calls, 1);
}

TEST(Streamzq, NamedListenerConstructor)
{
    std::vector<Call> calls;
    // Builds the stream together with its listeners, which run in the order given. The recorded
    // value is a fixed 0, since Call holds an int and this stream carries text.
    auto s = Streamzq_c<QString>::listener(
        u"a"_s, true,
        {[&](const QString &, std::optional<bool> m) { calls.push_back({1, 0, m}); },
         [&](const QString &, std::optional<bool> m) { calls.push_back({2, 0, m}); }});
    // Equal to the starting value, and the comparison is switched on, so neither listener runs.
    s->notify(u"a"_s);
    EXPECT_TRUE(calls.empty());
    s->notify(u"b"_s);
    EXPECT_EQ(calls, (std::vector<Call>{{1, 0, true}, {2, 0, true}}));
}

TEST(Streamzq, WatchTakesTheValueOnly)
{
    Streamzq_c<int> s(0, true);
    std::vector<int> seen;
    {
        auto sub = s.watch([&](const int &v) { seen.push_back(v); });
        s.notify(0); // unchanged: skipped
        s.notify(3);
    }
    // The subscription ended with the block, so 4 is never seen.
    s.notify(4);
    EXPECT_EQ(seen, std::vector<int>{3});
}

TEST(Streamzq, VoidStream)
{
    StreamzqVoid_c s;
    int n = 0;
    s.addListener([&](const std::monostate &, std::optional<bool>) { ++n; });
    // monostate has a single value and can never differ from the last one. The listener runs
    // because this stream does not compare values.
    s.notify({});
    EXPECT_EQ(n, 1);
}

TEST(Sourcezq, AddRemoveClear)
{
    Sourcezq_c<std::function<int()>> src;
    const int a = src.add([] { return 1; });
    const int b = src.add([] { return 2; });
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    src.remove(a);
    // Removing no id, or an id that was never given out, changes nothing.
    src.remove(std::nullopt);
    src.remove(99);
    ASSERT_EQ(src.data().size(), 1u);
    EXPECT_EQ(src.data().begin()->second(), 2);
    src.clear();
    EXPECT_TRUE(src.data().empty());
    // clear() empties the set but does not restart the numbering, so an old id cannot come to mean
    // a newer entry.
    EXPECT_EQ(src.add([] { return 3; }), 3);
}
