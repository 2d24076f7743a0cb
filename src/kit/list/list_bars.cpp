/*
 * Puts a top and a bottom button bar and an action menu on a scrolling list, and runs the save,
 * add, remove, check and scroll actions behind them. The handlers are read once at init; after
 * that a controller change rebuilds both bars from those handlers, the edit flag and the checks,
 * except that plain growth just rewrites the count. A tap starts a coroutine that runs the handler
 * and passes the outcome to the controller. Buttons and popups may outlive the list, so their
 * callbacks hold guarded or weak pointers. Animation values and loading flags belong to the list,
 * not to the bars, so they survive a rebuild.
 */
#include "kit/list/list_bars.h"

#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/content_blocks.h"
#include "kit/kit_env.h"
#include "kit/layout_views.h"
#include "kit/opaque_face.h"
#include "kit/popup/my_popup.h"
#include "kit/setting_rows.h"
#include "kit/text_views.h"
#include "kit/theme_store_base.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A task that yields false, for the branch where the list is gone: both arms of a conditional
// expression need the same task type.
QCoro::Task<bool> falseTask() { co_return false; }

// Builds an icon button with a plain tap handler. The object name matters: barWidget looks buttons
// up by it.
MyBtn *iconBtn(const QString &icon, std::function<void()> onTap, const QString &name)
{
    MyBtnParams p;
    p.svgName = icon;
    p.shadow = false;
    p.onTap = std::move(onTap);
    auto *b = new MyBtn(p);
    b->setObjectName(name);
    return b;
}

MyBtn *textBtn(const QString &text, std::function<void()> onTap, std::function<QCoro::Task<>()> onAsync,
               std::shared_ptr<MyRxObj_c<bool>> loading, bool selected, const QString &name)
{
    MyBtnParams p;
    p.text = text;
    p.shadow = true;
    p.isInContentBlock = true;
    p.selected = selected;
    p.onTap = std::move(onTap);
    p.onAsyncTap = std::move(onAsync);
    p.isLoading = std::move(loading);
    // onAsync has been moved from by now, so the choice tests p.onAsyncTap. An empty async handler
    // gives a plain button, which is how a disabled save stays visible without a tap action.
    auto *b = p.onAsyncTap ? MyBtn::loading(p) : new MyBtn(p);
    b->setObjectName(name);
    return b;
}

// Runs a list action from a button: the coroutine owns its own pointer to the list, so the
// button (rebuilt on every update) may go away while it runs.
QCoro::Task<> runSave(QPointer<MyList> self)
{
    if (self)
        co_await self->onEditSaveDo();
}
QCoro::Task<> runAdd(QPointer<MyList> self)
{
    if (self)
        co_await self->onAddTapDo();
}
QCoro::Task<> runEditOpenUnderSave(QPointer<MyList> self)
{
    if (self) {
        // The action goes into saveLoadingFun by value and so lives in that coroutine's frame. It
        // checks self again because it is called later than the test above.
        auto awaited64 = self->saveLoadingFun([self]() -> QCoro::Task<bool> { return self ? self->onEditOpenDo() : falseTask(); }); // built outside co_await: GCC 12 mishandles temporaries there
        co_await std::move(awaited64);
    }
}

// Starts a list action from a button or gesture; what it throws goes to the error log.
template<typename F>
void spawn(F &&f)
{
    // The closure passed in ends with the caller's statement, while the task may run on. A lambda
    // that is itself a coroutine must therefore copy its captures into locals before it first
    // suspends; one that just returns a member's task need not.
    snvDetach(f(), "MyList.action");
}
} // namespace

MyList::MyList(std::shared_ptr<MyListControllerBase> controller, Options o, QWidget *parent)
    : MyListBase(std::move(controller), o.base, parent), removeTipTitle(o.removeTipTitle), positionBtnTitle(o.positionBtnTitle),
      showBtnTipCount(o.showBtnTipCount)
{
    // A list that only grew (it held items and no checks before) shows the same bars but for the
    // count: that text is set into the bar shown.
    m_barSub = this->controller->addWatcher([this] {
        // Growth from 50 to 80 items sets the text to "80" here. Growth from 0, or no recorded
        // growth, fails the > 0 test and takes the full rebuild. If the count is switched off, no
        // label is found and there is nothing to update.
        if (this->controller->grownFrom().value_or(0) > 0 && m_top && isInited()) {
            if (auto *count = m_top->findChild<MyText *>(u"count"_s))
                count->setText(countLabelText());
            return;
        }
        rebuildBars();
    });
}

MyList::~MyList() = default;

