// The real program with a signed-in user on the maker's server stub and a real WebDAV server
// (`rclone serve webdav` on loopback, Basic credentials): a connection is added through the add
// page, saved on the server and listed; its folders are browsed and a song on it plays through
// the player (libmpv, null audio output).
#include "app_process.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/maker_server_stub.h"
#include "support/maker_stub_webdav.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kWebdavE2eAccountPassword = u"lovelace_1815"_s;
const QString kWebdavE2eDavUser = u"dav-user"_s;
const QString kWebdavE2eDavPassword = u"dav-pass-9"_s;

void webdavE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString webdavE2ePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re,
                      int ms = 20000)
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



} // namespace

TEST(WebdavEndToEnd, AddsAConnectionBrowsesItAndPlaysASongFromIt)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    const QString rclone = QStandardPaths::findExecutable(u"rclone"_s);
    if (rclone.isEmpty())
        GTEST_SKIP() << "rclone is not installed: the WebDAV server of this test is `rclone serve webdav`";

    TempDataDir dir;
    const QString davRoot = dir.path() + u"/dav"_s;
    ASSERT_FALSE(makeMedia(davRoot + u"/music"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 20, .frequency = 550}).isEmpty());
    const quint16 davPort = appFreeTcpPort();
    ASSERT_NE(davPort, 0);
    QProcess dav;
    dav.setProcessChannelMode(QProcess::MergedChannels);
    dav.start(rclone, {u"serve"_s, u"webdav"_s, davRoot, u"--addr"_s, u"127.0.0.1:%1"_s.arg(davPort), u"--user"_s,
                       kWebdavE2eDavUser, u"--pass"_s, kWebdavE2eDavPassword});
    ASSERT_TRUE(dav.waitForStarted(10000));
    ASSERT_TRUE(appTcpListening(davPort, 20000)) << dav.readAll().toStdString();

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kWebdavE2eAccountPassword});
    MakerWebdavState connections;
    connections.uidOf = [&maker](const StubRequest &r) { return maker.signedInUid(r); };
    installWebdavRoutes(maker.http(), connections);
    // The installation's key, where the program reads it.
    WebdavTestKey::install(qEnvironmentVariable("XDG_CONFIG_HOME"));

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    webdavE2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    webdavE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    // The program keeps the connection's secrets in memory (SONVIA_TESTING, set for every test),
    // away from any keyring of the machine.
    QProcess app;
    ASSERT_TRUE(appStart(app, dir.path())) << app.readAllStandardError().toStdString();
    ASSERT_FALSE(webdavE2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
    app.write("user signin ada\n");
    app.write(kWebdavE2eAccountPassword.toUtf8() + '\n');
    ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();

    // The home page of the connections, empty at first.
    app.write("webdav page\n");
    EXPECT_EQ(waitLine(app, u"webdav-page "_s, 15000), u"webdav-page items=0"_s);

    // The add page saves the connection on the server; the password goes on its own line.
    const QString link = u"http://127.0.0.1:%1/"_s.arg(davPort);
    app.write(u"webdav add NAS %1 %2\n"_s.arg(link, kWebdavE2eDavUser).toUtf8());
    app.write(kWebdavE2eDavPassword.toUtf8() + '\n');
    ASSERT_EQ(waitLine(app, u"webdav-add "_s, 30000), u"webdav-add ok"_s) << app.readAllStandardError().toStdString();
    {
        QMutexLocker l(&connections.mutex);
        ASSERT_EQ(connections.records.size(), 1);
        EXPECT_EQ(connections.records[0].link, link);
        EXPECT_EQ(connections.records[0].username, kWebdavE2eDavUser);
        EXPECT_EQ(connections.records[0].passwd, kWebdavE2eDavPassword);
        EXPECT_EQ(connections.records[0].uid, 12);
    }
    EXPECT_EQ(webdavE2ePoll(app, u"webdav list"_s, u"webdav-list "_s, QRegularExpression(u"n=1 "_s)),
              u"webdav-list n=1 names=NAS"_s);

    // Its file list: the root, then the music folder with the song.
    app.write("webdav open NAS\n");
    const QString top = waitLine(app, u"webdav-folder "_s, 30000);
    EXPECT_EQ(top, u"webdav-folder path=/ entries=music"_s) << top.toStdString() << app.readAllStandardError().toStdString();
    app.write("webdav cd music\n");
    const QString music = waitLine(app, u"webdav-folder "_s, 30000);
    EXPECT_TRUE(music.contains(u"entries=夜曲.mp3*"_s)) << music.toStdString();

    // Tapping the song plays it from the server.
    app.write(u"webdav tap 夜曲.mp3\n"_s.toUtf8());
    EXPECT_EQ(waitLine(app, u"webdav-tapped "_s, 10000), u"webdav-tapped 夜曲.mp3"_s);
    // The source is the connection's file: {"type":"myid","path":...}<connection id>.
    const QRegularExpression playingSong(u"^player state=Play pos=[1-9]\\d* src=\\{\"type\":\"myid\",\"path\":\"/music/夜曲\\.mp3\"\\}\\d+$"_s);
    const QString playing = webdavE2ePoll(app, u"player"_s, u"player "_s, playingSong, 40000);
    EXPECT_TRUE(playingSong.match(playing).hasMatch()) << playing.toStdString();

    // No secret of the connection went to the program's logs.
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    EXPECT_FALSE(stderrText.contains(kWebdavE2eDavPassword));

    appQuit(app);
    dav.terminate();
    if (!dav.waitForFinished(10000))
        dav.kill();
}
