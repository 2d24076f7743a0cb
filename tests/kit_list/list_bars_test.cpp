// The list with control bars: which buttons show, labels, the remove confirmation, check all,
// saves that fail, bulk moves, the "more" menu and its quick-scroll strip.
#include "kit2_fixture.h"

#include "kit/buttons.h"
#include "kit/list/list_widget.h"
#include "kit/text_views.h"
#include "support/run_task.h"

using sonvia::test::runTask;

using Ctrl = MyListController<QString>;
using O = MyListWidgetOptions_c<QString>;

namespace {
// Splits the string into one item per character, so "ABC" gives the items A, B and C and a whole
// order can be compared as one word.
QList<QString> letters(const QString &s)
{
    QList<QString> l;
    for (QChar c : s)
        l.append(QString(c));
    return l;
}
O::ItemBuilder info()
{
    return [](const QString &s, int) -> QWidget * { return new MyTextMain(s); };
}
// Builds a shown remove button whose callback stores the indexes it is given and answers
// ExitAndUpdate. The callback writes through the pointer, so the target must outlive the list.
MyListCtrlBtn_c<MyList::RemoveDoFun> removeDo(QList<int> *got)
{
    return {MyListCtrlBtnState_e::Show, [got](QList<int> idx) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
                *got = idx;
                co_return MyListCtrlBehavior_e::ExitAndUpdate;
            }};
}
} // namespace

class ListBarsTest : public Kit2Test
{
protected:
    // The list is a child of the root, which deletes it in TearDown. ensureInit and the drain come
    // after the size is set and the widget shown, so bars and rows exist when this returns.
    MyListWidget<QString> *make(std::shared_ptr<Ctrl> c, O o = {})
    {
        auto *w = new MyListWidget<QString>(c, info(), o, root.get());
        w->resize(1080, 1600);
        w->show();
        w->ensureInit();
        drain();
        return w;
    }
    // Call it only on a list whose bar has its count, since the result of the lookup is used
    // directly.
    QString countText(MyList *l) const { return static_cast<MyText *>(l->barWidget(QStringLiteral("count")))->text; }
    // An absent button, another kind of widget and a button without text all read as an empty
    // string.
    QString btnText(MyList *l, const char *name) const
    {
        auto *b = qobject_cast<MyBtn *>(l->barWidget(QString::fromUtf8(name)));
        return b && b->params().text ? *b->params().text : QString();
    }
};

TEST_F(ListBarsTest, DefaultBarsInAndOutOfEditMode)
{
    auto c = Ctrl::make(letters(QStringLiteral("ABCDEFGHIJKLMNOPQRST")));
    auto *l = make(c);
    for (const char *present : {"toTop", "count", "edit", "menu"})
        EXPECT_TRUE(l->barWidget(QString::fromUtf8(present))) << present;
    for (const char *absent : {"add", "remove", "position", "save", "checkAll"})
        EXPECT_FALSE(l->barWidget(QString::fromUtf8(absent))) << absent;
    EXPECT_FALSE(l->bottomBar()) << "no bottom bar out of edit mode";
    EXPECT_EQ(countText(l), QStringLiteral("20"));
    c->editOpen();
    drain();
    EXPECT_EQ(btnText(l, "save"), QStringLiteral(" 退出 "));
    EXPECT_FALSE(l->topBar()->findChild<QWidget *>(QStringLiteral("edit")));
    ASSERT_TRUE(l->bottomBar());
    EXPECT_TRUE(l->bottomBar()->findChild<QWidget *>(QStringLiteral("checkAll")));
    EXPECT_TRUE(l->bottomBar()->findChild<QWidget *>(QStringLiteral("more")));
    EXPECT_EQ(countText(l), QStringLiteral("20"));
    // The field is set directly, so update() has to tell the list before the bar can show 3
    // checked of 20.
    c->checkIndexList = {1, 5, 7};
    c->update();
    drain();
    EXPECT_EQ(countText(l), QStringLiteral("3/20"));
}

