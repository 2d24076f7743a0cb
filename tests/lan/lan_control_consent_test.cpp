// Control under "own account only": the user is asked once per device, the answer is kept, one
// question is open at a time, and the calling device is the peer at the caller's address.

#include "lan/lan_control_consent.h"
#include "lan/lan_http_types.h"
#include "lan/user_identify.h"

#include "lan_test_server.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include "data/snv_database.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

SnvLanControlAsker_c consentAsker(const QString &id)
{
    SnvLanControlAsker_c a;
    a.clientId = id;
    a.deviceName = id;
    return a;
}

// Questions answered when the test says so.
struct ConsentUser
{
    QStringList asked;
    QTimer answer;
    bool allow = false;
    ConsentUser() { answer.setSingleShot(true); }
    SnvLanControlConsent_c::Ask ask()
    {
        return [this](SnvLanControlAsker_c who) -> QCoro::Task<bool> {
            asked << who.clientId;
            co_await qCoro(&answer, &QTimer::timeout);
            co_return allow;
        };
    }
    void reply(bool yes)
    {
        allow = yes;
        answer.start(0);
    }
};

QCoro::Task<> consentInto(SnvLanControlConsent_c *consent, QString id, SnvLanControlConsent_c::Ask ask, std::optional<bool> *out)
{
    auto decide = consent->decide(consentAsker(id), std::move(ask));
    *out = co_await std::move(decide);
}

