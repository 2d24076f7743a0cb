/*
 * Reads HTTP/1.1 requests from loopback sockets on a server thread, matches each against a table
 * of scripted handlers and writes back the answer, whole, delayed, chunked or cut short as
 * scripted. The worker's serve() gathers bytes and parses them, StubHttpServer::answer() logs the
 * request and picks a handler, and respond() writes the result and tells serve() whether to go on
 * with the connection. One mutex guards the handlers, the fallback and the request log, which the
 * test's thread and the server's thread share.
 */
#include "stub_http_server.h"

#include "server_thread.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

namespace sonvia::test {

// Parses the raw target on each call and decodes after the parameters are split, so "/a?k=x%26y"
// gives "x&y" for "k". A missing key gives an empty string.
QString StubRequest::query(const QString &key) const
{
    const QUrl u(QString::fromLatin1(target), QUrl::TolerantMode);
    return QUrlQuery(u).queryItemValue(key, QUrl::FullyDecoded);
}

StubResponse StubResponse::json(const QByteArray &json, int status)
{
    StubResponse r;
    r.status = status;
    r.headers.append({QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")});
    r.body = json;
    return r;
}

StubResponse StubResponse::text(const QByteArray &body, int status)
{
    StubResponse r;
    r.status = status;
    r.headers.append({QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")});
    r.body = body;
    return r;
}

// A code without a case of its own still yields a well-formed status line, such as "HTTP/1.1 418
// Status".
static QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

class StubHttpWorker : public LoopbackWorker
{
public:
    explicit StubHttpWorker(StubHttpServer *owner) : m_owner(owner) {}

private:
    void serve(QTcpSocket *socket) override
    {
        // Shared with the readyRead lambda, so the bytes of a half-received request survive until
        // the next signal.
        auto buffer = std::make_shared<QByteArray>();
        // A socket that goes while a delayed answer waits in a nested loop is deleted after that loop: deleting it
        // there would free it under its own readyRead emission.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket] {
            if (socket->property("stubWaiting").toBool())
                socket->setProperty("stubGone", true);
            else
                socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // One read may bring several requests or only part of one. Complete ones are answered
            // in turn; a partial one stays in the buffer and is parsed again from its start when
            // more bytes come.
            for (;;) {
                const int headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return;
                StubRequest req;
                // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes. value()
                // gives an empty array for a missing part, so a malformed request line leads to
                // empty fields and not to an index out of range.
                const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                req.method = first.value(0);
                req.target = first.value(1);
                req.path = QUrl(QString::fromLatin1(req.target), QUrl::TolerantMode).path();
                for (int i = 1; i < lines.size(); ++i) {
                    // A line without a name before its colon is skipped. When a header comes
                    // twice, the later value replaces the earlier one.
                    const int colon = lines[i].indexOf(':');
                    if (colon > 0)
                        req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
                }
                // A missing or non-numeric length counts as 0. With headerEnd 50 and a length of
                // 10, the request is complete at 50 + 4 + 10 = 64 bytes.
                const qint64 length = req.headers.value("content-length", "0").toLongLong();
                if (buffer->size() < headerEnd + 4 + length)
                    return;
                req.body = buffer->mid(headerEnd + 4, length);
                buffer->remove(0, headerEnd + 4 + length);
                const StubResponse resp = m_owner->answer(req);
                if (!respond(socket, req, resp))
                    return;
            }
        });
    }

    // Returns false when the connection is left open without a complete answer or closed.
    bool respond(QTcpSocket *socket, const StubRequest &req, const StubResponse &resp)
    {
        if (resp.delayMs > 0) {
            // The client may give up while we wait: the socket can be gone afterwards.
            socket->setProperty("stubWaiting", true);
            // The nested loop keeps the thread's other events running during the delay, which a
            // sleep would block.
            QEventLoop loop;
            QTimer::singleShot(resp.delayMs, &loop, &QEventLoop::quit);
            loop.exec();
            socket->setProperty("stubWaiting", false);
            // The disconnected handler only left a mark during the wait, so the deletion is asked
            // for here. It takes place once control is back in the event loop, after the readyRead
            // emission has ended.
            if (socket->property("stubGone").toBool()) {
                socket->deleteLater();
                return false;
            }
            if (socket->state() != QAbstractSocket::ConnectedState)
                return false;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(resp.status) + ' ' + reasonPhrase(resp.status) + "\r\n";
        bool hasLength = false;
        // A Content-Length among the scripted headers is kept as it stands, so a script can
        // announce a size other than the body's.
        for (const auto &[k, v] : resp.headers) {
            head += k + ": " + v + "\r\n";
            if (k.compare("content-length", Qt::CaseInsensitive) == 0)
                hasLength = true;
        }
        const bool isHead = req.method == "HEAD";
        if (resp.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (!hasLength && !resp.closeDelimited)
            head += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\n";
        head += "\r\n";
        socket->write(head);
        // HEAD gets the same headers as GET, including the length of the body it leaves out. The
        // stall and drop settings don't apply, and the connection can carry the next request.
        if (isHead) {
            socket->flush();
            return true;
        }
        QByteArray body = resp.body;
        // -1 stands for the whole body and 0 for headers only. When both stallAfter and dropAfter
        // are set, dropAfter decides the cut.
        qint64 cut = -1;
        if (resp.stallAfter >= 0)
            cut = resp.stallAfter;
        if (resp.dropAfter >= 0)
            cut = resp.dropAfter;
        if (cut >= 0)
            body = body.left(cut);
        if (resp.chunked) {
            const int step = 4096;
            // Chunk sizes are written in hexadecimal: a body of 5000 bytes goes out as a chunk of
            // "1000" (4096) and one of "388" (904).
            for (int i = 0; i < body.size(); i += step) {
                const QByteArray part = body.mid(i, step);
                socket->write(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
            }
            // Without the closing zero-size chunk, the client can tell that a cut body is
            // incomplete.
            if (cut < 0)
                socket->write("0\r\n\r\n");
        } else {
            socket->write(body);
        }
        socket->flush();
        // disconnectFromHost() first sends what is still waiting in the socket, so the bytes
        // before the cut do arrive.
        if (resp.dropAfter >= 0 || resp.closeDelimited) {
            socket->disconnectFromHost();
            return false;
        }
        return resp.stallAfter < 0;
    }

    // Not owned. The owner declares its m_server last, so that goes before the members answer()
    // uses.
    StubHttpServer *m_owner;
};

StubHttpServer::StubHttpServer(const QString &address, quint16 port) : m_address(address)
{
    m_server = std::make_unique<ServerThread>(new StubHttpWorker(this), QHostAddress(address), port);
    m_port = m_server->port();
}

// Defined here because the unique_ptr needs the complete ServerThread type, which the header only
// declares.
StubHttpServer::~StubHttpServer() = default;

void StubHttpServer::on(const QString &path, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handlers.prepend({path, std::move(handler)});
}

void StubHttpServer::on(const QString &path, const StubResponse &fixed)
{
    // Takes no lock here: the other overload locks the same mutex, which is not recursive.
    on(path, [fixed](const StubRequest &) { return fixed; });
}

void StubHttpServer::otherwise(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_fallback = std::move(handler);
}

// The path follows the port directly, so it has to start with '/'. It is filled in last, so
// escapes like %20 in it are not taken for place markers.
QUrl StubHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(m_address).arg(m_port).arg(pathAndQuery));
}

QList<StubRequest> StubHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// An empty path counts all requests. Otherwise the decoded path must be equal; a trailing "*" has
// no special meaning here.
int StubHttpServer::requestCount(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    if (path.isEmpty())
        return int(m_requests.size());
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&](const StubRequest &r) { return r.path == path; }));
}

void StubHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Runs on the server's thread and logs every request, even one that ends in the 404. The handler
// is copied under the lock but called after its release, so it may be slow or call on() or
// requests() without a deadlock.
StubResponse StubHttpServer::answer(const StubRequest &request)
{
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        for (const auto &[path, h] : m_handlers) {
            const bool prefix = path.endsWith(QLatin1Char('*'));
            if (prefix ? request.path.startsWith(path.chopped(1)) : request.path == path) {
                handler = h;
                break;
            }
        }
        if (!handler)
            handler = m_fallback;
    }
    if (!handler)
        return StubResponse::text("not found", 404);
    return handler(request);
}

