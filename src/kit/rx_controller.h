#pragma once
// Controllers of pages, sheets and lists, and the scopes that delete them when their page closes.
//
//   auto ctrl = MyRxControllerAdapt<MyCtrl>::make(...);   // joins the unscoped list or, once
//   ctrl->initialize();                                    // initialised, the top page scope
//   ...MyRxCtrlManager_c::to().pageBack(scopeId) deletes every controller of that scope.
//
// Controllers are shared objects: the manager drops its reference when it deletes one; the
// object lives on while a view still holds it, closed (update() does nothing).

#include "core/stream.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QObject;

class MyRxControllerBase : public std::enable_shared_from_this<MyRxControllerBase>
{
public:
    MyRxControllerBase();
    virtual ~MyRxControllerBase();
    MyRxControllerBase(const MyRxControllerBase &) = delete;
    MyRxControllerBase &operator=(const MyRxControllerBase &) = delete;

    const int id;
    int hashCode() const { return id; }
    // Equal to an object present whose hash code is this id.
    bool equals(const MyRxControllerBase *other) const { return other && other->hashCode() == id; }

    // The container's initialisation step (once): onInit. Answers whether it ran now.
    bool initialize();
    bool isInitialized() const { return m_initialized; }
    bool isClosed() const { return m_closed; }
    // The container's delete step: the first call marks the controller closed and runs onClose;
    // an error there is caught and logged ("MyListControllerBase.delete"). Later calls do nothing.
    void deleteCtrl();

    // Notifies watchers: all without ids, those of the ids otherwise; nothing when !condition.
    virtual void update(const std::optional<QStringList> &ids = std::nullopt, bool condition = true);
    // A watcher runs for every update without ids and for updates naming one of its ids.
    [[nodiscard]] StreamzqSubscription_c addWatcher(std::function<void()> callback, QStringList ids = {});
    // Runs `follow` with this controller at each update naming `id` (each update, with none) for
    // as long as `owner` lives; the watch holds the controller weakly.
    void followWhileAlive(QObject *owner, const std::optional<QString> &id, std::function<void(MyRxControllerBase &)> follow);

protected:
    virtual void onInit() {}
    virtual void onClose() {}

private:
    bool m_initialized = false;
    bool m_closed = false;
    Streamzq_c<std::optional<QStringList>> m_updates;
};

// One open page scope and the controllers initialised while it was on top.
class MyRxCtrlManagerItem_c
{
public:
    explicit MyRxCtrlManagerItem_c(int id) : id(id) {}
    int id;
    QList<std::shared_ptr<MyRxControllerBase>> controllers; // insertion order, unique ids
};

class MyRxCtrlManager_c
{
public:
    static MyRxCtrlManager_c &to();

    int pageInto();
    void pageBack(std::optional<int> scopeId);
    void putInit(const std::shared_ptr<MyRxControllerBase> &ctrl);
    void put(const std::shared_ptr<MyRxControllerBase> &ctrl);

    const std::deque<MyRxCtrlManagerItem_c> &scopes() const { return m_scopes; }
    const QList<std::shared_ptr<MyRxControllerBase>> &unscoped() const { return m_unscoped; }
    // Tests: a fresh manager.
    void resetForTests();

private:
    std::deque<MyRxCtrlManagerItem_c> m_scopes;
    QList<std::shared_ptr<MyRxControllerBase>> m_unscoped;
};

// A controller with optional set-up and tear-down callbacks, tied to its page scope when
// enableAutoDelete is set. Create it with make() so the manager can hold it.
template<typename T>
class MyRxControllerAdapt : public MyRxControllerBase
{
public:
    using Fun = std::function<void(T &)>;

    explicit MyRxControllerAdapt(bool enableAutoDelete = true, Fun onInitFun = {}, Fun onCloseFun = {})
        : enableAutoDelete(enableAutoDelete), onInitFun(std::move(onInitFun)), onCloseFun(std::move(onCloseFun))
    {
    }

    template<typename... A>
    static std::shared_ptr<T> make(A &&...args)
    {
        auto ctrl = std::make_shared<T>(std::forward<A>(args)...);
        if (ctrl->enableAutoDelete)
            MyRxCtrlManager_c::to().putInit(ctrl);
        return ctrl;
    }

    const bool enableAutoDelete;
    Fun onInitFun;
    Fun onCloseFun;

    void update(const std::optional<QStringList> &ids = std::nullopt, bool condition = true) override
    {
        if (isClosed())
            return;
        MyRxControllerBase::update(ids, condition);
    }

protected:
    void onInit() override
    {
        if (enableAutoDelete)
            MyRxCtrlManager_c::to().put(shared_from_this());
        if (onInitFun)
            onInitFun(static_cast<T &>(*this));
    }
    void onClose() override
    {
        if (onCloseFun)
            onCloseFun(static_cast<T &>(*this));
    }
};

// A value holder with an is-set flag: tells "set to nothing" from "never set".
template<typename T>
class MyAvailableObj_c
{
public:
    std::optional<T> value;
    bool isSet = false;
    void setValue(std::optional<T> v)
    {
        value = std::move(v);
        isSet = true;
    }
    void clearValue()
    {
        value.reset();
        isSet = false;
    }
};

// Haptic feedback; each call does nothing while the process-wide switch is off.
class HapticFeedbackUtil_c
{
public:
    enum class Kind { selectionClick, mediumImpact, lightImpact };
    static void lite();
    static void normal();
    static void large();
    static void setEnabled(bool on);
    static bool isEnabled();
    // The platform's feedback (none on desktop; tests record it).
    static void setPerformer(std::function<void(Kind)> performer);
};