void pump(const std::function<bool()> &done)
{
    for (int i = 0; i < 200 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(LanControlConsent, AskedOncePerDeviceOneQuestionAtATime)
{
    SnvLanControlConsent_c consent;
    ConsentUser user;
    std::optional<bool> first, sameDevice, otherDevice;
    auto a = consentInto(&consent, u"phone"_s, user.ask(), &first);
    auto b = consentInto(&consent, u"phone"_s, user.ask(), &sameDevice);
    auto c = consentInto(&consent, u"laptop"_s, user.ask(), &otherDevice);
    pump([&] { return otherDevice.has_value(); });
    // While the phone's question is open, the laptop is refused without one.
    EXPECT_EQ(otherDevice, false);
    EXPECT_EQ(user.asked, QStringList{u"phone"_s});
    EXPECT_FALSE(first);
    user.reply(true);
    pump([&] { return first && sameDevice; });
    EXPECT_EQ(first, true);
    EXPECT_EQ(sameDevice, true);
    // Kept: no second question for the phone; the laptop, not refused by the user, is asked now.
    EXPECT_TRUE(runTask(consent.decide(consentAsker(u"phone"_s), user.ask())));
    EXPECT_EQ(consent.remembered(u"laptop"_s), std::nullopt);
    std::optional<bool> laptop;
    auto d = consentInto(&consent, u"laptop"_s, user.ask(), &laptop);
    pump([&] { return user.asked.size() == 2; });
    user.reply(false);
    pump([&] { return laptop.has_value(); });
    EXPECT_EQ(laptop, false);
    EXPECT_EQ(consent.remembered(u"laptop"_s), false);
    EXPECT_FALSE(runTask(consent.decide(consentAsker(u"laptop"_s), user.ask())));
    EXPECT_EQ(user.asked, (QStringList{u"phone"_s, u"laptop"_s}));
    // A device without an id is never let in.
    EXPECT_FALSE(runTask(consent.decide(consentAsker(QString()), user.ask())));
    EXPECT_EQ(user.asked.size(), 2);
}

TEST(LanControlConsent, TheOldestAnswersGoBeyondTheLimit)
{
    SnvLanControlConsent_c consent;
    const SnvLanControlConsent_c::Ask yes = [](SnvLanControlAsker_c) -> QCoro::Task<bool> { co_return true; };
    for (int i = 0; i <= SnvLanControlConsent_c::maxRemembered; ++i)
        runTask(consent.decide(consentAsker(u"d"_s + QString::number(i)), yes));
    EXPECT_EQ(consent.remembered(u"d0"_s), std::nullopt);
    EXPECT_EQ(consent.remembered(u"d1"_s), true);
    EXPECT_EQ(consent.remembered(u"d"_s + QString::number(SnvLanControlConsent_c::maxRemembered)), true);
}

TEST(LanControlConsent, AnswersAreKeptAcrossRuns)
{
    TempDataDir dir;
    SnvDataBase::initDataBaseSync(dir.filePath(u"docs"_s));
    {
        SnvLanControlConsent_c consent;
        const SnvLanControlConsent_c::Ask no = [](SnvLanControlAsker_c a) -> QCoro::Task<bool> { co_return a.clientId == u"tv"_s; };
        runTask(consent.decide(consentAsker(u"eve"_s), no));
        runTask(consent.decide(consentAsker(u"tv"_s), no));
    }
    SnvLanControlConsent_c next;
    for (int i = 0; i < 100 && !next.remembered(u"tv"_s); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        runTask(next.load());
    }
    EXPECT_EQ(next.remembered(u"eve"_s), false);
    EXPECT_EQ(next.remembered(u"tv"_s), true);
    EXPECT_EQ(next.remembered(u"phone"_s), std::nullopt);
    // Forgotten: the next run knows nobody.
    next.forgetAll();
    std::optional<bool> tv = true;
    for (int i = 0; i < 100 && tv; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        SnvLanControlConsent_c cleared;
        runTask(cleared.load());
        tv = cleared.remembered(u"tv"_s);
    }
    EXPECT_EQ(tv, std::nullopt);
    SnvDataBase::closeForTests();
}

// Which device a control request is taken for, and that only a device the user allowed controls.
TEST(LanControlConsent, TheCallerIsTheDeviceAtItsAddress)
{
    LanTestServer t;
    t.signedIn = 1000007;
    QStringList asked;
    t.server.routeEnv.askControl = [&asked](SnvLanControlAsker_c who) -> QCoro::Task<bool> {
        asked << who.clientId + u' ' + who.deviceName + u' ' + who.account + u' ' + who.address;
        co_return who.clientId != u"eve"_s;
    };
    const auto addPeer = [&t](const QString &id, const QString &ip, std::optional<QString> view) {
        MyAvailableLanClient_c p;
        p.ip = ip;
        p.name = u"ada"_s;
        p.viewName = view;
        t.server.setAvailClient(id, p);
    };
    addPeer(u"phone"_s, u"192.168.1.20"_s, u"阿达的手机"_s);
    addPeer(u"eve"_s, u"192.168.1.30"_s, std::nullopt);
    addPeer(u"tv"_s, u"192.168.1.30"_s, u"电视"_s);
    const QString sign = UserIdentify_c::identify(1000007);
    const auto control = [&](const QString &from, const QString &extra) {
        SnvLanRequest_c r;
        r.method = u"POST"_s;
        r.path = u"/control"_s;
        r.query = QUrlQuery(u"sign="_s + sign + extra);
        r.remote = QHostAddress(from);
        r.body = R"({"id":99})";
        const SnvLanAnswer_c a = runTask(t.server.onRequest(r));
        return QJsonDocument::fromJson(a.body).object().value(u"code"_s).toInt();
    };
    const struct
    {
        QString from;
        QString extra;
        int code;
    } cases[] = {
        {u"192.168.1.20"_s, QString(), 4004},           // the one device there, allowed
        {u"192.168.1.40"_s, QString(), 4001},           // nobody heard there
        {u"192.168.1.30"_s, QString(), 4001},           // two devices there, none named
        {u"192.168.1.30"_s, u"&clientId=tv"_s, 4004},   // the one named
        {u"192.168.1.30"_s, u"&clientId=eve"_s, 4001},  // named, and refused by the user
        {u"192.168.1.30"_s, u"&clientId=phone"_s, 4001}, // a device of another address
        {u"192.168.1.20"_s, QString(), 4004},           // kept: not asked again
    };
    for (const auto &c : cases)
        EXPECT_EQ(control(c.from, c.extra), c.code) << c.from.toStdString() << c.extra.toStdString();
    EXPECT_EQ(asked, (QStringList{u"phone 阿达的手机 ada 192.168.1.20"_s, u"tv 电视 ada 192.168.1.30"_s,
                                  u"eve ada ada 192.168.1.30"_s}));
    // Anybody may control: nobody is asked.
    t.config.acceptRemoteCtrl = LanServerConfig_AcceptRemoteCtrl_e::Public;
    EXPECT_EQ(control(u"192.168.1.40"_s, QString()), 4004);
    EXPECT_EQ(asked.size(), 3);
}

} // namespace
