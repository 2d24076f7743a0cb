#include "trickle_server.h"

#include "support/server_thread.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

class TrickleWorker : public LoopbackWorker
{
public:
    explicit TrickleWorker(TrickleServer *owner) : m_owner(owner) {}

private:
    void serve(QTcpSocket *socket) override
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            buffer->clear();
            QByteArray method = lines.value(0).split(' ').value(0);
            QByteArray range;
            for (const QByteArray &l : lines) {
                if (l.toLower().startsWith("range:"))
                    range = l.mid(6).trimmed();
            }
            m_owner->record(range);
            respond(socket, method, range);
        });
    }

    void respond(QTcpSocket *socket, const QByteArray &method, const QByteArray &range)
    {
        const QByteArray &data = m_owner->m_data;
        const TrickleOptions &o = m_owner->m_options;
        qint64 start = 0, stop = data.size();
        QByteArray head;
        static const QRegularExpression re(u"^bytes=(\\d+)-(\\d*)$"_s);
        const auto m = re.match(QString::fromLatin1(range));
        if (o.acceptRanges && !o.chunked && m.hasMatch()) {
            start = m.captured(1).toLongLong();
            if (!m.captured(2).isEmpty())
                stop = std::min<qint64>(m.captured(2).toLongLong() + 1, data.size());
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(start) + '-'
                + QByteArray::number(stop - 1) + '/' + QByteArray::number(data.size()) + "\r\n";
        } else {
            head = "HTTP/1.1 200 OK\r\n";
        }
        if (o.acceptRanges)
            head += "Accept-Ranges: bytes\r\n";
        if (!o.etag.isEmpty())
            head += "ETag: " + o.etag + "\r\n";
        head += "Content-Type: audio/mpeg\r\nConnection: close\r\n";
        head += o.chunked ? QByteArray("Transfer-Encoding: chunked\r\n\r\n")
                          : QByteArray("Content-Length: " + QByteArray::number(stop - start) + "\r\n\r\n");
        socket->write(head);
        if (method == "HEAD") {
            socket->disconnectFromHost();
            return;
        }
        auto pos = std::make_shared<qint64>(start);
        auto *timer = new QTimer(socket);
        QPointer<QTcpSocket> guard(socket);
        connect(timer, &QTimer::timeout, socket, [guard, timer, pos, stop, data, chunk = o.chunk, chunked = o.chunked] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            const qint64 n = std::min(chunk, stop - *pos);
            if (chunked)
                guard->write(QByteArray::number(n, 16) + "\r\n");
            guard->write(data.constData() + *pos, n);
            if (chunked)
                guard->write("\r\n");
            *pos += n;
            if (*pos >= stop) {
                timer->stop();
                if (chunked)
                    guard->write("0\r\n\r\n");
                guard->disconnectFromHost();
            }
        });
        timer->start(o.intervalMs);
    }

    TrickleServer *m_owner;
};

TrickleServer::TrickleServer(QByteArray data, TrickleOptions options) : m_data(std::move(data)), m_options(options)
{
    m_server = std::make_unique<ServerThread>(new TrickleWorker(this));
    m_port = m_server->port();
}

TrickleServer::~TrickleServer() = default;

QUrl TrickleServer::url(const QString &path) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(path));
}

QList<QByteArray> TrickleServer::ranges() const
{
    QMutexLocker lock(&m_mutex);
    return m_ranges;
}

int TrickleServer::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_ranges.size());
}

void TrickleServer::record(const QByteArray &range)
{
    QMutexLocker lock(&m_mutex);
    m_ranges.append(range);
}
