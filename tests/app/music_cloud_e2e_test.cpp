// The real program signed in to the maker's server stub with two songs in its music cloud: the
// music-cloud page lists them, the song editor renames one (the folder saved on the server carries
// the new name), and a song of the list plays through the player (libmpv, null audio output) from
// the cloud's download address.
#include "app_process.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_cloud_pages.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kCloudE2ePassword = u"lovelace_1815"_s;

void cloudE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString cloudE2ePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    QString line;
    while (t.elapsed() < ms && app.state() == QProcess::Running) {
        app.write((command + u'\n').toUtf8());
        line = waitLine(app, prefix, 5000);
        if (re.match(line).hasMatch())
            return line;
        QThread::msleep(300);
    }
    return line;
}

QByteArray cloudE2eBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MusicCloudEndToEnd, ListsEditsAndPlaysCloudSongs)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    const QByteArray first = cloudE2eBytes(makeMedia(dir.path() + u"/media"_s, {.fileName = u"a.mp3"_s, .seconds = 20, .frequency = 440}));
    const QByteArray second = cloudE2eBytes(makeMedia(dir.path() + u"/media"_s, {.fileName = u"b.mp3"_s, .seconds = 20, .frequency = 660}));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kCloudE2ePassword});
    MakerCloudState cloud;
    cloud.root = QJsonObject{{u"id"_s, 3}, {u"uid"_s, 12}, {u"name"_s, u"root"_s}, {u"size"_s, 0}, {u"files"_s, u""_s}};
    installCloudRoutes(maker.http(), cloud);
    const QStringList ids = cloudStubSetSongs(cloud, {{first, u"Alpha"_s, u"Ada"_s, u"a.mp3"_s}, {second, u"Beta"_s, u"Bob"_s, u"b.mp3"_s}});

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    cloudE2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    cloudE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    // Secrets in memory (no keyring prompt).
    const bool wasTesting = qEnvironmentVariableIsSet("SONVIA_TESTING");
    qputenv("SONVIA_TESTING", "1");
    QProcess app;
    const bool started = appStart(app, dir.path());
    if (!wasTesting)
        qunsetenv("SONVIA_TESTING");
    ASSERT_TRUE(started) << app.readAllStandardError().toStdString();
    ASSERT_FALSE(cloudE2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
    app.write("user signin ada\n");
    app.write(kCloudE2ePassword.toUtf8() + '\n');
    ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();

    // The page lists the cloud's songs.
    app.write("musiccloud open\n");
    EXPECT_EQ(waitLine(app, u"musiccloud-list "_s, 30000), u"musiccloud-list n=2 names=Alpha|Beta"_s)
        << app.readAllStandardError().toStdString();

    // The editor renames the first song; the saved folder carries the new name.
    app.write("musiccloud edit 0 Alpha Nova\n");
    EXPECT_EQ(waitLine(app, u"musiccloud-edited "_s, 30000), u"musiccloud-edited saved=1"_s);
    const QJsonArray saved = cloudStubLastSavedFiles(cloud);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].toObject().value(u"fileNameId"_s).toString(), ids[0]);
    EXPECT_TRUE(saved[0].toObject().value(u"info"_s).toString().contains(u"Alpha Nova"_s));
    app.write("musiccloud list\n");
    EXPECT_EQ(waitLine(app, u"musiccloud-list "_s, 10000), u"musiccloud-list n=2 names=Alpha Nova|Beta"_s);

    // Tapping the second song plays it from the cloud.
    app.write("musiccloud play 1\n");
    EXPECT_EQ(waitLine(app, u"musiccloud-tapped "_s, 10000), u"musiccloud-tapped Beta"_s);
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(ids[1]));
    const QString line = cloudE2ePoll(app, u"player"_s, u"player "_s, playing, 40000);
    EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString() << app.readAllStandardError().toStdString();

    appQuit(app);
}
