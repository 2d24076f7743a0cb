// What the automation's "ui still" counts as moving: finite Qt animations and the ticker's moving
// animations of shown widgets, a page transition, a rebuild waiting to run, layouts just run and
// windows just moved; not decorations that never stop (a turning cover, a forever-looping
// animation), not animations that repaint in place, not hidden widgets.

#include "route_host.h"
#include "core/my_global_store_base.h"
#include "kit/kit_env.h"
#include "kit/ticker.h"
#include "shell/route_transition.h"
#include "shell/screen_motion.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ScreenMotion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyKit_c::resetForTests();
        store = ThemeStore::buildInstance(false);
        MyStore::put(store);
        MyKit_c::setThemeStore(store);
        MyTicker_c::to().setClock([this] { return nowMs; });
        SnvScreenMotion_c::install();
        window.resize(300, 200);
        window.show();
        quiet();
    }
    void TearDown() override
    {
        window.hide();
        MyTicker_c::to().setClock({});
        MyStore::forget<ThemeStore>();
        MyKit_c::resetForTests();
        delete store;
    }
    // Runs events until the last layout is longer ago than the answer waits for (on a busy
    // machine a late layout may still run near the end: then until nothing moves, up to 10 s).
    static void quiet()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < SnvScreenMotion_c::layoutQuietMs * 2
               || (t.elapsed() < 10000 && !SnvScreenMotion_c::now().isEmpty())) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    }
    static QString said() { return SnvScreenMotion_c::now().join(u" | "_s); }

    ThemeStore *store = nullptr;
    QWidget window;
    qint64 nowMs = 80'000;
};

// A widget that starts something in the shown window (or in a hidden child of it).
struct MotionCase
{
    const char *what;
    std::function<void(QWidget *child, qint64 now)> start;
    bool hidden; // the child is hidden
    const char *moving; // what the answer names; empty: still
};

TEST_F(ScreenMotion, CountsWhatMovesAndLeavesOutDecorationsAndHiddenWidgets)
{
    MyAnimValue_c value;
    const auto animation = [](int loops) {
        return [loops](QWidget *child, qint64) {
            auto *a = new QVariantAnimation(child);
            a->setStartValue(0.0);
            a->setEndValue(1.0);
            a->setDuration(10'000);
            a->setLoopCount(loops);
            a->start();
        };
    };
    const MotionCase cases[] = {
        {"a finite animation", animation(1), false, "animation QVariantAnimation QWidget"},
        {"an animation looping forever (a spinner)", animation(-1), false, ""},
        {"a finite animation of a hidden widget", animation(1), true, ""},
        {"a turning cover (repainted until unwatched)", [](QWidget *c, qint64) { MyTicker_c::to().watch(c); }, false, ""},
        {"a moving value (a sheet sliding in)",
         [&value](QWidget *c, qint64) {
             value.setHost(c);
             value.setMotion(MyTickerMotion_e::Move);
             value.animateAlways(1, 400);
         },
         false, "ticker QWidget"},
        {"a value repainted in place (a progress fill)",
         [&value](QWidget *c, qint64) {
             value.setHost(c);
             value.setMotion(MyTickerMotion_e::Repaint);
             value.animateAlways(1, 400);
         },
         false, ""},
        {"a move woken by hand", [](QWidget *c, qint64 now) { MyTicker_c::to().wake(c, now + 300, MyTickerMotion_e::Move); },
         false, "ticker QWidget"},
        {"a move of a hidden widget", [](QWidget *c, qint64 now) { MyTicker_c::to().wake(c, now + 300, MyTickerMotion_e::Move); },
         true, ""},
        {"a watched host that also moves for a while",
         [](QWidget *c, qint64 now) {
             MyTicker_c::to().watch(c);
             MyTicker_c::to().wake(c, now + 300, MyTickerMotion_e::Move);
         },
         false, "ticker QWidget"},
    };
    for (const MotionCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto child = std::make_unique<QWidget>(&window);
        child->setGeometry(10, 10, 50, 50);
        child->setVisible(!c.hidden);
        quiet();
        ASSERT_EQ(said(), QString());
        c.start(child.get(), nowMs);
        EXPECT_EQ(said(), QString::fromLatin1(c.moving));
        // Past the ticker's animations: nothing of them is left moving.
        nowMs += 1000;
        if (QString::fromLatin1(c.moving).startsWith(u"ticker"_s)) {
            EXPECT_EQ(said(), QString());
        }
        MyTicker_c::to().unwatch(child.get());
        value.setHost(nullptr);
    }
}

TEST_F(ScreenMotion, ALayoutOrAWindowMovedJustNowMovesUntilItHasBeenQuietForAMoment)
{
    auto *box = new QVBoxLayout(&window);
    auto *child = new QWidget;
    child->setMinimumHeight(20);
    box->addWidget(child);
    struct Change
    {
        const char *what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a child asks for more room", [child] { child->setMinimumHeight(child->minimumHeight() + 20); }},
        {"the window moves", [this] { window.move(window.pos() + QPoint(15, 10)); }},
        {"the window takes a new size", [this] { window.resize(window.size() + QSize(20, 10)); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        quiet();
        ASSERT_EQ(said(), QString());
        c.make();
        QCoreApplication::processEvents();
        EXPECT_TRUE(said().startsWith(u"layout "_s)) << said().toStdString();
        quiet();
        EXPECT_EQ(said(), QString());
    }
}

TEST_F(ScreenMotion, ARebuildWaitingForItsThrottleMovesUntilItHasRun)
{
    const int before = MyGlobalStoreBase::rebuildCount();
    MyGlobalStoreBase::appRebuild(false);
    EXPECT_TRUE(SnvScreenMotion_c::now().contains(u"rebuild"_s)) << said().toStdString();
    QElapsedTimer t;
    t.start();
    while (MyGlobalStoreBase::rebuildCount() == before && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GT(MyGlobalStoreBase::rebuildCount(), before);
    quiet();
    EXPECT_EQ(said(), QString());
}

TEST_F(ScreenMotion, APageTransitionMovesUntilItEnds)
{
    QStackedWidget host;
    host.resize(400, 600);
    host.show();
    MyNavigator_c *nav = attachRouteTable(host);
    SnvRoute_c::open(u"/"_s);
    nowMs += 1000;
    quiet();
    ASSERT_EQ(said(), QString());
    SnvRoute_c::open(u"/search"_s);
    QCoreApplication::processEvents();
    auto *view = host.findChild<SnvRouteTransitionView_c *>();
    ASSERT_TRUE(view && view->isRunning());
    EXPECT_TRUE(SnvScreenMotion_c::now().contains(u"ticker SnvRouteTransitionView_c"_s)) << said().toStdString();
    // The motion starts once the entering page is snapshot, a turn or two later.
    for (int turn = 0; turn < 10 && view->waitsForSnapshot(); ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(SnvScreenMotion_c::now().contains(u"ticker SnvRouteTransitionView_c"_s)) << said().toStdString();
    nowMs += 1000;
    view->repaint();
    quiet();
    EXPECT_EQ(said(), QString());
    detachRouteTable(nav);
}

} // namespace
