// The real program with the clock plugin installed: the user opens the clock from the home and
// taps its face; the control row shows today's date whole ("12月25日  周五"), in the smallest, the
// default and a large window.

#include "drive_steps.h"
#include "installed_plugins.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "plugins/tavrel_clock_style.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class ClockDateEndToEnd : public UserAppTest, public ::testing::WithParamInterface<UserWindowCase>
{
};

TEST_P(ClockDateEndToEnd, TheRowShowsTheWholeDate)
{
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    appInstallPlugins(home, {{9, u"拟物时钟"_s}});
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.findRole(u"TabsPage"_s, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, QString(), GetParam().width, GetParam().height))
        << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(driveOpenFromHome(hand, u"拟物时钟"_s, u"/plugins/tavrelClock"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"TavrelClockFace"_s, true)) << hand.texts().toStdString();

    // A move of the pointer over the face shows the row for a few seconds.
    const QRect face = userRoleRect(hand, u"TavrelClockFace"_s);
    ASSERT_TRUE(hand.moveTo(face.center()) && hand.moveTo(face.center() + QPoint(8, 8)));
    const QString date = TavrelClockTime_c::dateLine(QDate::currentDate());
    EXPECT_TRUE(hand.findWhole(date, 2500)) << hand.texts().toStdString() << hand.cutTexts().toStdString();
    userLookRole(hand, u"TavrelClockFace"_s, u"clock_date_"_s + QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClockDateEndToEnd, userWindowCases(), UserCaseName());

} // namespace