TEST_F(ListBarsTest, WithoutSaveButtonRemoveAndCheckAllStandInTheTopBar)
{
    QList<int> got;
    O o;
    // With the save button hidden, edit mode has nothing to put in a bottom bar: the remaining two
    // buttons move up and the bar is not built.
    o.onEditSave.emplace(MyListCtrlBtnState_e::Hide);
    o.onRemoveDo.emplace(removeDo(&got));
    auto c = Ctrl::make(letters(QStringLiteral("ABC")));
    auto *l = make(c, o);
    c->editOpen();
    drain();
    EXPECT_TRUE(l->topBar()->findChild<QWidget *>(QStringLiteral("remove")));
    EXPECT_TRUE(l->topBar()->findChild<QWidget *>(QStringLiteral("checkAll")));
    EXPECT_FALSE(l->bottomBar());
}

TEST_F(ListBarsTest, RemoveButtonLabel)
{
    // Titles of one or two characters get a space on each side, three characters stand without,
    // and no title falls back to the default word.
    const QList<QPair<std::optional<QString>, QString>> cases{
        {std::nullopt, QStringLiteral(" 删除 ")},
        {QStringLiteral("移"), QStringLiteral(" 移 ")},
        {QStringLiteral("移除"), QStringLiteral(" 移除 ")},
        {QStringLiteral("移出列"), QStringLiteral("移出列")},
    };
    for (const auto &[title, expected] : cases) {
        O o;
        o.removeTipTitle = title;
        QList<int> got;
        o.onRemoveDo.emplace(removeDo(&got));
        auto *l = make(Ctrl::make(letters(QStringLiteral("AB"))), o);
        EXPECT_EQ(l->removeBtnText(), expected);
    }
}

TEST_F(ListBarsTest, RemoveConfirmation)
{
    QList<int> got;
    O o;
    o.onRemoveDo.emplace(removeDo(&got));
    auto c = Ctrl::make(letters(QStringLiteral("ABCDEF")));
    auto *l = make(c, o);

    // Without checks: edit mode opens and a toast asks for a choice.
    runTask(l->onRemoveTapDo());
    EXPECT_TRUE(c->isEdit());
    EXPECT_EQ(MyPopup::currentToastText(), QStringLiteral("请选择希望删除的列表项"));

    c->checkIndexList = {4, 1, 2};
    EXPECT_EQ(l->removeAlertTitle(), QStringLiteral("确认删除?（3）"));
    EXPECT_TRUE(l->removeAlertContent().isEmpty());

    // A copy of the first options, so both lists report removals to the same got.
    O tips = o;
    tips.onRemoveDoItemTip = [](const QString &s, int i) -> QString { return s + QString::number(i); };
    auto c2 = Ctrl::make(letters(QStringLiteral("ABCDEF")));
    auto *l2 = make(c2, tips);
    c2->editOpen();
    // The tip lines follow the order of checking: index 4 is E and comes first, index 2 is C. The
    // callback further down gets the same checks sorted, as {2, 4}.
    c2->checkIndexList = {4, 2};
    EXPECT_EQ(l2->removeAlertContent(), QStringLiteral("1. E4\n2. C2\n"));
    // Cancel calls nothing.
    auto run = l2->onRemoveTapDo();
    // The task waits for the dialog's answer, so it is held in run and finished only after the
    // click.
    drain();
    ASSERT_EQ(MyPopup::modalCount(), 1);
    click(MyPopup::topModal()->findChild<QWidget *>(QStringLiteral("alertCancel")));
    drain();
    EXPECT_EQ(runTask(std::move(run)), std::nullopt);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(c2->list.size(), 6);
    // Confirm hands the sorted indexes over and applies the answer.
    auto run2 = l2->onRemoveTapDo();
    drain();
    auto *confirm = qobject_cast<MyBtn *>(MyPopup::topModal()->findChild<QWidget *>(QStringLiteral("alertConfirm")));
    ASSERT_TRUE(confirm);
    runTask(confirm->onAsyncDo());
    drain();
    EXPECT_EQ(runTask(std::move(run2)), MyListCtrlBehavior_e::ExitAndUpdate);
    EXPECT_EQ(got, (QList<int>{2, 4}));
    EXPECT_FALSE(c2->isEdit());
}

