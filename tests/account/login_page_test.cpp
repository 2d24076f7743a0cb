// The sign-in page against the maker's server stub: its three forms, the local input checks before
// any request, the agreement check, the e-mail code countdown and the device-code loop.

#include "account/login_page.h"
#include "account/user_store.h"
#include "account_pages_fixture.h"
#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/inputs.h"
#include "kit/text_views.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Opens the real sign-in page through its route and drives it by field values, key presses and
// button handlers, then judges it by three things: the requests the stub server counted, the toast
// shown, and the store's sign-in state. Input that fails a local check must leave the request
// count at zero, while a successful sign-in must also close the route. Request and toast records
// are cleared just before a step whose effect is measured, since they otherwise run on from
// earlier steps. The device-code tests wait on the page's own polling, so they run in real time.
class LoginPageTest : public AccountPagesTest
{
protected:
    LoginPage *openLogin()
    {
        LoginPage *p = openPage<LoginPage>(u"/user/login"_s);
        EXPECT_NE(p, nullptr);
        return p;
    }
};

TEST_F(LoginPageTest, OpensOnTheEmailTabAndCancellingTheAgreementStopsSilently)
{
    LoginPage *page = openLogin();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->shownTab(), _LoginShowType::signByEmail);
    EXPECT_FALSE(page->isAgreed());
    *page->email = u"ada@example.org"_s;
    *page->emailCode = u"123456"_s;
    // Requests and toasts from opening the page are dropped here, so the zero counts below speak
    // only of the cancelled sign-up.
    maker.http().clearRequests();
    hooks.toasts.clear();

    bool done = false;
    // The page and the flag come in as parameters, not captures. Parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone at the end of
    // this statement although the coroutine is still waiting for the dialog.
    snvDetach([](LoginPage *p, bool *d) -> QCoro::Task<> {
        auto t = p->onSignUpDo();
        co_await std::move(t);
        *d = true;
    }(page, &done), "test");
    ASSERT_TRUE(pagesWaitUntil([] { return MyPopup::modalCount() > 0; }));
    MyPopup::closeTop(); // dismissed: neither confirmed nor agreed
    // A dismissed dialog must let the awaited sign-up finish; if it stayed suspended, this wait
    // would run out.
    ASSERT_TRUE(pagesWaitUntil([&] { return done; }));
    EXPECT_EQ(maker.http().requestCount(), 0);
    EXPECT_TRUE(hooks.toasts.isEmpty());
    EXPECT_EQ(MyPopup::currentToastText(), QString());
    EXPECT_FALSE(page->isAgreed());
}

TEST_F(LoginPageTest, ConfirmingTheAgreementGoesOnWithTheSignIn)
{
    LoginPage *page = openLogin();
    ASSERT_TRUE(page);
    page->showTab(_LoginShowType::signByPasswd);
    *page->account = u"ada"_s;
    *page->passwd = kAdaPasswd;
    // The sign-in runs detached because it stops at the agreement dialog, which the test itself
    // has to answer further down; waiting for it here would block for good.
    bool done = false;
    snvDetach([](LoginPage *p, bool *d) -> QCoro::Task<> {
        auto t = p->onSignInDo();
        co_await std::move(t);
        *d = true;
    }(page, &done), "test");
    ASSERT_TRUE(pagesWaitUntil([] { return MyPopup::modalCount() > 0; }));
    QWidget *alert = MyPopup::topModal();
    MyBtn *confirm = alert ? alert->findChild<MyBtn *>(u"alertConfirm"_s) : nullptr;
    ASSERT_TRUE(confirm && confirm->params().onTap);
    // The tap handler is called directly, with no mouse event, so the check above that it is set
    // is needed: calling an empty std::function throws.
    confirm->params().onTap();
    ASSERT_TRUE(pagesWaitUntil([&] { return done; }));
    EXPECT_TRUE(store->isLogin.value());
    EXPECT_TRUE(routeGone(u"/user/login"_s)) << "a sign-in closes the page";
}