// Asks the hooks for their handlers once and keeps the results. The order matters: the bars read
// the handlers and bind to the loading flags, so rebuildBars comes last.
void MyList::initFunction()
{
    MyListBase::initFunction();
    use_onCheckAllTap = onCheckAllTapFun();
    use_onPositionTap = onPositionTapFun();
    use_onAddTap = onAddTapFun();
    use_onRemoveTap = onRemoveTapFun();
    use_onRemoveDoItemTip = onRemoveDoItemTipFun();
    use_onRemoveDo = onRemoveDoFun();
    use_onMenuTap = onMenuTapFun();
    use_onEditOpen = onEditOpenFun();
    use_onEditSave = onEditSaveFun();
    // A flag exists just when its handler is set; code that uses it must accept null. Being shared
    // and kept by the list, it lets a button rebuilt in the middle of a save still show the
    // loading state.
    if (use_onEditSave.fun)
        editSaveLoading = std::make_shared<MyRxObj_c<bool>>(false);
    if (use_onAddTap.fun)
        addTapLoading = std::make_shared<MyRxObj_c<bool>>(false);
    rebuildBars();
}

// Toggles one index in the controller's check list. The handler holds a weak pointer, so it
// neither keeps the controller alive nor needs the list widget.
MyListBase::IndexHandler MyList::onItemCheckFun()
{
    std::weak_ptr<MyRxControllerBase> weak = controller;
    return [weak](int index) {
        auto c = std::static_pointer_cast<MyListControllerBase>(weak.lock());
        if (!c)
            return;
        // removeOne returns false when the index was not checked, and then it is appended. With
        // checks 4, 9 a tap on 4 leaves 9, and another tap gives 9, 4: the list is in tap order,
        // not sorted.
        if (!c->checkIndexList.removeOne(index))
            c->checkIndexList.append(index);
        HapticFeedbackUtil_c::lite();
    };
}

// Opens edit mode from a long press, whichever item was pressed. The vibration comes after
// editOpen, so a press that the handler refuses gives none.
MyListBase::IndexHandler MyList::onLongPressFun()
{
    QPointer<MyList> self = this;
    return [self](int) {
        if (!self || !self->use_onEditOpen.isShow())
            return;
        spawn([self]() -> QCoro::Task<> {
            // Copied before the first suspension: after it the lambda's own captures are gone, and
            // the list may be too.
            auto fun = self->use_onEditOpen.fun;
            auto ctrl = self->controller;
            if (fun) {
                const std::optional<bool> ok = co_await fun();
                // An explicit false blocks the edit mode; both true and no answer let it open.
                if (ok.has_value() && !*ok)
                    co_return;
            }
            ctrl->editOpen();
            HapticFeedbackUtil_c::large();
        });
    };
}

// ---- actions

QCoro::Task<bool> MyList::onEditOpenDo()
{
    // Locals instead of members, because the list may be destroyed while the handler is awaited.
    // The other actions here that resume after an await follow the same pattern.
    auto fun = use_onEditOpen.fun;
    auto ctrl = controller;
    if (fun) {
        const std::optional<bool> ok = co_await fun();
        // The same answer rule as for the long press, but the refusal is reported as false to the
        // caller.
        if (ok.has_value() && !*ok)
            co_return false;
    }
    ctrl->editOpen();
    co_return true;
}

// Runs an action with the save flag raised and passes its result through. The edit button uses it
// too, so opening and saving show the same loading state.
QCoro::Task<bool> MyList::saveLoadingFun(std::function<QCoro::Task<bool>()> action)
{
    // The local shared pointer keeps the flag alive if the list goes away during the action, so it
    // can still be lowered.
    auto flag = editSaveLoading;
    if (flag)
        flag->setValue(true);
    bool res = false;
    try {
        res = co_await action();
    } catch (...) {
        // Without this a throwing action would leave the button loading for good. The exception
        // then travels on to the caller.
        if (flag)
            flag->setValue(false);
        throw;
    }
    if (flag)
        flag->setValue(false);
    co_return res;
}

// Saves through the controller and, if that yields false, asks the user to retry or to leave edit
// mode. A thrown error skips the dialog and goes to the caller.
QCoro::Task<> MyList::onEditSaveDo()
{
    QPointer<MyList> self = this;
    auto ctrl = controller;
    auto fun = use_onEditSave.fun;
    MyListControllerBase::EditSaveFun bound;
    // isChange is read when the controller calls the handler, not when the button is tapped.
    // Without a handler, bound stays empty and editSaveBase receives it that way.
    if (fun)
        bound = [ctrl, fun]() { return fun(ctrl->isChange); };
    auto awaited177 = saveLoadingFun([ctrl, bound]() { return ctrl->editSaveBase(true, bound); }); // built outside co_await: GCC 12 mishandles temporaries there
    const bool ok = co_await std::move(awaited177);
    if (ok)
        co_return;
    ctrl->update();
    MyAlertOptions_c o;
    o.textConfirm = u" 重试 "_s;
    o.textCancel = u"退出修改"_s;
    // Retry closes the dialog and starts a new, separate save, which may end in this dialog again.
    // It needs the list, hence the guarded pointer.
    o.onConfirm = [self] {
        MyPopup::closeTop();
        if (self)
            spawn([self] { return self->onEditSaveDo(); });
        return QVariant();
    };
    // Leaving needs just the controller, which the callback owns jointly, so it works even when
    // the list widget is gone.
    o.onCancel = [ctrl] {
        MyPopup::closeTop();
        ctrl->editExit();
        return QVariant();
    };
    auto awaited195 = MyPopup::showAlert(u"保存失败"_s, o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited195);
}