TEST_F(ListBarsTest, CheckAllToggles)
{
    auto empty = Ctrl::make({});
    auto *l = make(empty);
    empty->editOpen();
    l->onCheckAllDo();
    EXPECT_TRUE(empty->checkIndexList.isEmpty());

    auto c = Ctrl::make(letters(QStringLiteral("ABC")));
    auto *l2 = make(c);
    c->editOpen();
    l2->onCheckAllDo();
    EXPECT_EQ(c->checkIndexList, (QList<int>{0, 1, 2}));
    drain();
    // All three are checked, so the label now offers to undo, and the next call clears the checks
    // instead of filling them.
    EXPECT_EQ(btnText(l2, "checkAll"), QStringLiteral("取消全选"));
    l2->onCheckAllDo();
    EXPECT_TRUE(c->checkIndexList.isEmpty());
}

TEST_F(ListBarsTest, LongPressOpensEditModeOnlyWhenShown)
{
    for (auto state : {MyListCtrlBtnState_e::Show, MyListCtrlBtnState_e::Disable, MyListCtrlBtnState_e::Hide}) {
        O o;
        o.onEditOpen.emplace(state);
        auto c = Ctrl::make(letters(QStringLiteral("AB")));
        auto *l = make(c, o);
        // Calls the handler directly with a row index, without sending a gesture. Disable and Hide
        // both have to leave edit mode closed; Hide also has to drop the button and its menu row.
        l->use_onLongPress(0);
        drain();
        EXPECT_EQ(c->isEdit(), state == MyListCtrlBtnState_e::Show);
        if (state == MyListCtrlBtnState_e::Hide) {
            EXPECT_FALSE(l->barWidget(QStringLiteral("edit")));
            for (const auto &row : MyList::buildMenuListBase_normal(l))
                EXPECT_NE(row.title, QStringLiteral("多选 | 修改"));
        }
    }
}

TEST_F(ListBarsTest, FailingSavesKeepEditModeAndTheButtonUsable)
{
    O o;
    // The callback reads this by reference; it stays false, so the save counts as failed.
    bool answer = false;
    o.onEditSave.emplace(MyListCtrlBtnState_e::Show, [&](const QList<QString> &, bool) -> QCoro::Task<bool> {
        co_return answer;
    });
    auto c = Ctrl::make(letters(QStringLiteral("AB")));
    auto *l = make(c, o);
    c->editOpen();
    // The save callback ends at once, then the task stops at the failure dialog and stays
    // unfinished until a button is clicked.
    auto save = l->onEditSaveDo();
    drain();
    ASSERT_EQ(MyPopup::modalCount(), 1);
    EXPECT_EQ(MyPopup::topModal()->findChild<MyTextInnerLine *>(QStringLiteral("alertTitle"))->text, QStringLiteral("保存失败"));
    EXPECT_TRUE(c->isEdit());
    // value_or(true) makes an unset flag fail the check, just as one still busy would.
    EXPECT_FALSE(l->editSaveLoading->value().value_or(true));
    click(MyPopup::topModal()->findChild<QWidget *>(QStringLiteral("alertCancel"))); // "退出修改"
    drain();
    EXPECT_FALSE(c->isEdit());
    EXPECT_TRUE(save.isReady());

    O throwing;
    throwing.onEditSave = MyListCtrlBtn_c<O::EditSaveFun>(MyListCtrlBtnState_e::Show, [](const QList<QString> &, bool) -> QCoro::Task<bool> {
        // The co_return after the throw makes the lambda a coroutine, so the exception is kept in
        // the task and comes out at the co_await. Without it the call itself would throw.
        throw std::runtime_error("disk full");
        co_return true;
    });
    auto c2 = Ctrl::make(letters(QStringLiteral("AB")));
    auto *l2 = make(c2, throwing);
    c2->editOpen();
    bool threw = false;
    // The list and the flag are parameters, not captures, because a coroutine copies its
    // parameters into its frame while captures stay in the lambda object.
    auto run = [](MyList *l, bool *threw) -> QCoro::Task<> {
        try {
            co_await l->onEditSaveDo();
        } catch (const std::runtime_error &) {
            *threw = true;
        }
    };
    auto t = run(l2, &threw);
    EXPECT_TRUE(t.isReady());
    EXPECT_TRUE(threw) << "the failure reaches the caller";
    EXPECT_FALSE(l2->editSaveLoading->value().value_or(true)) << "the busy flag is cleared";
}

