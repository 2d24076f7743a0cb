/*
 * Gives page, sheet and list controllers a life cycle that runs once, and ties them to a stack of
 * page scopes. pageInto() pushes a scope, a controller made by MyRxControllerAdapt joins the top
 * one from its onInit step, and pageBack() removes the scope and calls deleteCtrl() on what it
 * held. Updates travel through one stream per controller, which addWatcher() filters by id.
 * Scopes, counters and the haptic switch are process-wide state used here without locks.
 */
#include "kit/rx_controller.h"

#include "core/logger.h"
#include "kit/route.h"

#include <execinfo.h>

#include <exception>

using namespace Qt::StringLiterals;

namespace {
int g_ctrlId = 1;
int g_scopeId = 1;

// Rethrows the exception being handled to learn its type, so it may only be called from inside a
// catch block. With no exception in flight the bare throw would end the process.
QString errorText()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

QString stackTrace()
{
    void *frames[32];
    const int n = backtrace(frames, 32);
    char **syms = backtrace_symbols(frames, n);
    QStringList lines;
    // Starts at 1 to leave out this function's own frame, so 32 captured frames give 31 lines. A
    // null symbol table skips the loop and gives an empty text.
    for (int i = 1; syms && i < n; ++i)
        lines << QString::fromLocal8Bit(syms[i]);
    // backtrace_symbols() returns one allocated block that includes the strings, so a single free
    // releases them all.
    free(syms);
    return lines.join(u'\n');
}
} // namespace

MyRxControllerBase::MyRxControllerBase() : id(g_ctrlId++) {}

MyRxControllerBase::~MyRxControllerBase() = default;

bool MyRxControllerBase::initialize()
{
    if (m_initialized || m_closed)
        return false;
    // Set before onInit() runs, so a nested initialize() from there returns false instead of
    // running the step twice.
    m_initialized = true;
    onInit();
    return true;
}

void MyRxControllerBase::deleteCtrl()
{
    if (m_closed)
        return;
    // Set before onClose() runs: a deleteCtrl() called from within it returns at once, and
    // isClosed() already answers true there.
    m_closed = true;
    try {
        onClose();
    } catch (...) {
        Loggerzq::to().severe(LogzqItem(u"MyListControllerBase.delete"_s, {{errorText()}}));
    }
}

void MyRxControllerBase::update(const std::optional<QStringList> &ids, bool condition)
{
    if (!condition)
        return;
    m_updates.notify(ids, true);
}

// An update without ids reaches every watcher. One with ids calls a watcher once at the first
// match, however many ids match, and an update with an empty list calls nobody. A watcher
// registered without ids therefore hears only the updates sent without ids.
StreamzqSubscription_c MyRxControllerBase::addWatcher(std::function<void()> callback, QStringList ids)
{
    return m_updates.addListener(
        [callback = std::move(callback), ids = std::move(ids)](const std::optional<QStringList> &sent, std::optional<bool>) {
            if (!sent) {
                callback();
                return;
            }
            for (const QString &i : *sent)
                if (ids.contains(i)) {
                    callback();
                    return;
                }
        },
        nullptr, false);
}

void MyRxControllerBase::followWhileAlive(QObject *owner, const std::optional<QString> &id,
                                          std::function<void(MyRxControllerBase &)> follow)
{
    QStringList ids;
    if (id)
        ids << *id;
    // weak_from_this() is empty unless a shared_ptr owns the controller, and `follow` would then
    // never run.
    std::weak_ptr<MyRxControllerBase> weak = weak_from_this();
    StreamzqSubscription_c::keepWhileAlive(owner, addWatcher(
                                                      [weak, follow = std::move(follow)] {
                                                          if (auto c = weak.lock())
                                                              follow(*c);
                                                      },
                                                      ids));
}

// ---- manager

MyRxCtrlManager_c &MyRxCtrlManager_c::to()
{
    static MyRxCtrlManager_c m;
    return m;
}

// The returned id is what the page must later hand to pageBack() to close this scope.
int MyRxCtrlManager_c::pageInto()
{
    m_scopes.emplace_back(g_scopeId++);
    return m_scopes.back().id;
}

void MyRxCtrlManager_c::pageBack(std::optional<int> scopeId)
{
    if (!scopeId)
        return;
    if (m_scopes.empty()) {
        Loggerzq::to().warning(LogzqItem(u"MyListCtrlManager_c.pageBack"_s,
                                         {{u"页面管理记录与实际不符"_s, u"记录为空"_s, u"实际"_s + MyRoute_c::currentRoute()}}));
        return;
    }
    // The scope is looked up by id, not taken from the top, so pages may close out of order. With
    // scopes 1, 2 and 3 open, pageBack(2) leaves 1 and 3.
    for (auto it = m_scopes.begin(); it != m_scopes.end(); ++it) {
        if (it->id != *scopeId)
            continue;
        // The copy keeps the controllers alive while they close. The scope is erased first, so an
        // onClose() that calls the manager no longer finds it, and the iterator is not used after
        // that code has run.
        const auto ctrls = it->controllers;
        it->controllers.clear();
        m_scopes.erase(it);
        for (const auto &c : ctrls)
            c->deleteCtrl();
        break;
    }
    // Closing the last scope also closes the controllers made while no scope was open.
    if (m_scopes.empty()) {
        const auto ctrls = m_unscoped;
        m_unscoped.clear();
        for (const auto &c : ctrls)
            c->deleteCtrl();
    }
}

// With a scope open nothing is stored here; the manager first holds such a controller when its
// initialisation calls put().
void MyRxCtrlManager_c::putInit(const std::shared_ptr<MyRxControllerBase> &ctrl)
{
    if (m_scopes.empty())
        m_unscoped.append(ctrl);
}

void MyRxCtrlManager_c::put(const std::shared_ptr<MyRxControllerBase> &ctrl)
{
    if (m_scopes.empty()) {
        Loggerzq::to().warning(LogzqItem(u"MyListCtrlManager_c.put"_s,
                                         {{u"控制器"_s + QString::number(ctrl->id) + u"游离于管理之外"_s, stackTrace()}}));
        return;
    }
    auto &top = m_scopes.back();
    // Compares by id within the top scope only, which keeps the ids in its list unique.
    for (const auto &c : top.controllers)
        if (c->id == ctrl->id)
            return;
    top.controllers.append(ctrl);
}

void MyRxCtrlManager_c::resetForTests()
{
    // Only drops the references: deleteCtrl() is not called, and the id counters run on.
    m_scopes.clear();
    m_unscoped.clear();
}

// ---- haptics

namespace {
bool g_haptics = true;
std::function<void(HapticFeedbackUtil_c::Kind)> g_performer;
void perform(HapticFeedbackUtil_c::Kind k)
{
    if (g_haptics && g_performer)
        g_performer(k);
}
} // namespace

void HapticFeedbackUtil_c::lite() { perform(Kind::selectionClick); }
void HapticFeedbackUtil_c::normal() { perform(Kind::mediumImpact); }
void HapticFeedbackUtil_c::large() { perform(Kind::lightImpact); }
void HapticFeedbackUtil_c::setEnabled(bool on) { g_haptics = on; }
bool HapticFeedbackUtil_c::isEnabled() { return g_haptics; }
void HapticFeedbackUtil_c::setPerformer(std::function<void(Kind)> performer) { g_performer = std::move(performer); }
