// The real program under a user's mouse: a click on a field's label or on the rule line under it
// gives the keys to that field, so what the user types next lands in it.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

struct LabelClickCase
{
    const char *name;
    const char16_t *clicked; // a text of the field that is not its text line
    const char16_t *typed;
};

class FieldLabelFocusEndToEnd : public UserAppTest, public ::testing::WithParamInterface<LabelClickCase>
{
};

TEST_P(FieldLabelFocusEndToEnd, TypingAfterAClickOnTheLabelLandsInTheField)
{
    const LabelClickCase &c = GetParam();
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    // The login page's e-mail form, from the drawer's user row.
    ASSERT_TRUE(userClickDrawerRow(hand, u"点击登录账号"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/user/login"_s), u"route /user/login"_s);
    ASSERT_TRUE(userStill(hand, u"邮箱验证码"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, QString::fromUtf16(c.clicked))) << hand.texts().toStdString();
    const QString focus = hand.ask(u"ui focus"_s, u"ui focus "_s, kUserAnswerMs);
    EXPECT_TRUE(focus.contains(u"Edit"_s)) << focus.toStdString();
    const QString typed = QString::fromUtf16(c.typed);
    ASSERT_TRUE(hand.type(typed));
    EXPECT_TRUE(hand.staysShown(typed)) << hand.texts().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Parts, FieldLabelFocusEndToEnd,
                         ::testing::Values(LabelClickCase{"Label", u"邮箱", u"me@example.com"},
                                           LabelClickCase{"RuleLine", u"邮箱格式不正确", u"you@example.com"},
                                           LabelClickCase{"CodeLabel", u"邮箱验证码", u"123456"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
