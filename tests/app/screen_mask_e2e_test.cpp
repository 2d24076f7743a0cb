// The real program on a user's desktop (openbox and a compositor): the screen mask read from its
// row at start (its plugin installed); its page opened from the home tab (and grabbed as drawn
// in the window); the page's switch shows the mask (the overlay process starts and gets it, the
// screen takes its colour), and with the mask over everything the same switch, clicked through
// the mask, takes it down again (the overlay ends); the same through the system media controls'
// mask button; the row written back.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "installed_plugins.h"
#include "overlay/screen_mask_config.h"
#include "overlay_steps.h"
#include "user_app_test.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

constexpr qint64 maskE2eRow = 1230000;

void maskE2ePrepare(const QString &home, const QString &maskRow)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    SnvDataBase::setSingleSync(SnvSingleValue(maskRow), maskE2eRow);
    SnvDataBase::closeForTests();
    // The screen-mask plugin is installed: its start restores the mask.
    appInstallPlugins(home, {{4, u"屏幕遮罩"_s, 2}});
}

std::optional<QString> maskE2eStoredRow(const QString &home)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const auto r = SnvDataBase::singletion->getSync(maskE2eRow);
    std::optional<QString> out;
    if (r)
        out = r->info.data.value_or(QString());
    SnvDataBase::closeForTests();
    return out;
}

// The program's media-controls service on the session bus (empty when it does not appear).
QString maskE2eMediaService(qint64 pid)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return {};
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        for (const QString &name : bus.interface()->registeredServiceNames().value())
            if (name.startsWith(u"org.mpris.MediaPlayer2.sonvia"_s) && bus.interface()->servicePid(name).value() == pid)
                return name;
        QThread::msleep(200);
    }
    return {};
}

class ScreenMaskEndToEnd : public UserAppTest
{
};

TEST_F(ScreenMaskEndToEnd, ThePageSwitchesTheMaskOnAndOffThroughIt)
{
    const QString home = dir.path() + u"/home"_s;
    maskE2ePrepare(home, uR"({"enable":false,"color":"#ff336699","opacity":0.4,"showNotifyButton":true})"_s);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    EXPECT_EQ(overlayMaskState(hand, u"overlay mask enable="_s).toStdString(), "overlay mask enable=0 opacity=0.4 color=#ff336699");

    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"屏幕遮罩"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/screenMask"_s).toStdString(), "route /plugins/screenMask");
    const QString renders = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/overlaylink"_s;
    QDir().mkpath(renders);
    const QString grab = renders + u"/screen_mask_app.png"_s;
    QFile::remove(grab);
    ASSERT_TRUE(userStill(hand, kMaskSwitch)) << hand.texts().toStdString();
    ASSERT_EQ(hand.ask(u"shell grab "_s + grab, u"shell grab"_s, 10000).toStdString(), QString(u"shell grabbed "_s + grab).toStdString());
    EXPECT_FALSE(QImage(grab).isNull());

    // What the user sees of the program before the mask.
    const QRect window = overlayMainWindow(hand);
    ASSERT_FALSE(window.isEmpty());
    const QRect seen = window.adjusted(window.width() / 4, window.height() / 4, -window.width() / 4, -window.height() / 4);
    const double bare = overlayBrightness(hand, seen);
    ASSERT_GE(bare, 0);
    const auto masked = [bare](double b) { return std::abs(b - bare) > 8; };
    const auto unmasked = [bare](double b) { return std::abs(b - bare) < 3; };

    // On: the overlay process starts as the mask's user and gets the mask (6); the screen takes
    // the mask's colour.
    ASSERT_TRUE(userClick(hand, kMaskSwitch)) << hand.texts().toStdString();
    ASSERT_TRUE(overlayLines(app, 20000, nullptr, nullptr, u"overlay cmd 6"_s)) << "the overlay did not get the mask";
    EXPECT_EQ(overlayMaskState(hand, u"overlay mask enable=1"_s).toStdString(), "overlay mask enable=1 opacity=0.4 color=#ff336699");
    double now = -1;
    EXPECT_TRUE(overlayLooksSettled(hand, seen, masked, &now)) << "no mask on screen: " << bare << " then " << now;

    // Off with the pointer through the mask: the last user goes, the overlay is told to end (2)
    // and ends; the screen looks as before.
    ASSERT_TRUE(userClick(hand, kMaskSwitch)) << hand.texts().toStdString();
    EXPECT_TRUE(overlayLines(app, 10000, nullptr, nullptr, u"overlay cmd 2"_s)) << "the click did not reach the switch";
    EXPECT_EQ(overlayMaskState(hand, u"overlay mask enable=0"_s).toStdString(), "overlay mask enable=0 opacity=0.4 color=#ff336699");
    EXPECT_EQ(overlayState(hand, u"overlay shown=0 link=0"_s).toStdString(), "overlay shown=0 link=0");
    EXPECT_TRUE(overlayLooksSettled(hand, seen, unmasked, &now)) << "the mask stayed on screen: " << bare << " then " << now;

    // The system media controls' mask button (MPRIS on the session bus) opens and closes it too.
    if (QDBusConnection::sessionBus().isConnected()) {
        const QString service = maskE2eMediaService(app.processId());
        ASSERT_FALSE(service.isEmpty());
        QDBusInterface extra(service, u"/org/mpris/MediaPlayer2"_s, u"org.sonvia.MediaControls"_s,
                             QDBusConnection::sessionBus());
        EXPECT_TRUE(extra.property("HasScreenMask").toBool());
        EXPECT_FALSE(extra.property("ScreenMaskShown").toBool());
        extra.call(u"ToggleScreenMask"_s);
        ASSERT_TRUE(overlayLines(app, 20000, nullptr, nullptr, u"overlay cmd 6"_s));
        EXPECT_EQ(overlayMaskState(hand, u"overlay mask enable=1"_s).left(22).toStdString(), "overlay mask enable=1 ");
        EXPECT_TRUE(extra.property("ScreenMaskShown").toBool());
        extra.call(u"ToggleScreenMask"_s);
        ASSERT_TRUE(overlayLines(app, 10000, nullptr, nullptr, u"overlay cmd 2"_s));
        EXPECT_EQ(overlayMaskState(hand, u"overlay mask enable=0"_s).left(22).toStdString(), "overlay mask enable=0 ");
        EXPECT_FALSE(extra.property("ScreenMaskShown").toBool());
    }

    appQuit(app);
    const auto row = maskE2eStoredRow(home);
    ASSERT_TRUE(row);
    const ScreenMaskConfig_c stored = ScreenMaskConfig_c::fromJsonStr(*row);
    EXPECT_FALSE(stored.enable);
    EXPECT_EQ(stored.color, QColor::fromRgba(0xff336699));
    EXPECT_DOUBLE_EQ(stored.opacity, 0.4);
}

} // namespace