QCoro::Task<> MyList::onAddTapDo()
{
    auto fun = use_onAddTap.fun;
    if (!fun)
        co_return;
    // The handler is not called here but given to autoSave, which gets both it and the controller
    // by argument.
    auto awaited203 = MyListControllerBase::autoSave(controller, fun); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited203);
}

QString MyList::removeBtnText() const
{
    if (!removeTipTitle)
        return u" 删除 "_s;
    // Titles of one or two characters get a space on both sides: "移除" becomes " 移除 ", while the
    // four-character "移出歌单" stays as it is.
    if (removeTipTitle->size() < 3)
        return u" "_s + *removeTipTitle + u" "_s;
    return *removeTipTitle;
}

// Adds the number of checked items in brackets: with three checks and no title of its own the
// dialog asks "确认删除?（3）".
QString MyList::removeAlertTitle() const
{
    return removeTipTitle.value_or(u"确认删除?"_s) + u"（"_s + QString::number(controller->checkIndexList.size()) + u"）"_s;
}

QString MyList::removeAlertContent() const
{
    QString text;
    if (!use_onRemoveDoItemTip)
        return text;
    int n = 1;
    for (int i : controller->checkIndexList)
        text += QString::number(n++) + u". "_s + use_onRemoveDoItemTip(i) + u"\n"_s;
    return text;
}

// Removes the checked items after a confirmation. A tap handler replaces this whole flow, dialog
// included; otherwise the removal handler is needed, and without it the result is nullopt.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> MyList::onRemoveTapDo()
{
    auto ctrl = controller;
    if (use_onRemoveTap) {
        auto awaited235 = MyListControllerBase::autoSave(ctrl, use_onRemoveTap); // built outside co_await: GCC 12 mishandles temporaries there
        co_return co_await std::move(awaited235);
    }
    auto fun = use_onRemoveDo.fun;
    if (!fun)
        co_return std::nullopt;
    // Nothing is checked yet, so there is nothing to confirm: the user is asked to pick items
    // first and the method ends.
    if (ctrl->checkIndexList.isEmpty()) {
        ctrl->ensureEditOpen();
        MyPopup::showEasyToast(u"请选择希望删除的列表项"_s);
        co_return std::nullopt;
    }
    // Shared between the dialog's callback and this coroutine. It stays nullopt if the dialog ends
    // without a confirmation.
    auto kept = std::make_shared<std::optional<MyListCtrlBehavior_e>>();
    MyAlertOptions_c o;
    o.contentStr = removeAlertContent();
    o.onConfirmAsync = [ctrl, fun, kept]() -> QCoro::Task<QVariant> {
        // The checks are read at confirmation and sorted in a copy, so the handler gets ascending
        // indexes: checks 7, 2, 5 arrive as 2, 5, 7 and the check list keeps its tap order.
        QList<int> sorted = ctrl->checkIndexList;
        std::sort(sorted.begin(), sorted.end());
        *kept = co_await fun(sorted);
        MyPopup::closeTop();
        co_return QVariant();
    };
    auto awaited254 = MyPopup::showAlert(removeAlertTitle(), o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited254);
    const std::optional<MyListCtrlBehavior_e> answer = *kept;
    // The removal has already run, so autoSave gets an action that merely returns the kept answer
    // instead of removing again.
    auto awaited256 = MyListControllerBase::autoSave(ctrl, [answer]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> { co_return answer; }); // built outside co_await: GCC 12 mishandles temporaries there
    co_return co_await std::move(awaited256);
}

// The flag is true when no refresh handler is set; the next method does the same with the
// load-more handler.
QCoro::Task<> MyList::onScrollToTopDo() { co_await controller->scrollToTop(!use_onReflush); }
QCoro::Task<> MyList::onScrollToDownDo() { co_await controller->scrollToEnd(!use_onLoadMore); }

void MyList::onScrollToPostionDo()
{
    if (use_onPositionTap.fun)
        use_onPositionTap.fun();
}

void MyList::onCheckAllDo()
{
    if (use_onCheckAllTap) {
        use_onCheckAllTap();
        return;
    }
    // Equal counts mean that everything is checked, so the tap clears the checks. An empty list
    // also lands here, with 0 of 0, and clearing changes nothing.
    if (controller->checkIndexList.size() == controller->itemCount()) {
        controller->checkIndexList.clear();
        controller->update();
    } else {
        controller->checkAll();
    }
}

