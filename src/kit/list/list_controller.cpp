/*
 * Runs the parts of a list that do not depend on its item type. A controller settles its layout
 * once, at construction; after that its methods change the state first and then call update(), so
 * watchers redraw from the new values. Scrolling needs a body that attached itself and does
 * nothing without one. Focus highlighting joins an index kept in context with timed check
 * functions, and rows hear of it through updates that carry their index as text.
 */
#include "kit/list/list_controller.h"

#include "core/logger.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/list/list_body.h"
#include "kit/list/my_setting_store_base.h"
#include "kit/setting_rows.h"
#include "kit/theme_store_base.h"

#include <QEasingCurve>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString kFocusIndex = u"focusIndex"_s;

double contentHeight()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s ? s->windowContentHeight() : MyScreen_c::windowSize().height();
}
double usableWidth()
{
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    return s ? s->windowWidth() : MyScreen_c::windowSize().width();
}
} // namespace

MyListControllerBase::MyListControllerBase(const MyListControllerOptions_c &options, Fun onInitFun, Fun onCloseFun)
    : MyRxControllerAdapt<MyListControllerBase>(options.enableAutoDelete, std::move(onInitFun), std::move(onCloseFun)),
      isAllShimmer(options.isAllShimmer), m_useLayoutType(chooseLayout(options))
{
    MySettingStoreBase *set = MySettingStoreBase::current();
    const bool icons = set ? set->isShowIconInSongs : true;
    // Leadings start hidden only when a delay is given and icons are shown; without a settings
    // store icons count as shown. The timer belongs to the controller, so its callback can hold a
    // bare this.
    if (options.hideItemLeadingDuration && icons) {
        isHideItemLeading = true;
        m_hideTimer = LoopClock_c::current().startTimer(*options.hideItemLeadingDuration, [this] { setHideItemLeading(); });
    }
}

MyListControllerBase::~MyListControllerBase() = default;

// The first rule that settles the layout wins: an explicit option, then the stored setting, then
// the measured size. Auto in both places, or no store, leads on to the measuring.
MyListLayoutType_e MyListControllerBase::chooseLayout(const MyListControllerOptions_c &options)
{
    if (options.layoutType != MyListLayoutType_e::Auto)
        return options.layoutType;
    MySettingStoreBase *set = MySettingStoreBase::current();
    if (set && set->listLayoutType != MyListLayoutType_e::Auto)
        return set->listLayoutType;
    const bool icons = set ? set->isShowIconInSongs : true;
    const double w = options.autoLayoutTypeByWidth.value_or(usableWidth());
    const double h = contentHeight();
    if (w <= 0 || h <= 0)
        return MyListLayoutType_e::ListBox;
    if (MyScaleBreakpoints{std::nullopt, 0.68}.isConform(w, h))
        return MyListLayoutType_e::ListBox;
    if (w < r(1200))
        return MyListLayoutType_e::ListBox;
    if (!MyScaleBreakpoints{1.0, std::nullopt}.isConform(w, h))
        return MyListLayoutType_e::GridBox;
    if (options.autoLayoutEnableGrid && icons && !MyScaleBreakpoints{1.0, 1.5}.isConform(w, h))
        return MyListLayoutType_e::GridBox;
    return MyListLayoutType_e::MultiListBox;
}

// ---- edit mode

void MyListControllerBase::editOpen(bool doUpdate)
{
    editStream.notify(true);
    if (doUpdate)
        update();
}

void MyListControllerBase::ensureEditOpen()
{
    if (!isEdit())
        editOpen();
}

void MyListControllerBase::editExit()
{
    editStream.notify(false);
    isChange = false;
    checkIndexList.clear();
    update();
}

void MyListControllerBase::setEditChange(bool doUpdate, bool change)
{
    isChange = change;
    if (doUpdate)
        update();
}

QCoro::Task<bool> MyListControllerBase::editSaveBase(bool doExit, EditSaveFun onEditSave)
{
    auto self = shared_from_this(); // the page may drop the controller while the save runs
    // No callback counts as a successful save. A refusal returns early and leaves edit mode, the
    // checks and isChange as they were.
    if (onEditSave) {
        const bool ok = co_await onEditSave();
        if (!ok)
            co_return false;
    }
    if (doExit)
        editExit();
    else
        setEditChange(true, false);
    co_return true;
}

void MyListControllerBase::checkAll()
{
    checkIndexList.clear();
    for (int i = 0; i < itemCount(); ++i)
        checkIndexList.append(i);
    update();
}

