// The real program: the side drawer's "定时停止" opens the sleep-timer sheet. In the minimum window
// (400×400) its quick picks and switches stand over the time wheels (side by side, half of the
// narrow sheet squeezed the switch titles to a character a line and hid "30分钟" under the
// wheels); in the default window (960×540) they stay beside the wheels with "确 定" in view. A
// quick pick, or a minute on the wheels and "确 定", sets the timer.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using SleepTimerSheetEndToEnd = UserAppTest;

// Turns the wheel (`steps` a notch, negative: up) over the first shown text of the sheet's
// scrolling part (over the time wheels it would turn them) until `text` shows whole.
bool sleepSheetReveal(UserHand &hand, const QString &text, int steps)
{
    const QStringList over{u"停止时退出『Sonvia』"_s, u"睡眠模式"_s, u"播放完整首歌再停止"_s, u"30分钟"_s, u"1 小时"_s};
    for (int turn = 0; turn < 16; ++turn) {
        if (hand.findWhole(text, 400))
            return true;
        const auto at = hand.findAny(over, 2000);
        if (!at)
            return false;
        hand.wheel(*at, steps);
        QThread::msleep(300);
    }
    return hand.findWhole(text, 1000);
}

TEST_F(SleepTimerSheetEndToEnd, QuickPicksSwitchesAndConfirmAreWholeInSmallAndDefaultWindows)
{
    struct Case
    {
        QSize window;
        bool besideWheels;
    };
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    for (const Case &c : {Case{{400, 400}, false}, Case{{960, 540}, true}}) {
        SCOPED_TRACE(c.window.width());
        ASSERT_TRUE(userResizeWindow(hand, QString(), c.window.width(), c.window.height()))
            << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
        ASSERT_TRUE(userClickDrawerRow(hand, u"定时停止"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userStill(hand, u"30分钟"_s)) << hand.texts().toStdString();

        // Each whole once the sheet's scrolling part is turned to it (in the small window the part
        // over "确 定" scrolls).
        for (const QString &text : {u"1 小时"_s, u"30分钟"_s, u"播放完整首歌再停止"_s, u"睡眠模式"_s})
            EXPECT_TRUE(sleepSheetReveal(hand, text, 1)) << text.toStdString() << "; " << hand.ask(u"ui find "_s + text, u"ui "_s).toStdString()
                                                         << "; cut: " << hand.cutTexts().toStdString();
        // A switch title on one line: the next row follows one row below, not after a column of
        // characters running down beside its switch.
        const auto title = hand.find(u"播放完整首歌再停止"_s);
        const auto sleep = hand.find(u"睡眠模式"_s);
        ASSERT_TRUE(title && sleep) << hand.texts().toStdString();
        EXPECT_LT(sleep->y() - title->y(), 120) << "the first switch row is " << sleep->y() - title->y() << " px high";

        // "确 定" is in view without scrolling; the wheels beside the switches or under them.
        EXPECT_TRUE(hand.findWhole(u"确 定"_s)) << hand.cutTexts().toStdString();
        QString picked;
        if (!c.besideWheels) {
            // Stacked: the wheels are reached by turning the part over them, whole, and a minute
            // picked there is confirmed by "确 定" below.
            ASSERT_TRUE(sleepSheetReveal(hand, u"00 分"_s, 1)) << "the wheels under the switches: " << hand.texts().toStdString();
            const auto minutes = userStill(hand, u"00 分"_s);
            const auto below = hand.find(u"01"_s);
            ASSERT_TRUE(minutes && below) << hand.texts().toStdString();
            ASSERT_TRUE(hand.clickAt(QPoint(minutes->x(), below->y())));
            ASSERT_TRUE(hand.find(u"01 分"_s)) << hand.texts().toStdString();
            ASSERT_TRUE(hand.findWhole(u"确 定"_s)) << "still in view: " << hand.cutTexts().toStdString();
            ASSERT_TRUE(userClick(hand, u"确 定"_s)) << hand.texts().toStdString();
            picked = u"1分钟 后停止播放"_s;
        } else {
            const auto minutes = hand.find(u"00 分"_s);
            ASSERT_TRUE(minutes) << hand.texts().toStdString();
            EXPECT_GT(minutes->x(), title->x()) << "the wheels stand beside the switches";
            EXPECT_LT(minutes->y(), sleep->y() + 200) << "the wheels start beside the switches, not under them";
            ASSERT_TRUE(sleepSheetReveal(hand, u"30分钟"_s, -1)) << hand.cutTexts().toStdString();
            ASSERT_TRUE(userClick(hand, u"30分钟"_s)) << hand.texts().toStdString();
            picked = u"30分钟 后停止播放"_s;
        }
        EXPECT_TRUE(hand.gone(u"播放完整首歌再停止"_s)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.find(picked)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.gone(picked, 20000)) << hand.texts().toStdString();
    }
}

} // namespace
