// The message panel's tab (the sleep timer's remaining time) lies under popups: a bottom sheet
// opened while the timer runs covers the tab with its backdrop, and stays over it when the panel
// lays itself out again.

#include "user_app_test.h"
#include "user_steps.h"

#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using MsgPanelLayerEndToEnd = UserAppTest;

TEST_F(MsgPanelLayerEndToEnd, ABottomSheetCoversTheSleepTimersTab)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userClickDrawerRow(hand, u"定时停止"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"30分钟"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.gone(u"播放完整首歌再停止"_s, 15000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.findRole(u"msgPanel"_s, 15000)) << hand.ask(u"ui role msgPanel"_s, u"ui "_s).toStdString();

    // The sheet again (from the drawer): its backdrop lies over the tab, also once the window is
    // resized under it (the panel lays itself out again then).
    ASSERT_TRUE(userClickDrawerRow(hand, u"定时停止"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"播放完整首歌再停止"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.ask(u"ui role msgPanel"_s, u"ui "_s).contains(u"covered=1"_s));
    ASSERT_TRUE(userResizeWindow(hand, u"播放完整首歌再停止"_s, 1000, 700)) << hand.ask(u"ui window"_s, u"ui window"_s).toStdString();
    QThread::msleep(500);
    const QString place = hand.ask(u"ui role msgPanel"_s, u"ui "_s);
    EXPECT_TRUE(place.contains(u"covered=1"_s)) << place.toStdString();
}

} // namespace
