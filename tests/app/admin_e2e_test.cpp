// The real program signed in to the maker's server stub as the administrator, by mouse and keys:
// the assistant catalogue shows the stub's models and songs, the server administration menu (the
// hidden settings' row) lists its entries, a model published through its publishing page and the
// confirmation reaches the stub and shows in the catalogue; a plain user has no menu row.
#include "account_steps.h"
#include "user_app_test.h"
#include "user_steps.h"

#include "support/maker_server_stub.h"
#include "support/maker_stub_orvex.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kAdminE2ePassword = u"admin_pass_1"_s;

// Asks `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString adminE2ePoll(UserHand &hand, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms) {
        line = hand.ask(command, prefix);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(300);
    }
    return line;
}

QJsonObject adminE2eSong(qint64 lsid, qint64 lmid, const QString &name)
{
    const QString inner = u"{\"type\":\"bili\",\"fileName\":\"%1\",\"appInfo1\":\"1\"}BV1e2e%2"_s.arg(name).arg(lsid);
    const QString outer = u"{\"type\":\"Orvexzq\",\"fileName\":\"%1\"}"_s.arg(name) + inner;
    return QJsonObject{{u"lsid"_s, lsid}, {u"lmid"_s, lmid}, {u"name"_s, name}, {u"artist"_s, u"Orvex"_s},
                       {u"duration"_s, 180000}, {u"audio"_s, QString::fromUtf8(QJsonDocument(QJsonArray{outer}).toJson(QJsonDocument::Compact))}};
}

class AdminEndToEnd : public UserAppTest
{
protected:
    // The home tab's assistant tile; the catalogue's answer once it has loaded.
    QString openCatalogue(UserHand &hand, const QString &want)
    {
        if (!userClick(hand, u"主页"_s) || !userClick(hand, u"Orvex AI"_s)
            || userRoute(hand, u"/plugins/orvexai"_s) != u"route /plugins/orvexai"_s)
            return hand.texts();
        return adminE2ePoll(hand, u"orvex list"_s, u"orvex-list "_s, QRegularExpression(u"^"_s + QRegularExpression::escape(want) + u"$"_s));
    }
    // Settings, about, a long press on the logo: the hidden settings.
    bool openHiddenSettings(UserHand &hand)
    {
        if (!userOpenSettings(hand) || !userReveal(hand, u"关于"_s) || !userClick(hand, u"关于"_s)
            || userRoute(hand, u"/setting/about"_s) != u"route /setting/about"_s)
            return false;
        const auto logo = userStill(hand, u"aboutLogo"_s, true);
        if (!logo)
            return false;
        QProcess press;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, display.name());
        press.setProcessEnvironment(env);
        press.start(u"xdotool"_s, {u"mousemove"_s, QString::number(logo->x()), QString::number(logo->y()), u"mousedown"_s, u"1"_s,
                                   u"sleep"_s, u"1.2"_s, u"mouseup"_s, u"1"_s});
        return press.waitForFinished(10000) && press.exitCode() == 0
            && userRoute(hand, u"/setting/hideSetting"_s) == u"route /setting/hideSetting"_s;
    }
};

} // namespace

