#pragma once
// A TCP connection carrying whole messages, each as one frame (frame_reader.h): the link between
// the main process and the lyric overlay, and the LAN event socket.
//
//   auto link = co_await MySocketPackge_c<BarrageMsg_c>::connect(port, u"127.0.0.1"_s, decode, encode);
//   if (link) { link->listen(onMsg, onDone); link->send(msg); }
//
// A payload the decode callback rejects is dropped on its own; the frames after it still arrive.
// A frame longer than FrameReader_c::maxPayload closes the link (the done callback then runs).

#include "core/net/frame_reader.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QTcpSocket;

// The message-type-independent part: the socket, the reader and the callbacks on payload texts.
class MySocketLink_c
{
public:
    // Takes ownership of a connected socket (the accepting side); the socket is reparented to none.
    explicit MySocketLink_c(QTcpSocket *socket);
    ~MySocketLink_c();
    MySocketLink_c(const MySocketLink_c &) = delete;
    MySocketLink_c &operator=(const MySocketLink_c &) = delete;

    // Opens a connection within the time-out; null when it fails (nothing is logged).
    static QCoro::Task<std::unique_ptr<QTcpSocket>> connectSocket(
        quint16 port, const QString &host, std::chrono::milliseconds timeout);

    // Starts reading: every payload (UTF-8, malformed sequences replaced) goes to onText; onDone
    // runs once when the connection ends (peer closed, error, oversized frame or close()).
    // Either callback may destroy this object.
    void listenText(std::function<void(const QString &)> onText, std::function<void()> onDone);

    // Sends one frame as one write. False when the link is closed or the payload is too long.
    bool sendString(const QString &text);
    bool sendUint8List(const QByteArray &bytes);

    void close();
    bool isOpen() const;
    QTcpSocket *socket() const { return m_socket; }

private:
    void onReadyRead();
    void finish();

    QTcpSocket *m_socket = nullptr;
    FrameReader_c m_reader;
    std::function<void(const QString &)> m_onText;
    std::function<void()> m_onDone;
    bool m_listening = false;
    bool m_done = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <typename T>
class MySocketPackge_c
{
public:
    using Decode = std::function<std::optional<T>(const QString &)>;
    using Encode = std::function<QString(const T &)>;

    MySocketPackge_c(QTcpSocket *socket, Decode decode, Encode encode)
        : m_link(socket), m_decode(std::move(decode)), m_encode(std::move(encode))
    {
    }

    static QCoro::Task<std::unique_ptr<MySocketPackge_c>> connect(
        quint16 port, QString host, Decode decode, Encode encode,
        std::optional<std::chrono::milliseconds> timeout = std::nullopt)
    {
        auto socket = co_await MySocketLink_c::connectSocket(
            port, host, timeout.value_or(std::chrono::milliseconds(30000)));
        if (!socket)
            co_return std::unique_ptr<MySocketPackge_c>();
        co_return std::make_unique<MySocketPackge_c>(socket.release(), std::move(decode), std::move(encode));
    }

    bool send(const T &msg)
    {
        try {
            return m_link.sendString(m_encode(msg));
        } catch (...) {
            return false;
        }
    }
    bool sendString(const QString &text) { return m_link.sendString(text); }
    bool sendUint8List(const QByteArray &bytes) { return m_link.sendUint8List(bytes); }

    // onMsg may be empty. Payloads that do not decode to a message are skipped.
    void listen(std::function<void(const T &)> onMsg, std::function<void()> onDone)
    {
        m_link.listenText(
            [this, onMsg = std::move(onMsg)](const QString &text) {
                std::optional<T> msg;
                try {
                    msg = m_decode ? m_decode(text) : std::nullopt;
                } catch (...) {
                    msg.reset();
                }
                if (!msg || !onMsg)
                    return;
                try {
                    onMsg(*msg);
                } catch (...) {
                }
            },
            std::move(onDone));
    }

    void close() { m_link.close(); }
    bool isOpen() const { return m_link.isOpen(); }
    MySocketLink_c &link() { return m_link; }

private:
    MySocketLink_c m_link;
    Decode m_decode;
    Encode m_encode;
};
