#pragma once
// A body that the LAN HTTP server writes after an answer's headers as it is read: a range of a
// file or an upstream answer. It is written as fast as the asker takes it, and it ends exactly
// once: at its end, on a read error, or when the asker goes away (aborted).

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QIODevice;
class QNetworkReply;
class QTcpSocket;

class SnvLanStreamBody_c
{
public:
    // A file's bytes from its current position on, `length` of them.
    static std::shared_ptr<SnvLanStreamBody_c> fromDevice(std::unique_ptr<QIODevice> device, qint64 length);
    // An upstream answer until its end; `closeAtEnd` when the asker learns the end only from the
    // connection closing (no length was sent).
    static std::shared_ptr<SnvLanStreamBody_c> fromReply(QNetworkReply *reply, bool closeAtEnd);
    ~SnvLanStreamBody_c();

    // Writes the body to the socket (the headers are written); the body keeps itself alive.
    static void pump(std::shared_ptr<SnvLanStreamBody_c> body, QTcpSocket *socket);
    // Ends the transfer (once): runs onEnd, aborts the upstream when aborted.
    void end(bool aborted);

    // Run once when the transfer ends (releases a caching stream).
    std::function<void(bool aborted)> onEnd;
    qint64 written() const { return m_written; }

private:
    SnvLanStreamBody_c() = default;
    void step();

    std::unique_ptr<QIODevice> m_device;
    QPointer<QNetworkReply> m_reply;
    QPointer<QTcpSocket> m_socket;
    std::unique_ptr<QObject> m_context; // owns the connections of one transfer
    std::shared_ptr<SnvLanStreamBody_c> m_self;
    qint64 m_remaining = -1; // -1: until the device's end
    qint64 m_written = 0;
    bool m_closeAtEnd = false;
    bool m_ended = false;
};
