#pragma once
// The frame format of the framed socket: a 4-byte big-endian payload length, then the payload.
// FrameReader_c cuts a byte stream into payloads; it knows nothing about sockets, so it can be fed
// from a socket, a test or a fuzzer.

#include <QByteArray>

#include <functional>

class FrameReader_c
{
public:
    // The largest payload accepted (16 MiB). A longer announced length means the peer is broken
    // or hostile: the reader stops and the link must be closed.
    static constexpr quint32 maxPayload = 16u * 1024u * 1024u;

    // One frame: the 4 length bytes followed by the payload. Empty for a payload above maxPayload.
    static QByteArray encode(const QByteArray &payload);

    // Appends a chunk and hands every complete payload to `onPayload`, in order. Answers false once
    // a length above maxPayload was read (the buffer is then dropped and later feeds do nothing).
    // `onPayload` returns false to stop at once (the owner, and this reader with it, may be gone);
    // the reader is then not touched again by this call.
    bool feed(const QByteArray &chunk, const std::function<bool(const QByteArray &)> &onPayload);

    bool isBroken() const { return m_broken; }
    qsizetype buffered() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0; // start of the unread bytes in m_buffer
    bool m_broken = false;
};