// Moves the checked items to one end of the list. It closes the menu itself, which is why the two
// menu rows that call it do not.
QCoro::Task<> MyList::bulkMove(bool toTop)
{
    auto ctrl = controller;
    MyPopup::closeTop();
    ctrl->ensureEditOpen();
    // With no checks the method stops after ensureEditOpen and a hint; the user has to choose the
    // menu row again after checking items.
    if (ctrl->checkIndexList.isEmpty()) {
        MyPopup::showEasyToast(u"请选择要移动的歌曲"_s);
        co_return;
    }
    // The move is wrapped as an action that answers SaveAndUpdate, so autoSave decides when it
    // runs and receives the follow-up step with it.
    MyListControllerBase::BehaviorAction move = [ctrl, toTop]() -> QCoro::Task<std::optional<MyListCtrlBehavior_e>> {
        ctrl->moveCheckedTo(toTop);
        co_return MyListCtrlBehavior_e::SaveAndUpdate;
    };
    auto awaited = MyListControllerBase::autoSave(ctrl, move);
    co_await std::move(awaited);
}

// ---- menu

MyList::MenuTapFun MyList::defOnMenuTap()
{
    // Returns the prepared rows unchanged and ignores the edit flag. Returning nullopt instead
    // would stop the menu from opening.
    return [](MenuRows rows, bool) -> QCoro::Task<std::optional<MenuRows>> { co_return rows; };
}

// Picks round jump targets for the quick scroll strip. Lists of up to 100 items get none.
QList<int> MyList::quickScrollPositions(int n)
{
    QList<int> out;
    if (n <= 100)
        return out;
    // The step grows by 100 per 600 items. For 250 items it is 100, giving 100 and 200; for 1799
    // it is 300, giving five targets up to 1500; for 1800 it is 400, giving 400, 800, 1200 and
    // 1600.
    const int step = (n / 600 + 1) * 100;
    const int count = n >= 1800 ? n / step : 5;
    for (int k = 1; k <= count; ++k) {
        const int pos = k * step;
        // Keeps the targets valid as indexes. With 2000 items the step is 400 and the count 5, but
        // the fifth target would be 2000, one past the last index.
        if (pos >= n)
            break;
        out.append(pos);
    }
    return out;
}

static MySettingListItemData_c menuRow(std::optional<QString> img, std::optional<QString> icon, QString title, std::optional<QString> info,
                                       bool arrow, bool enable, std::function<void()> action)
{
    MySettingListItemData_c row;
    row.leaderSvgImg = std::move(img);
    row.leaderSvgName = std::move(icon);
    row.title = std::move(title);
    row.infoCross = std::move(info);
    row.longInfo = MySettingListItemData_c::isLongInfo(row.infoCross);
    if (arrow)
        row.normalAction = [] { return new MySimpleBtn_pointRight; };
    row.enable = enable;
    // A disabled row is still shown but gets no tap callback. The "滚动到" row passes an empty action
    // and gets none either.
    if (enable && action)
        row.onItemTap = [action](MySettingList *, const MySettingListItemData_c &, int) { action(); };
    return row;
}

// Rows shared by the normal and the edit menu. A hidden handler drops its row, while a disabled
// one leaves it greyed by the enable flag.
QList<MySettingListItemData_c> MyList::buildMenuListBase_union(MyList *list)
{
    QList<MySettingListItemData_c> rows;
    QPointer<MyList> self = list;
    if (!list->use_onAddTap.isHide())
        rows.append(menuRow(u"addition"_s, std::nullopt, u"添加"_s, u"新的不来，旧的不去"_s, true, !list->use_onAddTap.isDisable(), [self] {
            MyPopup::closeTop();
            if (self)
                spawn([self] { return self->onAddTapDo(); });
        }));
    if (list->use_onRemoveTap || !list->use_onRemoveDo.isHide())
        rows.append(menuRow(std::nullopt, u"subtract"_s, list->removeTipTitle.value_or(u"删除"_s), u"旧的不去，新的不来"_s, true,
                            !list->use_onRemoveDo.isDisable(), [self] {
                                if (!self)
                                    return;
                                // Done before the menu closes and the removal starts, so that the
                                // list is already told to be in edit mode when onRemoveTapDo looks
                                // at the checks.
                                self->controller->ensureEditOpen();
                                MyPopup::closeTop();
                                spawn([self] { return self->onRemoveTapDo(); });
                            }));
    // Bulk moving reorders checked items, so it is offered when the list supports both dragging
    // and checking.
    if (list->enableDrop && list->enableCheck) {
        rows.append(menuRow(std::nullopt, u"top"_s, u"批量移动到列表顶部"_s, u"欲穷千里目，更上一层楼"_s, false, true, [self] {
            if (self)
                spawn([self] { return self->bulkMove(true); });
        }));
        rows.append(menuRow(std::nullopt, u"bottom"_s, u"批量移动到列表底部"_s, u"飞流直下三千尺，疑是银河落九天"_s, false, true, [self] {
            if (self)
                spawn([self] { return self->bulkMove(false); });
        }));
    }
    return rows;
}

