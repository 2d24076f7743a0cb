/*
 * Turns a set of optional functions over a typed item T into the index-based hooks that the
 * untyped list bodies declare. MyTypedListBody_c sits between the two: it holds the typed
 * controller and the options, looks the item up by index at call time and hands it to the given
 * builder or callback. MyListWidget adds the hooks of the control bars, MyListBaseWidget just the
 * refresh hook. An index that no longer fits the list leads to null, an empty answer or no call,
 * not to a read past the end.
 */
#pragma once
// Configurable lists: MyListWidget (the list with control bars) and MyListBaseWidget (the bare
// body) take every builder and action as a named option; each overridable operation answers the
// option or its default. Program lists extend them and override the *Fun operations.
//
//   auto list = new MyListWidget<Song>(ctrl, [](const Song &s, int) { return new MyTextMain(s.title); },
//                                      {.onItemTap = [](const Song &s, int) { play(s); }});

#include "kit/list/list_bars.h"
#include "kit/list/list_controller.h"

template<typename T>
struct MyListWidgetOptions_c
{
    using ItemBuilder = std::function<QWidget *(const T &, int)>;
    using ItemMenuFun = std::function<QCoro::Task<MyItemMenuAnswer_c>(const T &, int, QList<MySettingListItemData_c>)>;
    using EditSaveFun = std::function<QCoro::Task<bool>(const QList<T> &, bool isChange)>;

    std::function<QWidget *()> emptyBuilder;
    std::function<QWidget *()> headerBuilder;
    std::function<QWidget *()> footerBuilder;
    ItemBuilder itemLeading;
    ItemBuilder itemTags;
    ItemBuilder itemActions;
    std::function<bool(const T &, int)> selected;
    std::function<void(const T &, int)> onItemTap;
    // Optional around the button option so that "not given" differs from a given state. Each hook
    // decides what not given means: hidden for the item menu, position, add and remove-do buttons,
    // shown for edit open and edit save.
    std::optional<MyListCtrlBtn_c<ItemMenuFun>> onItemMenu;
    std::optional<MyListEvent_c<MyListBase::ReflushFun>> onReflush;
    std::optional<MyListEvent_c<MyListBase::LoadMoreFun>> onLoadMore;
    std::optional<MyListCtrlBtn_c<MyList::PositionFun>> onPositionTap;
    std::optional<MyListCtrlBtn_c<MyList::BehaviorAction>> onAddTap;
    MyList::BehaviorAction onRemoveTap;
    std::function<QString(const T &, int)> onRemoveDoItemTip;
    std::optional<MyListCtrlBtn_c<MyList::RemoveDoFun>> onRemoveDo;
    MyList::MenuTapFun onMenuTap;
    std::optional<MyListCtrlBtn_c<MyList::EditOpenFun>> onEditOpen;
    std::optional<MyListCtrlBtn_c<EditSaveFun>> onEditSave;
    std::optional<QString> positionBtnTitle;
    std::optional<QString> removeTipTitle;
    bool showBtnTipCount = true;
    MyListBaseOptions_c base;
};

namespace mylist_detail {
// Binds a typed item menu to the index-based form. An empty function stays empty instead of being
// wrapped, so hasFun() on the resulting button still tells whether there is an action.
template<typename T>
MyListBase::ItemMenuFun itemMenuFun(std::shared_ptr<MyListController<T>> ctrl,
                                    typename MyListWidgetOptions_c<T>::ItemMenuFun f)
{
    if (!f)
        return {};
    // Held weakly so that a stored callback does not keep the controller alive. The cast back
    // below is valid because the pointer was taken from a MyListController<T>.
    std::weak_ptr<MyRxControllerBase> weak = ctrl;
    return [weak, f](int index, QList<MySettingListItemData_c> rows) -> QCoro::Task<MyItemMenuAnswer_c> {
        auto c = std::static_pointer_cast<MyListController<T>>(weak.lock());
        // The index is checked when the menu runs, as the list may have shrunk since the item was
        // built: with 3 items left, index 3 gets a default answer. The local c also keeps the
        // controller alive across the await.
        if (!c || index < 0 || index >= c->list.size())
            co_return MyItemMenuAnswer_c{};
        auto awaited56 = f(c->list[index], index, std::move(rows)); // built outside co_await: GCC 12 mishandles temporaries there
        co_return co_await std::move(awaited56);
    };
}
} // namespace mylist_detail

