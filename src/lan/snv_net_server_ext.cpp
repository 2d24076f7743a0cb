#include "lan/snv_net_server_ext.h"

#include "core/logger.h"
#include "core/net/my_response.h"
#include "data/src_infos.h"
#include "lan/lan_control.h"
#include "lan/lan_host_check.h"
#include "lan/lan_http_types.h"
#include "lan/lan_src_urls.h"
#include "lan/lan_log.h"
#include "lan/snv_event_socket.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
SnvNetServerExt *g_lanServerExt = nullptr;
}

SnvNetServerExt::SnvNetServerExt() : control(std::make_unique<SnvLanControl_c>()) {}

SnvNetServerExt::~SnvNetServerExt()
{
    closeEventSocket();
    if (g_lanServerExt == this)
        g_lanServerExt = nullptr;
}

SnvNetServerExt *SnvNetServerExt::instance() { return g_lanServerExt; }

QCoro::Task<> SnvNetServerExt::init(std::function<void(SnvNetServerExt &)> setup)
{
    // Checked before anything is made, so that a second call starts nothing.
    if (g_lanServerExt || SnvNetServer_c::instance())
        throw std::logic_error("instance");
    auto *server = new SnvNetServerExt();
    g_lanServerExt = server;
    SnvNetServer_c::setInstance(server);
    if (setup)
        setup(*server);
    return server->SnvNetServer_c::init();
}

void SnvNetServerExt::resetForTest()
{
    delete g_lanServerExt;
    g_lanServerExt = nullptr;
    SnvNetServer_c::setInstance(nullptr);
}

SnvLanAnswer_c SnvNetServerExt::jsonAnswer(int code, const QJsonValue &data)
{
    MyResponse_c r;
    r.code = code;
    r.data = data;
    r.tip = QString();
    SnvLanAnswer_c a;
    a.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    a.body = r.toJsonStr().toUtf8();
    return a;
}

SnvLanAnswer_c SnvNetServerExt::onRequest_active() { return jsonAnswer(2000); }

