// The LAN server as others reach it: a LAN peer (its connections and datagrams come from
// 192.168.77.77 through a preloaded address rewrite), a local process without the run's token,
// and a web page that reaches the port by a name of its own. None of them reads a file the
// program does not share; the server listens beyond the loopback address only while the LAN
// plugin is installed; a device not seen before controls this one only once its user allowed it;
// a peer's song never makes the player fetch this device's own addresses (for its audio, video,
// cover or lyric), never names a file of this device nor an address of another scheme than
// http(s), and /getSrc serves nothing a peer named; a flood of announces
// fills no more than the table's room; revoked control drops the event connections.

#include "account_steps.h"
#include "user_app_test.h"

#include "data/db_managers.h"
#include "data/payload_entities.h"
#include "data/snv_database.h"
#include "data/song_entity.h"
#include "data/src_infos.h"
#include "lan/lan_server_config.h"
#include "lan/udp_broadcast_msg.h"
#include "lan/user_identify.h"
#include "support/maker_server_stub.h"
#include "support/stub_http_server.h"
#include "user_steps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kPeerSource = u"127.0.0.77"_s; // what the test connects from
const QString kPeerSeen = u"192.168.77.77"_s; // what the program sees

QCoro::Task<> guardStorePlugin(JsonNode_c item)
{
    auto set = SnvDataBase::plugins->set(PluginEntityDB::fromCreate(item, 11));
    co_await std::move(set);
}

// A data folder after its first run, with the LAN sharing plugin installed or not, its control
// rule and, when given, the maker's server at `prefix`.
void guardPrepare(const QString &home, bool plugin,
                  LanServerConfig_AcceptRemoteCtrl_e rule = LanServerConfig_AcceptRemoteCtrl_e::Self,
                  const QString &prefix = QString())
{
    appFirstRunDone(home);
    if (!plugin)
        return;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    if (!prefix.isEmpty()) {
        const QJsonObject server{{u"prefix"_s, prefix}, {u"referer"_s, QString(prefix + u'/')}, {u"origin"_s, prefix},
                                 {u"host"_s, u"127.0.0.1"_s}};
        SnvDataBase::setSingleSync(SnvSingleValue(QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact))),
                                   1200007);
    }
    if (rule != LanServerConfig_AcceptRemoteCtrl_e::Self) {
        LanServerConfig_c c;
        c.acceptRemoteCtrl = rule;
        SnvDataBase::setSingleSync(SnvSingleValue(c.toJsonStr()), 1230009);
    }
    JsonNode_c item = JsonNode_c::object();
    item.insert(u"tag"_s, 11);
    item.insert(u"name"_s, u"共享与控制"_s);
    item.insert(u"version"_s, 10000);
    item.insert(u"isInstalled"_s, true);
    QCoro::waitFor(guardStorePlugin(item));
    SnvDataBase::closeForTests();
}

struct GuardAnswer
{
    int status = 0; // 0: no answer
    QByteArray body;
};

// One HTTP/1.1 request from `from` to the program's port, the whole answer read.
GuardAnswer guardGet(const QString &from, quint16 port, const QByteArray &target, const QByteArray &host)
{
    QTcpSocket s;
    if (!s.bind(QHostAddress(from)))
        return {};
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(10000))
        return {};
    s.write("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    QByteArray raw;
    QElapsedTimer t;
    t.start();
    qsizetype headEnd = -1;
    qint64 length = -1;
    while (t.elapsed() < 20000) {
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(500) && s.state() != QAbstractSocket::ConnectedState)
            break;
        raw += s.readAll();
        if (headEnd < 0 && (headEnd = raw.indexOf("\r\n\r\n")) >= 0) {
            const auto m = QRegularExpression(u"(?im)^content-length:\\s*(\\d+)"_s).match(QString::fromLatin1(raw.left(headEnd)));
            if (m.hasMatch())
                length = m.captured(1).toLongLong();
        }
        if (headEnd >= 0 && length >= 0 && raw.size() >= headEnd + 4 + length)
            break;
    }
    raw += s.readAll();
    GuardAnswer a;
    const auto status = QRegularExpression(u"^HTTP/1\\.[01] (\\d{3})"_s).match(QString::fromLatin1(raw.left(16)));
    if (status.hasMatch())
        a.status = status.captured(1).toInt();
    if (headEnd >= 0)
        a.body = raw.mid(headEnd + 4);
    return a;
}

