// The real program: a sleep timer set from the side drawer puts its countdown into the message
// panel; tapping the panel's tab opens the timer sheet again, and cancelling the timer there takes
// the message away. With the sleep mode the song slows down at each minute and, once the timer
// ends, the speed from before comes back.

#include "app_process.h"
#include "mpris_steps.h"
#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QThread>

#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class SleepTimerMsgEndToEnd : public UserAppTest
{
};

// From the side drawer: a 30-minute timer, once its snack bar has gone (its message is in the
// panel then).
bool setHalfHourTimer(UserHand &hand)
{
    return userClickDrawerRow(hand, u"定时停止"_s) && userClick(hand, u"30分钟"_s) && hand.gone(u"30分钟"_s, 15000)
        && hand.gone(u"30分钟 后停止播放"_s, 20000);
}

TEST_F(SleepTimerMsgEndToEnd, TimerShowsInThePanelAndItsTabOpensTheSheet)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(setHalfHourTimer(hand)) << hand.texts().toStdString();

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
// The tab dragged by a point near its top is held there under the pointer (not centred on it),
// and dropped on the same edge it stays at the height it was held at.
TEST_F(SleepTimerMsgEndToEnd, TheDraggedTabIsHeldWhereItWasGrabbed)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(setHalfHourTimer(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"msgTab"_s, true)) << hand.texts().toStdString();
    const QRect handle = userRoleRect(hand, u"msgTab"_s);
    ASSERT_TRUE(handle.isValid());
    ASSERT_GT(handle.height(), 20);
    const QPoint grab(handle.center().x(), handle.top() + 5);
    const QPoint to = grab + QPoint(60, 150);
    QRect held;
    ASSERT_TRUE(hand.dragHolding(grab, to, [&] { held = userRoleRect(hand, u"msgTab"_s); }));
    EXPECT_EQ(held.top(), to.y() - 5) << "held at " << held.x() << "," << held.y() << " " << held.width() << "x" << held.height();
    ASSERT_TRUE(hand.moveTo(to + QPoint(300, 0)));
    const QString dropped = userAskUntil(hand, u"ui rect msgTab"_s, u"ui "_s, [&](const QString &line) {
        return line.split(u' ').value(3).toInt() == to.y() - 5;
    }, 5000, 200);
    EXPECT_EQ(dropped.split(u' ').value(3).toInt(), to.y() - 5) << dropped.toStdString();
}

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

// Whether the player's rate comes to `want` within `ms` and stays there for 2 s.
bool sleepTimerRateSettles(const QString &player, double want, int ms, double *last)
{
    QElapsedTimer t;
    t.start();
    QElapsedTimer held;
    bool holding = false;
    while (t.elapsed() < ms) {
        *last = mprisPlayerProperty(player, u"Rate"_s).toDouble();
        if (std::abs(*last - want) > 0.001)
            holding = false;
        else if (!std::exchange(holding, true))
            held.start();
        if (holding && held.elapsed() >= 2000)
            return true;
        QThread::msleep(250);
    }
    return false;
}

TEST_F(SleepTimerMsgEndToEnd, SleepModeSlowsDownEachMinuteAndGivesTheSpeedBack)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs a session bus (dbus-run-session)";
    const QString song = makeMedia(dir.path(), MediaSpec{u"long.mp3"_s, 240.0, 440});
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    const QString player = mprisPlayerName(app.processId());
    ASSERT_FALSE(player.isEmpty());
    UserHand hand(app, display);
    ASSERT_TRUE(userClickDrawerRow(hand, u"定时停止"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"睡眠模式"_s)) << hand.texts().toStdString();
    // Two minutes on the wheel, a row at a time.
    ASSERT_TRUE(userReveal(hand, u"00 分"_s)) << hand.texts().toStdString();
    for (const auto &[from, next] : {std::pair{u"00 分"_s, u"01"_s}, std::pair{u"01 分"_s, u"02"_s}}) {
        const auto minutes = userStill(hand, from);
        const auto below = hand.find(next);
        ASSERT_TRUE(minutes && below) << hand.texts().toStdString();
        ASSERT_TRUE(hand.clickAt(QPoint(minutes->x(), below->y())));
    }
    ASSERT_TRUE(hand.find(u"02 分"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"确 定"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"2分钟 后停止播放"_s)) << hand.texts().toStdString();

    double rate = 0;
    EXPECT_TRUE(sleepTimerRateSettles(player, 0.9, 10000, &rate)) << rate;
    // A minute on, half the time left: slower.
    EXPECT_TRUE(sleepTimerRateSettles(player, 0.85, 70000, &rate)) << rate;
    // At the end playback stops and the speed from before is back.
    EXPECT_TRUE(sleepTimerRateSettles(player, 1.0, 70000, &rate)) << rate;
    EXPECT_EQ(mprisPlayerProperty(player, u"PlaybackStatus"_s).toString(), u"Paused"_s);
}

} // namespace
