#pragma once
// The LAN server core: the HTTP server the LAN routes are answered on, the client through which
// this device calls other devices' routes, the discovery socket, the 30-second scan timer and
// the map of known peers. One object exists in the program (SnvNetServerExt, made by its init).

#include "lan/lan_net_options.h"
#include "lan/lan_server_config.h"
#include "lan/my_available_lan_client.h"
#include "lan/udp_broadcast_msg.h"

#include "core/net/http_types.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <qcoro/qcorotask.h>

class MyHttpClient_c;
class SnvLanHttpServer_c;
class _UDPClientCast_c;
struct SnvLanAnswer_c;
struct SnvLanRequest_c;

// What the LAN server reads of the rest of the program; the module installs the real answers.
struct SnvLanEnv_c
{
    // The LAN server plugin is enabled.
    std::function<bool()> pluginEnabled = [] { return false; };
    // This device's LAN settings.
    std::function<LanServerConfig_c()> config = [] { return LanServerConfig_c(); };
    // The signed-in account's uid (nothing when signed out).
    std::function<std::optional<qint64>()> signedInUid = [] { return std::optional<qint64>(); };
    // The uid and name of the user record (the signed-out record's when nobody is signed in).
    std::function<qint64()> userUid = [] { return qint64(-1); };
    std::function<QString()> userName = [] { return QString(); };
    // This install's id.
    std::function<QString()> clientId = [] { return QString(); };
    // A peer was stored (the LAN notification and the device lists refresh).
    std::function<void()> onPeerStored = [] {};
    // The HTTP server failed to start: the message-panel notice.
    std::function<void(const QString &error)> onInitFailed = [](const QString &) {};
    // A toast for a failed LAN request.
    std::function<void(const QString &text)> toast = [](const QString &) {};
};

class SnvNetServer_c : public QObject
{
    Q_OBJECT
public:
    static constexpr int scanIntervalMs = 30000;

    // The one object of the program (also SnvNetServerExt::instance); null before init.
    static SnvNetServer_c *instance();

    ~SnvNetServer_c() override;

    SnvLanEnv_c env;
    SnvLanNetOptions_c options;

    std::unique_ptr<MyHttpClient_c> lanClient;
    std::unique_ptr<SnvLanHttpServer_c> httpServer;
    std::unique_ptr<_UDPClientCast_c> udpClient;
    QPointer<QTimer> scanTimer;
    // Known peers by client id, in the order they were first stored.
    QStringList availClientOrder;
    QHash<QString, MyAvailableLanClient_c> availClientMap;

    // The start of the HTTP server was attempted and did not fail.
    bool isInit() const { return m_isInit; }

    // Binds the HTTP server (options.bindAddress, a port the system chooses), hands every request
    // to onRequest, and starts the scan timer when the plugin is enabled. A failure shows the
    // notice (env.onInitFailed), logs it and leaves isInit false.
    QCoro::Task<> init();
    quint16 httpPort() const;
    quint16 udpPort() const;
    // Where the HTTP server listens: options.bindAddress while the plugin is enabled, else only
    // the loopback address (a loopback bindAddress is kept).
    QHostAddress listenAddress() const;
    // Moves the HTTP server to listenAddress() when that changed (checked every second).
    void rebindForPlugin();
    static constexpr int bindCheckIntervalMs = 1000;

    // Cancels a running scan timer, scans once, then every 30 seconds.
    void createScanClientTimer();
    // Closes the discovery socket and forgets every peer.
    void clearClient();
    // One scan without re-initialising, so that peers learn the new account.
    QCoro::Task<> signIn_todo();
    // One discovery scan: nothing unless started and the plugin is enabled.
    QCoro::Task<> scanClient(bool reInit = false);

    void setAvailClient(const QString &clientId, const MyAvailableLanClient_c &peer);
    // Available peers, those of the signed-in account's uid first, each group most recent first.
    QList<MyAvailableLanClient_c> getAvailableClientViewList() const;
    QList<MyAvailableLanClient_c *> findAvailClientByAddr(const QString &ip);
    static QString appTypeToName(int appType);