// A request written now and answered later (while the user acts on the program).
struct GuardPending
{
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray raw;

    bool send(const QString &from, quint16 port, const QByteArray &method, const QByteArray &target, const QByteArray &body)
    {
        if (!socket->bind(QHostAddress(from)))
            return false;
        socket->connectToHost(QHostAddress::LocalHost, port);
        if (!socket->waitForConnected(10000))
            return false;
        socket->write(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                      + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
        return socket->waitForBytesWritten(5000);
    }
    // The answer's JSON code, -1 when none came within `ms`.
    int code(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            raw += socket->readAll();
            const qsizetype end = raw.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QJsonDocument doc = QJsonDocument::fromJson(raw.mid(end + 4));
                if (doc.isObject())
                    return doc.object().value(u"code"_s).toInt(-1);
            }
            if (!socket->waitForReadyRead(200) && socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
                break;
        }
        return -1;
    }
};

int guardCode(const GuardAnswer &a) { return QJsonDocument::fromJson(a.body).object().value(u"code"_s).toInt(-1); }

QByteArray guardGetSrc(const QString &parsedSrc)
{
    return "/getSrc?isMediaSrc=true&crudeSrc=null&parsedSrc=" + QUrl::toPercentEncoding(parsedSrc);
}

bool guardCanConnect(const QString &address, quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress(address), port);
    return s.waitForConnected(5000);
}

// A peer's announce of itself, sent to the program's discovery port.
bool guardAnnounce(QUdpSocket &from, quint16 toPort, const QString &clientId, const QString &viewName, qint64 uid,
                   const QString &name)
{
    LanSelfInfo_c info;
    info.uid = uid;
    info.name = name;
    info.viewName = viewName;
    info.platform = u"linux"_s;
    const MyUDPBroadcastMsg_c msg = MyUDPBroadcastMsg_c::msg(MyUDPBroadcastMsg_c::cmdAnnounce,
                                                             MyUDPBroadcastMsg_c::buildSelfInfoString(info), clientId, 18000,
                                                             from.localPort());
    return from.writeDatagram(msg.toBytes(), QHostAddress::LocalHost, toPort) > 0;
}

// Whether the current list's state line stays `was` for a while (the settled state).
bool guardListStays(UserHand &hand, const QString &was)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 2000) {
        if (hand.ask(u"current-list"_s, u"current-list"_s) != was)
            return false;
        QThread::msleep(200);
    }
    return true;
}

