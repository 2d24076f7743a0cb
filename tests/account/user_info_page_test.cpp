// The account page: greeting, the account card's parts, the route guard, the avatar save and the
// sign-out dialog, against the maker's server stub.

#include "account/login_page.h"
#include "account/user_info_page.h"
#include "account/user_store.h"
#include "account_pages_fixture.h"
#include "core/detached_task.h"
#include "kit/buttons.h"
#include "kit/progress/progress_bar.h"
#include "kit/text_views.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Wraps the alert in a task without a result, as the render only needs the dialog on screen and
// not the answer.
QCoro::Task<> infoShowSignOutAlert()
{
    auto alert = MyPopup::showAlert(SnvLangs::alert_signOut());
    co_await std::move(alert);
}

class UserInfoPageTest : public AccountPagesTest
{
protected:
    UserInfoPage *openInfo()
    {
        // EXPECT is used because ASSERT cannot appear in a function that returns a value; callers
        // check the pointer themselves before using it.
        UserInfoPage *p = openPage<UserInfoPage>(u"/user/info"_s);
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Finds a part of the page by type and object name, with MyText as the usual type. It gives
    // null when there is no such part, and the tests use that to check that a part is absent.
    template<typename T = MyText>
    T *child(QWidget *page, const QString &name)
    {
        return page->findChild<T *>(name);
    }
};

TEST(UserInfoGreeting, BranchAndGreetingOfTheHour)
{
    // The two halves change at different hours. The branch covers two hours and starts at an odd
    // one, so 23 and 0 share 子时, and 11 and 12 share 午时. The greeting changes at 5, 12, 14, 18 and
    // 22, so hours 11 and 12 have the same branch but different greetings.
    const QList<std::pair<int, QString>> cases{
        {0, u"子时 • 晚安"_s},   {1, u"丑时 • 晚安"_s},   {4, u"寅时 • 晚安"_s},   {5, u"卯时 • 早上好"_s},
        {11, u"午时 • 早上好"_s}, {12, u"午时 • 中午好"_s}, {13, u"未时 • 中午好"_s}, {14, u"未时 • 下午好"_s},
        {17, u"酉时 • 下午好"_s}, {18, u"酉时 • 日暮"_s},   {20, u"戌时 • 晚上好"_s}, {21, u"亥时 • 晚上好"_s},
        {22, u"亥时 • 晚安"_s},   {23, u"子时 • 晚安"_s},
    };
    for (const auto &[h, title] : cases)
        EXPECT_EQ(UserInfoPage::greetingTitle(h), title) << h;
}

TEST(UserInfoGreeting, ExperienceBarFraction)
{
    // Zero and negative experience both give an empty bar.
    EXPECT_EQ(UserInfoPage::expFraction(0, 3), 0.0);
    EXPECT_EQ(UserInfoPage::expFraction(-5, 3), 0.0);
    // Level 0 needs 77, so 77 points fill the bar and 1 point gives 1/77.
    EXPECT_DOUBLE_EQ(UserInfoPage::expFraction(77, 0), 1.0);
    EXPECT_DOUBLE_EQ(UserInfoPage::expFraction(1, 0), 1.0 / 77);
    // Level 9 is full at 77777, the same amount that level 7 needs.
    EXPECT_DOUBLE_EQ(UserInfoPage::expFraction(77777, 9), 1.0);
    EXPECT_DOUBLE_EQ(UserInfoPage::expFraction(1000000, 7), 1.0) << "above the need: a full bar";
    EXPECT_EQ(UserStore::getLeveNeedExp(0), 77);
    EXPECT_EQ(UserStore::getLeveNeedExp(7), 77777);
}

TEST_F(UserInfoPageTest, SignedOutTheRouteShowsTheLoginPage)
{
    SnvRoute_c::open(u"/user/info"_s);
    // The guard's redirect ends on the login route, and the checks below make sure that no account
    // page was left in the stack.
    ASSERT_TRUE(pagesWaitUntil([] { return MyRoute_c::currentRoute() == u"/user/login"_s; }));
    EXPECT_TRUE(stack.findChildren<UserInfoPage *>().isEmpty());
    EXPECT_FALSE(stack.findChildren<LoginPage *>().isEmpty());
}

TEST_F(UserInfoPageTest, CardShowsTheRecordAndFollowsIt)
{
    // The record of uid 12 is changed before signInAda, so the sign-in already reads these values.
    maker.setRecordKey(12, u"sex"_s, 2);
    maker.setRecordKey(12, u"motto"_s, u"诗意的科学"_s);
    maker.setRecordKey(12, u"level"_s, 3);
    maker.setRecordKey(12, u"experience"_s, 0);
    maker.setRecordKey(12, u"has_tag_qq"_s, true);
    signInAda();
    UserInfoPage *page = openInfo();
    ASSERT_TRUE(page);
    ASSERT_TRUE(child(page, u"userInfoName"_s));
    EXPECT_EQ(child(page, u"userInfoName"_s)->text, u"ada"_s);
    ASSERT_TRUE(child(page, u"userInfoUid"_s));
    EXPECT_EQ(child(page, u"userInfoUid"_s)->text, u"UID: 12"_s);
    ASSERT_TRUE(child<MyTag>(page, u"userInfoSex"_s));
    EXPECT_EQ(child<MyTag>(page, u"userInfoSex"_s)->text, SnvLangs::sex_girl());
    EXPECT_EQ(child<MyTag>(page, u"userInfoLevel"_s)->text, u"LV 3"_s);
    EXPECT_EQ(child(page, u"userInfoExp"_s)->text, u"0 / "_s + QString::number(UserStore::getLeveNeedExp(3)));
    // The bar is empty for zero experience, while the text next to it still names the amount
    // needed for level 3.
    EXPECT_EQ(child<MyProgressBar>(page, u"userInfoExpBar"_s)->length(), 0.0);
    EXPECT_EQ(child(page, u"userInfoMotto"_s)->text, u"诗意的科学"_s);
    EXPECT_EQ(child(page, u"userInfoEmail"_s)->text, u"• 邮箱: ada@example.org"_s);
    EXPECT_FALSE(child<MyBtn>(page, u"bindEmailBtn"_s)) << "a bound address has no bind button";
    EXPECT_EQ(child(page, u"userInfoQQ"_s)->text, u"• QQ: 已绑定"_s);

    // No uid, no sex, no motto, no address: those parts go.
    UserDataEntity_c u = store->user.value();
    // Changes a copy of the record and hands it back through notify(), so the card has to follow
    // the store without a request to the server.
    u.uid = 0;
    u.sex = 0;
    u.motto.clear();
    u.email.clear();
    u.experience = 900000;
    store->user.notify(u, true);
    // The card may be rebuilt by the change, so each part is looked up again afterwards and no
    // earlier pointer is reused.
    pagesSettle();
    EXPECT_FALSE(child(page, u"userInfoUid"_s));
    EXPECT_FALSE(child<MyTag>(page, u"userInfoSex"_s));
    EXPECT_FALSE(child(page, u"userInfoMotto"_s));
    // The address line is the exception: it stays and says 未绑定, and the bind button appears with
    // it.
    EXPECT_EQ(child(page, u"userInfoEmail"_s)->text, u"• 邮箱: 未绑定"_s);
    EXPECT_TRUE(child<MyBtn>(page, u"bindEmailBtn"_s));
    // 900000 is more than level 3 needs, so the bar stops at full while the text shows the real
    // number.
    EXPECT_EQ(child<MyProgressBar>(page, u"userInfoExpBar"_s)->length(), 1.0);
    EXPECT_EQ(child(page, u"userInfoExp"_s)->text, u"900000 / "_s + QString::number(UserStore::getLeveNeedExp(3)));
}

TEST_F(UserInfoPageTest, RefreshAndAvatarSave)
{
    // Nobody signed in: the refresh fails with its toast.
    EXPECT_FALSE(runTask(UserInfoPage::onRefresh()));
    EXPECT_EQ(MyPopup::currentToastText(), SnvLangs::tip_user_needLogin());

    signInAda();
    // Drops the requests made by the sign-in, so the count of one belongs to the refresh.
    maker.http().clearRequests();
    // The refresh reports one result for all its parts, so it is false here although the user
    // information was requested.
    EXPECT_FALSE(runTask(UserInfoPage::onRefresh())) << "no playlist store: the favourites cannot load";
    EXPECT_EQ(maker.http().requestCount(u"/api/user/get/info"_s), 1);

    const MySrcImage_c icon(u"https://img.example.org/a.png"_s, MySrcType_e::UrlLink);
    UserInfoPage::onIconPicked(icon);
    // Checked without running the event loop in between, so the new picture must be in the store
    // before the server has answered.
    EXPECT_EQ(store->user.value().icon.toString(), icon.toString()) << "shown at once";
    ASSERT_TRUE(pagesWaitUntil([this] { return maker.http().requestCount(u"/api/user/set/info"_s) == 1; }));
    const StubRequest req = maker.http().requests().last();
    EXPECT_EQ(req.query(u"icon"_s), icon.toString());
}

TEST_F(UserInfoPageTest, SignOutDialogSignsOutAndClosesThePage)
{
    signInAda();
    // Gives the stack a page under the account page, so the test can see that signing out closes
    // only the account page and returns to this one.
    SnvRoute_c::open(u"/user/reset/name"_s); // some page below
    ASSERT_TRUE(pagesWaitUntil([] { return MyRoute_c::currentRoute() == u"/user/reset/name"_s; }));
    UserInfoPage *page = openInfo();
    ASSERT_TRUE(page);

    // Cancel: nothing happens.
    snvDetach(page->onSignOutTap(), "test");
    // onSignOutTap waits for the dialog's answer, so it is detached here; running it to its end
    // would keep the test from ever answering.
    ASSERT_TRUE(pagesWaitUntil([] { return MyPopup::modalCount() > 0; }));
    // Closing the dialog without pressing a button counts as cancel: the user stays signed in and
    // the page stays open.
    MyPopup::closeTop();
    pagesSettle(300);
    EXPECT_TRUE(store->isLogin.value());
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/info"_s);

    snvDetach(page->onSignOutTap(), "test");
    ASSERT_TRUE(pagesWaitUntil([] { return MyPopup::modalCount() > 0; }));
    MyBtn *confirm = MyPopup::topModal()->findChild<MyBtn *>(u"alertConfirm"_s);
    // Both the button and its handler have to exist, since the next line calls the handler
    // directly.
    ASSERT_TRUE(confirm && confirm->params().onTap);
    confirm->params().onTap();
    ASSERT_TRUE(routeGone(u"/user/info"_s));
    EXPECT_EQ(MyRoute_c::currentRoute(), u"/user/reset/name"_s);
    EXPECT_FALSE(store->isLogin.value());
    EXPECT_TRUE(toasted(SnvLangs::tip_signOut()));
    // The sign-out's remaining work is finished while the fixture's store and stub still exist.
    runTask(store->waitSignOutRows());
}

TEST_F(UserInfoPageTest, RendersOfTheAccountPage)
{
    maker.setRecordKey(12, u"sex"_s, 1);
    maker.setRecordKey(12, u"motto"_s, u"诗意的科学"_s);
    maker.setRecordKey(12, u"level"_s, 2);
    // Level 2 with 400 points makes the card show a level and some experience instead of the zero
    // values used elsewhere.
    maker.setRecordKey(12, u"experience"_s, 400);
    signInAda();
    renderBoth(u"user_info"_s, [] { return new UserInfoPage(); });
    renderPopupBoth(u"user_info_signout_alert"_s, [] {
        // Detached because the task ends only when the dialog closes, and the render needs it
        // open.
        snvDetach(infoShowSignOutAlert(), "render");
    });
}

} // namespace
