/*
 * Fetches one HTTP/1 answer over a plain socket on a thread of its own and hands it to the event
 * loop through Shared. The thread connects, sends the request, publishes the head and then waits
 * for startBody(). After that it reads the body, undoes chunked framing and queues the buffers; if
 * storeBodyAt() named a file, a second thread writes each buffer there before queueing it. The
 * loop learns of progress by changed() and collects data with takeBody(), which also makes room
 * when a full queue has held the reading back. cancel() ends the waits and joins the thread.
 */
#include "playback/proxy/plain_http_fetch.h"

#include "playback/proxy/buffer_pool.h"

#include <QMetaObject>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Tested only after the search for the end of the head, so an accepted head can exceed this by up
// to one read.
constexpr qsizetype kMaxHead = 64 * 1024;
// The fill level at which startBatching() lets the socket wake the thread. Below it, receive()
// looks again every kBatchWaitMs.
constexpr int kBatchBytes = 256 * 1024;
constexpr int kBatchWaitMs = 5;
// Buffers read from the socket and not yet in the cache file, at most.
constexpr size_t kMaxStoreQueue = 2;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

// State shared by the event loop and the fetch threads. The mutex guards all that changes while
// the thread runs; request and wakeFd are set before it starts and are read without the lock. It
// is held by shared_ptr, so a call still queued in the event loop can use it after the thread has
// ended.
struct PlainHttpFetch::Shared
{
    Request request;
    std::mutex mutex;
    std::condition_variable wake; // the thread waits here for the body's start and for room
    int wakeFd = -1;              // and here while it waits on the socket
    std::thread thread;

    // Set by the loop.
    bool cancelled = false;
    bool bodyWanted = false;
    QString storePath;
    // Set together with storePath; the thread uses it only when the path is not empty.
    qint64 storeOffset = -1;

    // Set by the thread.
    bool headDone = false;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString error;
    bool connectFailed = false;
    bool storeFailed = false;
    std::deque<QByteArray> queue;
    // Bytes now in queue. deliver() waits while this is at its limit, and takeBody() sets it back
    // to 0.
    qint64 queued = 0;
    bool ended = false;
    // True while a posted changed() has not run yet, so a burst of buffers costs one event and not
    // one each.
    bool notifyPending = false;

    // Two wake-ups are needed because the thread may be waiting on the condition variable or in
    // poll(). The flag is set under the mutex, so a waiter cannot test it and then miss the
    // notification. Nothing reads the eventfd back, so it stays readable and later polls return at
    // once too.
    void cancel()
    {
        {
            std::lock_guard lock(mutex);
            cancelled = true;
        }
        wake.notify_all();
        const quint64 one = 1;
        if (wakeFd >= 0)
            [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }
};

namespace {

// The thread's side: the socket, what was read past the head, and the body's framing.
class Worker
{
public:
    Worker(std::shared_ptr<PlainHttpFetch::Shared> shared, PlainHttpFetch *owner) : s(std::move(shared)), m_owner(owner) {}
    ~Worker()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_file >= 0) {
            // Blocks were reserved beyond the last byte written, as after a broken download;
            // cutting at m_fileAt gives them back. finishStore() has joined the writing thread by
            // now, so m_fileAt no longer moves.
            if (m_fileAt < m_preallocatedTo)
                [[maybe_unused]] const int r = ::ftruncate(m_file, m_fileAt);
            ::close(m_file);
        }
    }

    // Runs the whole exchange in order. Each way out goes through end(), because the loop side
    // waits for `ended` even when the fetch failed early.
    void run()
    {
        if (!connectAndSend() || !readHead()) {
            end();
            return;
        }
        if (!waitForBodyStart()) {
            end();
            return;
        }
        readBody();
        // Must come before end(): `ended` promises that no more bytes follow, and the writing
        // thread may still be delivering some. It also joins that thread, which has to happen
        // before the Worker is destroyed.
        finishStore();
        end();
    }

private:
    bool cancelled()
    {
        std::lock_guard lock(s->mutex);
        return s->cancelled;
    }

