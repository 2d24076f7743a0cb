// The real program on a session bus without a Secret Service (no keyring): signing in tells the
// user that the sign-in is kept for this run only, and the next start, signed out, says so again.

#include "account_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/maker_server_stub.h"
#include "support/private_bus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kNoticeTitle = u"系统密钥环不可用"_s;
// The notice's text under its title, which it does not repeat.
const QString kNoticeText = u"登录信息和密码只在本次运行中保留，下次启动需要重新登录"_s;
// A keyring request on a bus without its service may wait for the bus's own time-out.
constexpr int kNoticeMs = 60000;

QString noticeUser(UserHand &hand, const QString &want, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(u"user"_s, u"user "_s);
        if (line.startsWith(want))
            break;
        QThread::msleep(200);
    }
    return line;
}

} // namespace

class KeyringNoticeEndToEnd : public UserAppTest
{
};

TEST_F(KeyringNoticeEndToEnd, WithoutAKeyringTheUserIsToldAtSignInAndAtTheNextStart)
{
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    PrivateSessionBus_c bus(PrivateSessionBus_c::Activation::None);
    ASSERT_TRUE(bus.isUp());
    MakerServerStub maker;
    MakerStubAccount ada;
    ada.uid = 12;
    ada.name = u"ada"_s;
    ada.email = u"ada@example.org"_s;
    ada.password = kAccountPassword;
    maker.addAccount(ada);
    accountServerHome(dir.path() + u"/home"_s, maker.prefix());
    // The OS keyring backend (not the tests' in-memory one) on a bus where nothing serves it.
    const QStringList env{u"DBUS_SESSION_BUS_ADDRESS="_s + bus.address(), u"-SONVIA_TESTING"_s};

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, env)) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        EXPECT_FALSE(hand.shows(kNoticeTitle));
        // The drawer's user row, the login page's password form.
        ASSERT_TRUE(userClickDrawerRow(hand, u"点击登录账号"_s)) << hand.texts().toStdString();
        ASSERT_TRUE(userSignInByPassword(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();
        EXPECT_TRUE(hand.staysShown(kNoticeTitle, 1500, kNoticeMs)) << hand.texts().toStdString() << "\n" << appErrorLog(dir.path()).toStdString();
        EXPECT_TRUE(hand.find(kNoticeText, 0) && !hand.find(kNoticeTitle + u"："_s, 0)) << hand.texts().toStdString();
        EXPECT_TRUE(noticeUser(hand, u"user login=1 uid=12"_s).startsWith(u"user login=1 uid=12"_s));
    }
    appQuit(app);

    // The next start cannot read the sign-in: signed out, and told why.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, env)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    EXPECT_TRUE(hand.staysShown(kNoticeTitle, 1500, kNoticeMs)) << hand.texts().toStdString() << "\n" << appErrorLog(dir.path()).toStdString();
    EXPECT_TRUE(hand.find(kNoticeText, 0) && !hand.find(kNoticeTitle + u"："_s, 0)) << hand.texts().toStdString();
    EXPECT_TRUE(noticeUser(hand, u"user login=0"_s).startsWith(u"user login=0"_s));
}
