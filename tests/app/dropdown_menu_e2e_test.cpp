// The real program: a dropdown whose menu scrolls opens with its current entry in view.

#include "app_process.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

class DropdownMenuEndToEnd : public UserAppTest
{
};

// Whether `text` is shown whole and uncovered inside the open menu, asking until `ms` pass.
bool wholeInMenu(UserHand &hand, const QString &text, int ms)
{
    static const QRegularExpression at(u"^ui at (-?\\d+) (-?\\d+) covered=0 widget=\\S+ cut=0$"_s);
    QElapsedTimer t;
    t.start();
    do {
        const QRegularExpressionMatch m = at.match(hand.ask(u"ui find "_s + text, u"ui "_s));
        if (m.hasMatch() && userRoleRect(hand, u"dropdownMenu"_s).contains(QPoint(m.captured(1).toInt(), m.captured(2).toInt())))
            return true;
        QThread::msleep(150);
    } while (t.elapsed() < ms);
    return false;
}

TEST_F(DropdownMenuEndToEnd, AReopenedMenuShowsItsCurrentEntry)
{
    appFirstRunDone(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(userOpenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"音视频播放"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/setting/musicplay"_s), u"route /setting/musicplay"_s);
    ASSERT_TRUE(userReveal(hand, u"音画质选择"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"qualityDropdown"_s)) << hand.texts().toStdString();

    // The menu holds fewer entries than there are: the wheel brings the last one, 最低, into view.
    ASSERT_TRUE(wholeInMenu(hand, u"最高 (默认)"_s, 5000)) << hand.texts().toStdString();
    const QRect menu = userRoleRect(hand, u"dropdownMenu"_s);
    ASSERT_FALSE(menu.isEmpty());
    bool shown = wholeInMenu(hand, u"最低"_s, 500);
    EXPECT_FALSE(shown) << "the menu shows all its entries: nothing to scroll";
    for (int i = 0; i < 10 && !shown; ++i) {
        ASSERT_TRUE(hand.wheel(menu.center(), 1));
        shown = wholeInMenu(hand, u"最低"_s, 500);
    }
    ASSERT_TRUE(shown) << hand.texts().toStdString();
    // Clicked once the wheel's scroll has come to rest, where a user sees it.
    ASSERT_TRUE(userClick(hand, u"最低"_s, 5000)) << hand.texts().toStdString();
    for (int i = 0; i < 50 && !userRoleRect(hand, u"dropdownMenu"_s).isEmpty(); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(userRoleRect(hand, u"dropdownMenu"_s).isEmpty()) << "the menu stays open";

    // Opened again, the menu shows the chosen entry without a turn of the wheel.
    ASSERT_TRUE(userClickRole(hand, u"qualityDropdown"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(wholeInMenu(hand, u"最低"_s, 5000)) << "cut: " << hand.cutTexts().toStdString();
}

} // namespace