    // Keeps the first text, so a follow-up failure does not hide the cause. File errors do not
    // come through here; they are written to s->error directly and replace what is there.
    void fail(const QString &text, bool connectFailed = false)
    {
        std::lock_guard lock(s->mutex);
        if (s->error.isEmpty())
            s->error = text;
        s->connectFailed = connectFailed;
    }

    // Tells the loop that something changed, from either the fetch or the writing thread. Calls
    // are merged while one is pending, so a receiver of changed() must look at the whole state and
    // not expect one signal per buffer.
    void notify()
    {
        {
            std::lock_guard lock(s->mutex);
            if (s->notifyPending)
                return;
            s->notifyPending = true;
        }
        PlainHttpFetch *owner = m_owner;
        auto shared = s;
        // Queued, so the thread does not wait for the loop; a blocking call would deadlock with
        // cancel(), which joins this thread from the other side. The flag is cleared before the
        // signal is emitted, so a change made while the receivers run posts a new call.
        QMetaObject::invokeMethod(owner, [owner, shared] {
            {
                std::lock_guard lock(shared->mutex);
                shared->notifyPending = false;
            }
            Q_EMIT owner->changed();
        }, Qt::QueuedConnection);
    }

    // Waits until the socket is ready for `events`; false when cancelled or timed out (`fail` set).
    bool waitFor(short events, int timeoutMs)
    {
        // The second descriptor is the eventfd that cancel() writes to, so a wait with no timeout
        // can still be ended.
        pollfd fds[2] = {{m_fd, events, 0}, {s->wakeFd, POLLIN, 0}};
        for (;;) {
            if (cancelled()) {
                fail(u"HttpClient closed"_s);
                return false;
            }
            const int n = ::poll(fds, 2, timeoutMs);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                fail(systemError(errno));
                return false;
            }
            if (n == 0) {
                fail(u"Receive timeout"_s);
                return false;
            }
            if (fds[1].revents) {
                fail(u"HttpClient closed"_s);
                return false;
            }
            return true;
        }
    }

    // Connects without blocking and sends the request line and headers. Failures up to the
    // established connection set connectFailed, which lets the caller tell them from errors in the
    // exchange itself.
    bool connectAndSend()
    {
        const PlainHttpFetch::Request &r = s->request;
        sockaddr_storage addr{};
        socklen_t length = 0;
        bool ok = false;
        if (r.address.protocol() == QAbstractSocket::IPv4Protocol) {
            auto *in = reinterpret_cast<sockaddr_in *>(&addr);
            in->sin_family = AF_INET;
            in->sin_port = htons(r.port);
            // toIPv4Address() gives host byte order and the socket wants network order. `ok` stays
            // false for an address of neither family, which ends in the error below.
            in->sin_addr.s_addr = htonl(r.address.toIPv4Address(&ok));
            length = sizeof(sockaddr_in);
        } else if (r.address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto *in6 = reinterpret_cast<sockaddr_in6 *>(&addr);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(r.port);
            const Q_IPV6ADDR a = r.address.toIPv6Address();
            std::memcpy(&in6->sin6_addr, &a, sizeof a);
            in6->sin6_scope_id = r.address.scopeId().toUInt();
            length = sizeof(sockaddr_in6);
            ok = true;
        }
        if (!ok) {
            fail(u"Host not found"_s, true);
            return false;
        }
        m_fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0) {
            fail(systemError(errno), true);
            return false;
        }
        // On a non-blocking socket EINPROGRESS is the normal answer: the connection is still being
        // made.
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&addr), length) < 0 && errno != EINPROGRESS) {
            fail(u"Connection refused: "_s + systemError(errno), true);
            return false;
        }
        // The connect timeout is the loop's (it cancels).
        if (!waitFor(POLLOUT, -1))
            return false;
        // Writable only means that the attempt is over. Whether it succeeded is in SO_ERROR, where
        // 0 stands for connected.
        int soError = 0;
        socklen_t soLength = sizeof soError;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soError, &soLength);
        if (soError != 0) {
            fail(u"Connection refused: "_s + systemError(soError), true);
            return false;
        }
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

        // The headers go out just as the request lists them. None is added here, so the caller has
        // to supply Host and the rest.
        QByteArray text = r.method + ' ' + r.target + " HTTP/1.1\r\n";
        for (const auto &[name, value] : r.headers)
            text += name + ": " + value + "\r\n";
        text += "\r\n";
        qsizetype sent = 0;
        while (sent < text.size()) {
            // MSG_NOSIGNAL turns a connection closed by the peer into an EPIPE error; without it
            // SIGPIPE could end the process. A send may take only part of the text, hence the loop
            // over `sent`.
            const ssize_t n = ::send(m_fd, text.constData() + sent, size_t(text.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitFor(POLLOUT, timeoutMs()))
                    return false;
                continue;
            }
            if (n < 0) {
                fail(systemError(errno));
                return false;
            }
            sent += n;
        }
        return true;
    }

    // Capped because poll() takes its timeout as an int.
    int timeoutMs() const { return int(std::min<qint64>(s->request.receiveTimeout.count(), 0x7fffffff)); }

    // Reads at most `max` bytes that are there now into `to` after waiting for the first ones:
    // the count, 0 at the end of the stream, -1 on failure (`fail` set).
    qint64 receive(char *to, qint64 max)
    {
        qint64 got = 0;
        // Body bytes that arrived together with the head come first, or the body would lose its
        // start. They are returned without touching the socket, so such a read can be short.
        if (!m_over.isEmpty()) {
            got = std::min<qint64>(max, m_over.size());
            std::memcpy(to, m_over.constData(), size_t(got));
            m_over.remove(0, got);
            return got;
        }
        // One deadline for the whole call. The short polls while batching therefore add up to the
        // receive timeout and do not restart it.
        const auto deadline = std::chrono::steady_clock::now() + s->request.receiveTimeout;
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {s->wakeFd, POLLIN, 0}};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                fail(u"Receive timeout"_s);
                return -1;
            }
            // While batching, the socket reports itself readable once kBatchBytes are in; what is
            // there after a short wait is taken anyway.
            const int wait = int(std::min<qint64>(m_batching ? kBatchWaitMs : left, std::min<qint64>(left, 0x7fffffff)));
            if (cancelled()) {
                fail(u"HttpClient closed"_s);
                return -1;
            }
            const int n = ::poll(fds, 2, wait);
            if (n < 0 && errno != EINTR) {
                fail(systemError(errno));
                return -1;
            }
            if (n > 0 && fds[1].revents) {
                fail(u"HttpClient closed"_s);
                return -1;
            }
            // When batching, a poll that timed out still goes on to recv(): the last 10 KB of a
            // body never reach the batch level, so poll() would not report them.
            if (n == 0 && !m_batching)
                continue;
            // Drains what the socket holds now, up to max. EAGAIN means it is empty, and the outer
            // loop then returns the bytes or waits again.
            while (got < max) {
                const ssize_t r = ::recv(m_fd, to + got, size_t(max - got), MSG_DONTWAIT);
                if (r > 0) {
                    got += r;
                    continue;
                }
                if (r == 0) {
                    // With bytes already in hand the end is not reported yet; the next call meets
                    // it again and returns 0 with m_eof set.
                    m_eof = got == 0;
                    break;
                }
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    break;
                if (got > 0)
                    break; // the error comes again at the next read
                fail(systemError(errno));
                return -1;
            }
            if (got > 0 || m_eof)
                return got;
        }
    }

    // Large reads for the body: the socket wakes the thread once a batch is in.
    void startBatching()
    {
        // Called only once the head is in, since a head is far smaller than a batch and should be
        // taken at its first bytes. If the option is refused, m_batching stays false and receive()
        // waits in the ordinary way.
        const int lowat = kBatchBytes;
        m_batching = ::setsockopt(m_fd, SOL_SOCKET, SO_RCVLOWAT, &lowat, sizeof lowat) == 0;
    }

    // One head; 1xx heads are skipped.
    bool readHead()
    {
        // Collects reads until the blank line that ends a head. The search runs before the next
        // read, because after a skipped 1xx head the final one may already be in the buffer.
        QByteArray head;
        for (;;) {
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end >= 0) {
                // What follows the blank line belongs to the body or to the next head; receive()
                // hands it out before reading the socket.
                m_over = head.mid(end + 4);
                head.truncate(end);
                if (!parseHead(head))
                    return false;
                if (m_status >= 100 && m_status < 200) {
                    // After "100 Continue" the rest of the buffer becomes the start of the next
                    // head. m_over is emptied by the move, so receive() goes back to the socket
                    // and does not return the same bytes twice.
                    head = std::exchange(m_over, {});
                    continue;
                }
                {
                    // Status and headers are published in one locked step with headDone, so the
                    // loop never sees the flag without the values.
                    std::lock_guard lock(s->mutex);
                    s->headDone = true;
                    s->status = m_status;
                    s->headers = m_headers;
                }
                notify();
                return true;
            }
            if (head.size() > kMaxHead) {
                fail(u"Invalid HTTP answer: head too long"_s);
                return false;
            }
            char buffer[16 * 1024];
            const qint64 n = receive(buffer, sizeof buffer);
            if (n < 0)
                return false;
            if (n == 0 && m_eof) {
                fail(u"Connection closed before the answer"_s);
                return false;
            }
            head.append(buffer, n);
        }
    }

    bool parseHead(const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
        bool ok = false;
        // "HTTP/1.1 200 OK" splits into three words and gives 200. The reason text may be missing,
        // so two words are enough.
        m_status = statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/1.") ? statusLine[1].toInt(&ok) : 0;
        if (!ok || m_status < 100 || m_status > 999) {
            fail(u"Invalid HTTP answer: status line"_s);
            return false;
        }
        m_headers.clear();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Skips lines with no colon or with nothing before it. Trimming has already removed
            // the carriage return left by the split at line feeds.
            if (colon <= 0)
                continue;
            m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        return true;
    }

    // Joins repeated headers with ", " in order of arrival; gives an empty array when the name is
    // absent.
    QByteArray header(const char *name) const
    {
        QByteArray joined;
        for (const auto &[k, v] : m_headers) {
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                joined += (joined.isEmpty() ? QByteArray() : QByteArray(", ")) + v;
        }
        return joined;
    }

    bool waitForBodyStart()
    {
        std::unique_lock lock(s->mutex);
        // The thread rests here with the body unread until the caller has seen the head and
        // decided. storePath is read once, right after this wait.
        s->wake.wait(lock, [this] { return s->bodyWanted || s->cancelled; });
        if (s->cancelled)
            return false;
        if (!s->storePath.isEmpty()) {
            const QByteArray path = s->storePath.toLocal8Bit();
            m_file = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            m_fileAt = s->storeOffset;
            // Cut only when it is longer: a cut to nothing makes the file system write the file
            // back when it is closed.
            struct stat st{};
            if (m_file < 0 || ::fstat(m_file, &st) != 0 || (st.st_size != m_fileAt && ::ftruncate(m_file, m_fileAt) != 0)) {
                // Set along with the error text, so the caller can tell a file problem from a
                // network one.
                s->storeFailed = true;
                s->error = u"FileSystemException: "_s + systemError(errno);
                return false;
            }
        }
        return true;
    }

    // Writes the whole buffer at m_fileAt, going on after partial writes. For 100 bytes of which
    // 60 are taken, the next pwrite() gets the other 40 at an offset 60 higher.
    bool store(const char *p, qint64 n)
    {
        while (m_file >= 0 && n > 0) {
            const ssize_t w = ::pwrite(m_file, p, size_t(n), m_fileAt);
            if (w < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes sets no errno, so it is reported as a full disk; retrying it
            // could loop forever.
            if (w <= 0) {
                std::lock_guard lock(s->mutex);
                s->storeFailed = true;
                s->error = u"FileSystemException: "_s + systemError(w < 0 ? errno : ENOSPC);
                return false;
            }
            p += w;
            n -= w;
            m_fileAt += w;
        }
        return true;
    }

    // The cache file is written on a thread of its own while the socket is read: the bytes go
    // on in order, each once it is in the file. False once a write or a hand-over failed.
    bool queueStore(QByteArray bytes)
    {
        std::unique_lock lock(m_store.mutex);
        // Started with the first buffer, so a body that is empty or not stored costs no second
        // thread.
        if (!m_store.thread.joinable())
            m_store.thread = std::thread([this] { storeLoop(); });
        // Holds the socket reading back while the disk is slower. A failure also ends the wait, as
        // no room would come after it.
        m_store.changed.wait(lock, [this] { return m_store.queue.size() < kMaxStoreQueue || m_store.failed; });
        if (m_store.failed)
            return false;
        m_store.queue.push_back(std::move(bytes));
        m_store.changed.notify_all();
        return true;
    }

    void storeLoop()
    {
        pthread_setname_np(pthread_self(), "snv-http-store");
        std::unique_lock lock(m_store.mutex);
        for (;;) {
            // `closing` ends the loop only when the queue is empty, so buffers queued before
            // finishStore() are still written.
            m_store.changed.wait(lock, [this] { return !m_store.queue.empty() || m_store.closing; });
            if (m_store.queue.empty())
                return;
            // The bytes are moved out but the slot stays in the queue until they are written and
            // delivered, so the buffer in work counts against kMaxStoreQueue. The lock is released
            // meanwhile, or queueStore() would be blocked during the disk write.
            QByteArray bytes = std::move(m_store.queue.front());
            lock.unlock();
            const bool ok = store(bytes.constData(), bytes.size()) && deliver(std::move(bytes));
            lock.lock();
            m_store.queue.pop_front();
            if (!ok) {
                // The rest is dropped: writing on after a failed buffer would leave a gap in the
                // file and in the delivered data.
                m_store.failed = true;
                m_store.queue.clear();
            }
            m_store.changed.notify_all();
            if (!ok)
                return;
        }
    }

    // Every queued buffer written and passed on (or dropped after a failure).
    void finishStore()
    {
        {
            // Set under the mutex, so the writing thread cannot test the flag and then sleep
            // through the notification.
            std::lock_guard lock(m_store.mutex);
            m_store.closing = true;
        }
        m_store.changed.notify_all();
        if (m_store.thread.joinable())
            m_store.thread.join();
    }

    // Passes a buffer to the loop side, from the writing thread when there is a file and from the
    // fetch thread otherwise. False means cancelled.
    bool deliver(QByteArray bytes)
    {
        {
            std::unique_lock lock(s->mutex);
            // Tests the amount before adding, so the queue can pass the limit by one buffer, and a
            // buffer of any size gets through once there is room.
            s->wake.wait(lock, [this] { return s->queued < PlainHttpFetch::maxQueuedBytes || s->cancelled; });
            if (s->cancelled)
                return false;
            s->queued += bytes.size();
            s->queue.push_back(std::move(bytes));
        }
        notify();
        return true;
    }

    // Decodes chunked framing from `in` into `out`; false on a malformed body (`fail` set).
    bool decodeChunked(const char *in, qint64 n, char *out, qint64 *written)
    {
        *written = 0;
        // The state lives in members because a size line or a chunk can be split between two
        // reads. "4\r\nWiki\r\n0\r\n\r\n" gives size 4, four data bytes, the line end, size 0 and
        // an empty trailer line, then `done`, with "Wiki" written. Output is never longer than
        // input, so a buffer of the same size is enough.
        for (qint64 i = 0; i < n && m_chunk != ChunkState::done;) {
            switch (m_chunk) {
            case ChunkState::size:
            case ChunkState::trailer: {
                const char c = in[i++];
                if (c != '\n') {
                    // Bounds the memory used when a size or trailer line never ends.
                    if (m_line.size() > 4096) {
                        fail(u"Invalid chunked body"_s);
                        return false;
                    }
                    m_line.append(c);
                    break;
                }
                const QByteArray line = std::exchange(m_line, {}).trimmed();
                if (m_chunk == ChunkState::trailer) {
                    if (line.isEmpty())
                        m_chunk = ChunkState::done;
                    break;
                }
                bool ok = false;
                // Sizes are hexadecimal and may carry an extension: "1A;x=1" gives 26.
                const qint64 size = line.split(';').value(0).trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) {
                    fail(u"Invalid chunked body"_s);
                    return false;
                }
                m_chunkLeft = size;
                m_chunk = size == 0 ? ChunkState::trailer : ChunkState::data;
                break;
            }
            case ChunkState::data: {
                // Takes what is left of the chunk or of the input, whichever is smaller; a chunk
                // that is cut off goes on in the next call.
                const qint64 take = std::min(m_chunkLeft, n - i);
                std::memcpy(out + *written, in + i, size_t(take));
                *written += take;
                i += take;
                m_chunkLeft -= take;
                if (m_chunkLeft == 0)
                    m_chunk = ChunkState::dataEnd;
                break;
            }
            case ChunkState::dataEnd:
                // Skips the line end that follows the chunk's data, so that it is not read as an
                // empty size line.
                if (in[i++] == '\n')
                    m_chunk = ChunkState::size;
                break;
            case ChunkState::done:
                break;
            }
        }
        return true;
    }

    void readBody()
    {
        const QByteArray method = s->request.method;
        // These answers have no body even when they carry a Content-Length, so waiting for one
        // would run into the timeout.
        if (method == "HEAD" || m_status == 204 || m_status == 304)
            return;
        const bool chunked = header("transfer-encoding").toLower().contains("chunked");
        // Bytes still to come. It stays empty for a chunked body, where the framing marks the end,
        // and for an unknown length, where the closing of the connection does.
        std::optional<qint64> left;
        if (!chunked) {
            bool ok = false;
            const qint64 length = header("content-length").trimmed().toLongLong(&ok);
            if (ok && length >= 0)
                left = length;
        }
        if (chunked)
            m_chunk = ChunkState::size;
        // The file's blocks for a body of known length at once, not page by page as it comes
        // (fewer and larger extents, less work per write); what is not written is given back.
        if (m_file >= 0 && left && *left > 0)
            m_preallocatedTo = ::fallocate(m_file, FALLOC_FL_KEEP_SIZE, m_fileAt, *left) == 0 ? m_fileAt + *left : 0;
        startBatching();
        QByteArray staging;
        for (;;) {
            if (left && *left == 0)
                return;
            if (chunked && m_chunk == ChunkState::done)
                return;
            qint64 n = 0;
            bool failed = false;
            const QByteArray bytes = m_pool.read(BufferPool::bufferSize, [&](char *to, qint64 max) -> qint64 {
                // Never reads past the body: with 1000 bytes left, max is at most 1000.
                if (left)
                    max = std::min(max, *left);
                if (!chunked) {
                    n = receive(to, max);
                    failed = n < 0;
                    return n;
                }
                // Raw chunked bytes go here first and are decoded into the target buffer, so size
                // lines do not reach the caller.
                staging.resize(max);
                const qint64 got = receive(staging.data(), max);
                if (got < 0) {
                    failed = true;
                    return -1;
                }
                n = got; // bytes read from the socket
                qint64 written = 0;
                if (!decodeChunked(staging.constData(), got, to, &written)) {
                    failed = true;
                    return -1;
                }
                return written;
            });
            if (failed)
                return;
            // Tests the bytes read and not the bytes decoded: a read holding only framing decodes
            // to nothing but is not the end of the stream. A close is an error when a length or
            // chunked framing promised more, and the normal end otherwise.
            if (n == 0 && m_eof) {
                if (left || chunked)
                    fail(u"Connection closed while receiving data"_s);
                return;
            }
            if (bytes.isEmpty())
                continue;
            if (left)
                *left -= bytes.size();
            // With a file the buffer takes the way through the writing thread, so takeBody() only
            // returns bytes that are already written.
            if (!(m_file >= 0 ? queueStore(bytes) : deliver(bytes)))
                return;
        }
    }

    // The last thing the thread reports. Ending without a head always leaves an error text, so the
    // caller never finds a finished fetch with neither.
    void end()
    {
        {
            std::lock_guard lock(s->mutex);
            s->ended = true;
            if (!s->headDone && s->error.isEmpty())
                s->error = u"HttpClient closed"_s;
        }
        notify();
    }

    // Order for one chunk: size, data, dataEnd, then size again. A chunk of size 0 leads to
    // trailer and done.
    enum class ChunkState { size, data, dataEnd, trailer, done };

    std::shared_ptr<PlainHttpFetch::Shared> s;
    PlainHttpFetch *m_owner;
    int m_fd = -1;
    int m_file = -1;
    qint64 m_fileAt = 0;
    // End of the reserved blocks, or 0 when nothing was reserved; the destructor compares it with
    // m_fileAt.
    qint64 m_preallocatedTo = 0;
    // Set only by a read that found the stream closed and had no bytes to return.
    bool m_eof = false;
    bool m_batching = false;
    QByteArray m_over; // read past the head
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    BufferPool m_pool;
    struct
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<QByteArray> queue; // the front one is being written
        bool closing = false;
        bool failed = false;
        std::thread thread;
    } m_store;
    // Starts as done and is set to size only for a chunked body.
    ChunkState m_chunk = ChunkState::done;
    qint64 m_chunkLeft = 0;
    QByteArray m_line;
};

} // namespace

