/*
 * Runs this device's side of the LAN: an HTTP server for requests, UDP discovery of peers, and the
 * client that sends requests to them. After init a timer scans for peers while the plugin is
 * enabled, and a second one moves the HTTP listener between the configured address and loopback as
 * the plugin is switched. Incoming datagrams are parsed, limited per sender and stored in a map of
 * peers, with a separate list that keeps the order of first contact. The map and the list must
 * change together. Requests to peers share one send path that sets the limits, logs failures and
 * shows the user a message.
 */
#include "lan/snv_net_server.h"

#include "core/detached_task.h"
#include "core/logger.h"
#include "core/net/my_err_tip_str.h"
#include "core/net/my_http_client.h"
#include "core/net/my_net_client.h"
#include "core/net/platformzq.h"
#include "lan/lan_http_server.h"
#include "lan/lan_log.h"
#include "lan/udp_client_cast.h"

#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// Does not own the server; the destructor clears it, so the pointer does not outlive its object.
SnvNetServer_c *g_lanServer = nullptr;
}

const Loggerzq &snvLanLog()
{
    static const Loggerzq log(u"SnvNetServer_c"_s);
    return log;
}

SnvNetServer_c *SnvNetServer_c::instance() { return g_lanServer; }

void SnvNetServer_c::setInstance(SnvNetServer_c *server)
{
    // A second server cannot replace the first directly: the instance has to be set to null before
    // another is set.
    if (g_lanServer && server)
        throw std::logic_error("instance");
    g_lanServer = server;
}

SnvNetServer_c::SnvNetServer_c()
    : lanClient(MyHttpOverrides::createHttpClient())
{
}

SnvNetServer_c::~SnvNetServer_c()
{
    if (g_lanServer == this)
        g_lanServer = nullptr;
}

QCoro::Task<> SnvNetServer_c::init()
{
    if (m_isInit)
        co_return;
    m_isInit = true;
    QString error;
    auto server = SnvLanHttpServer_c::bind(
        listenAddress(), [this](SnvLanRequest_c r) { return onRequest(std::move(r)); }, &error);
    if (!server) {
        // Taken back so that a later init can try again; with the flag left set, it would return
        // at the top.
        m_isInit = false;
        env.onInitFailed(error);
        snvLanLog().severe(LogzqItem(u"MyHttpServer_c 初始化失败"_s, QStringList{error}));
        co_return;
    }
    httpServer = std::move(server);
    qInfo().noquote() << u"[HttpServer] 已启动: http://127.0.0.1:"_s + QString::number(httpServer->port()) + u"/"_s;
    if (env.pluginEnabled())
        createScanClientTimer();
    // The plugin can be turned on or off while the program runs.
    auto *watch = new QTimer(this);
    watch->setInterval(bindCheckIntervalMs);
    // The timer is a child of this object and ends with it. Most of its ticks find the address
    // unchanged and do nothing.
    connect(watch, &QTimer::timeout, this, &SnvNetServer_c::rebindForPlugin);
    watch->start();
}

QHostAddress SnvNetServer_c::listenAddress() const
{
    if (env.pluginEnabled() || options.bindAddress.isLoopback())
        return options.bindAddress;
    return options.bindAddress.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(QHostAddress::LocalHostIPv6)
                                                                           : QHostAddress(QHostAddress::LocalHost);
}

void SnvNetServer_c::rebindForPlugin()
{
    if (!httpServer)
        return;
    const QHostAddress wanted = listenAddress();
    if (httpServer->address() == wanted)
        return;
    // The new listener takes the same port, so that the addresses handed out stay good; the old
    // one stops taking connections but finishes those it holds.
    const quint16 port = httpServer->port();
    // The old listener has to let go of the port before the new one can bind it.
    httpServer->stopListening();
    const auto handler = [this](SnvLanRequest_c r) { return onRequest(std::move(r)); };
    QString error;
    auto server = SnvLanHttpServer_c::bind(wanted, handler, &error, port);
    // If the old port cannot be taken again, any port will do; addresses handed out earlier then
    // no longer lead here.
    if (!server)
        server = SnvLanHttpServer_c::bind(wanted, handler, &error);
    if (!server) {
        snvLanLog().severe(LogzqItem(u"MyHttpServer_c 初始化失败"_s, QStringList{error}));
        return;
    }
    // Moved aside and kept alive, since connections still being served belong to the old server
    // object.
    m_retiredHttpServers.push_back(std::move(httpServer));
    httpServer = std::move(server);
    if (env.pluginEnabled())
        createScanClientTimer();
    else
        clearClient(); // nor does discovery listen any longer
}

