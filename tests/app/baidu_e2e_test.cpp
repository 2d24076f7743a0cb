// The real program with a user signed in on the maker's server stub, the Baidu Netdisk plugin
// installed and the Netdisk on a loopback stub: the user binds the account through the setting
// page's browser sign-in (the desktop's browser is the test's: it notes the address, and the test
// visits it as the user's sign-in there), taps through the Netdisk's folders and taps a song, which
// plays through the player (libmpv, null audio output) from its download link.
#include "ali_drive_home.h"
#include "drive_steps.h"
#include "installed_plugins.h"
#include "user_app_test.h"

#include "support/baidu_pan_stub.h"
#include "support/maker_server_stub.h"
#include "support/media_files.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace sonvia::test;

namespace {

const QString kBaiduE2ePassword = u"lovelace_1815"_s;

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

using BaiduPanEndToEnd = UserAppTest;

TEST_F(BaiduPanEndToEnd, BindsThroughTheBrowserBrowsesTheNetdiskAndPlaysASong)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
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
    aliDrivePluginHome(home, maker.prefix());
    appInstallPlugins(home, {{10, u"百度云盘"_s, 10000}});
    DriveBrowser browser;
    ASSERT_TRUE(browser.install(dir.path() + u"/browser"_s));

    // Secrets in memory (no keyring prompt); the Netdisk on the loopback stub.
    ASSERT_TRUE(appStartOn(app, dir.path(), display, {},
                           {u"SONVIA_TESTING=1"_s, u"SONVIA_BAIDUPAN_API_ORIGIN="_s + baidu.origin(), browser.env()}))
        << app.readAllStandardError().toStdString();
    UserHand hand(app, display);
    ASSERT_TRUE(driveSignIn(hand, u"ada@example.org"_s, kBaiduE2ePassword)) << hand.texts().toStdString();

    // The setting page, not bound yet: binding asks to go to the browser.
    ASSERT_TRUE(driveOpenFromHome(hand, u"百度云盘"_s, u"/plugins/baidupan/setting"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.find(u"• 未绑定云盘账号"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"绑定账号"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(hand.find(u"前往登录『百度网盘』账号"_s, 20000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u" 前往 "_s)) << hand.texts().toStdString();
    const QStringList visited = browser.visited();
    ASSERT_EQ(visited.size(), 1) << visited.join(u'\n').toStdString();
    EXPECT_EQ(visited[0], baidu.origin() + u"/oauth/login?uid=12"_s);
    // The user signs in in the browser, then taps " 刷新 ".
    ASSERT_TRUE(hand.find(u"刷新信息"_s, 20000)) << hand.texts().toStdString();
    EXPECT_EQ(baiduE2eVisit(visited[0]), 200);
    EXPECT_EQ(baidu.signIns(), 1);
    ASSERT_TRUE(userClick(hand, u" 刷新 "_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"百度用户"_s, 1500, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"超级会员"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysGone(u"刷新信息"_s)) << hand.texts().toStdString();
    EXPECT_TRUE(maker.record(12).value(u"token_baidupan"_s).toString().contains(u"baidu-at-login-1"_s));

    // The file page: the root with the music folder, the folder with the song; a tap on the song
    // plays it from its download link.
    ASSERT_TRUE(userClick(hand, u"文件列表"_s)) << hand.texts().toStdString();
    ASSERT_EQ(userRoute(hand, u"/plugins/baidupan/list"_s, 30000), u"route /plugins/baidupan/list"_s) << hand.texts().toStdString();
    // The path bar names the folders from the root "根目录" down.
    EXPECT_TRUE(hand.staysShown(u"根目录/"_s, 1000, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"music"_s, 30000)) << hand.texts().toStdString();
    EXPECT_TRUE(hand.staysShown(u"根目录/music/"_s, 1000, 30000)) << hand.texts().toStdString();
    ASSERT_TRUE(userClick(hand, u"夜曲"_s, 30000)) << hand.texts().toStdString();
    const QRegularExpression playing(u"^player state=Play pos=[1-9]\\d* src=%1$"_s.arg(song));
    const QString line = drivePlayerUntil(hand, playing);
    EXPECT_TRUE(playing.match(line).hasMatch()) << line.toStdString();
    EXPECT_GT(baidu.fileReads(song), 0);
    EXPECT_EQ(baidu.lastUserAgent(), u"pan.baidu.com"_s);
    EXPECT_FALSE(baidu.calls(u"filemetas"_s).isEmpty());

    // No token of the Netdisk went to the program's output.
    appQuit(app);
    const QString stderrText = QString::fromUtf8(app.readAllStandardError());
    EXPECT_FALSE(stderrText.contains(u"baidu-at-login-1"_s));
    EXPECT_FALSE(stderrText.contains(u"baidu-rt-login-1"_s));
    for (const QString &secret : maker.issuedSecrets())
        EXPECT_FALSE(stderrText.contains(secret)) << secret.toStdString();
}

} // namespace
