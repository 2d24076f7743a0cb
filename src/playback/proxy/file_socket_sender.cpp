/*
 * Pushes a range of a file into a socket from a worker thread while the owner reports how far the
 * file is filled. The constructor starts Shared::run(), which waits for more file bytes on a
 * condition variable and for room in the socket with poll(). raise(), endAt() and stop() change
 * the limits under the mutex and wake the thread. The outcome is stored before changed() is queued
 * to the owner, so done() and error() are settled when a slot reads them; a stopped run ends
 * without the signal.
 */
#include "playback/proxy/file_socket_sender.h"

#include <QMetaObject>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Caps one sendfile call at 4 MiB, so the stop flag and the limits are looked at again between
// calls.
constexpr qint64 kMaxSend = 4 << 20;
constexpr qint64 kSendBatch = 1 << 20;
constexpr int kSendBatchWaitMs = 3;
} // namespace

// The descriptors and `end` are set before the thread starts and stay as they are; the limits, the
// progress and the outcome are shared and guarded by the mutex.
struct FileSocketSender::Shared
{
    int socketFd = -1;
    int wakeFd = -1;
    int file = -1;
    qint64 end = 0;
    qint64 stopAt = 0; // end, or less once the bytes after it will not come
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    qint64 available = 0;
    qint64 sent = 0;
    bool stopped = false;
    bool done = false;
    QString error;

    void run(FileSocketSender *owner)
    {
        pthread_setname_np(pthread_self(), "snv-file-send");
        // A reader that went away makes sendfile fail with EPIPE here instead of signalling.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        QString failure;
        bool finished = false;
        const qint64 first = sent;
        while (failure.isEmpty()) {
            qint64 at = 0, until = 0;
            {
                std::unique_lock lock(mutex);
                // Sends in batches while the file fills (the first bytes at once): a little more
                // waits a few milliseconds.
                const auto batchOrEnd = [this] {
                    // Bytes past stopAt do not count towards a batch: with 5 MiB sent, 7 MiB
                    // available and stopAt at 5.5 MiB, only half a batch is there.
                    return stopped || sent >= stopAt || std::min(available, stopAt) - sent >= kSendBatch;
                };
                if (sent > first && !wake.wait_for(lock, std::chrono::milliseconds(kSendBatchWaitMs), batchOrEnd))
                    wake.wait(lock, [this] { return stopped || available > sent || sent >= stopAt; });
                if (stopped)
                    break;
                at = sent;
                until = std::min(available, stopAt);
            }
            if (at >= stopAt) {
                // Stopping short of the end is a failure: with end 100 and stopAt lowered to 60,
                // sending halts at 60 and done() stays false.
                finished = at >= end;
                if (!finished)
                    failure = u"ended early"_s;
                break;
            }
            // sendfile reads from this offset and leaves the descriptor's own file position alone.
            off_t offset = at;
            const ssize_t n = ::sendfile(socketFd, file, &offset, size_t(std::min(kMaxSend, until - at)));
            if (n > 0) {
                std::lock_guard lock(mutex);
                sent = at + n;
                continue;
            }
            if (n == 0) {
                failure = u"FileSystemException: the cache file ended early"_s;
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // The socket is full. The poll has no timeout, so stop() has to write to wakeFd to
                // end it; raise() and endAt() leave that descriptor alone, as neither makes room
                // in the socket.
                pollfd fds[2] = {{socketFd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                    failure = QString::fromLocal8Bit(std::strerror(errno));
                if (fds[1].revents) {
                    std::lock_guard lock(mutex);
                    if (stopped)
                        break;
                    // Reading resets the eventfd counter; left unread, it would make each later
                    // poll return at once.
                    quint64 count = 0;
                    [[maybe_unused]] const auto r = ::read(wakeFd, &count, sizeof count);
                }
                continue;
            }
            failure = QString::fromLocal8Bit(std::strerror(errno));
        }
        {
            std::lock_guard lock(mutex);
            done = finished;
            error = failure;
        }
        // The owner is still alive here because its destructor joins this thread, and a queued
        // call left over is dropped with the object.
        if (finished || !failure.isEmpty())
            QMetaObject::invokeMethod(owner, [owner] { Q_EMIT owner->changed(); }, Qt::QueuedConnection);
    }

    // The thread may be waiting on the condition variable or in poll(), so both are woken.
    void poke()
    {
        wake.notify_all();
        const quint64 one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }
};

FileSocketSender::FileSocketSender(int socketFd, int fileFd, qint64 start, qint64 end, qint64 available)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->socketFd = socketFd;
    m_shared->file = fileFd;
    m_shared->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_shared->sent = start;
    m_shared->end = end;
    m_shared->stopAt = end;
    // With start 500 and available 300 the limit becomes 500, so the count of unsent bytes does
    // not begin below zero.
    m_shared->available = std::max(start, available);
    Shared *s = m_shared.get();
    m_shared->thread = std::thread([s, this] { s->run(this); });
}

FileSocketSender::~FileSocketSender()
{
    stop();
    // The thread must be gone before the descriptors are closed, since a closed number can be
    // reused for another file while sendfile still works with it.
    if (m_shared->thread.joinable())
        m_shared->thread.join();
    ::close(m_shared->wakeFd);
    ::close(m_shared->socketFd);
    ::close(m_shared->file);
}

void FileSocketSender::raise(qint64 available)
{
    {
        std::lock_guard lock(m_shared->mutex);
        // The limit only grows, so a late report with a lower position changes nothing.
        if (available <= m_shared->available)
            return;
        m_shared->available = available;
    }
    m_shared->wake.notify_all();
}

void FileSocketSender::endAt(qint64 position)
{
    {
        std::lock_guard lock(m_shared->mutex);
        // The stop position only shrinks; a position past the end leaves it at the end.
        m_shared->stopAt = std::min(m_shared->stopAt, position);
    }
    m_shared->wake.notify_all();
}

qint64 FileSocketSender::sent() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->sent;
}

bool FileSocketSender::done() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->done;
}

QString FileSocketSender::error() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->error;
}

void FileSocketSender::stop()
{
    {
        std::lock_guard lock(m_shared->mutex);
        // Set under the mutex, so the thread cannot miss it between testing its condition and
        // going to sleep.
        m_shared->stopped = true;
    }
    m_shared->poke();
}
