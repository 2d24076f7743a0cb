#include "route_host.h"
#include "kit/design_units.h"
#include "kit/kit_env.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/ticker.h"
#include "shell/route_middlewares.h"
#include "shell/route_transition.h"
#include "shell/snv_route.h"
#include "shell/theme_store.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Paint events received by a widget and the widgets inside it.
struct PaintCount : QObject
{
    explicit PaintCount(QWidget *root) : root(root) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && (o == root || root->isAncestorOf(static_cast<QWidget *>(o))))
            ++count;
        return false;
    }
    QPointer<QWidget> root;
    int count = 0;
};

// The route table on a shown navigator host, the ticker on a hand-driven clock.
class RouteTransition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyKit_c::resetForTests();
        store = ThemeStore::buildInstance(false);
        MyStore::put(store);
        MyKit_c::setThemeStore(store);
        MyTicker_c::to().setClock([this] { return nowMs; });
        host.resize(400, 600);
        host.show();
        nav = attachRouteTable(host);
        view = host.findChild<SnvRouteTransitionView_c *>();
        SnvRoute_c::open(u"/"_s);
        settle();
        end();
    }
    void TearDown() override
    {
        detachRouteTable(nav);
        MyTicker_c::to().setClock({});
        MyStore::forget<ThemeStore>();
        MyKit_c::resetForTests();
        delete store;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Moves the clock past any transition and paints the last frame.
    void end()
    {
        nowMs += 1000;
        if (view)
            view->repaint();
        settle();
    }
    ThemeStore *store = nullptr;
    QStackedWidget host;
    MyNavigator_c *nav = nullptr;
    SnvRouteTransitionView_c *view = nullptr;
    qint64 nowMs = 50'000;
};

TEST_F(RouteTransition, PushAndPopPlayAndEndOnTheNewPage)
{
    ASSERT_NE(view, nullptr);
    struct Row { QString name; SnvRouteTransition_e kind; };
    const Row rows[] = {
        {u"/search"_s, SnvRouteTransition_e::Zoom},
        {u"/musicWarp"_s, SnvRouteTransition_e::DownToUp},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        SnvRoute_c::open(row.name);
        settle();
        EXPECT_TRUE(view->isRunning());
        EXPECT_EQ(view->lastKind(), row.kind);
        EXPECT_FALSE(view->lastWasPop());
        nowMs += 150;  // half-way: the overlay still covers the stack
        view->repaint();
        EXPECT_TRUE(view->isRunning());
        end();
        EXPECT_FALSE(view->isRunning());
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(nav->currentRoute(), row.name);
        EXPECT_TRUE(host.currentWidget()->isVisible());

        SnvRoute_c::back();
        settle();
        EXPECT_TRUE(view->isRunning());
        EXPECT_TRUE(view->lastWasPop());
        EXPECT_EQ(view->lastKind(), row.kind);
        end();
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(nav->currentRoute(), u"/"_s);
    }
}

TEST_F(RouteTransition, AnimationsOffAtStartSkipAllButTheNowPlayingSlide)
{
    // What start-up fixes below the level Low.
    SnvRoutePage::setDefTransition(SnvRouteTransition_e::NoTransition);
    SnvRoutePage::setDefTransitionDuration(std::chrono::milliseconds(0));
    struct Row { QString name; bool plays; };
    const Row rows[] = {
        {u"/search"_s, false},
        {u"/global/textInput"_s, false},  // never animated
        {u"/musicWarp"_s, true},          // slides up at every level
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        SnvRoute_c::open(row.name);
        settle();
        EXPECT_EQ(view->isRunning(), row.plays);
        EXPECT_EQ(nav->currentRoute(), row.name);
        end();
        SnvRoute_c::back();
        settle();
        EXPECT_EQ(view->isRunning(), row.plays);
        end();
        EXPECT_EQ(nav->currentRoute(), u"/"_s);
    }
}

