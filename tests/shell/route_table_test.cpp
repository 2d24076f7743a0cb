/*
 * Opens routes by name on a navigator attached to a stacked widget and checks which page ends up
 * on top, how deep the stack is and what the route middlewares did on the way. Opening and going
 * back go through static SnvRoute_c calls, and the results are read after a few event loop turns.
 * Middleware effects are caught by putting recording lambdas on the ShellAsks providers or by
 * reading the middlewares' static isOpen flags. The route list, those providers and the overlay
 * root are shared static state, so what a test sets up has to be in place before the route is
 * opened.
 */
#include "route_host.h"
#include "kit/route.h"
#include "kit/rx_controller.h"
#include "kit/popup/my_popup.h"
#include "overlay/barrage_msg.h"
#include "shell/route_middlewares.h"
#include "shell/shell_asks.h"
#include "shell/snv_route.h"
#include "shell/unknown_page.h"
#include "kit/text_views.h"

#include <QCoreApplication>
#include <QSet>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// gtest builds a new fixture object for each test, so the stack starts empty on a new host. The
// host is a member and is destroyed after TearDown has run, so the navigator is detached while its
// widget still exists.
class RouteTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nav = attachRouteTable(host);
    }
    void TearDown() override { detachRouteTable(nav); }
    // Several passes are made because work run in one pass may post events that a later pass has
    // to deliver. Read depth or the current route after this, not straight after open or back.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QStackedWidget host;
    MyNavigator_c *nav = nullptr;
};

TEST_F(RouteTable, EveryNameIsUniqueAndBuildsAPage)
{
    // Bound by reference because the loop compares entry addresses with what find returns; a
    // copied list would have other addresses.
    const auto &routes = SnvRoute_c::routes();
    // The same total is used again where the plain entries are counted, so adding or removing a
    // route means changing both numbers.
    EXPECT_EQ(routes.size(), 93);
    QSet<QString> names;
    for (const SnvRoutePage &p : routes) {
        EXPECT_FALSE(names.contains(p.name)) << p.name.toStdString();
        names.insert(p.name);
        EXPECT_TRUE(p.name.startsWith(u'/')) << p.name.toStdString();
        EXPECT_FALSE(p.pageClass.isEmpty());
        // Compares pointers: find has to return the list's own entry, not an equal one.
        EXPECT_EQ(SnvRoute_c::find(p.name), &p);
        QWidget *w = SnvRoute_c::buildPage(p.name, {});
        ASSERT_NE(w, nullptr);
        // The built page is given to no parent here, so the test deletes it itself.
        delete w;
    }
    // The list has been read by now, so it exists, and a second initialisation must throw instead
    // of adding the entries again.
    EXPECT_THROW(SnvRoute_c::initRouteList(), std::logic_error);
}

// Checks the fallback first and the registered page second. The order matters, since registerPage
// gives the name a builder and the fallback is then no longer reached.
TEST_F(RouteTable, RoutesWithoutTheirPageOpenUnknownPage)
{
    QWidget *w = SnvRoute_c::buildPage(u"/setting/about"_s, {});
    EXPECT_EQ(w->objectName(), u"UnknownPage"_s);
    auto *unknown = qobject_cast<UnknownPage *>(w);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->title, u"未知页面"_s);
    EXPECT_TRUE(unknown->useBackgroundImage);
    EXPECT_FALSE(unknown->limitWidth);
    EXPECT_FALSE(unknown->resizeToAvoidBottomInset);
    auto *text = unknown->findChild<MyText *>(u"unknownText"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, u"[404] 页面走丢了......"_s);
    EXPECT_EQ(text->maxLines, 1);
    delete w;
    // A bare QWidget has an empty object name, which is enough to tell it from the fallback page
    // in the check that follows.
    SnvRoute_c::registerPage(u"/setting/about"_s, [](const QVariant &) { return new QWidget(); });
    w = SnvRoute_c::buildPage(u"/setting/about"_s, {});
    EXPECT_NE(w->objectName(), u"UnknownPage"_s);
    delete w;
}

