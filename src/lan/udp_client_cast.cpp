/*
 * Owns the UDP socket used for discovery, hands incoming datagrams to a callback and sends
 * outgoing ones to a list of targets. create() binds and configures the socket before the object
 * exists, so a constructed object starts with a bound socket. onScan() must fill the targets
 * before multiSend() can reach anything but the group. After close() the socket pointer is null,
 * and sending and reading do nothing.
 */
#include "lan/udp_client_cast.h"

#include "core/logger.h"
#include "lan/lan_log.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

using namespace Qt::StringLiterals;

_UDPClientBase_c::_UDPClientBase_c(QUdpSocket *socket, SnvLanNetOptions_c options)
    : m_socket(socket), m_options(std::move(options))
{
    m_socket->setParent(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &_UDPClientBase_c::readPending);
    connect(m_socket, &QUdpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket)
            snvLanLog().severe(LogzqItem(u"UDP Listen error"_s, QStringList{m_socket->errorString()}));
    });
}

_UDPClientBase_c::~_UDPClientBase_c() { close(); }

void _UDPClientBase_c::close()
{
    if (!m_socket)
        return;
    // Signals are cut first so that closing can't call back into this object. deleteLater() is
    // needed because close() may be called from onDatagram, while the socket is still in use
    // further up the stack.
    m_socket->disconnect(this);
    m_socket->close();
    m_socket->deleteLater();
    m_socket = nullptr;
}

quint16 _UDPClientBase_c::localPort() const { return m_socket ? m_socket->localPort() : 0; }

void _UDPClientBase_c::readPending()
{
    // The queue is drained fully because readyRead is not emitted again while datagrams are left
    // unread. The pointer is tested on each turn since the callback may call close().
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        if (!d.isValid())
            continue;
        QHostAddress sender = d.senderAddress();
        // An IPv4 sender on a dual-stack socket reads as its IPv4 text.
        bool ok = false;
        const quint32 v4 = sender.toIPv4Address(&ok);
        if (ok)
            sender = QHostAddress(v4);
        if (onDatagram)
            onDatagram(d.data(), sender);
    }
}

std::unique_ptr<_UDPClientCast_c> _UDPClientCast_c::create(const SnvLanNetOptions_c &options)
{
    auto *socket = new QUdpSocket();
    QString error;
    // Binding comes first: joining a group and setting multicast options need a bound socket.
    if (!socket->bind(options.bindAddress, options.udpPort)) {
        error = socket->errorString();
    } else {
        socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 8);
        socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
        if (!options.fixedTargets) {
            // The result is ignored, as a new socket normally has no membership to leave; the
            // error text is taken only if the join fails.
            socket->leaveMulticastGroup(options.group);
            if (!socket->joinMulticastGroup(options.group))
                error = socket->errorString();
        }
    }
    if (!error.isEmpty()) {
        socket->close();
        // The socket has no parent yet, so it must be freed here.
        delete socket;
        snvLanLog().severe(LogzqItem(u"UDP Client create error"_s, QStringList{error}));
        return nullptr;
    }
    // The constructor is not public, so std::make_unique could not call it.
    return std::unique_ptr<_UDPClientCast_c>(new _UDPClientCast_c(socket, options));
}

void _UDPClientCast_c::onScan()
{
    if (m_options.fixedTargets) {
        targets = *m_options.fixedTargets;
        return;
    }
    onScan(MyNetUtil_c::getDeviceList(), MyNetUtil_c::osInterfaceAddresses());
}

void _UDPClientCast_c::onScan(const QList<NetworkDevice> &devices, const QStringList &osAddresses)
{
    targets.clear();
    QStringList own;
    if (enableBroadcast()) {
        for (const NetworkDevice &dev : devices)
            for (const NetworkInfo &rec : dev.addresses) {
                own.append(rec.ip);
                onScan_append(rec.ip, rec.ipMask, rec.gateway);
            }
        for (const QString &addr : osAddresses) {
            QHostAddress a;
            if (own.contains(addr) || !a.setAddress(addr) || a.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const quint32 v = a.toIPv4Address();
            onScan_append(addr, u"255.255.255.0"_s, QHostAddress((v & 0xffffff00u) | 1u).toString());
        }
    }
}

void _UDPClientCast_c::onScan_append(const QString &address, const QString &mask, const QString &gateway)
{
    const auto add = [this](const QString &t) {
        if (!targets.contains(t))
            targets.append(t);
    };
    QHostAddress a, m;
    if (a.setAddress(address) && a.protocol() == QAbstractSocket::IPv4Protocol
        && MyNetUtil_c::isPrivateIPv4(a.toIPv4Address()) && m.setAddress(mask)
        && m.protocol() == QAbstractSocket::IPv4Protocol)
        add(QHostAddress(a.toIPv4Address() | ~m.toIPv4Address()).toString());
    QHostAddress g;
    if (!gateway.isEmpty() && g.setAddress(gateway) && !g.isLinkLocal() && !g.isLoopback()
        && gateway != u"0.0.0.0")
        add(g.toString());
}

void _UDPClientCast_c::multiSend(const QByteArray &bytes)
{
    if (!m_socket)
        return;
    for (const QString &t : std::as_const(targets)) {
        QHostAddress a;
        if (!a.setAddress(t))
            return;
        m_socket->writeDatagram(bytes, a, m_options.sendPort);
    }
    // With fixed targets create() never joined the group, so nothing is sent to it either.
    if (enableMulticast() && !m_options.fixedTargets)
        m_socket->writeDatagram(bytes, m_options.group, m_options.sendPort);
}

void _UDPClientCast_c::sendTo(const QByteArray &bytes, const QString &address)
{
    QHostAddress a;
    if (!m_socket || !a.setAddress(address))
        return;
    m_socket->writeDatagram(bytes, a, m_options.sendPort);
}