class LanServerGuardEndToEnd : public UserAppTest
{
protected:
    // Starts the program; its HTTP port, 0 when the server did not start.
    quint16 start(bool plugin, const QStringList &extraEnv,
                  LanServerConfig_AcceptRemoteCtrl_e rule = LanServerConfig_AcceptRemoteCtrl_e::Self,
                  const QString &prefix = QString())
    {
        guardPrepare(dir.path() + u"/home"_s, plugin, rule, prefix);
        if (!appStartOn(app, dir.path(), display, {}, extraEnv))
            return 0;
        UserHand hand(app, display);
        const QRegularExpression started(u"^lan init=1 http=(\\d+)"_s);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            const auto m = started.match(hand.ask(u"lan"_s, u"lan init="_s));
            if (m.hasMatch())
                return quint16(m.captured(1).toUInt());
            QThread::msleep(200);
        }
        return 0;
    }

    // The environment of a program whose LAN peer is `peerUdp`'s (the program's discovery
    // socket takes the same port on 127.0.0.1).
    QStringList peerEnv(const QUdpSocket &peerUdp) const
    {
        return {u"LD_PRELOAD="_s + QString::fromUtf8(SONVIA_NETWORK_SHIM), u"SONVIA_TEST_PEER_AS="_s + kPeerSource + u'=' + kPeerSeen,
                u"SONVIA_LAN_UDP_PORT="_s + QString::number(peerUdp.localPort())};
    }

    // The number of peers the program holds (the "lan" state line).
    int peers()
    {
        UserHand hand(app, display);
        const auto m = QRegularExpression(u" peers=(\\d+)"_s).match(hand.ask(u"lan"_s, u"lan init="_s));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Announces a device until the program holds `want` peers.
    bool announceUntilHeld(QUdpSocket &peerUdp, const QString &clientId, const QString &viewName, int want)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            guardAnnounce(peerUdp, peerUdp.localPort(), clientId, viewName, kUid, u"ada"_s);
            if (peers() >= want)
                return true;
            QThread::msleep(300);
        }
        return false;
    }

    // Starts the program signed in to the account "ada" (uid 12), control by the own account only.
    quint16 startSignedIn(QUdpSocket &peerUdp)
    {
        MakerStubAccount ada;
        ada.uid = kUid;
        ada.name = u"ada"_s;
        ada.email = u"ada@example.org"_s;
        ada.password = u"lovelace_1815"_s;
        maker.addAccount(ada);
        const quint16 port = start(true, peerEnv(peerUdp), LanServerConfig_AcceptRemoteCtrl_e::Self, maker.prefix());
        if (port == 0)
            return 0;
        // Signed in as a user does it, on the login page.
        UserHand hand(app, display);
        return userSignIn(hand, ada.name, ada.password) ? port : 0;
    }

    void grab(const QString &name)
    {
        UserHand hand(app, display);
        const QString shot = QString::fromUtf8(SONVIA_BINARY_DIR) + u"/renders/app/"_s + name + u".png"_s;
        QDir().mkpath(QFileInfo(shot).path());
        EXPECT_EQ(hand.ask(u"shell grab "_s + shot, u"shell gr"_s), u"shell grabbed "_s + shot);
        // The whole screen too: a popup may reach beyond the main window.
        QProcess::execute(u"ffmpeg"_s, {u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"x11grab"_s, u"-video_size"_s, u"1920x1080"_s,
                                        u"-i"_s, display.name(), u"-frames:v"_s, u"1"_s,
                                        QString(shot).replace(u".png"_s, u"_screen.png"_s)});
    }

    static constexpr qint64 kUid = 12;
    MakerServerStub maker;
};

TEST_F(LanServerGuardEndToEnd, PeersLocalProcessesAndForeignHostsReadNoFileOutsideTheShares)
{
    const QByteArray secretBytes = "secret-of-the-user-4711";
    const QString secret = dir.writeFile(u"home/private/secret.txt"_s, secretBytes);
    // The peer's discovery socket: the program greets a caller it does not know there.
    QUdpSocket peerUdp;
    ASSERT_TRUE(peerUdp.bind(QHostAddress(kPeerSource), 0));
    const quint16 port = start(true, {u"LD_PRELOAD="_s + QString::fromUtf8(SONVIA_NETWORK_SHIM),
                                      u"SONVIA_TEST_PEER_AS="_s + kPeerSource + u'=' + kPeerSeen,
                                      u"SONVIA_LAN_UDP_PORT="_s + QString::number(peerUdp.localPort())});
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);

    const QString up = u"../../../../../../../../../../../.."_s + secret;
    const struct
    {
        const char *what;
        QString from;
        QByteArray target;
    } reads[] = {
        {"a peer names a cache id that is an absolute path", kPeerSource, guardGetSrc(u"{\"type\":\"LocalCacheId\"}"_s + secret)},
        {"a peer climbs out of the cache folder", kPeerSource, guardGetSrc(u"{\"type\":\"LocalCacheId\"}"_s + up)},
        {"a local process without the token, cache id", u"127.0.0.1"_s, guardGetSrc(u"{\"type\":\"LocalCacheId\"}"_s + secret)},
        {"a local process without the token, a local file", u"127.0.0.1"_s, guardGetSrc(u"{\"type\":\"local\"}"_s + secret)},
        {"a local process with a wrong token", u"127.0.0.1"_s,
         guardGetSrc(u"{\"type\":\"LocalCacheId\"}"_s + secret) + "&token=00000000000000000000000000000000"},
    };
    for (const auto &r : reads) {
        const GuardAnswer a = guardGet(r.from, port, r.target, host);
        EXPECT_NE(a.status, 0) << r.what;
        EXPECT_FALSE(a.body.contains(secretBytes)) << r.what << ": " << a.body.left(200).toStdString();
    }

    // The program took the peer for one at its LAN address: it greeted 192.168.77.77.
    EXPECT_TRUE(peerUdp.hasPendingDatagrams() || peerUdp.waitForReadyRead(10000));

    // /parseSrc tells a local process nothing of a file that is not shared.
    const QByteArray parse = "/parseSrc?src=" + QUrl::toPercentEncoding(u"{\"type\":\"local\"}"_s + secret);
    EXPECT_EQ(guardCode(guardGet(u"127.0.0.1"_s, port, parse, host)), 4004);
    EXPECT_EQ(guardCode(guardGet(kPeerSource, port, parse, host)), 4004);

    // A page that reaches the port through a name of its own is refused on every route.
    for (const QByteArray &target : {QByteArray("/active"), guardGetSrc(u"{\"type\":\"LocalCacheId\"}"_s + secret), parse}) {
        const GuardAnswer a = guardGet(u"127.0.0.1"_s, port, target, "attacker.example:" + QByteArray::number(port));
        EXPECT_EQ(a.status, 403) << target.toStdString();
        EXPECT_FALSE(a.body.contains(secretBytes));
    }
    // The addresses of this device stay good.
    EXPECT_EQ(guardCode(guardGet(u"127.0.0.1"_s, port, "/active", "localhost:" + QByteArray::number(port))), 2000);
    EXPECT_EQ(guardCode(guardGet(u"127.0.0.1"_s, port, "/active", "127.0.0.1:" + QByteArray::number(port))), 2000);
}