// Follows the stack through both duplicate modes. With doNothing a second open leaves the stack as
// it is; with reorder the entry already there goes to the top.
TEST_F(RouteTable, DuplicatesFollowTheEntrysMode)
{
    SnvRoute_c::open(u"/"_s);
    settle();
    ASSERT_EQ(SnvRoute_c::depth(), 1);
    // "/" and "/musicWarp" are never stacked twice.
    SnvRoute_c::open(u"/"_s);
    SnvRoute_c::open(u"/musicWarp"_s);
    SnvRoute_c::open(u"/musicWarp"_s);
    settle();
    EXPECT_EQ(SnvRoute_c::depth(), 2);
    EXPECT_EQ(SnvRoute_c::openCount(u"/musicWarp"_s), 1);
    // "/songs" re-opened moves to the top, one entry only.
    SnvRoute_c::open(u"/songs"_s, u"A"_s);
    SnvRoute_c::open(u"/search"_s);
    // Before this call the stack is "/", "/musicWarp", "/songs", "/search". Afterwards it is "/",
    // "/musicWarp", "/search", "/songs", so the depth stays 4 although the argument changed from
    // "A" to "B".
    SnvRoute_c::open(u"/songs"_s, u"B"_s);
    settle();
    EXPECT_EQ(SnvRoute_c::openCount(u"/songs"_s), 1);
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/songs"_s);
    EXPECT_EQ(SnvRoute_c::depth(), 4);
}

TEST_F(RouteTable, BackNeverClosesTheRootAndUnknownNamesChangeNothing)
{
    SnvRoute_c::open(u"/"_s);
    settle();
    SnvRoute_c::back();
    settle();
    EXPECT_EQ(SnvRoute_c::depth(), 1);
    // With a page already open an unknown name is dropped. On an empty stack the same name leads
    // to "/", which the next test covers.
    SnvRoute_c::open(u"/no/such/page"_s);
    settle();
    EXPECT_EQ(SnvRoute_c::depth(), 1);
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/"_s);
}

// "/" is deliberately not opened first: the fallback to it is seen only while the stack is still
// empty.
TEST_F(RouteTable, UnknownInitialLocationOpensTheTabs)
{
    SnvRoute_c::open(u"/no/such/page"_s);
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/"_s);
}

TEST_F(RouteTable, AppLinkLocationIsNotPushedAsRoot)
{
    SnvRoute_c::open(u"/"_s);
    settle();
    // The root entry's middleware refuses a location with a scheme.
    PreventInsertMiddleware_c m;
    // The middleware is called directly, without the navigator. An empty optional refuses the
    // location, a value lets it through, so the link with a scheme must give none and "/" must
    // give one.
    EXPECT_FALSE(m.redirectDelegate({u"sonvia://play?url=x"_s, {}}).has_value());
    EXPECT_TRUE(m.redirectDelegate({u"/"_s, {}}).has_value());
}

// Opens the same route twice with a different login answer. The first half puts no provider on
// isLogin, which counts as signed out, and the page on top is then the login page.
TEST_F(RouteTable, UserInfoRedirectsToLoginWhenSignedOut)
{
    SnvRoute_c::open(u"/"_s);
    settle();
    SnvRoute_c::open(u"/user/info"_s);
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/login"_s);
    SnvRoute_c::back();
    settle();
    // Must be in place before the next open, because the login state is asked when the route is
    // opened. The guard lives until the end of the test.
    SnvProviderGuard_c<bool()> signedIn(ShellAsks::isLogin, [] { return true; });
    SnvRoute_c::open(u"/user/info"_s);
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/info"_s);
}

