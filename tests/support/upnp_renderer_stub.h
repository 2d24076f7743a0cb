#pragma once
// A DLNA media renderer on the loopback address for tests: it answers SSDP M-SEARCH datagrams sent
// to its own UDP port, serves its device description, and takes the AVTransport SOAP actions
// (SetAVTransportURI, Play, Pause, Stop, Seek, GetPositionInfo). On Play it fetches the media URL
// it was given, as a renderer does; its position is the fetched share of the track's duration.
// Everything runs on threads of its own, so tests may block while it answers.

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;
class QUdpSocket;

namespace sonvia::test {

class StubHttpServer;

class UpnpRendererStub
{
public:
    explicit UpnpRendererStub(QString friendlyName = QStringLiteral("Loopback Renderer"), qint64 trackDurationMs = 2000);
    ~UpnpRendererStub();

    quint16 ssdpPort() const { return m_ssdpPort; }
    QString descriptionUrl() const;
    QString udn() const { return m_udn; }
    QString friendlyName() const { return m_name; }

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
    std::shared_ptr<State> m_state;
    std::unique_ptr<StubHttpServer> m_http;
    std::unique_ptr<QThread> m_ssdpThread;
    SsdpWorker *m_ssdp = nullptr;
    quint16 m_ssdpPort = 0;
};

} // namespace sonvia::test
