// The real program's now-playing screen where space is short: in the minimum window (400×400,
// the wide layout) the more page stands in half of the window and shows every button, the
// volume bar and the seek-step arrows whole; the volume sheet shows each stepping row whole,
// its plus buttons included, and the app's plus raises the volume.

#include "support/media_files.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <functional>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using NowplayingFitEndToEnd = UserAppTest;

// Starts the program on a 30-second song and opens the now-playing screen from the footer.
bool openNowplaying(QProcess &app, const TempDataDir &dir, const UserDisplay &display, UserHand &hand)
{
    MediaSpec spec;
    spec.fileName = u"fit.flac"_s;
    spec.seconds = 180;
    const QString song = makeMedia(dir.path(), spec);
    if (song.isEmpty())
        return false;
    appFirstRunDone(dir.path() + u"/home"_s);
    if (!appStartOn(app, dir.path(), display, {song}))
        return false;
    return userStill(hand, u"circleMediaProgress"_s, true).has_value();
}

// Turns the wheel at `over` (on the more page) until `whole` answers true: the page scrolls
// down and then, past its end, back up.
bool wheelUntil(UserHand &hand, QPoint over, const std::function<bool()> &whole)
{
    for (int turn = 0; turn < 24; ++turn) {
        if (whole())
            return true;
        hand.wheel(over, turn < 12 ? 1 : -1);
    }
    return false;
}

// The player's position in milliseconds, or -1.
qint64 playerPos(UserHand &hand)
{
    static const QRegularExpression pos(u"pos=(\\d+)"_s);
    const auto m = pos.match(hand.ask(u"player"_s, u"player "_s));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

TEST_F(NowplayingFitEndToEnd, MorePageIsWholeInTheMinimumWindow)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    UserHand hand(app, display);
    ASSERT_TRUE(openNowplaying(app, dir, display, hand)) << app.readAllStandardError().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"circleMediaProgress"_s, 400, 400)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    // The wide layout of a square window has no page buttons: Control+Left turns to the more page.
    ASSERT_TRUE(hand.key(u"ctrl+Left"_s));
    const auto clock = userStill(hand, u"定时停止"_s);
    ASSERT_TRUE(clock) << hand.texts().toStdString();
    for (const QString &text : {u"定时停止"_s, u"屏幕常亮"_s, u"速度 1.00"_s, u"音调 1.00"_s, u"步长：5.0秒"_s})
        EXPECT_TRUE(wheelUntil(hand, *clock, [&] { return hand.findWhole(text, 400); })) << text.toStdString() << "; " << hand.ask(u"ui find "_s + text, u"ui "_s).toStdString()
                                                  << "; cut: " << hand.cutTexts().toStdString() << "\nshown: " << hand.texts().toStdString();
    for (const QString &role : {u"moreMute"_s, u"moreVolumeBar"_s, u"moreVolumeLabel"_s, u"moreShiftBack"_s, u"moreShiftForward"_s})
        EXPECT_TRUE(wheelUntil(hand, *clock, [&] { return hand.findRoleWhole(role, 400); })) << role.toStdString() << "; cut: " << hand.cutTexts().toStdString();

    // With the song's format block in view, the window shows no layout fault.
    EXPECT_TRUE(wheelUntil(hand, *clock, [&] { return hand.find(u"FLAC"_s, 400).has_value(); })) << hand.texts().toStdString();
    EXPECT_EQ(hand.ask(u"ui layout"_s, u"ui layout "_s).toStdString(), "ui layout 0");

    // The forward arrow, now in reach, moves the song on by the step.
    const qint64 before = playerPos(hand);
    ASSERT_GE(before, 0);
    ASSERT_TRUE(hand.clickRole(u"moreShiftForward"_s));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && playerPos(hand) < before + 4500)
        QThread::msleep(100);
    EXPECT_GE(playerPos(hand), before + 4500) << hand.ask(u"player"_s, u"player "_s).toStdString();

    // The step label opens its sheet.
    ASSERT_TRUE(hand.click(u"步长：5.0秒"_s));
    EXPECT_TRUE(hand.find(u"调整 前进/后退 步长"_s)) << hand.texts().toStdString();
}

TEST_F(NowplayingFitEndToEnd, VolumeSheetShowsEveryStepButtonAndItsPlusRaisesTheVolume)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg missing";
    UserHand hand(app, display);
    ASSERT_TRUE(openNowplaying(app, dir, display, hand)) << app.readAllStandardError().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"circleMediaProgress"_s, 1400, 800)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/musicWarp"_s), u"route /musicWarp"_s);
    ASSERT_TRUE(userClick(hand, u"更多"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"moreVolumeLabel"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"应用内音量"_s)) << hand.texts().toStdString();
    for (const QString &block : {u"volumeAppBlock"_s, u"volumeSystemBlock"_s})
        for (const QString &button : {u"subtract"_s, u"subtract_circle"_s, u"add_circle_d"_s, u"addtion"_s})
            EXPECT_TRUE(hand.findRoleWhole(block + u'/' + button, 3000)) << QString(block + u'/' + button).toStdString();
    for (const QString &text : {u"100%"_s, u"0%"_s})
        EXPECT_TRUE(hand.findWhole(text)) << text.toStdString() << "; cut: " << hand.cutTexts().toStdString();

    // The app's big plus: 100 % becomes 110 %.
    ASSERT_TRUE(hand.clickRole(u"volumeAppBlock/addtion"_s));
    EXPECT_TRUE(hand.findWhole(u"110%"_s)) << hand.texts().toStdString();
}

} // namespace
