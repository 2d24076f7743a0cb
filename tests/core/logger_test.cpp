// Log items, record format, files by level, emptying rules, reading damaged files.
#include "core/logger.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

class LoggerFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SnvLogger::shutdown();
        hide = dir.filePath(u"hide"_s);
    }
    void TearDown() override
    {
        SnvLogger::shutdown();
        LogzqRoot_c::setLevel(LogzqLevel_c::INFO);
    }
    QString logPath(const QString &name) const
    {
        return QDir(hide).filePath(u"sonapp/log/"_s + name);
    }
    sonvia::test::TempDataDir dir;
    QString hide;
};

} // namespace

TEST(LogzqItem, JsonKeepsKeyOrderAndDefaults)
{
    EXPECT_EQ(LogzqItem(u"A"_s, QStringList{u"x"_s, u"y"_s}).toJson(),
              u"{\"prefix\":\"A\",\"msg\":[\"x\",\"y\"]}"_s);
    EXPECT_EQ(LogzqItem().toJson(), u"{\"prefix\":\"\",\"msg\":[]}"_s);
}

TEST(LogzqItem, JsonEscapesLikeTheFileFormat)
{
    const QString weird = u"q\"b\\n\n\t\u0001中"_s + QChar(0xD800);
    const QString json = LogzqItem(weird).toJson();
    EXPECT_EQ(json, u"{\"prefix\":\"q\\\"b\\\\n\\n\\t\\u0001中\\ud800\",\"msg\":[]}"_s);
    // A lone surrogate never produces invalid UTF-8: the JSON parses back.
    EXPECT_FALSE(QJsonDocument::fromJson(json.toUtf8()).isNull());
}

TEST(LogzqItem, FromJsonStr)
{
    const auto item = LogzqItem::fromJsonStr(u"abc"_s);
    EXPECT_FALSE(item.prefix.has_value());
    EXPECT_EQ(item.msg, QStringList{u"abc"_s});

    const auto back = LogzqItem::fromJsonStr(u"{\"prefix\":\"P\",\"msg\":[\"a\",1,true]}"_s);
    EXPECT_EQ(back.prefix, u"P"_s);
    EXPECT_EQ(back.msg, (QStringList{u"a"_s, u"1"_s, u"true"_s}));

    const auto arr = LogzqItem::fromJsonStr(u"[1,2]"_s);
    EXPECT_EQ(arr.msg, QStringList{u"[1,2]"_s});

    const auto empty = LogzqItem::fromJsonStr(u"{}"_s);
    EXPECT_FALSE(empty.prefix.has_value());
    EXPECT_FALSE(empty.msg.has_value());
}

TEST(LogzqItem, ToStringIsPlainMapText)
{
    EXPECT_EQ(LogzqItem(u"A"_s, QStringList{u"x"_s, u"y"_s}).toString(), u"{prefix: A, msg: [x, y]}"_s);
    EXPECT_EQ(LogzqItem().toString(), u"{prefix: , msg: []}"_s);
}

TEST(LogzqRecord, JsonStrFormat)
{
    const auto t = QDateTime::fromMSecsSinceEpoch(1700000000123);
    EXPECT_EQ(LogzqRecord::getJsonStr(LogzqLevel_c::SEVERE, u"Global"_s, u"{\"a\":1}"_s, 7, t),
              u"{\"levelValue\":1000,\"levelName\":\"SEVERE\",\"message\":\"{\\\"a\\\":1}\","
              u"\"loggerName\":\"Global\",\"time\":1700000000123,\"sequenceNumber\":7,"
              u"\"content\":\"null\"}"_s);
}

