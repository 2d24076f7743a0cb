// The real program signs in against the maker's server stub through its login page, stays signed
// in across a restart with its tokens in a real keyring (gnome-keyring on a D-Bus session bus of
// the test's own: its "--replace" would take another test's keyring away), renews the expired
// access token at the next start, and signs out for good from the account page.

#include "account_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "core/net/my_url.h"
#include "support/maker_server_stub.h"
#include "support/private_bus.h"
#include "support/temp_dir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kAdaPassword = kAccountPassword;

// The database of the temp home: first run done, the server address pointing at the stub.
void accountPrepareDatabase(const QString &home, const QString &prefix) { accountServerHome(home, prefix); }

// Asks "user" until the line matches `want` (or the time is up); answers the last line.
QString accountWaitUser(UserHand &hand, const QString &want, int ms)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        last = hand.ask(u"user"_s, u"user "_s);
        if (last.startsWith(want))
            return last;
        QThread::msleep(150);
    }
    return last;
}

QByteArray accountFilesBytes(const QString &dir, const QString &skip)
{
    QByteArray all;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(skip))
            continue;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

class AccountEndToEnd : public UserAppTest
{
protected:
    void SetUp() override
    {
        UserAppTest::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(bus.isUp());
        const QString daemon = QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s);
        if (daemon.isEmpty())
            GTEST_SKIP() << "gnome-keyring is not installed (scripts/deps.sh installs it)";
        runtime = dir.path() + u"/run"_s;
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // A keyring of this test's own home, unlocked with a throw-away password.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        keyring.setProcessEnvironment(env);
        keyring.setProcessChannelMode(QProcess::MergedChannels);
        keyring.start(daemon, {u"--foreground"_s, u"--replace"_s, u"--unlock"_s, u"--components=secrets"_s});
        ASSERT_TRUE(keyring.waitForStarted(10000));
        keyring.write("e2e-keyring\n");
        keyring.waitForBytesWritten(5000); // nothing reaches the daemon without it: no event loop here
        keyring.closeWriteChannel();
        QElapsedTimer t;
        t.start();
        while (!bus.connection().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s) && t.elapsed() < 15000)
            keyring.waitForReadyRead(100);
        keyring.waitForReadyRead(200);
        ASSERT_TRUE(bus.connection().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s))
            << "state " << int(keyring.state()) << " exit " << keyring.exitCode() << ": "
            << keyring.readAll().toStdString();

        MakerStubAccount ada;
        ada.uid = 12;
        ada.name = u"ada"_s;
        ada.email = u"ada@example.org"_s;
        ada.password = kAdaPassword;
        maker.addAccount(ada);
        accountPrepareDatabase(dir.path() + u"/home"_s, maker.prefix());
    }
    void TearDown() override
    {
        UserAppTest::TearDown();
        if (keyring.state() != QProcess::NotRunning) {
            keyring.terminate();
            if (!keyring.waitForFinished(5000))
                keyring.kill();
        }
    }

    // Starts the program on the test's desktop with the real keyring, not the tests' in-memory one.
    std::unique_ptr<UserHand> startApp(QProcess &app)
    {
        EXPECT_TRUE(appStartOn(app, dir.path(), display, {}, {u"DBUS_SESSION_BUS_ADDRESS="_s + bus.address(), u"-SONVIA_TESTING"_s}))
            << app.readAllStandardError().toStdString();
        return std::make_unique<UserHand>(app, display);
    }
    // Signs in from the signed-out state through the login page.
    static void signInAda(UserHand &hand) { signIn(hand, u"ada"_s, kAdaPassword); }
    static void signIn(UserHand &hand, const QString &name, const QString &password)
    {
        EXPECT_TRUE(userSignIn(hand, name, password)) << hand.texts().toStdString();
    }

    QString runtime;
    PrivateSessionBus_c bus;
    QProcess keyring;
    MakerServerStub maker;
};

