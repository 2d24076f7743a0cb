// The real program against a maker's server stub whose account has a 10 MB name: the user signs
// in on the login page by hand, and the account record the program holds and stores keeps the
// name to a sane length.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/temp_dir.h"
#include "account/user_entity.h"
#include "user_hand.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

TEST(AccountNameCapEndToEnd, ATenMegabyteNameFromTheServerIsStoredCut)
{
    UserDisplay display;
    if (!display.start())
        GTEST_SKIP() << "Xvfb cannot start";
    TempDataDir dir;
    const QString hugeName(10 * 1024 * 1024, u'名');
    const QString password = u"lovelace_1815"_s;
    MakerServerStub maker;
    MakerStubAccount account;
    account.uid = 12;
    account.name = hugeName;
    account.email = u"ada@example.org"_s;
    account.password = password;
    maker.addAccount(account);
    const QString home = dir.path() + u"/home"_s;
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    QCoro::waitFor([](QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, 1200007));
    }(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))));
    SnvDataBase::closeForTests();

    QProcess app;
    ASSERT_TRUE(appStartOn(app, dir.path(), display));
    UserHand hand(app, display);
    ASSERT_TRUE(hand.click(u"登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.click(u"密码登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.clickRole(u"accountInput"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(u"ada@example.org"_s));
    ASSERT_TRUE(hand.clickRole(u"passwdInput"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.type(password));
    ASSERT_TRUE(hand.clickRole(u"passwdSignBtn"_s)) << hand.texts().toStdString();
    // The agreement is asked for once, when the sign-in starts.
    QElapsedTimer t;
    t.start();
    QString user;
    while (t.elapsed() < 60000 && !user.startsWith(u"user login=1 uid=12"_s)) {
        // Clicked at rest: a click while the alert zooms in may close it unanswered.
        if (hand.shows(u"是否同意以下协议"_s))
            userClick(hand, u"确定"_s, 5000);
        user = hand.ask(u"user"_s, u"user "_s, 20000);
        QThread::msleep(300);
    }
    ASSERT_TRUE(user.startsWith(u"user login=1 uid=12"_s)) << user.left(200).toStdString() << hand.texts().left(2000).toStdString();
    // The record the program holds (and writes to its account rows) once the server's account
    // record is in: the name is cut.
    const QRegularExpression nameOf(u"name=(名*)"_s);
    qsizetype held = -1;
    t.restart();
    while (t.elapsed() < 20000) {
        const QRegularExpressionMatch m = nameOf.match(hand.ask(u"user"_s, u"user "_s, 20000));
        held = m.hasMatch() ? m.capturedLength(1) : -1;
        if (held > 0)
            break;
        QThread::msleep(300);
    }
    EXPECT_EQ(held, UserDataEntity_c::maxTextChars);
    appQuit(app);
}
