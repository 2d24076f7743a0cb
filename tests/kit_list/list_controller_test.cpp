// The list controller: layout choice, edit mode and checks, saves, behaviours, scrolling by index,
// the focus highlight, context values and workers.
#include "kit2_fixture.h"

#include "core/system/background_pool.h"
#include "kit/design_units.h"
#include "kit/list/list_controller.h"
#include "kit/list/list_widget.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

using sonvia::test::runTask;

using IntCtrl = MyListController<int>;

namespace {
// Values equal their own index: range(3) is {0, 1, 2}. Tests below rely on this to read a row
// number and an item value as the same thing. A count of zero gives an empty list.
QList<int> range(int n)
{
    QList<int> l;
    for (int i = 0; i < n; ++i)
        l.append(i);
    return l;
}
} // namespace

// Adds nothing to the fixture; it gives these tests their suite name. The settings, the loop whose
// time is advanced by hand and setLevel are reached through the base.
class ListControllerTest : public Kit2Test
{
};

TEST_F(ListControllerTest, LayoutChoice)
{
    struct Case
    {
        const char *name;
        QSizeF window;
        // When empty, the option keeps the default that MyListControllerOptions_c gives it, so the
        // row tests the choice by ratio or by setting alone.
        std::optional<double> byWidthUnits;
        // The user's stored choice, against the layout the caller asks for in the next field. The
        // first two rows show the order: an asked ListBox beats a stored GridBox, but an asked
        // Auto gives way to it.
        MyListLayoutType_e setting;
        MyListLayoutType_e asked;
        bool enableGrid;
        bool icons;
        MyListLayoutType_e expected;
    };
    using L = MyListLayoutType_e;
    // The ratios are window width over height, such as 1600 / 1333 = 1.2 and 2000 / 1250 = 1.6.
    // The three rows at 1.6 differ in the two flags alone: grid needs both the grid option and the
    // icons, and losing either gives MultiListBox. The 3000 by 500 row has a ratio of 6 and still
    // gives a list, so the width limit is decided before the ratio.
    const Case cases[] = {
        {"default ignores the setting", {2000, 1250}, {}, L::GridBox, L::ListBox, true, true, L::ListBox},
        {"setting wins over auto, even grid without grid", {1080, 1920}, {}, L::GridBox, L::Auto, false, true, L::GridBox},
        {"1100 units wide is a list", {3000, 500}, 1100, L::Auto, L::Auto, true, true, L::ListBox},
        {"ratio 0.9 wide is a grid", {1300, 1444}, {}, L::Auto, L::Auto, true, true, L::GridBox},
        {"ratio 1.2 is multi-column", {1600, 1333}, {}, L::Auto, L::Auto, true, true, L::MultiListBox},
        {"ratio 1.6 with grid and icons", {2000, 1250}, {}, L::Auto, L::Auto, true, true, L::GridBox},
        {"ratio 1.6 without grid", {2000, 1250}, {}, L::Auto, L::Auto, false, true, L::MultiListBox},
        {"ratio 1.6 without icons", {2000, 1250}, {}, L::Auto, L::Auto, true, false, L::MultiListBox},
        {"ratio 0.6 is a list", {600, 1000}, {}, L::Auto, L::Auto, true, true, L::ListBox},
        // 0.97 of the window's height, 1.04 of the content height under the title bar.
        {"the ratio uses the content height", {1500, 1550}, {}, L::Auto, L::Auto, false, true, L::MultiListBox},
    };
    for (const Case &c : cases) {
        // chooseLayout is static and gets the options alone, so the window size and the settings
        // must be in place before the call. All the inputs are set again for each row, so nothing
        // carries over from the one before.
        MyScreen_c::setWindowSize(c.window);
        settings->listLayoutType = c.setting;
        settings->isShowIconInSongs = c.icons;
        MyListControllerOptions_c o;
        o.layoutType = c.asked;
        o.autoLayoutEnableGrid = c.enableGrid;
        if (c.byWidthUnits)
            o.autoLayoutTypeByWidth = r(*c.byWidthUnits);
        EXPECT_EQ(MyListControllerBase::chooseLayout(o), c.expected) << c.name;
    }
}

