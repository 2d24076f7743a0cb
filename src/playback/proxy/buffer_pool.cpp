#include "playback/proxy/buffer_pool.h"

QByteArray &BufferPool::freeBuffer()
{
    for (QByteArray &b : m_buffers) {
        if (b.isDetached()) {
            b.resize(bufferSize);
            return b;
        }
    }
    if (m_buffers.size() < maxBuffers) {
        m_buffers.append(QByteArray(bufferSize, Qt::Uninitialized));
        return m_buffers.last();
    }
    m_spare = QByteArray(bufferSize, Qt::Uninitialized);
    return m_spare;
}
