#pragma once
// Byte buffers used again once every holder let go of them: a body read in chunks that pass on
// to the socket, the cache file's writer and the live readers costs no new pages per chunk.

#include <QByteArray>
#include <QList>

#include <algorithm>

class BufferPool
{
public:
    static constexpr qsizetype bufferSize = 1 << 20;
    static constexpr int maxBuffers = 16;

    // Reads at most min(want, bufferSize) bytes with `read(char *, qint64) -> qint64` into a
    // buffer nobody else holds and gives them (sharing the buffer); empty when none were read.
    template<class Read>
    QByteArray read(qint64 want, Read &&read)
    {
        QByteArray &b = freeBuffer();
        const qint64 n = read(b.data(), std::min<qint64>(want, bufferSize));
        if (n <= 0)
            return {};
        b.resize(qsizetype(n)); // unshared: keeps its capacity
        return b;
    }

private:
    // An unshared buffer of bufferSize bytes.
    QByteArray &freeBuffer();

    QList<QByteArray> m_buffers;
    QByteArray m_spare; // when every pooled buffer is held
};
