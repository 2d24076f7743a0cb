// The list body: virtualised layouts, empty and loading views, padding, item moves and reorder by
// the handle, taps and checks in edit mode, item menus, refresh and load-more.
#include "kit2_fixture.h"

#include "kit/buttons.h"
#include "kit/layout_views.h"
#include "kit/list/list_item_view.h"
#include "kit/list/list_widget.h"
#include "kit/misc/shimmer_list.h"
#include "kit/text_views.h"
#include "support/run_task.h"

#include <QScrollBar>

using sonvia::test::runTask;

using Ctrl = MyListController<QString>;

namespace {
QList<QString> names(int n)
{
    QList<QString> l;
    for (int i = 0; i < n; ++i)
        l.append(QStringLiteral("item %1").arg(i));
    return l;
}
MyListWidgetOptions_c<QString>::ItemBuilder textInfo()
{
    return [](const QString &s, int) -> QWidget * { return new MyTextMain(s); };
}
} // namespace

class ListBodyTest : public Kit2Test
{
protected:
    // Puts the widget under the root and brings it up to the point where its rows exist. setParent
    // hides a widget, so show() has to come after it; the size is set before ensureInit, as the
    // rows built depend on it. The root owns the widget from here on.
    template<typename W>
    W *show(W *w, QSize size = {1080, 1500})
    {
        w->setParent(root.get());
        w->resize(size);
        w->show();
        w->ensureInit();
        drain();
        return w;
    }
    std::shared_ptr<Ctrl> ctrl(int n, MyListLayoutType_e layout = MyListLayoutType_e::ListBox)
    {
        MyListControllerOptions_c o;
        o.layoutType = layout;
        return Ctrl::make(names(n), o);
    }
};

TEST_F(ListBodyTest, TwentyThousandRowsBuildOnlyTheVisibleOnes)
{
    auto c = ctrl(20000);
    auto *body = show(new MyListBaseWidget<QString>(c, textInfo()));
    // Rows are built for the viewport only: 1500 / 220 is 6 in whole numbers, and 2 more allow for
    // rows cut at both edges, so at most 8 of the 20000.
    const QList<int> live = body->liveIndexes();
    ASSERT_FALSE(live.isEmpty());
    EXPECT_LE(live.size(), 1500 / 220 + 2);
    EXPECT_EQ(live.first(), 0);
    EXPECT_DOUBLE_EQ(body->contentHeight(), 30 + 20000 * 220.0 + 30);
    body->jumpScrollTo(10000 * 220.0);
    const QList<int> later = body->liveIndexes();
    EXPECT_LE(later.size(), 1500 / 220 + 2);
    EXPECT_TRUE(later.contains(10000));
    EXPECT_FALSE(later.contains(0));
    // Item 10000 starts at 30 + 2,200,000 and the offset is 2,200,000, so its row stands 30 px
    // below the viewport's top.
    EXPECT_EQ(body->itemView(10000)->mapTo(body->viewport(), QPoint()).y(), int(30 + 10000 * 220.0 - body->scrollOffset()));
}

TEST_F(ListBodyTest, GridAndMultiColumnLayouts)
{
    // Three columns would be (1840 - 20) / 3 = 606.7 px wide, over the limit of 600, so a fourth
    // is added and each is (1840 - 30) / 4 = 452.5 px.
    auto grid = show(new MyListBaseWidget<QString>(ctrl(100, MyListLayoutType_e::GridBox), textInfo()), {1900, 1200});
    // 1840 px of cells at most 600 wide with 10 between: 4 columns; tiles are 0.8 as wide as high.
    EXPECT_EQ(grid->columnCount(), 4);
    // A tile 452.5 px wide is 565.6 px high. The ratio comes from a division, so it is compared
    // with a tolerance.
    EXPECT_NEAR(grid->itemRect(0).width() / grid->itemRect(0).height(), 0.8, 1e-9);
    EXPECT_EQ(grid->itemView(1)->form, MyListItemView::Form::Tile);
    auto multi = show(new MyListBaseWidget<QString>(ctrl(100, MyListLayoutType_e::MultiListBox), textInfo()), {1900, 1200});
    EXPECT_EQ(multi->columnCount(), 2);
    EXPECT_DOUBLE_EQ(multi->itemRect(2).height(), 220);
    EXPECT_DOUBLE_EQ(multi->itemRect(2).y(), multi->itemRect(0).y() + 220) << "no space between rows";
    EXPECT_EQ(multi->itemView(0)->form, MyListItemView::Form::Row);
}

TEST_F(ListBodyTest, EmptyViewHasHeaderPlaceholderAndFooter)
{
    MyListWidgetOptions_c<QString> o;
    o.headerBuilder = []() -> QWidget * { return new MySizedBox(std::nullopt, 100, new MyTextMain(QStringLiteral("头"))); };
    o.footerBuilder = []() -> QWidget * { return new MySizedBox(std::nullopt, 50, new MyTextMain(QStringLiteral("尾"))); };
    int pulls = 0;
    // Answers true, which callRefresh reports as success; pulls shows that the callback ran once
    // although the list has no items.
    o.onReflush = MyListEvent_c<MyListBase::ReflushFun>(MyListEventState_e::Enable, [&]() -> QCoro::Task<bool> {
        ++pulls;
        co_return true;
    });
    auto *body = show(new MyListBaseWidget<QString>(ctrl(0), textInfo(), o));
    EXPECT_EQ(body->currentView(), MyListBase::View::Empty);
    ASSERT_TRUE(body->headerWidget() && body->emptyWidget() && body->footerWidget());
    EXPECT_EQ(body->emptyWidget()->height(), 400);
    EXPECT_LT(body->headerWidget()->y(), body->emptyWidget()->y());
    EXPECT_LT(body->emptyWidget()->y(), body->footerWidget()->y());
    EXPECT_TRUE(body->emptyWidget()->findChild<MyTextCross *>()->text == QStringLiteral("『空空如也』"));
    EXPECT_EQ(runTask(body->callRefresh()), MyRefreshResult_e::success) << "refresh works on an empty list";
    EXPECT_EQ(pulls, 1);
}

