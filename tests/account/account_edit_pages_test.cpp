// The four account edit pages against the maker's server stub: their local checks (toasts and no
// request), the successful changes and how the pages close.

#include "account/login_page.h"
#include "account/reset_user_name_page.h"
#include "account/user_bind_email_page.h"
#include "account/user_reset_passwd_page.h"
#include "account/user_retrieve_page.h"
#include "account/user_store.h"
#include "account_pages_fixture.h"
#include "kit/tap_area.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Adds nothing to the shared fixture and only gives these tests a suite name of their own. The
// server stub, the store and the page helpers are inherited.
class AccountEditPagesTest : public AccountPagesTest
{
};

TEST_F(AccountEditPagesTest, UserNameChecksThenChangesAndReloads)
{
    signInAda();
    ResetUserNamePage *page = openPage<ResetUserNamePage>(u"/user/reset/name"_s);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page->name, u"ada"_s);
    const QString formatToast = SnvLangs::tip_sign_userNameError() + u","_s + ResetUserNamePage::errorText();
    EXPECT_TRUE(ResetUserNamePage::errorText().endsWith(u"'\"`\\@"_s));
    // The first name is the current one and has its own message. The others share the format
    // toast: 21 letters, digits alone, a blank, and an at sign.
    const QList<std::pair<QString, QString>> cases{
        {u"ada"_s, u"新用户名不能和原来的相同"_s},
        {QString(21, u'a'), formatToast},
        {u"123456"_s, formatToast},
        {u"has blank"_s, formatToast},
        {u"at@sign"_s, formatToast},
    };
    for (const auto &[text, toast] : cases) {
        // Clearing in every round keeps the requests of the sign-in and of earlier rounds out of
        // the count below.
        maker.http().clearRequests();
        *page->name = text;
        // The Tap method is driven for the refusals, which must end before any request; the
        // accepted name goes through the Do method further down.
        runTask(page->resetUserNameTap());
        EXPECT_EQ(MyPopup::currentToastText(), toast) << text.toStdString();
        EXPECT_EQ(maker.http().requestCount(), 0) << text.toStdString();
    }
    *page->name = u"ada_lovelace"_s;
    // Taken just before the change, so that only the renewal it causes is counted.
    const int renewals = maker.renewals();
    runTask(page->resetUserNameDo());
    EXPECT_TRUE(routeGone(u"/user/reset/name"_s));
    EXPECT_EQ(maker.renewals(), renewals + 1) << "the token is renewed after the change";
    // The store must show the new name without a new sign-in by the test.
    EXPECT_EQ(store->user.value().name, u"ada_lovelace"_s);
}

TEST_F(AccountEditPagesTest, PasswordChangeChecksBothFieldsAndSignsInAgain)
{
    signInAda();
    UserResetPasswd *page = openPage<UserResetPasswd>(u"/user/resetPasswd"_s);
    ASSERT_TRUE(page);
    // Each case spoils one field and leaves the other valid, so the toast shows which check fired:
    // a short old password first, then a new one with hyphens.
    const QList<std::tuple<QString, QString, QString>> cases{
        {u"short"_s, u"new_pass_1"_s, u"输入的旧密码格式错误"_s},
        {kAdaPasswd, u"bad-pass-1"_s, u"输入的新密码格式错误"_s},
    };
    for (const auto &[oldP, newP, toast] : cases) {
        maker.http().clearRequests();
        *page->oldPasswd = oldP;
        *page->newPasswd = newP;
        runTask(page->resetPasswdTap());
        EXPECT_EQ(MyPopup::currentToastText(), toast);
        EXPECT_EQ(maker.http().requestCount(), 0);
    }
    // A wrong old password: the server's refusal keeps the page.
    *page->oldPasswd = u"wrong_pass_0"_s;
    *page->newPasswd = u"new_pass_1"_s;
    // This password is well formed but wrong, so only the server can refuse it. The short settling
    // time gives a page that closes by mistake the chance to do so before the route is read.
    runTask(page->resetPasswdDo());
    pagesSettle(100);
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/resetPasswd"_s);
    *page->oldPasswd = kAdaPasswd;
    // The same page is used again, which shows that a refusal leaves it working.
    runTask(page->resetPasswdDo());
    EXPECT_TRUE(toasted(u"密码修改成功"_s));
    EXPECT_TRUE(routeGone(u"/user/resetPasswd"_s));
    EXPECT_TRUE(store->isLogin.value());
}

