#pragma once
// The LAN HTTP server: every request goes to one asynchronous handler as it arrives (requests do
// not wait for each other), and its answer is written when the handler is done.
//
// The port is bound at once; Qt's HTTP server behind it is made at the first connection (making
// one sets up Qt's TLS backend, which maps libssl and libcrypto, though no connection here is
// encrypted).

#include "lan/lan_http_types.h"

#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QTcpServer;

class SnvLanHttpServer_c : public QObject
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
    ~SnvLanHttpServer_c() override;

private:
    class Http_c;
    SnvLanHttpServer_c() = default;
    void makeHttp();
    Handler m_handler;
    quint16 m_port = 0;
    QHostAddress m_address;
    QTcpServer *m_tcp = nullptr;
    // Declared last: gone before the handler it calls (it owns the listener once made).
    std::unique_ptr<Http_c> m_http;
};