static void appendScrollRows(MyList *list, QList<MySettingListItemData_c> &rows, bool withPosition)
{
    QPointer<MyList> self = list;
    rows.append(menuRow(u"up"_s, std::nullopt, u"滚动回顶部"_s, u"回到梦开始的地方，但有些东西回不去了"_s, false, true, [self] {
        MyPopup::closeTop();
        if (self)
            spawn([self] { return self->onScrollToTopDo(); });
    }));
    // The same limit as in quickScrollPositions: at 100 items or fewer the strip would have no
    // buttons.
    if (list->getItemCount() > 100) {
        MySettingListItemData_c row = menuRow(std::nullopt, u"dotCircle"_s, u"滚动到"_s, std::nullopt, false, true, {});
        // The strip is built when the row asks for it, so its targets follow the item count at
        // that moment.
        row.normalAction = [self]() -> QWidget * { return self ? MyList::buildMenuListBase_ScrollLevelList(self) : nullptr; };
        rows.append(row);
    }
    if (withPosition && list->positionBtnTitle)
        rows.append(menuRow(std::nullopt, u"dotCircle"_s, *list->positionBtnTitle, std::nullopt, false, true, [self] {
            MyPopup::closeTop();
            if (self)
                self->onScrollToPostionDo();
        }));
    rows.append(menuRow(u"down"_s, std::nullopt, u"滚动到底部"_s, u"或许那里有新风景"_s, false, true, [self] {
        MyPopup::closeTop();
        if (self)
            spawn([self] { return self->onScrollToDownDo(); });
    }));
}

QList<MySettingListItemData_c> MyList::buildMenuListBase_normal(MyList *list)
{
    QList<MySettingListItemData_c> rows;
    QPointer<MyList> self = list;
    if (!list->use_onEditOpen.isHide())
        rows.append(menuRow(u"multi"_s, std::nullopt, u"多选 | 修改"_s, std::nullopt, false, !list->use_onEditOpen.isDisable(), [self] {
            MyPopup::closeTop();
            if (self)
                spawn([self] { return self->onEditOpenDo(); });
        }));
    appendScrollRows(list, rows, true);
    return rows;
}

QList<MySettingListItemData_c> MyList::buildMenuListBase_editing(MyList *list)
{
    QList<MySettingListItemData_c> rows;
    QPointer<MyList> self = list;
    if (!list->use_onEditSave.isHide())
        rows.append(menuRow(std::nullopt, u"right"_s, u"完成修改"_s, std::nullopt, false, !list->use_onEditSave.isDisable(), [self] {
            MyPopup::closeTop();
            if (self)
                spawn([self] { return self->onEditSaveDo(); });
        }));
    // The edit menu leaves out the position row, even if the list has a title for it.
    appendScrollRows(list, rows, false);
    return rows;
}

QWidget *MyList::buildMenuListBase_ScrollLevelList(MyList *list)
{
    const QList<int> positions = quickScrollPositions(list->getItemCount());
    if (positions.isEmpty())
        return nullptr;
    QList<QWidget *> btns;
    // The strip sits in a popup rather than in the list, so its buttons hold the controller weakly
    // and still close the popup when it is gone.
    std::weak_ptr<MyRxControllerBase> weak = list->controller;
    for (int pos : positions) {
        auto *b = textBtn(QString::number(pos), [weak, pos] {
            if (auto c = std::static_pointer_cast<MyListControllerBase>(weak.lock())) {
                snvDetach(c->scrollToIndex(pos, std::nullopt, MyAnimationUseType_e::Disable), "MyList.scrollToIndex");
            }
            MyPopup::closeTop();
        }, {}, nullptr, false, u"quick:"_s + QString::number(pos));
        auto *box = new QWidget;
        auto *l = new QHBoxLayout(box);
        l->setContentsMargins(int(r(30)), 0, int(r(30)), 0);
        l->addWidget(b);
        btns.append(box);
    }
    auto *strip = new MyScrollView({}, Qt::Horizontal, btns);
    strip->setObjectName(u"quickScroll"_s);
    strip->setFixedHeight(int(r(200)));
    strip->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    return strip;
}

// Collects the rows, lets the menu handler change them, then shows the result. With no handler, or
// a nullopt answer, no popup opens.
QCoro::Task<> MyList::onMenuTapDo()
{
    QList<MySettingListItemData_c> rows = buildMenuListBase_union(this);
    rows += controller->isEdit() ? buildMenuListBase_editing(this) : buildMenuListBase_normal(this);
    auto fun = use_onMenuTap;
    auto ctrl = controller;
    if (!fun)
        co_return;
    auto awaited459 = fun(rows, ctrl->isEdit()); // built outside co_await: GCC 12 mishandles temporaries there
    const std::optional<MenuRows> answer = co_await std::move(awaited459);
    if (!answer)
        co_return;
    ctrl->menuCtrl().update_list(*answer, false);
    MySelectOptions_c o;
    // The popup shares ownership of the menu's controller, which therefore must itself be held by
    // a shared pointer.
    o.controller = std::static_pointer_cast<MySimpleListController<MySettingListItemData_c>>(ctrl->menuCtrl().shared_from_this());
    auto awaited465 = MyPopup::showSelect(u"更多"_s, o); // built outside co_await: GCC 12 mishandles temporaries there
    co_await std::move(awaited465);
}