// The account text decides how the password sign-in asks for the salt; bad texts never leave.
TEST_F(LoginPageTest, PasswordFormChecksAndKindOfAccountText)
{
    struct Case
    {
        QString account;
        QString passwd;
        QString saltKey; // the query key of the salt request; empty: no request
        QString toast;
    };
    const QString nameErr = SnvLangs::tip_sign_userNameError() + u",请输入格式正确的用户名或UID或邮箱"_s;
    const QString passErr = SnvLangs::tip_sign_passwdError() + u",限制8 ~ 20个字符,仅限数字、字母和. _"_s;
    // Ten digits are asked for as a uid; eleven fit neither a uid nor a name and are refused.
    // "ada2x" contains letters, so it goes out as a name, and a text with an address form as an
    // e-mail. "short7c" has seven characters, one below the limit, and "bad-pass-1" is long enough
    // but contains a hyphen.
    const QList<Case> cases{
        {u"1234567890"_s, kAdaPasswd, u"uid"_s, {}},
        {u"12345678901"_s, kAdaPasswd, {}, nameErr},
        {u"ada2x"_s, kAdaPasswd, u"name"_s, {}},
        {u"someone@example.org"_s, kAdaPasswd, u"email"_s, {}},
        {u"ada"_s, u"short7c"_s, {}, passErr},
        {u"ada"_s, u"bad-pass-1"_s, {}, passErr},
        {u"has space"_s, kAdaPasswd, {}, nameErr},
    };
    LoginPage *page = openLogin();
    ASSERT_TRUE(page);
    // With the agreement already given no dialog opens, so runTask below can run each sign-in to
    // its end without anyone confirming.
    page->agreement.setValue(true);
    page->showTab(_LoginShowType::signByPasswd);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.account.toStdString() + " / " + c.passwd.toStdString());
        maker.http().clearRequests();
        hooks.toasts.clear();
        *page->account = c.account;
        *page->passwd = c.passwd;
        runTask(page->onSignInTap());
        const QList<StubRequest> reqs = maker.http().requests();
        if (c.saltKey.isEmpty()) {
            EXPECT_TRUE(reqs.isEmpty());
            EXPECT_EQ(MyPopup::currentToastText(), c.toast);
        } else {
            // Only the first request matters here: it must be the salt request and carry the
            // account text under the expected key.
            ASSERT_FALSE(reqs.isEmpty());
            EXPECT_EQ(reqs.first().path, u"/api/user/login/passwd_solt"_s);
            EXPECT_EQ(reqs.first().query(c.saltKey), c.account);
        }
        // The flag has to fall after a refusal and after a failed sign-in alike, since a page that
        // still counts as signing in would ignore the next case.
        EXPECT_FALSE(page->isSigningIn());
    }
    EXPECT_FALSE(store->isLogin.value());
}

// Enter in a field of the password form signs in; a second Enter while that runs is ignored.
TEST_F(LoginPageTest, EnterKeySignsInOnceWhileASignInRuns)
{
    LoginPage *page = openLogin();
    ASSERT_TRUE(page);
    page->agreement.setValue(true);
    page->showTab(_LoginShowType::signByPasswd);
    pagesSettle();
    *page->account = u"ada"_s;
    *page->passwd = kAdaPasswd;
    auto *account = page->findChild<MyInput *>(u"accountInput"_s);
    auto *passwd = page->findChild<QWidget *>(u"passwdInput"_s);
    ASSERT_TRUE(account && passwd);
    QLineEdit *passwdLine = passwd->findChild<QLineEdit *>();
    ASSERT_TRUE(passwdLine);
    EXPECT_EQ(passwdLine->echoMode(), QLineEdit::Password) << "the password is masked";
    // Holding back the salt answer for 400 ms keeps the first sign-in pending while the second
    // Enter arrives. With an instant answer, the single requests counted below would say less
    // about the second key being ignored.
    maker.setDelay(u"/api/user/login/passwd_solt"_s, 400);
    maker.http().clearRequests();
    QTest::keyClick(account->base()->lineEdit(), Qt::Key_Return);
    // The flag must be up as soon as the key press has been handled, because the second Enter
    // follows without any wait.
    EXPECT_TRUE(page->isSigningIn());
    QTest::keyClick(passwdLine, Qt::Key_Return);
    ASSERT_TRUE(routeGone(u"/user/login"_s));
    EXPECT_EQ(maker.http().requestCount(u"/api/user/login/passwd_solt"_s), 1);
    EXPECT_EQ(maker.http().requestCount(u"/api/user/login/signin"_s), 1);
    EXPECT_TRUE(store->isLogin.value());
}