// What both configurable lists share: the typed controller, the builders and the body's actions
// read from the options.
template<typename Base, typename T>
class MyTypedListBody_c : public Base
{
public:
    using Options = MyListWidgetOptions_c<T>;

    // Base is constructed before typedController, itemInfo and o, so a hook called from Base's
    // constructor would not reach the overrides below. The hooks become usable once this
    // constructor has finished.
    template<typename... BaseArgs>
    MyTypedListBody_c(std::shared_ptr<MyListController<T>> controller, typename Options::ItemBuilder itemInfo,
                      Options options, BaseArgs &&...baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), typedController(std::move(controller)), itemInfo(std::move(itemInfo)),
          o(std::move(options))
    {
    }

    const std::shared_ptr<MyListController<T>> typedController;
    const typename Options::ItemBuilder itemInfo;
    // Const, so the options are fixed for the life of the widget; different behaviour needs an
    // override or a new widget.
    const Options o;

    // Points into the controller's own list, so the result is for immediate use and must not be
    // kept across a change of that list. Null for a negative index or one at or past the size.
    const T *itemAt(int index) const
    {
        const auto &l = typedController->list;
        return index >= 0 && index < l.size() ? &l[index] : nullptr;
    }

    QWidget *buildItemInfo(int i) override { return call(itemInfo, i); }
    QWidget *buildItemLeading(int i) override { return call(o.itemLeading, i); }
    QWidget *buildItemTag(int i) override { return call(o.itemTags, i); }
    QWidget *buildItemActions(int i) override { return call(o.itemActions, i); }
    QWidget *buildEmpty() override { return o.emptyBuilder ? o.emptyBuilder() : nullptr; }
    QWidget *buildHeader() override { return o.headerBuilder ? o.headerBuilder() : nullptr; }
    QWidget *buildFooter() override { return o.footerBuilder ? o.footerBuilder() : nullptr; }

    // An empty result means that no selection test was given, which a caller can tell apart from a
    // test that answers false.
    MyListBase::IndexTest selectedFun() override
    {
        if (!o.selected)
            return {};
        // Captures this, so the returned function must not outlive the widget. An index without an
        // item counts as not selected.
        return [this](int i) { const T *t = itemAt(i); return t && o.selected(*t, i); };
    }
    MyListBase::IndexHandler onItemTapFun() override
    {
        if (!o.onItemTap)
            return {};
        return [this](int i) {
            if (const T *t = itemAt(i))
                o.onItemTap(*t, i);
        };
    }
    // The state is passed on unchanged and just the function is rebound, so a Disable option with
    // a callback stays disabled but still has its action.
    MyListCtrlBtn_c<MyListBase::ItemMenuFun> onItemMenuFun() override
    {
        if (!o.onItemMenu)
            return MyListCtrlBtn_c<MyListBase::ItemMenuFun>::hide();
        return MyListCtrlBtn_c<MyListBase::ItemMenuFun>(o.onItemMenu->state,
                                                        mylist_detail::itemMenuFun<T>(typedController, o.onItemMenu->fun));
    }

private:
    // Shared by the item builders: null comes back when no builder was given or the index has no
    // item, so the builders themselves receive valid items and need no range check.
    QWidget *call(const typename Options::ItemBuilder &b, int i)
    {
        if (!b)
            return nullptr;
        const T *t = itemAt(i);
        return t ? b(*t, i) : nullptr;
    }
};

// There is no Q_OBJECT here because moc does not support class templates; signals and slots have
// to come from the base classes.
template<typename T>
class MyListWidget : public MyTypedListBody_c<MyList, T>
{
    using Body = MyTypedListBody_c<MyList, T>;

public:
    using Options = MyListWidgetOptions_c<T>;
    using ReflushFun = MyList::ReflushFun;
    using LoadMoreFun = MyList::LoadMoreFun;
    using PositionFun = MyList::PositionFun;
    using BehaviorAction = MyList::BehaviorAction;
    using RemoveDoFun = MyList::RemoveDoFun;
    using MenuTapFun = MyList::MenuTapFun;
    using EditOpenFun = MyList::EditOpenFun;
    using EditSaveFun = MyList::EditSaveFun;
    using Body::o;
    using Body::typedController;
    using Body::itemAt;