TEST_F(ListBarsTest, BulkMoves)
{
    for (bool top : {true, false}) {
        int saves = 0;
        O o;
        o.onEditSave.emplace(MyListCtrlBtnState_e::Show, [&](const QList<QString> &, bool ch) -> QCoro::Task<bool> {
            // Counts a save only when the change flag is set, so 1 in the end means one save for
            // the whole move, not one per item.
            saves += ch;
            co_return true;
        });
        auto c = Ctrl::make(letters(QStringLiteral("ABCDE")), {});
        auto *l = make(c, o);
        c->editOpen();
        // The order of checking decides the result: index 3 is D and index 1 is B, so the block is
        // DB. To the top that gives DB + ACE, to the bottom ACE + DB.
        c->checkIndexList = {3, 1};
        runTask(l->bulkMove(top));
        EXPECT_EQ(c->list, letters(top ? QStringLiteral("DBACE") : QStringLiteral("ACEDB")));
        EXPECT_EQ(saves, 1);
    }
    auto c = Ctrl::make(letters(QStringLiteral("AB")));
    auto *l = make(c);
    runTask(l->bulkMove(true));
    EXPECT_EQ(MyPopup::currentToastText(), QStringLiteral("请选择要移动的歌曲"));
    EXPECT_TRUE(c->isEdit());
}

TEST_F(ListBarsTest, QuickScrollPositions)
{
    // Each position is a multiple of 100 that is a valid index. With 100 items index 100 does not
    // exist, so there is none; 101 items give the one position 100. With 1800 the step is 400, and
    // 2000 would lie past the end.
    const QList<QPair<int, QList<int>>> cases{
        {100, {}}, {101, {100}}, {150, {100}}, {1000, {200, 400, 600, 800}}, {1800, {400, 800, 1200, 1600}},
        {6000, {1100, 2200, 3300, 4400, 5500}},
    };
    for (const auto &[n, expected] : cases)
        EXPECT_EQ(MyList::quickScrollPositions(n), expected) << n;
}

TEST_F(ListBarsTest, MenuRowsAndTheMenuCallback)
{
    auto titles = [](const QList<MySettingListItemData_c> &rows) {
        QStringList t;
        for (const auto &r : rows)
            t << r.title;
        return t;
    };
    QList<QString> hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QString::number(i);
    auto *l100 = make(Ctrl::make(hundred));
    EXPECT_FALSE(titles(MyList::buildMenuListBase_normal(l100)).contains(QStringLiteral("滚动到")));
    hundred << QStringLiteral("100");
    auto *l101 = make(Ctrl::make(hundred));
    EXPECT_TRUE(titles(MyList::buildMenuListBase_normal(l101)).contains(QStringLiteral("滚动到")));
    EXPECT_EQ(titles(MyList::buildMenuListBase_union(l101)),
              (QStringList{QStringLiteral("批量移动到列表顶部"), QStringLiteral("批量移动到列表底部")}));

    O none;
    none.onMenuTap = [](MyList::MenuRows, bool) -> QCoro::Task<std::optional<MyList::MenuRows>> { co_return std::nullopt; };
    auto *quiet = make(Ctrl::make(hundred), none);
    runTask(quiet->onMenuTapDo());
    EXPECT_EQ(MyPopup::modalCount(), 0) << "a menu callback answering none shows nothing";

    auto c = Ctrl::make(hundred);
    auto *l = make(c);
    // Held unfinished while the menu is open; the click on the strip closes the menu, and the task
    // is run to its end at the bottom.
    auto menu = l->onMenuTapDo();
    drain();
    ASSERT_EQ(MyPopup::modalCount(), 1);
    auto *strip = MyPopup::topModal()->findChild<QWidget *>(QStringLiteral("quickScroll"));
    ASSERT_TRUE(strip);
    auto *btn = strip->findChild<MyBtn *>(QStringLiteral("quick:100"));
    ASSERT_TRUE(btn);
    click(btn);
    drain();
    EXPECT_EQ(MyPopup::modalCount(), 0);
    EXPECT_EQ(c->lastScrollTarget(), 99) << "index 100 with the list's -1 shift";
    runTask(std::move(menu));
}