TEST_F(RouteTransition, LevelChangedDuringTheRunKeepsTheStartTransitions)
{
    SnvRoutePage::setDefTransition(std::nullopt);
    SnvRoutePage::setDefTransitionDuration(std::nullopt);
    store->setEnableAnimatedLevel(MyAnimatedLevel_e::Disable, false);
    SnvRoute_c::open(u"/search"_s);
    settle();
    EXPECT_TRUE(view->isRunning());
    EXPECT_EQ(view->lastKind(), SnvRouteTransition_e::Zoom);
    end();
    EXPECT_EQ(nav->currentRoute(), u"/search"_s);
}

TEST_F(RouteTransition, NowPlayingSlideEasesOutOverItsOwnDurations)
{
    const SnvRoutePage *warp = SnvRoute_c::find(u"/musicWarp"_s);
    ASSERT_NE(warp, nullptr);
    EXPECT_EQ(warp->curve, QEasingCurve::OutQuart);
    EXPECT_EQ(warp->effectiveReverseDuration(), std::chrono::milliseconds(300));
    SnvRoute_c::open(u"/musicWarp"_s);
    settle();
    ASSERT_TRUE(view->isRunning());
    nowMs += 150;  // still sliding half-way, over once its 300 ms have passed
    view->repaint();
    EXPECT_TRUE(view->isRunning());
    nowMs += 151;
    view->repaint();
    EXPECT_FALSE(view->isRunning());
}

// A pushed page is laid out and snapshot at loop turns after the one that built it; until then
// the transition shows the leaving page alone as it was on screen, as its first frame would,
// and counts as running.
TEST_F(RouteTransition, APushedPageIsSnapshotAfterTheTurnThatBuiltItAndMovesFromThen)
{
    ASSERT_NE(view, nullptr);
    const QImage before = host.grab().toImage();
    SnvRoute_c::open(u"/search"_s);
    EXPECT_TRUE(view->isRunning());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->grab().toImage(), before);  // the leaving page only
    nowMs += 150;  // time before the snapshot does not count towards the motion
    settle();
    view->repaint();
    EXPECT_EQ(view->grab().toImage(), before) << "the motion started before its snapshot";
    nowMs += 150;
    view->repaint();
    EXPECT_TRUE(view->isRunning());
    EXPECT_NE(view->grab().toImage(), before);
    end();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(nav->currentRoute(), u"/search"_s);
}

// A push draws both pages from their pictures, the leaving one opaque: nothing under the
// transition is painted again while it runs, and the new page is painted once it ends.
TEST_F(RouteTransition, APushPaintsNothingUnderItsPicturesWhileItRuns)
{
    ASSERT_NE(view, nullptr);
    SnvRoute_c::open(u"/search"_s);
    settle();
    ASSERT_TRUE(view->isRunning());
    PaintCount painted(host.currentWidget());
    for (int frame = 0; frame < 3; ++frame) {
        nowMs += 50;
        host.repaint();
    }
    EXPECT_TRUE(view->isRunning());
    EXPECT_EQ(painted.count, 0);
    end();
    host.repaint();
    EXPECT_GT(painted.count, 0);
}

// Pages left or pushed over before the entering page's snapshot: the last change wins, the
// transition ends on the page on top, and no snapshot of a page that went is taken.
TEST_F(RouteTransition, APageLeftOrCoveredBeforeItsSnapshotEndsOnTheTopPage)
{
    ASSERT_NE(view, nullptr);
    struct Row { const char *what; QStringList opens; bool backAfter; QString top; };
    const Row rows[] = {
        {"opened and left at once", {u"/search"_s}, true, u"/"_s},
        {"two pages opened at once", {u"/search"_s, u"/musicWarp"_s}, false, u"/musicWarp"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        for (const QString &name : row.opens)
            SnvRoute_c::open(name);
        if (row.backAfter)
            SnvRoute_c::back();
        settle();
        end();
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(nav->currentRoute(), row.top);
        EXPECT_TRUE(host.currentWidget()->isVisible());
        while (nav->currentRoute() != u"/"_s) {
            SnvRoute_c::back();
            settle();
            end();
        }
    }
}

TEST_F(RouteTransition, TextInputNeverAnimates)
{
    SnvRoute_c::open(u"/global/textInput"_s);
    settle();
    EXPECT_FALSE(view->isRunning());
    EXPECT_EQ(view->lastKind(), SnvRouteTransition_e::NoTransition);
}

} // namespace