    // controller and options are copied rather than moved: both appear more than once in this
    // argument list, whose evaluation order is unspecified, so a move could empty them before
    // their other use.
    MyListWidget(std::shared_ptr<MyListController<T>> controller, typename Options::ItemBuilder itemInfo, Options options = {},
                 QWidget *parent = nullptr)
        : Body(controller, std::move(itemInfo), options, controller,
               MyList::Options{options.base, options.positionBtnTitle, options.removeTipTitle, options.showBtnTipCount}, parent)
    {
    }

    // A Disable option gives an empty function even when it carries a callback, so the state does
    // not have to be checked again by whoever receives the function.
    ReflushFun onReflushFun() override { return o.onReflush ? o.onReflush->enabledFun() : ReflushFun(); }
    LoadMoreFun onLoadMoreFun() override { return o.onLoadMore ? o.onLoadMore->enabledFun() : LoadMoreFun(); }
    // value_or returns a copy of the whole button option, state and action together; hide() stands
    // in just when the option was not given.
    MyListCtrlBtn_c<PositionFun> onPositionTapFun() override { return o.onPositionTap.value_or(MyListCtrlBtn_c<PositionFun>::hide()); }
    MyListCtrlBtn_c<BehaviorAction> onAddTapFun() override { return o.onAddTap.value_or(MyListCtrlBtn_c<BehaviorAction>::hide()); }
    BehaviorAction onRemoveTapFun() override { return o.onRemoveTap; }
    std::function<QString(int)> onRemoveDoItemTipFun() override
    {
        if (!o.onRemoveDoItemTip)
            return {};
        // An index without an item gives an empty tip. As the lambda captures this, it is bound to
        // the life of the widget.
        return [this](int i) { const T *t = itemAt(i); return t ? o.onRemoveDoItemTip(*t, i) : QString(); };
    }
    MyListCtrlBtn_c<RemoveDoFun> onRemoveDoFun() override { return o.onRemoveDo.value_or(MyListCtrlBtn_c<RemoveDoFun>::hide()); }
    // Unlike the remove tap, which is passed on even when empty, an unset menu tap is replaced by
    // the default handler of MyList.
    MenuTapFun onMenuTapFun() override { return o.onMenuTap ? o.onMenuTap : MyList::defOnMenuTap(); }
    // Not given means shown with an empty action, the opposite default of the position and add
    // buttons; hide editing by passing hide() explicitly.
    MyListCtrlBtn_c<EditOpenFun> onEditOpenFun() override { return o.onEditOpen.value_or(MyListCtrlBtn_c<EditOpenFun>::show()); }
    MyListCtrlBtn_c<EditSaveFun> onEditSaveFun() override
    {
        if (!o.onEditSave)
            return MyListCtrlBtn_c<EditSaveFun>::show();
        auto f = o.onEditSave->fun;
        // Stays empty when the option sets a state without a function. Wrapping the empty function
        // would make hasFun() true and throw std::bad_function_call on the first save.
        EditSaveFun bound;
        if (f) {
            std::weak_ptr<MyRxControllerBase> weak = typedController;
            bound = [weak, f](bool isChange) -> QCoro::Task<bool> {
                auto c = std::static_pointer_cast<MyListController<T>>(weak.lock());
                // Without a controller there is no list to save, so the save reports false.
                // Otherwise c holds the controller until the awaited task ends, which keeps the
                // list passed by reference in existence.
                if (!c)
                    co_return false;
                auto awaited139 = f(c->list, isChange); // built outside co_await: GCC 12 mishandles temporaries there
                co_return co_await std::move(awaited139);
            };
        }
        return MyListCtrlBtn_c<EditSaveFun>(o.onEditSave->state, bound);
    }
};

template<typename T>
class MyListBaseWidget : public MyTypedListBody_c<MyListBase, T>
{
    using Body = MyTypedListBody_c<MyListBase, T>;

public:
    using Options = MyListWidgetOptions_c<T>;
    using ReflushFun = MyListBase::ReflushFun;
    using Body::o;

    // Of the options, the body's are used: builders, selected, onItemTap, onItemMenu, onReflush
    // (its callback, whatever its state), base.
    MyListBaseWidget(std::shared_ptr<MyListController<T>> controller, typename Options::ItemBuilder itemInfo, Options options = {},
                     QWidget *parent = nullptr)
        : Body(controller, std::move(itemInfo), options, controller, options.base, parent)
    {
    }

    ReflushFun onReflushFun() override { return o.onReflush ? o.onReflush->fun : ReflushFun(); }
};
