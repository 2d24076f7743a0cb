// The LAN HTTP server over a real loopback connection: what a connection may send for one request
// before it is closed unread; the connections waiting when the first one comes.

#include "lan/lan_http_server.h"

#include "support/event_wait.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>


using namespace Qt::StringLiterals;

using sonvia::test::runEventsUntil;

// Two bodies go to one server, each over its own connection. The 8 MiB one must reach the handler
// whole; the 80 MiB one must end its connection without the handler running. A small request at
// the end shows that the refusal cost only that one connection.
TEST(LanHttpServer, ARequestBeyondItsCapIsClosedBeforeItIsHeldWhole)
{
    QString error;
    // No body has a size of -1, so this value means that the handler did not run.
    qint64 handled = -1;
    const auto server = SnvLanHttpServer_c::bind(QHostAddress::LocalHost, [&handled](SnvLanRequest_c r) -> QCoro::Task<SnvLanAnswer_c> {
        handled = r.body.size();
        SnvLanAnswer_c a;
        // The answer carries the received size as text, which lets the client recognise its end
        // without reading the headers.
        a.body = QByteArray::number(r.body.size());
        co_return a;
    }, &error);
    ASSERT_TRUE(server) << error.toStdString();

    struct Case
    {
        const char *what;
        qint64 bodySize;
        bool answered;
    } const cases[] = {
        {"a list of many songs", 8LL * 1024 * 1024, true},
        {"a body far beyond any list", 80LL * 1024 * 1024, false},
    };
    for (const Case &c : cases) {
        handled = -1;
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server->port());
        ASSERT_TRUE(runEventsUntil([&] { return s.state() == QAbstractSocket::ConnectedState; })) << c.what;
        s.write("POST /control HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(c.bodySize) + "\r\n\r\n");
        const QByteArray chunk(1024 * 1024, 'x');
        // Both sizes are whole multiples of the 1 MiB chunk, so 8 or 80 rounds send exactly the
        // announced length. Any other size would send more than Content-Length says.
        for (qint64 sent = 0; sent < c.bodySize; sent += chunk.size())
            s.write(chunk);
        QByteArray answer;
        // For the first case the answer ends with a blank line and 8388608. Keeping the blank line
        // in the tail means the number must be the whole body, not the end of a longer one.
        const QByteArray tail = QByteArray("\r\n\r\n").append(QByteArray::number(c.bodySize));
        runEventsUntil([&] {
            answer += s.readAll();
            return answer.endsWith(tail)
                   || s.state() != QAbstractSocket::ConnectedState;
        });
        // Bytes that came together with the close can still be read once the socket has left the
        // connected state.
        answer += s.readAll();
        EXPECT_EQ(answer.startsWith("HTTP/1.1 200"), c.answered) << c.what << ": " << answer.left(100).toStdString();
        EXPECT_EQ(handled, c.answered ? c.bodySize : -1) << c.what;
        if (!c.answered) {
            EXPECT_NE(s.state(), QAbstractSocket::ConnectedState) << c.what;
        }
    }
    // The server still answers.
    QTcpSocket after;
    after.connectToHost(QHostAddress::LocalHost, server->port());
    ASSERT_TRUE(runEventsUntil([&] { return after.state() == QAbstractSocket::ConnectedState; }));
    after.write("GET /active HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    EXPECT_TRUE(runEventsUntil([&] { answer += after.readAll(); return answer.startsWith("HTTP/1.1 200"); }));
}

TEST(LanHttpServer, ConnectionsWaitingAsItsFirstComesAreAllAnswered)
{
    QString error;
    int handled = 0;
    const auto server = SnvLanHttpServer_c::bind(QHostAddress::LocalHost, [&handled](SnvLanRequest_c r) -> QCoro::Task<SnvLanAnswer_c> {
        ++handled;
        SnvLanAnswer_c a;
        a.body = r.path.toUtf8();
        co_return a;
    }, &error);
    ASSERT_TRUE(server) << error.toStdString();

    // Connected and sent before the server has taken any: the first one makes its HTTP side.
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, server->port());
        // This blocks on the one socket and does not run the event loop, so the server takes
        // nothing meanwhile. Waiting with runEventsUntil would let it accept each peer in turn,
        // and none would be left waiting.
        ASSERT_TRUE(s->waitForConnected(5000));
        s->write("GET /peer" + QByteArray::number(i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        ASSERT_TRUE(s->waitForBytesWritten(5000));
        peers.push_back(std::move(s));
    }
    std::vector<QByteArray> answers(peers.size());
    EXPECT_TRUE(runEventsUntil([&] {
        bool all = true;
        for (size_t i = 0; i < peers.size(); ++i) {
            answers[i] += peers[i]->readAll();
            // The path comes back as the body, so "/peer2" on socket 2 proves that each connection
            // got its own answer.
            all = all && answers[i].endsWith(QByteArray("/peer").append(QByteArray::number(int(i))));
        }
        return all;
    }));
    for (size_t i = 0; i < peers.size(); ++i)
        EXPECT_TRUE(answers[i].startsWith("HTTP/1.1 200")) << i << ": " << answers[i].left(100).toStdString();
    EXPECT_EQ(handled, 3);
}
