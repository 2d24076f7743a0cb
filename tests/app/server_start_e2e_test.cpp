// The real program against the loopback stand-in of the maker's server: the requests of a start
// and of a sign-in (the server's state, the favourites, the created playlists, the WebDAV
// connections) are answered, so no "请求不存在" toast shows over the home page or the
// favourites card.

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "user_app_test.h"
#include "user_steps.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

using ServerStartEndToEnd = UserAppTest;

const QString kNoSuchRequest = u"请求不存在"_s;

// First run done, the server at `prefix`.
void serverStartPrepare(const QString &home, const QString &prefix)
{
    appFirstRunDone(home);
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                             {u"host"_s, u"127.0.0.1"_s}};
    QCoro::waitFor([](QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, 1200007));
    }(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))));
    SnvDataBase::closeForTests();
}

// Whether the toast shows at any moment within `ms`.
bool toastWithin(UserHand &hand, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (hand.shows(kNoSuchRequest))
            return true;
        QThread::msleep(100);
    }
    return false;
}

TEST_F(ServerStartEndToEnd, AStartAndASignInShowNoRequestError)
{
    MakerServerStub maker;
    MakerStubAccount account;
    account.uid = 12;
    account.name = u"ada"_s;
    account.email = u"ada@example.org"_s;
    account.password = u"lovelace_1815"_s;
    maker.addAccount(account);
    serverStartPrepare(dir.path() + u"/home"_s, maker.prefix());
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);

    // The start asks for the server's state.
    ASSERT_TRUE(hand.find(u"登录"_s, 20000)) << hand.texts().toStdString();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000 && maker.http().requestCount(u"/api/global/available"_s) == 0)
        QThread::msleep(100);
    EXPECT_GE(maker.http().requestCount(u"/api/global/available"_s), 1);
    EXPECT_FALSE(toastWithin(hand, 3000)) << hand.texts().toStdString();

    // Signed in, on the playlists tab: the favourites card, and no toast.
    ASSERT_TRUE(userClick(hand, u"登录"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userSignInByPassword(hand, account.email, account.password)) << hand.texts().toStdString();
    for (int i = 0; i < 5 && hand.shows(u"密码登录"_s); ++i)
        hand.key(u"Escape"_s);
    ASSERT_TRUE(userClick(hand, u"歌单"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"我喜欢的音乐"_s, 15000)) << hand.texts().toStdString();
    t.restart();
    while (t.elapsed() < 15000 && maker.http().requestCount(u"/api/playlist/get/favory/pid"_s) == 0)
        QThread::msleep(100);
    EXPECT_GE(maker.http().requestCount(u"/api/playlist/get/favory/pid"_s), 1);
    EXPECT_FALSE(toastWithin(hand, 4000)) << hand.texts().toStdString();
}

} // namespace
