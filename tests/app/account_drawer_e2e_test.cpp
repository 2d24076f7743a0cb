// The real program against the maker's server stub, by mouse and keys: the side drawer's user
// row sends a visitor to the login page; after a password sign-in the same row opens the account
// page, whose device-code entry approves another device's sign-in and names that device's system.

#include "account_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/maker_server_stub.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class AccountDrawerEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped())
            return;
        maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
        accountServerHome(dir.path() + u"/home"_s, maker.prefix());
    }
    MakerServerStub maker;
};

TEST_F(AccountDrawerEndToEnd, TheUserRowSignsInThenOpensTheAccountPageThatApprovesADeviceCode)
{
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);

    // Signed out, the row invites to sign in and opens the login page.
    ASSERT_TRUE(userClickDrawerRow(hand, u"点击登录账号"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/user/login"_s), u"route /user/login"_s) << hand.texts().toStdString();
    ASSERT_TRUE(userSignInByPassword(hand, u"ada@example.org"_s, kAccountPassword)) << hand.texts().toStdString();

    // Signed in, the row names the user and opens the account page.
    ASSERT_TRUE(userClickDrawerRow(hand, u"UID: 12"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/user/info"_s), u"route /user/info"_s) << hand.texts().toStdString();

    // Another device, a Linux one, shows its code; this user approves it.
    const QString code = maker.addDeviceCode(u"linux"_s, u"书房电脑"_s);
    ASSERT_TRUE(userClick(hand, u"Sonvia密令登录"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/user/zqcode/allowLogin"_s), u"route /user/zqcode/allowLogin"_s);
    ASSERT_TRUE(userClickRole(hand, u"zqcodeInput"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(code));
    ASSERT_TRUE(userClickRole(hand, u"zqcodeConfirmBtn"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"即将登录设备:"_s, 20000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"•『Linux』书房电脑"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.shows(u"『』书房电脑"_s)) << hand.texts().toStdString();
}

} // namespace
