// Pushes from kit controls (a setting row, a Markdown link) run through the route table like
// every other push: middlewares, redirects and the duplicate rule apply.
#include "route_host.h"

#include "kit/markdown_view.h"
#include "kit/setting_rows.h"
#include "shell/shell_asks.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts every test with the root page open, so depth is 1 before the first push: 2 means one page
// was added, 1 means a push was refused.
class RouteEntryPoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nav = attachRouteTable(host);
        SnvRoute_c::open(u"/"_s);
        settle();
    }
    // Runs before the members are destroyed, so the navigator is deleted while its host still
    // exists.
    void TearDown() override { detachRouteTable(nav); }
    static void settle()
    {
        // Handling one event can queue another, so several rounds are run; the fixed count keeps
        // the wait bounded.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QStackedWidget host;
    MyNavigator_c *nav = nullptr;
};

TEST_F(RouteEntryPoints, SettingRowRunsTheMiddlewares)
{
    SnvProviderGuard_c<bool()> signedOut(ShellAsks::isLogin, [] { return false; });
    MySettingList list({MySettingListItemData_c::buildPageRoute(u"账号"_s, u"/user/info"_s)});
    list.resize(600, 200);
    list.show();
    QTest::mouseClick(list.row(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/login"_s);
    // Root plus login: the redirect leaves no /user/info page underneath.
    EXPECT_EQ(SnvRoute_c::depth(), 2);
}

TEST_F(RouteEntryPoints, SettingRowKeepsTheDuplicateRule)
{
    MySettingList list({MySettingListItemData_c::buildPageRoute(u"播放"_s, u"/musicWarp"_s)});
    list.resize(600, 200);
    list.show();
    QTest::mouseClick(list.row(0), Qt::LeftButton);
    settle();
    // The first push has settled by now, so this click asks for the page already on top.
    QTest::mouseClick(list.row(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(SnvRoute_c::depth(), 2);
    EXPECT_EQ(SnvRoute_c::openCount(u"/musicWarp"_s), 1);
}

TEST_F(RouteEntryPoints, MarkdownLinksOpenOnlyTableRoutesThroughTheTable)
{
    SnvProviderGuard_c<bool()> signedOut(ShellAsks::isLogin, [] { return false; });
    // A page the navigator knows but the table does not: a link to it is refused.
    nav->setRoute(u"/extra"_s, [](const QVariant &) { return new QWidget; });
    EXPECT_TRUE(MyMarkdown::linkAction(u"/extra"_s).isEmpty());
    EXPECT_EQ(MyMarkdown::linkAction(u"/musicWarp"_s), u"route"_s);
    MyMarkdown md(u"[a](/musicWarp) [b](/user/info) [c](/extra)"_s);
    // Emitting the signal stands in for a click, so the link's place in the text does not matter.
    Q_EMIT md.anchorClicked(QUrl(u"/extra"_s));
    settle();
    EXPECT_EQ(SnvRoute_c::depth(), 1);
    Q_EMIT md.anchorClicked(QUrl(u"/musicWarp"_s));
    // Sent without settling in between, so the duplicate rule must also hold while the first push
    // may still be pending.
    Q_EMIT md.anchorClicked(QUrl(u"/musicWarp"_s));
    settle();
    EXPECT_EQ(SnvRoute_c::depth(), 2);
    EXPECT_EQ(SnvRoute_c::openCount(u"/musicWarp"_s), 1);
    Q_EMIT md.anchorClicked(QUrl(u"/user/info"_s));
    settle();
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/login"_s);
}

} // namespace
