/*
 * Sends overlay messages from a writing socket to a reading one and checks that they arrive
 * complete and in order. Both ends share one pair of functions that turn messages into text and
 * back. Text that does not decode is mixed in between and must vanish without harming the messages
 * after it. Closing the writer must then reach the reader's second callback.
 */
#include "overlay/barrage_msg.h"

#include "core/net/my_socket_packge.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;

// The main process listens and writes; the overlay process connects and reads, through the real
// framed socket on the loopback address.
TEST(BarrageLink, MessagesCrossTheFramedSocketInOrderAndBadFramesAreSkipped)
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, which serverPort() then reports.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    using Link = MySocketPackge_c<BarrageMsg_c>;
    const auto decode = [](const QString &t) { return BarrageMsg_c::formJsonStr(t); };
    const auto encode = [](const BarrageMsg_c &m) { return m.toJsonStr(); };

    std::unique_ptr<Link> overlay = QCoro::waitFor(Link::connect(server.serverPort(), u"127.0.0.1"_s, decode, encode));
    ASSERT_TRUE(overlay);
    QList<BarrageMsg_c> received;
    bool done = false;
    overlay->listen([&](const BarrageMsg_c &m) { received.append(m); }, [&] { done = true; });

    // The wait for the connect has run the event loop, so the connection may be pending already;
    // waiting for a new one would then time out.
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    Link main(server.nextPendingConnection(), decode, encode);

    LyricSrcEntity_c *none = nullptr;
    const QList<BarrageMsg_c> initial = BarrageMsg_c::initialMessages(
        JsonNode_c::object({{u"lyricOverlayType"_s, JsonNode_c(qint64(1))}}), MyLyricOverlayType_e::Barrage,
        std::nullopt, BarrageMsg_c::lyricSrc(none, std::nullopt), 1234);
    for (const BarrageMsg_c &m : initial)
        ASSERT_TRUE(main.send(m));
    ASSERT_TRUE(main.sendString(u"{\"cmd\": \"2\"}"_s)); // does not decode: dropped on its own
    ASSERT_TRUE(main.sendString(u"not json"_s));
    ASSERT_TRUE(main.send(BarrageMsg_c::lyricLine({100003, 3, 4})));
    ASSERT_TRUE(main.send(BarrageMsg_c::close()));

    // The line and the close are the two extra messages; the two bad texts must not count.
    const qsizetype want = initial.size() + 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= want; }, 5000)) << received.size();
    ASSERT_EQ(received.size(), want);
    for (qsizetype i = 0; i < initial.size(); ++i)
        EXPECT_EQ(received[i], initial[i]) << i;
    const auto line = BarrageMsg_c::readLyricLine(received[want - 2].content);
    ASSERT_TRUE(line);
    EXPECT_EQ(BarrageLineId_c::indexOf(line->id), 3);
    EXPECT_EQ(line->tr, 4);
    EXPECT_EQ(received.last().cmd, BarrageCmd_c::Close);

    main.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
}
