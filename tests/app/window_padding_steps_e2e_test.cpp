// The real program: taps on a step button of the window size page, faster than the page rebuilds,
// each count; in a narrow window the three buttons of a step stay on one line.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QSize>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class WindowPaddingStepsEndToEnd : public UserAppTest
{
};

TEST_F(WindowPaddingStepsEndToEnd, QuickTapsOnPlusEachAddOneStep)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"屏幕缩放与边距调整"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"屏幕缩放与边距调整"_s));
    ASSERT_EQ(userRoute(hand, u"/setting/ui/windowPadding"_s), u"route /setting/ui/windowPadding"_s);
    ASSERT_TRUE(userStill(hand, u"stepPlus"_s, true)) << hand.texts().toStdString();
    // Quick taps at one place: each moves the page by a few pixels only.
    const auto plus = hand.findRole(u"stepPlus"_s, 5000);
    ASSERT_TRUE(plus) << hand.texts().toStdString();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(hand.clickAt(*plus));
    EXPECT_TRUE(hand.find(u"4 %"_s, 10000)) << hand.texts().toStdString();
    QThread::msleep(1500);
    EXPECT_TRUE(hand.find(u"4 %"_s, 2000)) << hand.texts().toStdString();
}

// The step values the page shows now ("0 %", "100 %", ...), sorted.
QStringList shownValues(UserHand &hand)
{
    QStringList out;
    QString all = hand.texts();
    all.remove(u"ui texts "_s);
    for (const QString &t : all.split(u" | "_s))
        if (t.endsWith(u" %"_s))
            out << t;
    out.sort();
    return out;
}

// In a narrow window (portrait, and the smallest the window gets) the step buttons are inside the
// window and a tap on + adds a step.
TEST_F(WindowPaddingStepsEndToEnd, PlusIsInReachInANarrowWindow)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"屏幕缩放与边距调整"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"屏幕缩放与边距调整"_s));
    ASSERT_EQ(userRoute(hand, u"/setting/ui/windowPadding"_s), u"route /setting/ui/windowPadding"_s);
    ASSERT_TRUE(userStill(hand, u"stepPlus"_s, true)) << hand.texts().toStdString();
    for (const QSize size : {QSize(480, 800), QSize(400, 400)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ASSERT_TRUE(userResizeWindow(hand, u"缩放"_s, size.width(), size.height()));
        ASSERT_TRUE(userStill(hand, u"屏幕缩放与边距调整"_s)) << hand.texts().toStdString();
        // The wheel brings a + into view (in the smallest window the warning fills it): one
        // shown whole, not cut by the window's side.
        const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
        ASSERT_GE(w.size(), 6);
        const QPoint middle(w[2].toInt() + w[4].toInt() / 2, w[3].toInt() + w[5].toInt() / 2);
        bool whole = hand.findRoleWhole(u"stepPlus"_s, 1000);
        for (int i = 0; i < 20 && !whole; ++i) {
            hand.wheel(middle, 1);
            whole = hand.findRoleWhole(u"stepPlus"_s, 400);
        }
        EXPECT_TRUE(whole) << "cut: " << hand.cutTexts().toStdString();
        const QStringList before = shownValues(hand);
        const auto plus = userStill(hand, u"stepPlus"_s, true);
        ASSERT_TRUE(plus) << hand.texts().toStdString();
        ASSERT_TRUE(hand.clickAt(*plus));
        // One of the values goes up by a step.
        QStringList after = before;
        for (int i = 0; i < 50 && after == before; ++i) {
            QThread::msleep(200);
            after = shownValues(hand);
        }
        EXPECT_NE(after, before) << before.join(u", "_s).toStdString();
    }
}

// 400 pixels wide, the card holds the three buttons of a step side by side: the room their
// shadows would take is not needed for them to fit.
TEST_F(WindowPaddingStepsEndToEnd, AStepsButtonsShareOneLineInANarrowWindow)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"屏幕缩放与边距调整"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"屏幕缩放与边距调整"_s));
    ASSERT_EQ(userRoute(hand, u"/setting/ui/windowPadding"_s), u"route /setting/ui/windowPadding"_s);
    for (const QSize size : {QSize(400, 600), QSize(400, 400)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ASSERT_TRUE(userResizeWindow(hand, u"缩放"_s, size.width(), size.height()));
        ASSERT_TRUE(userStill(hand, u"屏幕缩放与边距调整"_s)) << hand.texts().toStdString();
        // The wheel brings a step's buttons into view (the warning comes first).
        const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
        ASSERT_GE(w.size(), 6);
        const QPoint middle(w[2].toInt() + w[4].toInt() / 2, w[3].toInt() + w[5].toInt() / 2);
        bool shown = hand.findRoleWhole(u"stepMinus"_s, 1000);
        for (int i = 0; i < 20 && !shown; ++i) {
            hand.wheel(middle, 1);
            shown = hand.findRoleWhole(u"stepMinus"_s, 400);
        }
        ASSERT_TRUE(shown) << hand.texts().toStdString();
        ASSERT_TRUE(userStill(hand, u"stepMinus"_s, true)) << hand.texts().toStdString();
        const QRect minus = userRoleRect(hand, u"stepMinus"_s);
        const QRect plus = userRoleRect(hand, u"stepPlus"_s);
        ASSERT_FALSE(minus.isEmpty());
        ASSERT_FALSE(plus.isEmpty());
        EXPECT_EQ(plus.center().y(), minus.center().y()) << "- at " << minus.y() << ", + at " << plus.y();
        EXPECT_GT(plus.left(), minus.right());
        // The value between them is whole too.
        EXPECT_TRUE(hand.findWhole(u"0 %"_s, 3000)) << "cut: " << hand.cutTexts().toStdString();
        const QString shot = u"%1/renders/app/window_padding_steps_%2x%3.png"_s.arg(QString::fromUtf8(SONVIA_BINARY_DIR))
                                 .arg(size.width()).arg(size.height());
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
    }
}

} // namespace
