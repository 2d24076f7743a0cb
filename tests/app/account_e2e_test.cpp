// The real program signs in against the maker's server stub (password on standard input), stays
// signed in across a restart with its tokens in a real keyring (gnome-keyring on a D-Bus session bus
// of the test's own: its "--replace" would take another test's keyring away), renews the expired access token at the next start, and signs out for good.

#include "core/net/my_url.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/private_bus.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kAdaPassword = u"lovelace_1815"_s;

void accountPutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// The database of the temp home: first run done, this build already started, the server address
// pointing at the stub.
void accountPrepareDatabase(const QString &home, const QString &prefix)
{
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    accountPutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    accountPutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();
}

// Asks "user" until the line matches `want` (or the time is up); answers the last line.
QString accountWaitUser(QProcess &app, const QString &want, int ms)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write("user\n");
        last = waitLine(app, u"user "_s, 3000);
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

// The program's error log records (for a failure message).
QString accountErrorLog(const QString &dir)
{
    QString out;
    QDirIterator it(dir, {u"error.log"_s}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            out += QString::fromUtf8(f.readAll()).right(4000);
    }
    return out;
}

class AccountEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        if (keyring.state() != QProcess::NotRunning) {
            keyring.terminate();
            if (!keyring.waitForFinished(5000))
                keyring.kill();
        }
    }

    void startApp(QProcess &app)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
        env.insert(u"SONVIA_AUTOMATION"_s, u"1"_s);
        env.insert(u"SONVIA_AUDIO_OUTPUT"_s, u"null"_s);
        env.remove(u"SONVIA_TESTING"_s); // the real keyring, not the tests' in-memory one
        app.setProcessEnvironment(env);
        app.start(QString::fromUtf8(SONVIA_EXE), {});
        ASSERT_TRUE(app.waitForStarted(10000));
        ASSERT_FALSE(waitLine(app, u"ready "_s, 60000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    // Signs in from the signed-out state; the password goes on its own line, never in the command.
    static void signInAda(QProcess &app) { signIn(app, u"ada"_s, kAdaPassword); }
    static void signIn(QProcess &app, const QString &name, const QString &password)
    {
        EXPECT_TRUE(accountWaitUser(app, u"user login=0"_s, 20000).startsWith(u"user login=0"_s));
        app.write(u"user signin %1\n"_s.arg(name).toUtf8());
        app.write(password.toUtf8() + '\n');
        EXPECT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();
    }
    static void quitApp(QProcess &app)
    {
        app.write(QStringLiteral("tray 退出Sonvia\n").toUtf8());
        // A loaded machine can take long to end; a kill would lose the rows the exit still writes.
        if (!app.waitForFinished(30000))
            app.kill();
    }

    TempDataDir dir;
    QString runtime;
    PrivateSessionBus_c bus;
    QProcess keyring;
    MakerServerStub maker;
};

TEST_F(AccountEndToEnd, SignInStaysAcrossRestartsAndRenewsTheExpiredToken)
{
    {
        QProcess app;
        startApp(app);
        signInAda(app);
        EXPECT_TRUE(accountWaitUser(app, u"user login=1 uid=12 name=ada"_s, 20000).startsWith(u"user login=1 uid=12"_s));
        // The sign-in sequence loads the record; its rows reach the keyring and the database.
        QElapsedTimer t;
        t.start();
        while (maker.http().requestCount(u"/api/user/get/info"_s) < 1 && t.elapsed() < 15000)
            QThread::msleep(100);
        app.waitForReadyRead(2000);
        quitApp(app);
    }
    EXPECT_GE(maker.http().requestCount(u"/api/user/get/info"_s), 1);

    // The next start restores the sign-in; its stored access token has expired meanwhile, so the
    // first request meets code 4000 and the program renews it with the stored refresh token.
    maker.expireAccessTokens();
    maker.http().clearRequests();
    {
        QProcess app;
        startApp(app);
        const QString line = accountWaitUser(app, u"user login=1 uid=12 name=ada ready=1"_s, 30000);
        EXPECT_TRUE(line.startsWith(u"user login=1 uid=12 name=ada ready=1"_s))
            << line.toStdString() << "\n" << accountErrorLog(dir.path()).toStdString();
        EXPECT_EQ(maker.renewals(), 1);
        EXPECT_EQ(maker.http().requestCount(u"/api/user/login/signin"_s), 0) << "no new password sign-in";
        app.write("user signout\n");
        EXPECT_FALSE(waitLine(app, u"user signout done"_s, 15000).isEmpty());
        quitApp(app);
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
        startApp(app);
        // Row 1000000 keeps uid and name for the login page; the store starts without them.
        const QString line = accountWaitUser(app, u"user login=0 uid=-1 name= ready=1"_s, 20000);
        EXPECT_TRUE(line.startsWith(u"user login=0"_s)) << line.toStdString();
        EXPECT_TRUE(line.endsWith(u"ready=1"_s)) << line.toStdString();
        quitApp(app);
    }
}

// Quitting the moment the sign-in answers still keeps it: the exit waits for the token rows that
// the sign-in writes without waiting.
TEST_F(AccountEndToEnd, QuitRightAfterSignInKeepsIt)
{
    {
        QProcess app;
        startApp(app);
        signInAda(app);
        quitApp(app);
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    }
    QProcess app;
    startApp(app);
    const QString line = accountWaitUser(app, u"user login=1 uid=12 name=ada ready=1"_s, 30000);
    EXPECT_TRUE(line.startsWith(u"user login=1 uid=12 name=ada ready=1"_s))
        << line.toStdString() << "\n" << accountErrorLog(dir.path()).toStdString();
    quitApp(app);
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
        startApp(app);
        signInAda(app);
        EXPECT_TRUE(accountWaitUser(app, u"user login=1 uid=12 name=ada ready=1"_s, 20000).startsWith(u"user login=1 uid=12"_s));
        quitApp(app);
    }
    {
        TempDataDir other; // HOME and the XDG folders of a second data folder, until the block ends
        accountPrepareDatabase(other.path() + u"/home"_s, maker.prefix());
        QProcess app;
        startApp(app);
        signIn(app, u"bob"_s, u"babbage_1791"_s);
        EXPECT_TRUE(accountWaitUser(app, u"user login=1 uid=13 name=bob ready=1"_s, 20000).startsWith(u"user login=1 uid=13"_s));
        app.write("user signout\n");
        EXPECT_FALSE(waitLine(app, u"user signout done"_s, 15000).isEmpty());
        quitApp(app);
    }
    QProcess app;
    startApp(app);
    const QString line = accountWaitUser(app, u"user login=1 uid=12 name=ada ready=1"_s, 30000);
    EXPECT_TRUE(line.startsWith(u"user login=1 uid=12 name=ada ready=1"_s))
        << line.toStdString() << "\n" << accountErrorLog(dir.path()).toStdString();
    quitApp(app);
}

} // namespace
