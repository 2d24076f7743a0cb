// Index bars: categories by first letter, jumps and the category sheet, the strip's tags, ends
// and auto-scroll; simple lists and the list mask.
#include "kit2_fixture.h"

#include "kit/list/index_bar.h"
#include "kit/list/simple_list.h"

#include <QElapsedTimer>
#include <QThreadPool>

using Cats = MyIndexBarCategories<QString>;

namespace {
// The keys in the order the categories hold them, so comparing them checks the order too.
QStringList keys(const Cats &c)
{
    QStringList k;
    for (const auto &p : c)
        k << p.first;
    return k;
}
// The result refers into `c`, so `c` has to outlive it. A key that is not there yields one shared,
// default-made item, which lets an expectation fail instead of reading past the end.
const MyIndexBarCateDateItem_c<QString> &cat(const Cats &c, const QString &key)
{
    for (const auto &p : c)
        if (p.first == key)
            return p.second;
    static MyIndexBarCateDateItem_c<QString> none;
    return none;
}
// The items are their own names here: the text given is the text categorised and shown.
std::function<QString(const QString &)> self()
{
    return [](const QString &s) { return s; };
}
} // namespace

class IndexBarTest : public Kit2Test
{
protected:
    using Cz = MyIndexBarCategorize<QString>;
    // Parameters whose focus callback looks the item up in the controller's list as it is at the
    // time of the call and appends the index to `focused`. Only the pointer to `focused` is kept,
    // so it must outlive every use of the parameters. An item that is not in the list returns
    // nullopt and records nothing.
    Cz::Params params(std::shared_ptr<MyListController<QString>> ctrl, QList<int> *focused)
    {
        Cz::Params p;
        p.controller = ctrl;
        p.onFocusItem = [ctrl, focused](const QString &item, bool) -> std::optional<int> {
            const int i = int(ctrl->list.indexOf(item));
            if (i < 0)
                return std::nullopt;
            focused->append(i);
            return i;
        };
        p.itemTipName = self();
        p.itemTexts = [](const QString &s) { return QPair<QString, std::optional<QString>>(s, std::nullopt); };
        return p;
    }
};