    // GET / POST JSON to a peer: the answer (whatever its status), or null without one. Failures
    // are logged; with istip the user sees the message of the failure's code.
    QCoro::Task<MyHttpResponsePtr> lanRequestGet(QString url, bool istip,
                                                 std::shared_ptr<MyCancelToken_c> cancelToken = nullptr,
                                                 MyQueryParams queryParameters = {});
    QCoro::Task<MyHttpResponsePtr> lanRequestPostJson(QString url, QJsonObject body, MyQueryParams queryParameters = {});
    // The same with the JSON text given.
    QCoro::Task<MyHttpResponsePtr> lanRequestPostJsonText(QString url, QByteArray body, MyQueryParams queryParameters = {});
    // The answer code of a failed request (7001 to 7004, the HTTP status, or -1).
    static int failureCode(const MyHttpError_c &error);

    // Completes the request headers of a link in place: "skip_zrok_interstitial", "Host" of the
    // URL, a browser "User-Agent" instead of none or a "lavf/" one, "accept-encoding" identity.
    static void resetHttpHeader(Httpzq_Header &headers, const std::optional<QString> &url = std::nullopt);

    // The headers and status of a file answer of `size` bytes for the request's Range header:
    // (true, start, end), or false when a 416 answer was made.
    static std::tuple<bool, qint64, qint64> handleRequestRange(qint64 size, const std::optional<QString> &lastModified,
                                                               const SnvLanRequest_c &request, SnvLanAnswer_c &answer,
                                                               const QByteArray &contentType = "audio/*");
    // "http://", the host facing the asker (127.0.0.1 without one), ":", the HTTP port, "/getSrc?"
    // and the query.
    QString getHttpUrl(const std::optional<QString> &externClientIp, const QString &query) const;

    // This device's info text and an outgoing datagram.
    QString buildSelfInfoString() const;
    MyUDPBroadcastMsg_c selfMsg(int cmd) const;
    // Sends a datagram to all targets (no address) or to one address; nothing without a socket.
    void cSend(const MyUDPBroadcastMsg_c &msg, const std::optional<QString> &address = std::nullopt);
    // Tests: records the datagrams instead of sending them.
    std::function<void(const MyUDPBroadcastMsg_c &, const std::optional<QString> &)> datagramSinkForTest;

    // A received datagram (its ip filled in). A sender gets maxDatagramsPerSecond; a new peer is
    // stored only while its address holds fewer than maxPeersPerAddress and the table fewer than
    // maxPeers (after the expired ones went).
    void handleDatagram(const MyUDPBroadcastMsg_c &msg);
    static constexpr int maxPeers = 256;
    static constexpr int maxPeersPerAddress = 8;
    static constexpr int maxDatagramsPerSecond = 20;
    static constexpr int maxSenders = 4096;
    // Forgets the peers not heard within MyAvailableLanClient_c::defaultNotifyTimeOutMs (at
    // every scan, and when the table is full).
    void expirePeers();
    // Tests: the clock of the limits and the expiry (ms since the epoch).
    std::function<qint64()> nowMsForTest;

    // The request dispatcher.
    virtual QCoro::Task<SnvLanAnswer_c> onRequest(SnvLanRequest_c request) = 0;

Q_SIGNALS:
    // A peer was stored ("LanServerAvailableClientList").
    void availClientsChanged();

protected:
    SnvNetServer_c();
    static void setInstance(SnvNetServer_c *server);
    void onUdpBytes(const QByteArray &bytes, const QHostAddress &sender);

private:
    // Whether another datagram of this sender fits its one-second window.
    bool takeDatagramFrom(const QString &sender);
    bool roomForPeer(const QString &ip);
    qint64 nowMs() const;
    struct SenderWindow
    {
        qint64 startMs = 0;
        int count = 0;
    };
    QHash<QString, SenderWindow> m_senderWindows;
    bool m_isInit = false;
    // Listeners replaced by a rebind, kept while they serve the connections they took.
    std::vector<std::unique_ptr<SnvLanHttpServer_c>> m_retiredHttpServers;
};