TEST(LogzqRecord, FromJsonDefaultsAndDamagedPieces)
{
    const auto bad = LogzqRecord::fromJsonStr(u"{\"levelValue\":90"_s);
    EXPECT_EQ(bad.level.value, -777);
    EXPECT_EQ(bad.level.name, QString());
    EXPECT_EQ(bad.message, u"{\"levelValue\":90"_s);
    EXPECT_EQ(bad.time.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(bad.sequenceNumber, -1);
    EXPECT_EQ(bad.loggerName, QString());

    const auto partial = LogzqRecord::fromJsonStr(u"\n{\"levelName\":\"INFO\"}"_s);
    EXPECT_EQ(partial.level.value, -777);
    EXPECT_EQ(partial.level.name, u"INFO"_s);
    EXPECT_EQ(partial.sequenceNumber, -1);
    EXPECT_EQ(partial.time.toMSecsSinceEpoch(), 0);
    // The message is not an item's JSON: an item holding the text.
    EXPECT_EQ(partial.item.msg, QStringList{QString()});

    const auto rec = LogzqRecord::fromJsonStr(u"{\"levelValue\":800,\"levelName\":\"INFO\",\"message\":"
                                              u"\"{\\\"prefix\\\":\\\"P\\\",\\\"msg\\\":[\\\"m\\\"]}\","
                                              u"\"loggerName\":\"L\",\"time\":5,\"sequenceNumber\":3}"_s);
    EXPECT_EQ(rec.level.value, 800);
    EXPECT_EQ(rec.item.prefix, u"P"_s);
    EXPECT_EQ(rec.item.msg, QStringList{u"m"_s});
    EXPECT_EQ(rec.time.toMSecsSinceEpoch(), 5);
    EXPECT_EQ(rec.toString(), u"{levelValue: 800, levelName: INFO, message: {\"prefix\":\"P\",\"msg\":[\"m\"]}, "
                              u"loggerName: L, time: 5, sequenceNumber: 3}"_s);
    EXPECT_EQ(rec.toJson().value(u"sequenceNumber"_s).toLongLong(), 3);
    EXPECT_FALSE(rec.toJson().contains(u"content"_s));
}

TEST_F(LoggerFiles, SevereLineFormat)
{
    SnvLogger::initDo(hide);
    EXPECT_EQ(SnvLogger::errLogFile(), logPath(u"error.log"_s));
    EXPECT_EQ(SnvLogger::infoLogFile(), logPath(u"info.log"_s));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    Loggerzq(u"TestLogger"_s).severe(LogzqItem(u"A"_s, QStringList{u"x"_s, u"y"_s}));

    const QString text = readAll(logPath(u"error.log"_s));
    ASSERT_TRUE(text.endsWith(SnvLogger::separator + u"\n"_s));
    const QString json = text.left(text.size() - SnvLogger::separator.size() - 1);
    // Key order of step 1 of the file format.
    EXPECT_TRUE(json.startsWith(u"{\"levelValue\":1000,\"levelName\":\"SEVERE\",\"message\":"
                                u"\"{\\\"prefix\\\":\\\"A\\\",\\\"msg\\\":[\\\"x\\\",\\\"y\\\"]}\","
                                u"\"loggerName\":\"TestLogger\",\"time\":"_s))
        << json.toStdString();
    EXPECT_TRUE(json.endsWith(u",\"content\":\"null\"}"_s));
    const auto obj = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(obj.value(u"message"_s).toString(), u"{\"prefix\":\"A\",\"msg\":[\"x\",\"y\"]}"_s);
    EXPECT_GE(qint64(obj.value(u"time"_s).toDouble()), before);
    EXPECT_TRUE(obj.value(u"sequenceNumber"_s).isDouble());
    EXPECT_EQ(readAll(logPath(u"info.log"_s)), QString());
}

TEST_F(LoggerFiles, FileChoiceByLevel)
{
    SnvLogger::initDo(hide);
    const Loggerzq log(u"L"_s);
    log.warning(LogzqItem(u"w"_s));
    log.info(LogzqItem(u"i"_s));
    log.config(LogzqItem(u"c"_s));
    log.log(LogzqLevel_c::FINE, LogzqItem(u"fine"_s));
    log.severe(LogzqItem(u"s"_s));

    const auto err = LogzqRecord::readLogFile(logPath(u"error.log"_s));
    const auto info = LogzqRecord::readLogFile(logPath(u"info.log"_s));
    ASSERT_EQ(err.size(), 2);
    EXPECT_EQ(err[0].item.prefix, u"w"_s);
    EXPECT_EQ(err[0].level.value, 900);
    EXPECT_EQ(err[1].item.prefix, u"s"_s);
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0].item.prefix, u"i"_s);
    EXPECT_EQ(info[0].level.name, u"INFO"_s);
    EXPECT_EQ(info[1].item.prefix, u"c"_s);
    EXPECT_EQ(info[1].level.value, 700);
    EXPECT_EQ(info[1].loggerName, u"L"_s);
    // Sequence numbers grow across loggers and files.
    EXPECT_LT(err[0].sequenceNumber, info[0].sequenceNumber);
    EXPECT_LT(info[1].sequenceNumber, err[1].sequenceNumber);
}

