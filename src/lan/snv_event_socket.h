#pragma once
// The event socket: a TCP server through which this device pushes its player state to the
// devices that control it, one framed JSON message {"cmd", "data"} per change. Only addresses
// whose /connectEvent was accepted may connect; what they send is dropped.

#include "core/net/my_socket_packge.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QTcpServer;

class SnvEventSocketMsg_c
{
public:
    int cmd = 1;
    std::optional<QString> data;

    // {"cmd": int, "data": text or null}, keys in this order.
    QString toJsonStr() const;
    // "cmd" must be an integer (missing gives 1), "data" a text or null; nothing otherwise.
    static std::optional<SnvEventSocketMsg_c> tryFromJsonStr(const QString &text);
};

// The observed state of this device the event socket reports.
struct SnvLanStateSource_c
{
    // The message data of a cmd now (11 to 23).
    std::function<std::optional<QString>(int cmd)> current = [](int) { return std::optional<QString>(); };
    // Calls `changed` with the cmd of every change until the answered handle is dropped.
    std::function<std::shared_ptr<void>(std::function<void(int cmd)> changed)> subscribe =
        [](std::function<void(int)>) { return std::shared_ptr<void>(); };

    // The process-wide source the module installs.
    static SnvLanStateSource_c &to();
};

// Numbers of the event messages: whole numbers keep a fraction part ("1.0").
QString snvEventNumberText(double v);

using SnvEventPeer = MySocketPackge_c<SnvEventSocketMsg_c>;

class SnvEventSocket_c : public QObject
{
    Q_OBJECT
public:
    ~SnvEventSocket_c() override;

    quint16 port() const;
    int peerCount() const { return int(peers.size()); }
    // Lets connections from this address in while the server is open: at most
    // maxPeersPerAddress from one address and maxPeers in all; more are closed at once.
    void admit(const QHostAddress &address);
    // True while an admitted peer has not connected yet (for up to 10 s after its admission).
    bool expectsPeer();
    static constexpr int maxPeers = 32;
    static constexpr int maxPeersPerAddress = 4;

    // Writes one message to every connected peer, in connection order.
    void send(const SnvEventSocketMsg_c &msg);
    // Closes every peer, empties the list and closes the server socket.
    void close();

    // Runs after a peer's connection ended.
    std::function<void()> onPeerGone;
    QList<SnvEventPeer *> peers;

protected:
    explicit SnvEventSocket_c(QTcpServer *server);
    void onNewConnection();
    // A new peer was added.
    virtual void onPeerAdded() {}

    QTcpServer *m_server = nullptr;
    QSet<QString> m_admitted;
    QList<QDeadlineTimer> m_expected; // one per admission not yet followed by a connection
    QHash<SnvEventPeer *, QString> m_peerFrom; // the address of each peer
};

class SnvEventSocketzq : public SnvEventSocket_c
{
    Q_OBJECT
public:
    // Binds `address` on a port the system chooses; null when that fails.
    static std::unique_ptr<SnvEventSocketzq> bind(const QHostAddress &address);

    // Subscribes to the state source and accepts connections.
    QCoro::Task<> init();
    // Ends the subscriptions and closes.
    void stop()
    {
        m_subscription.reset();
        close();
    }
    // The present state: 12, 11, 13 to 21, 23, then 22.
    void sendAll();

protected:
    void onPeerAdded() override { sendAll(); }

private:
    using SnvEventSocket_c::SnvEventSocket_c;
    std::shared_ptr<void> m_subscription;
};