TEST_F(RouteTable, MiddlewareHooksRunAroundThePage)
{
    SnvRoute_c::open(u"/"_s);
    settle();
    // Declared before the guard, so it is destroyed after the lambda that holds it by reference.
    QStringList seen;
    SnvProviderGuard_c<void(bool)> lyric(ShellAsks::showSimpleLyric,
                                         [&seen](bool on) { seen << (on ? u"lyric on"_s : u"lyric off"_s); });
    SnvRoute_c::open(u"/musicWarp"_s);
    settle();
    EXPECT_TRUE(MuiscWarpMiddleware_c::isOpen);
    SnvRoute_c::open(u"/plugins/lanServer/control"_s);
    settle();
    EXPECT_TRUE(LanServerCtrlMiddleware_c::isOpen);
    SnvRoute_c::back();
    settle();
    EXPECT_FALSE(LanServerCtrlMiddleware_c::isOpen);
    SnvRoute_c::back();
    settle();
    EXPECT_FALSE(MuiscWarpMiddleware_c::isOpen);
    // Exactly two entries: off when "/musicWarp" opened and on when it closed. Opening the control
    // page above it and leaving that page again must add none.
    EXPECT_EQ(seen, (QStringList{u"lyric off"_s, u"lyric on"_s}));
}

TEST_F(RouteTable, TransitionDefaultsAreSetOnce)
{
    // Needs both defaults still unset when the test starts, since setting one a second time
    // throws, even with no value.
    SnvRoutePage::setDefTransition(SnvRouteTransition_e::NoTransition);
    SnvRoutePage::setDefTransitionDuration(std::chrono::milliseconds(0));
    EXPECT_THROW(SnvRoutePage::setDefTransition(std::nullopt), std::logic_error);
    // "/setting" has no transition of its own and takes the default, while "/musicWarp" keeps its
    // own slide and 300 ms although the default duration is now 0.
    EXPECT_EQ(SnvRoute_c::find(u"/setting"_s)->effectiveTransition(), SnvRouteTransition_e::NoTransition);
    EXPECT_EQ(SnvRoute_c::find(u"/musicWarp"_s)->effectiveTransition(), SnvRouteTransition_e::DownToUp);
    EXPECT_EQ(SnvRoute_c::find(u"/musicWarp"_s)->effectiveDuration(), std::chrono::milliseconds(300));
}

