#include "kit/route.h"
#include "kit/rx_controller.h"
#include "shell/route_middlewares.h"
#include "shell/snv_route.h"

#include <QCoreApplication>
#include <QSet>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RouteTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SnvRoute_c::resetForTest();
        SnvRouteHooks_c::resetForTest();
        MuiscWarpMiddleware_c::resetForTest();
        MyRxCtrlManager_c::to().resetForTests();
        SnvRoute_c::initRouteList();
        nav = new MyNavigator_c(&host);
        SnvRoute_c::attach(nav);
    }
    void TearDown() override
    {
        SnvRoute_c::resetForTest();
        delete nav;
    }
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
    const auto &routes = SnvRoute_c::routes();
    EXPECT_EQ(routes.size(), 93);
    QSet<QString> names;
    for (const SnvRoutePage &p : routes) {
        EXPECT_FALSE(names.contains(p.name)) << p.name.toStdString();
        names.insert(p.name);
        EXPECT_TRUE(p.name.startsWith(u'/')) << p.name.toStdString();
        EXPECT_FALSE(p.pageClass.isEmpty());
        EXPECT_EQ(SnvRoute_c::find(p.name), &p);
        QWidget *w = SnvRoute_c::buildPage(p.name, {});
        ASSERT_NE(w, nullptr);
        delete w;
    }
    EXPECT_THROW(SnvRoute_c::initRouteList(), std::logic_error);
}

TEST_F(RouteTable, RoutesWithoutTheirPageOpenUnknownPage)
{
    QWidget *w = SnvRoute_c::buildPage(u"/setting/about"_s, {});
    EXPECT_EQ(w->objectName(), u"UnknownPage"_s);
    delete w;
    SnvRoute_c::registerPage(u"/setting/about"_s, [](const QVariant &) { return new QWidget(); });
    w = SnvRoute_c::buildPage(u"/setting/about"_s, {});
    EXPECT_NE(w->objectName(), u"UnknownPage"_s);
    delete w;
}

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
    SnvRoute_c::open(u"/no/such/page"_s);
    settle();
    EXPECT_EQ(SnvRoute_c::depth(), 1);
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/"_s);
}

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
    EXPECT_FALSE(m.redirectDelegate({u"sonvia://play?url=x"_s, {}}).has_value());
    EXPECT_TRUE(m.redirectDelegate({u"/"_s, {}}).has_value());
}

TEST_F(RouteTable, UserInfoRedirectsToLoginWhenSignedOut)
{
    SnvRoute_c::open(u"/"_s);
    settle();
    SnvRoute_c::open(u"/user/info"_s);
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/login"_s);
    SnvRoute_c::back();
    settle();
    SnvRouteHooks_c::isLogin = [] { return true; };
    SnvRoute_c::open(u"/user/info"_s);
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/info"_s);
}

TEST_F(RouteTable, MiddlewareHooksRunAroundThePage)
{
    SnvRoute_c::open(u"/"_s);
    settle();
    QStringList seen;
    SnvRouteHooks_c::showSimpleLyric = [&seen](bool on) { seen << (on ? u"lyric on"_s : u"lyric off"_s); };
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
    EXPECT_EQ(seen, (QStringList{u"lyric off"_s, u"lyric on"_s}));
}

TEST_F(RouteTable, TransitionDefaultsAreSetOnce)
{
    SnvRoutePage::setDefTransition(SnvRouteTransition_e::NoTransition);
    SnvRoutePage::setDefTransitionDuration(std::chrono::milliseconds(0));
    EXPECT_THROW(SnvRoutePage::setDefTransition(std::nullopt), std::logic_error);
    EXPECT_EQ(SnvRoute_c::find(u"/setting"_s)->effectiveTransition(), SnvRouteTransition_e::NoTransition);
    EXPECT_EQ(SnvRoute_c::find(u"/musicWarp"_s)->effectiveTransition(), SnvRouteTransition_e::DownToUp);
    EXPECT_EQ(SnvRoute_c::find(u"/musicWarp"_s)->effectiveDuration(), std::chrono::milliseconds(300));
}

TEST(RouteNames, StartPageShowNames)
{
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/home/user"_s), u"功能主页"_s);
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/musicWarp"_s), u"播放页面"_s);
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/songs/local"_s), u"本地歌曲"_s);
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/"_s), u"歌单主页"_s);
    EXPECT_EQ(SnvRouteNames_e::getShowName(u"/whatever"_s), u"歌单主页"_s);
}

} // namespace
