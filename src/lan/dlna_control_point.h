#pragma once
// A small DLNA control point: SSDP search for media renderers (M-SEARCH to a configurable address,
// by default the SSDP group), their device descriptions, and the AVTransport actions on them
// (SetAVTransportURI, Play, Pause, Stop, Seek, GetPositionInfo) as SOAP over HTTP.

#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class MyHttpClient_c;
class QUdpSocket;

// One renderer: its unique device name, what it calls itself, and its AVTransport service.
struct MyDlnaDevice_c
{
    QString udn;
    QString friendlyName;
    QString deviceType;
    QString descriptionUrl;
    QString avTransportControlUrl;
    QString avTransportType = QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1");
};

// Where M-SEARCH goes and what the socket binds. SONVIA_DLNA_SSDP ("host:port") replaces the
// target; under the test runner (SONVIA_TESTING) the default is the loopback address.
struct SnvDlnaOptions_c
{
    QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    QHostAddress target = QHostAddress(QStringLiteral("239.255.255.250"));
    quint16 targetPort = 1900;
    int researchMs = 15000;

    static SnvDlnaOptions_c fromEnvironment();
};

// A renderer's position: RelTime and TrackDuration in ms, and the URI it plays.
struct MyDlnaPosition_c
{
    qint64 relTimeMs = 0;
    qint64 trackDurationMs = 0;
    QString trackUri;
};

class SnvDlnaControlPoint_c : public QObject
{
    Q_OBJECT
public:
    // What any UDP sender can make this device fetch is bounded: a description or SOAP answer
    // above maxAnswerBytes is dropped unread; at most maxDescribing descriptions are fetched at
    // a time and maxDescribedPerSearch per search wave (a location is tried once a wave); at most
    // maxDevices renderers are kept. Locations over the running limit wait their turn.
    static constexpr qint64 maxAnswerBytes = 256 * 1024;
    static constexpr int maxDescribing = 8;
    static constexpr int maxDescribedPerSearch = 32;
    static constexpr int maxDevices = 64;

    explicit SnvDlnaControlPoint_c(SnvDlnaOptions_c options = SnvDlnaOptions_c::fromEnvironment());
    ~SnvDlnaControlPoint_c() override;

    // Binds the search socket and searches now and every researchMs; false when it cannot bind.
    bool start();
    void stop();
    bool isStarted() const { return m_socket != nullptr; }
    // Renderers found so far, by UDN.
    const QMap<QString, MyDlnaDevice_c> &devices() const { return m_devices; }

    QCoro::Task<bool> setAVTransportURI(MyDlnaDevice_c device, QString url, QString title);
    QCoro::Task<bool> play(MyDlnaDevice_c device);
    QCoro::Task<bool> pause(MyDlnaDevice_c device);
    QCoro::Task<bool> stopPlaying(MyDlnaDevice_c device);
    QCoro::Task<bool> seek(MyDlnaDevice_c device, qint64 positionMs);
    QCoro::Task<std::optional<MyDlnaPosition_c>> getPositionInfo(MyDlnaDevice_c device);

    // Parsers (also for tests): an SSDP answer's headers (upper-case names); a description.
    static std::optional<QMap<QString, QString>> parseSsdpResponse(const QByteArray &datagram);
    static std::optional<MyDlnaDevice_c> parseDescription(const QByteArray &xml, const QString &descriptionUrl);
    static QString didlLite(const QString &title, const QString &url);
    static qint64 parseDlnaTime(const QString &text);
    static QString dlnaTime(qint64 ms);

Q_SIGNALS:
    void devicesChanged(const QMap<QString, MyDlnaDevice_c> &devices);

private:
    void search();
    void onDatagrams();
    QCoro::Task<> describe(QString location);
    // Starts descriptions of waiting locations while fewer than maxDescribing run.
    void describeWaiting();
    // The action's answer arguments, or nothing on any failure.
    QCoro::Task<std::optional<QMap<QString, QString>>> soap(MyDlnaDevice_c device, QString action,
                                                           QList<QPair<QString, QString>> args);

    SnvDlnaOptions_c m_options;
    QUdpSocket *m_socket = nullptr;
    QTimer m_research;
    std::unique_ptr<MyHttpClient_c> m_http;
    QMap<QString, MyDlnaDevice_c> m_devices;
    QSet<QString> m_describing;
    QStringList m_waiting; // locations of this search wave not described yet
    QSet<QString> m_triedThisSearch;
};
