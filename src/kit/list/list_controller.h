#pragma once
// The controller behind every list: items, edit mode with its checked items and change flag, the
// layout, index-based scrolling, a short focus highlight of one row, a free context map and the
// workers the page attaches. Views draw what it holds and rebuild when it updates; pages change a
// list only through it.
//
//   auto ctrl = MyListController<Song>::make(songs, MyListControllerOptions_c{.layoutType = MyListLayoutType_e::Auto});
//   ctrl->initialize();          // joins the current page scope
//   ctrl->editOpen();

#include "core/detached_task.h"
#include "core/completer.h" // after the QCoro header: moc cannot read <coroutine> first
#include "core/loop_clock.h"
#include "core/release_off_loop.h"
#include "core/stream.h"
#include "kit/list/list_types.h"
#include "kit/list/simple_list_controller.h"
#include "kit/rx_controller.h"
#include "kit/theme_enums.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <any>
#include <concepts>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MyListBase;
#include "kit/setting_rows.h"

struct MyListControllerOptions_c
{
    MyListLayoutType_e layoutType = MyListLayoutType_e::ListBox;
    std::optional<double> autoLayoutTypeByWidth; // pixels
    bool autoLayoutEnableGrid = true;
    std::optional<std::chrono::milliseconds> hideItemLeadingDuration;
    bool isAllShimmer = false;
    bool enableAutoDelete = true;
};

// What `scrollToFirstWhen` found: the index of the first passing item and the completion of the
// scroll to it, completed once that scroll has ended; both empty when no item passes.
struct MyListScrollFound_c
{
    std::optional<int> index;
    std::optional<Completerzq_c<bool>> scrolled;
};

class MyListControllerBase : public MyRxControllerAdapt<MyListControllerBase>
{
public:
    using Fun = MyRxControllerAdapt<MyListControllerBase>::Fun;
    explicit MyListControllerBase(const MyListControllerOptions_c &options, Fun onInitFun = {}, Fun onCloseFun = {});
    ~MyListControllerBase() override;

    // --- items (typed in MyListController<T>)
    virtual int itemCount() const = 0;
    // Removes the item at `from` and inserts it at `to` (both indexes of the list after removal).
    virtual void moveItem(int from, int to) = 0;
    // Moves the checked items, in checking order, to the top or the bottom.
    virtual void moveCheckedTo(bool top) = 0;

    // --- state
    QVariantHash context;
    std::vector<MyEventWorker_c> eventWorkers;
    bool isFixedSize = true;
    Sourcezq_c<std::function<bool(int)>> focusCheckFuncs;
    QList<int> checkIndexList;
    Streamzq_c<bool> editStream{false, true};
    bool isChange = false;
    bool isAllShimmer = false;
    // Set while the list's owner loads its rows: an empty list shows its loading placeholders,
    // not its empty view (a list shows one of the two, never both); rows show as they come.
    bool isLoading = false;
    bool isReflushing = false;
    bool isLoadingMore = false;
    bool isHideItemLeading = false;
    std::function<QCoro::Task<>()> editSaveDo;
    std::function<QCoro::Task<>()> addTapDo;
    MyListLayoutType_e useLayoutType() const { return m_useLayoutType; }
    bool isEdit() const { return editStream.value(); }

    // While watchers hear of an update that only appended items: how many items were there
    // before (those are unchanged). A body then keeps the rows it shows.
    std::optional<int> grownFrom() const { return m_grownFrom; }

    // Counts every update: whoever changes `list` updates before the loop turns, so an unchanged
    // count says the items are as the last update left them.
    void update(const std::optional<QStringList> &ids = std::nullopt, bool condition = true) override;
    quint64 updateCount() const { return m_updateCount; }
    // A new key for a source that hands update_list_grown only what it added since its last
    // hand-over (each scan's loader takes one).
    static quint64 newGrowthFeed();

    // The layout a controller built with these options uses (never Auto).
    static MyListLayoutType_e chooseLayout(const MyListControllerOptions_c &options);

    // --- edit mode
    void editOpen(bool doUpdate = true);
    void ensureEditOpen();
    void editExit();
    void setEditChange(bool doUpdate = true, bool isChange = true);
    using EditSaveFun = std::function<QCoro::Task<bool>()>;
    // onEditSave is bound by the typed controller to (list, isChange).
    QCoro::Task<bool> editSaveBase(bool doExit, EditSaveFun onEditSave);
    void checkAll();
    using BehaviorAction = std::function<QCoro::Task<std::optional<MyListCtrlBehavior_e>>()>;
    static QCoro::Task<std::optional<MyListCtrlBehavior_e>> autoSave(std::shared_ptr<MyListControllerBase> ctrl, BehaviorAction action);

    void setIsAllShimmer(bool flag, bool doUpdate = true);
    void setHideItemLeading();
    bool showListBoxLeading() const { return m_useLayoutType != MyListLayoutType_e::GridBox; }

