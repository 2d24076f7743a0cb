// The real program with a signed-in user on the maker's server stub and Baidu Netdisk on a
// loopback stub: the account is bound through the setting page's browser sign-in (the test plays
// the browser), the Netdisk folders are browsed and a song plays through the player (libmpv, null
// audio output) from its download link.
#include "app_process.h"

#include "data/db_managers.h"
#include "data/snv_database.h"
#include "support/baidu_pan_stub.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"
#include "support/process_lines.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBaiduE2ePassword = u"lovelace_1815"_s;

void baiduE2ePutRow(qint64 key, const QString &value)
{
    auto put = [](qint64 key, QString value) -> QCoro::Task<> {
        co_await SnvDataBase::singletion->set(SingletionEntityDB::fromCreate(value, key));
    };
    QCoro::waitFor(put(key, value));
}

// Sends `command` until its answer line (starting with `prefix`) matches `re`; the last line.
QString baiduE2ePoll(QProcess &app, const QString &command, const QString &prefix, const QRegularExpression &re, int ms = 20000)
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

// The browser's visit of the sign-in address: the HTTP status.
int baiduE2eVisit(const QString &url)
{
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

} // namespace

TEST(BaiduPanEndToEnd, BindsThroughTheBrowserBrowsesTheNetdiskAndPlaysASong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    TempDataDir dir;
    const QString mp3 = makeMedia(dir.path() + u"/media"_s, {.fileName = u"夜曲.mp3"_s, .seconds = 20, .frequency = 550});
    ASSERT_FALSE(mp3.isEmpty());
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));

    BaiduPanStub baidu;
    const qint64 song = baidu.addFile(u"/music/夜曲.mp3"_s, f.readAll());

    MakerServerStub maker;
    maker.addAccount({.uid = 12, .name = u"ada"_s, .email = u"ada@example.org"_s, .password = kBaiduE2ePassword});
    installBaiduPanMakerRoutes(maker, baidu);

    const QString home = dir.path() + u"/home"_s;
    SnvDataBase::initDataBaseSync(home + u"/Documents"_s);
    baiduE2ePutRow(1200000, u"done"_s);
    const QJsonObject server{{u"prefix"_s, maker.prefix()}, {u"referer"_s, QString(maker.prefix() + u'/')},
                             {u"origin"_s, maker.prefix()}, {u"host"_s, u"127.0.0.1"_s}};
    baiduE2ePutRow(1200007, QString::fromUtf8(QJsonDocument(server).toJson(QJsonDocument::Compact)));
    SnvDataBase::closeForTests();

    // Secrets in memory (no keyring prompt); the Netdisk on the loopback stub.
    const bool wasTesting = qEnvironmentVariableIsSet("SONVIA_TESTING");
    qputenv("SONVIA_TESTING", "1");
    qputenv("SONVIA_BAIDUPAN_API_ORIGIN", baidu.origin().toUtf8());
    QProcess app;
    const bool started = appStart(app, dir.path());
    qunsetenv("SONVIA_BAIDUPAN_API_ORIGIN");
    if (!wasTesting)
        qunsetenv("SONVIA_TESTING");
    ASSERT_TRUE(started) << app.readAllStandardError().toStdString();
    ASSERT_FALSE(baiduE2ePoll(app, u"user"_s, u"user "_s, QRegularExpression(u"^user login=0"_s)).isEmpty());
    app.write("user signin ada\n");
    app.write(kBaiduE2ePassword.toUtf8() + '\n');
    ASSERT_FALSE(waitLine(app, u"user signin ok"_s, 20000).isEmpty()) << app.readAllStandardError().toStdString();

    // The setting page, not bound yet.
    app.write("baidupan setting\n");
    EXPECT_EQ(waitLine(app, u"baidupan-setting "_s, 15000), u"baidupan-setting bound=0"_s);
    app.write("baidupan bind\n");
    EXPECT_EQ(waitLine(app, u"baidupan-bind "_s, 10000), u"baidupan-bind started"_s);
    const QRegularExpression goAlert(u"^baidupan-alert title=前往登录『百度网盘』账号$"_s);
    ASSERT_TRUE(goAlert.match(baiduE2ePoll(app, u"baidupan alert"_s, u"baidupan-alert "_s, goAlert)).hasMatch());
    // " 前往 ": the address goes to the browser (here: to the test).
    app.write("baidupan alert confirm\n");
    const QString browser = waitLine(app, u"baidupan-browser "_s, 10000);
    const QString address = browser.mid(QStringLiteral("baidupan-browser ").size());
    EXPECT_EQ(address, baidu.origin() + u"/oauth/login?uid=12"_s);
    const QRegularExpression refreshAlert(u"^baidupan-alert title=刷新信息$"_s);
    ASSERT_TRUE(refreshAlert.match(baiduE2ePoll(app, u"baidupan alert"_s, u"baidupan-alert "_s, refreshAlert)).hasMatch());
    // The user signs in in the browser, then taps " 刷新 ".
    EXPECT_EQ(baiduE2eVisit(address), 200);
    EXPECT_EQ(baidu.signIns(), 1);
    app.write("baidupan alert confirm\n");
    const QRegularExpression boundLine(u"^baidupan-account bound=1 loading=0 name=百度用户 vip=超级会员$"_s);
    const QString account = baiduE2ePoll(app, u"baidupan account"_s, u"baidupan-account "_s, boundLine, 30000);
    ASSERT_TRUE(boundLine.match(account).hasMatch()) << account.toStdString() << app.readAllStandardError().toStdString();
    EXPECT_TRUE(maker.record(12).value(u"token_baidupan"_s).toString().contains(u"baidu-at-login-1"_s));

    // The file page: the root, then the music folder with the song.
    app.write("baidupan files\n");
    EXPECT_EQ(waitLine(app, u"baidupan-folder "_s, 30000), u"baidupan-folder path=根目录/ entries=music"_s)
        << app.readAllStandardError().toStdString();
    app.write("baidupan cd music\n");
    EXPECT_EQ(waitLine(app, u"baidupan-folder "_s, 30000), u"baidupan-folder path=根目录/music/ entries=夜曲.mp3*"_s);

    // Tapping the song plays it from its download link.
    app.write(u"baidupan tap 夜曲.mp3\n"_s.toUtf8());
    EXPECT_EQ(waitLine(app, u"baidupan-tapped "_s, 10000), u"baidupan-tapped 夜曲.mp3"_s);
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(song));
    const QString line = baiduE2ePoll(app, u"player"_s, u"player "_s, playing, 40000);
    EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString();
    EXPECT_GT(baidu.fileReads(song), 0);
    EXPECT_EQ(baidu.lastUserAgent(), u"pan.baidu.com"_s);
    EXPECT_FALSE(baidu.calls(u"filemetas"_s).isEmpty());

    // No token of the Netdisk went to the program's output.
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    EXPECT_FALSE(stderrText.contains(u"baidu-at-login-1"_s));
    EXPECT_FALSE(stderrText.contains(u"baidu-rt-login-1"_s));
    for (const QString &secret : maker.issuedSecrets())
        EXPECT_FALSE(stderrText.contains(secret)) << secret.toStdString();

    appQuit(app);
}