TEST_F(IndexBarTest, CategoriesByFirstLetter)
{
    const QList<QString> items{QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("3 doors"), QStringLiteral("爱情"),
                               QStringLiteral("*star")};
    const Cats c = MyIndexBar::s_createTagListByWord<QString>(items, self());
    // The keys follow the strip's order, not the items': "3 doors" comes third in the list but its
    // category "7" leads. The Chinese name goes by its pinyin (ai), hence under A.
    EXPECT_EQ(keys(c), (QStringList{QStringLiteral("7"), QStringLiteral("#"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(cat(c, QStringLiteral("A")).list, (QList<QString>{QStringLiteral("apple"), QStringLiteral("爱情")}));
    EXPECT_EQ(cat(c, QStringLiteral("#")).list, QList<QString>{QStringLiteral("*star")});

    const Cats c2 = MyIndexBar::s_createTagListByWord<QString>(
        {QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("avocado")}, self());
    // Banana stands between the two A items (indices 0 and 2), so A is not continuous and has to
    // hold both of them. A category of one item counts as continuous.
    EXPECT_FALSE(cat(c2, QStringLiteral("A")).isContinuous);
    EXPECT_TRUE(cat(c2, QStringLiteral("B")).isContinuous);
    EXPECT_EQ(cat(c2, QStringLiteral("A")).list, (QList<QString>{QStringLiteral("apple"), QStringLiteral("avocado")}));
    EXPECT_EQ(cat(c2, QStringLiteral("A")).count, 2);

    // Adjacent items: the category holds its size and its first item only (a tap jumps to it).
    const Cats c3 = MyIndexBar::s_createTagListByWord<QString>(
        {QStringLiteral("apple"), QStringLiteral("avocado"), QStringLiteral("爱情"), QStringLiteral("Banana")}, self());
    EXPECT_TRUE(cat(c3, QStringLiteral("A")).isContinuous);
    EXPECT_EQ(cat(c3, QStringLiteral("A")).count, 3);
    EXPECT_EQ(cat(c3, QStringLiteral("A")).list, QList<QString>{QStringLiteral("apple")});
    EXPECT_EQ(cat(c3, QStringLiteral("B")).count, 1);
    // The total adds up the counts, 3 + 1, not the held lists, which have only one item each here.
    EXPECT_EQ(MyIndexBar::itemCount(c3), 4);
    EXPECT_EQ(MyIndexBar::s_createDefTagList<QString>().size(), 28);
}

// A category of one item is jumped to directly, one whose items lie scattered opens a sheet to
// choose from, and a tag without a category only raises a toast.
TEST_F(IndexBarTest, ReleaseJumpsOrOpensTheCategorySheet)
{
    auto ctrl = MyListController<QString>::make({QStringLiteral("apple"), QStringLiteral("Banana"), QStringLiteral("avocado")});
    QList<int> focused;
    Cz::Params p = params(ctrl, &focused);
    p.categories = MyIndexBar::s_createTagListByWord<QString>(ctrl->list, self());
    Cz::onRelease(p, QStringLiteral("B"));
    EXPECT_EQ(focused, QList<int>{1});
    // The jump also leaves its index in the controller's context values.
    EXPECT_EQ(ctrl->getCtxVal<int>(QStringLiteral("focusIndex")), 1);
    // The hint names the first item, with the count in front only when there is more than one.
    EXPECT_EQ(Cz::hint(p, QStringLiteral("A")), QStringLiteral("『2』apple"));
    EXPECT_EQ(Cz::hint(p, QStringLiteral("B")), QStringLiteral("Banana"));

    Cz::onRelease(p, QStringLiteral("A"));
    drain();
    ASSERT_EQ(MyPopup::modalCount(), 1);
    auto *title = MyPopup::topModal()->findChild<MyTextInnerLine *>(QStringLiteral("sheetTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("A『共2首』"));
    // Tapping a row closes the sheet and highlights the item for three seconds.
    auto *sheetList = MyPopup::topModal()->findChild<MyListBase *>();
    ASSERT_TRUE(sheetList);
    // Row 1 of the sheet is "avocado", which is index 2 in the controller's list: the focus goes
    // by the item, not by the sheet's row.
    sheetList->use_onItemTap(1);
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_EQ(focused.last(), 2);
    EXPECT_TRUE(ctrl->isFocusItem(2));
    loop.advance(3000);
    EXPECT_FALSE(ctrl->isFocusItem(2));

    Cz::onRelease(p, QStringLiteral("Z"));
    EXPECT_EQ(MyPopup::currentToastKind(), MyToastKind_e::Info);
    EXPECT_EQ(MyPopup::currentToastText(), QStringLiteral("『Z』分类无内容"));
}

TEST_F(IndexBarTest, TagsBeforeAndAfterTheCategories)
{
    auto ctrl = MyListController<QString>::make({QStringLiteral("apple")});
    QList<int> focused;
    Cz::Params p = params(ctrl, &focused);
    p.onSearch = [] {};
    int ensured = 0;
    p.onEnsureCategories = [&] { ++ensured; };
    // Built without a parent, so the test owns the bar. It is declared after `ensured`, which its
    // callback refers to, and is therefore destroyed before it.
    std::unique_ptr<MyIndexBar> bar(Cz::build(p));
    EXPECT_EQ(bar->useTagList(), (QStringList{QStringLiteral("?"), QStringLiteral("*"), QStringLiteral("7"), QStringLiteral("#")}));
    bar->resize(50, 1000);
    // The bar now has a parent as well as the unique_ptr. The pointer goes first, at the end of
    // the test body, and a deleted QObject leaves its parent's children, so it is not deleted
    // twice.
    bar->setParent(root.get());
    bar->show();
    EXPECT_EQ(ensured, 0) << "not while the bar is being shown";
    loop.advance(1);
    EXPECT_EQ(ensured, 1) << "a bar seen over items computes the categories on the next turn";
    loop.advance(1000);
    EXPECT_EQ(ensured, 1) << "once";
    // The pointer calls take a global y. The callback only counts and supplies no categories, so
    // they are still unknown at this press.
    bar->pointerDown(bar->mapToGlobal(bar->contentsRect().topLeft()).y() + 5);
    EXPECT_EQ(ensured, 2) << "a press still asks while they are unknown";
    bar->pointerUp();
}

// A bar over an empty list is hidden whoever shows it, and shows once the list holds items (and
// only then asks for the categories); emptied again, it hides.
TEST_F(IndexBarTest, ABarShowsOnlyWhileItsListHoldsItems)
{
    auto ctrl = MyListController<QString>::make({});
    QList<int> focused;
    Cz::Params p = params(ctrl, &focused);
    p.onSearch = [] {};
    int ensured = 0;
    p.onEnsureCategories = [&] { ++ensured; };
    MyIndexBar *bar = Cz::build(p, root.get());
    bar->setGeometry(1000, 0, 50, 1000);
    bar->show();
    loop.advance(1);
    EXPECT_FALSE(bar->isVisible()) << "an empty list has no tag that leads anywhere";
    EXPECT_EQ(ensured, 0);

    // The list change shows the bar at once, while the request for categories again waits for the
    // next turn.
    ctrl->update_list({QStringLiteral("apple")});
    EXPECT_TRUE(bar->isVisible());
    loop.advance(1);
    EXPECT_EQ(ensured, 1);

    ctrl->update_list({});
    EXPECT_FALSE(bar->isVisible());
    bar->show();
    EXPECT_FALSE(bar->isVisible()) << "a caller's show() does not show it over an empty list";
    // The bar comes back by itself because the empty list had hidden it, not a call to hide().
    ctrl->update_list({QStringLiteral("pear")});
    EXPECT_TRUE(bar->isVisible());
    bar->hide();
    ctrl->update_list({QStringLiteral("plum")});
    EXPECT_FALSE(bar->isVisible()) << "a bar its owner hid stays hidden";
}

TEST_F(IndexBarTest, SlidingJumpsAndEnds)
{
    auto ctrl = MyListController<QString>::make({QStringLiteral("a")});
    QStringList tags;
    for (char c = 'A'; c <= 'Z'; ++c)
        tags << QString(QLatin1Char(c));
    QList<QPair<int, QString>> focus, released;
    MyIndexBar::Params p;
    p.tags = tags;
    p.headerTags = {QStringLiteral("?")};
    p.controller = ctrl;
    p.onTagFocus = [&](int i, const QString &t) { focus.append({i, t}); };
    p.onRelease = [&](int i, const QString &t) { released.append({i, t}); };
    auto *bar = new MyIndexBar(p, root.get());
    bar->setGeometry(1000, 100, 50, 600); // 10 cells visible of 27
    bar->show();
    // Positions are global. Adding n + 0.5 cells aims at the middle of cell n, so rounding cannot
    // land on a neighbour.
    const double top = bar->mapToGlobal(QPoint(0, 0)).y();
    const double cell = MyIndexBar::cellHeight();
    bar->pointerDown(top + 1.5 * cell); // "A"
    // The focus callback counts within `tags`, so "A" is 0 although the header tag puts it at
    // index 1 of the strip.
    EXPECT_EQ(focus, (QList<QPair<int, QString>>{{0, QStringLiteral("A")}}));
    EXPECT_TRUE(bar->isPopupVisible());
    bar->pointerMove(top + 2.5 * cell, cell); // "B" inside the throttle window
    // The first tag is reported at once. "B" is held back until the window has run out.
    EXPECT_EQ(focus.size(), 1);
    loop.advance(300);
    EXPECT_EQ(focus.last(), (QPair<int, QString>{1, QStringLiteral("B")})) << "the latest tag at the window's end";
    bar->pointerMove(top - 500, -500);
    EXPECT_EQ(bar->currentIndex(), 0) << "above the first tag: the first tag";
    EXPECT_EQ(bar->autoScroll(), MyIndexBar::AutoScroll::Up);
    bar->pointerMove(top + 5000, 5000);
    EXPECT_EQ(bar->currentIndex(), 26) << "below the last tag: the last tag";
    EXPECT_EQ(bar->autoScroll(), MyIndexBar::AutoScroll::Down);
    // The strip has not moved yet although auto-scroll was just set, so 5.5 cells down is still
    // index 5.
    bar->pointerMove(top + 5.5 * cell, 0);
    EXPECT_EQ(bar->currentIndex(), 5);
    bar->setStripOffset(3 * cell); // as an auto-scroll or a wheel step would
    // Cell 5 under the finger plus 3 cells of offset gives index 8.
    EXPECT_EQ(bar->currentIndex(), 8) << "the strip moving under a resting finger picks new tags";
    bar->pointerMove(top + 9.5 * cell, 0);
    bar->pointerUp();
    // Cell 9 plus 3 cells of offset is index 12, which is "L" with the header at 0. The release
    // reports this strip index, header included, unlike the focus callback.
    EXPECT_EQ(released.last(), (QPair<int, QString>{12, QStringLiteral("L")}));
    EXPECT_FALSE(bar->isPopupVisible());
    EXPECT_FALSE(bar->currentIndex());
    EXPECT_TRUE(bar->hasPendingCentre());
    // Releasing on a first tag leaves the strip where it is.
    bar->setStripOffset(0);
    bar->pointerDown(top + 0.5 * cell);
    bar->pointerUp();
    EXPECT_FALSE(bar->hasPendingCentre());
    // An index out of range has no tag. With the second argument true it is clamped instead: one
    // header and 26 letters make 26 the last index.
    EXPECT_EQ(bar->getTag(-3).first, std::nullopt);
    EXPECT_EQ(bar->getTag(99, true).second, 26);
}

TEST_F(IndexBarTest, PressHighlightsTheFocusedRowUntilRelease)
{
    auto ctrl = MyListController<QString>::make({QStringLiteral("a"), QStringLiteral("b")});
    MyIndexBar::Params p;
    p.tags = {QStringLiteral("A")};
    p.controller = ctrl;
    // The row comes from the callback, not from the tag's index: tag 0 highlights row 1. No
    // release callback is set, so the highlight is dropped by the bar's own handling of the
    // release.
    p.onTagFocus = [ctrl](int, const QString &) { ctrl->notifyFocusItem(1); };
    auto *bar = new MyIndexBar(p, root.get());
    bar->setGeometry(0, 0, 50, 300);
    bar->show();
    bar->pointerDown(bar->mapToGlobal(QPoint(0, 10)).y());
    EXPECT_TRUE(ctrl->isFocusItem(1));
    bar->pointerUp();
    EXPECT_FALSE(ctrl->isFocusItem(1));
}

TEST_F(IndexBarTest, SimpleListAndMask)
{
    auto ctrl = MySimpleListController<QString>::make(QList<QString>{QStringLiteral("a"), QStringLiteral("b")}, true);
    MySimpleList<QString>::Params p;
    QStringList taps;
    p.onItemTap = [&](MySimpleListController<QString> &, const QString &s, int) { taps << s; };
    p.itemDetail = [](const QString &s, int) -> QWidget * { return new MyTextMain(s); };
    p.isSelected = [](const QString &, int i) { return i == 0; };
    auto *list = new MySimpleList<QString>(ctrl, p, root.get());
    list->resize(800, 900);
    list->show();
    auto *shimmer = qobject_cast<MyShimmerList *>(list->body());
    ASSERT_TRUE(shimmer);
    // The placeholder has its own number of rows, independent of the two items in the list.
    EXPECT_EQ(shimmer->itemCount, 4);
    ctrl->update_list({QStringLiteral("x")}, false);
    EXPECT_TRUE(qobject_cast<MyShimmerList *>(list->body())) << "nothing changes before the update";
    // The earlier change with `false` stored the new list without rebuilding. This call makes the
    // list show it, and the row appears once the pending work is drained.
    ctrl->setIsAllShimmer();
    drain();
    ASSERT_EQ(list->items().size(), 1);
    EXPECT_GE(list->items()[0]->sizeHint().height(), 200);
    click(list->items()[0]);
    EXPECT_EQ(taps, QStringList{QStringLiteral("x")});
    click(list->items()[0], {10, 10}, Qt::RightButton);
    EXPECT_EQ(taps.size(), 1) << "a right click does nothing";

    // The argument is a fraction of the height: full opacity at 0.1 and 0.5, fading towards both
    // ends and nothing at the very edge.
    EXPECT_DOUBLE_EQ(MyListMask::opacityAt(0.5), 1.0);
    EXPECT_DOUBLE_EQ(MyListMask::opacityAt(0.1), 1.0);
    EXPECT_LE(MyListMask::opacityAt(0.05), 0.6);
    EXPECT_LE(MyListMask::opacityAt(0.97), 0.6);
    EXPECT_DOUBLE_EQ(MyListMask::opacityAt(0), 0.0);
}

TEST_F(IndexBarTest, ALongListsCategoriesBuiltOffTheLoopEqualTheLoopsAndReachOnlyALivingContext)
{
    QList<QString> items;
    // Ten items over the limit, so the worker is used. The three kinds of name alternate, so no
    // category is continuous and each holds all its items, which makes the comparison below cover
    // the whole list.
    for (int i = 0; i < int(MyIndexBar::offLoopItems) + 10; ++i)
        items << (i % 3 == 0 ? QStringLiteral("apple %1") : i % 3 == 1 ? QStringLiteral("晴天 %1") : QStringLiteral("%1 doors")).arg(i);
    const Cats onLoop = MyIndexBar::s_createTagListByWord<QString>(items, self());

    auto context = std::make_unique<QObject>();
    std::optional<Cats> got;
    bool heldElsewhere = true;
    MyIndexBar::s_createTagListByWordOffLoop<QString>(items, self(), context.get(), [&got, &heldElsewhere](Cats c) {
        // Asked before the move, which empties `c`. A copy still held by the worker would share
        // the data, and the last release might then happen on the worker's thread.
        heldElsewhere = !c.isDetached();
        got = std::move(c);
    });
    EXPECT_FALSE(got) << "a long list is categorised on a worker, not while the caller waits";
    QElapsedTimer waited;
    waited.start();
    // The result arrives through the event loop, so events must be processed while waiting. The
    // limit is real time and keeps a lost result from hanging the test.
    while (!got && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(got);
    EXPECT_FALSE(heldElsewhere) << "nothing else keeps the categories: they go where their taker lets them go";
    EXPECT_EQ(keys(*got), keys(onLoop));
    for (const QString &k : keys(onLoop)) {
        EXPECT_EQ(cat(*got, k).list, cat(onLoop, k).list) << k.toStdString();
        EXPECT_EQ(cat(*got, k).isContinuous, cat(onLoop, k).isContinuous) << k.toStdString();
        EXPECT_EQ(cat(*got, k).count, cat(onLoop, k).count) << k.toStdString();
    }

    // A context gone before the categories are ready never hears of them.
    bool called = false;
    MyIndexBar::s_createTagListByWordOffLoop<QString>(items, self(), context.get(), [&called](Cats) { called = true; });
    context.reset();
    // The worker has to finish first, so that whatever it posts is already queued. Handling the
    // events then gives a wrong delivery the chance to set `called`.
    QThreadPool::globalInstance()->waitForDone(20000);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(called);

    // A short list is categorised at once.
    std::optional<Cats> shortOne;
    QObject alive;
    MyIndexBar::s_createTagListByWordOffLoop<QString>({QStringLiteral("Banana")}, self(), &alive, [&shortOne](Cats c) { shortOne = std::move(c); });
    // No events are processed in between: the callback has run before the call returned.
    ASSERT_TRUE(shortOne);
    EXPECT_EQ(keys(*shortOne), QStringList{QStringLiteral("B")});
}
