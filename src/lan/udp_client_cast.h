#pragma once
// The discovery socket: bound on UDP port 17777 (SnvLanNetOptions_c), joined to the group
// 239.7.7.7, sending to the directed broadcasts and gateways of the device's private networks
// and to the group.

#include "lan/lan_net_options.h"
#include "lan/net_interface_info.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QUdpSocket;

enum class _UDPClinetType_e { Mix, Broadcast, Multicast };

class _UDPClientBase_c : public QObject
{
    Q_OBJECT
public:
    ~_UDPClientBase_c() override;
    void close();
    QUdpSocket *socket() const { return m_socket; }
    // The bound local port (0 without a socket).
    quint16 localPort() const;

    // Every datagram with its sender's address.
    std::function<void(const QByteArray &bytes, const QHostAddress &sender)> onDatagram;

protected:
    explicit _UDPClientBase_c(QUdpSocket *socket, SnvLanNetOptions_c options);
    void readPending();

    QUdpSocket *m_socket = nullptr;
    SnvLanNetOptions_c m_options;
};

class _UDPClientCast_c : public _UDPClientBase_c
{
    Q_OBJECT
public:
    // A Mix socket, or null (logged "UDP Client create error") when binding, an option or joining
    // the group fails.
    static std::unique_ptr<_UDPClientCast_c> create(const SnvLanNetOptions_c &options);

    _UDPClinetType_e kind = _UDPClinetType_e::Mix;
    QStringList targets;   // in insertion order, no repeats

    bool enableBroadcast() const { return kind != _UDPClinetType_e::Multicast; }
    bool enableMulticast() const { return kind != _UDPClinetType_e::Broadcast; }

    // Rebuilds the targets from the interface records and the addresses the system lists (or
    // takes the fixed targets of the options).
    void onScan();
    void onScan(const QList<NetworkDevice> &devices, const QStringList &osAddresses);
    // The directed broadcast of a private address, and a usable gateway.
    void onScan_append(const QString &address, const QString &mask, const QString &gateway);

    // One datagram to every target, then to the group; errors are swallowed, and a target that is
    // not an address stops the rest of the send.
    void multiSend(const QByteArray &bytes);
    // One datagram to one address (port: the options' UDP port).
    void sendTo(const QByteArray &bytes, const QString &address);

private:
    using _UDPClientBase_c::_UDPClientBase_c;
};