TEST_F(LanServerGuardEndToEnd, WithoutThePluginTheServerListensOnTheLoopbackAddressOnly)
{
    const quint16 port = start(false, {u"SONVIA_LAN_BIND=0.0.0.0"_s});
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();
    EXPECT_TRUE(guardCanConnect(u"127.0.0.1"_s, port));
    // Another address of this device is not listened on.
    EXPECT_FALSE(guardCanConnect(u"127.0.0.5"_s, port));
}

TEST_F(LanServerGuardEndToEnd, WithThePluginTheServerListensOnTheLanAddress)
{
    const quint16 port = start(true, {u"SONVIA_LAN_BIND=0.0.0.0"_s});
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();
    EXPECT_TRUE(guardCanConnect(u"127.0.0.1"_s, port));
    EXPECT_TRUE(guardCanConnect(u"127.0.0.5"_s, port));
}

TEST_F(LanServerGuardEndToEnd, ADeviceNotSeenBeforeControlsOnlyOnceTheUserAllowedIt)
{
    QUdpSocket peerUdp;
    ASSERT_TRUE(peerUdp.bind(QHostAddress(kPeerSource), 0));
    const quint16 port = startSignedIn(peerUdp);
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    // A device that heard the account's uid in an announce derives the sign.
    const QByteArray control = "/control?sign=" + UserIdentify_c::identify(kUid).toUtf8() + "&clientId=";
    const QByteArray speed = R"({"id":43,"speed":1.5})";
    ASSERT_TRUE(announceUntilHeld(peerUdp, u"eve-laptop"_s, u"夏娃的电脑"_s, 1));

    // Its first request waits for the user of this device, who is asked and refuses.
    GuardPending first;
    ASSERT_TRUE(first.send(kPeerSource, port, "POST", control + "eve-laptop", speed));
    ASSERT_TRUE(hand.find(u"允许远程控制？"_s, 20000)) << "code " << first.code(0) << " " << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"夏娃的电脑"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"192.168.77.77"_s)) << hand.texts().toStdString();
    grab(u"lan_control_consent_alert"_s);
    ASSERT_TRUE(userClick(hand, u"拒绝"_s)) << hand.texts().toStdString();
    EXPECT_EQ(first.code(20000), 4001);
    EXPECT_TRUE(hand.gone(u"允许远程控制？"_s));
    // The answer is remembered: refused again without a question.
    GuardPending again;
    ASSERT_TRUE(again.send(kPeerSource, port, "POST", control + "eve-laptop", speed));
    EXPECT_EQ(again.code(20000), 4001);
    EXPECT_FALSE(hand.shows(u"允许远程控制？"_s));

    // Another device of the account: allowed once, then it controls this one without a question.
    ASSERT_TRUE(announceUntilHeld(peerUdp, u"ada-phone"_s, u"阿达的手机"_s, 2));
    GuardPending allowed;
    ASSERT_TRUE(allowed.send(kPeerSource, port, "POST", control + "ada-phone", speed));
    ASSERT_TRUE(hand.find(u"阿达的手机"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"允许"_s)) << hand.texts().toStdString();
    EXPECT_EQ(allowed.code(20000), 2000);
    GuardPending later;
    ASSERT_TRUE(later.send(kPeerSource, port, "POST", control + "ada-phone", speed));
    EXPECT_EQ(later.code(20000), 2000);
    EXPECT_FALSE(hand.shows(u"允许远程控制？"_s));
}

