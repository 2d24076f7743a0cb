// The plain-socket upstream reader: answers written by a loopback server in odd pieces, cut
// short, chunked, delimited by the close, after an interim head; the body arrives whole and in
// order, and the file it is stored to holds exactly what was passed on.

#include "playback/proxy/plain_http_fetch.h"

#include "proxy_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Answers one connection with `answer`, written in pieces whose sizes cycle through `pieces`
// (a short pause between them, so the reader sees each on its own), then closes.
class ScriptedServer
{
public:
    // The socket listens before the constructor returns, so a client may connect at once, even if
    // the thread has not reached accept yet. `pieces` must not be empty, because serve takes an
    // index modulo its size.
    ScriptedServer(QByteArray answer, QList<qint64> pieces) : m_answer(std::move(answer)), m_pieces(std::move(pieces))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        // The port stays zero, which lets the system choose a free one. getsockname then reads
        // back which one it was, so parallel runs do not collide.
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 1);
        socklen_t length = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        // Started last, once the socket and the other members that serve uses are ready.
        m_thread = std::thread([this] { serve(); });
    }
    // The shutdown wakes a thread still waiting in accept when no client ever came; without it the
    // join would hang. The descriptor is closed only after the join, so the thread cannot use a
    // number that was already given to something else.
    ~ScriptedServer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    quint16 port() const { return m_port; }
    // Called from the test's thread while serve may still be running, hence the lock and the copy.
    // It is empty until the request head has been read.
    QByteArray request() const
    {
        std::lock_guard lock(m_mutex);
        return m_request;
    }

private:
    void serve()
    {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        // Small pieces would otherwise be held back and merged by the TCP stack, and the reader
        // would not meet a head or chunk size split across reads.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        QByteArray got;
        char buffer[4096];
        // One recv may bring just part of the request, so this collects until the blank line that
        // ends it. If the client closes early, what arrived is kept.
        while (!got.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        {
            std::lock_guard lock(m_mutex);
            // Stored before the first byte of the answer goes out, so a test that has seen any
            // answer can rely on request() being filled.
            m_request = got;
        }
        qint64 at = 0;
        for (int i = 0; at < m_answer.size(); ++i) {
            // With pieces 1, 7 and 4093 the sends are 1, 7, 4093, 1, 7 and so on; the minimum
            // trims the last one to what is left.
            const qint64 n = std::min<qint64>(m_pieces[i % m_pieces.size()], m_answer.size() - at);
            // A client that has gone away makes send fail here instead of raising SIGPIPE, which
            // would end the whole test program. A short count ends the answer too.
            if (::send(fd, m_answer.constData() + at, size_t(n), MSG_NOSIGNAL) != n)
                break;
            at += n;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ::close(fd);
    }

    QByteArray m_answer;
    QList<qint64> m_pieces;
    int m_listen = -1;
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QByteArray m_request;
    std::thread m_thread;
};

// What one fetch produced, as seen by its caller. `body` is what was passed on and `file` is what
// the disk held, so a test can compare the two.
struct Outcome
{
    bool head = false;
    int status = 0;
    QByteArray body;
    QString error;
    QByteArray file;
};

PlainHttpFetch::Request requestTo(const ScriptedServer &server)
{
    PlainHttpFetch::Request request;
    request.address = QHostAddress(QHostAddress::LocalHost);
    request.port = server.port();
    request.target = "/song.flac?x=1";
    // The order is significant: the test compares the start of the raw request, with Host before
    // Range.
    request.headers = {{"Host", "127.0.0.1"}, {"Range", "bytes=0-"}};
    return request;
}

// Fetches from `server`, storing the body in `file` after its first `keep` bytes.
Outcome fetch(const ScriptedServer &server, const QString &file, qint64 keep)
{
    // There is no separate call to begin: the wait below relies on construction having set the
    // connection going.
    PlainHttpFetch f(requestTo(server));
    Outcome out;
    // Both conditions are needed, since a refused, garbled or early closed answer ends without
    // ever having a head.
    EXPECT_TRUE(waitUntil([&] { return f.hasHead() || f.bodyEnded(); }, 20000));
    out.head = f.hasHead();
    out.status = f.status();
    if (out.head) {
        // The file is named before the body is started, so no body byte can arrive without a place
        // to be stored. Without a head this is skipped and the file keeps its old content.
        f.storeBodyAt(file, keep);
        f.startBody();
        EXPECT_TRUE(waitUntil([&] {
            for (const QByteArray &b : f.takeBody())
                out.body += b;
            return f.bodyEnded();
        }, 20000));
        // Pieces may be queued between the last takeBody in the loop and the moment bodyEnded
        // turned true, so the queue is emptied once more.
        for (const QByteArray &b : f.takeBody())
            out.body += b;
    }
    out.error = f.error();
    // The fetch object still exists here, so the stored bytes must be readable as soon as the body
    // has ended, not just after it is destroyed.
    QFile stored(file);
    if (stored.open(QIODevice::ReadOnly))
        out.file = stored.readAll();
    return out;
}

// Encodes `body` in chunks whose sizes cycle through `sizes`. Passing an empty `end` leaves out
// the closing zero chunk and trailer, which makes a body that was cut short.
QByteArray chunked(const QByteArray &body, const QList<qint64> &sizes, const QByteArray &end = "0\r\nX-Trailer: 1\r\n\r\n")
{
    QByteArray out;
    qint64 at = 0;
    for (int i = 0; at < body.size(); ++i) {
        const qint64 n = std::min<qint64>(sizes[i % sizes.size()], body.size() - at);
        // Sizes are hexadecimal, and every second chunk carries an extension: with sizes 1 and
        // 4096 the first two size lines are "1" and "1000;ext=1".
        out += QByteArray::number(n, 16) + (i % 2 ? ";ext=1" : "") + "\r\n" + body.mid(at, n) + "\r\n";
        at += n;
    }
    return out + end;
}

} // namespace