// Accepts only http URLs whose host is a literal IP address and that no proxy applies to, because
// the thread neither resolves names nor speaks to proxies or over TLS. The check covers both the
// proxies found for this URL and the application's own proxy.
bool PlainHttpFetch::handles(const QUrl &url)
{
    if (url.scheme().compare(u"http"_s, Qt::CaseInsensitive) != 0 || QHostAddress(url.host()).isNull())
        return false;
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &p : proxies) {
        if (p.type() != QNetworkProxy::NoProxy && p.type() != QNetworkProxy::DefaultProxy)
            return false;
    }
    const QNetworkProxy app = QNetworkProxy::applicationProxy();
    return app.type() == QNetworkProxy::NoProxy || app.type() == QNetworkProxy::DefaultProxy;
}

PlainHttpFetch::PlainHttpFetch(Request request) : m_shared(std::make_shared<Shared>())
{
    m_shared->request = std::move(request);
    // Created before the thread starts, since the thread reads the descriptor without the lock.
    m_shared->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto shared = m_shared;
    m_shared->thread = std::thread([shared, this] { run(shared, this); });
}

PlainHttpFetch::~PlainHttpFetch()
{
    // Has to come first: the thread uses this object and polls wakeFd, so neither may go away
    // until it is joined.
    cancel();
    if (m_shared->wakeFd >= 0)
        ::close(m_shared->wakeFd);
}

