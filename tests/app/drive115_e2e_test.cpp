// The real program with a signed-in user on the maker's server stub and the 115 open platform on a
// loopback stub: the account is bound through the setting page's QR login sheet (device code with
// PKCE: code, scan, confirm, token exchange), the drive's folders are browsed and a song in one of
// them plays through the player (libmpv, null audio output) from the drive's download link.
#include "app_process.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/drive115_stub.h"
#include "support/maker_server_stub.h"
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

const QString kDrive115E2ePassword = u"lovelace_1815"_s;

void drive115E2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString drive115E2ePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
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

TEST(Drive115EndToEnd, BindsByQrCodeBrowsesTheDriveAndPlaysASong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    const QString mp3 = makeMedia(dir.path() + u"/media"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 20, .frequency = 660});
    ASSERT_FALSE(mp3.isEmpty());
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    Drive115Stub d115;
    const QString music = d115.addFile({.name = u"music"_s, .folder = true});
    const QString song = d115.addFile({.name = u"夜曲.mp3"_s, .bytes = bytes, .parent = music});
    d115.addFile({.name = u"说明.txt"_s, .bytes = "t", .parent = music});
    d115.scriptQr({{1, -1}, {1, 1}, {1, 2}});

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kDrive115E2ePassword});

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    drive115E2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    drive115E2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    // Secrets in memory (no keyring prompt); the 115 hosts on the loopback stub.
    const bool wasTesting = qEnvironmentVariableIsSet("SONVIA_TESTING");
    qputenv("SONVIA_TESTING", "1");
    qputenv("SONVIA_DRIVE115_API_ORIGIN", d115.origin().toUtf8());
    qputenv("SONVIA_DRIVE115_CLIENT_ID", d115.clientId.toUtf8());
    QProcess app;
    const bool started = appStart(app, dir.path());
    qunsetenv("SONVIA_DRIVE115_API_ORIGIN");
    qunsetenv("SONVIA_DRIVE115_CLIENT_ID");
    if (!wasTesting)
        qunsetenv("SONVIA_TESTING");
    ASSERT_TRUE(started) << app.readAllStandardError().toStdString();
    ASSERT_FALSE(drive115E2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
    app.write("user signin ada\n");
    app.write(kDrive115E2ePassword.toUtf8() + '\n');
    ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();

    // The setting page, not bound yet; the QR login sheet shows a code and binds the account.
    app.write("drive115 setting\n");
    EXPECT_EQ(waitLine(app, u"drive115-setting "_s, 15000), u"drive115-setting bound=0"_s);
    app.write("drive115 bind\n");
    EXPECT_EQ(waitLine(app, u"drive115-bind "_s, 10000), u"drive115-bind started"_s);
    const QRegularExpression shown(u"^drive115-qr state=\\d status=请打开115客户端扫码绑定账号 code=1$"_s);
    const QString qr = drive115E2ePoll(app, u"drive115 qr"_s, u"drive115-qr "_s, shown, 20000);
    EXPECT_TRUE(shown.match(qr).hasMatch()) << qr.toStdString();
    const QRegularExpression boundLine(u"^drive115-account bound=1 name=115用户 space=1.2GB/2TB qr=0$"_s);
    const QString account = drive115E2ePoll(app, u"drive115 account"_s, u"drive115-account "_s, boundLine, 40000);
    ASSERT_TRUE(boundLine.match(account).hasMatch()) << account.toStdString() << app.readAllStandardError().toStdString();
    EXPECT_TRUE(maker.record(12).value(u"token_115drive"_s).toString().contains(u"115-at-1"_s));
    EXPECT_EQ(d115.count(u"/open/deviceCodeToToken"_s), 1);

    // The file list: the root, then the music folder with the song (audio and video only).
    app.write("drive115 open\n");
    EXPECT_EQ(waitLine(app, u"drive115-folder "_s, 30000), u"drive115-folder path=根目录/ entries=music"_s)
        << app.readAllStandardError().toStdString();
    app.write("drive115 cd music\n");
    EXPECT_EQ(waitLine(app, u"drive115-folder "_s, 30000), u"drive115-folder path=根目录/music/ entries=夜曲.mp3*"_s);

    // Tapping the song plays it from the drive's download link.
    app.write(u"drive115 tap 夜曲.mp3\n"_s.toUtf8());
    EXPECT_EQ(waitLine(app, u"drive115-tapped "_s, 10000), u"drive115-tapped 夜曲.mp3"_s);
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(d115.pickCodeOf(song)));
    const QString line = drive115E2ePoll(app, u"player"_s, u"player "_s, playing, 40000);
    EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString();
    EXPECT_GT(d115.count(u"/open/ufile/downurl"_s), 0);
    EXPECT_GT(d115.count(u"/download/"_s + song), 0);

    // No token of the drive or the account went to the program's output.
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    for (const QString &secret : d115.issuedTokens() + maker.issuedSecrets())
        EXPECT_FALSE(stderrText.contains(secret)) << secret.toStdString();

    appQuit(app);
}