TEST(PlainHttpFetch, BodiesArriveWholeAndAreStoredAsPassedOn)
{
    // 3158073 bytes, many times the size of most pieces, so bodies cross read and chunk boundaries
    // at changing positions.
    const QByteArray body = patternBytes(3 * 1024 * 1024 + 12345, 7);
    const QByteArray length = QByteArray::number(body.size());
    struct Case
    {
        const char *name;
        QByteArray answer;
        QList<qint64> pieces;
        int status;
        // For a body cut short this is still the full size: what did arrive must be passed on, and
        // the error comes in addition.
        qint64 bodyBytes; // what arrives of `body`
        const char *error; // part of the error, "" for none
    };
    // The announced length decides where a body ends, then the chunk framing, then the close. A
    // close is therefore a normal end in the fourth row but an error where a length or closing
    // chunk is still owed. The 204 ends without a body in spite of its Content-Length of 5, and
    // the interim 100 head is skipped so that the status is 200.
    const Case cases[] = {
        {"a length in odd pieces", "HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n" + body, {1, 7, 4093, 65537, 3}, 200,
         body.size(), ""},
        {"head and body in one piece", "HTTP/1.1 206 Partial Content\r\ncontent-length:" + length + "\r\n\r\n" + body,
         {qint64(body.size()) + 200}, 206, body.size(), ""},
        {"chunked with extensions and a trailer", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(body, {1, 4096, 77777, 5}),
         {3, 11, 999, 70001}, 200, body.size(), ""},
        {"delimited by the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body, {8191, 1}, 200, body.size(), ""},
        {"after an interim head", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n" + body, {5, 100000},
         200, body.size(), ""},
        {"cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size() + 100) + "\r\n\r\n" + body,
         {65536}, 200, body.size(), "Connection closed while receiving data"},
        {"chunked cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(body, {100000}, ""), {4097}, 200,
         body.size(), "Connection closed while receiving data"},
        {"a bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n", {4}, 200, 0,
         "Invalid chunked body"},
        {"no head at all", QByteArray("garbage\r\n\r\n"), {3}, 0, 0, "Invalid HTTP answer"},
        {"closed before the head", QByteArray("HTTP/1.1 200 OK\r\nContent-"), {3}, 0, 0, "Connection closed before the answer"},
        {"no body for a 204", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", {100}, 204, 0, ""},
    };
    sonvia::test::TempDataDir dir;
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.path() + u"/stored%1"_s.arg(++serial);
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        // Ten bytes are there beforehand and the fetch keeps four, so "456789" has to disappear
        // even when the body is empty, as in the 204 row.
        kept.write("0123456789");
        kept.close();
        ScriptedServer server(c.answer, c.pieces);
        const Outcome out = fetch(server, file, 4);
        EXPECT_TRUE(server.request().startsWith("GET /song.flac?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=0-\r\n"))
            << server.request().toStdString();
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.body.size(), c.bodyBytes);
        EXPECT_TRUE(out.body == body.left(c.bodyBytes)) << "the body differs";
        // An empty string in the table means that no error is expected, so the first character
        // decides.
        if (*c.error) {
            EXPECT_TRUE(out.error.contains(QString::fromLatin1(c.error))) << out.error.toStdString();
        } else {
            EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
        }
        // Stored from its offset on: the bytes kept before it and exactly what was passed on.
        if (out.head) {
            EXPECT_TRUE(out.file == "0123" + out.body) << "stored " << out.file.size() << " bytes";
        }
    }
}

