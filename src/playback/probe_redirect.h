#pragma once
// A loopback address that stands for a real one on a child process's command line: it answers
// its first request with a redirect (302) to the real address and then stops listening, so a
// link token in the real address's query never appears in the process's arguments.
//
//   auto redirect = SnvProbeRedirect_c::start(QUrl(address));
//   if (redirect) args << redirect->url();

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QTcpServer;
class QTcpSocket;

class SnvProbeRedirect_c : public QObject
{
    Q_OBJECT
public:
    // Listens on 127.0.0.1 (any free port); nothing when it cannot or the target is no http(s)
    // address.
    static std::unique_ptr<SnvProbeRedirect_c> start(const QUrl &target);
    ~SnvProbeRedirect_c() override;

    // http://127.0.0.1:<port>/<random token>/<the target's file name>
    QString url() const { return m_url; }
    // The redirect has been served.
    bool used() const { return m_used; }

    // Longest request head read before the connection is dropped.
    static constexpr qsizetype maxHeadBytes = 16384;

private:
    SnvProbeRedirect_c() = default;
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &head);

    QTcpServer *m_server = nullptr;
    QUrl m_target;
    QString m_path;
    QString m_url;
    bool m_used = false;
};
