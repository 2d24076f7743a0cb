#include "lan/lan_http_server.h"

#include "core/detached_task.h"
#include "lan/lan_stream_body.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString lanHttpMethodText(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return u"GET"_s;
    case QHttpServerRequest::Method::Put:
        return u"PUT"_s;
    case QHttpServerRequest::Method::Delete:
        return u"DELETE"_s;
    case QHttpServerRequest::Method::Post:
        return u"POST"_s;
    case QHttpServerRequest::Method::Head:
        return u"HEAD"_s;
    case QHttpServerRequest::Method::Options:
        return u"OPTIONS"_s;
    case QHttpServerRequest::Method::Patch:
        return u"PATCH"_s;
    case QHttpServerRequest::Method::Connect:
        return u"CONNECT"_s;
    case QHttpServerRequest::Method::Trace:
        return u"TRACE"_s;
    default:
        return u"UNKNOWN"_s;
    }
}

void lanHttpWrite(QHttpServerResponder &responder, const SnvLanAnswer_c &answer)
{
    responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
    for (const auto &h : answer.headers)
        responder.writeHeader(h.first, h.second);
    if (answer.stream) {
        responder.writeBody(QByteArray());
        return;
    }
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(answer.body);
}

QCoro::Task<> lanHttpAnswer(SnvLanHttpServer_c::Handler handler, SnvLanRequest_c request,
                            std::shared_ptr<QHttpServerResponder> responder, QPointer<QTcpSocket> socket)
{
    SnvLanAnswer_c answer;
    try {
        auto run = handler(std::move(request));
        answer = co_await std::move(run);
    } catch (...) {
        answer = SnvLanAnswer_c::empty();
    }
    // The asker may have gone while the handler awaited.
    if (socket && socket->state() == QAbstractSocket::ConnectedState) {
        lanHttpWrite(*responder, answer);
        if (answer.stream)
            SnvLanStreamBody_c::pump(answer.stream, socket);
    } else if (answer.stream) {
        answer.stream->end(true);
    }
}

// Bytes a connection may send for one request (its head and body): above it the connection is
// closed, before the request is held in memory whole.
constexpr qint64 kLanHttpRequestCap = 64LL * 1024 * 1024;
const char *const kLanHttpReadProperty = "snvLanRequestBytes";

// Takes connections like QTcpServer and counts what each sends for its current request; its
// count is looked at before the HTTP parser reads the bytes. `beforeFirst` runs as the first
// connection comes, before it is announced.
class LanCappedTcpServer_c : public QTcpServer
{
public:
    std::function<void()> beforeFirst;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (beforeFirst)
            std::exchange(beforeFirst, {})();
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Connected before the HTTP server's own reader, so it runs first.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            const qint64 seen = socket->property(kLanHttpReadProperty).toLongLong() + socket->bytesAvailable();
            socket->setProperty(kLanHttpReadProperty, seen);
            if (seen > kLanHttpRequestCap) {
                socket->readAll();
                socket->abort();
            }
        });
        addPendingConnection(socket);
    }
};

} // namespace

class SnvLanHttpServer_c::Http_c : public QAbstractHttpServer
{
public:
    explicit Http_c(const Handler &handler)
        : m_handler(handler)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // The next request of the connection counts from here (bytes already read for it aside).
        socket->setProperty(kLanHttpReadProperty, socket->bytesAvailable());
        SnvLanRequest_c r;
        r.method = lanHttpMethodText(request.method());
        r.path = request.url().path();
        r.query = request.query();
        r.headers = request.headers();
        r.body = request.body();
        r.remote = request.remoteAddress();
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        snvDetach(lanHttpAnswer(m_handler, std::move(r), std::move(responder), QPointer<QTcpSocket>(socket)),
                  "SnvLanHttpServer_c.handleRequest");
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    const Handler &m_handler;
};

std::unique_ptr<SnvLanHttpServer_c> SnvLanHttpServer_c::bind(const QHostAddress &address, Handler handler,
                                                             QString *error, quint16 port)
{
    std::unique_ptr<SnvLanHttpServer_c> server(new SnvLanHttpServer_c());
    server->m_handler = std::move(handler);
    auto *tcp = new LanCappedTcpServer_c();
    if (!tcp->listen(address, port)) {
        if (error)
            *error = u"cannot listen on "_s + address.toString();
        delete tcp;
        return nullptr;
    }
    server->m_port = tcp->serverPort();
    server->m_address = address;
    tcp->setParent(server.get());
    tcp->beforeFirst = [s = server.get()] { s->makeHttp(); };
    server->m_tcp = tcp;
    return server;
}

SnvLanHttpServer_c::~SnvLanHttpServer_c() = default;

void SnvLanHttpServer_c::makeHttp()
{
    // Takes the listener as its child, and the connection being announced with it.
    m_http = std::make_unique<Http_c>(m_handler);
    m_http->bind(m_tcp);
}

void SnvLanHttpServer_c::stopListening()
{
    m_tcp->close();
}
