#include "playback/proxy/buffer_pool.h"

#include <atomic>

QByteArray &BufferPool::freeBuffer()
{
    for (QByteArray &b : m_buffers) {
        if (b.isDetached()) {
            // The last other holder (the cache file's writer thread) is done with the bytes.
            std::atomic_thread_fence(std::memory_order_acquire);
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