// ---- looks

QColor MyList::defCtrlBtnColor()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    // Without a theme store the light colours apply; the background below follows the same rule.
    return (!s || s->isLight()) ? QColor::fromRgba(0xFF323232) : QColor::fromRgba(0xFFDDE8FC);
}

QColor MyList::defCtrlBtnBackgroundColor()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return (!s || s->isLight()) ? QColor::fromRgbF(242 / 255.0, 242 / 255.0, 242 / 255.0, 0.7)
                                : QColor::fromRgbF(40 / 255.0, 145 / 255.0, 160 / 255.0, 0.1);
}

QWidget *MyList::buildCtrlBtn(QWidget *btn)
{
    auto *box = new QWidget;
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(int(r(5)), 0, int(r(5)), 0);
    l->addWidget(btn);
    return box;
}

QWidget *MyList::buildCtrlTextBtn(QWidget *btn)
{
    auto *box = new QWidget;
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(int(r(15)), 0, int(r(15)), 0);
    l->addWidget(btn);
    return box;
}

// Wraps the widgets in one rounded block. Adding them to the layout makes them children of the
// row, so they are deleted with the bar.
QWidget *MyList::s_buildBtnContentBlock(QList<QWidget *> children, std::optional<MyEdgeInsets> margin)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (QWidget *w : children)
        l->addWidget(w);
    MyContentBlockOptions_c o;
    o.borderRadius = MyBorderRadius::circular({20});
    o.padding = MyEdgeInsets::symmetric(10, 0);
    o.color = defCtrlBtnBackgroundColor();
    o.margin = margin.value_or(MyEdgeInsets::symmetric(0, 15));
    return new MySettingContentBlock(row, o);
}

// In edit mode with 3 of 120 items checked this gives "3/120"; without checks, or outside edit
// mode, "120".
QString MyList::countLabelText() const
{
    const int n = getItemCount();
    if (controller->isEdit() && !controller->checkIndexList.isEmpty())
        return QString::number(controller->checkIndexList.size()) + u"/"_s + QString::number(n);
    return QString::number(n);
}

// The top bar: while the right group fades in, each repaint (the shared ticker drives them)
// sets the group's opacity; once it is whole the group draws without an effect.
class MyListTopBar_c : public QWidget
{
public:
    MyListTopBar_c(const MyAnimValue_c *fade, QWidget *parent) : QWidget(parent), m_fade(fade) {}
    QPointer<QWidget> group;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A bar whose right side has no widgets has no group, and so nothing to fade.
        if (!group)
            return;
        // Clamped because an opacity must stay between 0 and 1. A value of 0.5 draws the group
        // half transparent; at 1 the effect is dropped.
        const double v = std::clamp(m_fade->value(), 0.0, 1.0);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(group->graphicsEffect());
        if (v >= 1) {
            if (effect)
                mySetGraphicsEffect(group, nullptr);
            return;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(group);
            mySetGraphicsEffect(group, effect);
        }
        effect->setOpacity(v);
    }

private:
    const MyAnimValue_c *m_fade;
};