TEST_F(LoginPageTest, EmailCodeCountdownAndEmailSignIn)
{
    LoginPage *page = openLogin();
    ASSERT_TRUE(page);
    page->agreement.setValue(true);

    // A bad address asks nothing.
    runTask(LoginPage::cGetEmailCode(page->emailCodeState, u"ada@example"_s));
    EXPECT_EQ(MyPopup::currentToastText(), u"邮箱格式不正确"_s);
    // Nothing was cleared before this count, so it also shows that opening the page sends no
    // request by itself.
    EXPECT_EQ(maker.http().requestCount(), 0);

    // The server's wait is the countdown; the button comes back when it runs out.
    maker.setEmailCode(4321);
    // The limit of 2 in the answer becomes the countdown's start value, and it is short enough for
    // the test to sit through.
    maker.answerNextWith(u"/api/user//get/emailcode/not_check_exist"_s, 2000, QJsonObject{{u"limit"_s, 2}, {u"exist"_s, false}});
    runTask(LoginPage::cGetEmailCode(page->emailCodeState, u"wait@example.org"_s));
    EXPECT_FALSE(page->emailCodeState->isEnabled());
    EXPECT_EQ(page->emailCodeState->secondsLeft(), 2);
    pagesSettle();
    MyBtn *codeBtn = page->findChild<MyBtn *>(u"emailCodeBtn"_s);
    ASSERT_TRUE(codeBtn);
    // The button follows the state object: while the countdown runs it has no tap action at all.
    EXPECT_FALSE(codeBtn->hasAction());
    // While disabled a second request is not sent.
    const int before = maker.http().requestCount();
    runTask(LoginPage::cGetEmailCode(page->emailCodeState, u"wait@example.org"_s));
    EXPECT_EQ(maker.http().requestCount(), before);
    ASSERT_TRUE(pagesWaitUntil([&] { return page->emailCodeState->isEnabled(); }, 5000));
    EXPECT_EQ(page->emailCodeState->secondsLeft(), 0);

    // A refused request enables the button again at once.
    maker.answerNextWith(u"/api/user//get/emailcode/not_check_exist"_s, 4011);
    runTask(LoginPage::cGetEmailCode(page->emailCodeState, u"x@example.org"_s));
    EXPECT_TRUE(page->emailCodeState->isEnabled());

    // Five digits are refused locally; six sign in (a new address registers).
    runTask(store->load_notCheckEmailCode(u"new@example.org"_s)); // the server mails 4321
    *page->email = u"new@example.org"_s;
    *page->emailCode = u"43215"_s;
    maker.http().clearRequests();
    // The code has five digits, so the sign-up stops before any request although the address is
    // good.
    runTask(page->onSignUpDo());
    EXPECT_EQ(MyPopup::currentToastText(), u"邮箱验证码格式错误"_s);
    EXPECT_EQ(maker.http().requestCount(), 0);
    *page->email = u"new@example"_s;
    *page->emailCode = u"004321"_s;
    // Now the code has six digits and the address lacks its last part, so the toast names the
    // address instead.
    runTask(page->onSignUpDo());
    EXPECT_EQ(MyPopup::currentToastText(), u"邮箱格式错误"_s);
    *page->email = u"new@example.org"_s;
    runTask(page->onSignUpDo()); // "004321" is sent as 4321
    EXPECT_TRUE(store->isLogin.value());
    EXPECT_TRUE(routeGone(u"/user/login"_s));
}