TEST_F(AdminEndToEnd, TheAdministratorBrowsesAndPublishesTheCatalogueAndOpensTheMenu)
{
    MakerOrvexState catalogue;
    MakerServerStub maker;
    maker.addAccount({.uid = 1000000, .name = u"admin"_s, .email = u"admin@example.org"_s, .password = kAdminE2ePassword});
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAccountPassword});
    catalogue.uidOf = [&maker](const StubRequest &r) { return maker.signedInUid(r); };
    catalogue.models = QJsonArray{QJsonObject{{u"lmid"_s, 7}, {u"name"_s, u"晴"_s}, {u"appendInfo"_s, u"{\"viewText\":\"春\"}"_s}},
                                  QJsonObject{{u"lmid"_s, 3}, {u"name"_s, u"雨"_s}}};
    catalogue.songs[7] = QJsonArray{adminE2eSong(70, 7, u"夜曲"_s), adminE2eSong(71, 7, u"晴天"_s)};
    installOrvexRoutes(maker.http(), catalogue);
    accountServerHome(dir.path() + u"/home"_s, maker.prefix());

    // The program keeps its tokens in memory, away from any keyring of the machine.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {}, {u"SONVIA_TESTING=1"_s})) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(userSignIn(hand, u"admin"_s, kAdminE2ePassword)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.ask(u"user"_s, u"user "_s).startsWith(u"user login=1 uid=1000000 "_s));

    // The catalogue: the stub's models, the first one chosen with its songs.
    EXPECT_EQ(openCatalogue(hand, u"orvex-list models=2 names=晴,雨 current=0 songs=2 songNames=夜曲,晴天"_s).toStdString(),
              "orvex-list models=2 names=晴,雨 current=0 songs=2 songNames=夜曲,晴天");
    EXPECT_TRUE(hand.staysShown(u"夜曲"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();

    // The administration menu: the hidden settings' row.
    ASSERT_TRUE(openHiddenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(userReveal(hand, u"后台管理"_s) && userClick(hand, u"后台管理"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/serverManage"_s), u"route /serverManage"_s) << hand.texts().toStdString();
    for (const QString &row : {u"App版本发布"_s, u"OrvexAI模型发布"_s, u"OrvexAI歌曲发布"_s, u"客户端下载"_s})
        EXPECT_TRUE(hand.staysShown(row, 500)) << row.toStdString() << ": " << hand.texts().toStdString();

    // A model published through the publishing page and its confirmation reaches the stub.
    ASSERT_TRUE(userClick(hand, u"OrvexAI模型发布"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/orvexai/addModel"_s), u"route /plugins/orvexai/addModel"_s) << hand.texts().toStdString();
    // The page's pictures come first; a low window shows the fields below them once wheeled.
    const QStringList w = hand.ask(u"ui window"_s, u"ui window "_s, kUserAnswerMs).split(u' ');
    ASSERT_GE(w.size(), 6);
    const QPoint middle(w[2].toInt() + w[4].toInt() / 2, w[3].toInt() + w[5].toInt() / 2);
    for (const auto &[field, text] : {std::pair{u"orvexNameInput"_s, u"雪"_s}, std::pair{u"orvexDepictInput"_s, u"冬天的声音"_s},
                                      std::pair{u"orvexViewTextInput"_s, u"雪"_s}}) {
        SCOPED_TRACE(field.toStdString());
        for (int turn = 0; turn < 15 && !hand.findRoleWhole(field, 300); ++turn)
            hand.wheel(middle, 1);
        ASSERT_TRUE(userClickInput(hand, field)) << hand.texts().toStdString();
        ASSERT_TRUE(hand.type(text));
    }
    for (int turn = 0; turn < 15 && !hand.findRoleWhole(u"orvexPublishBtn"_s, 300); ++turn)
        hand.wheel(middle, 1);
    ASSERT_TRUE(userClickRole(hand, u"orvexPublishBtn"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(u"确认"_s, 500)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"sheetConfirm"_s)) << hand.texts().toStdString();
    QElapsedTimer t;
    t.start();
    auto models = [&] {
        QMutexLocker l(&catalogue.mutex);
        return catalogue.models;
    };
    while (models().size() < 3 && t.elapsed() < 30000)
        QThread::msleep(150);
    const QJsonArray after = models();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.last().toObject().value(u"name"_s).toString(), u"雪"_s);
    EXPECT_EQ(after.last().toObject().value(u"appendInfo"_s).toString(), uR"({"viewImg":null,"viewText":"雪"})"_s);

    // The catalogue opened again shows it.
    ASSERT_TRUE(userBackTo(hand, u"/"_s, 8)) << hand.ask(u"route"_s, u"route "_s).toStdString();
    ASSERT_TRUE(userCloseDrawer(hand)) << hand.texts().toStdString();
    EXPECT_EQ(openCatalogue(hand, u"orvex-list models=3 names=晴,雨,雪 current=0 songs=2 songNames=夜曲,晴天"_s).toStdString(),
              "orvex-list models=3 names=晴,雨,雪 current=0 songs=2 songNames=夜曲,晴天");
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();

    // A plain user's hidden settings have no menu row.
    ASSERT_TRUE(userSignOut(hand, 1000000)) << hand.texts().toStdString();
    ASSERT_TRUE(userBackTo(hand, u"/"_s)) << hand.ask(u"route"_s, u"route "_s).toStdString();
    ASSERT_TRUE(userSignIn(hand, u"ada"_s, kAccountPassword)) << hand.texts().toStdString();
    ASSERT_TRUE(openHiddenSettings(hand)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.staysShown(u"自定义服务器"_s)) << hand.texts().toStdString();
    EXPECT_FALSE(userReveal(hand, u"后台管理"_s, 5, 6)) << hand.texts().toStdString();
}