TEST(PlainHttpFetch, AnAddressThatRefusesIsReportedAsNotReached)
{
    // A port nobody listens on: bind one, then close it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is again left to the system. It was free a moment ago and has no listener after the
    // close, so a connection to it is refused.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length);
    ::close(fd);
    PlainHttpFetch::Request request;
    request.address = QHostAddress(QHostAddress::LocalHost);
    request.port = ntohs(addr.sin_port);
    request.target = "/";
    PlainHttpFetch f(request);
    ASSERT_TRUE(waitUntil([&] { return f.bodyEnded(); }, 20000));
    EXPECT_FALSE(f.hasHead());
    // Tells a server that was never reached from one that answered badly; both end the body
    // without a head.
    EXPECT_TRUE(f.connectFailed());
    EXPECT_FALSE(f.error().isEmpty());
}

TEST(PlainHttpFetch, OnlyPlainHttpToAnAddressTakesThisPath)
{
    // The host must be a literal address, IPv4 or bracketed IPv6. A name that needs resolving is
    // turned down, and so is https even with a literal address.
    EXPECT_TRUE(PlainHttpFetch::handles(QUrl(u"http://127.0.0.1:8080/a.flac"_s)));
    EXPECT_TRUE(PlainHttpFetch::handles(QUrl(u"http://[::1]:8080/a.flac"_s)));
    EXPECT_FALSE(PlainHttpFetch::handles(QUrl(u"https://127.0.0.1/a.flac"_s)));
    EXPECT_FALSE(PlainHttpFetch::handles(QUrl(u"http://example.invalid/a.flac"_s)));
}

// A body of announced length takes its file's room at once; when it stops short, the room it
// did not fill is given back (the partial file takes no more disk than it holds).
TEST(PlainHttpFetch, ABodyCutShortLeavesNoRoomTakenPastItsBytes)
{
    const QByteArray body = patternBytes(100000, 9);
    // Announces 256 MiB but sends 100000 bytes, so room taken in advance would be far larger than
    // the content.
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: 268435456\r\n\r\n" + body, {65536});
    sonvia::test::TempDataDir dir;
    const QString file = dir.path() + u"/stored"_s;
    const Outcome out = fetch(server, file, 0);
    EXPECT_TRUE(out.error.contains(u"Connection closed while receiving data"_s)) << out.error.toStdString();
    // Equal content proves the file's length, but blocks reserved past its end do not show in a
    // read, which is why the block count is checked next.
    ASSERT_TRUE(out.file == body);
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // st_blocks counts units of 512 bytes. The body needs about 196 of them, and the 4 MiB limit
    // leaves space for the file system's own rounding while staying far below 256 MiB.
    EXPECT_LT(qint64(st.st_blocks) * 512, 4 << 20) << "blocks past the end are still taken";
}

// A cache file that takes no bytes (a full disk) ends the fetch: it says the store failed and
// passes nothing on that the file does not hold.
TEST(PlainHttpFetch, ACacheFileThatTakesNoBytesEndsTheFetchWithNothingPassedOn)
{
    const QByteArray body = patternBytes(6 * 1024 * 1024, 3);
    ScriptedServer server("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body, {65536});
    PlainHttpFetch f(requestTo(server));
    ASSERT_TRUE(waitUntil([&] { return f.hasHead() || f.bodyEnded(); }, 20000));
    ASSERT_TRUE(f.hasHead());
    // Opening this device works but each write to it fails as if the disk were full, so the
    // failure shows up during the body and not at the start.
    f.storeBodyAt(u"/dev/full"_s, 0);
    f.startBody();
    qint64 passed = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (const QByteArray &b : f.takeBody())
            passed += b.size();
        return f.bodyEnded();
    }, 20000));
    EXPECT_TRUE(f.storeFailed());
    // Bytes must be stored before they are passed on; otherwise a reader could receive data that
    // the cache file lacks.
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(f.error().startsWith(u"FileSystemException"_s)) << f.error().toStdString();
}
