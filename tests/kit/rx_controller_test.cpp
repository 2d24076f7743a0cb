/*
 * Exercises the life of controllers and what hangs on it. Opening a page opens a scope in the one
 * shared manager, a managed controller made meanwhile belongs to that scope, and going back closes
 * both; some tests call pageInto and pageBack by hand, the route tests let MyRoute_c do it. The
 * rest covers watchers, observable values, haptics and the overlay root. The fixture empties the
 * manager before and after each test and collects the log messages, from which warnings and close
 * errors are read.
 */
#include "kit_fixture.h"

#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/rx_obj.h"

#include "core/logger.h"

#include <QJsonObject>
#include <QStackedWidget>

namespace {
class PageCtrl : public MyRxControllerAdapt<PageCtrl>
{
public:
    using MyRxControllerAdapt::MyRxControllerAdapt;
    int closes = 0;
    bool throwOnClose = false;

protected:
    void onClose() override
    {
        // Counted first, so a close that throws still counts; the throw comes last, after the base
        // class has done its part.
        ++closes;
        MyRxControllerAdapt::onClose();
        if (throwOnClose)
            throw std::runtime_error("boom");
    }
};

struct WithJson
{
    int n = 0;
    QJsonValue toJson() const { return QJsonObject{{QStringLiteral("n"), n}}; }
};
} // namespace

class RxTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        MyRxCtrlManager_c::to().resetForTests();
        logs.clear();
        // The listener holds a pointer to this fixture, so TearDown must remove it by its number
        // before the fixture is destroyed.
        listen = LogzqRoot_c::listen([this](const LogzqPlatformRecord_c &r) { logs << r.message; });
    }
    void TearDown() override
    {
        LogzqRoot_c::unlisten(listen);
        MyRxCtrlManager_c::to().resetForTests();
        KitTest::TearDown();
    }
    MyRxCtrlManager_c &mgr() { return MyRxCtrlManager_c::to(); }
    QStringList logs;
    int listen = 0;
};

TEST_F(RxTest, ScopesDeleteTheirControllers)
{
    auto early = PageCtrl::make(); // before any page: unscoped
    early->initialize();
    // Expected owners: ca goes to scope a, cb to scope b as the newest one open, early to none,
    // and keep is made with false, so it stays out of the manager.
    const int a = mgr().pageInto();
    auto ca = PageCtrl::make();
    ca->initialize();
    const int b = mgr().pageInto();
    auto cb = PageCtrl::make();
    cb->initialize();
    auto keep = PageCtrl::make(false);
    keep->initialize();

    mgr().pageBack(b);
    EXPECT_TRUE(cb->isClosed());
    EXPECT_FALSE(ca->isClosed());
    EXPECT_FALSE(early->isClosed());
    mgr().pageBack(a);
    EXPECT_TRUE(ca->isClosed());
    EXPECT_TRUE(early->isClosed()); // the last scope closed: the unscoped go too
    EXPECT_FALSE(keep->isClosed()); // never managed
    EXPECT_EQ(ca->closes, 1);
}

TEST_F(RxTest, UnknownScopeChangesNothing)
{
    // early is not initialized, yet unscoped() must count it below: make() alone puts a controller
    // into the manager.
    auto early = PageCtrl::make();
    const int a = mgr().pageInto();
    auto ca = PageCtrl::make();
    ca->initialize();
    // An id that was never given out and no id at all both leave the open scope alone, instead of
    // closing the newest.
    mgr().pageBack(a + 100);
    mgr().pageBack(std::nullopt);
    EXPECT_EQ(mgr().scopes().size(), 1u);
    EXPECT_EQ(mgr().unscoped().size(), 1);
    EXPECT_FALSE(ca->isClosed());
    EXPECT_FALSE(early->isClosed());
}

TEST_F(RxTest, WarningsWithoutScope)
{
    mgr().pageBack(5);
    ASSERT_FALSE(logs.isEmpty());
    EXPECT_TRUE(logs.last().contains(QStringLiteral("MyListCtrlManager_c.pageBack")));
    EXPECT_TRUE(logs.last().contains(QStringLiteral("记录为空")));
    auto c = PageCtrl::make();
    c->initialize(); // put() with no scope
    EXPECT_TRUE(logs.last().contains(QStringLiteral("MyListCtrlManager_c.put")));
    EXPECT_TRUE(logs.last().contains(QStringLiteral("控制器%1游离于管理之外").arg(c->id)));
}