TEST_F(LoginPageTest, DeviceCodeIsFetchedShownPolledAndSignsIn)
{
    signInAda(); // this device also plays the approving one
    LoginPage *page = openLogin();
    ASSERT_TRUE(page);
    // The box already reads as fetching while the e-mail tab is still the one shown.
    EXPECT_EQ(page->codeBoxText(), u"正在获取..."_s);
    page->showTab(_LoginShowType::signByCode);
    ASSERT_TRUE(pagesWaitUntil([&] { return page->currentCode.value().has_value(); }));
    const QString code = page->currentCode.value()->code;
    // Every character of the code, however long it is (the server's are six).
    ASSERT_GT(code.size(), 4);
    QStringList chars;
    for (const QChar ch : code)
        chars << QString(ch);
    // The characters are joined by single blanks, so a code such as 7A3K91 is shown as "7 A 3 K 9
    // 1".
    EXPECT_EQ(page->codeBoxText(), chars.join(u' '));
    EXPECT_TRUE(page->isPolling());
    // The stop slot is asked for on the class and not on the page, so the test can still ask after
    // the page has closed.
    EXPECT_TRUE(LoginPage::hasStopSlot());
    pagesSettle();
    MyText *box = page->findChild<MyText *>(u"codeBoxText"_s);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, page->codeBoxText());

    // Not allowed yet: polling goes on.
    ASSERT_TRUE(pagesWaitUntil([&] { return maker.http().requestCount(u"/api/user/login/sign/zqcode/get_info"_s) >= 2; }));
    EXPECT_TRUE(page->isPolling());

    // The approval goes through the store and the page is not told, so the page's own polling has
    // to find it, sign in and close the route.
    ASSERT_TRUE(runTask(store->allow_zqcode_login(code)));
    // ada was signed in before the page opened, so isLogin and uid 12 would hold even if the code
    // did nothing. The rise in renewals is what shows that the page signed in.
    const int renewals = maker.renewals();
    ASSERT_TRUE(routeGone(u"/user/login"_s));
    EXPECT_GT(maker.renewals(), renewals) << "signed in through a token renewal";
    EXPECT_TRUE(store->isLogin.value());
    EXPECT_EQ(store->user.value().uid, 12);
    EXPECT_FALSE(LoginPage::hasStopSlot());
}

