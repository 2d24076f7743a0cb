// The main screen as laid out in the real program on a private X server, read through "ui layout"
// (the layout faults of what is shown): the music tab's list switch inside its bar, and the mini
// player's cover inside its rings after the user makes the window larger; the title bar's window
// buttons sized for the window shown, from the start and after a trip to a portrait window; an open
// page's frame built again for the window it is shown in; the drawer's avatar inside its row after
// such a trip.

#include "app_process.h"
#include "user_app_test.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class MainScreenFitEndToEnd : public UserAppTest
{
protected:
    // The findings of the window as shown, once its width is `width`.
    QString layoutAt(UserHand &hand, int width)
    {
        QElapsedTimer t;
        t.start();
        QString window;
        while (t.elapsed() < 15000) {
            window = hand.ask(u"ui window"_s, u"ui window "_s);
            if (window.section(u' ', 4, 4).toInt() == width)
                break;
            QThread::msleep(200);
        }
        EXPECT_EQ(window.section(u' ', 4, 4).toInt(), width) << window.toStdString();
        QThread::msleep(800); // the pages take the new size and paint
        return hand.ask(u"ui layout"_s, u"ui layout "_s);
    }
    // The close button's height against its 100 design units in the window shown now (the
    // factor of a window W x H: min(W / 1080, max(H, 700) / 1920)), as "<height> for <units>".
    static QString closeButtonAgainstUnits(UserHand &hand)
    {
        const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
        const QStringList b = hand.ask(u"ui rect closeBtn"_s, u"ui rect "_s).split(u' ');
        if (w.size() < 6 || b.size() < 6)
            return u"none"_s;
        const double factor = std::min(w[4].toDouble() / 1080.0, std::max(w[5].toDouble(), 700.0) / 1920.0);
        return u"%1 for %2"_s.arg(b[5].toInt()).arg(std::lround(100 * factor));
    }
    static bool sizedForTheWindow(const QString &answer)
    {
        const QStringList p = answer.split(u" for "_s);
        return p.size() == 2 && std::abs(p[0].toInt() - p[1].toInt()) <= 1;
    }
};

TEST_F(MainScreenFitEndToEnd, TheWindowButtonsAreSizedForTheWindowShownAfterAPortraitTrip)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.find(u"歌单"_s)) << hand.texts().toStdString();
    layoutAt(hand, 960);
    const QString start = closeButtonAgainstUnits(hand);
    EXPECT_TRUE(sizedForTheWindow(start)) << start.toStdString();

    ASSERT_TRUE(userResizeWindow(hand, u"歌单"_s, 540, 960));
    layoutAt(hand, 540);
    const QString portrait = closeButtonAgainstUnits(hand);
    EXPECT_TRUE(sizedForTheWindow(portrait)) << portrait.toStdString();

    ASSERT_TRUE(userResizeWindow(hand, u"歌单"_s, 960, 540));
    layoutAt(hand, 960);
    const QString back = closeButtonAgainstUnits(hand);
    EXPECT_TRUE(sizedForTheWindow(back)) << back.toStdString();
    EXPECT_EQ(back, start);
}

TEST_F(MainScreenFitEndToEnd, MainScreenPartsStayInsideTheirBoxesWhenTheWindowGrows)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const auto tab = hand.find(u"歌单"_s);
    ASSERT_TRUE(tab) << hand.texts().toStdString();

    const QString start = layoutAt(hand, 960);
    EXPECT_FALSE(start.contains(u"musicTypeLine"_s)) << start.toStdString();
    EXPECT_FALSE(start.contains(u"AudioIcon"_s)) << start.toStdString();

    ASSERT_TRUE(hand.resizeWindowAt(*tab, 1400, 800));
    const QString grown = layoutAt(hand, 1400);
    EXPECT_FALSE(grown.contains(u"musicTypeLine"_s)) << grown.toStdString();
    EXPECT_FALSE(grown.contains(u"AudioIcon"_s)) << grown.toStdString();
}

