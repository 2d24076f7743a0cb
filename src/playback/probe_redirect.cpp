#include "playback/probe_redirect.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

QString probeRedirectToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex());
}

} // namespace

std::unique_ptr<SnvProbeRedirect_c> SnvProbeRedirect_c::start(const QUrl &target)
{
    if (!target.isValid() || (target.scheme() != u"http"_s && target.scheme() != u"https"_s) || target.host().isEmpty())
        return nullptr;
    std::unique_ptr<SnvProbeRedirect_c> r(new SnvProbeRedirect_c());
    r->m_target = target;
    r->m_server = new QTcpServer(r.get());
    if (!r->m_server->listen(QHostAddress::LocalHost, 0))
        return nullptr;
    // The file name keeps the extension, which the probe's reader goes by.
    const QString name = QFileInfo(target.path()).fileName();
    r->m_path = u'/' + probeRedirectToken() + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(name));
    r->m_url = u"http://127.0.0.1:"_s + QString::number(r->m_server->serverPort()) + r->m_path;
    SnvProbeRedirect_c *raw = r.get();
    connect(r->m_server, &QTcpServer::newConnection, raw, [raw] {
        while (QTcpSocket *socket = raw->m_server->nextPendingConnection())
            raw->serve(socket);
    });
    return r;
}

SnvProbeRedirect_c::~SnvProbeRedirect_c() = default;

void SnvProbeRedirect_c::serve(QTcpSocket *socket)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto head = std::make_shared<QByteArray>();
    auto done = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head, done] {
        if (*done)
            return;
        head->append(socket->readAll());
        if (head->contains("\r\n\r\n")) {
            *done = true;
            answer(socket, *head);
        } else if (head->size() > maxHeadBytes) {
            *done = true;
            socket->abort();
        }
    });
}

void SnvProbeRedirect_c::answer(QTcpSocket *socket, const QByteArray &head)
{
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const bool mine = requestLine.size() == 3 && (requestLine[0] == "GET" || requestLine[0] == "HEAD")
                      && requestLine[1] == m_path.toLatin1();
    QByteArray reply;
    if (mine && !m_used) {
        m_used = true;
        m_server->close(); // one request only
        reply = "HTTP/1.1 302 Found\r\nLocation: " + m_target.toEncoded()
                + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    socket->write(reply);
    socket->disconnectFromHost();
}
