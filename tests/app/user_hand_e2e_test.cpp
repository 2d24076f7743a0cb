// The user's hand on the real program: a text the program shows is found on the program's own X
// server and a click there through the window system opens what a click opens.

#include "app_process.h"
#include "support/temp_dir.h"
#include "user_hand.h"
#include "user_steps.h"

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

// Text typed into a field arrives whole, in order, whatever its characters: ASCII, Chinese (each
// character bound to a keycode of its own) and Latin-1 letters, with a repeated character.
TEST(UserHandEndToEnd, TextTypedIntoAFieldArrivesWholeAndInOrder)
{
    UserDisplay display;
    if (!display.start())
        GTEST_SKIP() << "Xvfb cannot start";
    TempDataDir dir;
    appFirstRunDone(dir.path() + u"/home"_s);
    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userClick(hand, u"登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"密码登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"accountInput"_s)) << hand.texts().toStdString();
    const QString typed = u"ada 专辑与歌单é专x"_s;
    ASSERT_TRUE(hand.type(typed));
    EXPECT_TRUE(hand.find(typed)) << hand.texts().toStdString();
    appQuit(app);
}