TEST_F(LanServerGuardEndToEnd, APeersSongNeverMakesThePlayerFetchThisDevicesOwnAddresses)
{
    StubHttpServer sink;
    sink.on(u"/*"_s, StubResponse{});
    QUdpSocket peerUdp;
    ASSERT_TRUE(peerUdp.bind(QHostAddress(kPeerSource), 0));
    const quint16 port = start(true, peerEnv(peerUdp), LanServerConfig_AcceptRemoteCtrl_e::Public);
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();

    // Songs whose audio is a file of the peer's own (nothing to fetch here), each with one address
    // of this device in another of its sources.
    const QString own = sink.url(u"/probe.mp3?from=peer"_s).toString();
    const QString byName = u"http://localhost:"_s + QString::number(sink.url().port()) + u"/probe-by-name.mp3"_s;
    const auto link = [](const QString &url) { return SongAudioSrcInfo_c::create(url, MySrcType_e::UrlLink); };
    struct Case
    {
        const char *what;
        std::function<void(SongEntity_c &)> aim;
    } const cases[] = {
        {"audio", [&](SongEntity_c &s) { s.audio = {link(own)}; }},
        {"audio by this device's name", [&](SongEntity_c &s) { s.audio = {link(byName)}; }},
        {"video", [&](SongEntity_c &s) { s.video = {link(own)}; }},
        {"cover", [&](SongEntity_c &s) { s.icon = MySrcImage_c(own, MySrcType_e::UrlLink); }},
        {"small cover", [&](SongEntity_c &s) { s.icon_96 = MySrcImage_c(byName, MySrcType_e::UrlLink); }},
        {"lyric", [&](SongEntity_c &s) { s.lyric = link(own); }},
    };
    for (const Case &c : cases) {
        SongEntity_c song(u"probe"_s, u"peer"_s);
        song.audio = {SongAudioSrcInfo_c::create(u"/peer/only/probe.mp3"_s, MySrcType_e::Local)};
        c.aim(song);
        const QJsonObject body{{u"id"_s, 21}, {u"song"_s, QJsonDocument::fromJson(song.toJson().toJsonText().toUtf8()).object()}};
        GuardPending play;
        ASSERT_TRUE(play.send(kPeerSource, port, "POST", "/control", QJsonDocument(body).toJson(QJsonDocument::Compact)));
        EXPECT_EQ(play.code(20000), 4010) << c.what;
    }
    // Nothing reached this device's own server, and the player plays none of it.
    UserHand hand(app, display);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 4000 && sink.requests().isEmpty())
        QThread::msleep(200);
    EXPECT_TRUE(sink.requests().isEmpty()) << sink.requests().first().path.toStdString();
    EXPECT_FALSE(hand.ask(u"player"_s, u"player "_s).contains(u"probe"_s));
}

