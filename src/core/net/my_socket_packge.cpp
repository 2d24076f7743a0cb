#include "core/net/my_socket_packge.h"

#include <QTcpSocket>

#include <QElapsedTimer>

#include <qcoro/qcorosignal.h>

MySocketLink_c::MySocketLink_c(QTcpSocket *socket) : m_socket(socket)
{
    if (m_socket)
        m_socket->setParent(nullptr);
}

MySocketLink_c::~MySocketLink_c()
{
    *m_alive = false;
    if (m_socket) {
        QObject::disconnect(m_socket, nullptr, nullptr, nullptr);
        m_socket->abort();
        // The destructor may run inside one of the socket's own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

QCoro::Task<std::unique_ptr<QTcpSocket>> MySocketLink_c::connectSocket(quint16 port, const QString &host,
                                                                      std::chrono::milliseconds timeout)
{
    auto socket = std::make_unique<QTcpSocket>();
    QElapsedTimer clock;
    clock.start();
    socket->connectToHost(host, port);
    // Wait for the state to settle: connected, or back to unconnected on refusal or error.
    while (socket->state() != QAbstractSocket::ConnectedState
           && socket->state() != QAbstractSocket::UnconnectedState) {
        const auto left = timeout - std::chrono::milliseconds(clock.elapsed());
        if (left <= std::chrono::milliseconds(0))
            break;
        co_await qCoro(socket.get(), &QAbstractSocket::stateChanged, left);
    }
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        co_return std::unique_ptr<QTcpSocket>();
    }
    co_return socket;
}

void MySocketLink_c::listenText(std::function<void(const QString &)> onText, std::function<void()> onDone)
{
    m_onText = std::move(onText);
    m_onDone = std::move(onDone);
    if (m_listening || !m_socket)
        return;
    m_listening = true;
    QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [this] { onReadyRead(); });
    QObject::connect(m_socket, &QTcpSocket::disconnected, m_socket, [this] { finish(); });
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, m_socket, [this](QAbstractSocket::SocketError) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            finish();
    });
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        finish();
        return;
    }
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
}

void MySocketLink_c::onReadyRead()
{
    if (!m_socket)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    const QByteArray chunk = m_socket->readAll();
    const bool ok = m_reader.feed(chunk, [&](const QByteArray &payload) {
        if (m_onText)
            m_onText(QString::fromUtf8(payload));
        return !alive.expired();
    });
    if (alive.expired())
        return;
    if (!ok)
        close();
}

void MySocketLink_c::finish()
{
    if (m_done)
        return;
    m_done = true;
    if (m_onDone) {
        auto done = std::move(m_onDone);
        done(); // may destroy this
    }
}

bool MySocketLink_c::sendString(const QString &text)
{
    return sendUint8List(text.toUtf8());
}

bool MySocketLink_c::sendUint8List(const QByteArray &bytes)
{
    if (!isOpen() || quint64(bytes.size()) > FrameReader_c::maxPayload)
        return false;
    return m_socket->write(FrameReader_c::encode(bytes)) == bytes.size() + 4;
}

void MySocketLink_c::close()
{
    if (!m_socket)
        return;
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        if (m_listening)
            finish();
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_socket->disconnectFromHost(); // may emit disconnected, and the owner may drop us there
    if (!alive.expired() && m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

bool MySocketLink_c::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState && !m_reader.isBroken();
}