TEST_F(AccountEditPagesTest, PasswordPageLinkReplacesItByTheRetrievalPage)
{
    signInAda();
    // The info page is opened first to lie under the password page. The last step goes back once
    // and must land on it, which would fail if the password page were still in between.
    SnvRoute_c::open(u"/user/info"_s);
    ASSERT_TRUE(pagesWaitUntil([] { return MyRoute_c::currentRoute() == u"/user/info"_s; }));
    UserResetPasswd *page = openPage<UserResetPasswd>(u"/user/resetPasswd"_s);
    ASSERT_TRUE(page);
    auto *link = page->findChild<MyGestureDetector *>(u"retrieveLink"_s);
    ASSERT_TRUE(link);
    link->onTap();
    ASSERT_TRUE(pagesWaitUntil([] { return MyRoute_c::currentRoute() == u"/user/retrieve"_s; }));
    // The old page may leave the stack a little after the route has changed, so its count is
    // waited for and not read at once.
    EXPECT_TRUE(pagesWaitUntil([] { return SnvRoute_c::openCount(u"/user/resetPasswd"_s) == 0; }, 3000));
    SnvRoute_c::back();
    ASSERT_TRUE(pagesWaitUntil([] { return MyRoute_c::currentRoute() == u"/user/info"_s; }));
}

TEST_F(AccountEditPagesTest, BindEmailChecksAndBinds)
{
    // Ada already has a bound address, so this test needs an account without one.
    maker.addAccount({.uid = 13, .name = u"grace"_s, .email = QString(), .password = u"hopper_1906"_s});
    ASSERT_TRUE(runTask(store->signIn(u"hopper_1906"_s, std::nullopt, u"grace"_s)));
    pagesSettle(200);
    UserBindEmail *page = openPage<UserBindEmail>(u"/user/bindEmail"_s);
    ASSERT_TRUE(page);
    // Cleared once for both taps: the zero count after the second proves that neither sent a
    // request.
    maker.http().clearRequests();
    *page->email = u"grace@example"_s;
    *page->code = u"123456"_s;
    runTask(page->onBindEmailTap());
    EXPECT_EQ(MyPopup::currentToastText(), u"邮箱格式错误"_s);
    *page->email = u"grace@example.org"_s;
    *page->code = u"12345"_s;
    runTask(page->onBindEmailTap());
    EXPECT_EQ(MyPopup::currentToastText(), u"验证码格式错误"_s);
    EXPECT_EQ(maker.http().requestCount(), 0);

    // An address another account holds gets no code; the button comes back.
    maker.setEmailCode(246810);
    // The address is taken by value, so it lives in the coroutine's own frame while the load is
    // awaited. The lambda captures nothing, so the coroutine does not depend on the closure
    // either.
    auto loader = [](QString a) -> QCoro::Task<std::optional<qint64>> {
        auto load = UserStore::to()->load_bindEmailCode(a);
        co_return co_await std::move(load);
    };
    // Ada's address belongs to another account, so no countdown may start and the button must be
    // usable again. The free address below is the contrast: the button is locked with 60 seconds
    // left.
    runTask(LoginPage::cGetEmailCode(page->codeState, u"ada@example.org"_s, loader));
    EXPECT_TRUE(page->codeState->isEnabled());
    runTask(LoginPage::cGetEmailCode(page->codeState, u"grace@example.org"_s, loader));
    EXPECT_FALSE(page->codeState->isEnabled());
    EXPECT_EQ(page->codeState->secondsLeft(), 60);
    *page->code = u"246810"_s;
    runTask(page->onBindEmailDo());
    EXPECT_TRUE(toasted(u"绑定成功"_s));
    EXPECT_TRUE(routeGone(u"/user/bindEmail"_s));
    // The stub's record proves that the server took the address. The store's copy is checked
    // separately and waited for, since it may be refreshed only after the page has closed.
    EXPECT_EQ(maker.record(13).value(u"email"_s).toString(), u"grace@example.org"_s);
    ASSERT_TRUE(pagesWaitUntil([this] { return store->user.value().email == u"grace@example.org"_s; }));
}

