// The real program pointed at the maker's server stub: the account route sends a visitor to the
// login page, the login page's password form signs ada in and closes, the account page shows her
// name, and its sign-out dialog returns to the signed-out state.

#include "app_process.h"
#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// First run done and the server address row pointing at the stub.
void pagesE2ePrepare(const QString &home, const QString &prefix)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    auto put = [](QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, 1200007));
    };
    QCoro::waitFor(put(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))));
    SnvDataBase::closeForTests();
}

// Sends `command` until a line starting with `want` comes back (or the time is up); the last line.
QString pagesE2eAsk(QProcess &app, const QByteArray &command, const QString &prefix, const QString &want, int ms = 20000)
{
    QString last;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write(command + '\n');
        last = waitLine(app, prefix, 3000);
        if (last.startsWith(want))
            return last;
        QThread::msleep(200);
    }
    return last;
}

TEST(AccountPagesEndToEnd, LoginPageSignsInAccountPageShowsTheNameAndSignsOut)
{
    TempDataDir dir;
    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = u"lovelace_1815"_s});
    pagesE2ePrepare(dir.path() + u"/home"_s, maker.prefix());

    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    EXPECT_TRUE(pagesE2eAsk(app, "user", u"user "_s, u"user login=0"_s).startsWith(u"user login=0"_s));

    // Signed out, the account route shows the login page.
    app.write("shell open /user/info\n");
    EXPECT_EQ(pagesE2eAsk(app, "route", u"route "_s, u"route /user/login"_s), u"route /user/login"_s);

    app.write("loginpage signin ada\n");
    app.write("lovelace_1815\n");
    EXPECT_EQ(waitLine(app, u"loginpage "_s, 30000), u"loginpage signin ok"_s) << app.readAllStandardError().toStdString();
    const QString afterSignIn = pagesE2eAsk(app, "route", u"route "_s, u"route /"_s);
    EXPECT_NE(afterSignIn, u"route /user/login"_s) << "a sign-in closes the login page";
    EXPECT_TRUE(pagesE2eAsk(app, "user", u"user "_s, u"user login=1 uid=12 name=ada"_s).startsWith(u"user login=1 uid=12"_s));

    app.write("shell open /user/info\n");
    EXPECT_EQ(pagesE2eAsk(app, "route", u"route "_s, u"route /user/info"_s), u"route /user/info"_s);
    EXPECT_EQ(pagesE2eAsk(app, "userinfo", u"userinfo "_s, u"userinfo name=ada"_s), u"userinfo name=ada"_s);

    app.write("userinfo signout\n");
    EXPECT_EQ(waitLine(app, u"userinfo signout"_s, 15000), u"userinfo signout confirmed"_s);
    EXPECT_TRUE(pagesE2eAsk(app, "user", u"user "_s, u"user login=0"_s).startsWith(u"user login=0"_s));
    QString route;
    QElapsedTimer t;
    t.start();
    do {
        route = pagesE2eAsk(app, "route", u"route "_s, u"route "_s);
    } while (route == u"route /user/info"_s && t.elapsed() < 10000);
    EXPECT_NE(route, u"route /user/info"_s) << "sign-out closes the account page";
    EXPECT_EQ(pagesE2eAsk(app, "userinfo", u"userinfo "_s, u"userinfo none"_s), u"userinfo none"_s);
    appQuit(app);
}

} // namespace
