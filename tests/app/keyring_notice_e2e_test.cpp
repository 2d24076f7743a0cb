// The real program on a session bus without a Secret Service (no keyring): signing in tells the
// user that the sign-in is kept for this run only, and the next start, signed out, says so again.

#include "app_process.h"
#include "user_app_test.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/private_bus.h"
#include "support/process_lines.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kNoticePassword = u"lovelace_1815"_s;
const QString kNoticeTitle = u"系统密钥环不可用"_s;

void noticePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// The program's error log records (for a failure message).
QString noticeErrorLog(const QString &dir)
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

// (A keyring request on a bus without its service may wait for the bus's own time-out.)
bool noticeShown(UserHand &hand, const QString &text, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (hand.shows(text))
            return true;
        QThread::msleep(150);
    }
    return false;
}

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
    ada.password = kNoticePassword;
    maker.addAccount(ada);
    SnvDataBase::initDataBaseSync(dir.path() + u"/home/Documents"_s);
    noticePutRow(1200000, u"done"_s);
    const QString prefix = maker.prefix();
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    noticePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();
    // The OS keyring backend (not the tests' in-memory one) on a bus where nothing serves it.
    const QStringList env{u"DBUS_SESSION_BUS_ADDRESS="_s + bus.address(), u"-SONVIA_TESTING"_s};

    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, env)) << app.readAllStandardError().toStdString();
    {
        UserHand hand(app, display);
        EXPECT_FALSE(hand.shows(kNoticeTitle));
        // Signing in is where this test starts from, not what it tests.
        app.write("user signin ada\n");
        app.write(kNoticePassword.toUtf8() + '\n');
        ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();
        EXPECT_TRUE(noticeShown(hand, kNoticeTitle)) << hand.texts().toStdString() << "\n" << noticeErrorLog(dir.path()).toStdString();
        EXPECT_TRUE(noticeUser(hand, u"user login=1 uid=12"_s).startsWith(u"user login=1 uid=12"_s));
    }
    appQuit(app);

    // The next start cannot read the sign-in: signed out, and told why.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, env)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    EXPECT_TRUE(noticeShown(hand, kNoticeTitle)) << hand.texts().toStdString() << "\n" << noticeErrorLog(dir.path()).toStdString();
    EXPECT_TRUE(noticeUser(hand, u"user login=0"_s).startsWith(u"user login=0"_s));
}