TEST_F(ListBarsTest, BaseWidgetHasNoBars)
{
    auto c = Ctrl::make(letters(QStringLiteral("ABC")));
    auto *b = new MyListBaseWidget<QString>(c, info(), {}, root.get());
    b->resize(800, 800);
    b->show();
    b->ensureInit();
    EXPECT_FALSE(b->findChild<QWidget *>(QStringLiteral("topBar")));
    EXPECT_FALSE(b->use_onLongPress);
}

// Opening edit mode turns the menu icon a quarter turn over 500 ms and fades the new right group
// in over 300 ms; closing turns it back. Below the level Medium the group shows at once.
TEST_F(ListBarsTest, MenuIconTurnsAndTheRightGroupFadesIn)
{
    auto c = Ctrl::make(letters(QStringLiteral("ABCDEF")));
    auto *l = make(c);
    EXPECT_DOUBLE_EQ(l->menuTurns(), 0);
    EXPECT_DOUBLE_EQ(l->rightGroupOpacity(), 1);
    c->editOpen();
    // Starts both animations but moves no time, so they stand at their first values.
    drain();
    EXPECT_DOUBLE_EQ(l->menuTurns(), 0);
    EXPECT_DOUBLE_EQ(l->rightGroupOpacity(), 0);
    QWidget *group = l->barWidget(QStringLiteral("rightGroup"));
    ASSERT_TRUE(group);
    EXPECT_GT(group->width(), 0);
    // Half of the fade's 300 ms, so the opacity must lie strictly between its ends.
    advance(150);
    EXPECT_GT(l->rightGroupOpacity(), 0);
    EXPECT_LT(l->rightGroupOpacity(), 1);
    EXPECT_GT(l->menuTurns(), 0);
    // At 300 ms the fade is over while the icon still has 200 ms to turn.
    advance(150);
    EXPECT_DOUBLE_EQ(l->rightGroupOpacity(), 1);
    EXPECT_LT(l->menuTurns(), 0.25 + 0.1); // the ease-out-back curve overshoots a little
    advance(200);
    EXPECT_DOUBLE_EQ(l->menuTurns(), 0.25);
    // Other updates in edit mode change neither.
    c->checkAll();
    drain();
    EXPECT_DOUBLE_EQ(l->menuTurns(), 0.25);
    EXPECT_DOUBLE_EQ(l->rightGroupOpacity(), 1);
    c->editExit();
    drain();
    advance(500);
    EXPECT_DOUBLE_EQ(l->menuTurns(), 0);

    setLevel(MyAnimatedLevel_e::Low);
    c->editOpen();
    drain();
    // Checked without advancing the clock: at this level the group must be opaque from the start.
    EXPECT_DOUBLE_EQ(l->rightGroupOpacity(), 1);
}

TEST_F(ListBarsTest, RendersOfTheBarInEditMode)
{
    // The widget has no parent, so render2 renders it alone and deletes it after each theme; the
    // factory runs once per theme.
    render2(QStringLiteral("list_bar_edit"), [this]() -> QWidget * {
        auto c = Ctrl::make(letters(QStringLiteral("ABCDEF")));
        O o;
        o.onRemoveDo.emplace(MyListCtrlBtnState_e::Show, [](QList<int>) -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
            co_return std::nullopt;
        });
        auto *w = new MyListWidget<QString>(c, info(), o);
        w->setAttribute(Qt::WA_DontShowOnScreen);
        w->resize(1080, 700);
        w->show();
        w->ensureInit();
        c->editOpen();
        drain();
        // Longer than the 500 ms turn and the 300 ms fade, so the picture shows the settled bar.
        advance(600);
        return w;
    }, QSize(1080, 700));
}
