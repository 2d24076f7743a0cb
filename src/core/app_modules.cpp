/*
 * Keeps the process-wide tables of store builders and phase steps, runs a phase and carries out
 * the quit. Modules register through addStore() and addStep(); runPhase() then starts the steps of
 * one phase together, and quitApp() runs the Exit phase, waits for pending writes and ends the
 * process once.
 */
#include "core/app_modules.h"

#include "core/completer.h"
#include "core/logger.h"
#include "core/my_global_store_base.h"
#include "core/pending_writes.h"

#include <optional>

#include <exception>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr std::chrono::seconds kExitWriteLimit{3};

struct Registry
{
    std::map<SnvStoreSlot_e, SnvAppStep_c> stores;
    std::map<SnvPhase_e, QList<SnvAppStep_c>> steps;
    QStringList built;
    std::optional<Completerzq_c<bool>> quitting; // set once a quit has begun
    std::function<void()> processEnd;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Takes the step by value, so the coroutine keeps its own copy while suspended. An exception ends
// up in the log, so one failing step neither stops the others nor reaches runPhase()'s caller.
QCoro::Task<> runLogged(SnvAppStep_c step)
{
    std::exception_ptr failure;
    try {
        if (step.run)
            co_await step.run();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        Loggerzq::to().severe(LogzqItem(u"Init App last"_s, QStringList{step.name, snvErrorText(failure)}));
}
} // namespace

void SnvAppModules_c::addStore(SnvStoreSlot_e slot, const QString &name, SnvAppStep build)
{
    // A second store for the same slot replaces the first; stores() lists them in slot order,
    // whatever the order of registration.
    registry().stores[slot] = SnvAppStep_c{name, std::move(build)};
}

void SnvAppModules_c::addStep(SnvPhase_e phase, const QString &name, SnvAppStep step)
{
    registry().steps[phase].append(SnvAppStep_c{name, std::move(step)});
}

QList<SnvAppStep_c> SnvAppModules_c::stores()
{
    QList<SnvAppStep_c> out;
    for (const auto &[slot, step] : registry().stores)
        out << step;
    return out;
}

QList<SnvAppStep_c> SnvAppModules_c::steps(SnvPhase_e phase)
{
    const auto it = registry().steps.find(phase);
    return it == registry().steps.end() ? QList<SnvAppStep_c>() : it->second;
}

QCoro::Task<> SnvAppModules_c::runPhase(SnvPhase_e phase)
{
    const QList<SnvAppStep_c> list = steps(phase);
    std::vector<QCoro::Task<>> running;
    running.reserve(size_t(list.size()));
    for (const SnvAppStep_c &s : list)
        running.push_back(runLogged(s));
    // The tasks already run by now, each up to its first suspension in registration order, so this
    // loop only waits for all of them. A step must not rely on an earlier one having finished.
    for (QCoro::Task<> &t : running)
        co_await std::move(t);
}

QStringList SnvAppModules_c::builtModules() { return registry().built; }

void SnvAppModules_c::setBuiltModules(const QStringList &modules) { registry().built = modules; }

QCoro::Task<> SnvAppModules_c::quitApp()
{
    // Copies: a test may reset the registry while a quit waits.
    if (std::optional<Completerzq_c<bool>> running = registry().quitting) {
        co_await *running; // the first quit ends the process
        co_return;
    }
    Completerzq_c<bool> done;
    // Set before the first co_await, so a second quit during the Exit phase finds it and waits.
    // Both copies share one state.
    registry().quitting = done;
    co_await runPhase(SnvPhase_e::Exit);
    // Rows written without waiting (a sign-in's tokens) still reach the disk; a hung keyring
    // does not hold the exit for long.
    co_await SnvPendingWrites_c::settled(kExitWriteLimit);
    const std::function<void()> end = registry().processEnd;
    // Resumes the waiting quits inline, before the process is ended below.
    done.complete(true);
    if (end)
        end();
    else
        MyGlobalStoreBase::appClose();
}

void SnvAppModules_c::setProcessEndForTest(std::function<void()> end) { registry().processEnd = std::move(end); }

void SnvAppModules_c::resetForTest()
{
    registry() = Registry();
}

// A null pointer gives an empty text, and an exception not derived from std::exception gives
// "unknown error".
QString snvErrorText(std::exception_ptr e)
{
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return u"unknown error"_s;
    }
    return {};
}