quint16 SnvNetServer_c::httpPort() const { return httpServer ? httpServer->port() : 0; }
quint16 SnvNetServer_c::udpPort() const { return udpClient ? udpClient->localPort() : 0; }

void SnvNetServer_c::createScanClientTimer()
{
    // The old timer is removed first, so that switching the plugin off and on does not leave two
    // timers scanning.
    if (scanTimer) {
        scanTimer->stop();
        scanTimer->deleteLater();
    }
    // Scans at once, because the timer fires for the first time after a full interval.
    auto first = scanClient();
    snvDetach(std::move(first), "SnvNetServer_c.scanClient");
    auto *t = new QTimer(this);
    t->setInterval(scanIntervalMs);
    connect(t, &QTimer::timeout, this, [this] {
        auto scan = scanClient();
        snvDetach(std::move(scan), "SnvNetServer_c.scanClient");
    });
    t->start();
    scanTimer = t;
}

void SnvNetServer_c::clearClient()
{
    // Drops the known peers together with the socket, so the next scan opens a new socket and
    // greets everyone again.
    if (udpClient) {
        udpClient->close();
        udpClient.reset();
    }
    availClientOrder.clear();
    availClientMap.clear();
}

QCoro::Task<> SnvNetServer_c::signIn_todo()
{
    auto scan = scanClient(false);
    co_await std::move(scan);
}

QCoro::Task<> SnvNetServer_c::scanClient(bool reInit)
{
    // The scan timer goes on ticking while the plugin is off; this check makes those ticks do
    // nothing.
    if (!m_isInit || !env.pluginEnabled())
        co_return;
    if (reInit)
        clearClient();
    if (!udpClient) {
        udpClient = _UDPClientCast_c::create(options);
        if (udpClient)
            udpClient->onDatagram = [this](const QByteArray &bytes, const QHostAddress &sender) {
                onUdpBytes(bytes, sender);
            };
        // A new socket means that nobody has been asked yet, so the scan sends a greeting, which
        // peers answer. An announcement is not answered.
        reInit = true;
    }
    if (udpClient)
        udpClient->onScan();
    // Peers that have been silent too long are dropped at each scan, before this device announces
    // itself.
    expirePeers();
    cSend(selfMsg(reInit ? MyUDPBroadcastMsg_c::cmdGreeting : MyUDPBroadcastMsg_c::cmdAnnounce));
}

void SnvNetServer_c::setAvailClient(const QString &clientId, const MyAvailableLanClient_c &peer)
{
    // The id is appended once, on first contact; a later store replaces the entry and keeps its
    // place in the order.
    if (!availClientMap.contains(clientId))
        availClientOrder.append(clientId);
    availClientMap.insert(clientId, peer);
    env.onPeerStored();
    emit availClientsChanged();
}

// Peers of the signed-in user come first, then the others, and within each group the one heard
// last leads. A peer that has announced no uid is among the others.
QList<MyAvailableLanClient_c> SnvNetServer_c::getAvailableClientViewList() const
{
    const qint64 uid = env.userUid();
    QList<MyAvailableLanClient_c> mine, others;
    for (const QString &id : availClientOrder) {
        const MyAvailableLanClient_c &p = availClientMap[id];
        if (!p.isAvailable())
            continue;
        (p.uid && *p.uid == uid ? mine : others).append(p);
    }
    const auto recentFirst = [](const MyAvailableLanClient_c &a, const MyAvailableLanClient_c &b) {
        return a.lastSeen.toMSecsSinceEpoch() > b.lastSeen.toMSecsSinceEpoch();
    };
    // The stable sort keeps the order of first contact between peers heard in the same
    // millisecond.
    std::stable_sort(mine.begin(), mine.end(), recentFirst);
    std::stable_sort(others.begin(), others.end(), recentFirst);
    return mine + others;
}

// Several clients can run at one address, hence a list. The pointers lead into the map, so a
// caller must not keep them across a change of it.
QList<MyAvailableLanClient_c *> SnvNetServer_c::findAvailClientByAddr(const QString &ip)
{
    QList<MyAvailableLanClient_c *> out;
    for (const QString &id : std::as_const(availClientOrder)) {
        auto it = availClientMap.find(id);
        if (it != availClientMap.end() && it->ip == ip)
            out.append(&*it);
    }
    return out;
}

