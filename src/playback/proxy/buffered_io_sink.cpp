#include "playback/proxy/buffered_io_sink.h"

#include "playback/proxy/cache_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The threads that write cache files; each sink's writes run one at a time, in order.
QThreadPool &writerPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}
} // namespace

struct BufferedIOSink::Writer
{
    QFile file;
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<QByteArray> queue;
    bool running = false; // a drain task is on the pool
    QString error;        // the first failed write

    // Writes the queue to the file until it is empty (on a pool thread).
    static void drain(const std::shared_ptr<Writer> &w)
    {
        std::unique_lock lock(w->mutex);
        while (!w->queue.empty()) {
            const QByteArray bytes = std::move(w->queue.front());
            w->queue.pop_front();
            const bool failed = !w->error.isEmpty();
            lock.unlock();
            QString error;
            if (!failed)
                error = writeAll(w->file.handle(), bytes);
            lock.lock();
            if (!error.isEmpty() && w->error.isEmpty())
                w->error = error;
        }
        w->running = false;
        w->idle.notify_all();
    }

    static QString writeAll(int fd, const QByteArray &bytes)
    {
        const char *p = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
            p += n;
            left -= n;
        }
        return {};
    }
};

BufferedIOSink::BufferedIOSink(const QString &path, qint64 start) : m_path(path), m_writer(std::make_shared<Writer>())
{
    m_writer->file.setFileName(path);
    // From 0 the file is emptied, but only when it holds something: a cut to nothing makes the
    // file system write the file back when it is closed.
    const auto mode = start >= 1 || QFileInfo(path).size() == 0 ? (QIODevice::WriteOnly | QIODevice::Append)
                                                                : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_writer->file.open(mode | QIODevice::Unbuffered))
        m_writer.reset();
}

BufferedIOSink::~BufferedIOSink()
{
    close();
}

void BufferedIOSink::add(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    m_size += bytes.size();
}

void BufferedIOSink::throwIfFailed()
{
    if (!m_writer)
        throw CacheStreamError(u"FileSystemException: Cannot write file, path = '%1'"_s.arg(m_path));
    std::lock_guard lock(m_writer->mutex);
    if (!m_writer->error.isEmpty())
        throw CacheStreamError(u"FileSystemException: "_s + m_writer->error);
}

void BufferedIOSink::flush()
{
    if (m_buffer.isEmpty())
        return;
    QList<QByteArray> parts = std::exchange(m_buffer, {});
    m_size = 0;
    throwIfFailed();
    bool start = false;
    {
        std::lock_guard lock(m_writer->mutex);
        for (QByteArray &p : parts)
            m_writer->queue.push_back(std::move(p));
        start = !m_writer->running;
        m_writer->running = true;
    }
    if (start) {
        auto writer = m_writer;
        writerPool().start([writer] { Writer::drain(writer); });
    }
}

void BufferedIOSink::sync()
{
    flush();
    if (m_writer) {
        std::unique_lock lock(m_writer->mutex);
        m_writer->idle.wait(lock, [this] { return !m_writer->running; });
    }
    throwIfFailed();
}

void BufferedIOSink::close()
{
    m_buffer.clear();
    m_size = 0;
    if (!m_writer)
        return;
    {
        std::unique_lock lock(m_writer->mutex);
        m_writer->idle.wait(lock, [this] { return !m_writer->running; });
    }
    m_writer->file.close();
}