TEST_F(AccountEditPagesTest, RetrievalStartsWithTheBoundAddressAndSignsIn)
{
    signInAda();
    {
        // While signed in, the page starts with the account's address. The block ends the life of
        // this pointer together with its page, and a second page is opened below.
        UserRetrieve *page = openPage<UserRetrieve>(u"/user/retrieve"_s);
        ASSERT_TRUE(page);
        EXPECT_EQ(*page->email, u"ada@example.org"_s);
        SnvRoute_c::back();
        ASSERT_TRUE(routeGone(u"/user/retrieve"_s));
    }
    // The sign-out work is awaited before the page opens again, so the empty address seen there
    // belongs to a finished sign-out.
    store->signOut();
    runTask(store->waitSignOutRows());
    UserRetrieve *page = openPage<UserRetrieve>(u"/user/retrieve"_s);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page->email, QString());
    *page->email = u"ada@example.org"_s;
    *page->newPasswd = u"new_pass_2"_s;
    // One code is too short and the other has the right length but letters. The password is valid
    // in both, so the toast can only come from the code.
    const QList<std::pair<QString, QString>> cases{{u"12345"_s, u"邮箱验证码格式错误"_s}, {u"abcdef"_s, u"邮箱验证码格式错误"_s}};
    for (const auto &[code, toast] : cases) {
        maker.http().clearRequests();
        *page->code = code;
        runTask(page->setPasswdTap());
        EXPECT_EQ(MyPopup::currentToastText(), toast);
        EXPECT_EQ(maker.http().requestCount(), 0);
    }
    *page->code = u"111111"_s;
    *page->newPasswd = u"bad-pass"_s;
    // Now the code is well formed, which lets the check reach the password with its hyphen.
    runTask(page->setPasswdTap());
    EXPECT_EQ(MyPopup::currentToastText(), u"密码格式错误"_s);

    // The stub has to know the code before it is requested; the same digits are typed into the
    // page afterwards.
    maker.setEmailCode(135790);
    runTask(page->getRetrieveEmailCode());
    EXPECT_FALSE(page->codeState->isEnabled());
    *page->code = u"135790"_s;
    *page->newPasswd = u"new_pass_2"_s;
    runTask(page->setPasswdDo());
    EXPECT_TRUE(toasted(u"修改密码成功"_s));
    EXPECT_TRUE(routeGone(u"/user/retrieve"_s));
    // Signing in may finish after the page is gone, so it is waited for before the user is read.
    // The uid shows that the new session is Ada's.
    ASSERT_TRUE(pagesWaitUntil([this] { return store->isLogin.value(); }));
    EXPECT_EQ(store->user.value().uid, 12);
}

TEST_F(AccountEditPagesTest, RendersOfTheEditPages)
{
    signInAda();
    // Each page is handed over as a factory, so renderBoth creates the widget itself and no page
    // needs to be opened through a route.
    renderBoth(u"reset_name"_s, [] { return new ResetUserNamePage(); });
    renderBoth(u"reset_passwd"_s, [] { return new UserResetPasswd(); });
    renderBoth(u"bind_email"_s, [] { return new UserBindEmail(); });
    renderBoth(u"retrieve"_s, [] { return new UserRetrieve(); });
}

} // namespace