QString SnvNetServer_c::appTypeToName(int appType)
{
    if (appType == 1)
        return u"Sonvia"_s;
    if (appType == 2)
        return u"Orvex"_s;
    return u"未知("_s + QString::number(appType) + u")"_s;
}

int SnvNetServer_c::failureCode(const MyHttpError_c &error)
{
    switch (error.kind) {
    case MyHttpFailure_e::ConnectTimeout:
        return 7001;
    case MyHttpFailure_e::SendTimeout:
        return 7002;
    case MyHttpFailure_e::ReceiveTimeout:
        return 7003;
    case MyHttpFailure_e::BadResponse:
        // A peer that answers with status 404 gives 404; a bad response without a usable status
        // gives 7004. Kinds not listed here, cancelling among them, give -1.
        return error.response && error.response->statusCode > 0 ? error.response->statusCode : 7004;
    default:
        return -1;
    }
}

namespace {

QCoro::Task<MyHttpResponsePtr> lanSend(SnvNetServer_c *self, MyHttpRequest_c request)
{
    request.connectTimeout = std::chrono::milliseconds(3000);
    request.sendTimeout = std::chrono::milliseconds(3000);
    // Connecting and sending may take 3 s each, so an absent peer fails quickly, while the wait
    // for an answer may last 300 s.
    request.receiveTimeout = std::chrono::milliseconds(300000);
    request.followRedirects = true;
    request.maxRedirects = 3;
    // The request is moved into the client below; this copy still has the address, headers and
    // message options for the failure path.
    const MyHttpRequest_c sent = request;
    auto send = self->lanClient->send(std::move(request));
    MyHttpResult_c result = co_await std::move(send);
    if (!result.error)
        co_return result.response;
    const MyHttpError_c &err = *result.error;
    // A cancelled request is no fault, so it is not logged; the user is told of it only if the
    // request asked for messages.
    const bool cancelled = err.kind == MyHttpFailure_e::Cancel;
    if (!cancelled) {
        QJsonObject headers;
        for (const auto &h : sent.headers.entries())
            headers.insert(h.first, h.second);
        QJsonObject detail{{u"headers"_s, QString::fromUtf8(QJsonDocument(headers).toJson(QJsonDocument::Compact))},
                           {u"uri"_s, sent.url.toString()}};
        snvLanLog().severe(LogzqItem(u"网络请求错误"_s,
                                     QStringList{err.message, QString::fromUtf8(QJsonDocument(detail).toJson(QJsonDocument::Compact))}));
    }
    if (sent.extras.istip) {
        if (cancelled) {
            self->env.toast(u"请求取消"_s);
        } else {
            const int code = SnvNetServer_c::failureCode(err);
            std::optional<QString> text;
            // The request's own texts come first, and the general table fills in for a code they
            // do not have.
            if (sent.extras.myErrTipObj)
                text = sent.extras.myErrTipObj->get(code);
            if (!text)
                text = MyErrTipStr_c::_instance().mustGet(code, QString());
            self->env.toast(*text);
        }
    }
    // A failed request can still carry a response, for example one with an error status, and the
    // caller gets it. Without one the pointer is null, so callers must check it before use.
    co_return err.response ? err.response : (result.response ? result.response : MyHttpResponsePtr());
}

QUrl lanUrlWithQuery(const QString &url, const MyQueryParams &params)
{
    QUrl u(url);
    if (!params.isEmpty()) {
        // Starts from the query already in the address, so new parameters are added to it and do
        // not replace it.
        QUrlQuery q(u);
        for (const auto &p : params)
            q.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(p.first)),
                           QString::fromUtf8(QUrl::toPercentEncoding(p.second)));
        u.setQuery(q);
    }
    return u;
}

} // namespace

QCoro::Task<MyHttpResponsePtr> SnvNetServer_c::lanRequestGet(QString url, bool istip,
                                                            std::shared_ptr<MyCancelToken_c> cancelToken,
                                                            MyQueryParams queryParameters)
{
    MyHttpRequest_c r;
    r.method = "GET";
    r.url = lanUrlWithQuery(url, queryParameters);
    r.extras.istip = istip;
    r.cancelToken = std::move(cancelToken);
    auto send = lanSend(this, std::move(r));
    co_return co_await std::move(send);
}