StubResponse serveBytes(const StubRequest &request, const QByteArray &data, const QByteArray &contentType)
{
    StubResponse r;
    r.headers.append({QByteArray("Content-Type"), contentType});
    r.headers.append({QByteArray("Accept-Ranges"), QByteArray("bytes")});
    const QByteArray range = request.headers.value("range");
    // Takes a single range only. A list such as "bytes=0-1,4-5" doesn't match and gets the whole
    // data with status 200, like a request without the header.
    static const QRegularExpression re(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
    const auto m = re.match(QString::fromLatin1(range));
    if (range.isEmpty() || !m.hasMatch()) {
        r.body = data;
        return r;
    }
    const qint64 size = data.size();
    qint64 start = 0;
    qint64 end = size - 1;
    // A suffix range asks for the last bytes: "bytes=-500" of 2000 bytes runs from 1500 to 1999. A
    // suffix longer than the data starts at 0.
    if (m.captured(1).isEmpty()) {
        start = qMax<qint64>(0, size - m.captured(2).toLongLong());
    } else {
        start = m.captured(1).toLongLong();
        if (!m.captured(2).isEmpty())
            end = qMin(end, m.captured(2).toLongLong());
    }
    // "bytes=2000-" of 2000 bytes ends here, and so does any matching range on empty data, since
    // start is then never below the size.
    if (start >= size || start > end) {
        r.status = 416;
        r.headers.append({QByteArray("Content-Range"), QByteArray("bytes */" + QByteArray::number(size))});
        return r;
    }
    r.status = 206;
    r.headers.append({QByteArray("Content-Range"), QByteArray("bytes " + QByteArray::number(start) + '-'
                                                                  + QByteArray::number(end) + '/' + QByteArray::number(size))});
    // Both ends are inclusive, hence the + 1: "bytes=2-5" sends four bytes.
    r.body = data.mid(start, end - start + 1);
    return r;
}

} // namespace sonvia::test
