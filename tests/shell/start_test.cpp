/*
 * Checks the start of the application without a real process: the order in which stores are built,
 * the ten-second start watchdog, the resolving of launch arguments, and the reading of saved
 * window geometry. The store and watchdog tests work on state shared by the whole process, so they
 * reset it before use and the store tests clear it again afterwards. Time in the watchdog tests
 * moves only when the manual clock is advanced. The argument and geometry tests are tables of
 * inputs fed to static functions and compared with the expected results.
 */
#include "core/app_modules.h"
#include "core/loop_clock.h"
#include "shell/app_links.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/shell_asks.h"

#include <QDir>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs a task to its end and answers whether it threw.
bool threw(QCoro::Task<> task)
{
    bool failed = false;
    // The coroutine reaches task and failed through this closure, so the closure must outlive the
    // run; as a local it stays valid until waitFor returns.
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            // Catches a throw of any type, so the answer says only that the task failed, not why.
            failed = true;
        }
    };
    QCoro::waitFor(wrapper());
    return failed;
}

// The modules register their stores in any order; the stores are built in the order of their slots.
TEST(StoreConstruction, RegisteredStoresAreBuiltInSlotOrder)
{
    // Registrations outlive a test, so entries left by another one would be built here as well.
    SnvAppModules_c::resetForTest();
    QStringList built;
    // Makes a builder that notes its own name when it runs. The name is captured by value because
    // the builder runs after record has returned, while the list is shared by reference.
    auto record = [&built](const QString &name) {
        return [&built, name]() -> QCoro::Task<> {
            built << name;
            co_return;
        };
    };
    SnvAppModules_c::addStore(SnvStoreSlot_e::PluginsStore, u"PluginsStore"_s, record(u"PluginsStore"_s));
    SnvAppModules_c::addStore(SnvStoreSlot_e::AudioStore, u"AudioStore"_s, record(u"AudioStore"_s));
    SnvAppModules_c::addStore(SnvStoreSlot_e::Database, u"database"_s, record(u"database"_s));
    SnvAppModules_c::addStore(SnvStoreSlot_e::GlobalStore, u"GlobalStore"_s, record(u"GlobalStore"_s));
    EXPECT_FALSE(threw(MyAppState::initStore()));
    EXPECT_EQ(built, (QStringList{u"database"_s, u"GlobalStore"_s, u"AudioStore"_s, u"PluginsStore"_s}));
    // The registered builders hold a reference to the local list, so they must be gone before it
    // is.
    SnvAppModules_c::resetForTest();
}

// A store that fails ends the construction; the failure reaches the start (its error screen).
TEST(StoreConstruction, AFailingStoreEndsTheConstruction)
{
    SnvAppModules_c::resetForTest();
    QStringList built;
    SnvAppModules_c::addStore(SnvStoreSlot_e::Database, u"database"_s, [&built]() -> QCoro::Task<> {
        built << u"database"_s;
        co_return;
    });
    SnvAppModules_c::addStore(SnvStoreSlot_e::GlobalStore, u"GlobalStore"_s, []() -> QCoro::Task<> {
        throw std::runtime_error("no global store");
        // Never reached, but it makes the lambda a coroutine: the throw is then kept in the task
        // and comes out where the task is awaited, not at the call.
        co_return;
    });
    SnvAppModules_c::addStore(SnvStoreSlot_e::ThemeStore, u"ThemeStore"_s, [&built]() -> QCoro::Task<> {
        built << u"ThemeStore"_s;
        co_return;
    });
    EXPECT_TRUE(threw(MyAppState::initStore()));
    // Only the slot before the failing one was built; the theme store's builder, though
    // registered, never ran.
    EXPECT_EQ(built, QStringList{u"database"_s});
    SnvAppModules_c::resetForTest();
}

// The limit is exact: nothing at 9999 ms, one firing at 10000 ms that also removes the splash, and
// no second firing in the next 60000 ms.
TEST(StartWatchdog, FiresOnceAfterTenSecondsUnlessReady)
{
    ManualLoopClockGuard_c clock;
    MyAppState::resetForTest();
    MyAppState state;
    int splashRemoved = 0;
    // Answers the request to remove the splash with a counter, so no real splash is needed.
    SnvProviderGuard_c<void()> splash(ShellAsks::removeSplash, [&] { ++splashRemoved; });
    state.startWatchdog();
    clock.clock.advance(9999);
    EXPECT_EQ(state.watchdogFired, 0);
    clock.clock.advance(1);
    EXPECT_EQ(state.watchdogFired, 1);
    EXPECT_EQ(splashRemoved, 1);
    clock.clock.advance(60000);
    EXPECT_EQ(state.watchdogFired, 1);
    EXPECT_FALSE(state.watchdogPending());
}

TEST(StartWatchdog, StandsDownWhenTheReadyStepBegan)
{
    ManualLoopClockGuard_c clock;
    MyAppState::resetForTest();
    MyAppState state;
    state.startWatchdog();
    // The ready step sets its flag before any of its work.
    auto t = state.onInitAppLast();
    // The task is not awaited: a QCoro task runs from the call up to its first suspension, which
    // is enough for the flag to be set.
    Q_UNUSED(t);
    EXPECT_TRUE(MyAppState::ready());
    clock.clock.advance(10000);
    EXPECT_EQ(state.watchdogFired, 0);
    // The ready flag is static and would otherwise still be set for the next test.
    MyAppState::resetForTest();
}

