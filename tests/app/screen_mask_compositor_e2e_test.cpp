// The real program on an X server without a compositing manager, where a translucent full-screen
// window shows opaque: the screen mask stored as on is refused at start with a notice, and so is
// the user's switch on its page. With a compositor on the same display the switch turns it on.

#include "app_process.h"
#include "installed_plugins.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "data/db_managers.h"
#include "data/snv_database.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kMaskRefused = u"未检测到窗口合成器"_s;

void maskCompositorPrepare(const QString &home)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(uR"({"enable":true,"color":"#ff000000","opacity":0.5,"showNotifyButton":false})"_s),
                               1230000);
    SnvDataBase::closeForTests();
    appInstallPlugins(home, {{4, u"屏幕遮罩"_s, 2}});
}

bool maskShown(UserHand &hand, const QString &text, int ms = 20000)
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

QString maskState(UserHand &hand, const QString &want, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(u"overlay mask state"_s, u"overlay mask "_s);
        if (line.startsWith(want))
            break;
        QThread::msleep(200);
    }
    return line;
}

} // namespace

class ScreenMaskCompositorEndToEnd : public UserAppTest
{
};

TEST_F(ScreenMaskCompositorEndToEnd, WithoutACompositorTheMaskIsRefusedAndSaysWhy)
{
    if (QStandardPaths::findExecutable(u"xcompmgr"_s).isEmpty())
        GTEST_SKIP() << "xcompmgr is not installed (scripts/deps.sh installs it)";
    ASSERT_FALSE(display.compositing());
    maskCompositorPrepare(dir.path() + u"/home"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The start finds the mask on: it stays off and the user is told why.
    EXPECT_TRUE(maskShown(hand, kMaskRefused)) << hand.texts().toStdString();
    EXPECT_TRUE(maskState(hand, u"overlay mask enable=0"_s).startsWith(u"overlay mask enable=0"_s));

    // The switch on its page is refused the same way.
    ASSERT_TRUE(hand.gone(kMaskRefused, 20000));
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"屏幕遮罩"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/screenMask"_s), u"route /plugins/screenMask"_s);
    ASSERT_TRUE(userClick(hand, u"显示屏幕遮罩"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(maskShown(hand, kMaskRefused)) << hand.texts().toStdString();
    EXPECT_TRUE(maskState(hand, u"overlay mask enable=0"_s).startsWith(u"overlay mask enable=0"_s));

    // With a compositing manager the same switch shows the mask.
    ASSERT_TRUE(hand.gone(kMaskRefused, 20000));
    ASSERT_TRUE(display.startCompositor());
    ASSERT_TRUE(userClick(hand, u"显示屏幕遮罩"_s)) << hand.texts().toStdString();
    const QString on = maskState(hand, u"overlay mask enable=1"_s);
    EXPECT_TRUE(on.startsWith(u"overlay mask enable=1"_s)) << on.toStdString();
    EXPECT_FALSE(hand.shows(kMaskRefused));
}