TEST_F(LoggerFiles, RecordsBeforeInitAreDropped)
{
    Loggerzq::to().severe(LogzqItem(u"early"_s));
    SnvLogger::initDo(hide);
    EXPECT_TRUE(LogzqRecord::readLogFile(logPath(u"error.log"_s)).isEmpty());
}

TEST_F(LoggerFiles, StartSizeLimit)
{
    QDir().mkpath(QDir(hide).filePath(u"sonapp/log"_s));
    {
        QFile f(logPath(u"info.log"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(7340031));
        QFile e(logPath(u"error.log"_s));
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        ASSERT_TRUE(e.resize(7340032));
    }
    SnvLogger::initDo(hide);
    EXPECT_EQ(QFileInfo(logPath(u"info.log"_s)).size(), 7340031);
    EXPECT_EQ(QFileInfo(logPath(u"error.log"_s)).size(), 0);
    // Appending continues at the end of the kept file.
    Loggerzq::to().info(LogzqItem(u"after"_s));
    EXPECT_GT(QFileInfo(logPath(u"info.log"_s)).size(), 7340031);
}

TEST_F(LoggerFiles, CreatesMissingFoldersAndEmptyFiles)
{
    SnvLogger::initDo(hide);
    EXPECT_TRUE(QFileInfo::exists(logPath(u"info.log"_s)));
    EXPECT_TRUE(QFileInfo::exists(logPath(u"error.log"_s)));
}

TEST_F(LoggerFiles, EmptiedAfter5000Records)
{
    SnvLogger::initDo(hide);
    const Loggerzq log(u"Count"_s);
    for (int i = 1; i <= 5000; ++i)
        log.info(LogzqItem(QString::number(i)));
    log.warning(LogzqItem(u"err-only"_s)); // the other file has its own counter
    auto info = LogzqRecord::readLogFile(logPath(u"info.log"_s));
    ASSERT_EQ(info.size(), 5000);
    EXPECT_EQ(info.last().item.prefix, u"5000"_s);

    log.info(LogzqItem(u"5001"_s));
    info = LogzqRecord::readLogFile(logPath(u"info.log"_s));
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].item.prefix, u"5001"_s);
    EXPECT_EQ(LogzqRecord::readLogFile(logPath(u"error.log"_s)).size(), 1);

    // The next emptying comes 5001 records later.
    for (int i = 0; i < 5000; ++i)
        log.info(LogzqItem(u"x"_s));
    EXPECT_EQ(LogzqRecord::readLogFile(logPath(u"info.log"_s)).size(), 5001);
    log.info(LogzqItem(u"again"_s));
    info = LogzqRecord::readLogFile(logPath(u"info.log"_s));
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].item.prefix, u"again"_s);
}

