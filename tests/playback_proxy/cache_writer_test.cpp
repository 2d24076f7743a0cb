// The partial file's writer thread and the reused read buffers: the bytes reach the file whole and
// in order, are there once synced, a failed write is reported, and a buffer still held by a
// reader is never written into again.

#include "proxy_fixture.h"

#include "playback/proxy/buffer_pool.h"
#include "playback/proxy/buffered_io_sink.h"
#include "playback/proxy/cache_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST_F(ProxyTest, CacheWriterKeepsTheBytesInOrderAndTheyAreThereOnceSynced)
{
    struct Case
    {
        const char *name;
        qint64 start;          // what the file held before (appended to from 1 on)
        qint64 piece;          // size of each added chunk
        int piecesPerFlush;
    };
    const Case cases[] = {
        {"fresh file, small chunks", 0, 4096 + 7, 3},
        {"fresh file, large chunks", 0, (1 << 20) + 13, 1},
        {"resumed file", 300001, 65536, 5},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(u"writer%1.part"_s.arg(serial));
        const QByteArray data = patternBytes(12 << 20, 40 + serial++);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(data.left(c.start));
        }
        BufferedIOSink sink(path, c.start);
        qint64 pos = c.start;
        int n = 0;
        while (pos < data.size()) {
            const QByteArray part = data.mid(pos, c.piece);
            sink.add(part);
            pos += part.size();
            if (++n % c.piecesPerFlush == 0)
                sink.flush();
            if (n % 17 == 0) {
                sink.sync();
                ASSERT_EQ(fileBytes(path), data.left(pos)) << "synced at " << pos;
            }
        }
        sink.sync();
        EXPECT_EQ(sink.buffered(), 0);
        EXPECT_TRUE(fileBytes(path) == data) << fileBytes(path).size();
        // Not flushed when closed: dropped; flushed: written before the file closes.
        sink.add("dropped");
        sink.close();
        EXPECT_EQ(QFileInfo(path).size(), data.size());
    }
    {
        const QString path = dir.filePath(u"flushed-then-closed.part"_s);
        const QByteArray data = patternBytes(8 << 20, 9);
        BufferedIOSink sink(path, 0);
        sink.add(data);
        sink.flush();
        sink.close();
        EXPECT_TRUE(fileBytes(path) == data);
    }
}

TEST_F(ProxyTest, CacheWriterReportsAFileItCannotWrite)
{
    // A folder in the way: the file does not open.
    const QString folder = dir.filePath(u"in-the-way"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    BufferedIOSink blocked(folder, 0);
    blocked.add("bytes");
    EXPECT_THROW(blocked.flush(), CacheStreamError);
    EXPECT_THROW(blocked.sync(), CacheStreamError);

    // A device that takes no bytes: the write fails on the writer thread and the next hand-over
    // or sync says so.
    if (!QFileInfo(u"/dev/full"_s).isWritable())
        GTEST_SKIP() << "no /dev/full";
    BufferedIOSink full(u"/dev/full"_s, 1);
    full.add(QByteArray(4096, 'x'));
    full.flush();
    EXPECT_THROW(full.sync(), CacheStreamError);
    full.add("more");
    EXPECT_THROW(full.flush(), CacheStreamError);
}

TEST(BufferPool, ABufferStillHeldIsNeverWrittenAgain)
{
    BufferPool pool;
    QList<QByteArray> held;
    char next = 'a';
    auto fill = [&next](char *to, qint64 n) {
        std::memset(to, next, size_t(n));
        return n;
    };
    // More chunks than the pool keeps, all held: each keeps its own bytes.
    for (int i = 0; i < BufferPool::maxBuffers + 4; ++i, ++next)
        held << pool.read(1000 + i, fill);
    for (int i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], QByteArray(1000 + i, char('a' + i))) << i;
    // Let go of a few, read again: the held ones stay as they were.
    held.removeAt(3);
    held.removeAt(0);
    for (int i = 0; i < 4; ++i, ++next)
        held << pool.read(BufferPool::bufferSize * 2, fill);
    EXPECT_EQ(held.last().size(), BufferPool::bufferSize) << "at most one buffer a read";
    EXPECT_EQ(held[0], QByteArray(1001, 'b'));
    EXPECT_EQ(held[2], QByteArray(1004, 'e'));
    EXPECT_TRUE(pool.read(10, [](char *, qint64) { return qint64(0); }).isEmpty());
    EXPECT_TRUE(pool.read(10, [](char *, qint64) { return qint64(-1); }).isEmpty());
}