// A controlling peer names files of this device in the songs it sends: every command is refused,
// the play list takes none of them, and /getSrc serves none of them afterwards (neither as the
// crude source nor as the parsed one).
TEST_F(LanServerGuardEndToEnd, APeersSongsNeverNameFilesOfThisDeviceNorMakeGetSrcServeThem)
{
    const QByteArray secretBytes = "secret-of-the-user-0815";
    const QString secret = dir.writeFile(u"home/private/secret.mp3"_s, secretBytes);
    QUdpSocket peerUdp;
    ASSERT_TRUE(peerUdp.bind(QHostAddress(kPeerSource), 0));
    const quint16 port = start(true, peerEnv(peerUdp), LanServerConfig_AcceptRemoteCtrl_e::Public);
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    UserHand hand(app, display);
    const QString listBefore = hand.ask(u"current-list"_s, u"current-list"_s);

    const auto songJson = [](MySrcType_e type, const QString &path) {
        SongEntity_c song(u"probe"_s, u"peer"_s);
        song.audio = {SongAudioSrcInfo_c::create(path, type)};
        return QJsonDocument::fromJson(song.toJson().toJsonText().toUtf8()).object();
    };
    const QList<QPair<MySrcType_e, QString>> files{
        {MySrcType_e::Local, secret}, {MySrcType_e::Local, u"/etc/passwd"_s}, {MySrcType_e::LocalCache, secret},
        {MySrcType_e::LocalCacheId, u"../../../../../../.."_s + secret}};
    for (const auto &[type, path] : files) {
        const QJsonObject song = songJson(type, path);
        const QJsonObject bodies[] = {
            {{u"id"_s, 25}, {u"songlist"_s, QJsonArray{song}}},
            {{u"id"_s, 23}, {u"songlist"_s, QJsonArray{song}}, {u"song"_s, song}},
            {{u"id"_s, 21}, {u"song"_s, song}},
            {{u"id"_s, 21}, {u"song"_s, QJsonArray{song}}},
        };
        for (const QJsonObject &body : bodies) {
            GuardPending send;
            ASSERT_TRUE(send.send(kPeerSource, port, "POST", "/control", QJsonDocument(body).toJson(QJsonDocument::Compact)));
            EXPECT_EQ(send.code(20000), 4010) << path.toStdString() << " id " << body.value(u"id"_s).toInt();
        }
        // The peer then asks for the file it named, by its crude and by its parsed form.
        const QString text = MySrc_c(path, std::make_shared<SongAudioSrcInfo_c>(type)).toString();
        const QByteArray encoded = QUrl::toPercentEncoding(text);
        const QByteArray asks[] = {"/getSrc?isMediaSrc=true&crudeSrc=" + encoded + "&parsedSrc=null",
                                   "/getSrc?isMediaSrc=true&crudeSrc=" + encoded + "&parsedSrc=" + encoded};
        for (const QByteArray &target : asks) {
            for (const QString &from : {kPeerSource, u"127.0.0.1"_s}) {
                const GuardAnswer a = guardGet(from, port, target, host);
                EXPECT_NE(a.status, 0) << target.toStdString();
                EXPECT_FALSE(a.body.contains(secretBytes)) << target.toStdString();
                EXPECT_FALSE(a.body.contains("root:")) << target.toStdString();
            }
        }
    }
    // The play list is as it was; nothing of it plays.
    EXPECT_TRUE(guardListStays(hand, listBefore)) << hand.ask(u"current-list"_s, u"current-list"_s).toStdString();
    EXPECT_FALSE(hand.ask(u"player"_s, u"player "_s).contains(u"secret"_s));
}

// A peer's song whose address has another scheme than http(s) is refused like one of this
// device's own addresses, whatever it names.
TEST_F(LanServerGuardEndToEnd, APeersSongsWithOtherSchemesAreRefused)
{
    const QString secret = dir.writeFile(u"home/private/secret.mp3"_s, "secret-of-the-user-2024");
    QUdpSocket peerUdp;
    ASSERT_TRUE(peerUdp.bind(QHostAddress(kPeerSource), 0));
    const quint16 port = start(true, peerEnv(peerUdp), LanServerConfig_AcceptRemoteCtrl_e::Public);
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    const QString listBefore = hand.ask(u"current-list"_s, u"current-list"_s);
    const QString addresses[] = {
        QUrl::fromLocalFile(secret).toString(),
        u"rtsp://127.0.0.1:"_s + QString::number(port) + u"/live"_s,
        u"ftp://127.0.0.1:"_s + QString::number(port) + u"/secret.mp3"_s,
        u"rtsp://192.168.77.1/live"_s,
        u"ftp://192.168.77.1/a.mp3"_s,
        secret, // a link that is a path
    };
    for (const QString &address : addresses) {
        for (const MySrcType_e type : {MySrcType_e::UrlLink, MySrcType_e::Undefined}) {
            SongEntity_c song(u"probe"_s, u"peer"_s);
            song.audio = {SongAudioSrcInfo_c::create(address, type)};
            const QJsonObject json = QJsonDocument::fromJson(song.toJson().toJsonText().toUtf8()).object();
            GuardPending play;
            ASSERT_TRUE(play.send(kPeerSource, port, "POST", "/control",
                                  QJsonDocument(QJsonObject{{u"id"_s, 21}, {u"song"_s, json}}).toJson(QJsonDocument::Compact)));
            EXPECT_EQ(play.code(20000), 4010) << address.toStdString();
        }
    }
    EXPECT_TRUE(guardListStays(hand, listBefore)) << hand.ask(u"current-list"_s, u"current-list"_s).toStdString();
    EXPECT_FALSE(hand.ask(u"player"_s, u"player "_s).contains(u"probe"_s));
}