QCoro::Task<MyHttpResponsePtr> SnvNetServer_c::lanRequestPostJson(QString url, QJsonObject body,
                                                                 MyQueryParams queryParameters)
{
    // Serialised here and sent as text, so both ways of posting share the same headers and failure
    // handling.
    auto post = lanRequestPostJsonText(std::move(url), QJsonDocument(body).toJson(QJsonDocument::Compact),
                                       std::move(queryParameters));
    co_return co_await std::move(post);
}

QCoro::Task<MyHttpResponsePtr> SnvNetServer_c::lanRequestPostJsonText(QString url, QByteArray body,
                                                                     MyQueryParams queryParameters)
{
    MyHttpRequest_c r;
    r.method = "POST";
    r.url = lanUrlWithQuery(url, queryParameters);
    r.headers.insert(u"Content-Type"_s, u"application/json"_s);
    r.body = std::move(body);
    // Posts show their failures to the user; a GET leaves that choice to its caller.
    r.extras.istip = true;
    auto send = lanSend(this, std::move(r));
    co_return co_await std::move(send);
}

// Adjusts the headers of a request in place. A given address sets Host to its own host, since a
// value carried over from another request would name the wrong server.
void SnvNetServer_c::resetHttpHeader(Httpzq_Header &headers, const std::optional<QString> &url)
{
    if (!headers.contains(u"skip_zrok_interstitial"))
        headers.insert(u"skip_zrok_interstitial"_s, u"1"_s);
    if (url)
        if (const auto host = MyNetClient_c::getUrlHost(*url))
            headers.insert(u"Host"_s, *host);
    const auto agent = headers.value(u"User-Agent");
    // An absent agent, or the default one of FFmpeg's libavformat ("Lavf/..."), is replaced; the
    // agent of another client is kept.
    if (!agent || agent->toLower().startsWith(u"lavf/"))
        headers.insert(u"User-Agent"_s,
                       u"Mozilla/5.0 (Linux; Android 14; arm64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0.6045.160 Mobile Safari/537.36 Orvexzq/77"_s);
    // Asks for the body uncompressed, so its bytes and lengths are those of the file itself.
    headers.insert(u"accept-encoding"_s, u"identity"_s);
}

QString SnvNetServer_c::buildSelfInfoString() const
{
    const LanServerConfig_c c = env.config();
    LanSelfInfo_c info;
    info.uid = env.userUid();
    info.name = env.userName();
    info.viewName = c.useViewName();
    info.platform = Platformzq_c::currentPlatformName();
    info.lanServerType = c.type;
    info.acceptRemoteCtrl = c.acceptRemoteCtrl;
    return MyUDPBroadcastMsg_c::buildSelfInfoString(info);
}

MyUDPBroadcastMsg_c SnvNetServer_c::selfMsg(int cmd) const
{
    // The ports are read for each message, so a port that changed in a rebind is announced with
    // the next one.
    return MyUDPBroadcastMsg_c::msg(cmd, buildSelfInfoString(), env.clientId(), httpPort(), udpPort());
}

void SnvNetServer_c::cSend(const MyUDPBroadcastMsg_c &msg, const std::optional<QString> &address)
{
    // Checked before the socket, so messages can be observed without a UDP client being open.
    if (datagramSinkForTest) {
        datagramSinkForTest(msg, address);
        return;
    }
    if (!udpClient)
        return;
    const QByteArray bytes = msg.toBytes();
    // With an address the message goes to that device alone, as the answer to a greeting does;
    // without one it goes out to the whole group.
    if (address)
        udpClient->sendTo(bytes, *address);
    else
        udpClient->multiSend(bytes);
}

void SnvNetServer_c::onUdpBytes(const QByteArray &bytes, const QHostAddress &sender)
{
    auto msg = MyUDPBroadcastMsg_c::fromBytes(bytes);
    if (!msg)
        return;
    // The address is taken from the packet's sender and replaces whatever the parsed message held.
    msg->ip = sender.toString();
    // This device can receive its own multicast messages; they are recognised by the client id and
    // dropped, so it does not list itself.
    if (!msg->isAvailable() || !msg->isNotSelfMsg(env.clientId()))
        return;
    handleDatagram(*msg);
}

qint64 SnvNetServer_c::nowMs() const
{
    return nowMsForTest ? nowMsForTest() : QDateTime::currentMSecsSinceEpoch();
}