TEST_F(RxTest, CloseErrorsAreLoggedAndTheRestStillClose)
{
    const int a = mgr().pageInto();
    auto bad = PageCtrl::make();
    bad->throwOnClose = true;
    bad->initialize();
    auto good = PageCtrl::make();
    good->initialize();
    mgr().pageBack(a);
    EXPECT_TRUE(good->isClosed());
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const QString &l) { return l.contains(QStringLiteral("MyListControllerBase.delete")); }));
    // Closing the scope has already deleted bad once, although its onClose threw, so the count
    // stays at 1.
    bad->deleteCtrl(); // a second delete does nothing
    EXPECT_EQ(bad->closes, 1);
}

TEST_F(RxTest, IdsAndUpdates)
{
    auto a = PageCtrl::make(false);
    auto b = PageCtrl::make(false);
    EXPECT_LT(a->id, b->id);
    EXPECT_TRUE(a->equals(a.get()));
    EXPECT_FALSE(a->equals(b.get()));
    EXPECT_FALSE(a->equals(nullptr));

    int all = 0, tagged = 0;
    auto s1 = a->addWatcher([&] { ++all; });
    auto s2 = a->addWatcher([&] { ++tagged; }, {QStringLiteral("x")});
    // Traced: an update without tags reaches both watchers (all 1, tagged 1), x reaches the tagged
    // one (2), y reaches neither, and the false in the last call stops it.
    a->update();
    a->update(QStringList{QStringLiteral("x")});
    a->update(QStringList{QStringLiteral("y")});
    a->update(std::nullopt, false);
    EXPECT_EQ(all, 1);
    EXPECT_EQ(tagged, 2);
    a->deleteCtrl();
    a->update();
    EXPECT_EQ(all, 1); // closed: ignored
}

TEST_F(RxTest, InitAndCloseCallbacks)
{
    int inits = 0, closes = 0;
    const int s = mgr().pageInto();
    auto c = PageCtrl::make(true, [&](PageCtrl &) { ++inits; }, [&](PageCtrl &) { ++closes; });
    EXPECT_TRUE(c->initialize());
    EXPECT_FALSE(c->initialize());
    mgr().pageBack(s);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(RxTest, RxObjAndAvailableObj)
{
    MyRxObj_c<WithJson> obj;
    EXPECT_FALSE(obj.toJson().has_value());
    int n = 0;
    auto sub = obj.addWatcher([&] { ++n; });
    // setValue tells the watcher once and update once more, which makes 2. The lambda below may
    // use v->n because the value is set here first; the optional starts empty.
    obj.setValue(WithJson{3});
    obj.update([](std::optional<WithJson> &v) { v->n = 4; });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(obj.toJson()->toObject().value(QStringLiteral("n")).toInt(), 4);
    MyRxObj_c<int> plain(5);
    try {
        plain.toJson();
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "int has not method [toJson]");
    }
    MyAvailableObj_c<int> av;
    EXPECT_FALSE(av.isSet);
    // isSet tells "never set" from "set to nothing": setting nullopt turns it on while the value
    // stays empty, and clearValue turns it off again.
    av.setValue(std::nullopt);
    EXPECT_TRUE(av.isSet);
    EXPECT_FALSE(av.value);
    av.clearValue();
    EXPECT_FALSE(av.isSet);
}

TEST_F(RxTest, Haptics)
{
    QList<HapticFeedbackUtil_c::Kind> got;
    HapticFeedbackUtil_c::setPerformer([&](HapticFeedbackUtil_c::Kind k) { got << k; });
    HapticFeedbackUtil_c::setEnabled(true);
    HapticFeedbackUtil_c::large();
    HapticFeedbackUtil_c::lite();
    HapticFeedbackUtil_c::setEnabled(false);
    HapticFeedbackUtil_c::normal();
    HapticFeedbackUtil_c::setEnabled(true);
    // The performer writes to a list local to this test but is held in shared state, so it is
    // removed before the list goes.
    HapticFeedbackUtil_c::setPerformer({});
    EXPECT_EQ(got, (QList<HapticFeedbackUtil_c::Kind>{HapticFeedbackUtil_c::Kind::lightImpact, HapticFeedbackUtil_c::Kind::selectionClick}));
}

