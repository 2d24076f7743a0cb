/*
 * Drives the message link over real loopback connections, with raw bytes going in at one end and
 * decoded messages coming out at the other. Each frame is a four-byte big-endian length followed
 * by the payload; the reader collects frames from whatever pieces TCP delivers, and the link turns
 * payloads to text, decodes them and calls the message callback. The tests cover split and merged
 * frames, payloads the decoder rejects, callbacks that throw or destroy the link, and both ways a
 * connection ends. Everything depends on the Qt event loop running, hence the waits between
 * writing and checking.
 */
#include "core/net/frame_reader.h"
#include "core/net/my_socket_packge.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <csignal>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;

namespace {

struct Msg
{
    int cmd = 0;
    QString content;
};

// Has all three outcomes a decoder can show the link: a message, nullopt and an exception. An
// object needs a numeric "cmd" to be a message, while a missing "content" reads as empty, so
// {"cmd":7} gives cmd 7 with no text.
std::optional<Msg> decodeMsg(const QString &text)
{
    if (text == u"throw"_s)
        throw std::runtime_error("decoder failure");
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject() || !doc.object().value(u"cmd"_s).isDouble())
        return std::nullopt;
    return Msg{doc.object().value(u"cmd"_s).toInt(), doc.object().value(u"content"_s).toString()};
}

QString encodeMsg(const Msg &m)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"cmd"_s, m.cmd}, {u"content"_s, m.content}})
                                 .toJson(QJsonDocument::Compact));
}

// Builds the wire form by hand instead of calling FrameReader_c::encode, so that encode can be
// checked against it. "abc" becomes the bytes 00 00 00 03 61 62 63; the length counts bytes, not
// characters.
QByteArray frame(const QByteArray &payload)
{
    // The four bytes must exist already, since qToBigEndian writes into the buffer it is given and
    // does not enlarge it.
    QByteArray f(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), f.data());
    return f + payload;
}

QByteArray msgFrame(int cmd, const QString &content = {})
{
    return frame(encodeMsg(Msg{cmd, content}).toUtf8());
}

// A listening server on loopback, one raw client socket and the framed socket of the accepted side.
class FramedSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The system picks a free port, which the client then asks the server for. A failed ASSERT
        // here ends the set-up and GoogleTest skips the test body, so no test runs with a null
        // link.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(client.waitForConnected(5000));
        ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
        link = std::make_unique<MySocketPackge_c<Msg>>(server.nextPendingConnection(), decodeMsg, encodeMsg);
        // Calling listen again replaces both callbacks, and several tests do so to put their own
        // in place of these.
        link->listen([this](const Msg &m) { received.push_back(m); }, [this] { ++doneCount; });
    }

    // Writes bytes as a separate TCP segment and lets the reader see them.
    void writeChunk(const QByteArray &bytes)
    {
        client.write(bytes);
        client.flush();
        client.waitForBytesWritten(1000);
        // Runs the event loop long enough for the accepted side to read. Without the pause two
        // chunks could arrive as one read and a split-frame test would no longer split anything.
        QTest::qWait(30);
    }

    // Returns as soon as at least n messages are in, so a test that wants exactly n waits a little
    // more and checks the size again.
    bool waitForMessages(size_t n) { return QTest::qWaitFor([&] { return received.size() >= n; }, 5000); }

    QTcpServer server;
    QTcpSocket client;
    std::unique_ptr<MySocketPackge_c<Msg>> link;
    std::vector<Msg> received;
    int doneCount = 0;
};

} // namespace

TEST_F(FramedSocketTest, FrameSplitOverThreeReadsIsDeliveredOnceAtItsLastByte)
{
    const QByteArray f = msgFrame(7, u"歌词"_s);
    // The cuts fall in awkward places: two bytes of the length, then its other two with the first
    // payload byte, then the rest.
    writeChunk(f.left(2));
    writeChunk(f.mid(2, 3));
    EXPECT_TRUE(received.empty());
    writeChunk(f.mid(5));
    ASSERT_TRUE(waitForMessages(1));
    QTest::qWait(30);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].cmd, 7);
    EXPECT_EQ(received[0].content, u"歌词"_s);
}