TEST_F(AccountEndToEnd, SignInStaysAcrossRestartsAndRenewsTheExpiredToken)
{
    {
        QProcess app;
        const auto hand = startApp(app);
        signInAda(*hand);
        EXPECT_TRUE(accountWaitUser(*hand, u"user login=1 uid=12 name=ada"_s, 20000).startsWith(u"user login=1 uid=12"_s));
        // The sign-in sequence loads the record; its rows reach the keyring and the database.
        QElapsedTimer t;
        t.start();
        while (maker.http().requestCount(u"/api/user/get/info"_s) < 1 && t.elapsed() < 15000)
            QThread::msleep(100);
        appQuit(app);
    }
    EXPECT_GE(maker.http().requestCount(u"/api/user/get/info"_s), 1);

    // The next start restores the sign-in; its stored access token has expired meanwhile, so the
    // first request meets code 4000 and the program renews it with the stored refresh token.
    maker.expireAccessTokens();
    maker.http().clearRequests();
    {
        QProcess app;
        const auto hand = startApp(app);
        const QString line = accountWaitUser(*hand, u"user login=1 uid=12 name=ada ready=1"_s, 30000);
        EXPECT_TRUE(line.startsWith(u"user login=1 uid=12 name=ada ready=1"_s))
            << line.toStdString() << "\n" << appErrorLog(dir.path()).toStdString();
        EXPECT_EQ(maker.renewals(), 1);
        EXPECT_EQ(maker.http().requestCount(u"/api/user/login/signin"_s), 0) << "no new password sign-in";
        EXPECT_TRUE(userSignOut(*hand, 12)) << hand->texts().toStdString();
        appQuit(app);
    }

    // No token, refresh token or password in clear in any file the program wrote (database, logs,
    // caches); the keyring's own files are encrypted with the keyring's password.
    const QByteArray files = accountFilesBytes(dir.path(), u"/keyrings/"_s);
    ASSERT_FALSE(files.isEmpty());
    QStringList secrets = maker.issuedSecrets();
    EXPECT_GE(secrets.size(), 4);
    for (const QString &s : secrets)
        EXPECT_FALSE(files.contains(s.toUtf8())) << s.toStdString();

    // Signed out for good: the next start stays signed out.
    {
        QProcess app;
        const auto hand = startApp(app);
        // Row 1000000 keeps uid and name for the login page; the store starts without them.
        const QString line = accountWaitUser(*hand, u"user login=0 uid=-1 name= ready=1"_s, 20000);
        EXPECT_TRUE(line.startsWith(u"user login=0"_s)) << line.toStdString();
        EXPECT_TRUE(line.endsWith(u"ready=1"_s)) << line.toStdString();
        appQuit(app);
    }
}

// Quitting the moment the sign-in answers still keeps it: the exit waits for the token rows that
// the sign-in writes without waiting.
TEST_F(AccountEndToEnd, QuitRightAfterSignInKeepsIt)
{
    {
        QProcess app;
        const auto hand = startApp(app);
        // Quit as soon as the program says it is signed in, the login page still going back.
        ASSERT_TRUE(userClickDrawerRow(*hand, u"点击登录账号"_s)) << hand->texts().toStdString();
        ASSERT_TRUE(userSignInByPassword(*hand, u"ada"_s, kAdaPassword)) << hand->texts().toStdString();
        appQuit(app);
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    }
    QProcess app;
    const auto hand = startApp(app);
    const QString line = accountWaitUser(*hand, u"user login=1 uid=12 name=ada ready=1"_s, 30000);
    EXPECT_TRUE(line.startsWith(u"user login=1 uid=12 name=ada ready=1"_s))
        << line.toStdString() << "\n" << appErrorLog(dir.path()).toStdString();
    appQuit(app);
}

// Two data folders of one user on one keyring keep their own sign-ins: the second folder's
// sign-in as bob leaves the first folder signed in as ada at its next start.
TEST_F(AccountEndToEnd, TwoDataFoldersOnOneKeyringKeepTheirOwnSignIn)
{
    MakerStubAccount bob;
    bob.uid = 13;
    bob.name = u"bob"_s;
    bob.email = u"bob@example.org"_s;
    bob.password = u"babbage_1791"_s;
    maker.addAccount(bob);
    {
        QProcess app;
        const auto hand = startApp(app);
        signInAda(*hand);
        EXPECT_TRUE(accountWaitUser(*hand, u"user login=1 uid=12 name=ada ready=1"_s, 20000).startsWith(u"user login=1 uid=12"_s));
        appQuit(app);
    }
    {
        TempDataDir other; // HOME and the XDG folders of a second data folder, until the block ends
        accountPrepareDatabase(other.path() + u"/home"_s, maker.prefix());
        QProcess app;
        const auto hand = startApp(app);
        signIn(*hand, u"bob"_s, u"babbage_1791"_s);
        EXPECT_TRUE(accountWaitUser(*hand, u"user login=1 uid=13 name=bob ready=1"_s, 20000).startsWith(u"user login=1 uid=13"_s));
        EXPECT_TRUE(userSignOut(*hand, 13)) << hand->texts().toStdString();
        appQuit(app);
    }
    QProcess app;
    const auto hand = startApp(app);
    const QString line = accountWaitUser(*hand, u"user login=1 uid=12 name=ada ready=1"_s, 30000);
    EXPECT_TRUE(line.startsWith(u"user login=1 uid=12 name=ada ready=1"_s))
        << line.toStdString() << "\n" << appErrorLog(dir.path()).toStdString();
    appQuit(app);
}

} // namespace
