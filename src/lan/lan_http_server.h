#pragma once
// The LAN HTTP server: every request goes to one asynchronous handler as it arrives (requests do
// not wait for each other), and its answer is written when the handler is done.

#include "lan/lan_http_types.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class SnvLanHttpServer_c : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<SnvLanAnswer_c>(SnvLanRequest_c)>;

    // Binds `address` on `port` (0: a port the system chooses); null when that fails (`error` says why).
    static std::unique_ptr<SnvLanHttpServer_c> bind(const QHostAddress &address, Handler handler, QString *error,
                                                    quint16 port = 0);
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }
    // Stops taking connections; those already taken are served to their end.
    void stopListening();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    SnvLanHttpServer_c() = default;
    Handler m_handler;
    quint16 m_port = 0;
    QHostAddress m_address;
};