// Opening a route runs its middleware: what each one does is seen for its routes and for no
// other (the lyric source editor's speed restore needs a player and is left out).
TEST_F(RouteTable, OpeningARouteRunsItsMiddleware)
{
    QWidget toasts;
    toasts.resize(400, 600);
    MyOverlayManager::setRoot(&toasts);
    QStringList seen;
    // Makes a callback that appends one fixed word. The word is captured by value because the
    // argument is a temporary, the list by reference so that all the callbacks write into the same
    // one.
    auto mark = [&seen](const QString &what) { return [&seen, what] { seen << what; }; };
    // Without this "/user/info" would redirect to the login page and be noted as refused.
    SnvProviderGuard_c<bool()> signedIn(ShellAsks::isLogin, [] { return true; });
    SnvProviderGuard_c<void()> search(ShellAsks::initSearchType, mark(u"search type"_s));
    SnvProviderGuard_c<void()> vip(ShellAsks::cloudGetVipInfo, mark(u"vip info"_s));
    SnvProviderGuard_c<void()> clock(ShellAsks::cancelClockTick, mark(u"clock off"_s));
    SnvProviderGuard_c<void()> qq(ShellAsks::clearQQLoginListener, mark(u"qq off"_s));
    SnvProviderGuard_c<void()> device(ShellAsks::cancelDeviceLogin, mark(u"device off"_s));
    SnvProviderGuard_c<void(bool)> lyric(ShellAsks::showSimpleLyric,
                                         [&seen](bool on) { seen << (on ? u"mini lyric on"_s : u"mini lyric off"_s); });
    SnvProviderGuard_c<void(int, bool)> out(ShellAsks::overlayOut, [&seen](int cmd, bool on) {
        // Other overlay commands are ignored, so just switching the range mask counts as an effect
        // here.
        if (cmd == int(BarrageCmd_c::RangePreview))
            seen << (on ? u"mask on"_s : u"mask off"_s);
    });
    SnvRoute_c::open(u"/"_s);
    settle();
    QHash<QString, QString> effects;
    for (const SnvRoutePage &p : SnvRoute_c::routes()) {
        if (p.name == u"/"_s)
            continue;
        // Cleared for each route, so that the closing hooks of the previous one are not counted
        // for this one.
        seen.clear();
        SnvRoute_c::open(p.name);
        settle();
        if (MyRoute_c::currentRoute() != p.name)
            seen << u"refused"_s;
        if (LanServerCtrlMiddleware_c::isOpen)
            seen << u"lan page open"_s;
        if (MuiscWarpMiddleware_c::isOpen)
            seen << u"now playing open"_s;
        // Goes back to the root before the next route. The closing hooks run here, so their words
        // come after those noted while the page was open.
        while (SnvRoute_c::depth() > 1) {
            SnvRoute_c::back();
            settle();
        }
        // The flags are static: one left set would show up again in the results of the routes that
        // follow.
        if (LanServerCtrlMiddleware_c::isOpen || MuiscWarpMiddleware_c::isOpen)
            seen << u"still open"_s;
        // Routes without an effect are left out, so the map can be compared with a list of the
        // exceptions alone.
        if (!seen.isEmpty())
            effects.insert(p.name, seen.join(u", "_s));
    }
    MyOverlayManager::setRoot(nullptr);
    // The order is part of the check: the lyric is switched off while opening, the flag is read
    // with the page open, and the lyric returns on the way back.
    const QString nowPlaying = u"mini lyric off, now playing open, mini lyric on"_s;
    const QString mask = u"mask on, mask off"_s;
    const QHash<QString, QString> expected = {
        {u"/404"_s, u"refused"_s},
        {u"/unknown"_s, u"refused"_s},
        {u"/user/login"_s, u"qq off, device off"_s},
        {u"/user/info"_s, u"qq off"_s},
        {u"/musicWarp"_s, nowPlaying},
        {u"/musicWarp/showTime"_s, nowPlaying},
        {u"/search"_s, u"search type"_s},
        {u"/plugins/cloud/info"_s, u"vip info"_s},
        {u"/plugins/tavrelClock"_s, u"clock off"_s},
        {u"/plugins/lanServer/control"_s, u"lan page open"_s},
        {u"/setting/lyric/barrageStyle"_s, mask},
        {u"/setting/lyric/statuBarStyle"_s, mask},
        {u"/setting/lyric/desktopStyle"_s, mask},
    };
    // The two loops complete each other. This one catches a wrong or unexpected effect, as an
    // unlisted key yields an empty expected text; the next one catches a listed route that had no
    // effect.
    for (auto it = effects.cbegin(); it != effects.cend(); ++it)
        EXPECT_EQ(it.value(), expected.value(it.key())) << it.key().toStdString();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_TRUE(effects.contains(it.key())) << it.key().toStdString();
}

TEST_F(RouteTable, OptionsThatDifferFromTheDefaults)
{
    for (const QString &name : {u"/"_s, u"/home/user"_s}) {
        const SnvRoutePage *p = SnvRoute_c::find(name);
        // Compared as an optional holding false, since no value is a separate state: it is what
        // the count of plain entries below asks for.
        EXPECT_EQ(p->popGesture, std::optional<bool>(false));
        EXPECT_EQ(p->duplicate, SnvDuplicate_e::doNothing);
        EXPECT_EQ(p->pageClass, u"TabsPage"_s);
    }
    const SnvRoutePage *warp = SnvRoute_c::find(u"/musicWarp"_s);
    EXPECT_EQ(warp->transition, SnvRouteTransition_e::DownToUp);
    EXPECT_EQ(warp->curve, QEasingCurve::OutQuart);
    EXPECT_FALSE(warp->opaque);
    EXPECT_TRUE(warp->fullscreenDialog);
    EXPECT_EQ(warp->duplicate, SnvDuplicate_e::doNothing);
    const SnvRoutePage *input = SnvRoute_c::find(u"/global/textInput"_s);
    EXPECT_EQ(input->transition, SnvRouteTransition_e::NoTransition);
    EXPECT_EQ(input->transitionDuration, std::chrono::milliseconds(0));
    EXPECT_EQ(input->reverseTransitionDuration, std::chrono::milliseconds(0));
    EXPECT_TRUE(input->fullscreenDialog);
    EXPECT_FALSE(input->preventDuplicates);
    EXPECT_FALSE(input->opaque);
    // Counts entries with all the listed options at their defaults. The four others are "/",
    // "/home/user", "/musicWarp" and "/global/textInput", so giving another route an option of its
    // own lowers this count.
    int plain = 0;
    for (const SnvRoutePage &p : SnvRoute_c::routes())
        if (!p.transition && p.opaque && !p.fullscreenDialog && !p.popGesture && p.preventDuplicates
            && p.duplicate == SnvDuplicate_e::reorder && p.curve == QEasingCurve::Linear)
            ++plain;
    EXPECT_EQ(plain, 93 - 4);
}

