// The device-code approval page: local code check, the look-up of the asking device, the
// confirmation view and the approval against the maker's server stub.

#include "account/login_page.h"
#include "account/user_store.h"
#include "account/zqcode_allow_login_page.h"
#include "account_pages_fixture.h"
#include "kit/buttons.h"
#include "kit/text_views.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Apart from the pattern check and the renders, the tests set the page's code and call its
// handlers directly, then read its values, the toasts and the stub's requests. The target value
// picks the view: empty means code input, set means confirmation. One store plays both devices,
// first asking for a code and later polling for the approval. pagesSettle runs between a change of
// target and a search for child widgets, so that the new view is in place.
class ZqcodeAllowPageTest : public AccountPagesTest
{
};

TEST_F(ZqcodeAllowPageTest, CodePattern)
{
    // Four characters are enough and three are too few. "ab-1" and the Chinese text also have
    // four, so they fail for their characters and not for their length.
    for (const auto &[text, ok] : QList<std::pair<QString, bool>>{
             {u"abc"_s, false}, {u"ab1D"_s, true}, {u"700013"_s, true}, {u"ab-1"_s, false}, {u"码码码码"_s, false}, {QString(), false}})
        EXPECT_EQ(UserStore::matches(ZqcodeAllowLoginPage::codePattern(), text), ok) << text.toStdString();
}

TEST_F(ZqcodeAllowPageTest, LooksUpConfirmsAndAllowsTheAskingDevice)
{
    signInAda();
    // The asking device's code.
    const std::optional<LoginZQCodeInfo_c> asked = runTask(store->get_zqcode());
    ASSERT_TRUE(asked);
    ZqcodeAllowLoginPage *page = openPage<ZqcodeAllowLoginPage>(u"/user/zqcode/allowLogin"_s);
    ASSERT_TRUE(page);

    // Three characters never reach the server.
    *page->code = u"abc"_s;
    // Signing in and asking for the code have already sent requests, so the count must start again
    // here.
    maker.http().clearRequests();
    runTask(page->onGetInfo());
    EXPECT_EQ(MyPopup::currentToastText(), u"密令格式不正确"_s);
    EXPECT_EQ(maker.http().requestCount(), 0);
    EXPECT_FALSE(page->target.value());

    // An unknown code has expired.
    *page->code = u"zzzz"_s;
    runTask(page->onGetInfo());
    EXPECT_TRUE(toasted(u"密令已过期"_s));
    EXPECT_FALSE(page->target.value());
    // busy may hold no value yet, which counts as idle.
    EXPECT_FALSE(page->busy->value().value_or(false));

    *page->code = asked->code;
    runTask(page->onGetInfo());
    ASSERT_TRUE(page->target.value()) << asked->code.toStdString() << " " << lastToast().toStdString() << " "
                                      << maker.http().requests().last().target.toStdString();
    EXPECT_EQ(page->target.value()->code, asked->code);
    pagesSettle();
    MyText *me = page->findChild<MyText *>(u"currentAccountText"_s);
    ASSERT_TRUE(me);
    EXPECT_EQ(me->text, u"•『UID』12\n•『用户名』ada"_s);
    MyText *device = page->findChild<MyText *>(u"targetDeviceText"_s);
    ASSERT_TRUE(device);
    // The asking device (this one) runs Linux: its system shows by the client download's name.
    EXPECT_TRUE(device->text.startsWith(u"•『密令』"_s + asked->code + u"\n•『Linux』"_s)) << device->text.toStdString();

    // Back to the input view with the code kept.
    page->reenterCode();
    pagesSettle();
    EXPECT_FALSE(page->target.value());
    EXPECT_EQ(*page->code, asked->code);
    ASSERT_TRUE(page->findChild<QWidget *>(u"zqcodeInput"_s));
    runTask(page->onGetInfo());
    ASSERT_TRUE(page->target.value());

    runTask(page->onAllowLogin());
    // A successful approval closes the page, so the page pointer is not used from here on and the
    // result is read through the store.
    EXPECT_TRUE(routeGone(u"/user/zqcode/allowLogin"_s));
    // The asking device now learns the refresh token with its sign.
    const auto info = runTask(store->get_zqcodeInfo(asked->code, false, asked->sign));
    ASSERT_TRUE(info.first);
    EXPECT_EQ(info.first->loginUid, 12);
    EXPECT_TRUE(info.first->loginReflushToken.has_value());
}

TEST_F(ZqcodeAllowPageTest, ARefusedApprovalKeepsTheConfirmationView)
{
    signInAda();
    const std::optional<LoginZQCodeInfo_c> asked = runTask(store->get_zqcode());
    ASSERT_TRUE(asked);
    ZqcodeAllowLoginPage *page = openPage<ZqcodeAllowLoginPage>(u"/user/zqcode/allowLogin"_s);
    ASSERT_TRUE(page);
    *page->code = asked->code;
    runTask(page->onGetInfo());
    ASSERT_TRUE(page->target.value());
    // Only the next approval call gets this answer. The look-up before it has succeeded, so the
    // failure hits the confirmation view.
    maker.answerNextWith(u"/api/user/login/sign/zqcode/allow_sign"_s, 4021);
    runTask(page->onAllowLogin());
    // Gives a page that wrongly closes the time to do so before the route is compared.
    pagesSettle(100);
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/zqcode/allowLogin"_s);
    EXPECT_TRUE(page->target.value());
    EXPECT_FALSE(page->busy->value().value_or(false));
}

TEST_F(ZqcodeAllowPageTest, RendersOfBothViews)
{
    signInAda();
    renderBoth(u"zqcode_allow_input"_s, [] { return new ZqcodeAllowLoginPage(); });
    renderBoth(u"zqcode_allow_confirm"_s, [] {
        auto *p = new ZqcodeAllowLoginPage();
        LoginZQCodeInfo_c t;
        t.code = u"700013"_s;
        t.system = u"windows"_s;
        t.name = u"书房的电脑"_s;
        // Setting the target directly brings up the confirmation view without a look-up, so the
        // stub need not know the code 700013.
        p->target.setValue(t);
        return p;
    });
}

} // namespace
