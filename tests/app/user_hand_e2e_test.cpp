// The user's hand on the real program: a text the program shows is found on the program's own X
// server and a click there through the window system opens what a click opens.

#include "app_process.h"
#include "support/temp_dir.h"
#include "user_hand.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

TEST(UserHandEndToEnd, AClickOnTheSignInTextOpensTheSignInPage)
{
    UserDisplay display;
    if (!display.start())
        GTEST_SKIP() << "Xvfb cannot start";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(hand.find(u"登录"_s, 20000)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"no such text shown anywhere"_s));
    EXPECT_EQ(hand.ask(u"route"_s, u"route "_s), u"route /"_s);
    ASSERT_TRUE(hand.click(u"登录"_s));
    QString route;
    for (int i = 0; i < 50 && (route.isEmpty() || route == u"route /"_s); ++i)
        route = hand.ask(u"route"_s, u"route "_s);
    EXPECT_TRUE(route.startsWith(u"route /user"_s) || route.contains(u"login"_s, Qt::CaseInsensitive)) << route.toStdString()
        << hand.texts().toStdString();
    appQuit(app);
}