TEST_F(FramedSocketTest, MergedFramesArriveInOrder)
{
    // The third frame is cut inside its length, so after two deliveries the reader has to keep
    // three bytes that do not yet tell it how much will follow.
    writeChunk(msgFrame(1) + msgFrame(2) + msgFrame(3).left(3));
    ASSERT_TRUE(waitForMessages(2));
    writeChunk(msgFrame(3).mid(3));
    ASSERT_TRUE(waitForMessages(3));
    EXPECT_EQ(received[0].cmd, 1);
    EXPECT_EQ(received[1].cmd, 2);
    EXPECT_EQ(received[2].cmd, 3);
}

TEST_F(FramedSocketTest, RejectedPayloadDropsOnlyItsOwnFrame)
{
    // Not JSON, valid JSON but not a message, invalid UTF-8, an empty payload: each is skipped and
    // the good frames around them, in the same read, still arrive.
    writeChunk(frame("not json") + msgFrame(1) + frame("[1,2]") + frame("throw") + frame("\xff\xfe{") + frame({})
               + msgFrame(2));
    ASSERT_TRUE(waitForMessages(2));
    QTest::qWait(30);
    // Seven frames went in and five were refused by nullopt or an exception, so two messages
    // remain. The link stays open because the lengths were sound and the reader never lost its
    // place in the stream.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].cmd, 1);
    EXPECT_EQ(received[1].cmd, 2);
    EXPECT_TRUE(link->isOpen());
}

TEST_F(FramedSocketTest, AThrowingMessageHandlerDoesNotStopReading)
{
    link->listen(
        [this](const Msg &m) {
            received.push_back(m);
            // Thrown while the second frame waits in the same read; the exception must end with
            // this one message and not leave the read loop.
            if (m.cmd == 1)
                throw std::runtime_error("handler failure");
        },
        [] {});
    writeChunk(msgFrame(1) + msgFrame(2));
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(received[1].cmd, 2);
}

TEST_F(FramedSocketTest, InvalidUtf8IsDecodedWithReplacementCharacters)
{
    QStringList texts;
    // Use the raw text level of the accepted side instead of the message level.
    link->link().listenText([&](const QString &t) { texts << t; }, [] {});
    // The literal is in two pieces because a hex escape takes every hex digit after it, and "c" is
    // one. The byte FF is never valid in UTF-8 and becomes a single U+FFFD.
    writeChunk(frame("ab\xff" "c"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000));
    EXPECT_EQ(texts[0], u"ab\uFFFDc"_s);
}

TEST_F(FramedSocketTest, OversizedLengthClosesTheLink)
{
    QByteArray header(4, '\0');
    // One byte above the limit. Only two payload bytes follow, so the link has to close on the
    // length alone instead of waiting for, or making room for, the announced payload.
    qToBigEndian<quint32>(FrameReader_c::maxPayload + 1, header.data());
    writeChunk(header + "xx");
    ASSERT_TRUE(QTest::qWaitFor([&] { return doneCount == 1; }, 5000));
    EXPECT_FALSE(link->isOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(received.empty());
}

TEST_F(FramedSocketTest, PeerCloseRunsDoneOnceAndTheOwnerMayDropTheLinkThere)
{
    // An empty message callback is accepted. Since the done callback destroys the link, the code
    // that calls it must not use the link's members afterwards.
    link->listen({}, [this] {
        ++doneCount;
        link.reset(); // the owner drops it inside the callback
    });
    client.disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return doneCount == 1; }, 5000));
    QTest::qWait(30);
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(link, nullptr);
}

TEST_F(FramedSocketTest, OwnerMayDropTheLinkInsideTheMessageCallback)
{
    link->listen(
        [this](const Msg &m) {
            received.push_back(m);
            link.reset(); // frames after this one in the same read are never looked at
        },
        [this] { ++doneCount; });
    // All three frames go out in one write, so the link is destroyed while two complete frames are
    // still waiting behind the first.
    writeChunk(msgFrame(1) + msgFrame(2) + msgFrame(3));
    ASSERT_TRUE(waitForMessages(1));
    QTest::qWait(30);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(link, nullptr);
}

