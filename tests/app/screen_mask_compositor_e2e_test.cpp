// The real program and the screen mask where a compositing manager is missing or goes away (a
// translucent full-screen window shows opaque without one): stored as on it is refused at start
// with a notice, and so is the user's switch on its page; once a compositor runs the switch shows
// it, and the switch clicked through the mask takes it down. A compositor that stops while the
// mask shows takes the mask with it, with a notice, and the screen shows the program again.

#include "app_process.h"
#include "installed_plugins.h"
#include "overlay_steps.h"
#include "user_app_test.h"

#include "data/db_managers.h"
#include "data/snv_database.h"

#include <QStandardPaths>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kMaskRefused = u"未检测到窗口合成器"_s;
const QString kMaskLost = u"窗口合成器已停止"_s;

// The screen-mask plugin installed and the mask stored as `enable`, black at half opacity.
void maskCompositorPrepare(const QString &home, bool enable)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(
        SnvSingleValue(uR"({"enable":%1,"color":"#ff000000","opacity":0.5,"showNotifyButton":false})"_s.arg(enable ? u"true"_s : u"false"_s)),
        1230000);
    SnvDataBase::closeForTests();
    appInstallPlugins(home, {{4, u"屏幕遮罩"_s, 2}});
}

bool maskOpenPage(UserHand &hand)
{
    return userClick(hand, u"主页"_s, 20000) && userClick(hand, u"屏幕遮罩"_s)
        && userRoute(hand, u"/plugins/screenMask"_s) == u"route /plugins/screenMask"_s && userStill(hand, kMaskSwitch);
}

// The middle of the program's window as the user sees it.
QRect maskSeenArea(UserHand &hand)
{
    const QRect w = overlayMainWindow(hand);
    return w.adjusted(w.width() / 4, w.height() / 4, -w.width() / 4, -w.height() / 4);
}

// Whether `text` shows at some moment within `ms`, covered or not.
bool maskToastSeen(UserHand &hand, const QString &text, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (hand.shows(text))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace

class ScreenMaskCompositorEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (!IsSkipped() && QStandardPaths::findExecutable(u"xcompmgr"_s).isEmpty())
            GTEST_SKIP() << "xcompmgr is not installed (scripts/deps.sh installs it)";
    }
};

TEST_F(ScreenMaskCompositorEndToEnd, WithoutACompositorTheMaskIsRefusedAndSaysWhy)
{
    ASSERT_TRUE(display.stopCompositor());
    maskCompositorPrepare(dir.path() + u"/home"_s, true);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The start finds the mask on: it stays off and the user is told why (a toast of the start,
    // perhaps shown while the window was still coming up: seen at all).
    EXPECT_TRUE(maskToastSeen(hand, kMaskRefused)) << hand.texts().toStdString();
    EXPECT_TRUE(overlayMaskState(hand, u"overlay mask enable=0"_s).startsWith(u"overlay mask enable=0"_s));

    // The switch on its page is refused the same way.
    ASSERT_TRUE(hand.gone(kMaskRefused, 20000));
    ASSERT_TRUE(maskOpenPage(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, kMaskSwitch)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(kMaskRefused, 1000)) << hand.texts().toStdString();
    EXPECT_TRUE(overlayMaskState(hand, u"overlay mask enable=0"_s).startsWith(u"overlay mask enable=0"_s));

    // With a compositing manager the same switch shows the mask, and clicked through the mask
    // takes it down.
    ASSERT_TRUE(hand.gone(kMaskRefused, 20000));
    const QRect seen = maskSeenArea(hand);
    const double bare = overlayBrightness(hand, seen);
    ASSERT_GT(bare, 8) << "the program's page is black without the mask";
    ASSERT_TRUE(display.startCompositor());
    ASSERT_TRUE(userClick(hand, kMaskSwitch)) << hand.texts().toStdString();
    const QString on = overlayMaskState(hand, u"overlay mask enable=1"_s);
    EXPECT_TRUE(on.startsWith(u"overlay mask enable=1"_s)) << on.toStdString();
    EXPECT_TRUE(hand.staysGone(kMaskRefused, 1000));
    double now = -1;
    ASSERT_TRUE(overlayLooksSettled(hand, seen, [bare](double b) { return b < bare * 0.75; }, &now))
        << "no mask on screen: " << bare << " then " << now;
    ASSERT_TRUE(userClick(hand, kMaskSwitch)) << hand.texts().toStdString();
    const QString off = overlayMaskState(hand, u"overlay mask enable=0"_s);
    EXPECT_TRUE(off.startsWith(u"overlay mask enable=0"_s)) << "the click did not reach the switch: " << off.toStdString();
}

TEST_F(ScreenMaskCompositorEndToEnd, TheMaskGoesWhenTheCompositorStops)
{
    maskCompositorPrepare(dir.path() + u"/home"_s, false);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(maskOpenPage(hand)) << hand.texts().toStdString();
    const QRect seen = maskSeenArea(hand);
    ASSERT_FALSE(seen.isEmpty());
    const double bare = overlayBrightness(hand, seen);
    ASSERT_GT(bare, 8) << "the program's page is black without the mask";

    // The black mask at half opacity halves what the user sees.
    ASSERT_TRUE(userClick(hand, kMaskSwitch)) << hand.texts().toStdString();
    ASSERT_TRUE(overlayMaskState(hand, u"overlay mask enable=1"_s).startsWith(u"overlay mask enable=1"_s));
    double now = -1;
    ASSERT_TRUE(overlayLooksSettled(hand, seen, [bare](double b) { return b < bare * 0.75; }, &now))
        << "no mask on screen: " << bare << " then " << now;

    // The compositor ends: the mask goes and the user is told; the screen is not left black.
    ASSERT_TRUE(display.stopCompositor());
    EXPECT_TRUE(hand.staysShown(kMaskLost, 1000)) << hand.texts().toStdString();
    const QString off = overlayMaskState(hand, u"overlay mask enable=0"_s);
    EXPECT_TRUE(off.startsWith(u"overlay mask enable=0"_s)) << off.toStdString();
    EXPECT_EQ(overlayState(hand, u"overlay shown=0 link=0"_s).toStdString(), "overlay shown=0 link=0");
    EXPECT_TRUE(overlayLooksSettled(hand, seen, [bare](double b) { return std::abs(b - bare) < 3; }, &now))
        << "the screen stayed dark: " << bare << " then " << now;
}
