// The real program with a signed-in user on the maker's server stub and the AliDrive open API on a
// loopback stub: the account is bound through the setting page's QR login (poll, scan, confirm),
// the backup drive's folders are browsed and a song on it plays through the player (libmpv, null
// audio output) from the drive's download link.
#include "app_process.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/ali_drive_stub.h"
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

const QString kAliE2ePassword = u"lovelace_1815"_s;

void aliE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString aliE2ePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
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

TEST(AliDriveEndToEnd, BindsByQrCodeBrowsesTheDriveAndPlaysASong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    const QString mp3 = makeMedia(dir.path() + u"/media"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 20, .frequency = 550});
    ASSERT_FALSE(mp3.isEmpty());
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    AliDriveStub ali;
    const QString music = ali.addFile(u"backup-1"_s, {.name = u"music"_s, .folder = true});
    const QString song = ali.addFile(u"backup-1"_s, {.name = u"夜曲.mp3"_s, .bytes = bytes, .parent = music});
    ali.scriptQr(u"sid-1"_s, {u"WaitLogin"_s, u"ScanSuccess"_s, u"LoginSuccess"_s}, u"auth-e2e"_s);

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kAliE2ePassword});
    installAliDriveMakerRoutes(maker.http(), ali);

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    aliE2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    aliE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    // Secrets in memory (no keyring prompt); the drive's API on the loopback stub.
    const bool wasTesting = qEnvironmentVariableIsSet("SONVIA_TESTING");
    qputenv("SONVIA_TESTING", "1");
    qputenv("SONVIA_ALIDRIVE_API_ORIGIN", ali.origin().toUtf8());
    QProcess app;
    const bool started = appStart(app, dir.path());
    qunsetenv("SONVIA_ALIDRIVE_API_ORIGIN");
    if (!wasTesting)
        qunsetenv("SONVIA_TESTING");
    ASSERT_TRUE(started) << app.readAllStandardError().toStdString();
    ASSERT_FALSE(aliE2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
    app.write("user signin ada\n");
    app.write(kAliE2ePassword.toUtf8() + '\n');
    ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();

    // The setting page, not bound yet; the QR login binds the account.
    app.write("alidrive setting\n");
    EXPECT_EQ(waitLine(app, u"alidrive-setting "_s, 15000), u"alidrive-setting bound=0"_s);
    app.write("alidrive bind\n");
    EXPECT_EQ(waitLine(app, u"alidrive-bind "_s, 10000), u"alidrive-bind started"_s);
    const QRegularExpression boundLine(u"^alidrive-account bound=1 name=阿里用户 backup=1 resource=1 qr=0$"_s);
    const QString account = aliE2ePoll(app, u"alidrive account"_s, u"alidrive-account "_s, boundLine, 40000);
    ASSERT_TRUE(boundLine.match(account).hasMatch()) << account.toStdString() << app.readAllStandardError().toStdString();
    EXPECT_TRUE(maker.record(12).value(u"token_alidrive"_s).toString().contains(u"ali-at-"_s));

    // The backup drive's list: the root, then the music folder with the song.
    app.write("alidrive open backup\n");
    const QString top = waitLine(app, u"alidrive-folder "_s, 30000);
    EXPECT_EQ(top, u"alidrive-folder path=根目录/ entries=music"_s) << app.readAllStandardError().toStdString();
    app.write("alidrive cd music\n");
    EXPECT_EQ(waitLine(app, u"alidrive-folder "_s, 30000), u"alidrive-folder path=根目录/music/ entries=夜曲.mp3*"_s);

    // Tapping the song plays it from the drive's download link.
    app.write(u"alidrive tap 夜曲.mp3\n"_s.toUtf8());
    EXPECT_EQ(waitLine(app, u"alidrive-tapped "_s, 10000), u"alidrive-tapped 夜曲.mp3"_s);
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(song));
    const QString line = aliE2ePoll(app, u"player"_s, u"player "_s, playing, 40000);
    EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString();
    EXPECT_GT(ali.count(u"/download/"_s + song), 0);
    EXPECT_GT(ali.count(u"/adrive/v1.0/openFile/getDownloadUrl"_s), 0);

    // No token of the drive went to the program's output.
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    for (const QString &secret : maker.issuedSecrets())
        EXPECT_FALSE(stderrText.contains(secret)) << secret.toStdString();

    appQuit(app);
}