// A launch's arguments are resolved against the launch's working folder, for the first launch as
// for one that hands them over: paths and file URLs become absolute paths, web addresses stay,
// and a play link keeps its link form with its file name made absolute.
TEST(LaunchArguments, ResolvedAgainstTheLaunchFolder)
{
    const QString cwd = u"/home/u/music"_s;
    struct Case
    {
        QString given, resolved;
    };
    // A name that merely starts like the link scheme, such as sonvia-live.mp3, is still a file,
    // and FILE: in capitals is still a file URL. Dot segments are folded, so ./sub/../a b.flac
    // loses its sub folder, and escapes in file URLs are decoded.
    const QList<Case> cases = {
        {u"song.mp3"_s, cwd + u"/song.mp3"_s},
        {u"./sub/../a b.flac"_s, cwd + u"/a b.flac"_s},
        {u"../up.mp3"_s, u"/home/u/up.mp3"_s},
        {u"/abs/x.mp3"_s, u"/abs/x.mp3"_s},
        {u"/abs/./y/../x.mp3"_s, u"/abs/x.mp3"_s},
        {u"sonvia-live.mp3"_s, cwd + u"/sonvia-live.mp3"_s},
        {u"file:///m/b%20c%E6%AD%8C.flac"_s, u"/m/b c歌.flac"_s},
        {u"FILE:///m/x.mp3"_s, u"/m/x.mp3"_s},
        {u"file:rel.mp3"_s, cwd + u"/rel.mp3"_s},
        {u"sonvia://search/?keyword=a"_s, u"sonvia://search/?keyword=a"_s},
        {u"sonvia://play/?filename=%2Fm%2Fa.mp3"_s, u"sonvia://play/?filename=%2Fm%2Fa.mp3"_s},
        {u"https://example.org/a.mp3"_s, u"https://example.org/a.mp3"_s},
        {QString(), QString()},
    };
    // One argument in gives one out: an empty argument stays an empty string, neither dropped nor
    // turned into the folder.
    for (const Case &c : cases)
        EXPECT_EQ(SnvAppLinks_c::resolveLaunchArgs({c.given}, cwd), QStringList{c.resolved}) << c.given.toStdString();

    // A relative file name in a play link names a file of the launch folder.
    const QStringList link = SnvAppLinks_c::resolveLaunchArgs({u"sonvia://play/?filename=a%20b.mp3&x=1"_s}, cwd);
    ASSERT_EQ(link.size(), 1);
    const SnvAppLinkAction_c action = SnvAppLinks_c::parse(QUrl(link.first()));
    // The song is read only once the kind is known to be Play.
    ASSERT_EQ(action.kind, SnvAppLinkAction_c::Kind_e::Play);
    EXPECT_EQ(action.song->audio.first().src, cwd + u"/a b.mp3"_s);
    // The title comes from the file name without its extension: a%20b.mp3 gives "a b".
    EXPECT_EQ(action.song->name, u"a b"_s);
    EXPECT_TRUE(link.first().contains(u"x=1"_s)) << link.first().toStdString();
}

// The three saved rows as text, where nullopt stands for a row that does not exist, and what must
// be restored from them.
struct GeoCase
{
    std::optional<QString> max, size, pos;
    QSizeF wantSize;
    bool wantMax;
    bool hasPos;
};

TEST(WindowGeometryRows, RowsRestoreWithDefaultsAndMinimum)
{
    // A missing, broken or incomplete size gives 960 x 540. A width of 300 is too small, and then
    // both sides become 400, so the height of 800 is not kept. Only lowercase "true" means
    // maximized. A position of 0, 0 counts as a position, unlike one that is not a number.
    const QList<GeoCase> cases = {
        {std::nullopt, std::nullopt, std::nullopt, {960, 540}, false, false},
        {u"true"_s, u"{\"width\":1200.0,\"height\":700.0}"_s, std::nullopt, {1200, 700}, true, false},
        {u"TRUE"_s, u"{\"width\":300.0,\"height\":800.0}"_s, std::nullopt, {400, 400}, false, false},
        {std::nullopt, u"not json"_s, u"{\"dx\":\"a\"}"_s, {960, 540}, false, false},
        {std::nullopt, u"{\"width\":1000}"_s, u"{\"dx\":0.0,\"dy\":0.0}"_s, {960, 540}, false, true},
    };
    for (const GeoCase &c : cases) {
        const auto g = MyWindowGeometry_c::fromRows(c.max, c.size, c.pos);
        EXPECT_EQ(g.size, c.wantSize);
        EXPECT_EQ(g.maximized, c.wantMax);
        EXPECT_EQ(g.position.has_value(), c.hasPos);
    }
}

TEST(WindowGeometryRows, OffScreenPositionComesBackOnTheDisplay)
{
    const auto g = MyWindowGeometry_c::fromRows(std::nullopt, u"{\"width\":960.0,\"height\":540.0}"_s,
                                                u"{\"dx\":-50000.0,\"dy\":50000.0}"_s);
    ASSERT_TRUE(g.position.has_value());
    // -720 is three quarters of the width of 960, so a strip of 240 stays to the right of x = 0.
    EXPECT_DOUBLE_EQ(g.position->x(), -720);
    EXPECT_GE(g.position->y(), 0);
    EXPECT_LT(g.position->y(), 50000);
}

} // namespace
