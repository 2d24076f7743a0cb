// The real program's LAN server on the loopback address: /active answers, the control routes
// refuse a caller without the signed-in account's sign, and once the user lets anybody control
// this device (on the LAN settings page) a controller connects to the event socket, receives the
// player's state and changes the speed; once nobody may, it is refused again.

#include "app_process.h"
#include "lan_signed_in_home.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "lan/user_identify.h"
#include "support/maker_server_stub.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

// The LAN server's HTTP port once it has started (0 when it does not within `ms`).
int lanE2eHttpPort(UserHand &hand, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const QString line = hand.ask(u"lan"_s, u"lan init="_s);
        const auto m = QRegularExpression(u"^lan init=1 http=(\\d+)"_s).match(line);
        if (m.hasMatch() && m.captured(1).toInt() > 0)
            return m.captured(1).toInt();
        QProcess::execute(u"sleep"_s, {u"0.2"_s});
    }
    return 0;
}

// {code, data} of a request to the program (code -1 without a JSON answer).
QPair<int, QJsonValue> lanE2eAsk(int port, const QByteArray &method, const QString &pathAndQuery,
                                 const QByteArray &body = {}, int *status = nullptr)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(u"http://127.0.0.1:"_s + QString::number(port) + pathAndQuery));
    req.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply *r = nam.sendCustomRequest(req, method, body);
    QSignalSpy done(r, &QNetworkReply::finished);
    if (!done.wait(10000))
        return {-1, QJsonValue()};
    if (status)
        *status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject o = QJsonDocument::fromJson(r->readAll()).object();
    r->deleteLater();
    return {o.value(u"code"_s).toInt(-1), o.value(u"data"_s)};
}

// The next framed event message {cmd, data} with the given cmd.
std::optional<QPair<int, QJsonValue>> lanE2eEvent(QTcpSocket &s, QByteArray &buf, int cmd, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        while (buf.size() >= 4) {
            const quint32 n = (quint32(quint8(buf[0])) << 24) | (quint32(quint8(buf[1])) << 16)
                            | (quint32(quint8(buf[2])) << 8) | quint32(quint8(buf[3]));
            if (buf.size() < qsizetype(4 + n))
                break;
            const QJsonObject o = QJsonDocument::fromJson(buf.mid(4, n)).object();
            buf.remove(0, 4 + n);
            if (o.value(u"cmd"_s).toInt() == cmd)
                return QPair<int, QJsonValue>(cmd, o.value(u"data"_s));
        }
        if (!s.waitForReadyRead(200) && s.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        buf += s.readAll();
    }
    return std::nullopt;
}

class LanEndToEnd : public UserAppTest
{
protected:
    // The LAN settings page's row "接受跨设备控制" set to `choice` in its sheet; true once the row
    // shows it.
    bool chooseWhoMayControl(UserHand &hand, const QString &choice)
    {
        return userClick(hand, u"接受跨设备控制"_s) && userClick(hand, choice) && hand.gone(u"任意设备可以远程控制本机，一般适用于电视、车机等允许多人操作的设备"_s)
            && hand.staysShown(choice, 500);
    }
};

TEST_F(LanEndToEnd, RoutesAndAccessInTheRunningProgram)
{
    MakerServerStub maker;
    lanSignedInHome(dir.path() + u"/home"_s, maker);
    ASSERT_TRUE(appStartOn(app, dir.path(), display)) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const int port = lanE2eHttpPort(hand, 30000);
    ASSERT_GT(port, 0);

    EXPECT_EQ(lanE2eAsk(port, "GET", u"/active"_s).first, 2000);
    int status = 0;
    lanE2eAsk(port, "DELETE", u"/active"_s, {}, &status);
    EXPECT_EQ(status, 405);

    // The LAN pages are for a signed-in user: signed in as ada (uid 12), to the LAN settings.
    ASSERT_TRUE(userClick(hand, u"登录"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userSignInByPassword(hand, u"ada@example.org"_s, u"lovelace_1815"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"共享与控制"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/lanServer"_s), u"route /plugins/lanServer"_s);
    ASSERT_TRUE(userClickRole(hand, u"lanDevicesSetting"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/lanServer/setting"_s), u"route /plugins/lanServer/setting"_s);
    ASSERT_TRUE(userStill(hand, u"仅自己账号"_s)) << hand.texts().toStdString();

    // The rule "own account only": no sign, another account's and a made-up one are refused.
    const QByteArray speed = R"({"id": 43, "speed": 1.5})";
    EXPECT_EQ(lanE2eAsk(port, "POST", u"/control"_s, speed).first, 4001);
    EXPECT_EQ(lanE2eAsk(port, "POST", u"/control?sign="_s + UserIdentify_c::identify(1000000), speed).first, 4001);
    EXPECT_EQ(lanE2eAsk(port, "POST", u"/control?sign="_s + UserIdentify_c::identify(-1), speed).first, 4001);
    EXPECT_EQ(lanE2eAsk(port, "GET", u"/connectEvent"_s).first, 4001);

    // Anybody may control it: the event socket opens for this caller and mirrors the player.
    ASSERT_TRUE(chooseWhoMayControl(hand, u"公开"_s)) << hand.texts().toStdString();
    const auto opened = lanE2eAsk(port, "GET", u"/connectEvent"_s);
    ASSERT_EQ(opened.first, 2000);
    const int eventPort = opened.second.toInt();
    ASSERT_GT(eventPort, 0);
    QTcpSocket events;
    events.connectToHost(QHostAddress::LocalHost, quint16(eventPort));
    ASSERT_TRUE(events.waitForConnected(10000));
    QByteArray buf;
    const auto firstSpeed = lanE2eEvent(events, buf, 23, 10000);
    ASSERT_TRUE(firstSpeed);
    EXPECT_EQ(firstSpeed->second.toString(), u"1.0"_s);

    EXPECT_EQ(lanE2eAsk(port, "POST", u"/control"_s, R"({"id": 43, "speed": 1})").first, 4010);
    EXPECT_EQ(lanE2eAsk(port, "POST", u"/control"_s, speed).first, 2000);
    const auto changed = lanE2eEvent(events, buf, 23, 10000);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->second.toString(), u"1.5"_s);
    EXPECT_EQ(lanE2eAsk(port, "POST", u"/control"_s, R"({"id": 99})").first, 4004);

    // Nobody may control it: refused even from this device.
    ASSERT_TRUE(chooseWhoMayControl(hand, u"不允许"_s)) << hand.texts().toStdString();
    EXPECT_EQ(lanE2eAsk(port, "POST", u"/control"_s, speed).first, 4001);
    events.close();
}

} // namespace
