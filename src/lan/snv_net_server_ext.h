#pragma once
// The LAN server with its routes: one dispatcher decides every request by method, path, the
// caller's address, this device's LAN settings and, for the control routes, the caller's sign.

#include "lan/lan_control_consent.h"
#include "lan/snv_net_server.h"

#include "core/media_src/my_src.h"

#include <QJsonValue>

class SnvLanControl_c;
class MyDLNAServer_c;
struct MyDlnaHandle_c;
class SnvEventSocketzq;

// What the routes read of the player and the library; the module installs the real answers.
struct SnvLanRouteEnv_c
{
    // A local or cached copy of a source, without asking other peers (nothing when none).
    std::function<QCoro::Task<std::optional<MySrc_c>>(MySrc_c)> tryGetLocalCopy =
        [](MySrc_c) -> QCoro::Task<std::optional<MySrc_c>> { co_return std::nullopt; };
    // A path the program knows as a source of its own (library, playlists, caches, downloads).
    std::function<bool(const QString &path)> isKnownSourceFile = [](const QString &) { return false; };
    // A path with an extension of the local scan's audio or video sets.
    std::function<bool(const QString &path)> isFileMedia = [](const QString &) { return false; };
    // Asks the user whether a device not seen before may control this one (refused without a UI).
    SnvLanControlConsent_c::Ask askControl = [](SnvLanControlAsker_c) -> QCoro::Task<bool> { co_return false; };
};

class SnvNetServerExt : public SnvNetServer_c
{
    Q_OBJECT
public:
    SnvNetServerExt();
    ~SnvNetServerExt() override;

    // The one object of the program; null before init.
    static SnvNetServerExt *instance();
    // Creates the object, makes it the instance and starts it; `setup` fills its environment
    // first. A second call throws std::logic_error naming "instance" at once, before it makes or
    // starts anything.
    static QCoro::Task<> init(std::function<void(SnvNetServerExt &)> setup = {});
    // Tests: forgets the instance (and deletes it).
    static void resetForTest();

    SnvLanRouteEnv_c routeEnv;
    // The answers of the user to devices that asked for control under "own account only".
    SnvLanControlConsent_c controlConsent;
    std::unique_ptr<SnvLanControl_c> control;
    std::unique_ptr<SnvEventSocketzq> eventSocket;

    QCoro::Task<SnvLanAnswer_c> onRequest(SnvLanRequest_c request) override;

    static SnvLanAnswer_c onRequest_active();
    // A {code, data, tip} answer with status 200.
    static SnvLanAnswer_c jsonAnswer(int code, const QJsonValue &data = QString());

    QCoro::Task<SnvLanAnswer_c> _onRequest_parseSrc(SnvLanRequest_c request);
    QCoro::Task<SnvLanAnswer_c> _onRequest_control(SnvLanRequest_c request);
    QCoro::Task<SnvLanAnswer_c> _onRequest_connectEvent(SnvLanRequest_c request);
    // Serves a file, a cached file or a relayed source; a body is streamed after the answer.
    QCoro::Task<SnvLanAnswer_c> _onRequest_getSrc(SnvLanRequest_c request);

    // This device's /getSrc address of a source; without an asker it is the program's own
    // loopback address and carries the run's token.
    QString getHttpUrl_getSrc(std::optional<MySrc_c> crudeSrc, std::optional<QString> externClientIp = std::nullopt,
                              bool isMediaSrc = true, std::optional<MySrc_c> parsedSrc = std::nullopt) const;
    // Asks every peer at once for a local copy of a source: the first peer's /getSrc address,
    // or nothing (also after 3 seconds).
    QCoro::Task<std::optional<QString>> tryParseSrcByClients(MySrc_c src);

    // The DLNA wrapper (made and started on first use) and a new use of it.
    QCoro::Task<MyDlnaHandle_c> dlnaServer();
    std::shared_ptr<MyDLNAServer_c> dlnaWrapper;

    // Control was taken back (the rule changed, or the account signed out): the devices that
    // were let in are dropped and have to ask again.
    void controlRevoked();

    // The event socket server: opened unless open; closed and forgotten.
    QCoro::Task<> createEventSocket();
    void closeEventSocket();

    // Under "own account only", whether the user lets the calling device control this one: the
    // device is the peer heard at the caller's address, the one named by `clientId` where several
    // are (none, or several and none named: refused).
    QCoro::Task<bool> userAllowsControl(QString address, std::optional<QString> clientId = std::nullopt);

private:
    // Refreshes the peers at a caller's address, greeting an unknown one.
    void refreshPeersAt(const QString &address);
};