void SnvNetServerExt::refreshPeersAt(const QString &address)
{
    if (address.isEmpty())
        return;
    const QList<MyAvailableLanClient_c *> peers = findAvailClientByAddr(address);
    if (peers.isEmpty()) {
        cSend(selfMsg(MyUDPBroadcastMsg_c::cmdGreeting), address);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    bool announce = false;
    for (MyAvailableLanClient_c *p : peers) {
        if (now.toMSecsSinceEpoch() - p->lastSeen.toMSecsSinceEpoch() > 15000)
            announce = true;
        p->lastSeen = now;
    }
    if (announce)
        cSend(selfMsg(MyUDPBroadcastMsg_c::cmdAnnounce), address);
}

QCoro::Task<bool> SnvNetServerExt::userAllowsControl(QString address, std::optional<QString> clientId)
{
    const MyAvailableLanClient_c *device = nullptr;
    QString deviceId;
    int atAddress = 0;
    for (const QString &id : std::as_const(availClientOrder)) {
        const auto it = availClientMap.constFind(id);
        if (it == availClientMap.constEnd() || it->ip != address)
            continue;
        ++atAddress;
        if (!device || (clientId && id == *clientId)) {
            device = &*it;
            deviceId = id;
        }
    }
    // Several devices at one address: only the one the request names.
    if (!device || (atAddress > 1 && (!clientId || deviceId != *clientId)))
        co_return false;
    SnvLanControlAsker_c asker;
    asker.clientId = deviceId;
    asker.address = address;
    asker.account = device->name.value_or(QString());
    asker.deviceName = device->viewName && !device->viewName->isEmpty() ? *device->viewName
                     : !asker.account.isEmpty()                         ? asker.account
                                                                        : address;
    auto decide = controlConsent.decide(asker, routeEnv.askControl);
    co_return co_await std::move(decide);
}

QCoro::Task<SnvLanAnswer_c> SnvNetServerExt::onRequest(SnvLanRequest_c request)
{
    const QString method = request.method.toUpper();
    if (method != u"GET" && method != u"POST")
        co_return SnvLanAnswer_c::status_(405);
    const QString path = request.path;
    const bool local = request.isLocal();
    if (!snvLanHostAllowed(request.header("Host"), httpPort()))
        co_return SnvLanAnswer_c::status_(403);
    if (path == u"/active")
        co_return onRequest_active();
    if (path == u"/proxy")
        co_return SnvLanAnswer_c::empty();
    if (!env.pluginEnabled() && !local)
        co_return SnvLanAnswer_c::empty();
    // The program's own loopback reads carry the run's token; any other caller, a local process
    // included, is answered as a peer is.
    const bool own = SnvLanSrcUrls_c::isOwnRequest(request);
    try {
        if (!local)
            refreshPeersAt(request.remoteText());
        if (path == u"/control" || path == u"/connectEvent") {
            const LanServerConfig_c config = env.config();
            if (!config.isAcceptRemoteCtrl(request.queryValue(u"sign"_s), env.signedInUid()))
                co_return jsonAnswer(4001);
            if (config.acceptRemoteCtrl == LanServerConfig_AcceptRemoteCtrl_e::Self) {
                auto consent = userAllowsControl(request.remoteText(), request.queryValue(u"clientId"_s));
                if (!co_await std::move(consent))
                    co_return jsonAnswer(4001);
            }
            if (path == u"/control") {
                auto run = _onRequest_control(std::move(request));
                co_return co_await std::move(run);
            }
            auto run = _onRequest_connectEvent(std::move(request));
            co_return co_await std::move(run);
        }
        if (path == u"/getSrc" || path == u"/parseSrc") {
            if (!own && (!env.pluginEnabled() || env.config().type != MyLanServerType_e::InAndOut))
                co_return SnvLanAnswer_c::empty();
            if (path == u"/parseSrc") {
                auto run = _onRequest_parseSrc(std::move(request));
                co_return co_await std::move(run);
            }
            auto run = _onRequest_getSrc(std::move(request));
            co_return co_await std::move(run);
        }
    } catch (const std::exception &e) {
        snvLanLog().severe(LogzqItem(u"[HttpServer] onRequest Error"_s, QStringList{QString::fromUtf8(e.what()), QString()}));
    } catch (...) {
        snvLanLog().severe(LogzqItem(u"[HttpServer] onRequest Error"_s, QStringList{u"unknown error"_s, QString()}));
    }
    co_return SnvLanAnswer_c::empty();
}

QCoro::Task<SnvLanAnswer_c> SnvNetServerExt::_onRequest_parseSrc(SnvLanRequest_c request)
{
    const QString text = request.queryValue(u"src"_s).value_or(QString());
    const MySrc_c asked = MySrc_c::fromString(text, std::make_shared<SongAudioSrcInfo_c>());
    if (asked.src.isEmpty())
        co_return jsonAnswer(4010);
    auto lookup = routeEnv.tryGetLocalCopy(asked);
    const std::optional<MySrc_c> found = co_await std::move(lookup);
    const MySrc_c src = found.value_or(asked);
    if ((src.type() == MySrcType_e::Local || src.type() == MySrcType_e::LocalCache) && QFileInfo(src.src).isFile()) {
        // A peer learns only of media files the program holds as its own sources.
        if (!SnvLanSrcUrls_c::isOwnRequest(request) && (!routeEnv.isFileMedia(src.src) || !routeEnv.isKnownSourceFile(src.src)))
            co_return jsonAnswer(4004);
        co_return jsonAnswer(2000, src.toString());
    }
    co_return jsonAnswer(4004);
}

QCoro::Task<SnvLanAnswer_c> SnvNetServerExt::_onRequest_control(SnvLanRequest_c request)
{
    auto run = control->onRequest(request.body);
    const int code = co_await std::move(run);
    co_return jsonAnswer(code);
}

QCoro::Task<SnvLanAnswer_c> SnvNetServerExt::_onRequest_connectEvent(SnvLanRequest_c request)
{
    auto open = createEventSocket();
    co_await std::move(open);
    if (!eventSocket || eventSocket->port() == 0)
        co_return jsonAnswer(5000);
    eventSocket->admit(request.remote);
    co_return jsonAnswer(2000, int(eventSocket->port()));
}

QCoro::Task<> SnvNetServerExt::createEventSocket()
{
    if (eventSocket)
        co_return;
    auto server = SnvEventSocketzq::bind(options.bindAddress);
    if (!server) {
        closeEventSocket();
        co_return;
    }
    eventSocket = std::move(server);
    eventSocket->onPeerGone = [this] {
        // A peer that reconnects is told the port before its old connection's end arrives here.
        if (eventSocket && eventSocket->peerCount() == 0 && !eventSocket->expectsPeer())
            closeEventSocket();
    };
    auto start = eventSocket->init();
    co_await std::move(start);
}

void SnvNetServerExt::controlRevoked() { closeEventSocket(); }

void SnvNetServerExt::closeEventSocket()
{
    if (!eventSocket)
        return;
    std::unique_ptr<SnvEventSocketzq> gone = std::move(eventSocket);
    gone->stop();
    gone.release()->deleteLater();
}