QWidget *MyList::buildTopBar()
{
    QPointer<MyList> self = this;
    auto ctrl = controller;
    const bool edit = ctrl->isEdit();
    // The shown group changes with the edit flag: the menu icon turns, the new group fades in.
    const bool groupChanged = m_barEdit.has_value() && *m_barEdit != edit;
    // Remembered for the next build. On the first build there is no earlier value, so the bar
    // appears without an animation.
    m_barEdit = edit;
    // Code that holds only the controller runs this list's save and add through it.
    ctrl->editSaveDo = [self]() { return runSave(self); };
    // The callbacks may stay in the controller after the list is gone; runSave and runAdd then
    // find a null pointer and do nothing.
    ctrl->addTapDo = [self]() { return runAdd(self); };
    auto *bar = new MyListTopBar_c(&m_rightFade, this);
    bar->setObjectName(u"topBar"_s);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QList<QWidget *> left;
    left << buildCtrlBtn(iconBtn(u"doubleUp"_s, [self] {
        if (self)
            spawn([self] { return self->onScrollToTopDo(); });
    }, u"toTop"_s));
    if (!use_onPositionTap.isHide())
        left << buildCtrlBtn(iconBtn(u"dotCircle"_s, [self] {
            if (self)
                self->onScrollToPostionDo();
        }, u"position"_s));
    left << buildBtnLeftCtrlAppend();
    if (showBtnTipCount) {
        auto *count = new MyTextMain(countLabelText(), MyTextStyle::main(36, std::nullopt, 400));
        count->align = Qt::AlignCenter;
        count->setObjectName(u"count"_s);
        left << count;
    }
    row->addWidget(s_buildBtnContentBlock(left, MyEdgeInsets::only(0, 15, 15, 15)));
    // Either the custom content or an empty stretch takes the free width, which pushes the right
    // group and the menu button to the edge.
    if (QWidget *content = buildControlContent())
        row->addWidget(content, 1);
    else
        row->addStretch(1);

    // The right group: edit-mode buttons, or the add and edit buttons.
    QWidget *rightGroup = nullptr;
    QList<QWidget *> right = buildBtnRightCtrlAppend();
    if (edit) {
        // When save is shown, it stands alone here and buildBottomBar takes remove and check-all.
        // When it is hidden, there is no bottom bar and those buttons go here instead.
        if (!use_onEditSave.isHide()) {
            std::function<QCoro::Task<>()> save;
            if (!use_onEditSave.isDisable())
                save = [self]() { return runSave(self); };
            // The button is marked as selected while the controller reports unsaved changes.
            right << buildCtrlTextBtn(textBtn(u" 退出 "_s, {}, save, editSaveLoading, ctrl->isChange, u"save"_s));
        } else {
            if (use_onRemoveTap || !use_onRemoveDo.isHide()) {
                std::function<void()> tap;
                if (use_onRemoveTap || !use_onRemoveDo.isDisable())
                    tap = [self] {
                        if (self)
                            spawn([self] { return self->onRemoveTapDo(); });
                    };
                right << buildCtrlTextBtn(textBtn(removeBtnText(), tap, {}, nullptr, false, u"remove"_s));
            }
            if (enableCheck) {
                // The isEmpty test keeps an empty list, 0 of 0, from showing "取消全选".
                const bool all = !ctrl->checkIndexList.isEmpty() && ctrl->checkIndexList.size() == getItemCount();
                right << buildCtrlTextBtn(textBtn(all ? u"取消全选"_s : u" 全选 "_s, [self] {
                    if (self)
                        self->onCheckAllDo();
                }, {}, nullptr, all, u"checkAll"_s));
            }
        }
        auto *group = new QWidget;
        auto *gl = new QHBoxLayout(group);
        gl->setContentsMargins(0, 0, 0, 0);
        gl->setSpacing(0);
        for (QWidget *w : right)
            gl->addWidget(w);
        rightGroup = group;
    } else {
        if (!use_onAddTap.isHide()) {
            MyBtnParams p;
            p.svgName = u"add_circle_l"_s;
            p.shadow = false;
            p.isLoading = addTapLoading;
            if (!use_onAddTap.isDisable())
                p.onAsyncTap = [self]() { return runAdd(self); };
            auto *b = p.onAsyncTap ? MyBtn::loading(p) : new MyBtn(p);
            b->setObjectName(u"add"_s);
            right << buildCtrlBtn(b);
        }
        if (!use_onEditOpen.isHide()) {
            MyBtnParams p;
            p.svgName = u"list2"_s;
            p.shadow = false;
            if (!use_onEditOpen.isDisable()) {
                // With a save handler the edit button shares its loading flag, so it shows as busy
                // while a save or the opening itself runs. Without one there is no flag and a
                // plain tap is enough.
                if (editSaveLoading) {
                    p.isLoading = editSaveLoading;
                    p.onAsyncTap = [self]() { return runEditOpenUnderSave(self); };
                } else {
                    p.onTap = [self] {
                        if (self)
                            spawn([self] { return self->onEditOpenDo(); });
                    };
                }
            }
            auto *b = p.onAsyncTap ? MyBtn::loading(p) : new MyBtn(p);
            b->setObjectName(u"edit"_s);
            right << buildCtrlBtn(b);
        }
        if (!right.isEmpty())
            rightGroup = s_buildBtnContentBlock(right);
    }
    if (rightGroup) {
        rightGroup->setObjectName(u"rightGroup"_s);
        row->addWidget(rightGroup);
        bar->group = rightGroup;
    }
    // The host is set on each build, since the bar it pointed to before is about to be deleted. If
    // the mode did not change, a running fade just goes on in the new bar.
    m_rightFade.setHost(bar);
    if (groupChanged) {
        m_rightFade.jumpTo(0);
        m_rightFade.animateTo(1, 300, MyAnimatedLevel_e::Medium);
    }
    MyBtn *menu = iconBtn(u"menu"_s, [self] {
        if (self)
            spawn([self] { return self->onMenuTapDo(); });
    }, u"menu"_s);
    menu->painter.iconTurns = [self] { return self ? self->m_menuTurn.value() : 0.0; };
    m_menuTurn.setHost(menu);
    // The icon rests at 0.25 in edit mode and at 0 otherwise. A rebuild during the 500 ms turn
    // leaves the animation running; jumping to the end value then would cut it short.
    if (groupChanged)
        m_menuTurn.animateAlways(edit ? 0.25 : 0, 500, QEasingCurve::OutBack);
    else if (!m_menuTurn.isRunning())
        m_menuTurn.jumpTo(edit ? 0.25 : 0);
    row->addWidget(buildCtrlBtn(menu));
    return bar;
}

