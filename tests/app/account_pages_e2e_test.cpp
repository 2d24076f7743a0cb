// The real program pointed at the maker's server stub, by mouse and keys: a visitor's drawer row
// opens the login page, its password form signs ada in and goes back, the account page shows her
// name, and its sign-out row, confirmed in its dialog, signs out and closes the page.

#include "account_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/maker_server_stub.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class AccountPagesEndToEnd : public UserAppTest
{
};

TEST_F(AccountPagesEndToEnd, LoginPageSignsInAccountPageShowsTheNameAndSignsOut)
{
    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
    accountServerHome(dir.path() + u"/home"_s, maker.prefix());
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The login page signs in by name and goes back to the main screen.
    ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.ask(u"user"_s, u"user "_s).startsWith(u"user login=1 uid=12 name=ada"_s));

    // The drawer's row now opens the account page, which names the user.
    ASSERT_TRUE(userClickDrawerRow(hand, u"UID: 12"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/user/info"_s), u"route /user/info"_s) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"ada"_s)) << hand.texts().toStdString();

    // Its sign-out row asks first; the dialog's confirm signs out and the page closes.
    ASSERT_TRUE(userReveal(hand, u"退出登录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"退出登录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(u"确定退出账号?"_s, 500)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"alertConfirm"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(userSignedIn(hand, false)) << hand.ask(u"user"_s, u"user "_s).toStdString();
    QString route = hand.ask(u"route"_s, u"route "_s, kUserAnswerMs);
    for (int i = 0; i < 50 && route == u"route /user/info"_s; ++i) {
        QThread::msleep(200);
        route = hand.ask(u"route"_s, u"route "_s, kUserAnswerMs);
    }
    EXPECT_NE(route, u"route /user/info"_s) << "sign-out closes the account page";
    EXPECT_TRUE(hand.staysGone(u"UID: 12"_s)) << hand.texts().toStdString();
}

} // namespace
