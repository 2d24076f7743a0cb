#pragma once
// The partial file of a download, written from a memory buffer by a writer thread: the loop
// hands the buffer over (flush) and goes on serving readers while the bytes reach the file in
// order; sync() waits until they are all in it, before the file is read back.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class BufferedIOSink
{
public:
    // Appends to the file from a start of at least 1, else truncates it.
    BufferedIOSink(const QString &path, qint64 start);
    ~BufferedIOSink();
    BufferedIOSink(const BufferedIOSink &) = delete;
    BufferedIOSink &operator=(const BufferedIOSink &) = delete;

    void add(const QByteArray &bytes);
    // Hands the buffer to the writer; throws CacheStreamError when the file cannot be written
    // or an earlier write failed.
    void flush();
    // Flushes and waits until every byte handed over is in the file; throws like flush().
    void sync();
    // Drops what is not flushed, lets the writer finish what it was given and closes the file.
    void close();
    qint64 buffered() const { return m_size; }

private:
    struct Writer;
    void throwIfFailed();

    QString m_path;
    std::shared_ptr<Writer> m_writer;
    QList<QByteArray> m_buffer;
    qint64 m_size = 0;
};