// ctrl is held by value, which keeps the controller alive across the awaits. When it is null the
// action still runs and its answer is passed on.
QCoro::Task<std::optional<MyListCtrlBehavior_e>> MyListControllerBase::autoSave(std::shared_ptr<MyListControllerBase> ctrl,
                                                                               BehaviorAction action)
{
    if (!action)
        co_return std::nullopt;
    const std::optional<MyListCtrlBehavior_e> res = co_await action();
    if (!res || !ctrl)
        co_return res;
    switch (*res) {
    case MyListCtrlBehavior_e::SaveAndUpdate:
        ctrl->isChange = true;
        if (ctrl->editSaveDo)
            co_await ctrl->editSaveDo();
        break;
    case MyListCtrlBehavior_e::ExitAndUpdate: ctrl->editExit(); break;
    case MyListCtrlBehavior_e::ClearCheckAndUpdate:
        ctrl->checkIndexList.clear();
        ctrl->update();
        break;
    case MyListCtrlBehavior_e::OpenAndUpdate:
        if (ctrl->isEdit())
            ctrl->update();
        else
            ctrl->editOpen();
        break;
    case MyListCtrlBehavior_e::Update: ctrl->update(); break;
    case MyListCtrlBehavior_e::None: break;
    }
    co_return res;
}

void MyListControllerBase::setIsAllShimmer(bool flag, bool doUpdate)
{
    isAllShimmer = flag;
    if (doUpdate)
        update();
}

// Ends the hiding, despite the name: rows built after this update get their normal leading.
void MyListControllerBase::setHideItemLeading()
{
    isHideItemLeading = false;
    update();
}

// ---- scrolling

void MyListControllerBase::attachBody(MyListBase *body)
{
    // Two pointers to one body: the QPointer turns null when the body is destroyed, and body()
    // hands out the typed raw one only while it is set.
    m_body = body;
    m_bodyObj = body;
}

void MyListControllerBase::detachBody(MyListBase *body)
{
    // A newer body may have attached before the old one leaves; the old one must not unhook it.
    if (m_body == body) {
        m_body = nullptr;
        m_bodyObj = nullptr;
    }
}

MyListBase *MyListControllerBase::body() const { return m_bodyObj ? m_body : nullptr; }
bool MyListControllerBase::hasClients() const { return body() != nullptr; }

bool MyListControllerBase::isableScrollAnimated(MyAnimationUseType_e type, int targetIndex) const
{
    if (type == MyAnimationUseType_e::Disable)
        return false;
    MyThemeStoreBase *s = MyKit_c::themeStoreOrNull();
    if (!s || !s->isableAnimated(MyAnimatedLevel_e::Medium))
        return false;
    // Distance is measured in rows of the default height. At offset 500 with rows of 100, first is
    // 5, so a plain list animates to indexes up to 15 and a grid up to 21; anything farther jumps.
    const bool grid = m_useLayoutType == MyListLayoutType_e::GridBox;
    const double rowH = r(grid ? MyListBase::defGridBoxItemHeight : MyListBase::defListBoxItemHeight);
    MyListBase *b = body();
    const double offset = b ? b->scrollOffset() : 0;
    const int first = rowH > 0 ? int(offset / rowH) : 0;
    return std::abs(targetIndex - first) <= (grid ? 16 : 10);
}

QCoro::Task<> MyListControllerBase::scrollToIndex(int index, std::optional<int> shift, MyAnimationUseType_e useAnimatedType)
{
    QPointer<MyListBase> b = body();
    if (itemCount() == 0 || !b)
        co_return;
    // In a ListBox the default shift is -1, so index 5 aims at 4, and index 0 gives -1, which is
    // clamped to 0. The upper bound is itemCount(), one past the last index.
    const int t = std::clamp(index + shift.value_or(defaultShift()), 0, itemCount());
    m_lastScrollTarget = t;
    const double target = b->offsetOfIndex(t, r(100));
    try {
        if (isableScrollAnimated(useAnimatedType, t))
            co_await b->animateScrollTo(target, 700, QEasingCurve::InOutCubic);
        else
            b->jumpScrollTo(target);
    } catch (...) {
    }
}

namespace {
// Completes done whether the scroll ends or throws, so nobody is left waiting; the exception still
// goes on to whoever runs the task. Both arguments are taken by value and so live in the coroutine
// frame.
QCoro::Task<> listCompleteAfter(QCoro::Task<> scroll, Completerzq_c<bool> done)
{
    try {
        co_await std::move(scroll);
    } catch (...) {
        done.complete(true);
        throw;
    }
    done.complete(true);
}
} // namespace

MyListScrollFound_c MyListControllerBase::startScrollToIndex(int index, MyAnimationUseType_e useAnimatedType)
{
    Completerzq_c<bool> done;
    snvDetach(listCompleteAfter(scrollToIndex(index, std::nullopt, useAnimatedType), done), "MyListController.scrollToFirstWhen");
    return {index, done};
}

QCoro::Task<> MyListControllerBase::scrollToTop(bool bounce, MyAnimationUseType_e useAnimatedType)
{
    QPointer<MyListBase> b = body();
    if (!b)
        co_return;
    Q_UNUSED(bounce); // the desktop list does not overshoot; the bounce lands on the edge
    try {
        if (isableScrollAnimated(useAnimatedType, 0))
            co_await b->animateScrollTo(0, 300, QEasingCurve::Linear);
        else
            b->jumpScrollTo(0);
    } catch (...) {
    }
}