QWidget *MyList::buildBottomBar()
{
    auto ctrl = controller;
    // The bottom bar belongs to edit mode with a visible save button; in the other cases the top
    // bar carries its buttons.
    if (!ctrl->isEdit() || use_onEditSave.isHide())
        return nullptr;
    const bool hasRemove = use_onRemoveTap || !use_onRemoveDo.isHide();
    // The "更多" button alone does not justify a bar, since the top bar opens the same menu.
    if (!hasRemove && !enableCheck)
        return nullptr;
    QPointer<MyList> self = this;
    QList<QWidget *> btns;
    if (hasRemove) {
        std::function<void()> tap;
        if (use_onRemoveTap || !use_onRemoveDo.isDisable())
            tap = [self] {
                if (self)
                    spawn([self] { return self->onRemoveTapDo(); });
            };
        btns << buildCtrlTextBtn(textBtn(removeBtnText(), tap, {}, nullptr, false, u"remove"_s));
    }
    if (enableCheck) {
        const bool all = !ctrl->checkIndexList.isEmpty() && ctrl->checkIndexList.size() == getItemCount();
        btns << buildCtrlTextBtn(textBtn(all ? u"取消全选"_s : u" 全选 "_s, [self] {
            if (self)
                self->onCheckAllDo();
        }, {}, nullptr, all, u"checkAll"_s));
    }
    btns << buildCtrlTextBtn(textBtn(u" 更多 "_s, [self] {
        if (self)
            spawn([self] { return self->onMenuTapDo(); });
    }, {}, nullptr, false, u"more"_s));
    auto *strip = new MyScrollView({}, Qt::Horizontal, btns);
    MyContentBlockOptions_c o;
    // This height plus the bottom margin of 15 makes the 175 that placeBars and sizeHint reserve;
    // change them together.
    o.height = 160;
    o.borderRadius = MyBorderRadius::circular({32});
    o.padding = {};
    o.margin = MyEdgeInsets::only(30, 0, 30, 15);
    auto *block = new MySettingContentBlock(strip, o, this);
    block->setObjectName(u"bottomBar"_s);
    return block;
}

// Replaces both bars with new ones. Before init it does nothing, because the handlers are not read
// yet.
void MyList::rebuildBars()
{
    if (!isInited())
        return;
    // deleteLater rather than delete: the rebuild may be triggered by a tap on a button inside the
    // bar being replaced. Hiding it first keeps the old bar from showing beside the new one.
    for (QWidget **w : {&m_top, &m_bottom})
        if (*w) {
            (*w)->hide();
            (*w)->deleteLater();
            *w = nullptr;
        }
    m_top = buildTopBar();
    m_bottom = buildBottomBar();
    // Child widgets added to a parent that is already visible stay hidden until they are shown.
    for (QWidget *w : {m_top, m_bottom})
        if (w)
            w->show();
    placeBars();
}

// Reserves room for the bars through the viewport margins and lays the bars over it. A missing bar
// takes no height.
void MyList::placeBars()
{
    const int topH = m_top ? int(r(140)) : 0;
    const int bottomH = m_bottom ? int(r(160 + 15)) : 0;
    setViewportMargins(0, topH, 0, bottomH);
    // The bar is inset by 30 on both sides, so twice that is taken off the width; max stops a very
    // narrow list from giving a negative one.
    if (m_top)
        m_top->setGeometry(int(r(30)), 0, std::max(0, width() - int(2 * r(30))), topH);
    if (m_bottom)
        m_bottom->setGeometry(0, height() - bottomH, width(), bottomH);
    // sizeHint depends on which bars exist, so a surrounding layout has to ask for it again.
    updateGeometry();
}

void MyList::resizeEvent(QResizeEvent *e)
{
    MyListBase::resizeEvent(e);
    placeBars();
}

QSize MyList::sizeHint() const
{
    QSize s = MyListBase::sizeHint();
    // A shrink-wrapped list is sized by its content, so the bar heights are added or the bars
    // would take space from the items. They must match those in placeBars.
    if (shrinkWrap)
        s.setHeight(s.height() + (m_top ? int(r(140)) : 0) + (m_bottom ? int(r(175)) : 0));
    return s;
}

// Looks in the top bar first, then in the bottom one, and returns null if neither has the name.
// The result lasts until the next rebuild, so callers should not keep it.
QWidget *MyList::barWidget(const QString &name) const
{
    for (QWidget *bar : {m_top, m_bottom})
        if (bar)
            if (auto *w = bar->findChild<QWidget *>(name))
                return w;
    return nullptr;
}