TEST_F(FramedSocketTest, SendingOnAClosedConnectionFailsQuietly)
{
    client.abort();
    // The link has already reported the end, so the sends below hit a connection known to be
    // closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doneCount == 1; }, 5000));
    // Writing into a socket whose peer is gone must neither raise SIGPIPE nor throw.
    for (int i = 0; i < 20; ++i)
        link->send(Msg{i, QString(1000, u'x')});
    QTest::qWait(50);
    // The result tells the caller that the text was not sent, as nothing else does here.
    EXPECT_FALSE(link->sendString(u"late"_s));
}

TEST_F(FramedSocketTest, ConnectAndSendRoundTrip)
{
    // A second, framed client made by connect() talks to the accepted side.
    auto other = runTask(MySocketPackge_c<Msg>::connect(server.serverPort(), u"127.0.0.1"_s, decodeMsg,
                                                       encodeMsg, std::chrono::milliseconds(3000)));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    // The fixture's own connection was taken in the set-up, so the next pending one belongs to the
    // client made by connect.
    MySocketPackge_c<Msg> accepted(server.nextPendingConnection(), decodeMsg, encodeMsg);
    std::vector<Msg> got;
    accepted.listen([&](const Msg &m) { got.push_back(m); }, [] {});
    EXPECT_TRUE(other->send(Msg{3, u"显示"_s}));
    EXPECT_TRUE(other->sendString(QString()));   // empty payload: skipped by the decoder
    EXPECT_TRUE(other->send(Msg{4, {}}));
    // Three frames were sent, but the empty one decodes to nothing, so two messages are right and
    // the one with cmd 4 comes second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 2; }, 5000));
    EXPECT_EQ(got[0].content, u"显示"_s);
    EXPECT_EQ(got[1].cmd, 4);
    // A payload above the cap is refused before it reaches the wire.
    EXPECT_FALSE(other->sendUint8List(QByteArray(int(FrameReader_c::maxPayload) + 1, 'a')));
    // A payload refused on sending leaves the connection usable, unlike an oversized length that
    // is received, which closes it.
    EXPECT_TRUE(other->isOpen());
}

TEST(FramedSocketConnect, RefusedConnectionAnswersNull)
{
    QTcpServer probe;
    // Listening and closing again yields a port on which nothing answers, so the attempt is
    // refused at once instead of running into the time limit.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    auto link = runTask(MySocketPackge_c<Msg>::connect(port, u"127.0.0.1"_s, decodeMsg, encodeMsg,
                                                      std::chrono::milliseconds(2000)));
    EXPECT_EQ(link, nullptr);
}

TEST(FrameReader, ZeroLengthFrameAtTheEndIsDeliveredAtOnce)
{
    FrameReader_c reader;
    QList<QByteArray> payloads;
    auto collect = [&](const QByteArray &p) {
        payloads << p;
        return true;
    };
    // A zero-length frame is complete with its last length byte, and no later bytes may come to
    // trigger it, so the reader must deliver it within this call.
    EXPECT_TRUE(reader.feed(frame("a") + frame({}), collect));
    EXPECT_EQ(payloads, (QList<QByteArray>{"a", QByteArray()}));
    EXPECT_EQ(reader.buffered(), 0);
    // The frame is six bytes long and five are given. The reader keeps them without calling back,
    // and the sixth completes "bc".
    EXPECT_TRUE(reader.feed(frame("bc").left(5), collect));
    EXPECT_EQ(payloads.size(), 2);
    EXPECT_TRUE(reader.feed(frame("bc").mid(5), collect));
    EXPECT_EQ(payloads.last(), "bc");
    EXPECT_EQ(FrameReader_c::encode(QByteArray(4, 'x')), frame("xxxx"));
}