    // --- scrolling (the list body attaches itself)
    void attachBody(MyListBase *body);
    void detachBody(MyListBase *body);
    MyListBase *body() const;
    bool hasClients() const;
    int defaultShift() const { return m_useLayoutType == MyListLayoutType_e::ListBox ? -1 : 0; }
    QCoro::Task<> scrollToIndex(int index, std::optional<int> shift = std::nullopt,
                                MyAnimationUseType_e useAnimatedType = MyAnimationUseType_e::Auto);
    QCoro::Task<> scrollToTop(bool bounce = false, MyAnimationUseType_e useAnimatedType = MyAnimationUseType_e::Auto);
    QCoro::Task<> scrollToEnd(bool bounce = false);
    bool isableScrollAnimated(MyAnimationUseType_e type, int targetIndex) const;
    // Starts scrollToIndex with the default shift; the answer completes when it has ended.
    MyListScrollFound_c startScrollToIndex(int index, MyAnimationUseType_e useAnimatedType);
    // The index the last scrollToIndex aimed at after shift and clamping (tests).
    std::optional<int> lastScrollTarget() const { return m_lastScrollTarget; }

    // --- context values
    void setCtxVal(const QString &key, const QVariant &value) { context.insert(key, value); }
    template<typename V>
    std::optional<V> getCtxVal(const QString &key) const
    {
        auto it = context.find(key);
        if (it == context.end() || it->metaType() != QMetaType::fromType<V>())
            return std::nullopt;
        return it->template value<V>();
    }
    QVariant removeCtxVal(const QString &key) { return context.take(key); }

    // --- focus highlight
    void timerFocusCheck(int index);
    void notifyFocusItem(int index);
    bool isFocusItem(int index) const;
    bool defFocusCheck(int index) const;
    void clearFocusCheckFunc(std::optional<int> id = std::nullopt);

    // --- workers and life cycle
    int addWorker(std::optional<StreamzqSubscription_c> listener = std::nullopt, std::function<void()> worker = {});
    void workersClear();
    MySimpleListController<MySettingListItemData_c> &menuCtrl();
    bool hasMenuCtrl() const { return bool(m_menuCtrl); }

    // Cached building: the kept value, or build() kept in the holder; a kept value schedules
    // refresh() once on a later loop turn.
    template<typename V>
    static V myBuilderBase(const std::function<V()> &build, std::function<void()> refresh, std::optional<V> &holder)
    {
        if (!holder) {
            holder = build();
            return *holder;
        }
        if (refresh)
            scheduleLater(std::move(refresh));
        return *holder;
    }
    static void scheduleLater(std::function<void()> fn);

protected:
    void onClose() override;
    std::optional<int> m_grownFrom;
    // The feed of the last update_list_grown and the update count it left.
    std::optional<std::pair<quint64, quint64>> m_grownMark;

private:
    quint64 m_updateCount = 0;
    MyListLayoutType_e m_useLayoutType;
    QPointer<QObject> m_bodyObj;
    MyListBase *m_body = nullptr;
    std::unique_ptr<LoopTimer_c> m_hideTimer;
    QHash<int, std::shared_ptr<LoopTimer_c>> m_focusTimers;
    std::shared_ptr<MySimpleListController<MySettingListItemData_c>> m_menuCtrl;
    std::optional<int> m_lastScrollTarget;
};

template<typename T>
class MyListController : public MyListControllerBase
{
public:
    explicit MyListController(QList<T> list = {}, const MyListControllerOptions_c &options = {}, Fun onInitFun = {},
                              Fun onCloseFun = {})
        : MyListControllerBase(options, std::move(onInitFun), std::move(onCloseFun)), list(std::move(list))
    {
    }
    static std::shared_ptr<MyListController<T>> make(QList<T> list = {}, const MyListControllerOptions_c &options = {},
                                                     Fun onInitFun = {}, Fun onCloseFun = {})
    {
        auto ctrl = std::make_shared<MyListController<T>>(std::move(list), options, std::move(onInitFun), std::move(onCloseFun));
        if (ctrl->enableAutoDelete)
            MyRxCtrlManager_c::to().putInit(ctrl);
        return ctrl;
    }

    QList<T> list;

    int itemCount() const override { return int(list.size()); }
    void moveItem(int from, int to) override
    {
        if (from < 0 || from >= list.size())
            return;
        T item = list.takeAt(from);
        list.insert(std::clamp(to, 0, int(list.size())), std::move(item));
    }
    void moveCheckedTo(bool top) override
    {
        QList<T> picked;
        for (int i : checkIndexList)
            if (i >= 0 && i < list.size())
                picked.append(list[i]);
        QList<int> sorted = checkIndexList;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (int k = int(sorted.size()) - 1; k >= 0; --k)
            if (sorted[k] >= 0 && sorted[k] < list.size())
                list.removeAt(sorted[k]);
        if (top)
            list = picked + list;
        else
            list.append(picked);
        checkIndexList.clear(); // the checked rows moved: the old indexes name other rows now
    }

