#pragma once
// Small types the list framework shares: control-button and list-event options, the behaviour a
// list action asks for, layouts with their stored codes, the worker pair and the sort order.

#include "core/stream.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

enum class MyListCtrlBehavior_e { None, Update, OpenAndUpdate, SaveAndUpdate, ExitAndUpdate, ClearCheckAndUpdate };

enum class MyListCtrlBtnState_e { Show, Hide, Disable };
enum class MyListEventState_e { Enable, Disable };

// Outcome of a pull-to-refresh or load-more run.
enum class MyRefreshResult_e { none, success, fail, noMore };

// The option of one control button: its state and its (optional) action.
template<typename F>
class MyListCtrlBtn_c
{
public:
    MyListCtrlBtn_c(MyListCtrlBtnState_e state = MyListCtrlBtnState_e::Show, F fun = {}) : state(state), fun(std::move(fun)) {}
    MyListCtrlBtnState_e state;
    F fun;

    MyListCtrlBtn_c copyWith(F f) const { return MyListCtrlBtn_c(state, std::move(f)); }
    bool isShow() const { return state == MyListCtrlBtnState_e::Show; }
    bool isHide() const { return state == MyListCtrlBtnState_e::Hide; }
    bool isDisable() const { return state == MyListCtrlBtnState_e::Disable; }
    bool hasFun() const { return bool(fun); }

    static MyListCtrlBtn_c show() { return MyListCtrlBtn_c(MyListCtrlBtnState_e::Show); }
    static MyListCtrlBtn_c hide() { return MyListCtrlBtn_c(MyListCtrlBtnState_e::Hide); }
};

// The option of a list event (pull to refresh, load more); the callback is used only while Enable.
template<typename F>
class MyListEvent_c
{
public:
    MyListEvent_c(MyListEventState_e state = MyListEventState_e::Enable, F fun = {}) : state(state), fun(std::move(fun)) {}
    MyListEventState_e state;
    F fun;
    F enabledFun() const { return state == MyListEventState_e::Enable ? fun : F{}; }
};

enum class MyListLayoutType_e { Auto, ListBox, GridBox, MultiListBox };

class MyListLayoutType_c
{
public:
    // 1 Auto, 10 ListBox, 20 GridBox, 30 MultiListBox; other codes: none.
    static std::optional<MyListLayoutType_e> toEnum(std::optional<int> code);
    static int toCode(MyListLayoutType_e e);
    static QString toName(MyListLayoutType_e e);
    static QString toDepict(MyListLayoutType_e e);
};

enum class MySortOrder_e { Asc, Desc };

// A worker (any disposable) and a stream listener that the controller ends together.
class MyEventWorker_c
{
public:
    StreamzqSubscription_c worker; // disposes the worker
    std::optional<StreamzqSubscription_c> listener;

    void dispose()
    {
        worker.reset();
        listener.reset();
    }
};
