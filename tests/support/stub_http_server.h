#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class ServerThread;
class QTcpSocket;

namespace sonvia::test {

// One request as the stub received it. Header names are lower case.
struct StubRequest
{
    QByteArray method;
    QString path;          // decoded path, without the query
    QByteArray target;     // raw request target (path and query)
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    QString query(const QString &key) const;
};

// A scripted answer. The body is sent as given; `chunked` sends it in chunked transfer coding;
// `stallAfter` >= 0 sends that many body bytes and then keeps the connection open without
// sending more; `dropAfter` >= 0 sends that many body bytes and closes the connection.
struct StubResponse
{
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool chunked = false;
    qint64 stallAfter = -1;
    qint64 dropAfter = -1;
    bool closeDelimited = false; // no Content-Length: the body ends where the connection closes
    int delayMs = 0;       // wait before answering

    static StubResponse json(const QByteArray &json, int status = 200);
    static StubResponse text(const QByteArray &body, int status = 200);
};

// A loopback HTTP/1.1 server for tests. It runs on its own thread, so tests may block on it
// (child processes, libmpv) while it answers. Handlers run on that thread.
class StubHttpServer
{
public:
    using Handler = std::function<StubResponse(const StubRequest &)>;

    // Listens on 127.0.0.1, or on another loopback address (one that stands for another host),
    // on a free port or the one given (port() is 0 when it is taken).
    explicit StubHttpServer(const QString &address = QStringLiteral("127.0.0.1"), quint16 port = 0);
    ~StubHttpServer();
    StubHttpServer(const StubHttpServer &) = delete;
    StubHttpServer &operator=(const StubHttpServer &) = delete;

    // Answers requests whose path equals `path` (or starts with it when it ends in "*").
    void on(const QString &path, Handler handler);
    void on(const QString &path, const StubResponse &fixed);
    // Answer for paths without a handler (default: 404).
    void otherwise(Handler handler);

    quint16 port() const { return m_port; }
    QUrl url(const QString &pathAndQuery = QString()) const;

    QList<StubRequest> requests() const;
    int requestCount(const QString &path = QString()) const;
    void clearRequests();

private:
    friend class StubHttpWorker;
    StubResponse answer(const StubRequest &request);

    mutable QMutex m_mutex;
    QList<QPair<QString, Handler>> m_handlers;
    Handler m_fallback;
    QList<StubRequest> m_requests;
    quint16 m_port = 0;
    QString m_address;
    std::unique_ptr<ServerThread> m_server; // last: its worker reads the members above
};

// Serves a byte range of `data` the way a range-capable file server does (206 with
// Content-Range, 200 for the whole, 416 when unsatisfiable).
StubResponse serveBytes(const StubRequest &request, const QByteArray &data,
                        const QByteArray &contentType = "application/octet-stream");

} // namespace sonvia::test
