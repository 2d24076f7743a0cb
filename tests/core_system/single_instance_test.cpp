#include "core/system/single_instance.h"
#include "support/run_task.h"
#include "support/process_end.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <pwd.h>
#include <unistd.h>

using sonvia::test::runTask;

using namespace Qt::StringLiterals;

namespace {

QString uniqueKey()
{
    return u"test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString runHelper(const QStringList &args, int *exitCode = nullptr, QString *errors = nullptr)
{
    QProcess p;
    p.start(QString::fromUtf8(SINGLE_INSTANCE_HELPER), args);
    // The helper talks to this process, so keep the loop turning while it runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
    if (exitCode)
        *exitCode = p.exitCode();
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    void TearDown() override { SingleInstancezq::releaseAll(); }
};

} // namespace

TEST_F(SingleInstanceTest, SecondProcessHandsItsArgumentsToTheFirst)
{
    const QString key = uniqueKey();
    QList<QStringList> received;
    ASSERT_TRUE(runTask(
        SingleInstancezq::signSingleInstance({}, key, [&](const QStringList &a) { received << a; })));

    const QList<QStringList> launches = {
        {u"/music/a.mp3"_s, u"/music/b.flac"_s, u"/music/c d.ogg"_s},
        {},
        {u"/音乐/周杰伦 - 晴天.mp3"_s, u"--flag"_s},
    };
    for (const QStringList &args : launches) {
        int code = -1;
        EXPECT_EQ(runHelper(QStringList{key, u"launch"_s} + args, &code), u"handed-over"_s);
        EXPECT_EQ(code, 0);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == launches.size(); }, 5000));
    EXPECT_EQ(received, launches);
}

// Hundreds of long paths (well over 16 KiB of message) arrive whole, and the later launch hears
// that they were taken.
TEST_F(SingleInstanceTest, AHandOverOfHundredsOfLongPathsArrivesWhole)
{
    const QString key = uniqueKey();
    QList<QStringList> received;
    ASSERT_TRUE(runTask(
        SingleInstancezq::signSingleInstance({}, key, [&](const QStringList &a) { received << a; })));
    QStringList paths;
    for (int i = 0; i < 400; ++i)
        paths << u"/音乐/%1/"_s.arg(QString(200, QChar(u'a' + i % 26))) + QString::number(i) + u" 歌.mp3"_s;
    int code = -1;
    QString errors;
    EXPECT_EQ(runHelper(QStringList{key, u"launch"_s} + paths, &code, &errors), u"handed-over"_s);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(errors.contains(u"MultiInstanceHandler"_s)) << errors.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], paths);
}

// A holder of the key that reads but never answers: the later launch says so instead of passing
// over the loss in silence.
TEST_F(SingleInstanceTest, ALaterLaunchSaysWhenTheHolderDidNotTakeItsArguments)
{
    const QString key = uniqueKey();
    const QString name = SingleInstancezq::serverName(key);
    QLockFile lock(name + u".lock"_s);
    ASSERT_TRUE(lock.tryLock(0));
    QLocalServer mute;
    QLocalServer::removeServer(name);
    ASSERT_TRUE(mute.listen(name));
    QList<QLocalSocket *> kept;
    QObject::connect(&mute, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *s = mute.nextPendingConnection())
            kept << s;
    });
    QString errors;
    EXPECT_EQ(runHelper({key, u"launch"_s, u"/music/a.mp3"_s}, nullptr, &errors), u"handed-over"_s);
    EXPECT_TRUE(errors.contains(u"did not take"_s)) << errors.toStdString();
    EXPECT_EQ(kept.size(), 1);
}

TEST_F(SingleInstanceTest, ThisProcessIsTheLaterLaunchWhenAnotherHoldsTheKey)
{
    const QString key = uniqueKey();
    QProcess holder;
    holder.start(QString::fromUtf8(SINGLE_INSTANCE_HELPER), {key, u"hold"_s});
    ASSERT_TRUE(holder.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.canReadLine(); }, 10000));
    ASSERT_EQ(holder.readLine().trimmed(), "ready");

    bool called = false;
    const bool first = runTask(SingleInstancezq::signSingleInstance(
        {u"x.mp3"_s, u"歌.wav"_s}, key, [&](const QStringList &) { called = true; }));
    EXPECT_FALSE(first);
    ASSERT_TRUE(sonvia::test::ended(holder, 10000));
    EXPECT_EQ(holder.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(holder.readAllStandardOutput()).trimmed(), uR"(["x.mp3","歌.wav"])"_s);
    EXPECT_FALSE(called);
}

