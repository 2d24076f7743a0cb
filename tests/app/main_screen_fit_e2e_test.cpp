// The main screen as laid out in the real program on a private X server, read through "ui layout"
// (the layout faults of what is shown): the music tab's list switch inside its bar, and the mini
// player's cover inside its rings after the user makes the window larger.

#include "app_process.h"
#include "user_app_test.h"
#include "user_hand.h"

#include <QElapsedTimer>
#include <QThread>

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
};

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

} // namespace