TEST_F(RouteTable, CloudInfoRefreshesTheAccountWhenOpened)
{
    int refreshes = 0;
    SnvProviderGuard_c<void()> vip(ShellAsks::cloudGetVipInfo, [&refreshes] { ++refreshes; });
    SnvRoute_c::open(u"/"_s);
    SnvRoute_c::open(u"/plugins/cloud/info"_s);
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/plugins/cloud/info"_s);
    // One opening means one refresh; a middleware hook that ran twice would give 2.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RouteTable, OverlayStylePagesShowTheRangeMaskWhileOpen)
{
    QWidget overlay;  // where toasts show
    overlay.resize(400, 600);
    MyOverlayManager::setRoot(&overlay);
    QList<QPair<int, bool>> sent;
    SnvProviderGuard_c<void(int, bool)> out(ShellAsks::overlayOut, [&sent](int cmd, bool on) { sent << qMakePair(cmd, on); });
    SnvRoute_c::open(u"/"_s);
    settle();
    for (const QString &name : {u"/setting/lyric/barrageStyle"_s, u"/setting/lyric/desktopStyle"_s}) {
        sent.clear();
        SnvRoute_c::open(name);
        settle();
        // Read before going back, while the page that showed the toast is still open.
        EXPECT_EQ(MyPopup::currentToastText(), u"在当前页面会显示悬浮歌词范围遮罩"_s);
        SnvRoute_c::back();
        settle();
        const int mask = int(BarrageCmd_c::RangePreview);
        // Nothing is filtered out of the list, so the page must send the mask command twice, on
        // and then off, and no other overlay command.
        EXPECT_EQ(sent, (QList<QPair<int, bool>>{{mask, true}, {mask, false}})) << name.toStdString();
    }
    // The overlay is a local widget, so the manager must let go of it before it is destroyed.
    MyOverlayManager::setRoot(nullptr);
}

TEST_F(RouteTable, AutoPushOpensAboveThePageUnderTheNowPlayingScreen)
{
    SnvRoute_c::open(u"/"_s);
    SnvRoute_c::open(u"/songs"_s);
    SnvRoute_c::open(u"/musicWarp"_s);
    settle();
    ASSERT_EQ(SnvRoute_c::depth(), 3);
    // Called before the open it prepares. The stack goes from "/", "/songs", "/musicWarp" to "/",
    // "/songs", "/search": the depth is 3 again, but the now-playing page is gone and back leads
    // to "/songs".
    SnvRoute_c::removeWhenAutoPush(u"/search"_s);
    SnvRoute_c::open(u"/search"_s);
    settle();
    EXPECT_EQ(SnvRoute_c::depth(), 3);
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/search"_s);
    EXPECT_EQ(SnvRoute_c::openCount(u"/musicWarp"_s), 0);
    SnvRoute_c::back();
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/songs"_s);
    // An absent name is no error; an existing one is not stacked twice.
    SnvRoute_c::removeWhenAutoPush(u"/songs"_s);
    SnvRoute_c::open(u"/songs"_s);
    settle();
    EXPECT_EQ(SnvRoute_c::openCount(u"/songs"_s), 1);
    EXPECT_EQ(SnvRoute_c::depth(), 2);
}

// Needs no fixture, as the names are looked up without a navigator.
TEST(RouteNames, StartPageShowNames)
{
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/home/user"_s), u"功能主页"_s);
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/musicWarp"_s), u"播放页面"_s);
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/songs/local"_s), u"本地歌曲"_s);
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/"_s), u"歌单主页"_s);
    // An unknown route gets the same label as "/", so a stored start page that no longer exists
    // still has a name to show.
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/whatever"_s), u"歌单主页"_s);
}

} // namespace