TEST_F(ListBodyTest, LoadingPlaceholdersWhateverTheList)
{
    MyListControllerOptions_c o;
    // This flag wins over the 50 items: four placeholder entries and no rows, until it is cleared.
    o.isAllShimmer = true;
    auto c = Ctrl::make(names(50), o);
    auto *body = show(new MyListBaseWidget<QString>(c, textInfo()));
    ASSERT_TRUE(body->shimmerWidget());
    EXPECT_EQ(body->shimmerWidget()->itemCount, 4);
    EXPECT_TRUE(body->liveIndexes().isEmpty());
    // The loaded rows replace the placeholders at once, before the old views are deleted.
    c->setIsAllShimmer(false);
    // Only processEvents, not drain: views marked with deleteLater are still there, so the loop
    // below can see that an old placeholder list is hidden already and not merely about to go.
    QCoreApplication::processEvents();
    EXPECT_FALSE(body->liveIndexes().isEmpty());
    EXPECT_EQ(body->shimmerWidget(), nullptr);
    for (const MyShimmerList *s : body->viewport()->findChildren<MyShimmerList *>())
        EXPECT_FALSE(s->isVisible()) << "a placeholder list is shown under the rows";
}

// While its owner loads, an empty list shows its placeholders, not its empty view; rows show as
// they come, and the empty view only once loading has ended with none.
TEST_F(ListBodyTest, AnEmptyListLoadingShowsItsPlaceholdersNotItsEmptyView)
{
    auto c = Ctrl::make({}, {});
    auto *body = show(new MyListBaseWidget<QString>(c, textInfo()));
    // A missing empty view and a hidden one both count as not shown, since the view may outlive
    // the switch until its deletion runs.
    auto emptyShown = [body] { return body->emptyWidget() && body->emptyWidget()->isVisible(); };
    ASSERT_TRUE(emptyShown());
    c->isLoading = true;
    c->update();
    QCoreApplication::processEvents();
    EXPECT_TRUE(body->shimmerWidget());
    EXPECT_FALSE(emptyShown());
    // Items decide before the flag: isLoading is still set, yet three items show as rows, and
    // taking them away brings the placeholders back.
    c->update_list(names(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(body->shimmerWidget(), nullptr);
    EXPECT_FALSE(body->liveIndexes().isEmpty());
    c->update_list({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(body->shimmerWidget());
    c->isLoading = false;
    c->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(body->shimmerWidget(), nullptr);
    EXPECT_TRUE(emptyShown());
}

TEST_F(ListBodyTest, MaskSettingDecidesDefaultPadding)
{
    // Set before the lists are built, as it decides the padding and the effect they get.
    settings->isShowListMask = true;
    auto *masked = show(new MyListBaseWidget<QString>(ctrl(3), textInfo()));
    EXPECT_EQ(masked->effectivePadding(), MyEdgeInsets::symmetric(30, 80));
    EXPECT_TRUE(masked->viewport()->graphicsEffect());
    MyListWidgetOptions_c<QString> o;
    // A shrink-wrapped list goes without the mask although the setting is still on: plain padding
    // of 30 on all sides and no effect on its viewport.
    o.base.shrinkWrap = true;
    auto *wrapped = show(new MyListBaseWidget<QString>(ctrl(3), textInfo(), o));
    EXPECT_EQ(wrapped->effectivePadding(), MyEdgeInsets::all(30));
    EXPECT_FALSE(wrapped->viewport()->graphicsEffect());
    EXPECT_EQ(wrapped->sizeHint().height(), 30 + 3 * 220 + 30) << "shrink-wrapped: as high as its rows";
}

TEST_F(ListBodyTest, DragItemMovesItemsAndChecks)
{
    struct Case
    {
        // to is a gap counted before the item is taken out. From 2 to gap 5 the item lands at 4,
        // because its own place closes up; items 3 and 4 become 2 and 3. From 4 to gap 1 nothing
        // shifts before the target, so it lands at 1 and items 1 to 3 move down by one.
        int from, to;
        QList<int> checks;
        // The checks follow their items and keep the order in which they were made, so {2, 3, 4}
        // turns into {4, 2, 3} and is not sorted.
        QList<int> expectedChecks;
        int landsAt;
    };
    const Case cases[] = {{2, 5, {2, 3, 4}, {4, 2, 3}, 4}, {4, 1, {1, 2, 3, 4}, {2, 3, 4, 1}, 1}};
    for (const Case &k : cases) {
        auto c = ctrl(6);
        auto *body = show(new MyListBaseWidget<QString>(c, textInfo()));
        c->editOpen();
        c->checkIndexList = k.checks;
        const QString moved = c->list[k.from];
        body->dragItem(k.from, k.to);
        EXPECT_EQ(c->list.indexOf(moved), k.landsAt);
        EXPECT_EQ(c->checkIndexList, k.expectedChecks);
        EXPECT_TRUE(c->isChange);
        delete body;
    }
    // Outside edit mode (or without drop) a reorder is ignored unless asked explicitly.
    auto c = ctrl(4);
    auto *body = show(new MyListBaseWidget<QString>(c, textInfo()));
    body->dragItem(0, 3);
    EXPECT_EQ(c->list, names(4));
    // The last argument false lifts the need for edit mode. Gap 3 with item 0 taken out before it
    // is index 2.
    body->dragItem(0, 3, false);
    EXPECT_EQ(c->list.indexOf(QStringLiteral("item 0")), 2);
}

TEST_F(ListBodyTest, ReorderByTheHandle)
{
    auto c = ctrl(6);
    auto *body = show(new MyListBaseWidget<QString>(c, textInfo()));
    c->editOpen();
    drain();
    MyListItemView *row = body->itemView(1);
    ASSERT_TRUE(row && row->dragHandle());
    QWidget *h = row->dragHandle();
    const QPointF at(h->width() / 2.0, h->height() / 2.0);
    // The local position is worked out from the global one at the moment of sending, because the
    // handle may have moved with its row since the press.
    auto send = [&](QEvent::Type t, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent e(t, h->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(h, &e);
    };
    const QPointF start = h->mapToGlobal(at);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Just below the middle of row 3: two rows and a bit further down.
    const QPointF end = start + QPointF(0, 2 * 220 + 120);
    send(QEvent::MouseMove, end, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    // A point below the middle of row 3 falls into gap 4. Taking item 1 out first closes one
    // place, so it lands at index 3, behind item 3.
    EXPECT_EQ(body->dropIndexFor(1, body->itemRect(3).center().y() + 10), 4);
    EXPECT_EQ(c->list, (QList<QString>{QStringLiteral("item 0"), QStringLiteral("item 2"), QStringLiteral("item 3"), QStringLiteral("item 1"),
                                        QStringLiteral("item 4"), QStringLiteral("item 5")}));
    // A tap on the handle neither moves nor taps.
    drain();
    // Looked up again, since the reorder may have built the rows anew and h may be gone. Index 2
    // now holds item 3, and it still does after the tap.
    QWidget *h2 = body->itemView(2)->dragHandle();
    click(h2);
    EXPECT_EQ(c->list[2], QStringLiteral("item 3"));
    EXPECT_TRUE(c->checkIndexList.isEmpty());
}

TEST_F(ListBodyTest, PaddingSplitOfTheReorderableList)
{
    const MyEdgeInsets p = MyEdgeInsets::only(1, 2, 3, 4);
    auto none = MyListBase::splitPadding(p, false, false);
    EXPECT_EQ(none.list, p);
    // Along the scroll direction the padding goes to the outermost part: the header takes the top
    // 2 and the list starts at 0. Across it, left and right go to both parts, so their edges line
    // up.
    auto header = MyListBase::splitPadding(p, true, false);
    EXPECT_EQ(header.header, MyEdgeInsets::only(1, 2, 3, 0));
    EXPECT_EQ(header.list, MyEdgeInsets::only(1, 0, 3, 4));
    auto footer = MyListBase::splitPadding(p, false, true);
    EXPECT_EQ(footer.list, MyEdgeInsets::only(1, 2, 3, 0));
    EXPECT_EQ(footer.footer, MyEdgeInsets::only(1, 0, 3, 4));
    // The last argument false means a horizontal list: now left and right are the ends, and top
    // and bottom are kept by all three parts. The list in the middle has neither end.
    auto horizontal = MyListBase::splitPadding(p, true, true, false);
    EXPECT_EQ(horizontal.header, MyEdgeInsets::only(1, 2, 0, 4));
    EXPECT_EQ(horizontal.list, MyEdgeInsets::only(0, 2, 0, 4));
    EXPECT_EQ(horizontal.footer, MyEdgeInsets::only(0, 2, 3, 4));
}

TEST_F(ListBodyTest, TapsChecksAndInk)
{
    QList<int> taps;
    MyListWidgetOptions_c<QString> o;
    o.onItemTap = [&](const QString &, int i) { taps << i; };
    auto c = ctrl(5);
    auto *list = show(new MyListWidget<QString>(c, textInfo(), o));
    click(list->itemView(1));
    EXPECT_EQ(taps, QList<int>{1});
    c->editOpen();
    drain();
    click(list->itemView(2));
    click(list->itemView(0));
    drain();
    EXPECT_EQ(c->checkIndexList, (QList<int>{2, 0})) << "edit mode taps check in tapping order";
    EXPECT_TRUE(list->itemView(2)->isChecked());
    click(list->itemView(2));
    EXPECT_EQ(c->checkIndexList, QList<int>{0});
    // Still the one tap from before edit mode: the three taps since then never reached onItemTap.
    EXPECT_EQ(taps, QList<int>{1});

    // Turns checks off for the next list, whose taps in edit mode then go to onItemTap as they do
    // outside it.
    o.base.enableCheck = false;
    auto c2 = ctrl(3);
    auto *plain = show(new MyListWidget<QString>(c2, textInfo(), o));
    c2->editOpen();
    drain();
    click(plain->itemView(1));
    EXPECT_EQ(taps, (QList<int>{1, 1})) << "without checks an edit-mode tap is a tap";
    EXPECT_FALSE(plain->itemView(1)->checkButton());

    auto *inert = show(new MyListBaseWidget<QString>(ctrl(3), textInfo()));
    EXPECT_FALSE(inert->itemView(0)->hasGestures());
}

TEST_F(ListBodyTest, ItemMenuRowsAndStates)
{
    QList<QStringList> seen;
    MyListWidgetOptions_c<QString> o;
    o.onItemMenu.emplace(
        MyListCtrlBtnState_e::Show, [&](const QString &, int, QList<MySettingListItemData_c> rows) -> QCoro::Task<MyItemMenuAnswer_c> {
            QStringList titles;
            for (const auto &r : rows)
                titles << r.title;
            seen << titles;
            // An answer without rows, so each call only records the titles offered and opens
            // nothing.
            co_return MyItemMenuAnswer_c{};
        });
    // Three items, then one: four calls in all, in index order. The first item gets no row for the
    // top and the last none for the bottom, so a single item gets neither.
    for (int n : {3, 1}) {
        auto c = ctrl(n);
        auto *body = show(new MyListBaseWidget<QString>(c, textInfo(), o));
        for (int i = 0; i < n; ++i)
            runTask(body->onItemMenuDo(i));
    }
    const QString top = QStringLiteral("移动到列表顶部"), bottom = QStringLiteral("移动到列表底部");
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], QStringList{bottom});
    EXPECT_EQ(seen[1], (QStringList{top, bottom}));
    EXPECT_EQ(seen[2], QStringList{top});
    EXPECT_TRUE(seen[3].isEmpty()) << "the only item has neither row";
    EXPECT_EQ(MyPopup::modalCount(), 0) << "an answer without rows shows no menu";

    // Hide: no menu button, and a right click does nothing; Disable: an inert button.
    seen.clear();
    // Only the state changes; the callback stays in place, so an empty seen at the end proves that
    // neither state calls it, even when onItemMenuDo is called directly.
    o.onItemMenu->state = MyListCtrlBtnState_e::Hide;
    auto *hidden = show(new MyListBaseWidget<QString>(ctrl(2), textInfo(), o));
    EXPECT_FALSE(hidden->itemView(0)->menuButton());
    runTask(hidden->onItemMenuDo(0));
    o.onItemMenu->state = MyListCtrlBtnState_e::Disable;
    auto *disabled = show(new MyListBaseWidget<QString>(ctrl(2), textInfo(), o));
    ASSERT_TRUE(disabled->itemView(0)->menuButton());
    EXPECT_FALSE(disabled->itemView(0)->menuButton()->hasAction());
    runTask(disabled->onItemMenuDo(0));
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(ListBodyTest, ItemMenuMovesToTheTopAndSaves)
{
    MyListWidgetOptions_c<QString> o;
    o.onItemMenu.emplace(
        MyListCtrlBtnState_e::Show, [](const QString &, int, QList<MySettingListItemData_c> rows) -> QCoro::Task<MyItemMenuAnswer_c> {
            // Hands the offered rows back unchanged, which makes the list show them as the menu.
            co_return MyItemMenuAnswer_c{std::nullopt, std::nullopt, rows};
        });
    int saves = 0;
    o.onEditSave.emplace(
        MyListCtrlBtnState_e::Show, [&](const QList<QString> &, bool changed) -> QCoro::Task<bool> {
            saves += changed ? 1 : 0;
            co_return true;
        });
    auto c = ctrl(4);
    auto *list = show(new MyListWidget<QString>(c, textInfo(), o));
    auto menu = list->onItemMenuDo(2);
    drain();
    ASSERT_EQ(MyPopup::modalCount(), 1);
    auto *rows = root->findChild<MySettingList *>();
    ASSERT_TRUE(rows);
    // Item 2 of 4 has neighbours on both sides, so both rows are offered and the first is the move
    // to the top.
    ASSERT_EQ(rows->rows.size(), 2);
    rows->rows[0].onItemTap(rows, rows->rows[0], 0);
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_EQ(c->list.first(), QStringLiteral("item 2"));
    EXPECT_EQ(saves, 1) << "the move saves with the change flag";
}

TEST_F(ListBodyTest, RefreshAndLoadMoreDoNotOverlap)
{
    // Holds the first load open inside the callback until the test completes it, so a second call
    // can be made while the first is still under way.
    Completerzq_c<bool> gate;
    int loads = 0;
    MyListWidgetOptions_c<QString> o;
    o.onLoadMore = MyListEvent_c<MyListBase::LoadMoreFun>(MyListEventState_e::Enable, [&]() -> QCoro::Task<MyRefreshResult_e> {
        ++loads;
        co_await gate;
        co_return MyRefreshResult_e::noMore;
    });
    // Reordering is turned off for this list only; o2 below keeps the default and so gets no
    // button, although its callback is the same.
    o.base.enableDrop = false;
    auto c = ctrl(3);
    auto *list = show(new MyListWidget<QString>(c, textInfo(), o));
    ASSERT_TRUE(list->loadMoreButton()) << "a load-more button without reordering";
    // Runs up to the gate and returns unfinished, with isLoadingMore already set. The second call
    // answers none at once and leaves loads at 1.
    auto first = list->callLoad();
    EXPECT_TRUE(c->isLoadingMore);
    EXPECT_EQ(runTask(list->callLoad()), MyRefreshResult_e::none);
    gate.complete(true);
    EXPECT_EQ(runTask(std::move(first)), MyRefreshResult_e::noMore);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(c->isLoadingMore);
    EXPECT_TRUE(list->isNoMore());

    MyListWidgetOptions_c<QString> o2;
    o2.onLoadMore = o.onLoadMore;
    auto *reorderable = show(new MyListWidget<QString>(ctrl(3), textInfo(), o2));
    EXPECT_FALSE(reorderable->loadMoreButton()) << "the reorderable list has no load-more button";

    // Disable outweighs the callback: the list takes no refresh handler, and callRefresh answers
    // none rather than success.
    o2.onReflush = MyListEvent_c<MyListBase::ReflushFun>(MyListEventState_e::Disable, []() -> QCoro::Task<bool> { co_return true; });
    auto *noRefresh = show(new MyListWidget<QString>(ctrl(3), textInfo(), o2));
    EXPECT_FALSE(noRefresh->use_onReflush);
    EXPECT_EQ(runTask(noRefresh->callRefresh()), MyRefreshResult_e::none);
}

TEST_F(ListBodyTest, FocusedRowIsRedrawnAlone)
{
    auto c = ctrl(10);
    auto *body = show(new MyListBaseWidget<QString>(c, textInfo()));
    // Kept to compare pointers: the same address after the focus shows that the row was not
    // replaced.
    MyListItemView *row3 = body->itemView(3);
    c->timerFocusCheck(3);
    EXPECT_EQ(body->itemView(3), row3) << "the row was refreshed, not rebuilt";
    EXPECT_TRUE(row3->isFocused());
    loop.advance(3000);
    EXPECT_FALSE(row3->isFocused());
}

// A row dragged past the bottom edge and held there keeps the list scrolling until it is
// released, then lands where it was dropped.
TEST_F(ListBodyTest, DraggedRowHeldAtTheEdgeScrollsTheList)
{
    auto c = ctrl(40);
    auto *body = show(new MyListBaseWidget<QString>(c, textInfo()), {1080, 1100});
    c->editOpen();
    drain();
    MyListItemView *row = body->itemView(1);
    ASSERT_TRUE(row && row->dragHandle());
    QWidget *h = row->dragHandle();
    const QPointF start = h->mapToGlobal(QPointF(h->width() / 2.0, h->height() / 2.0));
    auto send = [body](QWidget *target, QEvent::Type t, QPointF global, Qt::MouseButtons buttons) {
        QMouseEvent e(t, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        Q_UNUSED(body);
    };
    send(h, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Down to the last pixel row of the viewport: the dragged row sticks out below.
    const QPointF held(start.x(), body->viewport()->mapToGlobal(QPointF(0, body->viewport()->height() - 1)).y());
    send(h, QEvent::MouseMove, held, Qt::LeftButton);
    // The move itself already scrolls once, before any time has passed.
    const int afterMove = body->verticalScrollBar()->value();
    EXPECT_GT(afterMove, 0);
    EXPECT_TRUE(body->isAutoScrolling());
    // The pointer rests; the list goes on scrolling every 20 ms.
    loop.advance(MyListBase::autoScrollIntervalMs);
    // One interval gives at least one more step, without another mouse event.
    const int afterOne = body->verticalScrollBar()->value();
    EXPECT_GT(afterOne, afterMove);
    loop.advance(MyListBase::autoScrollIntervalMs * 10);
    EXPECT_GT(body->verticalScrollBar()->value(), afterOne);
    // Goes to the same handle as the press: the dragged row has to stay alive while the list
    // scrolls far past its old place.
    send(h, QEvent::MouseButtonRelease, held, Qt::NoButton);
    EXPECT_FALSE(body->isAutoScrolling());
    // Releasing must stop the repeated scrolling, so this value has to hold over five more
    // intervals.
    const int released = body->verticalScrollBar()->value();
    loop.advance(MyListBase::autoScrollIntervalMs * 5);
    EXPECT_EQ(body->verticalScrollBar()->value(), released);
    // "item 1" moved well below the rows first visible.
    EXPECT_GT(c->list.indexOf(QStringLiteral("item 1")), 1100 / 220);
}

// At the top of the list a row held above the top edge scrolls nothing.
TEST_F(ListBodyTest, DraggedRowAtTheTopOfTheListDoesNotScroll)
{
    auto c = ctrl(40);
    auto *body = show(new MyListBaseWidget<QString>(c, textInfo()), {1080, 1100});
    c->editOpen();
    drain();
    QWidget *h = body->itemView(0)->dragHandle();
    ASSERT_TRUE(h);
    const QPointF start = h->mapToGlobal(QPointF(h->width() / 2.0, h->height() / 2.0));
    QMouseEvent press(QEvent::MouseButtonPress, h->mapFromGlobal(start), start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &press);
    // The first row is held 150 px higher, above the top edge. The offset is already 0, so there
    // is nowhere to scroll and the timed scrolling must not start either.
    const QPointF up = start - QPointF(0, 150);
    QMouseEvent move(QEvent::MouseMove, h->mapFromGlobal(up), up, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h, &move);
    EXPECT_EQ(body->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(body->isAutoScrolling());
    QMouseEvent release(QEvent::MouseButtonRelease, h->mapFromGlobal(up), up, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h, &release);
}

namespace {
// An item that tells a copy of itself, as songs do: a list of them that only grew is told apart
// from one whose items changed.
struct Track
{
    std::shared_ptr<const QString> title;
    // Compares the pointers, not the texts: two tracks with equal titles made apart count as
    // different, while a copied Track counts as the same.
    bool sharesValueWith(const Track &o) const { return title == o.title; }
};
// Makes new title objects at each call, so a list that should count as grown has to be appended
// to; calling this again for the same range gives items that all count as changed.
QList<Track> tracks(int from, int n)
{
    QList<Track> l;
    for (int i = from; i < from + n; ++i)
        l.append({std::make_shared<const QString>(QStringLiteral("track %1").arg(i))});
    return l;
}
// A missing row or an info widget of another kind gives a text that matches no title, so the
// comparison fails with something readable.
QString rowText(const MyListItemView *row)
{
    const auto *t = row ? qobject_cast<const MyText *>(row->infoWidget()) : nullptr;
    return t ? t->text : QStringLiteral("<no text>");
}
// Every row there is belongs to the item range the viewport shows, sits where its item lies, is
// reached by the pointer over it and shows its item's text; no other row is left shown.
template<typename Body, typename TextOf>
void expectRowsShowTheirItems(Body *body, const TextOf &textOf, int count)
{
    const QList<int> live = body->liveIndexes();
    ASSERT_FALSE(live.isEmpty());
    // Both in content coordinates, like itemRect, so a row can be compared with the visible range
    // without mapping.
    const double top = body->scrollOffset(), bottom = top + body->viewport()->height();
    for (int i = 0; i < count; ++i) {
        const QRectF rc = body->itemRect(i);
        // Strict comparisons: a row that only touches an edge has no pixel in view and needs no
        // widget.
        const bool inView = rc.bottom() > top && rc.top() < bottom;
        if (inView) {
            EXPECT_TRUE(live.contains(i)) << "item " << i << " is in view without its row";
        }
    }
    for (int i : live) {
        const MyListItemView *row = body->itemView(i);
        ASSERT_TRUE(row);
        EXPECT_EQ(rowText(row), textOf(i)) << "row " << i;
        EXPECT_EQ(row->mapTo(body->viewport(), QPoint()), (body->itemRect(i).topLeft() - QPointF(0, top)).toPoint()) << "row " << i;
        // The pointer over the row reaches it (no other widget of the list lies over it).
        const QPoint centre = row->mapTo(body->viewport(), row->rect().center());
        // A row cut by an edge may have its centre outside the viewport, where nothing can be hit,
        // so it is passed over. childAt returns the deepest widget, hence the test for a
        // descendant of the row.
        if (body->viewport()->rect().contains(centre)) {
            const QWidget *hit = body->viewport()->childAt(centre);
            EXPECT_TRUE(hit == row || row->isAncestorOf(hit)) << "row " << i << " is covered by " << (hit ? qPrintable(hit->objectName()) : "nothing");
        }
    }
    // Counts the row widgets themselves instead of relying on liveIndexes, so a row that was
    // scrolled out but is still shown is found.
    int shown = 0;
    for (const MyListItemView *row : body->viewport()->template findChildren<MyListItemView *>())
        shown += row->isVisibleTo(body->viewport());
    EXPECT_EQ(shown, live.size()) << "rows left over from earlier scrolls";
}
} // namespace

// A fast wheel queues many turns at once: the rows come and go once they are handled, and every
// reading of the rows before that already sees the rows of the new offset.
TEST_F(ListBodyTest, RowsAfterABurstOfWheelTurnsShowTheirItems)
{
    const struct
    {
        MyListLayoutType_e layout;
        int notches;
        int delta; // per notch; negative: down
    } cases[] = {
        {MyListLayoutType_e::ListBox, 1, -120},       {MyListLayoutType_e::ListBox, 40, -120},
        {MyListLayoutType_e::GridBox, 25, -120},      {MyListLayoutType_e::MultiListBox, 60, -120},
        {MyListLayoutType_e::ListBox, 400, -120},     // past the end: held at the last rows
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << int(tc.layout) << ", " << tc.notches << " notches");
        auto c = ctrl(300, tc.layout);
        auto *body = show(new MyListBaseWidget<QString>(c, textInfo()), {1900, 1200});
        const auto textOf = [&c](int i) { return c->list.value(i); };
        // Half down and back up by the same turns: the rows of the top show again.
        for (int pass = 0; pass < 2; ++pass) {
            // The second pass turns the wheel the other way, and the same number of notches has to
            // end at offset 0.
            const int delta = pass == 0 ? tc.delta : -tc.delta;
            for (int k = 0; k < tc.notches; ++k) {
                const QPointF at(body->viewport()->width() / 2.0, body->viewport()->height() / 2.0);
                // No pixel delta and an angle of 120, which is one notch of a common mouse wheel;
                // the event goes to the viewport, at its middle.
                QWheelEvent e(at, body->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
                QApplication::sendEvent(body->viewport(), &e);
            }
            if (pass == 0)
                EXPECT_GT(body->scrollOffset(), 0);
            else
                EXPECT_EQ(body->scrollOffset(), 0) << (tc.notches >= 400 ? "the turns past the end do not count back" : "");
            // First with the events still queued, then after the drain: the readings must be right
            // at both times, not only once the rows have settled.
            expectRowsShowTheirItems(body, textOf, int(c->list.size()));
            drain();
            expectRowsShowTheirItems(body, textOf, int(c->list.size()));
            // 400 notches run past the end of the 300 items: the offset stops at its maximum, and
            // the last item, 299, has a row. The way back is not run for this case.
            if (tc.notches >= 400 && pass == 0) {
                EXPECT_EQ(body->scrollOffset(), body->maxScrollOffset());
                EXPECT_TRUE(body->liveIndexes().contains(299));
                break;
            }
        }
        delete body;
    }
}

// Rows scrolled out go with everything they hold: after bursts of wheel turns through thousands
// of items and back, the list holds the widgets it held at the start, and only the rows it shows.
TEST_F(ListBodyTest, AfterBurstsOfWheelTurnsTheListHoldsOnlyTheRowsItShows)
{
    const struct
    {
        MyListLayoutType_e layout;
        int notches; // per burst
    } cases[] = {
        {MyListLayoutType_e::ListBox, 30}, {MyListLayoutType_e::GridBox, 12}, {MyListLayoutType_e::MultiListBox, 30},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << int(tc.layout));
        auto c = ctrl(20000, tc.layout);
        MyListWidgetOptions_c<QString> o;
        o.onItemTap = [](const QString &, int) {};
        // Every third item has a tag widget and the others none, so rows differ in how many
        // widgets they hold, and a tag left behind by its row changes the total.
        o.itemTags = [](const QString &, int i) -> QWidget * { return i % 3 == 0 ? new MyTextMain(QStringLiteral("SQ")) : nullptr; };
        auto *body = show(new MyListBaseWidget<QString>(c, textInfo(), o), {1900, 1200});
        // Apart from the strips rows are made in together (how many hold the rows shown depends on
        // the way there; each holds a row).
        const auto strips = [body] { return body->viewport()->findChildren<QWidget *>(QStringLiteral("listRows")).size(); };
        const auto widgets = [body, strips] { return body->findChildren<QWidget *>().size() - strips(); };
        const auto rowViews = [body] { return body->viewport()->findChildren<MyListItemView *>().size(); };
        // Taken at offset 0. The total can only be compared again at the same offset, where the
        // same rows are shown.
        const qsizetype atStart = widgets();
        ASSERT_GT(rowViews(), 0);
        const QPointF at(body->viewport()->width() / 2.0, body->viewport()->height() / 2.0);
        const auto burst = [&](int delta) {
            for (int k = 0; k < tc.notches; ++k) {
                QWheelEvent e(at, body->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
                QApplication::sendEvent(body->viewport(), &e);
            }
            // Runs the deferred deletions, without which rows already given up would still be
            // counted.
            drain();
        };
        int bursts = 0;
        for (; bursts < 40; ++bursts) {
            burst(-120);
            // As many row widgets as live indexes: no row is kept in reserve after it has left the
            // view.
            EXPECT_EQ(rowViews(), body->liveIndexes().size()) << "after burst " << bursts;
            EXPECT_LE(strips(), rowViews()) << "after burst " << bursts;
        }
        ASSERT_GT(body->liveIndexes().first(), 300) << "the bursts went far down";
        // As many bursts back as went down, so the offset returns to 0 exactly, which the
        // assertion needs before the totals are compared.
        for (int k = 0; k < bursts; ++k)
            burst(120);
        ASSERT_EQ(body->scrollOffset(), 0);
        EXPECT_EQ(rowViews(), body->liveIndexes().size());
        EXPECT_EQ(widgets(), atStart) << "widgets left over from the rows scrolled out";
        delete body;
    }
}

// A list that only grew keeps the rows it shows (their items are the same) and adds the rows
// that come into view; a changed item, or checks the rows showed, build the rows anew.
TEST_F(ListBodyTest, AListThatGrowsKeepsTheRowsOfItsUnchangedItems)
{
    using TrackCtrl = MyListController<Track>;
    for (const MyListLayoutType_e layout : {MyListLayoutType_e::ListBox, MyListLayoutType_e::GridBox, MyListLayoutType_e::MultiListBox}) {
        SCOPED_TRACE(testing::Message() << "layout " << int(layout));
        MyListControllerOptions_c o;
        o.layoutType = layout;
        auto c = TrackCtrl::make(tracks(0, 3), o);
        int selected = 0;
        MyListWidgetOptions_c<Track> lo;
        // Reads selected by reference at the time it is asked, so changing the variable moves the
        // selection once the rows are refreshed.
        lo.selected = [&selected](const Track &, int i) { return i == selected; };
        auto *body = show(new MyListBaseWidget<Track>(c, [](const Track &t, int) -> QWidget * { return new MyTextMain(*t.title); }, lo),
                          {1900, 1200});
        const auto textOf = [&c](int i) { return i < c->list.size() ? *c->list[i].title : QString(); };
        // A QPointer turns null when its row is deleted, so a row built anew cannot pass by
        // landing at the old address.
        QHash<int, QPointer<MyListItemView>> before;
        for (int i : body->liveIndexes())
            before.insert(i, body->itemView(i));
        ASSERT_EQ(before.size(), 3);

        // The owner's list with more at its end; the selection moved meanwhile.
        QList<Track> grown = c->list + tracks(3, 200);
        // grown starts with copies of the three shown tracks, which still share their titles, so
        // only the 200 behind them are new. The selection moves as well: kept rows must not be
        // rebuilt but still have to show it.
        selected = 1;
        c->update_list(grown);
        drain();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            EXPECT_EQ(body->itemView(it.key()), it.value().data()) << "row " << it.key() << " was built anew";
            EXPECT_EQ(body->itemView(it.key())->isSelected(), it.key() == 1) << "row " << it.key();
        }
        EXPECT_GT(body->liveIndexes().size(), 3) << "the rows that came into view";
        expectRowsShowTheirItems(body, textOf, int(c->list.size()));
        // Of the 203 items 202 is the last index; below it comes only the padding of 30.
        EXPECT_DOUBLE_EQ(body->contentHeight(), body->itemRect(202).bottom() + 30);

        // An item of the head replaced: its row shows the new item.
        grown[1] = {std::make_shared<const QString>(QStringLiteral("another track"))};
        // grown[1] now has a title of its own, so the item no longer shares its value with the one
        // shown, and its row has to be replaced.
        QPointer<MyListItemView> row1 = body->itemView(1);
        c->update_list(grown);
        drain();
        EXPECT_TRUE(row1.isNull()) << "the changed item's row is gone";
        EXPECT_EQ(rowText(body->itemView(1)), QStringLiteral("another track"));
        expectRowsShowTheirItems(body, textOf, int(c->list.size()));

        // Rows that show checks in edit mode: the grown list clears them, its rows show none.
        c->editOpen();
        drain();
        c->checkIndexList = {0, 2};
        c->update();
        drain();
        ASSERT_TRUE(body->itemView(2)->isChecked());
        // The head of the list is unchanged here, so without the checks the rows could simply
        // stay. As update_list clears the checks, rows that showed them must not be left as they
        // are.
        c->update_list(grown + tracks(203, 5));
        drain();
        EXPECT_TRUE(c->checkIndexList.isEmpty());
        for (int i : body->liveIndexes())
            EXPECT_FALSE(body->itemView(i)->isChecked()) << "row " << i;
        // The options refer to selected, a variable of this loop, so the list goes before it does.
        delete body;
    }
}

namespace {
// A list whose header and footer keep themselves current: it keeps them when it only grew.
class EndsKeptList : public MyListWidget<Track>
{
public:
    using MyListWidget<Track>::MyListWidget;
    // False makes the list keep its header and footer widgets when it grows; the default, as the
    // other cases below show, builds them anew.
    bool rebuildsEndsWhenGrown() const override { return false; }
};
} // namespace

// A list handed its added items twice by a feed (a scan) shows, pixel for pixel, what a list built
// on the whole items shows: rows, order, selection, the count in its bar, header and footer (built
// anew, or kept where they follow the items themselves), at the top and scrolled.
TEST_F(ListBodyTest, AListGrownByAFeedShowsWhatTheWholeItemsShow)
{
    using TrackCtrl = MyListController<Track>;
    struct Case
    {
        const char *name;
        MyListLayoutType_e layout;
        bool endsKept;
        double scroll;
    };
    const Case cases[] = {
        {"rows at the top", MyListLayoutType_e::ListBox, false, 0},
        {"rows scrolled", MyListLayoutType_e::ListBox, false, 1500},
        {"rows, ends kept", MyListLayoutType_e::ListBox, true, 700},
        {"tiles scrolled", MyListLayoutType_e::GridBox, false, 900},
        {"columns, ends kept", MyListLayoutType_e::MultiListBox, true, 0},
    };
    // The count in the bar grows a digit on the second hand-over.
    const QList<Track> whole = tracks(0, 120);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MyListControllerOptions_c co;
        co.layoutType = c.layout;
        int selected = 2;
        // Follows the header built last, by whichever list, and turns null when that one is
        // deleted.
        QPointer<QWidget> lastHeader;
        const auto make = [&](QList<Track> items) {
            auto ctrl = TrackCtrl::make(std::move(items), co);
            MyListWidgetOptions_c<Track> lo;
            lo.selected = [&selected](const Track &, int i) { return i == selected; };
            // The ends tell the items' count when they are built.
            lo.headerBuilder = [ctrl = std::weak_ptr(ctrl), kept = c.endsKept, &lastHeader]() -> QWidget * {
                // The builder holds the controller weakly and writes -1 if it is gone. Unless the
                // ends are kept, the text carries the count, so an old header would show up in the
                // pixel comparison: "head 20" instead of "head 120".
                auto l = ctrl.lock();
                auto *w = new MyTextMain(kept ? QStringLiteral("head") : QStringLiteral("head %1").arg(l ? l->list.size() : -1));
                lastHeader = w;
                return w;
            };
            lo.footerBuilder = [ctrl = std::weak_ptr(ctrl), kept = c.endsKept]() -> QWidget * {
                auto l = ctrl.lock();
                return new MyTextMain(kept ? QStringLiteral("foot") : QStringLiteral("foot %1").arg(l ? l->list.size() : -1));
            };
            const auto info = [](const Track &t, int) -> QWidget * { return new MyTextMain(*t.title); };
            MyListWidget<Track> *w = c.endsKept ? new EndsKeptList(ctrl, info, lo) : new MyListWidget<Track>(ctrl, info, lo);
            return std::pair(ctrl, show(w, {1900, 1500}));
        };
        auto [grownCtrl, grown] = make(whole.sliced(0, 20));
        grown->jumpScrollTo(c.scroll);
        drain();
        // Copied now, as lastHeader moves on when a header is built anew or the second list is
        // made.
        const QPointer<QWidget> header = lastHeader;
        QHash<int, QPointer<MyListItemView>> before;
        for (int i : grown->liveIndexes())
            before.insert(i, grown->itemView(i));
        std::optional<int> grownFrom;
        auto sub = grownCtrl->addWatcher([&, ctrl = grownCtrl.get()] { grownFrom = ctrl->grownFrom(); });
        // One number for both hand-overs marks them as parts of the same feed.
        const quint64 feed = MyListControllerBase::newGrowthFeed();
        selected = 5;
        // The whole list so far, then the added part alone: items 0 to 94, of which 20 to 94 are
        // new. grownFrom is the index of the first new item, 20 here and 95 for the second
        // hand-over, which adds the last 25.
        grownCtrl->update_list_grown(whole.sliced(0, 95), whole.sliced(20, 75), feed);
        drain();
        EXPECT_EQ(grownFrom, 20);
        grownCtrl->update_list_grown(whole, whole.sliced(95), feed);
        drain();
        EXPECT_EQ(grownFrom, 95);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(grown->itemView(it.key()), it.value().data()) << "row " << it.key() << " was built anew";

        auto [wholeCtrl, built] = make(whole);
        // Takes the offset the grown list really has, so both pictures show the same range even if
        // the asked scroll was cut off.
        built->jumpScrollTo(grown->scrollOffset());
        drain();
        EXPECT_EQ(built->liveIndexes(), grown->liveIndexes());
        EXPECT_EQ(static_cast<MyText *>(grown->barWidget(QStringLiteral("count")))->text, QStringLiteral("120"));
        const QImage a = grown->grab().toImage(), b = built->grab().toImage();
        EXPECT_TRUE(a == b) << "the grown list's render differs from the whole list's";
        EXPECT_EQ(!header.isNull(), c.endsKept) << "the header is kept only where it follows the items itself";
        delete grown;
        delete built;
    }
}

// A tile: the leading is the largest square of the image area at its top centre, the action bar
// sits 30 px inside that square's top right and holds the actions, the menu and (in edit mode)
// the check; taps on each part reach their handler. The tiles are rendered for comparison.
TEST_F(ListBodyTest, TilesPlaceTheirLeadingSquareAndActionBar)
{
    const auto leadingBox = [](const QString &, int) -> QWidget * {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("leadingBox"));
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, QColor(0x3366CC));
        w->setPalette(pal);
        return w;
    };
    const auto actionBtn = [](const QString &, int) -> QWidget * {
        MyBtnParams p;
        p.svgName = QStringLiteral("playMedia");
        p.shadow = false;
        auto *b = new MyBtn(p);
        b->setObjectName(QStringLiteral("tileAction"));
        return b;
    };
    struct Case
    {
        const char *name;
        bool edit;
        bool withActions;
        QSize size;
    };
    // At 700 px, 640 remain for the cells: one column would be wider than 600, so there are two of
    // (640 - 10) / 2 = 315 px. The action bar may then be wider than the leading square allows,
    // which is the else branch below.
    for (const Case &k : {Case{"menu only", false, false, {1900, 1200}}, Case{"actions and menu", false, true, {1900, 1200}},
                          Case{"edit mode", true, true, {1900, 1200}}, Case{"narrow", false, true, {700, 1200}}}) {
        SCOPED_TRACE(k.name);
        QList<int> taps, menus;
        MyListWidgetOptions_c<QString> o;
        o.itemLeading = leadingBox;
        if (k.withActions)
            o.itemActions = actionBtn;
        o.onItemTap = [&](const QString &, int i) { taps << i; };
        o.onItemMenu.emplace(MyListCtrlBtnState_e::Show,
                             [&](const QString &, int i, QList<MySettingListItemData_c>) -> QCoro::Task<MyItemMenuAnswer_c> {
                                 menus << i;
                                 co_return MyItemMenuAnswer_c{};
                             });
        auto c = ctrl(12, MyListLayoutType_e::GridBox);
        auto *grid = show(new MyListWidget<QString>(c, textInfo(), o), k.size);
        if (k.edit) {
            c->editOpen();
            drain();
        }
        MyListItemView *tile = grid->itemView(1);
        ASSERT_TRUE(tile);
        ASSERT_EQ(tile->form, MyListItemView::Form::Tile);
        auto *leading = tile->findChild<QWidget *>(QStringLiteral("leadingBox"));
        auto *bar = tile->findChild<QWidget *>(QStringLiteral("tileActionBar"));
        ASSERT_TRUE(leading && bar && tile->menuButton() && tile->infoWidget());
        const QRect lead(leading->mapTo(tile, QPoint()), leading->size());
        const QRect info(tile->infoWidget()->mapTo(tile, QPoint()), tile->infoWidget()->size());
        // The area above the info, inside the tile's margins of 30 (15 at the bottom).
        const QRect area(30, 30, tile->width() - 60, info.top() - 30);
        const int side = std::min(area.width(), area.height());
        EXPECT_EQ(lead, QRect(area.left() + (area.width() - side) / 2, area.top(), side, side));
        const QRect at(bar->mapTo(tile, QPoint()), bar->size());
        EXPECT_EQ(at.top(), lead.top() + 30);
        // The bar fits if the square is at least its wished width plus 30 px on each side.
        if (side >= bar->sizeHint().width() + 60) {
            EXPECT_EQ(at.size(), bar->sizeHint());
            // QRect::right() is the last pixel inside for both rectangles, so the difference is
            // exactly the 30 px inset.
            EXPECT_EQ(at.right(), lead.right() - 30);
        } else {
            EXPECT_TRUE(tile->rect().contains(at)) << "a bar wider than the square is cut to the area";
        }
        const QRect menuAt(tile->menuButton()->mapTo(tile, QPoint()), tile->menuButton()->size());
        EXPECT_TRUE(at.contains(menuAt));
        EXPECT_EQ(bool(tile->findChild<QWidget *>(QStringLiteral("tileAction"))), k.withActions);
        EXPECT_EQ(bool(tile->checkButton()), k.edit);

        // An update may build the tile anew: it is looked up again after each tap.
        click(grid->itemView(1)->menuButton());
        drain();
        EXPECT_EQ(menus, QList<int>{1}) << "the menu button opens the tile's menu";
        // Five pixels above the square's lower edge, away from the action bar at its top, so the
        // tap meets the leading.
        click(grid->itemView(1), QPointF(lead.center().x(), lead.bottom() - 5));
        drain();
        if (k.edit) {
            EXPECT_EQ(c->checkIndexList, QList<int>{1}) << "an edit-mode tap on the leading checks the tile";
            ASSERT_TRUE(grid->itemView(1)->checkButton());
            click(grid->itemView(1)->checkButton());
            drain();
            EXPECT_TRUE(c->checkIndexList.isEmpty()) << "the check button flips it back";
            EXPECT_TRUE(taps.isEmpty());
        } else {
            EXPECT_EQ(taps, QList<int>{1}) << "a tap on the leading is the tile's tap";
        }
        // The handlers write to taps and menus, which end with this loop turn, so the grid has to
        // go first.
        delete grid;
        drain();
    }
    MyListWidgetOptions_c<QString> o;
    o.itemLeading = leadingBox;
    o.itemActions = actionBtn;
    o.onItemMenu.emplace(MyListCtrlBtnState_e::Show, [](const QString &, int, QList<MySettingListItemData_c>) -> QCoro::Task<MyItemMenuAnswer_c> {
        co_return MyItemMenuAnswer_c{};
    });
    // Parentless, so render2 gives it its size, shows it and deletes it; the controller and list
    // are made afresh for each theme.
    render2(QStringLiteral("list_tiles"), [&] { return new MyListWidget<QString>(ctrl(8, MyListLayoutType_e::GridBox), textInfo(), o); },
            {1900, 1300});
    render2(QStringLiteral("list_tiles_narrow"), [&] { return new MyListWidget<QString>(ctrl(4, MyListLayoutType_e::GridBox), textInfo(), o); },
            {700, 900});
}
