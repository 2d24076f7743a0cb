// The real program: a sleep timer set from the side drawer puts its countdown into the message
// panel; tapping the panel's tab opens the timer sheet again, and cancelling the timer there takes
// the message away.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class SleepTimerMsgEndToEnd : public UserAppTest
{
};

TEST_F(SleepTimerMsgEndToEnd, TimerShowsInThePanelAndItsTabOpensTheSheet)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userClickDrawerRow(hand, u"定时停止"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"30分钟"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"30分钟"_s, 15000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"30分钟 后停止播放"_s, 20000)) << "the snack bar stays: " << hand.texts().toStdString();

    // The tab: one message, so a tap runs its action.
    ASSERT_TRUE(userClickRole(hand, u"msgTab"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"已有定时: "_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u" 取消 "_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.gone(u"已有定时: "_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.key(u"Escape"_s));
    QThread::msleep(1500);
    EXPECT_FALSE(hand.findRole(u"msgTab"_s, 2000)) << hand.texts().toStdString();
}

// The sheet's time picker turns hours and minutes only; a minute picked on it sets the timer.
TEST_F(SleepTimerMsgEndToEnd, TheTimePickerPicksHoursAndMinutes)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userClickDrawerRow(hand, u"定时停止"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"00 分"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"00 时"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.find(u"00 秒"_s, 500)) << hand.texts().toStdString();
    EXPECT_FALSE(hand.find(u"秒"_s, 500)) << hand.texts().toStdString();
    // A click on the row under the minutes turns them one on.
    const auto minutes = userStill(hand, u"00 分"_s);
    ASSERT_TRUE(minutes);
    const auto below = hand.find(u"01"_s);
    ASSERT_TRUE(below) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickAt(QPoint(minutes->x(), below->y())));
    ASSERT_TRUE(hand.find(u"01 分"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确 定"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"1分钟 后停止播放"_s)) << hand.texts().toStdString();
}

} // namespace