QCoro::Task<> MyListControllerBase::scrollToEnd(bool bounce)
{
    QPointer<MyListBase> b = body();
    if (!b)
        co_return;
    Q_UNUSED(bounce);
    try {
        if (isableScrollAnimated(MyAnimationUseType_e::Auto, itemCount()))
            co_await b->animateScrollTo(b->maxScrollOffset(), 300, QEasingCurve::Linear);
        else
            b->jumpScrollTo(b->maxScrollOffset());
    } catch (...) {
    }
}

// ---- focus highlight

void MyListControllerBase::notifyFocusItem(int index)
{
    // Read before the insert, since the row that loses focus must be redrawn too: moving from 3 to
    // 7 updates ids "3" and "7", a first focus only the new one.
    const QVariant prev = context.value(kFocusIndex);
    context.insert(kFocusIndex, index);
    if (prev.isValid() && prev.toInt() == index)
        return;
    QStringList ids;
    if (prev.isValid())
        ids << QString::number(prev.toInt());
    ids << QString::number(index);
    update(ids);
}

// The check is added before the update, so rows that ask isFocusItem() find it. Each check
// compares with the index in context: with row 3 focused at 0 s and row 7 at 1 s, row 3 stops
// passing at once and row 7 passes until the second timer fires at 4 s.
void MyListControllerBase::timerFocusCheck(int index)
{
    const int id = focusCheckFuncs.add([this](int i) { return defFocusCheck(i); });
    notifyFocusItem(index);
    std::weak_ptr<MyRxControllerBase> weak = weak_from_this();
    m_focusTimers.insert(id, std::shared_ptr<LoopTimer_c>(LoopClock_c::current().startTimer(std::chrono::seconds(3), [this, weak, id, index] {
        auto keep = weak.lock();
        if (!keep)
            return;
        focusCheckFuncs.remove(id);
        update(QStringList{QString::number(index)});
        m_focusTimers.remove(id); // destroys this timer: safe from inside its own call
    })));
}

bool MyListControllerBase::defFocusCheck(int index) const
{
    const QVariant v = context.value(kFocusIndex);
    return v.isValid() && v.toInt() == index;
}

bool MyListControllerBase::isFocusItem(int index) const
{
    for (const auto &[id, f] : focusCheckFuncs.data())
        if (f && f(index))
            return true;
    return false;
}

void MyListControllerBase::clearFocusCheckFunc(std::optional<int> id)
{
    focusCheckFuncs.remove(id);
    context.remove(kFocusIndex);
    focusCheckFuncs.clear();
    m_focusTimers.clear();
}

// ---- workers and life cycle

int MyListControllerBase::addWorker(std::optional<StreamzqSubscription_c> listener, std::function<void()> worker)
{
    MyEventWorker_c w;
    w.listener = std::move(listener);
    w.worker = StreamzqSubscription_c::fromDispose(std::move(worker));
    eventWorkers.push_back(std::move(w));
    return int(eventWorkers.size());
}

void MyListControllerBase::workersClear()
{
    // Disposed last first, outside the list: a dispose may add or clear workers.
    while (!eventWorkers.empty()) {
        auto workers = std::move(eventWorkers);
        // A moved-from vector has no guaranteed content; clearing it gives disposers an empty list
        // to add to, which the next round empties.
        eventWorkers.clear();
        for (auto it = workers.rbegin(); it != workers.rend(); ++it)
            it->dispose();
    }
}

MySimpleListController<MySettingListItemData_c> &MyListControllerBase::menuCtrl()
{
    if (!m_menuCtrl) {
        m_menuCtrl = MySimpleListController<MySettingListItemData_c>::make();
        m_menuCtrl->initialize();
    }
    return *m_menuCtrl;
}

void MyListControllerBase::update(const std::optional<QStringList> &ids, bool condition)
{
    // Counted before watchers run, and even when condition is false: update_list_grown() works out
    // this update's number beforehand as updateCount() + 1.
    ++m_updateCount;
    MyRxControllerAdapt<MyListControllerBase>::update(ids, condition);
}

quint64 MyListControllerBase::newGrowthFeed()
{
    static quint64 last = 0;
    return ++last;
}

void MyListControllerBase::onClose()
{
    workersClear();
    m_focusTimers.clear();
    m_hideTimer.reset();
    focusCheckFuncs.clear();
    if (MyListBase *b = body())
        b->stopScrollAnimation();
    if (m_menuCtrl) {
        m_menuCtrl->deleteCtrl();
        m_menuCtrl.reset();
    }
    MyRxControllerAdapt<MyListControllerBase>::onClose();
}

void MyListControllerBase::scheduleLater(std::function<void()> fn)
{
    // A zero timer fires on a later turn of the event loop. No object guards the call, so fn must
    // keep alive whatever it uses. Exceptions must not pass through Qt's event loop, hence the
    // catch.
    QTimer::singleShot(0, [fn = std::move(fn)] {
        try {
            fn();
        } catch (...) {
            Loggerzq::to().severe(LogzqItem(u"MyListController.refresh"_s, {}));
        }
    });
}