TEST_F(ListControllerTest, LayoutCodesAndNames)
{
    EXPECT_EQ(MyListLayoutType_c::toEnum(20), MyListLayoutType_e::GridBox);
    // A code that belongs to no layout gives an empty optional, not a fallback layout, so the
    // caller has to handle it.
    EXPECT_EQ(MyListLayoutType_c::toEnum(15), std::nullopt);
    EXPECT_EQ(MyListLayoutType_c::toName(MyListLayoutType_e::MultiListBox), QStringLiteral("多列列表"));
    // Two line breaks mean a text of three lines.
    EXPECT_EQ(MyListLayoutType_c::toDepict(MyListLayoutType_e::Auto).count(QLatin1Char('\n')), 2);
}

// Checks are row indexes, so they mean something only for the items they were made on. Once the
// items differ, index 1 may point at another item, and keeping it would select something the user
// did not pick.
TEST_F(ListControllerTest, ReplacedItemsDropTheChecks)
{
    struct Case
    {
        const char *name;
        QList<int> checks;
        QList<int> newItems;
        QList<int> expected;
    };
    // The shorter list would leave checks 2 to 4 past its end, while the one of the same length
    // would leave valid indexes on the wrong items. The last row passes a freshly built but equal
    // list, so what counts is the item values and not the storage.
    const Case cases[] = {
        {"all checked, longer list", {0, 1, 2, 3, 4}, range(7), {}},
        {"all checked, shorter list", {4, 3, 2, 1, 0}, range(2), {}},
        {"same length, other items", {1, 3}, {9, 8, 7, 6, 5}, {}},
        {"the same items keep their checks", {1, 3}, range(5), {1, 3}},
    };
    for (const Case &c : cases) {
        auto ctrl = IntCtrl::make(range(5));
        ctrl->editOpen();
        ctrl->checkIndexList = c.checks;
        ctrl->update_list(c.newItems);
        EXPECT_EQ(ctrl->checkIndexList, c.expected) << c.name;
        EXPECT_EQ(ctrl->list, c.newItems);
    }
}

namespace {
// An item that tells an unchanged copy of itself: a value and a change count.
struct SharedItem
{
    int value = 0;
    int changes = 0;
    // Both fields must match. An item edited in place keeps its value but has a higher change
    // count, so it does not pass for the copy held before.
    bool sharesValueWith(const SharedItem &o) const { return value == o.value && changes == o.changes; }
};
} // namespace