// Counts datagrams per sender in windows of one second. A window opened at 5000 ms counts up to
// 5999 ms, and a datagram at 6000 ms opens a new one.
bool SnvNetServer_c::takeDatagramFrom(const QString &sender)
{
    const qint64 now = nowMs();
    auto it = m_senderWindows.find(sender);
    if (it == m_senderWindows.end()) {
        if (m_senderWindows.size() >= maxSenders) {
            // Forget the windows that have ended; a flood of new senders beyond that waits.
            for (auto w = m_senderWindows.begin(); w != m_senderWindows.end();)
                w = now - w->startMs >= 1000 ? m_senderWindows.erase(w) : std::next(w);
            // Every window is still running, so the new sender is refused until some have ended;
            // this bounds the size of the table.
            if (m_senderWindows.size() >= maxSenders)
                return false;
        }
        it = m_senderWindows.insert(sender, SenderWindow{now, 0});
    }
    // The second condition covers a clock that was set back; without it the old window would last
    // until the clock caught up.
    if (now - it->startMs >= 1000 || now < it->startMs)
        *it = SenderWindow{now, 0};
    // The count rises even for refused datagrams, but the window still ends one second after it
    // opened.
    return ++it->count <= maxDatagramsPerSecond;
}

void SnvNetServer_c::expirePeers()
{
    const qint64 now = nowMs();
    for (auto id = availClientOrder.begin(); id != availClientOrder.end();) {
        const auto it = availClientMap.constFind(*id);
        // Uses the same limit as isAvailable, so exactly 420000 ms of silence is still kept. An id
        // without an entry in the map is removed from the list as well.
        if (it == availClientMap.constEnd() || now - it->lastSeen.toMSecsSinceEpoch() > MyAvailableLanClient_c::defaultNotifyTimeOutMs) {
            availClientMap.remove(*id);
            // The erase returns the next position, which is why the loop head does not advance.
            id = availClientOrder.erase(id);
        } else {
            ++id;
        }
    }
}

bool SnvNetServer_c::roomForPeer(const QString &ip)
{
    int atAddress = 0;
    for (const MyAvailableLanClient_c &p : std::as_const(availClientMap))
        atAddress += p.ip == ip ? 1 : 0;
    // Checked before the total, so one address cannot fill the table with many client ids.
    if (atAddress >= maxPeersPerAddress)
        return false;
    if (availClientMap.size() >= maxPeers)
        expirePeers();
    return availClientMap.size() < maxPeers;
}

void SnvNetServer_c::handleDatagram(const MyUDPBroadcastMsg_c &msg)
{
    if (!takeDatagramFrom(msg.ip))
        return;
    MyAvailableLanClient_c peer;
    auto it = availClientMap.constFind(msg.clientId);
    // A known client needs no free place; a new one is ignored when there is none, and then its
    // greeting is not answered either.
    if (it == availClientMap.constEnd() && !roomForPeer(msg.ip))
        return;
    if (it == availClientMap.constEnd()) {
        peer.version = msg.version;
        peer.appType = msg.appType;
        peer.ip = msg.ip;
        peer.httpPort = msg.httpPort;
    } else {
        // From a known client the HTTP port and the time are taken over, while version, app type
        // and address stay as first heard.
        peer = *it;
        peer.httpPort = msg.httpPort;
    }
    peer.lastSeen = QDateTime::fromMSecsSinceEpoch(nowMs());
    setAvailClient(msg.clientId, peer);
    // The answer is an announcement and goes to the sender alone. Since announcements are not
    // answered, two devices do not keep replying to each other.
    if (msg.cmd == MyUDPBroadcastMsg_c::cmdGreeting)
        cSend(selfMsg(MyUDPBroadcastMsg_c::cmdAnnounce), msg.ip);
    if ((msg.cmd == MyUDPBroadcastMsg_c::cmdAnnounce || msg.cmd == MyUDPBroadcastMsg_c::cmdGreeting) && msg.data) {
        const QJsonDocument doc = QJsonDocument::fromJson(msg.data->toUtf8());
        if (doc.isObject()) {
            // Looked up afresh because storing the peer changed the map and ran a callback and a
            // signal, after which the earlier iterator may not hold and the entry may be gone.
            auto stored = availClientMap.find(msg.clientId);
            if (stored != availClientMap.end())
                MyUDPBroadcastMsg_c::fromSelfInfo(doc.object(), *stored);
        }
    }
}
