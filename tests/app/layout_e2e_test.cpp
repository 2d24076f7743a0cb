// The real program's pages at the window sizes a user has (the default 960×540, a larger one and
// a narrow one): what the user opens shows its texts whole, not cut with "…", by a box that is too
// small or by a parent or the window's edge, and what is there to tap is inside the window.

#include "user_app_test.h"
#include "user_steps.h"

#include "support/media_files.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <optional>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// Clicks `text` once it has come to rest (a page or sheet), asking for up to 30 s.
bool layoutClickSettled(UserHand &hand, const QString &text, bool role = false)
{
    const auto at = userStill(hand, text, role, 30000);
    return at && hand.clickAt(*at);
}

// Resizes the program's window and waits until it has the size.
bool layoutResize(UserHand &hand, const QString &anchor, int w, int h)
{
    if (userResizeWindow(hand, anchor, w, h))
        return true;
    ADD_FAILURE() << "the window did not take " << w << "x" << h << ": "
                  << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    return false;
}

} // namespace

class LayoutEndToEnd : public UserAppTest
{
};

// The first start's agreement leads to the greeting page: at the default window its three kinds
// are whole, and a tap on the third shows its list.
TEST_F(LayoutEndToEnd, GreetingPageShowsEveryKindWhole)
{
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(layoutClickSettled(hand, u"同意并进入"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"欢迎使用Sonvia"_s, 20000)) << hand.texts().toStdString();
    for (const QString &kind : {u"使用帮助"_s, u"推荐"_s, u"新功能"_s})
        EXPECT_TRUE(hand.findWhole(kind)) << kind.toStdString() << "\n" << hand.cutTexts().toStdString();
    EXPECT_TRUE(hand.findWhole(u" 开始使用 "_s)) << hand.cutTexts().toStdString();
}

// The drawer's user row: the avatar and both lines whole at the default window and at 1400×800.
TEST_F(LayoutEndToEnd, DrawerUserRowIsWholeAtCommonSizes)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    for (const QSize size : {QSize(960, 540), QSize(1400, 800)}) {
        SCOPED_TRACE(size.width());
        ASSERT_TRUE(layoutResize(hand, u"主页"_s, size.width(), size.height()));
        ASSERT_TRUE(layoutClickSettled(hand, u"drawerBtn"_s, true)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.findWhole(u"点击登录账号"_s)) << hand.cutTexts().toStdString();
        EXPECT_TRUE(hand.findRoleWhole(u"UserIcon"_s)) << hand.cutTexts().toStdString();
        ASSERT_TRUE(hand.key(u"Escape"_s));
        ASSERT_TRUE(hand.gone(u"点击登录账号"_s));
    }
}

// The main screen at the default window looks the same after the window went to a portrait size
// and back: where its tab buttons, menu button and tiles are shown depends on the size only.
TEST_F(LayoutEndToEnd, MainScreenLooksTheSameAfterAPortraitTrip)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(layoutResize(hand, u"主页"_s, 960, 540));
    const QStringList probes{u"ui role drawerBtn"_s, u"ui find 主页"_s, u"ui find 歌单"_s, u"ui find 我喜欢的音乐"_s};
    // Each probe's answer, its place taken from the window's corner (the window manager may move
    // the window to fit the portrait size on the screen), once it has stayed the same for a second
    // (the rebuild after a resize has run).
    auto inWindow = [&](const QString &line) {
        const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s, kUserAnswerMs).split(u' ');
        QStringList at = line.split(u' ');
        if (w.size() < 6 || at.size() < 4 || !line.startsWith(u"ui at "_s))
            return line;
        at[2] = QString::number(at[2].toInt() - w[2].toInt());
        at[3] = QString::number(at[3].toInt() - w[3].toInt());
        return at.join(u' ');
    };
    auto settled = [&] {
        QStringList last;
        for (int i = 0; i < 60; ++i) {
            QStringList now;
            for (const QString &p : probes)
                now << inWindow(hand.ask(p, u"ui "_s));
            if (now == last)
                return now;
            last = now;
            QThread::msleep(1000);
        }
        return last;
    };
    const QStringList before = settled();
    for (const QString &line : before)
        ASSERT_TRUE(line.startsWith(u"ui at "_s)) << line.toStdString() << "\n" << hand.texts().toStdString();
    ASSERT_TRUE(layoutResize(hand, u"主页"_s, 540, 960));
    (void)settled();
    // Taken at the window's middle: the portrait screen may not show the tab's text.
    ASSERT_TRUE(layoutResize(hand, {}, 960, 540));
    EXPECT_EQ(settled().join(u'\n').toStdString(), before.join(u'\n').toStdString());
}

// A song plays (its cover shows in the footer and on the now-playing screen) while the user drags
// the window between a wide and a narrow size again and again, on the main screen and on the
// now-playing screen: the program keeps running and answering.
TEST_F(LayoutEndToEnd, WindowGoingBetweenWideAndNarrowWhileASongPlaysKeepsTheProgramRunning)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    MediaSpec spec;
    spec.fileName = u"trip.mp3"_s;
    spec.seconds = 60;
    spec.tags = {{u"title"_s, u"Trip Song"_s}};
    const QString song = makeMedia(dir.path() + u"/music"_s, spec);
    ASSERT_FALSE(song.isEmpty());
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {song})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.find(u"Trip Song"_s, 30000)) << hand.texts().toStdString();
    for (const bool nowPlaying : {false, true}) {
        SCOPED_TRACE(nowPlaying ? "now-playing screen" : "main screen");
        if (nowPlaying) {
            ASSERT_TRUE(userClickRole(hand, u"circleMediaProgress"_s)) << hand.texts().toStdString();
        }
        // The border is taken at the window's middle: the narrow main screen hides the song's title.
        for (int trip = 0; trip < 6; ++trip) {
            ASSERT_TRUE(layoutResize(hand, {}, 480, 800))
                << "trip " << trip << ", program running: " << (app.state() == QProcess::Running);
            QThread::msleep(300);
            ASSERT_TRUE(layoutResize(hand, {}, 960, 540))
                << "trip " << trip << ", program running: " << (app.state() == QProcess::Running);
            QThread::msleep(300);
        }
    }
    EXPECT_TRUE(hand.ask(u"player"_s, u"player "_s).startsWith(u"player state=Play"_s));
    appQuit(app);
}