void PlainHttpFetch::run(const std::shared_ptr<Shared> &shared, PlainHttpFetch *owner)
{
    pthread_setname_np(pthread_self(), "snv-http-fetch");
    Worker(shared, owner).run();
}

bool PlainHttpFetch::hasHead() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->headDone;
}

int PlainHttpFetch::status() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->status;
}

QList<QPair<QByteArray, QByteArray>> PlainHttpFetch::headers() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->headers;
}

QString PlainHttpFetch::error() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->error;
}

bool PlainHttpFetch::connectFailed() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->connectFailed;
}

bool PlainHttpFetch::storeFailed() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->storeFailed;
}

// Has an effect only before startBody(), because the thread reads the path and offset once when it
// is released. Body bytes are written from `offset` on.
void PlainHttpFetch::storeBodyAt(const QString &path, qint64 offset)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->storePath = path;
    m_shared->storeOffset = offset;
}

void PlainHttpFetch::startBody()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->bodyWanted = true;
    }
    m_shared->wake.notify_all();
}

// Takes all that is queued, in order, and lets a thread that waits for room go on. The list is
// empty when nothing has arrived since the last call.
QList<QByteArray> PlainHttpFetch::takeBody()
{
    QList<QByteArray> out;
    {
        std::lock_guard lock(m_shared->mutex);
        out.reserve(qsizetype(m_shared->queue.size()));
        for (QByteArray &b : m_shared->queue)
            out.append(std::move(b));
        m_shared->queue.clear();
        m_shared->queued = 0;
    }
    m_shared->wake.notify_all();
    return out;
}

// True only when the thread has finished and the last buffers have been taken. It is true after a
// failure as well, so error() tells a complete body from a broken one.
bool PlainHttpFetch::bodyEnded() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->ended && m_shared->queue.empty();
}

// Blocks until the thread has ended. A second call finds nothing to join, so the destructor can
// follow an explicit cancel().
void PlainHttpFetch::cancel()
{
    m_shared->cancel();
    if (m_shared->thread.joinable())
        m_shared->thread.join();
}
