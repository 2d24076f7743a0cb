#pragma once
// A DLNA media renderer on the loopback address for tests: it answers SSDP M-SEARCH datagrams sent
// to its own UDP port, serves its device description, and takes the AVTransport SOAP actions
// (SetAVTransportURI, Play, Pause, Stop, Seek, GetPositionInfo). On Play it fetches the media URL
// it was given, as a renderer does; its position is the fetched share of the track's duration.
// A hostile one pads its description and its SOAP answers with an XML comment of the given size
// (still well-formed), and its SSDP answer may name other renderers' descriptions too.
// Everything runs on threads of its own, so tests may block while it answers.

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;
class QUdpSocket;

namespace sonvia::test {

class StubHttpServer;

struct UpnpRendererPadding
{
    qint64 description = 0; // bytes of comment in the device description
    qint64 answers = 0;     // bytes of comment after each SOAP answer
};

class UpnpRendererStub
{
public:
    using Padding = UpnpRendererPadding;
    explicit UpnpRendererStub(QString friendlyName = QStringLiteral("Loopback Renderer"), qint64 trackDurationMs = 2000,
                              Padding padding = {});
    ~UpnpRendererStub();

    quint16 ssdpPort() const { return m_ssdpPort; }
    QString descriptionUrl() const;
    QString udn() const { return m_udn; }
    QString friendlyName() const { return m_name; }
    // Its SSDP answer names `location` too (another renderer's description).
    void alsoAdvertise(const QString &location);

    // What it was told and what it fetched (thread-safe copies).
    QStringList actions() const;
    QString currentUri() const;
    QString currentMetaData() const;
    QByteArray fetched() const;
    int fetchStatus() const;
    bool fetchDone() const;
    int searchCount() const;

private:
    struct State;
    class SsdpWorker;
    QByteArray soap(const QByteArray &body);
    void startFetch(const QString &uri);

    QString m_name;
    QString m_udn;
    qint64 m_durationMs;
    Padding m_padding;
    std::shared_ptr<State> m_state;
    std::unique_ptr<StubHttpServer> m_http;
    std::unique_ptr<QThread> m_ssdpThread;
    SsdpWorker *m_ssdp = nullptr;
    quint16 m_ssdpPort = 0;
};

} // namespace sonvia::test