TEST_F(LoginPageTest, DeviceCodeExpiresOnCode4021OrTheFifthEmptyAnswer)
{
    LoginPage *page = openLogin();
    ASSERT_TRUE(page);
    // The switch link fetches a code too.
    page->showTab(_LoginShowType::signByPasswd);
    pagesSettle();
    QWidget *link = page->findChild<QWidget *>(u"loginSwapLink"_s);
    ASSERT_TRUE(link);
    // static_cast checks nothing at run time, so the widget named loginSwapLink has to be a
    // MyGestureDetector.
    static_cast<MyGestureDetector *>(link)->onTap();
    EXPECT_EQ(page->shownTab(), _LoginShowType::signByCode);
    ASSERT_TRUE(pagesWaitUntil([&] { return page->isPolling(); }));
    // One answer with code 4021 ends the polling at once; it does not have to repeat as the empty
    // answers below do.
    maker.answerNextWith(u"/api/user/login/sign/zqcode/get_info"_s, 4021);
    ASSERT_TRUE(pagesWaitUntil([&] { return !page->isPolling(); }, 5000));
    EXPECT_EQ(page->codeBoxText(), u"密令已失效，请刷新"_s);

    // Five answers without a record in a row: the fourth keeps polling, the fifth expires.
    runTask(page->loadZQCode());
    ASSERT_TRUE(page->isPolling());
    // Five failures are queued, one for each poll, so the expiry comes from failures in a row and
    // not from a single bad answer.
    for (int i = 0; i < 5; ++i)
        maker.failNextWithStatus(u"/api/user/login/sign/zqcode/get_info"_s, 500);
    maker.http().clearRequests();
    ASSERT_TRUE(pagesWaitUntil([&] { return maker.http().requestCount(u"/api/user/login/sign/zqcode/get_info"_s) >= 4; }, 8000));
    pagesSettle(200);
    // The fifth poll may already have gone out during the 200 ms above. The state then says
    // nothing about the fourth answer, so it is checked only while the count is still exactly
    // four.
    if (maker.http().requestCount(u"/api/user/login/sign/zqcode/get_info"_s) == 4) {
        EXPECT_TRUE(page->isPolling()) << "the fourth empty answer keeps polling";
    }
    ASSERT_TRUE(pagesWaitUntil([&] { return !page->isPolling(); }, 5000));
    EXPECT_EQ(page->codeBoxText(), u"密令已失效，请刷新"_s);

    // A fetch that brings no code.
    maker.answerNextWith(u"/api/user/login/sign/zqcode/get"_s, 2000, QJsonObject{{u"code"_s, u""_s}});
    runTask(page->loadZQCode());
    // An empty code counts as a failed fetch: no poll starts, and the box shows the failure text
    // and not the expiry text.
    EXPECT_FALSE(page->isPolling());
    EXPECT_EQ(page->codeBoxText(), u"获取失败，请刷新"_s);
}

TEST_F(LoginPageTest, ClosingThePageStopsThePollAtOnce)
{
    LoginPage *page = openLogin();
    ASSERT_TRUE(page);
    page->showTab(_LoginShowType::signByCode);
    ASSERT_TRUE(pagesWaitUntil([&] { return page->isPolling(); }));
    SnvRoute_c::back();
    ASSERT_TRUE(routeGone(u"/user/login"_s));
    EXPECT_TRUE(pagesWaitUntil([] { return !LoginPage::hasStopSlot(); }, 3000)) << "the route's dispose step stops the code";
    // A request already on its way when the page closed gets time to be counted before the number
    // below is taken as the baseline.
    pagesSettle(300);
    const int polls = maker.http().requestCount(u"/api/user/login/sign/zqcode/get_info"_s);
    // A loop that was still alive would send further polls in these 2.5 seconds and raise the
    // count.
    pagesSettle(2500);
    EXPECT_EQ(maker.http().requestCount(u"/api/user/login/sign/zqcode/get_info"_s), polls);
}

TEST_F(LoginPageTest, RendersOfEveryTab)
{
    signInAda();
    for (const auto &[tab, name] : QList<std::pair<_LoginShowType, QString>>{{_LoginShowType::signByEmail, u"login_email"_s},
                                                                           {_LoginShowType::signByCode, u"login_code"_s},
                                                                           {_LoginShowType::signByPasswd, u"login_passwd"_s}}) {
        // The init-capture gives the lambda a plain copy of the structured binding, a name that
        // C++17 does not allow to be captured directly.
        renderBoth(name, [tab = tab]() -> QWidget * {
            auto *p = new LoginPage();
            p->showType.setValue(tab);
            // The code is put in by hand, so the picture shows the fixed "7 A 3 K 9 1" and does
            // not depend on a code handed out by the stub.
            if (tab == _LoginShowType::signByCode) {
                LoginZQCodeInfo_c c;
                c.code = u"7A3K91"_s;
                c.sign = u"s"_s;
                p->currentCode.setValue(c);
            }
            return p;
        });
    }
}

} // namespace