// A page opened in a wide window, then shown in a narrow one: its header takes the narrow window's
// height and its footer the buttons of that width (only the next button under 1700 units; in the
// wide window the previous one too), and back again; the page's rows stay.
TEST_F(MainScreenFitEndToEnd, AnOpenPagesFrameFollowsTheWindowItIsShownIn)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"界面"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/ui"_s), u"route /setting/ui"_s);
    ASSERT_TRUE(userStill(hand, u"语言 • Lang"_s)) << hand.texts().toStdString();
    // The header's height against its 130 units, and whether the footer shows its previous button.
    auto frameLooks = [&hand](bool prevWanted) {
        QString last;
        for (int i = 0; i < 50; ++i) {
            const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
            const QStringList h = hand.ask(u"ui rect pageSimpleHeader"_s, u"ui "_s).split(u' ');
            const bool prev = hand.ask(u"ui rect footerPrev"_s, u"ui "_s).startsWith(u"ui rect"_s);
            if (w.size() >= 6 && h.size() >= 6) {
                const double factor = std::min(w[4].toDouble() / 1080.0, std::max(w[5].toDouble(), 700.0) / 1920.0);
                last = u"header %1 for %2, previous button %3"_s.arg(h[5]).arg(std::lround(130 * factor)).arg(prev);
                if (std::abs(h[5].toInt() - std::lround(130 * factor)) <= 1 && prev == prevWanted)
                    return QString();
            }
            QThread::msleep(100);
        }
        return last;
    };
    EXPECT_EQ(frameLooks(true).toStdString(), "");

    ASSERT_TRUE(userResizeWindow(hand, u"语言 • Lang"_s, 540, 800));
    EXPECT_EQ(frameLooks(false).toStdString(), "");
    EXPECT_TRUE(userStill(hand, u"语言 • Lang"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.findRole(u"footerNext"_s));

    ASSERT_TRUE(userResizeWindow(hand, u"语言 • Lang"_s, 960, 540));
    EXPECT_EQ(frameLooks(true).toStdString(), "");
    EXPECT_TRUE(userStill(hand, u"语言 • Lang"_s)) << hand.texts().toStdString();
    // The back button of the page built again still closes it.
    ASSERT_TRUE(userClickRole(hand, u"backArea"_s)) << hand.texts().toStdString();
    EXPECT_EQ(userRoute(hand, u"/setting"_s), u"route /setting"_s);
}

// The drawer's avatar is 180 units square in the window it is shown in, after the window went
// portrait and back, and stays inside its box.
TEST_F(MainScreenFitEndToEnd, TheDrawersAvatarFollowsTheWindowAfterAPortraitTrip)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(hand.find(u"歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userResizeWindow(hand, u"歌单"_s, 540, 800));
    layoutAt(hand, 540);
    ASSERT_TRUE(userResizeWindow(hand, u"歌单"_s, 960, 540));
    layoutAt(hand, 960);
    ASSERT_TRUE(userClickRole(hand, u"drawerBtn"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userStill(hand, u"点击登录账号"_s)) << hand.texts().toStdString();
    const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s).split(u' ');
    const QStringList icon = hand.ask(u"ui rect MyUserIcon"_s, u"ui "_s).split(u' ');
    ASSERT_GE(w.size(), 6);
    ASSERT_GE(icon.size(), 6) << icon.join(u' ').toStdString();
    const double factor = std::min(w[4].toDouble() / 1080.0, std::max(w[5].toDouble(), 700.0) / 1920.0);
    EXPECT_LE(std::abs(icon[4].toInt() - std::lround(180 * factor)), 1) << icon.join(u' ').toStdString();
    const QString layout = hand.ask(u"ui layout"_s, u"ui layout "_s);
    EXPECT_FALSE(layout.contains(u"UserIcon"_s)) << layout.toStdString();
}

} // namespace
