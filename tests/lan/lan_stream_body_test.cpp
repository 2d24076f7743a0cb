// A streamed body over a real loopback connection: it writes its bytes, ends once, and the
// asker's later close reaches nothing that is gone.

#include "lan/lan_stream_body.h"

#include "support/event_wait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

using sonvia::test::runEventsUntil;

TEST(LanStreamBody, TheAskersCloseAfterTheEndReachesNothingThatIsGone)
{
    // Many rounds: the close must be safe whichever of the body and its connections goes first.
    for (int round = 0; round < 200; ++round) {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QTcpSocket asker;
        asker.connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(server.waitForNewConnection(5000));
        QTcpSocket *served = server.nextPendingConnection();
        ASSERT_TRUE(runEventsUntil([&] { return asker.state() == QAbstractSocket::ConnectedState; }));

        const QByteArray bytes(200 * 1024 + round, 'a' + round % 26);
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        ASSERT_TRUE(buffer->open(QIODevice::ReadOnly));
        std::shared_ptr<SnvLanStreamBody_c> body = SnvLanStreamBody_c::fromDevice(std::move(buffer), bytes.size());
        int ends = 0;
        bool abortedEnd = true;
        body->onEnd = [&](bool aborted) {
            ++ends;
            abortedEnd = aborted;
        };
        std::weak_ptr<SnvLanStreamBody_c> watch = body;
        SnvLanStreamBody_c::pump(std::move(body), served);

        QByteArray got;
        ASSERT_TRUE(runEventsUntil([&] {
            got += asker.readAll();
            return got.size() >= bytes.size();
        }));
        EXPECT_EQ(got, bytes);
        if (round % 2 == 1) {
            // The asker closes as soon as it has the body, racing the body's own end.
            asker.disconnectFromHost();
            ASSERT_TRUE(runEventsUntil([&] { return watch.expired() && served->state() == QAbstractSocket::UnconnectedState; }));
            EXPECT_EQ(ends, 1);
            continue;
        }
        // A body with a length leaves the connection open for the next request.
        ASSERT_TRUE(runEventsUntil([&] { return watch.expired(); }));
        EXPECT_EQ(served->state(), QAbstractSocket::ConnectedState);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(abortedEnd);
        served->disconnectFromHost();
        ASSERT_TRUE(runEventsUntil([&] { return served->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(ends, 1);
    }
}

TEST(LanStreamBody, AFileThatEndsEarlyClosesTheConnectionAfterItsLastBytes)
{
    // The close waits for the bytes still queued; it comes after the body's own end has gone.
    for (int round = 0; round < 50; ++round) {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        QTcpSocket asker;
        asker.connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(server.waitForNewConnection(5000));
        QTcpSocket *served = server.nextPendingConnection();
        ASSERT_TRUE(runEventsUntil([&] { return asker.state() == QAbstractSocket::ConnectedState; }));

        const QByteArray bytes(300 * 1024, 'z');
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        ASSERT_TRUE(buffer->open(QIODevice::ReadOnly));
        std::shared_ptr<SnvLanStreamBody_c> body = SnvLanStreamBody_c::fromDevice(std::move(buffer), bytes.size() + 1000);
        QList<bool> ends;
        body->onEnd = [&](bool aborted) { ends << aborted; };
        SnvLanStreamBody_c::pump(std::move(body), served);

        QByteArray got;
        ASSERT_TRUE(runEventsUntil([&] {
            got += asker.readAll();
            return asker.state() == QAbstractSocket::UnconnectedState;
        }));
        got += asker.readAll();
        EXPECT_EQ(got, bytes);
        EXPECT_EQ(ends, QList<bool>{true});
    }
}
