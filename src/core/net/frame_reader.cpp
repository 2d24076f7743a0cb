/*
 * Packs payloads into length-prefixed frames and cuts a byte stream back into payloads. Unread
 * bytes wait in m_buffer from m_offset until a later feed() completes their frame.
 */
#include "core/net/frame_reader.h"

#include <QtEndian>

QByteArray FrameReader_c::encode(const QByteArray &payload)
{
    if (quint64(payload.size()) > maxPayload)
        return {};
    // Left uninitialised because the two writes below fill it all: "abc" becomes 00 00 00 03 61 62
    // 63.
    QByteArray frame(4 + payload.size(), Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    memcpy(frame.data() + 4, payload.constData(), size_t(payload.size()));
    return frame;
}

bool FrameReader_c::feed(const QByteArray &chunk, const std::function<bool(const QByteArray &)> &onPayload)
{
    if (m_broken)
        return false;
    m_buffer.append(chunk);
    while (m_buffer.size() - m_offset >= 4) {
        const quint32 n = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
        if (n > maxPayload) {
            m_broken = true;
            m_buffer.clear();
            m_offset = 0;
            return false;
        }
        // With 5 of those 7 bytes here, 5 < 3 + 4, so the frame waits.
        if (m_buffer.size() - m_offset < qsizetype(n) + 4)
            break;
        const QByteArray payload = m_buffer.mid(m_offset + 4, n);
        // Moved on before the callback, so a payload is not handed out twice.
        m_offset += qsizetype(n) + 4;
        if (!onPayload(payload))
            return true; // the owner may be gone with this reader: touch nothing more
    }
    // Compact once the consumed part dominates, so a long-lived link does not keep growing.
    if (m_offset > 0 && (m_offset == m_buffer.size() || m_offset > 64 * 1024)) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return true;
}