TEST_F(RxTest, RouteScopesAndResults)
{
    QStackedWidget host;
    MyNavigator_c nav(&host);
    MyRoute_c::setNavigator(&nav);
    std::shared_ptr<PageCtrl> pageCtrl;
    // The page's scope has to be open before this builder runs, or the controller made in it would
    // not be closed with the page.
    nav.setRoute(QStringLiteral("a"), [&](const QVariant &args) {
        EXPECT_EQ(args.toInt(), 7);
        pageCtrl = PageCtrl::make();
        pageCtrl->initialize();
        return new QWidget;
    });
    std::optional<QString> textResult;
    std::optional<int> intResult = 1;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        textResult = co_await MyRoute_c::toNamed<QString>(QStringLiteral("a"), 7);
        done = true;
    };
    // A QCoro task starts at once and runs to its first real wait, so the page is open when this
    // call returns. It goes on after back() delivers a result, perhaps only after a turn of the
    // event loop, hence the wait below.
    run();
    EXPECT_EQ(MyRoute_c::currentRoute(), QStringLiteral("a"));
    EXPECT_EQ(mgr().scopes().size(), 1u);
    ASSERT_TRUE(pageCtrl);
    EXPECT_FALSE(pageCtrl->isClosed());
    MyRoute_c::back(QStringLiteral("ok"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(textResult, QStringLiteral("ok"));
    EXPECT_TRUE(pageCtrl->isClosed());
    EXPECT_TRUE(mgr().scopes().empty());

    // A result of another type gives none; an unbuilt route opens a placeholder.
    done = false;
    auto run2 = [&]() -> QCoro::Task<> {
        intResult = co_await MyRoute_c::toNamed<int>(QStringLiteral("notYet"));
        done = true;
    };
    run2();
    EXPECT_TRUE(host.currentWidget()->objectName().startsWith(QStringLiteral("placeholder:")));
    MyRoute_c::back(QStringLiteral("text"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(intResult, std::nullopt);
    MyRoute_c::setNavigator(nullptr);
    MyRoute_c::back(); // no navigator: nothing
}

TEST_F(RxTest, APageClosesItsOwnRouteUnderAnotherPage)
{
    QStackedWidget host;
    MyNavigator_c nav(&host);
    MyRoute_c::setNavigator(&nav);
    QPointer<QWidget> inner;
    nav.setRoute(QStringLiteral("below"), [&](const QVariant &) {
        auto *page = new QWidget;
        inner = new QWidget(page);
        return page;
    });
    std::optional<QString> belowResult;
    bool belowDone = false;
    bool aboveDone = false;
    auto below = [&]() -> QCoro::Task<> {
        belowResult = co_await MyRoute_c::toNamed<QString>(QStringLiteral("below"));
        belowDone = true;
    };
    auto above = [&]() -> QCoro::Task<> {
        co_await MyRoute_c::toNamedRaw(QStringLiteral("above"));
        aboveDone = true;
    };
    // The order of these two calls makes the stack: below at index 0, above at index 1 and in
    // front.
    below();
    above();
    ASSERT_TRUE(inner);
    EXPECT_EQ(nav.names(), (QStringList{QStringLiteral("below"), QStringLiteral("above")}));
    EXPECT_EQ(nav.indexOf(inner), 0);
    // A widget inside the page finds its route; the page above stays in front.
    MyRoute_c::backFrom(inner, QStringLiteral("done"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return belowDone; }, 2000));
    EXPECT_EQ(belowResult, QStringLiteral("done"));
    EXPECT_FALSE(aboveDone);
    EXPECT_EQ(nav.names(), QStringList{QStringLiteral("above")});
    EXPECT_EQ(MyRoute_c::currentRoute(), QStringLiteral("above"));
    // A widget no route shows closes nothing.
    QWidget stray;
    MyRoute_c::backFrom(&stray);
    MyRoute_c::backFrom(nullptr);
    EXPECT_EQ(nav.depth(), 1);
    // The upper page is closed as well, so that its coroutine ends before the locals it refers to
    // are gone.
    MyRoute_c::back();
    EXPECT_TRUE(QTest::qWaitFor([&] { return aboveDone; }, 2000));
    MyRoute_c::setNavigator(nullptr);
}

TEST_F(RxTest, OverlayInsert)
{
    QWidget w;
    MyOverlayManager::setRoot(nullptr);
    auto *entry = new QWidget;
    // Without a root nothing is taken over: insert returns false and the caller still has to
    // delete the widget. With a root the widget becomes its child and is deleted with it.
    EXPECT_FALSE(MyOverlayManager::insert(entry));
    delete entry;
    MyOverlayManager::setRoot(&w);
    auto *e2 = new QWidget;
    EXPECT_TRUE(MyOverlayManager::insert(e2));
    EXPECT_EQ(e2->parentWidget(), &w);
    MyOverlayManager::setRoot(nullptr);
}