// Without a usable runtime folder (here someone else's, and Qt's fallback too) the lock and the socket go to a folder of
// this user's own in the temporary folder, never into the shared folder itself; when that folder
// is planted as a link by someone, this process runs on its own and makes nothing through it.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLockGoesToAPrivateFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString runtime = scratch.filePath(u"run"_s);
    const QString tmp = scratch.filePath(u"tmp"_s);
    const QString elsewhere = scratch.filePath(u"elsewhere"_s);
    // Qt's own fallback in the temporary folder is someone else's as well.
    const passwd *user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const QString qtFallback = tmp + u"/runtime-"_s + QString::fromLocal8Bit(user->pw_name);
    for (const QString &d : {runtime, qtFallback, elsewhere})
        ASSERT_TRUE(QDir().mkpath(d));
    for (const QString &d : {runtime, qtFallback})
        if (::chown(QFile::encodeName(d).constData(), 4711, 4711) != 0)
            GTEST_SKIP() << "only root gives a folder away";
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    qputenv("TMPDIR", tmp.toLocal8Bit());
    const QString own = tmp + u"/sonvia-"_s + QString::number(::geteuid());

    const QString key = uniqueKey();
    EXPECT_TRUE(SingleInstancezq::serverName(key).startsWith(own + u'/')) << SingleInstancezq::serverName(key).toStdString();
    EXPECT_TRUE(runTask(SingleInstancezq::signSingleInstance({}, key, {})));
    EXPECT_EQ(QFileInfo(own).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    EXPECT_TRUE(QFileInfo::exists(SingleInstancezq::serverName(key) + u".lock"_s));
    SingleInstancezq::releaseAll();

    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, own));
    EXPECT_TRUE(runTask(SingleInstancezq::signSingleInstance({}, uniqueKey(), {})));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());

    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

TEST_F(SingleInstanceTest, KeyOfAnEndedProcessCanBeClaimedAgain)
{
    const QString key = uniqueKey();
    EXPECT_EQ(runHelper({key, u"launch"_s}), u"first"_s);
    EXPECT_TRUE(runTask(SingleInstancezq::signSingleInstance({}, key, {})));
}

TEST_F(SingleInstanceTest, BadAndOversizedMessagesAreDroppedAndTheReaderGoesOn)
{
    const QString key = uniqueKey();
    QList<QStringList> received;
    ASSERT_TRUE(runTask(
        SingleInstancezq::signSingleInstance({}, key, [&](const QStringList &a) { received << a; })));

    auto sendRaw = [&](const QByteArray &bytes) {
        QLocalSocket s;
        s.connectToServer(SingleInstancezq::serverName(key));
        ASSERT_TRUE(s.waitForConnected(3000));
        s.write(bytes);
        // The reader runs on this loop: keep it turning while a long message goes out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.bytesToWrite() == 0 || s.state() != QLocalSocket::ConnectedState; }, 20000));
        s.disconnectFromServer();
        QTest::qWait(50);
    };
    sendRaw("not json");
    sendRaw(R"({"a":1})");
    sendRaw("[\"" + QByteArray(SingleInstancezq::maxMessageBytes, 'x') + "\"]");
    sendRaw(R"(["ok",1,true,null])");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    QTest::qWait(50);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], (QStringList{u"ok"_s, u"1"_s, u"true"_s, u"null"_s}));
}

TEST(SingleInstanceMessage, ParseTable)
{
    struct Case
    {
        QByteArray bytes;
        std::optional<QStringList> want;
    };
    const Case cases[] = {
        {R"(["a","b"])", QStringList{u"a"_s, u"b"_s}},
        {"[]", QStringList{}},
        {QByteArray(R"(["a"])") + '\0' + "garbage", QStringList{u"a"_s}},
        {R"(["a")", std::nullopt},
        {R"("a")", std::nullopt},
        {"", std::nullopt},
        {R"([1.5,[1],{"k":2}])", QStringList{u"1.5"_s, u"[1]"_s, uR"({"k":2})"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SingleInstancezq::parseMessage(c.bytes), c.want) << c.bytes.constData();
}

// Numbers from outside: out of the 64-bit range (or beyond any range) they are never converted to
// an integer. The parser runs in a helper built under the overflow check, which fails on such a
// conversion.
TEST(SingleInstanceMessage, NumbersOutsideTheIntegerRange)
{
    struct Case
    {
        QByteArray json;
        QString want;
    };
    const Case cases[] = {
        {"[1e300]", u"1e+300"_s},
        {"[-1e300]", u"-1e+300"_s},
        {"[9223372036854775808]", u"9.22337e+18"_s},   // 2^63: one past the top
        {"[-9223372036854775808]", u"-9223372036854775808"_s}, // -2^63: the bottom itself
        {"[1e19]", u"1e+19"_s},
        {"[9007199254740992]", u"9007199254740992"_s},
        {"[-0.5]", u"-0.5"_s},
        {"[42]", u"42"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json.constData());
        EXPECT_EQ(SingleInstancezq::parseMessage(c.json), QStringList{c.want});
        QProcess probe;
        probe.start(QString::fromUtf8(SINGLE_INSTANCE_NUMBER_PROBE), {QString::fromUtf8(c.json)});
        ASSERT_TRUE(sonvia::test::ended(probe, 10000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().constData();
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
        EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), c.want);
    }
}