    // Items that tell a shared copy of themselves (songs): plain values, safe to free on any thread.
    template<typename U>
    static constexpr bool SharesValues = requires(const U &a, const U &b) { { a.sharesValueWith(b) } -> std::convertible_to<bool>; };

    // Replaces the items. Checked indexes name rows of the old items, so they are kept only when
    // the new items are the same items in the same order; otherwise they are cleared and a later
    // remove can never hit other rows.
    void update_list(QList<T> items, bool doUpdate = true)
    {
        const bool hadChecks = !checkIndexList.isEmpty();
        if (hadChecks) {
            bool same = false;
            if constexpr (std::equality_comparable<T>)
                same = items == list;
            if (!same)
                checkIndexList.clear();
        }
        const int before = int(list.size());
        const bool grew = holdsHeadOf(items);
        if (grew)
            list.append(items.sliced(list.size()));
        if (!grew) {
            dropItems(std::exchange(list, std::move(items)));
        }
        if (doUpdate)
            updateGrown(grew && !hadChecks ? std::optional<int>(before) : std::nullopt);
    }

    // Replaces the items with `items`, whose last `added.size()` items are also in `added`, copies
    // of their own handed over: a held list that is the head of `items` (and holds no checks)
    // takes them by move, no item copied. Otherwise as update_list(items).
    // With a `feed` whose items only grew by `added` since its last hand-over here, a list not
    // updated since is known to be that head: only the added items are compared.
    void update_list_grown(const QList<T> &items, QList<T> added, std::optional<quint64> feed = std::nullopt)
    {
        const qsizetype from = items.size() - added.size();
        bool fits = checkIndexList.isEmpty() && !added.isEmpty() && list.size() == from
                    && (from == 0 || (fedSince(feed) && sharesItem(list.constLast(), items.at(from - 1))) || holdsHeadOf(items));
        for (qsizetype i = 0; fits && i < added.size(); ++i)
            fits = sharesItem(added.at(i), items.at(from + i));
        if (!fits) {
            update_list(items);
            dropItems(std::move(added));
            return;
        }
        list.append(std::move(added));
        // The count this update leaves: an update made meanwhile by a watcher moves past it.
        const quint64 count = updateCount() + 1;
        updateGrown(int(from));
        if (feed)
            m_grownMark = std::pair(*feed, count);
    }

    using OnEditSave = std::function<QCoro::Task<bool>(const QList<T> &list, bool isChange)>;
    QCoro::Task<bool> editSave(bool doExit = true, OnEditSave onEditSave = {})
    {
        EditSaveFun f;
        if (onEditSave)
            f = [this, onEditSave]() { return onEditSave(list, isChange); };
        auto awaited231 = editSaveBase(doExit, std::move(f)); // built outside co_await: GCC 12 mishandles temporaries there
        co_return co_await std::move(awaited231);
    }

    static QList<T> copyList(const QList<T> &l) { return QList<T>(l); }

private:
    // A long list of songs held only here is freed off the loop.
    static void dropItems(QList<T> &&gone)
    {
        if constexpr (SharesValues<T>)
            if (gone.size() >= 1000 && gone.isDetached())
                releaseOffLoop(std::move(gone));
    }
    static bool sharesItem(const T &a, const T &b)
    {
        if constexpr (SharesValues<T>)
            return a.sharesValueWith(b);
        Q_UNUSED(a);
        Q_UNUSED(b);
        return true;
    }
    // Whether the last update_list_grown came from `feed` and nothing updated the list since.
    bool fedSince(std::optional<quint64> feed) const
    {
        return feed && m_grownMark && m_grownMark->first == *feed && m_grownMark->second == updateCount();
    }

    // Whether the held items are the head of `items` (a list that only grew), unchanged as the
    // items can tell (sharesValueWith). The held list then keeps storage of its own and takes just
    // the new tail, so the owner of the growing list appends on without copying it whole each time.
    bool holdsHeadOf(const QList<T> &items) const
    {
        if constexpr (SharesValues<T>) {
            if (list.isEmpty() || items.size() < list.size() || list.constData() == items.constData())
                return false;
            for (qsizetype i = 0; i < list.size(); ++i)
                if (!list.at(i).sharesValueWith(items.at(i)))
                    return false;
            return true;
        } else {
            Q_UNUSED(items);
            return false;
        }
    }

    // Rows that showed checks show them no more: they are built anew (no `grownFrom`).
    void updateGrown(std::optional<int> grownFrom)
    {
        m_grownFrom = grownFrom;
        update();
        m_grownFrom.reset();
    }

public:

    // Scrolls to the first item passing `test`; answers its index and the scroll's completion.
    MyListScrollFound_c scrollToFirstWhen(const std::function<bool(const T &, int)> &test,
                                          MyAnimationUseType_e useAnimatedType = MyAnimationUseType_e::Auto)
    {
        for (int i = 0; i < list.size(); ++i)
            if (test(list[i], i))
                return this->startScrollToIndex(i, useAnimatedType);
        return {};
    }
};
