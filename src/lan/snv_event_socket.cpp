/*
 * Pushes the player state of this device to connected controllers over TCP. An address is admitted
 * first, and a connection from it then becomes a peer, within the limits per address and in all. A
 * new peer triggers a send of the full state; after that the subscription to the state source
 * sends one message per change. The owner hears through a callback when a peer leaves or an
 * expected one does not come.
 */
#include "lan/snv_event_socket.h"

#include "core/json_node.h"
#include "lan/lan_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>


using namespace Qt::StringLiterals;

QString SnvEventSocketMsg_c::toJsonStr() const
{
    // A missing text is written as an explicit null, so both keys are present in every message.
    return LanOrderedJson_c()
        .add(u"cmd"_s, cmd)
        .add(u"data"_s, data ? QJsonValue(*data) : QJsonValue(QJsonValue::Null))
        .toString();
}

std::optional<SnvEventSocketMsg_c> SnvEventSocketMsg_c::tryFromJsonStr(const QString &text)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    SnvEventSocketMsg_c m;
    const QJsonValue cmd = o.value(u"cmd"_s);
    // A missing cmd keeps the default of 1, while a cmd that is present but not an integer rejects
    // the whole message.
    if (!cmd.isUndefined()) {
        const auto n = lanJsonInt(cmd);
        if (!n)
            return std::nullopt;
        m.cmd = int(*n);
    }
    const QJsonValue data = o.value(u"data"_s);
    if (data.isString())
        m.data = data.toString();
    else if (!data.isUndefined() && !data.isNull())
        return std::nullopt;
    return m;
}

SnvLanStateSource_c &SnvLanStateSource_c::to()
{
    static SnvLanStateSource_c s;
    return s;
}

QString snvEventNumberText(double v) { return JsonNode_c::doubleToText(v); }

SnvEventSocket_c::SnvEventSocket_c(QTcpServer *server) : m_server(server)
{
    // Takes ownership: the server is deleted together with this object.
    m_server->setParent(this);
    connect(m_server, &QTcpServer::newConnection, this, &SnvEventSocket_c::onNewConnection);
}

SnvEventSocket_c::~SnvEventSocket_c()
{
    // Cleared first, so that closing the peers cannot call back into an owner that is itself being
    // taken down.
    onPeerGone = nullptr;
    close();
}

quint16 SnvEventSocket_c::port() const { return m_server && m_server->isListening() ? m_server->serverPort() : 0; }

namespace {
QString eventSocketAddrKey(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : a.toString();
}
} // namespace

void SnvEventSocket_c::admit(const QHostAddress &address)
{
    m_admitted.insert(eventSocketAddrKey(address));
    // Longer than a peer's connect timeout (5 s) after it was told the port. When it never comes,
    // the end of its wait counts as a peer gone.
    constexpr auto wait = std::chrono::seconds(10);
    m_expected.append(QDeadlineTimer(wait));
    // The extra 50 ms let the deadline pass before it is checked. With this object as context, the
    // timer does nothing once the object is gone.
    QTimer::singleShot(wait + std::chrono::milliseconds(50), this, [this] {
        if (peers.isEmpty() && !expectsPeer() && onPeerGone)
            onPeerGone();
    });
}

bool SnvEventSocket_c::expectsPeer()
{
    // Every wait has the same length and is appended at the end, so the first entry is the one
    // that runs out soonest.
    m_expected.removeIf([](const QDeadlineTimer &d) { return d.hasExpired(); });
    return !m_expected.isEmpty();
}

void SnvEventSocket_c::send(const SnvEventSocketMsg_c &msg)
{
    const QList<SnvEventPeer *> now = peers;
    for (SnvEventPeer *p : now)
        p->send(msg);
}

void SnvEventSocket_c::close()
{
    // The list is emptied before the peers close. A handler that runs for a closing peer then
    // fails to find it in the list and returns, which avoids a second delete.
    const QList<SnvEventPeer *> gone = std::exchange(peers, {});
    m_peerFrom.clear();
    for (SnvEventPeer *p : gone) {
        p->close();
        delete p;
    }
    if (m_server)
        m_server->close();
}

void SnvEventSocket_c::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied here.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            continue;
        const QString from = eventSocketAddrKey(socket->peerAddress());
        const int fromThere = int(std::count(m_peerFrom.cbegin(), m_peerFrom.cend(), from));
        // With a limit of 4 per address, a fifth connection from the same address is aborted while
        // the first four go on.
        if (!m_admitted.contains(from) || peers.size() >= maxPeers || fromThere >= maxPeersPerAddress) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *peer = new SnvEventPeer(socket, &SnvEventSocketMsg_c::tryFromJsonStr,
                                      [](const SnvEventSocketMsg_c &m) { return m.toJsonStr(); });
        peers.append(peer);
        m_peerFrom.insert(peer, from);
        // Any admitted connection ends the oldest wait, whichever address that wait was for; only
        // the number of waits matters.
        if (!m_expected.isEmpty())
            m_expected.removeFirst();
        peer->listen({}, [this, peer] {
            m_peerFrom.remove(peer);
            if (!peers.removeOne(peer))
                return;
            delete peer;
            if (onPeerGone)
                onPeerGone();
        });
        // Called once the peer is in the list, because the full state goes out through the list.
        // Peers that were already connected receive it again.
        onPeerAdded();
    }
}

std::unique_ptr<SnvEventSocketzq> SnvEventSocketzq::bind(const QHostAddress &address)
{
    auto *server = new QTcpServer();
    // Port 0 lets the system choose a free port, which port() then reports.
    if (!server->listen(address, 0)) {
        delete server;
        return nullptr;
    }
    return std::unique_ptr<SnvEventSocketzq>(new SnvEventSocketzq(server));
}

QCoro::Task<> SnvEventSocketzq::init()
{
    try {
        // The handle must be kept, since dropping it ends the subscription. The callback uses this
        // object, so stop() drops the handle before it closes the peers.
        m_subscription = SnvLanStateSource_c::to().subscribe([this](int cmd) {
            send(SnvEventSocketMsg_c{cmd, SnvLanStateSource_c::to().current(cmd)});
        });
    } catch (...) {
        close();
    }
    co_return;
}

void SnvEventSocketzq::sendAll()
{
    // The order is part of what the receivers see: 12 goes before 11, and 22 is last.
    static const int order[] = {12, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 22};
    for (int cmd : order)
        send(SnvEventSocketMsg_c{cmd, SnvLanStateSource_c::to().current(cmd)});
}