TEST_F(LoggerFiles, EmptiedByOthersContinuesAtNewEnd)
{
    SnvLogger::initDo(hide);
    Loggerzq::to().info(LogzqItem(u"one"_s));
    {
        QFile f(logPath(u"info.log"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    Loggerzq::to().info(LogzqItem(u"two"_s));
    const QString text = readAll(logPath(u"info.log"_s));
    EXPECT_TRUE(text.startsWith(u"{\"levelValue\":800"_s));
    const auto recs = LogzqRecord::parseLogText(text);
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs[0].item.prefix, u"two"_s);
}

TEST_F(LoggerFiles, DamagedFileStillReadable)
{
    SnvLogger::initDo(hide);
    Loggerzq::to().info(LogzqItem(u"a"_s));
    Loggerzq::to().info(LogzqItem(u"b"_s));
    QString text = readAll(logPath(u"info.log"_s));
    text.chop(SnvLogger::separator.size() + 1 + 20); // cut the last record in the middle
    const auto recs = LogzqRecord::parseLogText(text);
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[0].item.prefix, u"a"_s);
    EXPECT_EQ(recs[1].level.value, -777);
    EXPECT_TRUE(recs[1].message.startsWith(u"\n{\"levelValue\""_s));
    // Whitespace-only pieces are dropped.
    EXPECT_TRUE(LogzqRecord::parseLogText(SnvLogger::separator + u"\n  \n"_s + SnvLogger::separator).isEmpty());
}

TEST_F(LoggerFiles, SecretsAreRedacted)
{
    SnvLogger::initDo(hide);
    Loggerzq(u"MyNet_c"_s)
        .severe(LogzqItem(u"MyNet_c.get"_s,
                          QStringList{u"https://api.example.com/a?access_token=SECRET1&x=2"_s,
                                      u"Authorization: Bearer SECRET2"_s,
                                      u"{\"AccessToken\":\"SECRET3\",\"name\":\"kept\"}"_s,
                                      u"Cookie: SESSDATA=SECRET4; bili_jct=SECRET5"_s,
                                      u"password=SECRET6"_s}));
    const QString text = readAll(logPath(u"error.log"_s));
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(text.contains(u"SECRET"_s + QString::number(i))) << i << text.toStdString();
    EXPECT_TRUE(text.contains(u"kept"_s));
    EXPECT_TRUE(text.contains(u"api.example.com/a?access_token=***&x=***"_s));
}

TEST_F(LoggerFiles, ToolkitAndAsyncHooks)
{
    SnvLogger::initDo(hide);
    EXPECT_TRUE(SnvLogger::reportAsyncError(u"boom"_s, u"stack"_s));
    qCritical("toolkit failure %d", 7);
    const auto err = LogzqRecord::readLogFile(logPath(u"error.log"_s));
    ASSERT_EQ(err.size(), 2);
    EXPECT_EQ(err[0].item.prefix, u"PlatformDispatcher Error"_s);
    EXPECT_EQ(err[0].item.msg, (QStringList{u"boom"_s, u"stack"_s}));
    EXPECT_EQ(err[0].loggerName, u"Global"_s);
    EXPECT_EQ(err[1].item.prefix, u"Vistra Error"_s);
    ASSERT_EQ(err[1].item.msg->size(), 4);
    EXPECT_EQ(err[1].item.msg->at(1), u"toolkit failure 7"_s);
}

TEST_F(LoggerFiles, RecordsFromWorkerThreadsNeverInterleave)
{
    SnvLogger::initDo(hide);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t] {
            const Loggerzq log(u"Worker"_s + QString::number(t));
            for (int i = 0; i < 200; ++i)
                log.info(LogzqItem(QString::number(i), QStringList{QString(300, QChar(u'a' + t))}));
        });
    }
    for (auto &w : workers)
        w.join();
    const auto recs = LogzqRecord::readLogFile(logPath(u"info.log"_s));
    ASSERT_EQ(recs.size(), 800);
    for (const auto &r : recs)
        ASSERT_EQ(r.level.value, 800) << r.message.toStdString();
}