TEST_F(LanServerGuardEndToEnd, AFloodOfAnnouncesFillsNoMoreThanOneDevicesRoom)
{
    QUdpSocket peerUdp;
    ASSERT_TRUE(peerUdp.bind(QHostAddress(kPeerSource), 0));
    const quint16 port = start(true, peerEnv(peerUdp));
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();
    for (int i = 0; i < 3000; ++i) {
        guardAnnounce(peerUdp, peerUdp.localPort(), u"fake-"_s + QString::number(i), u"fake"_s, 7, u"x"_s);
        if (i % 200 == 0)
            QThread::msleep(5);
    }
    // The program took what it takes: asked until its count settles.
    int last = -2;
    QElapsedTimer t;
    t.start();
    for (int now = peers(); now != last && t.elapsed() < 20000; now = peers()) {
        last = now;
        QThread::msleep(1000);
    }
    EXPECT_GE(last, 1);
    EXPECT_LE(last, 8);
    // It still answers at once.
    EXPECT_EQ(guardCode(guardGet(u"127.0.0.1"_s, port, "/active", "127.0.0.1:" + QByteArray::number(port))), 2000);
}

TEST_F(LanServerGuardEndToEnd, EventConnectionsAreCappedAndDroppedWhenTheUserRevokesControl)
{
    QUdpSocket peerUdp;
    ASSERT_TRUE(peerUdp.bind(QHostAddress(kPeerSource), 0));
    const quint16 port = startSignedIn(peerUdp);
    ASSERT_NE(port, 0) << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(announceUntilHeld(peerUdp, u"ada-phone"_s, u"阿达的手机"_s, 1));

    // The device connects to the event socket, which its user allowed.
    GuardPending open;
    ASSERT_TRUE(open.send(kPeerSource, port, "GET", "/connectEvent?sign=" + UserIdentify_c::identify(kUid).toUtf8(), {}));
    ASSERT_TRUE(hand.find(u"允许远程控制？"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"允许"_s)) << hand.texts().toStdString();
    ASSERT_EQ(open.code(20000), 2000);
    const qsizetype end = open.raw.indexOf("\r\n\r\n");
    const quint16 eventPort = quint16(QJsonDocument::fromJson(open.raw.mid(end + 4)).object().value(u"data"_s).toInt());
    ASSERT_GT(eventPort, 0);

    // Ten connections from that device: a few are served, the rest closed.
    std::vector<std::unique_ptr<QTcpSocket>> links;
    for (int i = 0; i < 10; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        ASSERT_TRUE(s->bind(QHostAddress(kPeerSource)));
        s->connectToHost(QHostAddress::LocalHost, eventPort);
        ASSERT_TRUE(s->waitForConnected(5000));
        links.push_back(std::move(s));
    }
    const auto served = [&links] {
        int n = 0;
        for (auto &s : links) {
            QCoreApplication::processEvents();
            s->waitForReadyRead(50);
            s->readAll();
            n += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        }
        return n;
    };
    QElapsedTimer t;
    t.start();
    int open1 = served();
    while (open1 > 4 && t.elapsed() < 10000)
        open1 = served();
    EXPECT_GE(open1, 1);
    EXPECT_LE(open1, 4);

    // The user takes control back on the LAN settings page.
    ASSERT_TRUE(userClick(hand, u"主页"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"共享与控制"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClickRole(hand, u"lanDevicesSetting"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"接受跨设备控制"_s)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"不允许"_s)) << hand.texts().toStdString();
    t.restart();
    int open2 = served();
    while (open2 > 0 && t.elapsed() < 10000)
        open2 = served();
    EXPECT_EQ(open2, 0);
}

} // namespace