// QList shares its storage on assignment and copies it on the first write. The two ways of
// updating can therefore be told apart by the data pointer: taking over the new list would make
// the pointers equal, while appending its tail to the held list keeps them different.
TEST_F(ListControllerTest, AGrownListOfTheSameItemsKeepsTheHeldStorageAndTakesItsTail)
{
    QList<SharedItem> source;
    for (int i = 0; i < 3; ++i)
        source.append({i, 0});
    // The copy shares its storage with source until one of the two is written to.
    auto ctrl = MyListController<SharedItem>::make(QList<SharedItem>(source));
    // The owner appends after the controller took its list: the controller keeps its own storage.
    ctrl->update_list(source);
    // This write detaches source from any storage it shares with the controller, so source moves
    // to a new block and the controller's block stays as it was.
    source.append({3, 0});
    source.append({4, 0});
    ctrl->update_list(source);
    ASSERT_EQ(ctrl->list.size(), 5);
    // Equal pointers here would mean that the controller had dropped its own storage and shared
    // the source's.
    EXPECT_NE(ctrl->list.constData(), source.constData());
    EXPECT_EQ(ctrl->list[3].value, 3);
    EXPECT_EQ(ctrl->list[4].value, 4);

    struct Case
    {
        const char *name;
        QList<SharedItem> items;
        QList<int> expected;
    };
    const QList<SharedItem> head{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    // The first four rows must not be taken for growth with a new tail. In the first, the values
    // run 0 to 5 just as in a grown list, and the change count of item 1 is the sole difference,
    // so a check on values alone would miss a stale head.
    const Case cases[] = {
        {"a head item changed", {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {0, 1, 2, 3, 4, 5}},
        {"a shorter list", {{0, 0}, {1, 0}}, {0, 1}},
        {"another order", {{1, 0}, {0, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {1, 0, 2, 3, 4, 5}},
        {"the same items", head, {0, 1, 2, 3, 4}},
        {"grown", head + QList<SharedItem>{{5, 0}, {6, 0}}, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        auto one = MyListController<SharedItem>::make(head);
        one->update_list(c.items);
        // Values and change counts are gathered apart: the values show the order and length, the
        // counts show whether a held item was wrongly kept in place of its newer copy.
        QList<int> values, changes, want;
        for (const SharedItem &it : one->list)
            values << it.value, changes << it.changes;
        for (const SharedItem &it : c.items)
            want << it.changes;
        EXPECT_EQ(values, c.expected) << c.name;
        EXPECT_EQ(changes, want) << c.name;
    }
}

namespace {
// A SharedItem that counts its copies (moves are free).
struct CountedItem
{
    static inline int copies = 0;
    int value = 0;
    int changes = 0;
    // The defaults let the braces in the tables build items, and also allow a default-made item.
    // Building from numbers does not count as a copy.
    CountedItem(int v = 0, int c = 0) : value(v), changes(c) {}
    CountedItem(const CountedItem &o) : value(o.value), changes(o.changes) { ++copies; }
    // Must stay noexcept and uncounted. Moving an item within the list, or from the added items
    // into it, is what the test allows at no cost.
    CountedItem(CountedItem &&o) noexcept = default;
    CountedItem &operator=(const CountedItem &o)
    {
        value = o.value, changes = o.changes;
        ++copies;
        return *this;
    }
    CountedItem &operator=(CountedItem &&o) noexcept = default;
    // Counts calls of sharesValueWith, which shows how much of the held list an update looked at.
    // It is static, so a test has to zero it just before the step it measures.
    static inline int compares = 0;
    bool sharesValueWith(const CountedItem &o) const
    {
        ++compares;
        return value == o.value && changes == o.changes;
    }
};
} // namespace

// The whole list with its added tail handed over: a held list that is the head of the whole
// takes the tail without a copy and keeps its rows; anything else replaces the items.
TEST_F(ListControllerTest, AGrownListHandedItsAddedItemsTakesThemWithoutACopy)
{
    using L = QList<CountedItem>;
    const L head{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    struct Case
    {
        const char *name;
        L held;
        QList<int> checks;
        L items;
        L added;
        // The length held before the update, when those rows stay valid: 5 held items growing to 7
        // give 5. An empty optional tells a watcher to build all rows again.
        std::optional<int> grownFrom; // as the list's update sees it; none when built anew
        bool moved;                    // the added items taken without a copy
    };
    // In the row with three held items, indexes 0 to 2 stay, 3 and 4 are in neither the held nor
    // the added list and come from the whole one, so copies cannot be avoided. Where the added {5,
    // 1} disagrees with {5, 0} in the whole list, the whole list wins and the held five still
    // count as grown. Checked rows force a full rebuild although the items fit.
    const Case cases[] = {
        {"grown", head, {}, head + L{{5, 0}, {6, 0}}, {{5, 0}, {6, 0}}, 5, true},
        {"grown from nothing", {}, {}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, 0, true},
        {"a held item changed", head, {}, L{{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {{5, 0}}, std::nullopt, false},
        {"an item gone from the head", head, {}, L{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {6, 0}}, {{6, 0}}, std::nullopt, false},
        // Held rows that are a shorter head still stay: the items between are copied in.
        {"the held list shorter than the head", L{{0, 0}, {1, 0}, {2, 0}}, {}, head + L{{5, 0}}, {{5, 0}}, 3, false},
        {"the added items not the tail", head, {}, head + L{{5, 0}, {6, 0}}, {{5, 1}, {6, 0}}, 5, false},
        {"checked rows", head, {1}, head + L{{5, 0}}, {{5, 0}}, std::nullopt, false},
        {"nothing added", head, {}, head, {}, 5, false},
    };
    for (const Case &c : cases) {
        auto ctrl = MyListController<CountedItem>::make(c.held);
        // make was given a list that shares storage with the case table. Appending to shared
        // storage would first copy the held items and spoil the count of zero copies.
        ctrl->list.detach(); // storage of its own, as after an earlier update
        ctrl->checkIndexList = c.checks;
        // Starts at -1, which no row expects, so a watcher that was not called cannot be mistaken
        // for one that saw an empty optional.
        std::optional<int> seen = -1;
        // grownFrom is read inside the watcher because it describes the update being announced.
        auto sub = ctrl->addWatcher([&] { seen = ctrl->grownFrom(); });
        L items = c.items;
        items.detach();
        L added = c.added;
        // Items can be moved out of a list only while nothing else shares its storage; otherwise
        // they would have to be copied.
        added.detach();
        // Zeroed after the three detach calls, which make copies of their own.
        CountedItem::copies = 0;
        ctrl->update_list_grown(items, std::move(added));
        QList<int> values, changes, wantValues, wantChanges;
        for (const CountedItem &it : ctrl->list)
            values << it.value, changes << it.changes;
        for (const CountedItem &it : c.items)
            wantValues << it.value, wantChanges << it.changes;
        EXPECT_EQ(values, wantValues) << c.name;
        EXPECT_EQ(changes, wantChanges) << c.name;
        EXPECT_EQ(seen, c.grownFrom) << c.name;
        // Holds in the row that starts with a check as well: the update dropped it.
        EXPECT_TRUE(ctrl->checkIndexList.isEmpty()) << c.name;
        // The other rows may copy as many items as they need, so no number is asked of them.
        if (c.moved) {
            EXPECT_EQ(CountedItem::copies, 0) << c.name;
        }
    }
}

// A feed hands over only what it added since its last hand-over: a list that nothing updated
// since is known to be the head and only the added items are compared; after any update of the
// list, or from another feed, the whole head is compared again. The items come out the same.
TEST_F(ListControllerTest, AFeedsNextHandOverComparesOnlyTheAddedItems)
{
    using L = QList<CountedItem>;
    // Builds a new list on every call, so equal items in two hand-overs do not come from shared
    // storage and have to be recognised by comparing or by the feed.
    const auto items = [](int n) {
        L l;
        for (int i = 0; i < n; ++i)
            l.append(CountedItem(i, 0));
        return l;
    };
    struct Case
    {
        const char *name;
        // May be empty, in which case nothing happens between the two hand-overs.
        std::function<void(MyListController<CountedItem> &)> between; // done after the first hand-over
        bool otherFeed;
        bool onlyAddedCompared; // the second hand-over compares the added items, not the held ones
        std::optional<int> grownFrom;
        bool watcherUpdatesOnce = false; // a watcher of the first hand-over updates the list again
    };
    // An update between the hand-overs ends the shortcut even when the items did not change, as
    // with the row update: it costs a full comparison, but growth from 100 is still found. A
    // changed or removed item 3 makes that comparison fail, so the list is built anew.
    const Case cases[] = {
        {"the same feed, nothing between", {}, false, true, 100},
        {"a row's update between", [](auto &c) { c.update(QStringList{QStringLiteral("3")}); }, false, false, 100},
        {"a held item changed and updated", [](auto &c) { c.list[3].changes = 1; c.update(); }, false, false, std::nullopt},
        {"a held item removed and updated", [](auto &c) { c.list.removeAt(3); c.update(); }, false, false, std::nullopt},
        {"another feed", {}, true, false, 100},
        {"a watcher's update during the hand-over", {}, false, false, 100, true},
    };
    for (const Case &c : cases) {
        auto ctrl = MyListController<CountedItem>::make(items(40));
        ctrl->list.detach();
        // Identifies one source of hand-overs. The controller can trust its memory of the last
        // hand-over only if the next one comes with the same number.
        const quint64 feed = MyListControllerBase::newGrowthFeed();
        L first = items(100);
        first.detach();
        bool updatedAgain = false;
        auto again = ctrl->addWatcher([&] {
            // The exchange sets the flag before update is called. That update notifies this same
            // watcher again, and without the flag it would call itself without end.
            if (c.watcherUpdatesOnce && !std::exchange(updatedAgain, true))
                ctrl->update();
        });
        // The list goes from 40 held items to 100, with items 40 to 99 handed over as the added
        // ones.
        ctrl->update_list_grown(first, first.sliced(40), feed);
        // Ends the first watcher, so that it plays no part in the second hand-over.
        again.reset();
        ASSERT_EQ(ctrl->list.size(), 100) << c.name;
        if (c.between)
            c.between(*ctrl);
        std::optional<int> seen = -1;
        auto sub = ctrl->addWatcher([&] { seen = ctrl->grownFrom(); });
        L second = items(130);
        second.detach();
        // Zeroed here so that the 60 items and the head compared in the first hand-over are left
        // out.
        CountedItem::compares = 0;
        ctrl->update_list_grown(second, second.sliced(100), c.otherFeed ? MyListControllerBase::newGrowthFeed() : feed);
        QList<int> values;
        for (const CountedItem &it : ctrl->list)
            values << it.value;
        QList<int> want;
        for (const CountedItem &it : second)
            want << it.value;
        EXPECT_EQ(values, want) << c.name;
        EXPECT_EQ(seen, c.grownFrom) << c.name;
        if (c.onlyAddedCompared) {
            // 130 - 100 = 30 added items, plus one comparison of the last held item, makes 31.
            EXPECT_LE(CountedItem::compares, 31) << c.name << ": the added items and the last held one";
        } else if (c.grownFrom) {
            // Rows that expect an empty grownFrom are left out of both limits: a comparison may
            // stop at the first difference, here index 3, long before 100.
            EXPECT_GE(CountedItem::compares, 100) << c.name << ": the held items compared too";
        }
    }
}

namespace {
// An item that counts the live objects of its kind and those gone on another thread than the loop's.
struct LiveItem
{
    // Atomic because destructors may run on a pool thread while the loop's thread makes or drops
    // other items.
    static inline std::atomic<int> live = 0;
    static inline std::atomic<int> goneOffLoop = 0;
    int value = 0;
    LiveItem(int v = 0) : value(v) { ++live; }
    LiveItem(const LiveItem &o) : value(o.value) { ++live; }
    // A moved-from item still exists until its destructor runs, so a move adds one here and the
    // destructor of the old object takes it away again. Assignment makes no object and leaves the
    // count alone.
    LiveItem(LiveItem &&o) noexcept : value(o.value) { ++live; }
    LiveItem &operator=(const LiveItem &) = default;
    LiveItem &operator=(LiveItem &&) noexcept = default;
    ~LiveItem()
    {
        --live;
        // The application object lives on the loop's thread, so any other current thread means the
        // item was released in the background.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++goneOffLoop;
    }
    bool sharesValueWith(const LiveItem &o) const { return value == o.value; }
};
} // namespace

// A feed's hand-over after the whole items were reordered (a sort at the end of a scan) does not
// fit the held rows: the list shows the whole items, and the added copies it did not take are let
// go; many of them go off the loop.
TEST_F(ListControllerTest, AHandOverThatDoesNotFitLetsItsCopiesGo)
{
    // One size on each side of the amount from which the added copies are released in the
    // background.
    for (const int added : {10, 2000}) {
        const int held = 3000;
        LiveItem::live = 0;
        LiveItem::goneOffLoop = 0;
        {
            QList<LiveItem> scanned;
            for (int i = 0; i < held + added; ++i)
                scanned.append(LiveItem(i));
            auto ctrl = MyListController<LiveItem>::make();
            const quint64 feed = MyListControllerBase::newGrowthFeed();
            // The controller starts empty, so the whole list and the added items are the same 3000
            // here. This also makes the feed known to it, which sets up the shortcut that the next
            // hand-over must not take.
            ctrl->update_list_grown(scanned.first(held), scanned.first(held), feed);
            ASSERT_EQ(ctrl->list.size(), held);
            // The whole items sorted the other way; the copies of the last ones added.
            QList<LiveItem> sorted(scanned.crbegin(), scanned.crend());
            // Same feed, but the head of sorted now starts with the highest value, so the held
            // rows 0, 1, 2 and on do not match it. Remembering the feed is not enough to skip that
            // check.
            ctrl->update_list_grown(sorted, scanned.sliced(held), feed);
            QList<int> values, want;
            // as_const matters: a loop over the non-const list would detach it from sorted, which
            // would copy every item and break both the pointer check and the live count below.
            for (const LiveItem &it : std::as_const(ctrl->list))
                values << it.value;
            for (const LiveItem &it : std::as_const(sorted))
                want << it.value;
            EXPECT_EQ(values, want) << added;
            EXPECT_EQ(ctrl->list.constData(), sorted.constData()) << added << ": the whole items shared, not copied";
            // Releases still running on the pool would leave the live count too high and the
            // off-loop count too low.
            snvBackgroundPool()->waitForDone();
            // The controller shares its storage with sorted and so adds nothing. With 10 added
            // that is 3010 + 3010 = 6020 live items.
            EXPECT_EQ(LiveItem::live, scanned.size() + sorted.size()) << added << ": the held rows and the added copies let go";
            // The replaced rows go off the loop; so do the added copies when many.
            EXPECT_EQ(LiveItem::goneOffLoop, added >= 1000 ? held + added : held) << added;
        }
    }
}

TEST_F(ListControllerTest, EditSaveAnswers)
{
    auto ctrl = IntCtrl::make(range(3));
    ctrl->editOpen();
    ctrl->checkIndexList = {1};
    ctrl->setEditChange();
    // A refused save changes nothing.
    EXPECT_FALSE(runTask(ctrl->editSave(true, [](const QList<int> &, bool) -> QCoro::Task<bool> { co_return false; })));
    EXPECT_TRUE(ctrl->isEdit());
    EXPECT_TRUE(ctrl->isChange);
    EXPECT_EQ(ctrl->checkIndexList, QList<int>{1});
    // The callback sees the items and the change flag.
    QList<int> seen;
    bool seenChange = false;
    // The lambda captures by reference and is itself a temporary. That works because runTask
    // returns the answer, and so has finished the coroutine, before the full expression ends.
    EXPECT_TRUE(runTask(ctrl->editSave(false, [&](const QList<int> &l, bool ch) -> QCoro::Task<bool> {
        seen = l;
        seenChange = ch;
        co_return true;
    })));
    EXPECT_EQ(seen, range(3));
    EXPECT_TRUE(seenChange);
    EXPECT_TRUE(ctrl->isEdit()) << "doExit false keeps edit mode";
    // The accepted save clears the change flag even though edit mode stays open.
    EXPECT_FALSE(ctrl->isChange);
    // Without a callback it closes edit mode.
    EXPECT_TRUE(runTask(ctrl->editSave()));
    EXPECT_FALSE(ctrl->isEdit());
    EXPECT_TRUE(ctrl->checkIndexList.isEmpty());
}

TEST_F(ListControllerTest, AutoSaveBehaviours)
{
    using B = MyListCtrlBehavior_e;
    // Feeds one fixed answer through autoSave, standing for an action that ends with the given
    // behaviour.
    auto run = [](std::shared_ptr<IntCtrl> c, std::optional<B> b) {
        return runTask(MyListControllerBase::autoSave(c, [b]() -> QCoro::Task<std::optional<B>> { co_return b; }));
    };
    auto ctrl = IntCtrl::make(range(4));
    int updates = 0;
    auto sub = ctrl->addWatcher([&] { ++updates; });
    // The empty answer is passed back to the caller as it came.
    EXPECT_EQ(run(ctrl, std::nullopt), std::nullopt);
    EXPECT_EQ(updates, 0) << "no value changes nothing";
    run(ctrl, B::None);
    EXPECT_EQ(updates, 0);
    run(ctrl, B::OpenAndUpdate);
    EXPECT_TRUE(ctrl->isEdit());
    ctrl->checkIndexList = {2};
    run(ctrl, B::ClearCheckAndUpdate);
    EXPECT_TRUE(ctrl->checkIndexList.isEmpty());
    int saves = 0;
    ctrl->editSaveDo = [&]() -> QCoro::Task<> {
        ++saves;
        // The test does not call setEditChange, so the flag must have been set on the way to this
        // save.
        EXPECT_TRUE(ctrl->isChange);
        co_return;
    };
    run(ctrl, B::SaveAndUpdate);
    EXPECT_EQ(saves, 1);
    // Leaving clears the change flag as well, so the next edit starts without it.
    run(ctrl, B::ExitAndUpdate);
    EXPECT_FALSE(ctrl->isEdit());
    EXPECT_FALSE(ctrl->isChange);
}

TEST_F(ListControllerTest, ScrollToIndexShiftAndAnimationGate)
{
    for (auto layout : {MyListLayoutType_e::ListBox, MyListLayoutType_e::GridBox}) {
        MyListControllerOptions_c o;
        o.layoutType = layout;
        auto ctrl = IntCtrl::make(range(500), o);
        // The builder returns no widget for any row; scroll targets are worked out from indexes
        // and the layout, so the rows need no content.
        MyListBaseWidget<int> body(ctrl, [](const int &, int) { return nullptr; });
        // Lets show() lay out the body at its given size without a window appearing on the screen.
        body.setAttribute(Qt::WA_DontShowOnScreen);
        body.resize(1080, 1500);
        body.show();
        // Scrolls jump at this level, so the target can be read without advancing any animation.
        setLevel(MyAnimatedLevel_e::Disable);
        runTask(ctrl->scrollToIndex(0));
        EXPECT_EQ(ctrl->lastScrollTarget(), 0) << "the -1 shift is clamped";
        runTask(ctrl->scrollToIndex(3));
        // A list aims one row early, so asking for 3 gives 2 and the item has a row above it. In
        // the grid the target is 3 itself.
        EXPECT_EQ(ctrl->lastScrollTarget(), layout == MyListLayoutType_e::ListBox ? 2 : 3);
        // Back to the top, so the checks of the animation limit start from the same place in both
        // layouts.
        body.jumpScrollTo(0);
        const int limit = layout == MyListLayoutType_e::ListBox ? 10 : 16;
        setLevel(MyAnimatedLevel_e::Medium);
        // The limit itself still animates and one more does not: 10 passes and 11 fails in a list,
        // 16 passes and 17 fails in a grid. An explicit Disable or the Low level refuses even a
        // distance of 1.
        EXPECT_TRUE(ctrl->isableScrollAnimated(MyAnimationUseType_e::Auto, limit));
        EXPECT_FALSE(ctrl->isableScrollAnimated(MyAnimationUseType_e::Auto, limit + 1));
        EXPECT_FALSE(ctrl->isableScrollAnimated(MyAnimationUseType_e::Disable, 1));
        setLevel(MyAnimatedLevel_e::Low);
        EXPECT_FALSE(ctrl->isableScrollAnimated(MyAnimationUseType_e::Auto, 1));
    }
}

// The answer of scrollToFirstWhen: the found index, and a completion that waits for the scroll's
// end (an animated scroll is still under way when the index is answered).
TEST_F(ListControllerTest, ScrollToFirstWhenCompletesWhenTheScrollHasEnded)
{
    struct Case
    {
        const char *name;
        MyAnimatedLevel_e level;
        // Index 8 lies within the list's limit of 10 items, so the Medium level does animate it.
        int wanted;
        bool runsAfterTheAnswer;
    };
    const Case cases[] = {
        {"animated", MyAnimatedLevel_e::Medium, 8, true},
        {"jump", MyAnimatedLevel_e::Disable, 8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto ctrl = IntCtrl::make(range(500));
        MyListBaseWidget<int> body(ctrl, [](const int &, int) { return nullptr; });
        body.setAttribute(Qt::WA_DontShowOnScreen);
        body.resize(1080, 1500);
        body.show();
        setLevel(c.level);
        // Returns at once with the index; the scroll's end is reported through the completer in
        // the answer.
        const MyListScrollFound_c found = ctrl->scrollToFirstWhen([&c](const int &v, int) { return v == c.wanted; });
        ASSERT_EQ(found.index, c.wanted);
        ASSERT_TRUE(found.scrolled.has_value());
        EXPECT_EQ(!found.scrolled->isCompleted(), c.runsAfterTheAnswer);
        // The same one-row shift as in scrollToIndex: item 8 is shown with row 7 at the target
        // offset.
        const double target = body.offsetOfIndex(c.wanted - 1, r(100));
        if (c.runsAfterTheAnswer) {
            EXPECT_NE(body.scrollOffset(), target) << "the answer came after the scroll";
        }
        // The completer is passed as a parameter, which the coroutine keeps in its own frame, and
        // not as a capture that would belong to the temporary lambda.
        runTask([](Completerzq_c<bool> done) -> QCoro::Task<> { co_await done; }(*found.scrolled));
        EXPECT_DOUBLE_EQ(body.scrollOffset(), target);
    }
    auto ctrl = IntCtrl::make(range(5));
    // No item of 0 to 4 matches, so both parts of the answer are empty. A caller has to check
    // scrolled before waiting on it.
    const MyListScrollFound_c none = ctrl->scrollToFirstWhen([](const int &v, int) { return v > 10; });
    EXPECT_EQ(none.index, std::nullopt);
    EXPECT_FALSE(none.scrolled.has_value());
}

TEST_F(ListControllerTest, ScrollWithoutBodyOrItemsDoesNothing)
{
    // Neither items nor a body. The calls must still finish, since runTask waits for them, and
    // they leave no scroll target behind.
    auto ctrl = IntCtrl::make({});
    runTask(ctrl->scrollToIndex(5));
    EXPECT_EQ(ctrl->lastScrollTarget(), std::nullopt);
    // Items but no body to scroll, so the result is the same for an index and for both ends.
    auto ctrl2 = IntCtrl::make(range(5));
    runTask(ctrl2->scrollToIndex(2));
    runTask(ctrl2->scrollToTop(true));
    runTask(ctrl2->scrollToEnd(true));
    EXPECT_EQ(ctrl2->lastScrollTarget(), std::nullopt);
}

TEST_F(ListControllerTest, FocusHighlightMovesAndExpires)
{
    auto ctrl = IntCtrl::make(range(20));
    QMap<QString, int> rebuilt;
    std::vector<StreamzqSubscription_c> subs;
    // Each watcher listens to one row's id, with i captured by value so that it counts under its
    // own key. Rows 4, 6 and 8 are there to show that neighbours are left alone.
    for (int i = 4; i <= 8; ++i)
        subs.push_back(ctrl->addWatcher([&rebuilt, i] { rebuilt[QString::number(i)]++; }, {QString::number(i)}));
    ctrl->timerFocusCheck(5);
    EXPECT_TRUE(ctrl->isFocusItem(5));
    loop.advance(1000);
    // Drops the rebuilds caused by the first highlight, so the map holds those of the move alone.
    rebuilt.clear();
    ctrl->timerFocusCheck(7);
    EXPECT_FALSE(ctrl->isFocusItem(5));
    EXPECT_TRUE(ctrl->isFocusItem(7));
    // Row 5 loses the highlight and row 7 gains it. QMap returns its keys sorted, so the order of
    // the two rebuilds does not matter.
    EXPECT_EQ(rebuilt.keys(), (QList<QString>{QStringLiteral("5"), QStringLiteral("7")})) << "only the two rows rebuild";
    loop.advance(3000);
    EXPECT_FALSE(ctrl->isFocusItem(7));
    // Neither the replaced highlight nor the expired one leaves an entry behind.
    EXPECT_TRUE(ctrl->focusCheckFuncs.data().empty());
    EXPECT_EQ(ctrl->getCtxVal<int>(QStringLiteral("focusIndex")), 7) << "the index stays in the context";
}

TEST_F(ListControllerTest, ContextValuesAndWorkers)
{
    auto ctrl = IntCtrl::make(range(2));
    ctrl->setCtxVal(QStringLiteral("next"), QStringLiteral("abc"));
    EXPECT_EQ(ctrl->getCtxVal<QString>(QStringLiteral("next")), QStringLiteral("abc"));
    // A stored value of another type gives an empty optional, just like a missing key, and is not
    // converted to zero.
    EXPECT_EQ(ctrl->getCtxVal<int>(QStringLiteral("next")), std::nullopt);
    EXPECT_EQ(ctrl->getCtxVal<int>(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(ctrl->removeCtxVal(QStringLiteral("next")).toString(), QStringLiteral("abc"));

    QStringList order;
    ctrl->addWorker(std::nullopt, [&] { order << QStringLiteral("a"); });
    // The answer is the number of workers after adding, this one included.
    EXPECT_EQ(ctrl->addWorker(std::nullopt, [&] { order << QStringLiteral("b"); }), 2);
    (void)ctrl->menuCtrl();
    ASSERT_TRUE(ctrl->hasMenuCtrl());
    // Runs the workers in reverse order of adding, so a later one can still use what an earlier
    // one set up, and drops the menu controller too.
    ctrl->deleteCtrl();
    EXPECT_EQ(order, (QStringList{QStringLiteral("b"), QStringLiteral("a")})) << "last first";
    EXPECT_FALSE(ctrl->hasMenuCtrl());
}

TEST_F(ListControllerTest, HiddenLeadingsComeBackAfterTheDuration)
{
    MyListControllerOptions_c o;
    o.hideItemLeadingDuration = std::chrono::milliseconds(400);
    auto ctrl = IntCtrl::make(range(2), o);
    EXPECT_TRUE(ctrl->isHideItemLeading);
    // One millisecond short of the 400 first, then the last one, which pins the exact moment of
    // the change.
    loop.advance(399);
    EXPECT_TRUE(ctrl->isHideItemLeading);
    loop.advance(1);
    EXPECT_FALSE(ctrl->isHideItemLeading);
    settings->isShowIconInSongs = false;
    EXPECT_FALSE(IntCtrl::make(range(2), o)->isHideItemLeading) << "without icons nothing is held back";
}

TEST_F(ListControllerTest, ScopedControllerIsDeletedWithItsPage)
{
    const int scope = MyRxCtrlManager_c::to().pageInto();
    auto ctrl = IntCtrl::make(range(2));
    // Done while the page's scope is open, so the controller belongs to that scope and is closed
    // when pageBack ends it, with no deleteCtrl call here.
    ctrl->initialize();
    MyRxCtrlManager_c::to().pageBack(scope);
    EXPECT_TRUE(ctrl->isClosed());
}
