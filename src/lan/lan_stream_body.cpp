/*
 * Copies a file range or an upstream reply to a socket in chunks, paced by how much the socket
 * still has to send. After pump, the socket's and reply's signals drive step, which reads and
 * writes until it calls end. The body holds a pointer to itself during the transfer, and end gives
 * that up.
 */
#include "lan/lan_stream_body.h"

#include <QIODevice>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qint64 kLanBodyChunk = 64 * 1024;
constexpr qint64 kLanBodyHighWater = 512 * 1024;
} // namespace

std::shared_ptr<SnvLanStreamBody_c> SnvLanStreamBody_c::fromDevice(std::unique_ptr<QIODevice> device, qint64 length)
{
    std::shared_ptr<SnvLanStreamBody_c> b(new SnvLanStreamBody_c());
    b->m_device = std::move(device);
    // A negative length becomes 0, because a negative m_remaining would mean reading until the
    // source ends.
    b->m_remaining = std::max<qint64>(0, length);
    return b;
}

std::shared_ptr<SnvLanStreamBody_c> SnvLanStreamBody_c::fromReply(QNetworkReply *reply, bool closeAtEnd)
{
    std::shared_ptr<SnvLanStreamBody_c> b(new SnvLanStreamBody_c());
    b->m_reply = reply;
    b->m_closeAtEnd = closeAtEnd;
    return b;
}

SnvLanStreamBody_c::~SnvLanStreamBody_c()
{
    if (m_reply) {
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
    }
}

void SnvLanStreamBody_c::pump(std::shared_ptr<SnvLanStreamBody_c> body, QTcpSocket *socket)
{
    if (!body || body->m_ended)
        return;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        body->end(true);
        return;
    }
    body->m_socket = socket;
    // This self-reference keeps the body alive for the raw pointer captured below, even if the
    // caller drops its own.
    body->m_self = body;
    body->m_context = std::make_unique<QObject>();
    QObject *ctx = body->m_context.get();
    SnvLanStreamBody_c *b = body.get();
    QObject::connect(socket, &QTcpSocket::bytesWritten, ctx, [b] { b->step(); });
    QObject::connect(socket, &QTcpSocket::disconnected, ctx, [b] { b->end(true); });
    QObject::connect(socket, &QObject::destroyed, ctx, [b] { b->end(true); });
    if (b->m_reply) {
        QObject::connect(b->m_reply, &QNetworkReply::readyRead, ctx, [b] { b->step(); });
        QObject::connect(b->m_reply, &QNetworkReply::finished, ctx, [b] { b->step(); });
    }
    // The first chunk goes out from the loop, after the headers.
    QTimer::singleShot(0, ctx, [b] { b->step(); });
}

void SnvLanStreamBody_c::step()
{
    if (m_ended)
        return;
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        end(true);
        return;
    }
    QIODevice *in = m_reply ? static_cast<QIODevice *>(m_reply.data()) : m_device.get();
    if (!in) {
        end(m_remaining > 0);
        return;
    }
    // A chunk is added only below 512 KiB of unsent data, so the buffer stays under 576 KiB;
    // bytesWritten resumes the loop later.
    while (m_socket->bytesToWrite() < kLanBodyHighWater) {
        if (m_remaining == 0) {
            end(false);
            return;
        }
        // With 100 KiB left, the reads ask for 64 KiB and then 36 KiB.
        const qint64 want = m_remaining > 0 ? std::min(kLanBodyChunk, m_remaining) : kLanBodyChunk;
        const QByteArray chunk = in->read(want);
        if (chunk.isEmpty()) {
            if (m_reply) {
                // An empty read ends a reply only once it has finished; before that it just means
                // no data has arrived yet.
                if (m_reply->isFinished() && m_reply->bytesAvailable() == 0)
                    end(m_reply->error() != QNetworkReply::NoError);
                return; // more arrives with readyRead
            }
            // A file that ended before its length: the asker sees a body that ends early.
            end(true);
            return;
        }
        m_socket->write(chunk);
        m_written += chunk.size();
        if (m_remaining > 0)
            m_remaining -= chunk.size();
    }
}

void SnvLanStreamBody_c::end(bool aborted)
{
    if (m_ended)
        return;
    // Set before anything else, since onEnd or abort can lead back into step or end, which then
    // return at once.
    m_ended = true;
    if (onEnd)
        onEnd(aborted);
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
    // After a complete body of known length the connection stays open; disconnectFromHost still
    // sends what is already buffered.
    if (m_socket && (aborted || m_closeAtEnd))
        m_socket->disconnectFromHost();
    m_device.reset();
    // The connections go with the transfer now (the socket may still report its close after this
    // object is gone); the context goes once the loop is back.
    if (m_context) {
        // This may run inside a slot bound to the context, so deleting it here would pull it from
        // under the running call. The timer holds both context and body until the loop is back.
        QObject *ctx = m_context.release();
        if (m_socket)
            QObject::disconnect(m_socket, nullptr, ctx, nullptr);
        if (m_reply)
            QObject::disconnect(m_reply, nullptr, ctx, nullptr);
        std::shared_ptr<SnvLanStreamBody_c> keep = std::move(m_self);
        QTimer::singleShot(0, ctx, [ctx, keep] { ctx->deleteLater(); });
    }
}
